#pragma once

#include <QString>

#include <functional>

class QSystemTrayIcon;

// Tells the user about something the tray menu could not do. The menu is
// closed by then and no window of ours is open, so the message is a desktop
// notification; without a notification service it is the tray icon's message.
void showTrayMessage(const QString &title, const QString &body);

// The tray icon that shows messages where no notification service does;
// forgotten when it is deleted.
void setTrayIconForMessages(QSystemTrayIcon *icon);
// How long a message at the tray icon stays unless told otherwise.
inline constexpr int kTrayIconMessageLifetimeMs = 10000;

// Shows a message at the tray icon for `lifetimeMs`; `onClicked` runs when
// the user clicks it. Only logged while there is no tray icon.
void showTrayIconMessage(const QString &title, const QString &body, const std::function<void()> &onClicked = {},
                         int lifetimeMs = kTrayIconMessageLifetimeMs);
