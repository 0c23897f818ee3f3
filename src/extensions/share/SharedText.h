#pragma once

#include "store/PictureFile.h"

#include <QString>
#include <QStringList>

#include <optional>

class QMimeData;
class QTextDocument;

// What another program hands the share tool: the file named on its command
// line ("-" or no file with piped input: standard input), or else the text on
// the clipboard. A picture becomes an image snippet; RTF, RTFD and HTML
// arrive formatted, anything else as UTF-8 text.
namespace SharedText {

// Larger input is refused rather than loaded whole into a snippet.
inline constexpr qint64 kMaximumBytes = 10 * 1024 * 1024;
// HTML nested deeper than this is refused: Qt's HTML reader takes minutes
// over some hundred thousand nested elements, and no page needs as many.
inline constexpr int kMaximumHtmlDepth = 1000;

// How deep the elements of `html` nest, told from its tags alone (void and
// self-closing elements and comments hold nothing).
int htmlNestingDepth(QByteArrayView html);

// Reads `path` into `document`; false with a user-visible `error`.
bool readFile(const QString &path, QTextDocument &document, QString *error);
// Reads standard input to its end: a picture into `picture`, anything else
// into `document`.
bool readStandardInput(QTextDocument &document, std::optional<PictureFile> &picture, QString *error);
// The file's picture when it holds one (told by its contents), else its text.
bool readFile(const QString &path, QTextDocument &document, std::optional<PictureFile> &picture, QString *error);
// The clipboard's picture when it holds no text, else its richest text form.
bool readMimeData(const QMimeData &data, QTextDocument &document, std::optional<PictureFile> &picture);
// Reads what was piped in: HTML, RTF or RTFD told apart by their content,
// anything else as UTF-8 text without the newline that ends it.
bool readPiped(QByteArray bytes, QTextDocument &document, QString *error);
// Reads `bytes` as HTML, or else as RTF, RTFD or UTF-8 text by their content.
bool readData(const QByteArray &bytes, bool isHtml, QTextDocument &document, QString *error);
// The clipboard's richest text form.
bool readMimeData(const QMimeData &data, QTextDocument &document);

} // namespace SharedText
