#include "store/Snippet.h"

#include "platform/Characters.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "richtext/RichText.h"
#include "store/AbbreviationIndex.h"
#include "store/Category.h"
#include "store/DeferredRecordWork.h"
#include "store/ListedApp.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/RecordPointer.h"
#include "store/SettingsController.h"
#include "store/SnippetCounts.h"
#include "store/SnippetImage.h"
#include "store/SnippetRichText.h"
#include "store/SnippetTextAttributes.h"
#include "store/StoreHooks.h"
#include "store/TextHelpers.h"
#include "store/UsageRecord.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace {

RecordPointer<UsageRecord> &usageRecord()
{
    static RecordPointer<UsageRecord> record;
    return record;
}

bool isPlainType(SnippetType type)
{
    return type == SnippetType::plainText || type == SnippetType::code || type == SnippetType::smart;
}

std::unique_ptr<QTextDocument> documentOf(const QString &text, const QTextCharFormat &format)
{
    auto document = std::make_unique<QTextDocument>();
    // Nothing undoes the building of a snippet's text: recording it for undo
    // would only slow the reading of a long one.
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    cursor.insertText(text, format);
    document->setUndoRedoEnabled(true);
    return document;
}

constexpr int kDelayedWorkMs = 100;

} // namespace

Snippet::Snippet()
    : ManagedObject(EntityKind::Snippet)
{
}

Snippet::~Snippet() = default;

Snippet::DerivedForms &Snippet::derived()
{
    if (!m_derived)
        m_derived = std::make_unique<DerivedForms>();
    return *m_derived;
}

void Snippet::forgetTitledFile()
{
    if (m_derived)
        m_derived->titledFileURL.reset();
}

QString Snippet::uuid() const
{
    return primitiveValue(uuidAttribute).toString();
}

void Snippet::setUuid(const QString &uuid)
{
    setValueNotifying(uuidAttribute, uuid);
}

std::optional<QStringList> Snippet::cachedMacroStrings() const
{
    if (!m_macroStringsCounted)
        return std::nullopt;
    return m_derived ? m_derived->macroStrings : QStringList();
}

void Snippet::setCachedMacroStrings(const std::optional<QStringList> &strings)
{
    m_macroStringsCounted = strings.has_value();
    if (strings && !strings->isEmpty())
        derived().macroStrings = *strings;
    else if (m_derived)
        m_derived->macroStrings.clear();
}

QString Snippet::title()
{
    if (m_derived && m_derived->title)
        return *m_derived->title;
    // A stored title is read from the record each time: a copy kept for
    // each of thousands of snippets (every one the menu's search or the list
    // reads) would double the memory their titles take.
    const QString stored = primitiveValue(titleAttribute).toString();
    if (!stored.isEmpty())
        return stored;
    const QString generated = generatedTitle();
    setValueNotifying(titleAttribute, generated);
    keepTitleTheRecordCantTell(generated);
    return generated;
}

void Snippet::setTitle(const QString &newTitle)
{
    if (primitiveValue(titleAttribute).toString() == newTitle)
        return;
    setValueNotifying(titleAttribute, newTitle);
    keepTitleTheRecordCantTell(newTitle);
    touch();
    notifyObjectChanged();
    // The sort order is read from the settings file only for a snippet the list shows selected.
    auto *navigation = ServiceRegistry::get<StoreNavigation>();
    if (!navigation || !navigation->isSelected(this))
        return;
    const SnippetSortOption sort = SettingsController::shared().snippetsSortOption();
    if (sort == SnippetSortOption::title || sort == SnippetSortOption::modificationDate)
        navigation->scrollToSnippet(this);
}

void Snippet::keepTitleTheRecordCantTell(const QString &newTitle)
{
    // The record tells a title that is not empty: a copy here would give each
    // of the thousands of snippets an import makes forms that a start never
    // makes. An empty one stands for the title made from the text.
    if (newTitle.isEmpty())
        derived().title = newTitle;
    else
        forgetTitle();
}

