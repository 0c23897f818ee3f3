#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// A new upper-case UUID string.
QString newUuidString();

// The UUID when `text` has the form newUuidString writes (upper case, no
// braces), which uuidString gives back unchanged; else none.
std::optional<QUuid> uuidOfWrittenForm(QStringView text);
// The UUID in the form newUuidString writes.
QString uuidString(const QUuid &uuid);
// The same from its 16 bytes in network order (RFC 4122), into 36 characters.
void writeUuidCharacters(const quint8 *bytes, char *out);
