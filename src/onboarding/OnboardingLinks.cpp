#include "onboarding/OnboardingLinks.h"

#include "shell/NamedAssets.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>

namespace Onboarding {

QUrl guideUrl()
{
    for (const char *path : {ZS_INSTALLED_GUIDE, ZS_SOURCE_GUIDE})
        if (QFileInfo::exists(QString::fromUtf8(path)))
            return QUrl::fromLocalFile(QString::fromUtf8(path));
    return {};
}

QLabel *makeLinkLabel(const QString &text, const QUrl &url, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    if (url.isEmpty()) {
        label->hide();
        return label;
    }
    label->setText(QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3 &#x203A;</a>")
                       .arg(url.toString(QUrl::FullyEncoded), NamedColors::accentColor().name(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    QObject::connect(label, &QLabel::linkActivated, label,
                     [](const QString &link) { QDesktopServices::openUrl(QUrl(link)); });
    return label;
}

} // namespace Onboarding