void Snippet::applyTitle(const QString &newTitle)
{
    if (!newTitle.isEmpty()) {
        setTitleIsCustom(true);
        setTitle(newTitle);
    } else {
        setTitleIsCustom(false);
        setTitle(generatedTitle());
    }
}

QString Snippet::generatedTitle()
{
    if (type() == SnippetType::image)
        return numberOFImagesString();
    // Texts stored by older versions still hold a U+FFFC per picture.
    QString text = RichText::withoutObjectCharacters(plainText());
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (auto *macros = ServiceRegistry::get<SnippetMacroServices>())
        text = macros->expandedTitleText(text);
    // A text that starts with a chip standing for nothing here (the cursor,
    // a key press, an empty field) or with blank lines would give a title
    // that begins with blanks and shows indented in the list.
    const auto firstShown = std::find_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    text.remove(0, firstShown - text.cbegin());
    // Such a chip between two words, or a blank line, leaves blanks side by side: one is shown.
    const auto doubleBlank = [](QChar first, QChar second) {
        return first == QLatin1Char(' ') && second == QLatin1Char(' ');
    };
    text.erase(std::unique(text.begin(), text.end(), doubleBlank), text.end());
    if (text.isEmpty())
        return tr("Untitled");
    return Characters::left(text, 26);
}

bool Snippet::titleIsCustom() const
{
    return primitiveValue(titleIsCustomAttribute).toBool();
}

void Snippet::setTitleIsCustom(bool custom)
{
    // The same value again is no change: a title made again from the text
    // leaves a snippet that already had it unchanged.
    const QVariant stored = primitiveValue(titleIsCustomAttribute);
    if (stored.isValid() && stored.toBool() == custom)
        return;
    setValueNotifying(titleIsCustomAttribute, custom);
}

QString Snippet::abbreviation() const
{
    return primitiveValue(abbreviationAttribute).toString();
}

void Snippet::setAbbreviation(const QString &newAbbreviation)
{
    // An empty abbreviation is stored as none; a stored "" (left by older
    // versions) is a change too, dated like any other.
    const QVariant stored = newAbbreviation.isEmpty() ? QVariant() : QVariant(newAbbreviation);
    if (primitiveValue(abbreviationAttribute).isValid() == stored.isValid() && abbreviation() == newAbbreviation)
        return;
    setValueNotifying(abbreviationAttribute, stored);
    touch();
}

SnippetType Snippet::type() const
{
    const QVariant stored = primitiveValue(formattedAttribute);
    return enumFromRawValue<SnippetType>(stored.toLongLong()).value_or(SnippetType::plainText);
}

void Snippet::setType(SnippetType newType)
{
    const QVariant stored = primitiveValue(formattedAttribute);
    if (!stored.isValid() || stored.toLongLong() != rawValue(newType)) {
        const std::optional<QByteArray> archive = text();
        if (stored.isValid() && archive && archive->isEmpty()) {
            derived().title = newType == SnippetType::smart ? tr("New AI Prompt")
                : newType == SnippetType::code              ? tr("New Code")
                                                            : tr("New Text");
        }
        setValueNotifying(formattedAttribute, rawValue(newType));
    }
    touch();
    // One recount for every type changed meanwhile (an import changes thousands).
    static const char recountKey = 0;
    QPointer<ManagedObjectContext> changedIn = managedObjectContext();
    DeferredRecordWork::shared().scheduleOnce(&recountKey, changedIn, kDelayedWorkMs, [changedIn] {
        ManagedObjectContext *view = PersistenceController::shared().context();
        if (changedIn != view)
            return;
        for (CategoryType category :
             {CategoryType::AllSnippets, CategoryType::PlainText, CategoryType::Formatted, CategoryType::Image,
              CategoryType::Code, CategoryType::Smart, CategoryType::Folder, CategoryType::Trash})
            PersistenceController::shared().updateNumberOfSnippets(category);
    });
}

CaseSensitivityType Snippet::caseSensitivityType()
{
    if (!primitiveValue(caseSensitivityTypeAttribute).isValid()) {
        setValueNotifying(caseSensitivityTypeAttribute, qint64(0));
        return CaseSensitivityType::CaseSensitive;
    }
    return storedCaseSensitivityType();
}

