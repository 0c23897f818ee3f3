#pragma once

#include <QtGlobal>

// The most a language-model answer or a script result may bring, far beyond
// any snippet: anything larger is refused, not typed.
constexpr qint64 kMaximumGeneratedTextBytes = 512 * 1024;
