#pragma once

#include <QString>

// Tells the user about something the tray menu could not do. The menu is
// closed by then and no window of ours is open, so the message is a desktop
// notification; without a notification service it is only logged.
void showTrayMessage(const QString &title, const QString &body);