CaseSensitivityType Snippet::storedCaseSensitivityType() const
{
    return enumFromRawValue<CaseSensitivityType>(primitiveValue(caseSensitivityTypeAttribute).toLongLong())
        .value_or(CaseSensitivityType::CaseSensitive);
}

void Snippet::setCaseSensitivityType(CaseSensitivityType newType)
{
    const QVariant stored = primitiveValue(caseSensitivityTypeAttribute);
    if (stored.isValid() && stored.toLongLong() == rawValue(newType))
        return;
    setValueNotifying(caseSensitivityTypeAttribute, rawValue(newType));
    touch();
}

bool Snippet::executesAsJavaScript() const
{
    return primitiveValue(executesAsJavaScriptAttribute).toBool();
}

void Snippet::setExecutesAsJavaScript(bool executes)
{
    setValueNotifying(executesAsJavaScriptAttribute, executes);
    touch();
}

qint32 Snippet::useCount() const
{
    return qint32(primitiveValue(useCountAttribute).toLongLong());
}

void Snippet::incrementUseCount()
{
    const qint32 count = useCount();
    // The counter stops at its largest value rather than wrapping round.
    if (count < std::numeric_limits<qint32>::max())
        setValueNotifying(useCountAttribute, qint64(count) + 1);
    UsageRecord *record = usageRecord().data();
    if (record == nullptr || record->isDeleted()) {
        record = PersistenceController::shared().currentUser();
        usageRecord() = record;
    }
    const qint64 characters = numberOfCharacters();
    if (record != nullptr) {
        record->addSavedCharacters(characters);
        record->setSavedMinutes(record->savedMinutes() + double(characters) / 256.5);
    }
    // A tray application rarely gets the input that arms the autosave.
    PersistenceController::shared().requestSave();
}

void Snippet::resetUsageRecordForTesting()
{
    usageRecord().clear();
}

QString Snippet::useCountToolTip() const
{
    return tr("This snippet has been used %1 times.").arg(useCount());
}

QList<ListedApp *> Snippet::allowedApps() const
{
    return toManyRecords<ListedApp>(allowedAppsRelation);
}

void Snippet::setAllowedApps(const QList<ListedApp *> &apps)
{
    setToManyRecords(allowedAppsRelation, apps);
}

QList<ListedApp *> Snippet::blockedSnippets() const
{
    return toManyRecords<ListedApp>(blockedSnippetsRelation);
}

void Snippet::setBlockedSnippets(const QList<ListedApp *> &apps)
{
    setToManyRecords(blockedSnippetsRelation, apps);
}

Category *Snippet::category() const
{
    return static_cast<Category *>(toOne(categoryAttribute));
}

void Snippet::setCategoryPrimitive(Category *newCategory)
{
    setToOne(categoryAttribute, newCategory);
}

QDateTime Snippet::creationDate() const
{
    return dateValue(creationDateAttribute);
}

void Snippet::setCreationDate(const QDateTime &date)
{
    setDateNotifying(creationDateAttribute, date);
}

QDateTime Snippet::modifiedDate() const
{
    return dateValue(modifiedDateAttribute);
}

void Snippet::setModifiedDate(const QDateTime &date)
{
    setDateNotifying(modifiedDateAttribute, date);
    forgetTitledFile();
}

void Snippet::touch()
{
    // The date is stored as an instant: now needs no time zone, whose look-up
    // reads the system's zone file again on every call.
    setValueNotifying(modifiedDateAttribute, QDateTime::currentMSecsSinceEpoch());
    forgetTitledFile();
}

QDateTime Snippet::deletionDate() const
{
    return dateValue(deletionDateAttribute);
}

void Snippet::setDeletionDate(const QDateTime &date)
{
    setDateNotifying(deletionDateAttribute, date);
}

bool Snippet::isInTrash() const
{
    return hasValue(deletionDateAttribute);
}

QString Snippet::numberOFImagesString() const
{
    return primitiveValue(numberOFImagesStringAttribute).toString();
}

