#pragma once

#include <QPlainTextEdit>

// The text field of a text-field macro: wraps its text and gains lines as it
// grows. Tab moves on to the next control; Return is left to the window's
// default action, Shift+Return starts a new line. Reached by the keyboard
// (Tab, Shift+Tab), its text is selected, so typing replaces a default value.
class GrowingTextField : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit GrowingTextField(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void fitHeight();
    int heightForText() const;
};
