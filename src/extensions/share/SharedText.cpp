#include "extensions/share/SharedText.h"

#include "richtext/RichText.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTextDocument>

#include <cstdio>

namespace SharedText {

namespace {

// Reads at most one byte more than `limit`, so that a larger input is known.
bool readBytes(QFile &file, QByteArray &bytes, qint64 limit, QString *error)
{
    bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QObject::tr("The text could not be read: %1").arg(file.errorString());
        return false;
    }
    return true;
}

bool withinTextLimit(const QByteArray &bytes, QString *error)
{
    if (bytes.size() <= kMaximumBytes)
        return true;
    *error = QObject::tr("The text is larger than 10 MB and was not added.");
    return false;
}

} // namespace

bool readData(const QByteArray &bytes, bool isHtml, QTextDocument &document, QString *error)
{
    const RichTextReadResult result
        = isHtml ? RichText::readHtml(QString::fromUtf8(bytes), document) : RichText::read(bytes, document);
    if (!result.ok)
        *error = result.message.isEmpty() ? QObject::tr("The text could not be read.") : result.message;
    return result.ok;
}

bool readFile(const QString &path, QTextDocument &document, QString *error)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        *error = QObject::tr("The file “%1” could not be opened.").arg(path);
        return false;
    }
    QByteArray bytes;
    if (!readBytes(file, bytes, kMaximumBytes, error) || !withinTextLimit(bytes, error))
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    return readData(bytes, suffix == QLatin1String("html") || suffix == QLatin1String("htm"), document, error);
}

bool readFile(const QString &path, QTextDocument &document, std::optional<PictureFile> &picture, QString *error)
{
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
    return picture || readMimeData(data, document);
}

bool readPiped(QByteArray bytes, QTextDocument &document, QString *error)
{
    const bool isHtml = bytes.trimmed().startsWith("<");
    // Piped text ends with the newline that ends the command's output, which
    // is not part of the text.
    if (!isHtml && !RichText::isRtf(bytes) && !RichText::isRtfd(bytes) && bytes.endsWith('\n'))
        bytes.chop(1);
    return readData(bytes, isHtml, document, error);
}

bool readMimeData(const QMimeData &data, QTextDocument &document)
{
    if (data.hasFormat(QStringLiteral("text/rtf"))
        && RichText::readRtf(data.data(QStringLiteral("text/rtf")), document).ok)
        return true;
    if (data.hasHtml() && RichText::readHtml(data.html(), document).ok)
        return true;
    document.setPlainText(data.text());
    return data.hasText();
}

} // namespace SharedText
