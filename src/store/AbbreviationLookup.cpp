// The abbreviation lookup, validation and conflict check of the persistence controller.
#include "platform/Characters.h"
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "store/AbbreviationIndex.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"

#include <QLocale>

namespace {

// Canonical composition makes a decomposed "e" plus combining accent equal its precomposed form.
QString canonical(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// A single upper-case code point, or a cased character that upper-casing leaves alone.
bool startsWithUppercase(const QString &text)
{
    const QString first = Characters::first(text);
    if (first.isEmpty())
        return false;
    // One code point is judged by QChar::isUpper. Otherwise the character counts only if it is
    // cased: upper-casing leaves it alone and lower-casing changes it, so digits and marks give
    // false.
    const QList<uint> codePoints = first.toUcs4();
    if (codePoints.size() == 1 && QChar::isUpper(char32_t(codePoints.first())))
        return true;
    return first.toUpper() == first && first.toLower() != first;
}

// A snippet without a folder counts as not public.
bool isPublic(Snippet *snippet)
{
    Category *folder = snippet->category();
    return folder && folder->sourceType() == SourceType::Public;
}

QString quotedForLocale(const QString &text)
{
    const QLocale locale;
    // Quoting an empty string yields just the locale's two marks; any other length falls back to
    // plain double quotes.
    QString begin = locale.quoteString(QString(), QLocale::StandardQuotation);
    if (begin.size() != 2)
        begin = QStringLiteral("\"\"");
    return begin.at(0) + text + begin.at(1);
}

} // namespace

// The first case-sensitive exact match, or an adapt-case match typed with a leading capital,
// returns at once. Ignore-case matches and lower-typed adapt-case matches overwrite `remembered`,
// so the last such match in store order is returned if nothing better is found.
Snippet *PersistenceController::snippetForAbbreviation(const QString &typed)
{
    const AbbreviationIndex::Snippets candidates = context()->abbreviationIndex().candidates(typed);
    Snippet *remembered = nullptr;
    QString typedCanonical;
    QString typedLower;
    for (ManagedObject *object : candidates) {
        auto *snippet = static_cast<Snippet *>(object);
        if (snippet->isDeleted() || snippet->isInTrash())
            continue;
        const QString abbreviation = snippet->abbreviation();
        // The typed forms are built once, and only when a live candidate appears; an empty typed
        // word yields no candidates, so null marks "not yet built".
        if (typedLower.isNull()) {
            typedCanonical = canonical(typed);
            typedLower = canonical(typed.toLower());
        }
        switch (snippet->storedCaseSensitivityType()) {
        case CaseSensitivityType::CaseSensitive:
            if (canonical(abbreviation) == typedCanonical)
                return snippet;
            break;
        case CaseSensitivityType::IgnoreCase:
            if (canonical(abbreviation.toLower()) == typedLower)
                remembered = snippet;
            break;
        // Example: "sig" stored with adapt-case; typed "Sig" lowercases to "sig" and starts upper,
        // so it is returned at once, while typed "sig" is only remembered.
        case CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation:
            if (canonical(abbreviation.toLower()) == typedLower) {
                if (startsWithUppercase(typed))
                    return snippet;
                remembered = snippet;
            }
            break;
        }
    }
    return remembered;
}

std::optional<QString> PersistenceController::validateAbbreviation(const QString &abbreviation, Snippet *snippet)
{
    // A NUL can't be typed, and the store would keep only what comes before it.
    if (abbreviation.contains(QChar(0x20)) || abbreviation.contains(QChar(0xA0)) || abbreviation.contains(QChar(0))) {
        // A NUL is logged as "\0" inside the private-text wrapper, so the log line is not cut
        // short.
        Log::line(QStringLiteral("abbreviation %1 contains illegal characters")
                      .arg(Log::privateText(QString(abbreviation).replace(QChar(0), QStringLiteral("\\0")))));
        return tr("The abbreviation contains one or more illegal characters.");
    }
    // At most 30 characters, counted with Characters::count rather than UTF-16 units.
    if (Characters::count(abbreviation) > 30) {
        Log::line(QStringLiteral("abbreviation %1 is too long").arg(Log::privateText(abbreviation)));
        return tr("The abbreviation is too long.");
    }
    QList<Snippet *> liveHolders;
    QList<Snippet *> trashedHolders;
    for (ManagedObject *object : context()->abbreviationIndex().candidates(abbreviation)) {
        auto *holder = static_cast<Snippet *>(object);
        // Only an identical abbreviation makes a holder; folded matches that differ in case don't,
        // and public-folder snippets never do.
        if (holder->isDeleted() || holder->abbreviation() != abbreviation || isPublic(holder))
            continue;
        (holder->isInTrash() ? trashedHolders : liveHolders) << holder;
    }
    // Trashed snippets give the abbreviation up to the live one.
    for (Snippet *holder : trashedHolders)
        holder->setAbbreviation(QString());
    // The snippet being edited holding the abbreviation itself is no conflict; among other live
    // holders, the first in store order is named.
    if (liveHolders.isEmpty() || (snippet && liveHolders.contains(snippet)))
        return std::nullopt;
    return tr("The abbreviation %1 is already in use by %2.")
        .arg(quotedForLocale(abbreviation), quotedForLocale(liveHolders.first()->title()));
}

// Only with the lastSymbol trigger, answers the first proper prefix that another live, non-public
// snippet has as its exact abbreviation. Example: "sigx" checks "s", "si" and "sig"; a snippet
// abbreviated "si" makes the answer "si".
std::optional<QString> PersistenceController::conflictingSnippets(const QString &abbreviation, Snippet *snippet)
{
    if (SettingsController::shared().abbreviationsTriggerType() != AbbreviationTriggerType::lastSymbol)
        return std::nullopt;
    const qint64 length = Characters::count(abbreviation);
    AbbreviationIndex &index = context()->abbreviationIndex();
    // k stops before length, so the whole abbreviation is never checked here; validateAbbreviation
    // covers that.
    for (qint64 k = 1; k < length; ++k) {
        const QString prefix = Characters::left(abbreviation, k);
        for (ManagedObject *object : index.candidates(prefix)) {
            auto *other = static_cast<Snippet *>(object);
            if (other != snippet && !other->isDeleted() && !other->isInTrash() && !isPublic(other)
                && other->abbreviation() == prefix)
                return prefix;
        }
    }
    return std::nullopt;
}
