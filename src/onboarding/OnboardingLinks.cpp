#include "onboarding/OnboardingLinks.h"

#include "shell/NamedAssets.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTextBrowser>

namespace {

constexpr QSize kGuideSize(760, 640);

QTextBrowser *makeGuideWindow()
{
    auto *guide = new QTextBrowser;
    guide->setObjectName(QStringLiteral("guideWindow"));
    guide->setWindowTitle(QCoreApplication::translate("Onboarding", "Zorvan Scrivel Guide"));
    guide->setAttribute(Qt::WA_QuitOnClose, false);
    guide->setOpenExternalLinks(true);
    guide->setMarkdown(Onboarding::guideMarkdown());
    QSize size = kGuideSize;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    guide->resize(size);
    return guide;
}

} // namespace

namespace Onboarding {

QString guideMarkdown()
{
    QFile guide(QStringLiteral(":/onboarding/README.md"));
    if (!guide.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(guide.readAll());
}

QTextBrowser *showGuide()
{
    // Lives until the application ends, shown again where it was left.
    static QPointer<QTextBrowser> guide;
    if (!guide)
        guide = makeGuideWindow();
    guide->show();
    guide->raise();
    guide->activateWindow();
    return guide;
}

QLabel *makeGuideLink(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setText(QStringLiteral("<a href=\"#guide\" style=\"color:%1; text-decoration:none\">%2 &#x203A;</a>")
                       .arg(NamedColors::accentColor().name(), text.toHtmlEscaped()));
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // A full line however the page's rows are squeezed.
    label->setMinimumHeight(label->fontMetrics().height() + 8);
    QObject::connect(label, &QLabel::linkActivated, label, [] { showGuide(); });
    return label;
}

} // namespace Onboarding
