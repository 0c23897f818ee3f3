#include "transfer/ImportReading.h"

#include "platform/Log.h"
#include "richtext/RichText.h"
#include "store/SnippetRichText.h"
#include "store/SnippetTextAttributes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>

namespace {

// Rich text from outside is read only up to this size.
constexpr qsizetype maxTextBytes = 32 * 1024 * 1024;

QString tr(const char *text)
{
    return SnippetImporter::tr(text);
}

QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString nonEmptyString(const SnippetRecord &record, const QString &key)
{
    const QVariant value = record.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

std::optional<QByteArray> dataValue(const SnippetRecord &record, const QString &key)
{
    const QVariant value = record.value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

// The record without its (possibly large) values, for log lines.
QString describe(const SnippetRecord &record)
{
    return QStringLiteral("{") + record.keys().join(QStringLiteral(", ")) + QStringLiteral("}");
}

// The keys that may hold a record's text, in the order they are tried.
const QStringList &textKeys()
{
    static const QStringList keys{QStringLiteral("text"),       QStringLiteral("RTFD"),
                                  QStringLiteral("htmlText"),   QStringLiteral("Plain Text"),
                                  QStringLiteral("plainText"),  QStringLiteral("phrase")};
    return keys;
}

// The type the snippet of a record gets: the record's, unless the import is as
// plain text or the record names no known type.
SnippetType typeOf(const SnippetRecord &record, bool asPlainText)
{
    const QVariant type = record.value(QStringLiteral("formatted"));
    if (!ImportReading::isNumber(type) || asPlainText)
        return SnippetType::plainText;
    return enumFromRawValue<SnippetType>(type.toLongLong()).value_or(SnippetType::plainText);
}

bool keepsArchive(SnippetType type)
{
    return type == SnippetType::formatted || type == SnippetType::image;
}

// A document as the snippet of `type` stores it.
PreparedText storedForm(const QTextDocument &document, SnippetType type)
{
    PreparedText text;
    if (keepsArchive(type)) {
        text.form = PreparedText::Form::archive;
        text.archive = SnippetRichText::write(document);
    } else {
        text.plainText = RichText::plainString(document);
    }
    return text;
}

PreparedText storedForm(const QString &plainText, SnippetType type)
{
    if (!keepsArchive(type)) {
        PreparedText text;
        text.plainText = plainText;
        return text;
    }
    QTextDocument document;
    document.setPlainText(plainText);
    return storedForm(document, type);
}

// A rich text of outside data, or null when it can't be read or holds more
// than a snippet can (`beyondLimits` then says why).
std::unique_ptr<QTextDocument> readRichText(const QByteArray &data, QString &beyondLimits)
{
    if (data.size() > maxTextBytes)
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    const RichTextReadResult result = RichText::read(data, *document, RichText::snippetLimits());
    if (result.beyondLimits)
        beyondLimits = result.message;
    if (!result.ok)
        return nullptr;
    return document;
}

// The characters of a document with the attributes of a plain-text snippet's new text.
std::unique_ptr<QTextDocument> plainCopy(const QTextDocument &document, const ImportReading::Options &options)
{
    auto copy = std::make_unique<QTextDocument>();
    QTextCursor cursor(copy.get());
    cursor.insertText(RichText::plainString(document), options.plainTextAttributes);
    return copy;
}

// The rich forms of the text, in their order; none when none gave a text.
// A form that holds more than a snippet can ends the search: `text` then
// says why.
std::optional<PreparedText> richText(const SnippetRecord &record, const ImportReading::Options &options,
                                     SnippetType type, PreparedText &text)
{
    if (const std::optional<QByteArray> data = dataValue(record, QStringLiteral("text"))) {
        if (std::unique_ptr<QTextDocument> document = readRichText(*data, text.beyondLimits)) {
            if (options.asPlainText)
                document = plainCopy(*document, options);
            // Macros take the values their labels have in the collection: on the main thread.
            if (!document->toRawText().contains(u'%'))
                return storedForm(*document, type);
            PreparedText macros;
            macros.form = PreparedText::Form::macroDocument;
            document->moveToThread(QCoreApplication::instance()->thread());
            macros.document = std::move(document);
            return macros;
        }
        Log::debug(QStringLiteral("ERROR: #23FJjO - %1 bytes").arg(data->size()));
        text.textDamaged = true;
        if (!text.beyondLimits.isEmpty())
            return std::nullopt;
    }
    if (const std::optional<QByteArray> data = dataValue(record, QStringLiteral("RTFD"))) {
        std::unique_ptr<QTextDocument> document
            = RichText::isRtfd(*data) ? readRichText(*data, text.beyondLimits) : nullptr;
        if (document && options.asPlainText)
            return storedForm(RichText::plainString(*document), SnippetType::plainText);
        if (document) {
            // The archive is kept as it came; its type is formatted text.
            PreparedText kept;
            kept.form = PreparedText::Form::archive;
            kept.archive = *data;
            kept.formatted = true;
            return kept;
        }
        Log::debug(QStringLiteral("ERROR: #13Zhj3 - %1 bytes").arg(data->size()));
        if (!text.beyondLimits.isEmpty())
            return std::nullopt;
    }
    const QString html = nonEmptyString(record, QStringLiteral("htmlText"));
    if (!options.asPlainText && !html.isEmpty()) {
        QTextDocument document;
        if (html.size() <= maxTextBytes && RichText::readHtml(html, document).ok && !document.isEmpty()) {
            text.beyondLimits = RichText::beyondLimits(document, RichText::snippetLimits());
            if (!text.beyondLimits.isEmpty())
                return std::nullopt;
            PreparedText formatted = storedForm(document, SnippetType::formatted);
            formatted.formatted = true;
            return formatted;
        }
        // The plain forms below may still hold the text.
        Log::debug(QStringLiteral("Could not import html text: ") + html.left(200));
    }
    return std::nullopt;
}

// Why an own snippet file's record would make no snippet, or empty. Its
// text is data that reads as rich text: anything else there would become an
// empty snippet.
QString ownFileProblem(const SnippetRecord &record, const PreparedText &text)
{
    const QVariant value = record.value(QStringLiteral("text"));
    if (!value.isValid())
        return {};
    if (value.typeId() != QMetaType::QByteArray)
        return tr("It holds no snippet text.");
    if (!text.beyondLimits.isEmpty())
        return text.beyondLimits;
    if (text.textDamaged)
        return tr("Its snippet text is damaged.");
    return {};
}

QList<PreparedRecord> &recordsOfChosenFolder(ImportReading::Result &result)
{
    if (result.groups.isEmpty() || result.groups.last().folderTitle)
        result.groups.append(ImportReading::Result::Group{});
    return result.groups.last().records;
}

void readBackupFolder(const QString &path, const ImportReading::Options &options, ImportReading::Result &result)
{
    QDir folder(path);
    if (!QFileInfo(path).isDir() || !folder.isReadable()) {
        Log::line(QStringLiteral("Error while enumerating files ") + path + QStringLiteral(": ")
                  + tr("not a readable folder"));
        result.problems << tr("“%1”: the backup is not a readable folder.").arg(displayName(path));
        return;
    }
    const QStringList items = folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &item : items) {
        // Only the item's own name marks a group, never the folders above it.
        if (!item.contains(QLatin1String("group_")))
            continue;
        QString error;
        std::optional<SnippetImporter::BackupGroup> group
            = SnippetImporter::readBackupGroup(folder.filePath(item), &error);
        if (!group) {
            result.problems << tr("“%1” in “%2”: %3").arg(item, displayName(path), error);
            continue;
        }
        result.groups.append({group->name, ImportReading::prepareRecords(std::move(group->records), options)});
    }
}

void readFile(const QString &path, const ImportReading::Options &options, ImportReading::Result &result)
{
    const QString extension = ImportReading::extensionOf(path);
    QString error;
    std::optional<QList<SnippetRecord>> records;
    if (extension == QLatin1String("zorvanscrivel")) {
        if (const std::optional<SnippetRecord> record = SnippetImporter::loadPropertyListDictionary(path, &error)) {
            // The text is read once: the check and the snippet share the reading.
            PreparedRecord prepared = ImportReading::prepareRecords({*record}, options).constFirst();
            error = ownFileProblem(*record, prepared.text);
            if (error.isEmpty()) {
                recordsOfChosenFolder(result) << std::move(prepared);
                return;
            }
            Log::line(QStringLiteral("ERROR: #txtdat - No readable text in ") + path);
        }
    } else if (extension == QLatin1String("plist")) {
        records = SnippetImporter::loadPropertyListArray(path, &error);
    } else if (extension == QLatin1String("textexpander") || extension == QLatin1String("typeit4me")) {
        const QString key
            = extension == QLatin1String("textexpander") ? QStringLiteral("snippetsTE2") : QStringLiteral("Clippings");
        if (const std::optional<SnippetRecord> root = SnippetImporter::loadPropertyListDictionary(path, &error)) {
            records = ImportReading::recordsOf(root->value(key));
            if (!records)
                error = tr("It holds no snippets.");
        }
    } else if (extension == QLatin1String("textexpanderbackup")) {
        readBackupFolder(path, options, result);
        return;
    } else if (extension == QLatin1String("csv")) {
        return; // the CSV options window reads it
    } else {
        Log::debug(QStringLiteral("WARNING: #33(dneeÖ - unsupported format: ") + extension);
        error = tr("Its format is not supported.");
    }
    if (!records) {
        result.problems << tr("“%1”: %2").arg(displayName(path), error);
        return;
    }
    recordsOfChosenFolder(result) << ImportReading::prepareRecords(std::move(*records), options);
}

// The bytes of a file, or of the items of a folder (a backup).
qint64 bytesOf(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isDir())
        return file.size();
    qint64 bytes = 0;
    const QFileInfoList items = QDir(file.filePath()).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &item : items)
        bytes += item.size();
    return bytes;
}

} // namespace

