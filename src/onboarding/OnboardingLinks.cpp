/*
 * Builds a centred, wrapping link label in the accent colour whose activation opens the help
 * window at a fixed topic.
 */
#include "onboarding/OnboardingLinks.h"

#include "shell/HelpBook.h"
#include "shell/NamedAssets.h"

#include <QLabel>

namespace Onboarding {

QLabel *makeGuideLink(const QString &text, const QString &helpTopic, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(QStringLiteral("<a href=\"#%1\" style=\"color:%2; text-decoration:none\">%3 &#x203A;</a>")
                       .arg(helpTopic, NamedColors::accentColor().name(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // A full line however the page's rows are squeezed.
    label->setMinimumHeight(label->fontMetrics().height() + 8);
    // The href carries the topic too, but the slot ignores the activated link and opens the topic
    // captured here.
    QObject::connect(label, &QLabel::linkActivated, label, [helpTopic] { HelpBook::openAt(helpTopic); });
    return label;
}

} // namespace Onboarding
