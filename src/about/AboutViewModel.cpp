/*
 * Holds the about window's settings and state, and builds the window on first request: an
 * AboutWindow wrapped around an AboutView that reads from this model. The window is held through a
 * QPointer, so one destroyed elsewhere is rebuilt on the next request, and the model deletes any
 * window still alive when it goes. The rate address is built from the store base address and
 * identifier.
 */
#include "about/AboutViewModel.h"

#include "about/AboutStrings.h"
#include "about/AboutView.h"
#include "about/AboutWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// The documents and the portrait are compiled into this library; a static
// library's resources are registered by hand.
static void registerAboutResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so it sits in this plain static function;
    // it must run before anything reads ":/AboutView/" paths.
    Q_INIT_RESOURCE(AboutView);
}

namespace {

void centreOnScreen(QWidget *window)
{
    // A window not yet shown may have no screen; fall back to the primary one, and with no screen
    // at all leave the window where it is.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    // The frame, title bar included, is centred within the screen's available area, which leaves
    // out panels and docks.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

} // namespace

AboutViewModel::AboutViewModel(Configuration configuration, QObject *parent)
    : QObject(parent)
    , m_configuration(std::move(configuration))
    , m_showAppStoreRateButton(m_configuration.showAppStoreRateButton)
    , m_developerName(AboutStrings::developerName())
    , m_developerDescription(AboutStrings::text("DEFAULT_DEVELOPER_DESCRIPTION"))
{
    registerAboutResources();
}

AboutViewModel::~AboutViewModel()
{
    // The QPointer is null if the window was already destroyed, and deleting null does nothing.
    delete m_window;
}

void AboutViewModel::setShowAppStoreRateButton(bool show)
{
    // Setting the same value again emits no signal.
    if (m_showAppStoreRateButton == show)
        return;
    m_showAppStoreRateButton = show;
    Q_EMIT showAppStoreRateButtonChanged(show);
}

std::optional<QUrl> AboutViewModel::rateURL() const
{
    if (!m_configuration.appStoreID || !m_configuration.appStoreBaseURL.isValid())
        return std::nullopt;
    QUrl url = m_configuration.appStoreBaseURL;
    // setPath replaces any path the base address had: identifier "123" gives "/app/id123", then
    // "?action=write-review".
    url.setPath(QStringLiteral("/app/id") + *m_configuration.appStoreID);
    url.setQuery(QStringLiteral("action=write-review"));
    return url;
}

QWidget *AboutViewModel::aboutBoxWindowController()
{
    if (!m_window) {
        // The view holds the model by reference, so the window must not outlive the model; the
        // destructor ensures this.
        m_window = new AboutWindow(new AboutView(*this));
        centreOnScreen(m_window);
    }
    return m_window;
}

void AboutViewModel::showAboutWindow()
{
    QWidget *window = aboutBoxWindowController();
    // Centred on every show, even when the user had moved it.
    centreOnScreen(window);
    window->show();
    window->raise();
    window->activateWindow();
}
