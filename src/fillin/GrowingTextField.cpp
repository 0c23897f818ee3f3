/*
 * Keeps a fixed height that follows its text. fitHeight counts the laid-out lines, caps them at
 * the maximum line count, adds margins and sets a fixed height. It runs on every content change,
 * on resize and when the maximum changes. keyPressEvent decides which Return presses insert a
 * newline and which pass to the parent, and focusInEvent selects the text when the field is
 * reached by Tab.
 */
#include "fillin/GrowingTextField.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

GrowingTextField::GrowingTextField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed vertical policy: the height comes only from setFixedHeight, never from spare layout
    // space.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(document(), &QTextDocument::contentsChanged, this, &GrowingTextField::fitHeight);
    // Runs once here so an empty field is already one line tall.
    fitHeight();
}

void GrowingTextField::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    // Only keyboard focus selects everything; a click keeps the caret where the user clicked.
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectAll();
}

void GrowingTextField::keyPressEvent(QKeyEvent *event)
{
    const bool isReturn = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift is tested first, so Shift+Return with any other modifiers added also inserts a
    // newline.
    if (isReturn && event->modifiers() & Qt::ShiftModifier) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    // Only a bare Return or keypad Enter is ignored and travels to the parent; Ctrl+Return, for
    // example, goes to the base class.
    if (isReturn && !(event->modifiers() & ~Qt::KeypadModifier)) {
        event->ignore(); // the window's default action
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void GrowingTextField::setMaximumLineCount(int lines)
{
    // A negative count is clamped to 0, which means no limit.
    m_maximumLineCount = qMax(0, lines);
    fitHeight();
}

int GrowingTextField::lineCount() const
{
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += qMax(1, block.layout() ? block.layout()->lineCount() : 1);
    return qMax(1, lines);
}

int GrowingTextField::heightForText() const
{
    int lines = lineCount();
    if (m_maximumLineCount > 0)
        lines = qMin(lines, m_maximumLineCount);
    const int lineHeight = fontMetrics().lineSpacing();
    const QMargins margins = contentsMargins();
    // Example: 3 lines with 16 px line spacing and a document margin of 4 give 48 + 8 = 56, plus
    // the contents margins.
    return lines * lineHeight + int(std::ceil(2 * document()->documentMargin())) + margins.top() + margins.bottom();
}

void GrowingTextField::fitHeight()
{
    // Past the greatest line count the text scrolls. The scroll bar narrows
    // the text, which only adds lines, so showing it never undoes itself.
    const bool overflows = m_maximumLineCount > 0 && lineCount() > m_maximumLineCount;
    setVerticalScrollBarPolicy(overflows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    const int height = heightForText();
    // fitHeight also runs from resizeEvent, so an unchanged height is not set again.
    if (height != this->height())
        setFixedHeight(height);
}

QSize GrowingTextField::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightForText()};
}

QSize GrowingTextField::minimumSizeHint() const
{
    return {60, heightForText()};
}
