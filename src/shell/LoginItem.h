#pragma once

#include <QString>

// Starting the application when the user logs in: an XDG autostart entry
// ("zorvan-scrivel.desktop" in the autostart folder of the user's config).
namespace LoginItem {

bool isEnabled();
// Writes or removes the autostart entry; answers whether that worked, and
// logs why when it did not.
bool setEnabled(bool enabled);
QString autostartEntryPath();

} // namespace LoginItem
