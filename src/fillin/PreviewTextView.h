#pragma once

#include <QTextEdit>

class QTextDocument;

// The finished text in the preview: read-only, not selectable, wrapped to
// the width it is given and as tall as its text, never scrolled or clipped.
class PreviewTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit PreviewTextView(QWidget *parent = nullptr);

    // Shows a copy of `text`.
    void setText(const QTextDocument &text);
    QString plainText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QTextDocument *m_shownText = nullptr;
    // The text's height at the last width asked for: the layouts ask again
    // and again, and each answer lays a copy of the text out.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};
