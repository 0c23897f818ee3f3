#include "extensions/share/SharedText.h"

#include "richtext/RichText.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTextDocument>

#include <cstdio>

namespace SharedText {

namespace {

bool readBytes(QFile &file, QByteArray &bytes, QString *error)
{
    bytes = file.read(kMaximumBytes + 1);
    if (bytes.size() > kMaximumBytes) {
        *error = QObject::tr("The text is larger than 10 MB and was not added.");
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = QObject::tr("The text could not be read: %1").arg(file.errorString());
        return false;
    }
    return true;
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
    if (!readBytes(file, bytes, error))
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    return readData(bytes, suffix == QLatin1String("html") || suffix == QLatin1String("htm"), document, error);
}

bool readStandardInput(QTextDocument &document, QString *error)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        *error = QObject::tr("Standard input could not be read.");
        return false;
    }
    QByteArray bytes;
    if (!readBytes(input, bytes, error))
        return false;
    return readPiped(std::move(bytes), document, error);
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