void Snippet::setNumberOFImagesString(const QString &text)
{
    setValueNotifying(numberOFImagesStringAttribute, text);
}

QString Snippet::plainText()
{
    const QVariant stored = primitiveValue(plainTextAttribute);
    if (stored.isValid())
        return stored.toString();
    const std::optional<QByteArray> archive = text();
    if (!archive)
        return QString();
    QString error;
    const std::optional<QString> derived = SnippetRichText::plainText(*archive, &error);
    if (!derived) {
        Log::line(QStringLiteral("Error: #HzfhrT6  - ") + error);
        // The fallback is not stored: a later read with a working decoder still finds the text.
        return tr("Empty");
    }
    setPrimitiveValue(plainTextAttribute, *derived);
    return *derived;
}

std::optional<QByteArray> Snippet::text() const
{
    const QVariant stored = primitiveValue(textAttribute);
    if (!stored.isValid())
        return std::nullopt;
    return stored.toByteArray();
}

void Snippet::setText(const std::optional<QByteArray> &rtfd)
{
    storeText(rtfd, std::nullopt);
}

void Snippet::storeText(const std::optional<QByteArray> &rtfd, const std::optional<QString> &plainTextOfArchive)
{
    const std::optional<QByteArray> current = text();
    if (current && rtfd && *current == *rtfd)
        return;
    const QString oldPlainText = plainText();
    std::optional<QString> newPlainText;
    const SnippetType snippetType = type();
    if (!isPlainType(snippetType) && rtfd) {
        QString error;
        newPlainText = plainTextOfArchive ? plainTextOfArchive : SnippetRichText::plainText(*rtfd, &error);
        if (newPlainText)
            setValueNotifying(plainTextAttribute, *newPlainText);
        else
            Log::error("etrhiunbn", QStringLiteral("The snippet text could not be read: ") + error);
    }
    setValueNotifying(textAttribute, rtfd ? QVariant(*rtfd) : QVariant());
    dropTextCaches();
    // Any new archive may hold other pictures, whatever its words.
    if (snippetType == SnippetType::image)
        m_textDidChangeSinceLastImagesUpdate = true;
    // Formatting alone: the same words and the same pictures.
    if (newPlainText && *newPlainText == oldPlainText && current && SnippetRichText::sameAttachments(*current, *rtfd))
        return;
    touch();
    if (!titleIsCustom())
        scheduleTitleRegeneration();
}

void Snippet::setPlainTextForPlainType(const QString &newPlainText)
{
    setValueNotifying(plainTextAttribute, newPlainText);
    setText(std::nullopt);
}

void Snippet::dropTextCaches()
{
    forgetTitle();
    setCachedMacroStrings(std::nullopt);
    if (m_derived) {
        m_derived->attributedStringText.reset();
        m_derived->plainTextWithoutMacroStrings.reset();
        m_derived->numberOfCharacters = 0;
        if (!m_doNotResetAttributedStringTextWithAttachmetns)
            m_derived->attributedStringTextWithAttachmetns.reset();
    }
    m_doNotResetAttributedStringTextWithAttachmetns = false;
    m_imagesReadFromCurrentText = false;
}

void Snippet::scheduleTitleRegeneration()
{
    DeferredRecordWork::shared().schedule(this, kDelayedWorkMs, [this] {
        // A title set meanwhile (an importer sets the text, then the title) stays.
        if (titleIsCustom())
            return;
        setTitleIsCustom(false);
        setTitle(generatedTitle());
    });
}

std::unique_ptr<QTextDocument> Snippet::decodedDocument(const char *firstTag, const char *secondTag)
{
    return documentMaker(firstTag, secondTag)();
}

