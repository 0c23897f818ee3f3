#include "shell/HelpBook.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace HelpBook {
namespace {

QPointer<QTextBrowser> &openWindow()
{
    static QPointer<QTextBrowser> browser;
    return browser;
}

} // namespace

QWidget *openAt(const QString &anchor)
{
    QPointer<QTextBrowser> &browser = openWindow();
    if (!browser) {
        browser = new QTextBrowser;
        browser->setObjectName(QStringLiteral("helpBook"));
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browser->setWindowTitle(QTextBrowser::tr("Zorvan Scrivel Help"));
        browser->setOpenExternalLinks(true);
        browser->resize(560, 520);
        browser->setSource(QUrl(QStringLiteral("qrc:/help/help.html")));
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

} // namespace HelpBook
