// The record step of the importer: snippet records become snippets.
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "richtext/RichText.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"
#include "transfer/SnippetImporter.h"

#include <QDateTime>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Rich text from outside is read only up to this size.
constexpr qsizetype maxTextBytes = 32 * 1024 * 1024;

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

bool keepsArchive(SnippetType type)
{
    return type == SnippetType::formatted || type == SnippetType::image;
}

// Stores a document as the snippet's text in the form its type keeps.
void storeDocument(Snippet &snippet, const QTextDocument &document)
{
    if (keepsArchive(snippet.type()))
        snippet.setAttributedText(document);
    else
        snippet.setPlainTextForPlainType(RichText::plainString(document));
}

void storePlainText(Snippet &snippet, const QString &text)
{
    if (keepsArchive(snippet.type())) {
        QTextDocument document;
        document.setPlainText(text);
        snippet.setAttributedText(document);
    } else {
        snippet.setPlainTextForPlainType(text);
    }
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

// The characters of a document with the attributes of `type`'s new text.
std::unique_ptr<QTextDocument> plainCopy(const QTextDocument &document, SnippetType type)
{
    auto copy = std::make_unique<QTextDocument>();
    QTextCursor cursor(copy.get());
    cursor.insertText(RichText::plainString(document), textAttributes(type));
    return copy;
}

void applyAbbreviation(Snippet &snippet, const SnippetRecord &record)
{
    PersistenceController &store = PersistenceController::shared();
    for (const QString &key :
         {QStringLiteral("abbreviation"), QStringLiteral("Abbreviation"), QStringLiteral("shortcut")}) {
        const QString abbreviation = nonEmptyString(record, key);
        if (abbreviation.isEmpty())
            continue;
        if (!store.validateAbbreviation(abbreviation, nullptr))
            snippet.setAbbreviation(abbreviation);
        else if (key == QLatin1String("abbreviation"))
            Log::line(QStringLiteral("Abbreviation ") + Log::privateText(abbreviation)
                      + QStringLiteral(" is being ignored, because it is not valid."));
        return;
    }
}

// The rich forms of the text, in their order; false when none gave a text.
// A form that holds more than a snippet can ends the search: `beyondLimits`
// then says why.
bool applyRichText(Snippet &snippet, const SnippetRecord &record, bool asPlainText, QString &beyondLimits)
{
    if (const std::optional<QByteArray> data = dataValue(record, QStringLiteral("text"))) {
        if (std::unique_ptr<QTextDocument> document = readRichText(*data, beyondLimits)) {
            if (asPlainText)
                document = plainCopy(*document, snippet.type());
            SnippetImporter::rewriteMacroStrings(*document);
            storeDocument(snippet, *document);
            return true;
        }
        Log::debug(QStringLiteral("ERROR: #23FJjO - %1 bytes").arg(data->size()));
        if (!beyondLimits.isEmpty())
            return false;
    }
    if (const std::optional<QByteArray> data = dataValue(record, QStringLiteral("RTFD"))) {
        std::unique_ptr<QTextDocument> document = RichText::isRtfd(*data) ? readRichText(*data, beyondLimits) : nullptr;
        if (document && asPlainText) {
            storeDocument(snippet, *plainCopy(*document, SnippetType::plainText));
            return true;
        }
        if (document) {
            // The archive is kept as it came; its type is formatted text.
            snippet.setType(SnippetType::formatted);
            snippet.setText(*data);
            return true;
        }
        Log::debug(QStringLiteral("ERROR: #13Zhj3 - %1 bytes").arg(data->size()));
        if (!beyondLimits.isEmpty())
            return false;
    }
    const QString html = nonEmptyString(record, QStringLiteral("htmlText"));
    if (!asPlainText && !html.isEmpty()) {
        QTextDocument document;
        if (html.size() <= maxTextBytes && RichText::readHtml(html, document).ok && !document.isEmpty()) {
            beyondLimits = RichText::beyondLimits(document, RichText::snippetLimits());
            if (!beyondLimits.isEmpty())
                return false;
            snippet.setType(SnippetType::formatted);
            snippet.setAttributedText(document);
            return true;
        }
        // The plain forms below may still hold the text.
        Log::debug(QStringLiteral("Could not import html text: ") + html.left(200));
    }
    return false;
}

// Gives the snippet the record's text; answers why the text is more than a
// snippet can hold instead, when it is.
QString applyText(Snippet &snippet, const SnippetRecord &record, bool asPlainText)
{
    QString beyondLimits;
    if (applyRichText(snippet, record, asPlainText, beyondLimits) || !beyondLimits.isEmpty())
        return beyondLimits;
    for (const QString &key : {QStringLiteral("Plain Text"), QStringLiteral("plainText"), QStringLiteral("phrase")}) {
        const QVariant value = record.value(key);
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString();
            beyondLimits = RichText::beyondLimits(text, RichText::snippetLimits());
            if (beyondLimits.isEmpty())
                storePlainText(snippet, text);
            return beyondLimits;
        }
    }
    Log::warning("ekfg", QStringLiteral("Found no text data for ") + describe(record));
    // A record without text gives an empty text, never none.
    storePlainText(snippet, QStringLiteral(""));
    return {};
}

