#pragma once

#include <QObject>

#include <functional>

// Copies the selection of the frontmost window (Ctrl+C) and calls `onCopied`
// 0.2 s later, but only when the copy changed the clipboard: with nothing
// selected the clipboard still holds what the user copied before (perhaps a
// password), and no snippet may be made of that. Otherwise `onNothingCopied`
// gets the reason for the user; it also does when the copy key could not be
// sent (then at once, and the answer is false).
bool copySelectionForNewSnippet(QObject *context, std::function<void()> onCopied,
                                std::function<void(const QString &reason)> onNothingCopied, int delayMs = 200);
