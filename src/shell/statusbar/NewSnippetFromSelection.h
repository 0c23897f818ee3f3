#pragma once

#include <QObject>

#include <functional>

// Copies the selection of the frontmost window (Ctrl+C) and calls `onCopied`
// 0.2 s later, but only when the copy changed the clipboard: with nothing
// selected the clipboard still holds what the user copied before (perhaps a
// password), and no snippet may be made of that. Answers false, logged, when
// the copy key could not be sent.
bool copySelectionForNewSnippet(QObject *context, std::function<void()> onCopied, int delayMs = 200);
