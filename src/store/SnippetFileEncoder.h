#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Snippet;
class QTextDocument;

// The own one-snippet file: an XML property list of one snippet with the keys
// "uuid" (a new one each time), "title", "text" (RTFD), "formatted",
// "abbreviation", "executesAsJavaScript" and "caseSensitivityType".
namespace SnippetFileEncoder {

// What the file of one snippet is made of, taken from the snippet on the
// main thread; the file is then made from it on any thread.
struct Contents {
    QString title;
    // The RTFD archive of a formatted or image snippet, as stored.
    std::optional<QByteArray> archive;
    // Otherwise the text's document, made when called.
    std::function<std::unique_ptr<QTextDocument>()> document;
    bool isImage = false;
    qint64 formatted = 0;
    QString abbreviation;
    bool executesAsJavaScript = false;
    qint64 caseSensitivityType = 0;

    static Contents of(Snippet &snippet);
};

std::optional<QByteArray> encode(const Contents &contents, QString *error);
std::optional<QByteArray> encode(Snippet &snippet, QString *error);

} // namespace SnippetFileEncoder
