#pragma once

#include <QLabel>
#include <QStringList>

// A label that shows the first of its texts that fits its width.
class FittingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FittingLabel(const QStringList &texts, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void chooseText();

    QStringList m_texts;
};
