#pragma once

#include "platform/Clipboard.h"

#include <QString>

#include <optional>

// The user's clipboard, kept in a private file (0600) while an insertion has
// replaced it with a snippet, and removed once it is back on the clipboard:
// when the process is killed mid-insertion, the next start puts it back.
namespace ClipboardSafekeeping {

QString filePath();

// Writes the content to the file (whole or not at all: a kill while it
// writes leaves the last one); false (and logged) when it can't.
bool keep(const ClipboardContent &content);
// The insertion gave the clipboard back, or left the snippet on purpose.
void release();
// What an insertion that was cut short kept, and the file removed; none when
// no insertion was cut short (or the file is damaged).
std::optional<ClipboardContent> takeLeftOver();

} // namespace ClipboardSafekeeping
