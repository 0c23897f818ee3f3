#pragma once

#include "shell/StatusMenuController.h"

#include <QObject>

#include <functional>
#include <memory>

class QMenu;
class QSystemTrayIcon;

// The tray icon with the application's fixed entries (open the editor,
// settings, quit), until the snippet menu with its search takes its place.
class BasicStatusMenu final : public QObject, public StatusMenuController
{
    Q_OBJECT

public:
    explicit BasicStatusMenu(std::function<void()> openSettings);
    ~BasicStatusMenu() override;

    void setUpMenus() override;
    void popUpMenu(HSCategory *folder, bool senderIsShortcut) override;
    void flashStatusIcon() override;

    QMenu *menu() const { return m_menu.get(); }
    QSystemTrayIcon *trayIcon() const { return m_trayIcon.get(); }

private:
    void updateVisibility();

    std::function<void()> m_openSettings;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
};
