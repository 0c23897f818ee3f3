/*
 * Implements the three parts of a snippet list's rule: which snippets a search finds, in what
 * order they stand, and whether a snippet is in the category at all. SnippetSearch::make turns a
 * scope bit set into a list of known scopes, and all three matches overloads end in the check over
 * the folded fields that FoldedSnippetTexts supplies. findsTheSameAs and narrows compare two
 * searches, so a caller can tell whether one result set equals or lies within another.
 * SnippetOrdering reads each snippet once into a Key, and less and sameKey then compare only keys.
 */
#include "library/SnippetFetchRequest.h"

#include "library/FoldedSnippetTexts.h"
#include "platform/Log.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"

#include <QCoreApplication>

namespace {

// Names only a set that holds exactly one scope; any combination or unknown bit gives "n/a". The
// result appears only in the error log message.
QString scopeSetTitle(qint64 scopes)
{
    switch (scopes) {
    case SearchScope::title:
        return QCoreApplication::translate("SnippetSearch", "Title");
    case SearchScope::abbreviation:
        return QCoreApplication::translate("SnippetSearch", "Abbreviation");
    case SearchScope::text:
        return QCoreApplication::translate("SnippetSearch", "Text");
    default:
        return QStringLiteral("n/a");
    }
}

// Gives -1, 0 or 1. It is also used on bools, where false (0) ranks below true (1).
int compareNumbers(qint64 a, qint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

std::optional<SnippetSearch> SnippetSearch::make(const std::optional<QString> &text, qint64 scopes)
{
    // Only a text that is blank after trimming gives no search. The term that is kept is still the
    // untrimmed text.
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    QList<qint64> members;
    // Checks bits 0 to 62 one at a time, so the sign bit is never examined and the members come
    // out in ascending bit order.
    for (int bit = 0; bit < 63; ++bit) {
        const qint64 member = qint64{1} << bit;
        if (!(scopes & member))
            continue;
        // An unknown bit is logged and dropped, not rejected. A set that holds only unknown bits
        // gives a search with no scopes, which matches nothing.
        if (member == SearchScope::title || member == SearchScope::abbreviation || member == SearchScope::text)
            members << member;
        else
            Log::error("rhjgkj", QStringLiteral("<SearchScopes: name = %1>").arg(scopeSetTitle(scopes)));
    }
    return SnippetSearch(*text, members);
}

SnippetSearch::SnippetSearch(const QString &text, QList<qint64> scopes)
    : m_term(text)
    , m_scopes(std::move(scopes))
{
}

bool SnippetSearch::matches(Snippet *snippet) const
{
    return matches(snippet, snippet->storeOrder());
}

bool SnippetSearch::matches(Snippet *snippet, quint64 storeOrder) const
{
    return matches(FoldedSnippetTexts::shared().fieldsOf(snippet, storeOrder));
}

bool SnippetSearch::matches(const FoldedSnippetTexts::Fields &fields) const
{
    for (const qint64 scope : m_scopes) {
        // Any scope that is neither title nor abbreviation is read as text. make stores only the
        // three known scopes.
        const auto field = scope == SearchScope::title ? FoldedSnippetTexts::Fields::title
            : scope == SearchScope::abbreviation       ? FoldedSnippetTexts::Fields::abbreviation
                                                       : FoldedSnippetTexts::Fields::text;
        // Any one field that holds the term is enough: the scopes are joined by "or".
        if (fields.contains(m_term, field))
            return true;
    }
    return false;
}

bool SnippetSearch::findsTheSameAs(const SnippetSearch &other) const
{
    // The scope lists are compared in order. Because make builds them in bit order, equal sets
    // give equal lists.
    return m_scopes == other.m_scopes && m_term.folded() == other.m_term.folded();
}

bool SnippetSearch::narrows(const SnippetSearch &broader) const
{
    // A field that holds the folded term holds every part of it.
    return m_scopes == broader.m_scopes && m_term.folded().contains(broader.m_term.folded());
}

// Only the Popular category puts the use count ahead of the chosen option.
SnippetOrdering::SnippetOrdering(CategoryType category, SnippetSortOption option, bool ascending)
    : m_byPopularityFirst(category == CategoryType::Popular)
    , m_option(option)
    , m_ascending(ascending)
{
}

SnippetOrdering::Key SnippetOrdering::keyOf(Snippet *snippet) const
{
    Key key;
    key.storeOrder = snippet->storeOrder();
    key.useCount = snippet->useCount();
    // A missing attribute gives hasValue false and number 0, so no stale number is left in the
    // key.
    const auto numberOf = [&key, snippet](int attribute) {
        key.hasValue = snippet->hasValue(attribute);
        key.number = key.hasValue ? snippet->integerValue(attribute) : 0;
    };
    switch (m_option) {
    case SnippetSortOption::title:
        key.text = snippet->title();
        key.hasValue = true;
        break;
    case SnippetSortOption::abbreviation:
        key.text = snippet->abbreviation();
        // An empty abbreviation counts as missing and sorts with the missing values.
        key.hasValue = !key.text.isEmpty();
        break;
    case SnippetSortOption::creationDate:
        numberOf(Snippet::creationDateAttribute);
        break;
    case SnippetSortOption::modificationDate:
        numberOf(Snippet::modifiedDateAttribute);
        break;
    case SnippetSortOption::type:
        numberOf(Snippet::formattedAttribute);
        break;
    case SnippetSortOption::useCount:
        key.hasValue = true;
        key.number = key.useCount;
        break;
    }
    return key;
}

bool SnippetOrdering::less(const Key &a, const Key &b) const
{
    // More uses come first whatever the chosen direction.
    if (m_byPopularityFirst && a.useCount != b.useCount)
        return a.useCount > b.useCount;
    // A missing value sorts before every value, as the store sorts nulls.
    int order = compareNumbers(a.hasValue, b.hasValue);
    // When both values are missing, order stays 0 and the store order decides.
    if (order == 0 && a.hasValue) {
        const bool textual = m_option == SnippetSortOption::title || m_option == SnippetSortOption::abbreviation;
        // QString::compare here is case-sensitive and compares by character code.
        order = textual ? QString::compare(a.text, b.text) : compareNumbers(a.number, b.number);
    }
    if (order != 0)
        return m_ascending ? order < 0 : order > 0;
    // Ties always go by ascending store order, whatever the direction, so the result is stable.
    return a.storeOrder < b.storeOrder;
}

bool SnippetOrdering::sameKey(const Key &a, const Key &b) const
{
    if (m_byPopularityFirst && a.useCount != b.useCount)
        return false;
    // The store order is left out, so two keys count as the same whenever only their store order
    // differs.
    return a.hasValue == b.hasValue && a.number == b.number && a.text == b.text;
}

bool SnippetFetchRequest::inCategory(Snippet *snippet) const
{
    // A deleted snippet, or one without a managed object context, is never in any category.
    if (snippet->isDeleted() || !snippet->managedObjectContext())
        return false;
    // A folder list whose folder pointer is null shows nothing.
    if (category == CategoryType::Folder && !folder)
        return false;
    return PersistenceController::categoryContains(category, folder, snippet);
}
