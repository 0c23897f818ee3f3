/*
 * Shows the first of its texts, tried in list order, whose width fits the content rect, and
 * chooses again on every resize. If none fits it shows the last one, and its minimum width is that
 * last text's width.
 */
#include "fillin/FittingLabel.h"

#include <QResizeEvent>

FittingLabel::FittingLabel(const QStringList &texts, QWidget *parent)
    : QLabel(parent)
    , m_texts(texts)
{
    setText(m_texts.value(0));
    // The Ignored horizontal policy lets the layout make the label narrower than its current text,
    // so a resize can pick a shorter text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize FittingLabel::minimumSizeHint() const
{
    return {fontMetrics().horizontalAdvance(m_texts.value(m_texts.size() - 1)), QLabel::minimumSizeHint().height()};
}

void FittingLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    chooseText();
}

void FittingLabel::chooseText()
{
    for (const QString &text : m_texts) {
        if (fontMetrics().horizontalAdvance(text) <= contentsRect().width()) {
            setText(text);
            return;
        }
    }
    setText(m_texts.value(m_texts.size() - 1));
}
