/*
 * Turns what another program hands over (a named file, standard input or clipboard data) into a
 * QTextDocument or a PictureFile. Text over kMaximumBytes, and HTML whose tags nest deeper than
 * kMaximumHtmlDepth, are refused before any parser sees them. Files and pipes go through
 * readBytes, which reads one byte past the limit so that withinTextLimit can tell an oversized
 * input from one exactly at the limit. readData is the common end: it checks HTML depth, hands the
 * bytes to RichText and turns a failure into a message. Files and pipes are first checked for a
 * picture; on the clipboard, any text wins over a picture.
 */
#include "extensions/share/SharedText.h"

#include "platform/RegularFile.h"
#include "richtext/RichText.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace SharedText {

namespace {

// Reads at most one byte more than `limit`, so that a larger input is known.
bool readBytes(QFile &file, QByteArray &bytes, qint64 limit, QString *error)
{
    // With a limit of 10 MB, a file of exactly 10 MB comes back whole and passes, while a larger
    // one comes back as 10 MB plus one byte, which withinTextLimit refuses. `error` is written
    // without a null check, so callers must pass one.
    bytes = file.read(limit + 1);
    // Failure is told from the device's error state rather than from an empty result, because
    // empty input is valid.
    if (file.error() != QFileDevice::NoError) {
        *error = QObject::tr("The text could not be read: %1").arg(file.errorString());
        return false;
    }
    return true;
}

// Elements that never hold others, so never deepen what follows them.
bool isVoidElement(QByteArrayView name)
{
    static const char *const voidElements[] = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                               "input", "link", "meta", "param", "source", "track", "wbr"};
    // Compared case-insensitively, so `<BR>` and `<br>` both count as void.
    return std::any_of(std::begin(voidElements), std::end(voidElements),
                       [name](const char *element) { return name.compare(element, Qt::CaseInsensitive) == 0; });
}

bool withinTextLimit(const QByteArray &bytes, QString *error)
{
    if (bytes.size() <= kMaximumBytes)
        return true;
    *error = QObject::tr("The text is larger than 10 MB and was not added.");
    return false;
}

} // namespace

// Walks every '<' in turn: an opening tag of an element that can hold others raises the depth, and
// a closing tag lowers it. For example, "<div><p>a<br></p></div>" reaches 1 at div and 2 at p; br
// is void, and the result is 2. No tree is built, so this stays linear on input the HTML reader
// would be slow on.
int htmlNestingDepth(QByteArrayView html)
{
    int depth = 0;
    int deepest = 0;
    for (qsizetype at = html.indexOf('<'); at >= 0; at = html.indexOf('<', at + 1)) {
        const QByteArrayView rest = html.sliced(at + 1);
        if (rest.startsWith("!--")) {
            // The search for "-->" starts after "<!--", so the comment's own opening dashes never
            // close it. An unclosed comment ends the scan with the depth found so far.
            const qsizetype end = html.indexOf("-->", at + 4);
            if (end < 0)
                break;
            at = end;
            continue;
        }
        const bool closing = rest.startsWith('/');
        const QByteArrayView afterSlash = closing ? rest.sliced(1) : rest;
        qsizetype nameLength = 0;
        while (nameLength < afterSlash.size()
               && (std::isalnum(static_cast<unsigned char>(afterSlash[nameLength])) || afterSlash[nameLength] == '-'))
            ++nameLength;
        // Only a name that starts with a letter counts as a tag, so "<!DOCTYPE", "<?xml" and a
        // bare "< 3" in text are passed over.
        if (nameLength == 0 || !std::isalpha(static_cast<unsigned char>(afterSlash.front())))
            continue;
        if (closing) {
            // Clamped at zero, so stray closing tags cannot push the depth below zero and hide
            // deeper nesting that follows.
            depth = std::max(0, depth - 1);
            continue;
        }
        const qsizetype tagEnd = html.indexOf('>', at);
        // A tag is self-closing when the character before its next '>' is '/'. When no '>'
        // follows, tagEnd is -1 and the tag counts as opening.
        const bool selfClosing = tagEnd > 0 && html.at(tagEnd - 1) == '/';
        if (!selfClosing && !isVoidElement(afterSlash.first(nameLength)))
            deepest = std::max(deepest, ++depth);
    }
    return deepest;
}

