/*
 * Builds the greeting page: one wrapped, centred line in a 1.25× font and placeholder colour,
 * pinned to the top with 16 px margins on the sides and bottom.
 */
#include "onboarding/WelcomeView.h"

#include <QLabel>
#include <QVBoxLayout>

WelcomeView::WelcomeView(QWidget *parent)
    : QWidget(parent)
{
    auto *text = new QLabel(tr("Capture your snippets and wave goodbye to typing them ever again."), this);
    QFont title3 = font();
    title3.setPointSizeF(title3.pointSizeF() * 1.25);
    text->setFont(title3);
    text->setForegroundRole(QPalette::PlaceholderText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->addWidget(text, 0, Qt::AlignTop);
}