std::function<std::unique_ptr<QTextDocument>()> Snippet::documentMaker(const char *firstTag, const char *secondTag)
{
    const SnippetType snippetType = type();
    if (isPlainType(snippetType)) {
        // A format of its own: copies share their data, whose cached hash and
        // font another thread would write at the same time.
        QTextCharFormat format;
        format.merge(textAttributes(snippetType));
        return [text = plainText(), format] { return documentOf(text, format); };
    }
    const std::optional<QByteArray> archive = text();
    const QString empty = tr("Empty");
    if (!archive)
        return [empty] { return documentOf(empty, QTextCharFormat()); };
    return [archive = *archive, empty, firstTag, secondTag] {
        QString error;
        std::unique_ptr<QTextDocument> document = SnippetRichText::read(archive, &error);
        if (document)
            return document;
        Log::error(firstTag, error + QLatin1Char(' '));
        Log::error(secondTag, error + QLatin1Char(' '));
        return documentOf(empty, QTextCharFormat());
    };
}

std::function<std::unique_ptr<QTextDocument>()> Snippet::attributedStringTextMaker()
{
    return documentMaker("k47Gss", "tuilkrzT");
}

QTextDocument *Snippet::attributedStringText()
{
    DerivedForms &forms = derived();
    if (!forms.attributedStringText)
        forms.attributedStringText = decodedDocument("k47Gss", "tuilkrzT");
    return forms.attributedStringText.get();
}

QTextDocument *Snippet::attributedStringTextWithAttachmetns()
{
    DerivedForms &forms = derived();
    if (!forms.attributedStringTextWithAttachmetns) {
        std::unique_ptr<QTextDocument> source = decodedDocument("tuzkzukr", "GRhtjr");
        auto *macros = ServiceRegistry::get<SnippetMacroServices>();
        forms.attributedStringTextWithAttachmetns
            = macros ? macros->documentWithChips(std::move(source)) : std::move(source);
    }
    return forms.attributedStringTextWithAttachmetns.get();
}