// What a snippet made here starts with (plain text, case-sensitive, no
// script, never used), in each of those values the record left unset, so
// that an imported snippet is stored as one made here.
void storeNewSnippetValuesWhereUnset(Snippet &snippet)
{
    for (int attribute :
         {Snippet::formattedAttribute, Snippet::caseSensitivityTypeAttribute, Snippet::useCountAttribute}) {
        if (!snippet.primitiveValue(attribute).isValid())
            snippet.setPrimitiveValue(attribute, qint64(0));
    }
    if (!snippet.primitiveValue(Snippet::executesAsJavaScriptAttribute).isValid())
        snippet.setPrimitiveValue(Snippet::executesAsJavaScriptAttribute, false);
}

} // namespace

Snippet *SnippetImporter::createFiledSnippet(const SnippetRecord &record, const ImportTarget &target,
                                             const QDateTime &now)
{
    Snippet *snippet = createSnippet(record, target);
    if (!snippet)
        return nullptr;
    // Filed at once, before the next record's abbreviation is checked.
    snippet->setCategoryPrimitive(target.category);
    snippet->setModifiedDate(now);
    return snippet;
}

Snippet *SnippetImporter::createSnippet(const SnippetRecord &record, const ImportTarget &target)
{
    auto *snippet = target.context->insertNewObject<Snippet>();
    QString title;
    for (const QString &key : {QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("Label")}) {
        title = nonEmptyString(record, key);
        if (!title.isEmpty())
            break;
    }
    if (!title.isEmpty()) {
        if (Log::debugMode())
            Log::debug(QStringLiteral("Importing... ") + title);
        snippet->applyTitle(title);
    }
    const QVariant type = record.value(QStringLiteral("formatted"));
    if (isNumber(type) && !target.importAsPlainText) {
        // A code that names no type leaves the type of a new snippet.
        if (const std::optional<SnippetType> known = enumFromRawValue<SnippetType>(type.toLongLong()))
            snippet->setType(*known);
    }
    const QVariant script = record.value(QStringLiteral("executesAsJavaScript"));
    if (isNumber(script))
        snippet->setExecutesAsJavaScript(script.toBool());
    const QVariant caseRule = record.value(QStringLiteral("caseSensitivityType"));
    if (isNumber(caseRule)) {
        if (const auto known = enumFromRawValue<CaseSensitivityType>(caseRule.toLongLong()))
            snippet->setCaseSensitivityType(*known);
    }
    applyAbbreviation(*snippet, record);
    if (const QString beyondLimits = applyText(*snippet, record, target.importAsPlainText); !beyondLimits.isEmpty()) {
        // Left out whole: a snippet cut short or left empty would pass for the one in the file.
        constexpr qsizetype shownTitleLength = 60;
        const QString shown = title.size() > shownTitleLength ? title.left(shownTitleLength - 1) + u'…' : title;
        m_snippetsLeftOut << tr("“%1”: %2").arg(shown.isEmpty() ? tr("Untitled snippet") : shown, beyondLimits);
        target.context->deleteObject(snippet);
        return nullptr;
    }
    storeNewSnippetValuesWhereUnset(*snippet);
    return snippet;
}

void SnippetImporter::rewriteMacroStrings(QTextDocument &text)
{
    // Most texts hold no macro at all.
    if (!text.toRawText().contains(u'%'))
        return;
    const MacroInterpreter &engine = MacroInterpreter::shared();
    engine.processMacros(text, std::nullopt, true, {}, false, true);
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const std::shared_ptr<MacroTextAttachment> chip
                = MacroTextAttachment::fromFormat(fragment.fragment().charFormat());
            if (!chip || chip->label().isEmpty())
                continue;
            QStringList keys;
            if (chip->type() == MacroType::textField)
                keys = {QStringLiteral("default")};
            else if (chip->type() == MacroType::options)
                keys = {QStringLiteral("default"), QStringLiteral("nameX")};
            else
                continue;
            const QHash<QString, QString> values = engine.labeledMacroArgumentValues(keys, chip->label(), chip->type());
            for (auto value = values.begin(); value != values.end(); ++value)
                chip->setMacroString(
                    engine.setMacroArgumentValue(value.value(), value.key(), chip->macroString(), true));
            chip->clearPreviewValue();
        }
    }
    MacroTextAttachment::replaceWithMacroStrings(text);
}
