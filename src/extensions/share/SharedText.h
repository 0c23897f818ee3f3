#pragma once

#include <QString>
#include <QStringList>

class QMimeData;
class QTextDocument;

// What another program hands the share tool: the file named on its command
// line ("-" or no file with piped input: standard input), or else the text on
// the clipboard. RTF, RTFD and HTML arrive formatted, anything else as
// UTF-8 text.
namespace SharedText {

// Larger input is refused rather than loaded whole into a snippet.
inline constexpr qint64 kMaximumBytes = 10 * 1024 * 1024;

// Reads `path` into `document`; false with a user-visible `error`.
bool readFile(const QString &path, QTextDocument &document, QString *error);
// Reads standard input to its end.
bool readStandardInput(QTextDocument &document, QString *error);
// Reads what was piped in: HTML, RTF or RTFD told apart by their content,
// anything else as UTF-8 text without the newline that ends it.
bool readPiped(QByteArray bytes, QTextDocument &document, QString *error);
// Reads `bytes` as HTML, or else as RTF, RTFD or UTF-8 text by their content.
bool readData(const QByteArray &bytes, bool isHtml, QTextDocument &document, QString *error);
// The clipboard's richest text form.
bool readMimeData(const QMimeData &data, QTextDocument &document);

} // namespace SharedText
