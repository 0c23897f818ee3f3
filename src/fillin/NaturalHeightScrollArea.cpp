#include "fillin/NaturalHeightScrollArea.h"

#include <QEvent>

NaturalHeightScrollArea::NaturalHeightScrollArea(QWidget *parent)
    : QScrollArea(parent)
{
}

void NaturalHeightScrollArea::setContentWidth(int width)
{
    m_contentWidth = width;
    updateGeometry();
}

int NaturalHeightScrollArea::naturalHeight() const
{
    const QWidget *content = widget();
    if (!content)
        return 0;
    const int width = isVisible() && viewport()->width() > 0 ? viewport()->width() : m_contentWidth;
    const int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    return qMin(height + 2 * frameWidth(), maximumHeight());
}

QSize NaturalHeightScrollArea::sizeHint() const
{
    if (m_contentWidth <= 0)
        return QScrollArea::sizeHint();
    return {m_contentWidth, naturalHeight()};
}

QSize NaturalHeightScrollArea::minimumSizeHint() const
{
    if (m_contentWidth <= 0)
        return QScrollArea::minimumSizeHint();
    // The panel never hides its content behind a scroll bar while it may still grow.
    return {QScrollArea::minimumSizeHint().width(), naturalHeight()};
}

bool NaturalHeightScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    const bool handled = QScrollArea::eventFilter(watched, event);
    // The content's own layout changed (a longer preview, a field with a new line): measure again.
    if (m_contentWidth > 0 && watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return handled;
}
