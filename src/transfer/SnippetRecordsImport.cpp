// The record step of the importer: snippet records become snippets.
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "richtext/RichText.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"
#include "transfer/ImportReading.h"
#include "transfer/SnippetImporter.h"

#include <QDateTime>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

QString nonEmptyString(const SnippetRecord &record, const QString &key)
{
    const QVariant value = record.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

bool keepsArchive(SnippetType type)
{
    return type == SnippetType::formatted || type == SnippetType::image;
}

void storeArchive(Snippet &snippet, const QByteArray &archive)
{
    if (archive.isEmpty()) {
        // Keeping the old text is better than storing a text that is lost.
        Log::error("Hq2vLk8e", QStringLiteral("The text of snippet %1 could not be stored as rich text").arg(snippet.uuid()));
        return;
    }
    snippet.setText(archive);
}

// Gives the snippet the text read ahead for it.
void applyText(Snippet &snippet, PreparedText &text)
{
    if (text.formatted)
        snippet.setType(SnippetType::formatted);
    switch (text.form) {
    case PreparedText::Form::plain:
        snippet.setPlainTextForPlainType(text.plainText);
        return;
    case PreparedText::Form::archive:
        storeArchive(snippet, text.archive);
        return;
    case PreparedText::Form::macroDocument:
        SnippetImporter::rewriteMacroStrings(*text.document);
        if (keepsArchive(snippet.type()))
            snippet.setAttributedText(*text.document);
        else
            snippet.setPlainTextForPlainType(RichText::plainString(*text.document));
        return;
    }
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

Snippet *SnippetImporter::createFiledSnippet(PreparedRecord &prepared, const ImportTarget &target,
                                             const QDateTime &now)
{
    Snippet *snippet = createSnippet(prepared, target);
    if (!snippet)
        return nullptr;
    // Filed at once, before the next record's abbreviation is checked.
    snippet->setCategoryPrimitive(target.category);
    snippet->setModifiedDate(now);
    return snippet;
}

Snippet *SnippetImporter::createSnippet(PreparedRecord &prepared, const ImportTarget &target)
{
    const SnippetRecord &record = prepared.record;
    QString title;
    for (const QString &key : {QStringLiteral("title"), QStringLiteral("label"), QStringLiteral("Label")}) {
        title = nonEmptyString(record, key);
        if (!title.isEmpty())
            break;
    }
    if (const QString &beyondLimits = prepared.text.beyondLimits; !beyondLimits.isEmpty()) {
        // Left out whole: a snippet cut short or left empty would pass for the one in the file.
        constexpr qsizetype shownTitleLength = 60;
        const QString shown = title.size() > shownTitleLength ? title.left(shownTitleLength - 1) + u'…' : title;
        m_snippetsLeftOut << tr("“%1”: %2").arg(shown.isEmpty() ? tr("Untitled snippet") : shown, beyondLimits);
        return nullptr;
    }
    auto *snippet = target.context->insertNewObject<Snippet>();
    if (!title.isEmpty()) {
        if (Log::debugMode())
            Log::debug(QStringLiteral("Importing... ") + title);
        snippet->applyTitle(title);
    }
    const QVariant type = record.value(QStringLiteral("formatted"));
    if (ImportReading::isNumber(type) && !target.importAsPlainText) {
        // A code that names no type leaves the type of a new snippet.
        if (const std::optional<SnippetType> known = enumFromRawValue<SnippetType>(type.toLongLong()))
            snippet->setType(*known);
    }
    const QVariant script = record.value(QStringLiteral("executesAsJavaScript"));
    if (ImportReading::isNumber(script))
        snippet->setExecutesAsJavaScript(script.toBool());
    const QVariant caseRule = record.value(QStringLiteral("caseSensitivityType"));
    if (ImportReading::isNumber(caseRule)) {
        if (const auto known = enumFromRawValue<CaseSensitivityType>(caseRule.toLongLong()))
            snippet->setCaseSensitivityType(*known);
    }
    applyAbbreviation(*snippet, record);
    applyText(*snippet, prepared.text);
    if (snippet->plainText().isEmpty())
        snippet->giveInitialText();
    if (title.isEmpty()) {
        // The title made from the text now rather than a moment later: the
        // snippet is saved whole, and the snippets of a large import don't
        // all change once more after it.
        snippet->setTitleIsCustom(false);
        snippet->setTitle(snippet->generatedTitle());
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
