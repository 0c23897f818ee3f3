/*
 * A row of a label and either a QLineEdit or, for a vertical axis, a QPlainTextEdit whose height
 * is refitted from its line count on each change; the accessors dispatch on whichever editor
 * exists. Enter, leave and show events drive the hover border through a style sheet on the editor.
 */
#include "shell/LabeledTextField.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>

LabeledTextField::LabeledTextField(const QString &title, const QString &text, const std::optional<QString> &prompt,
                                   std::optional<Qt::Orientation> axis, bool showBorderOnHover, QWidget *parent)
    : QWidget(parent)
    , m_showBorderOnHover(showBorderOnHover)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(title, this);
    // Top-aligned beside a tall multi-line editor, centred beside a one-line field.
    layout->addWidget(m_title, 0, axis == Qt::Vertical ? Qt::AlignTop : Qt::AlignVCenter);

    // Any other axis, including none, gives a single-line field.
    if (axis == Qt::Vertical) {
        m_multiline = new QPlainTextEdit(this);
        m_multiline->setPlainText(text);
        m_multiline->setPlaceholderText(prompt.value_or(QString()));
        // No scroll bar, since fitHeightToText makes the editor tall enough for every line.
        m_multiline->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_multiline->setTabChangesFocus(true);
        connect(m_multiline, &QPlainTextEdit::textChanged, this, [this] {
            fitHeightToText();
            Q_EMIT textChanged(m_multiline->toPlainText());
        });
        layout->addWidget(m_multiline, 1);
        fitHeightToText();
    } else {
        m_line = new QLineEdit(text, this);
        m_line->setPlaceholderText(prompt.value_or(QString()));
        connect(m_line, &QLineEdit::textChanged, this, &LabeledTextField::textChanged);
        layout->addWidget(m_line, 1);
    }
    // The label's mnemonic and focus given to the whole widget both go to the editor.
    m_title->setBuddy(editor());
    setFocusProxy(editor());
    updateBorderStyle();
}

QString LabeledTextField::text() const
{
    return m_line ? m_line->text() : m_multiline->toPlainText();
}

void LabeledTextField::setText(const QString &text)
{
    // Equal text is left alone, so the editor keeps its cursor and undo history.
    if (text == this->text())
        return;
    if (m_line)
        m_line->setText(text);
    else
        m_multiline->setPlainText(text);
}

QString LabeledTextField::title() const
{
    return m_title->text();
}

void LabeledTextField::hideTitle()
{
    m_title->hide();
    // The hidden label's text stays available to screen readers as the editor's name.
    editor()->setAccessibleName(m_title->text());
}

QString LabeledTextField::placeholderText() const
{
    return m_line ? m_line->placeholderText() : m_multiline->placeholderText();
}

bool LabeledTextField::showsBorder() const
{
    // Outside hover mode the border is always reported as shown; the editor keeps its default
    // style.
    return !m_showBorderOnHover || m_showBorder;
}

QWidget *LabeledTextField::editor() const
{
    return m_line ? static_cast<QWidget *>(m_line) : static_cast<QWidget *>(m_multiline);
}

bool LabeledTextField::event(QEvent *event)
{
    // The whole field is the hover area.
    if (event->type() == QEvent::Enter)
        setShowBorder(true);
    else if (event->type() == QEvent::Leave)
        setShowBorder(false);
    else if (event->type() == QEvent::Show)
        setShowBorder(underMouse());
    return QWidget::event(event);
}

void LabeledTextField::setShowBorder(bool show)
{
    // Ignored outside hover mode or when unchanged, so the style sheet is rebuilt only on real
    // changes.
    if (!m_showBorderOnHover || show == m_showBorder)
        return;
    m_showBorder = show;
    updateBorderStyle();
}

void LabeledTextField::updateBorderStyle()
{
    if (!m_showBorderOnHover)
        return;
    // The border keeps its width while hidden, so the text never moves.
    const QString border = m_showBorder ? QStringLiteral("palette(mid)") : QStringLiteral("transparent");
    editor()->setStyleSheet(
        QStringLiteral("border: 1px solid %1; border-radius: 5px; padding-right: 5px; background: transparent;")
            .arg(border));
}

void LabeledTextField::fitHeightToText()
{
    if (!m_multiline)
        return;
    // At least one line, so an empty field keeps the height of one.
    const int lines = qMax(1, m_multiline->document()->lineCount());
    const QFontMetrics metrics(m_multiline->font());
    const int frame = 2 * m_multiline->frameWidth();
    const int margins = static_cast<int>(2 * m_multiline->document()->documentMargin());
    // E.g. three lines at line spacing 17, frame width 1 and document margin 4 give 3*17 + 2 + 8 =
    // 61 pixels.
    m_multiline->setFixedHeight(lines * metrics.lineSpacing() + frame + margins);
}