namespace ImportReading {

QString extensionOf(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot <= 0 ? QString() : name.mid(dot + 1);
}

// The records of an array value, or none when any element is no dictionary.
std::optional<QList<SnippetRecord>> recordsOf(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<SnippetRecord> records;
    const QVariantList list = value.toList();
    records.reserve(list.size());
    for (const QVariant &item : list) {
        if (item.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        records << item.toMap();
    }
    return records;
}

bool smallFiles(const QList<QUrl> &urls)
{
    qint64 bytes = 0;
    for (const QUrl &url : urls)
        bytes += bytesOf(url.toLocalFile());
    return bytes < readAtOnceBytes;
}

bool smallRecords(const QList<SnippetRecord> &records)
{
    qint64 bytes = 0;
    for (const SnippetRecord &record : records) {
        for (auto value = record.cbegin(); value != record.cend(); ++value) {
            if (value->typeId() == QMetaType::QString)
                bytes += 2 * qint64(value->toString().size());
            else if (value->typeId() == QMetaType::QByteArray)
                bytes += value->toByteArray().size();
        }
        if (bytes >= readAtOnceBytes)
            return false;
    }
    return true;
}

bool isNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

Options optionsFor(bool asPlainText)
{
    return {asPlainText, textAttributes(SnippetType::plainText)};
}

PreparedText prepareText(const SnippetRecord &record, const Options &options)
{
    const SnippetType type = typeOf(record, options.asPlainText);
    PreparedText text;
    if (std::optional<PreparedText> rich = richText(record, options, type, text)) {
        rich->textDamaged = text.textDamaged;
        return *rich;
    }
    if (!text.beyondLimits.isEmpty())
        return text;
    for (const QString &key : {QStringLiteral("Plain Text"), QStringLiteral("plainText"), QStringLiteral("phrase")}) {
        const QVariant value = record.value(key);
        if (value.typeId() == QMetaType::QString) {
            const QString plain = value.toString();
            const QString beyondLimits = RichText::beyondLimits(plain, RichText::snippetLimits());
            if (!beyondLimits.isEmpty()) {
                text.beyondLimits = beyondLimits;
                return text;
            }
            PreparedText stored = storedForm(plain, type);
            stored.textDamaged = text.textDamaged;
            return stored;
        }
    }
    Log::warning("ekfg", QStringLiteral("Found no text data for ") + describe(record));
    // A record without text gives an empty text, never none.
    PreparedText empty = storedForm(QStringLiteral(""), type);
    empty.textDamaged = text.textDamaged;
    return empty;
}

QList<PreparedRecord> prepareRecords(QList<SnippetRecord> records, const Options &options)
{
    QList<PreparedRecord> prepared;
    prepared.reserve(records.size());
    for (SnippetRecord &record : records) {
        PreparedText text = prepareText(record, options);
        // The text's values go once read: the snippet takes them from `text`.
        SnippetRecord rest = std::exchange(record, {});
        for (const QString &key : textKeys())
            rest.remove(key);
        prepared.append({std::move(rest), std::move(text)});
    }
    return prepared;
}

Result readPortion(const QList<QUrl> &urls, qsizetype from, const Options &options,
                   const std::function<void(const QString &)> &reading)
{
    Result result;
    qint64 bytes = 0;
    result.next = from;
    for (; result.next < urls.size(); ++result.next) {
        const QString path = urls.at(result.next).toLocalFile();
        bytes += bytesOf(path);
        if (result.next > from && bytes > portionBytes)
            break;
        if (reading)
            reading(path);
        readFile(path, options, result);
    }
    return result;
}

} // namespace ImportReading
