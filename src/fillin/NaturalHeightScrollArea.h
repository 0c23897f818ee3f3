#pragma once

#include <QScrollArea>

// A scroll area that is as tall as its content, up to its maximum height,
// and scrolls only beyond it. Until it is laid out, the content is measured
// at the width it will get.
class NaturalHeightScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit NaturalHeightScrollArea(QWidget *parent = nullptr);

    // The width the content will have (the panel's fixed width); 0 lets the
    // area behave as a plain scroll area, as in a flexible editor column.
    void setContentWidth(int width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int naturalHeight() const;

    int m_contentWidth = 0;
};
