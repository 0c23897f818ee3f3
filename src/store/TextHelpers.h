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
// The UUID's 16 bytes in network order (RFC 4122), without a block of memory for them.
void writeUuidBytes(const QUuid &uuid, quint8 *out);
// The form newUuidString writes, from the 16 bytes, into 36 characters.
void writeUuidCharacters(const quint8 *bytes, char *out);
