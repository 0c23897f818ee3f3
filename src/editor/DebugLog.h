#pragma once

#include <QString>

#include <optional>

// Writes one log line only while debug mode ("HSDebugModeEnabled") is on:
// `format` with its "%@" replaced by `argument` when one is given.
void debugLog(const QString &format, const std::optional<QString> &argument = std::nullopt);
