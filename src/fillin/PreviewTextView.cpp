/*
 * Shows a clone of a given document, read-only and unselectable, and sets its own fixed height to
 * the text's height at its current width. heightForWidth lays out a further clone at the requested
 * width and caches one width/height pair. setText and font or style changes clear that cache, and
 * resizeEvent applies a new height whenever the width changes.
 */
#include "fillin/PreviewTextView.h"

#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>
#include <QTextDocument>

#include <cmath>
#include <memory>

PreviewTextView::PreviewTextView(QWidget *parent)
    : QTextEdit(parent)
{
    setObjectName(QStringLiteral("PreviewTextView"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    document()->setDocumentMargin(0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PreviewTextView::setText(const QTextDocument &text)
{
    // The clone is parented to this view; the previous one is deleted only after setDocument has
    // switched to the new one.
    QTextDocument *copy = text.clone(this);
    copy->setDocumentMargin(0);
    RichText::restoreAttachmentResources(*copy);
    // QTextEdit drops only the document it made itself; ours go when replaced.
    setDocument(copy);
    delete m_shownText;
    m_shownText = copy;
    // -1 never matches a real width, so the next heightForWidth call measures again.
    m_measuredWidth = -1;
    // Before the first layout the width is 0; the height is then set by resizeEvent.
    if (width() > 0)
        setFixedHeight(heightForWidth(width()));
    updateGeometry();
}

QString PreviewTextView::plainText() const
{
    return RichText::plainString(*document());
}

int PreviewTextView::heightForWidth(int width) const
{
    if (width == m_measuredWidth)
        return m_measuredHeight;
    // Measured on a clone so the shown document's own layout width is left alone.
    std::unique_ptr<QTextDocument> measure(document()->clone());
    // A zero or negative width is measured as 1.
    measure->setTextWidth(qMax(1, width));
    m_measuredWidth = width;
    // Rounded up, e.g. 37.2 becomes 38, so the last line is not cut off.
    m_measuredHeight = int(std::ceil(measure->size().height()));
    return m_measuredHeight;
}

QSize PreviewTextView::sizeHint() const
{
    // At least 100 wide while the viewport has no real size yet.
    const int width = qMax(100, viewport()->width());
    return {width, heightForWidth(width)};
}

QSize PreviewTextView::minimumSizeHint() const
{
    return {50, heightForWidth(qMax(100, width()))};
}

void PreviewTextView::changeEvent(QEvent *event)
{
    // Another font or style sets the text at another height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_measuredWidth = -1;
    QTextEdit::changeEvent(event);
}

void PreviewTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // setFixedHeight causes another resize with the same width, and this test keeps that from
    // measuring and setting the height again.
    if (event->size().width() != event->oldSize().width()) {
        setFixedHeight(heightForWidth(event->size().width()));
    }
}
