#include "shell/HelpBook.h"

#include "shell/ClosingKeys.h"
#include "shell/ScreenFit.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTextBrowser>

namespace HelpBook {
namespace {

constexpr char kLinkScheme[] = "zorvan-scrivel-help";
// Wide enough for the code samples' longest line; fitWithinScreen shrinks it
// on small screens.
constexpr QSize kWindowSize(700, 640);

QPointer<QTextBrowser> &openWindow()
{
    static QPointer<QTextBrowser> browser;
    return browser;
}

// Receives the topic addresses that QDesktopServices hands over.
class LinkHandler : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

public Q_SLOTS:
    void openLink(const QUrl &url) { openAt(url.path()); }
};

} // namespace

QWidget *openAt(const QString &anchor)
{
    QPointer<QTextBrowser> &browser = openWindow();
    if (!browser) {
        browser = new QTextBrowser;
        browser->setObjectName(QStringLiteral("helpBook"));
        browser->setAttribute(Qt::WA_DeleteOnClose);
        // The window manager adds the application's name after it.
        browser->setWindowTitle(QTextBrowser::tr("Help"));
        browser->setOpenExternalLinks(true);
        browser->setSource(QUrl(QStringLiteral("qrc:/help/help.html")));
        browser->resize(kWindowSize);
        fitWithinScreen(browser);
        closeWithKeys(browser);
    }
    browser->show();
    browser->raise();
    browser->activateWindow();
    if (!anchor.isEmpty())
        browser->scrollToAnchor(anchor);
    return browser;
}

QWidget *window()
{
    return openWindow().data();
}

QUrl linkTo(const QString &anchor)
{
    QUrl url;
    url.setScheme(QString::fromLatin1(kLinkScheme));
    url.setPath(anchor);
    return url;
}

void handleHelpLinks()
{
    // Lives as long as the application; Qt wants a handler unregistered
    // before it goes, so that is done as the application quits.
    static QPointer<LinkHandler> handler;
    if (!handler) {
        handler = new LinkHandler(qApp);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, handler,
                         [] { QDesktopServices::unsetUrlHandler(QString::fromLatin1(kLinkScheme)); });
    }
    QDesktopServices::setUrlHandler(QString::fromLatin1(kLinkScheme), handler, "openLink");
}

} // namespace HelpBook

#include "HelpBook.moc"
