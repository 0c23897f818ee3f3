#pragma once

#include <QPlainTextEdit>

// The text field of a text-field macro: wraps its text and gains lines as it
// grows. Tab moves on to the next control; Return is left to the window's
// default action, Shift+Return starts a new line. Reached by the keyboard
// (Tab, Shift+Tab), its text is selected, so typing replaces a default value.
// With a greatest line count it stops growing there and scrolls instead.
class GrowingTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextField(QWidget *parent = nullptr);

    // 0 (the default) lets the field grow without end.
    void setMaximumLineCount(int lines);
    int maximumLineCount() const { return m_maximumLineCount; }
    // The lines the text takes at the field's width, at least 1.
    int lineCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
    int heightForText() const;

    int m_maximumLineCount = 0;
};
