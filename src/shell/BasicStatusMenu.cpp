/*
 * Owns the tray icon and its menu. The constructor attaches the menu, opens it on a plain click
 * and keeps the icon's visibility in step with the ShowZSInMenuBar setting. `setUpMenus` fills the
 * menu once: editor, settings through the callback given at construction, and quit through
 * closeSheetsAndTerminate. `flashStatusIcon` shows the hollow icon briefly.
 */
#include "shell/BasicStatusMenu.h"

#include "platform/Log.h"
#include "shell/ApplicationActivation.h"
#include "shell/NamedAssets.h"
#include "shell/NavigationModel.h"
#include "store/SettingsController.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

BasicStatusMenu::BasicStatusMenu(std::function<void()> openSettings)
    : m_openSettings(std::move(openSettings))
    , m_menu(std::make_unique<QMenu>())
    , m_trayIcon(std::make_unique<QSystemTrayIcon>(NamedImages::statusbarZorvan()))
{
    m_trayIcon->setToolTip(QStringLiteral("Zorvan Scrivel"));
    m_trayIcon->setContextMenu(m_menu.get());
    // Only a plain click opens the menu here; the context-menu request is served by the menu set
    // on the icon.
    connect(m_trayIcon.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            popUpMenu(nullptr, false);
    });
    // Changes to any other setting leave the icon alone.
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("ShowZSInMenuBar"))
            updateVisibility();
    });
    // The signal reports only later changes, so the current value is applied once here.
    updateVisibility();
}

BasicStatusMenu::~BasicStatusMenu() = default;

void BasicStatusMenu::updateVisibility()
{
    m_trayIcon->setVisible(SettingsController::shared().showInMenuBar());
}

void BasicStatusMenu::setUpMenus()
{
    // A menu that already has entries was set up before, so calling this again adds no duplicates.
    if (!m_menu->isEmpty())
        return;
    QAction *editor = m_menu->addAction(tr("Open Snippet Editor…"));
    connect(editor, &QAction::triggered, this, [] { NavigationModel::shared().setOpenEditorWindow(true); });
    QAction *settings = m_menu->addAction(tr("Settings…"));
    connect(settings, &QAction::triggered, this, [this] {
        // Without a callback, the Settings item does nothing.
        if (m_openSettings)
            m_openSettings();
    });
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(tr("Quit Zorvan Scrivel"));
    connect(quit, &QAction::triggered, this, [] { ApplicationActivation::shared().closeSheetsAndTerminate(); });
    // Without a tray the entries are still added; only a warning is logged.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        Log::warning("T4rayNa", QStringLiteral("This desktop shows no system tray; start Zorvan Scrivel again to open its menu."));
}

// The folder and shortcut arguments are ignored, and the menu opens at the pointer.
void BasicStatusMenu::popUpMenu(HSCategory *, bool)
{
    m_menu->popup(QCursor::pos());
    m_menu->activateWindow();
}

void BasicStatusMenu::flashStatusIcon()
{
    // The change runs in this object's thread, even when the flash is requested from another one.
    QMetaObject::invokeMethod(this, [this] {
        m_trayIcon->setIcon(NamedImages::statusbarZorvanHollowed());
        // The normal icon returns 200 ms later, on a timer owned by this object.
        QTimer::singleShot(200, this, [this] { m_trayIcon->setIcon(NamedImages::statusbarZorvan()); });
    });
}