bool readData(const QByteArray &bytes, bool isHtml, QTextDocument &document, QString *error)
{
    // The depth check runs before parsing, because the parser itself is the slow step. Non-HTML
    // bytes go to RichText::read, which tells RTF, RTFD and text apart by their content.
    if (isHtml && htmlNestingDepth(bytes) > kMaximumHtmlDepth) {
        *error = QObject::tr("The HTML is nested more than %1 elements deep and was not added.").arg(kMaximumHtmlDepth);
        return false;
    }
    const RichTextReadResult result
        = isHtml ? RichText::readHtml(QString::fromUtf8(bytes), document) : RichText::read(bytes, document);
    if (!result.ok)
        *error = result.message.isEmpty() ? QObject::tr("The text could not be read.") : result.message;
    return result.ok;
}

bool readFile(const QString &path, QTextDocument &document, QString *error)
{
    QFile file;
    QString problem;
    if (!RegularFile::openForReading(file, path, &problem)) {
        *error = QObject::tr("The file “%1” could not be opened: %2.").arg(path, problem);
        return false;
    }
    QByteArray bytes;
    if (!readBytes(file, bytes, kMaximumBytes, error) || !withinTextLimit(bytes, error))
        return false;
    // HTML is recognised only by the file suffix, in any case: "page.HTM" is read as HTML, while
    // HTML saved as ".txt" is read as text.
    const QString suffix = QFileInfo(path).suffix().toLower();
    return readData(bytes, suffix == QLatin1String("html") || suffix == QLatin1String("htm"), document, error);
}

bool readFile(const QString &path, QTextDocument &document, std::optional<PictureFile> &picture, QString *error)
{
    // The path decides between picture and text. On the text path, `picture` is left as it was.
    if (!PictureFiles::isPicture(path))
        return readFile(path, document, error);
    picture = PictureFiles::read(path, error);
    return picture.has_value();
}

bool readStandardInput(QTextDocument &document, std::optional<PictureFile> &picture, QString *error)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        *error = QObject::tr("Standard input could not be read.");
        return false;
    }
    // A picture may be as large as the picture limit, more than a text may.
    QByteArray bytes;
    // Read up to the larger picture limit. A picture recognised by its content is accepted at that
    // size, while text of the same size is then refused by withinTextLimit.
    if (!readBytes(input, bytes, PictureFiles::kMaximumBytes, error))
        return false;
    picture = PictureFiles::fromContents(bytes);
    if (picture)
        return true;
    return withinTextLimit(bytes, error) && readPiped(std::move(bytes), document, error);
}

bool readMimeData(const QMimeData &data, QTextDocument &document, std::optional<PictureFile> &picture)
{
    // Text that comes with a picture of itself (a word processor's copy) stays text.
    if (!data.hasText() && !data.hasHtml())
        picture = PictureFiles::fromMimeData(data);
    // Succeeds when a picture was taken or any text form could be read.
    return picture || readMimeData(data, document);
}

bool readPiped(QByteArray bytes, QTextDocument &document, QString *error)
{
    // HTML is told from a leading '<' after whitespace. Only one trailing newline is dropped, and
    // only from plain text: "a\n\n" becomes "a\n".
    const bool isHtml = bytes.trimmed().startsWith("<");
    // Piped text ends with the newline that ends the command's output, which
    // is not part of the text.
    if (!isHtml && !RichText::isRtf(bytes) && !RichText::isRtfd(bytes) && bytes.endsWith('\n'))
        bytes.chop(1);
    return readData(bytes, isHtml, document, error);
}

bool readMimeData(const QMimeData &data, QTextDocument &document)
{
    // Tried richest first: RTF, then HTML within the depth limit, then plain text. A form that
    // fails to parse falls through to the next one.
    if (data.hasFormat(QStringLiteral("text/rtf"))
        && RichText::readRtf(data.data(QStringLiteral("text/rtf")), document).ok)
        return true;
    if (data.hasHtml()) {
        const QString html = data.html();
        if (htmlNestingDepth(html.toUtf8()) <= kMaximumHtmlDepth && RichText::readHtml(html, document).ok)
            return true;
    }
    // The document is set even when the data has no text, but then false is returned.
    document.setPlainText(data.text());
    return data.hasText();
}

} // namespace SharedText
