#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class Snippet;

// The own one-snippet file: an XML property list of one snippet with the keys
// "uuid" (a new one each time), "title", "text" (RTFD), "formatted",
// "abbreviation", "executesAsJavaScript" and "caseSensitivityType".
namespace SnippetFileEncoder {

std::optional<QByteArray> encode(Snippet &snippet, QString *error);

} // namespace SnippetFileEncoder