void Snippet::setAttributedStringTextWithAttachmetns(std::unique_ptr<QTextDocument> document)
{
    if (!document)
        return;
    auto *macros = ServiceRegistry::get<SnippetMacroServices>();
    const std::unique_ptr<QTextDocument> withMacroStrings
        = macros ? macros->documentWithMacroStrings(*document) : nullptr;
    // A text without chips is stored as it is: copying a long one would cost as much again.
    const QTextDocument &stored = withMacroStrings ? *withMacroStrings : *document;
    derived().attributedStringTextWithAttachmetns = std::move(document);
    m_doNotResetAttributedStringTextWithAttachmetns = true;
    if (isPlainType(type())) {
        setValueNotifying(plainTextAttribute, stored.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
        setText(std::nullopt);
    } else {
        setAttributedText(stored);
    }
    m_doNotResetAttributedStringTextWithAttachmetns = false;
    const SettingsController &settings = SettingsController::shared();
    if (macros && settings.showMacroReplacementPreviewInSnippetEditor() && settings.showPreviewNextToEditorText())
        macros->snippetTextEdited(this);
    notifyObjectChanged();
}

void Snippet::rerenderEditorText()
{
    const QVariant modified = primitiveValue(modifiedDateAttribute);
    derived().attributedStringTextWithAttachmetns.reset();
    derived().attributedStringText.reset();
    std::unique_ptr<QTextDocument> fresh(attributedStringTextWithAttachmetns()->clone());
    setAttributedStringTextWithAttachmetns(std::move(fresh));
    setValueNotifying(modifiedDateAttribute, modified);
}

void Snippet::setAttributedText(const QTextDocument &document)
{
    const QByteArray archive = SnippetRichText::write(document);
    if (archive.isEmpty()) {
        // Keeping the old text is better than storing a text that is lost.
        Log::error("Hq2vLk8e", QStringLiteral("The text of snippet %1 could not be stored as rich text").arg(uuid()));
        return;
    }
    // The words come from the document: reading a long archive back for them
    // takes as long as writing it.
    storeText(archive, SnippetRichText::plainTextAsWritten(document));
}

QString Snippet::plainTextWithoutMacroStrings()
{
    DerivedForms &forms = derived();
    if (!forms.plainTextWithoutMacroStrings) {
        auto *macros = ServiceRegistry::get<SnippetMacroServices>();
        forms.plainTextWithoutMacroStrings = macros ? macros->replaceMacrosWithPlaceholders(plainText()) : plainText();
    }
    return *forms.plainTextWithoutMacroStrings;
}

void Snippet::resetCaches()
{
    m_doNotResetAttributedStringTextWithAttachmetns = false;
    dropTextCaches();
    m_textDidChangeSinceLastImagesUpdate = true;
}

qint64 Snippet::numberOfCharacters()
{
    DerivedForms &forms = derived();
    if (forms.numberOfCharacters == 0)
        forms.numberOfCharacters = Characters::count(plainText());
    return forms.numberOfCharacters;
}

void Snippet::awakeFromInsert()
{
    updateCountedPlace();
    if (!managedObjectContext() || !managedObjectContext()->isViewContext())
        return;
    setPrimitiveValue(uuidAttribute, newUuidString());
    setDateNotifying(creationDateAttribute, QDateTime::currentDateTimeUtc());
    DeferredRecordWork::shared().schedule(this, kDelayedWorkMs, [this] { giveInitialText(); });
}

void Snippet::giveInitialText()
{
    const SnippetType snippetType = type();
    if (snippetType == SnippetType::image || isDeleted())
        return;
    if (isPlainType(snippetType)) {
        const QString initial = snippetType == SnippetType::code ? tr("New Code")
            : snippetType == SnippetType::smart                  ? tr("New AI Prompt")
                                                                 : tr("New Text");
        // A title given meanwhile (an import, a drop) is the snippet's own.
        if (!(m_derived && m_derived->title) && primitiveValue(titleAttribute).toString().isEmpty())
            derived().title = initial;
        // A plain text without chips needs no document: none is kept for it.
        if (plainText().isEmpty())
            setPlainTextForPlainType(initial);
        return;
    }
    // Asked without keeping the archive: an import's texts are in the file by now.
    if (!hasStoredValue(textAttribute))
        setAttributedText(*documentOf(tr("Text"), defaultTextAttributes()));
}

void Snippet::awakeFromFetch()
{
    updateCountedPlace();
    if (!managedObjectContext() || !managedObjectContext()->isViewContext())
        return;
    if (uuid().isEmpty())
        setPrimitiveValue(uuidAttribute, newUuidString());
    if (!primitiveValue(creationDateAttribute).isValid()) {
        const QVariant modified = primitiveValue(modifiedDateAttribute);
        setPrimitiveValue(creationDateAttribute,
                          modified.isValid() ? modified : QVariant(QDateTime::currentMSecsSinceEpoch()));
    }
}

void Snippet::updateCountedPlace()
{
    ManagedObjectContext *context = managedObjectContext();
    if (!context)
        return;
    int place = SnippetCounts::kNotCounted;
    if (!isDeleted()) {
        const qint64 code = integerValue(formattedAttribute);
        place = isInTrash() ? SnippetCounts::kTrash : code >= 0 && code <= 8 ? int(code) : SnippetCounts::kOtherType;
    }
    context->snippetCounts().update(this, m_countedPlace, place,
                                    place == SnippetCounts::kNotCounted ? nullptr : category());
    m_countedPlace = qint8(place);
}

void Snippet::primitiveValueDidChange(int index, const QVariant &oldValue)
{
    if (index == formattedAttribute || index == deletionDateAttribute)
        updateCountedPlace();
    if (index == abbreviationAttribute) {
        if (ManagedObjectContext *context = managedObjectContext())
            context->abbreviationIndex().update(this, oldValue.toString(), abbreviation());
    } else if (index == categoryAttribute) {
        auto *oldCategory = static_cast<Category *>(oldValue.value<ManagedObject *>());
        if (oldCategory)
            oldCategory->snippetLeft(this);
        if (Category *newCategory = category())
            newCategory->snippetJoined(this);
        updateCountedPlace();
    }
}

void Snippet::willBeRemoved()
{
    if (ManagedObjectContext *context = managedObjectContext()) {
        context->snippetCounts().update(this, m_countedPlace, SnippetCounts::kNotCounted, nullptr);
        m_countedPlace = SnippetCounts::kNotCounted;
    }
    if (Category *folder = category())
        folder->snippetLeft(this);
}
