/*
 * Filters and groups snippets for the tray menu's search. A SnippetMenuFilter is built once per
 * query from the folder limit, the known scopes and, when there is text, a case-insensitive
 * matcher. When the lowered term folds wholly within Latin-1, it also gets a byte matcher and a
 * rare-byte search for fields kept folded. accepts tests place and text on a MenuSnippet, while
 * matches tests only text on packed MenuSearchFields. searchSnippetMenuInOrder walks the
 * menuOrderOf order, keeps at most 25 accepted snippets and hands them to groupSnippetMenuResults.
 */
#include "shell/tray/SnippetMenuSearch.h"

#include "platform/Log.h"
#include "store/CaseFoldedFields.h"

#include <QCoreApplication>
#include <QStringMatcher>

#include <algorithm>
#include <numeric>

namespace {

QString scopeTitle(qint64 member)
{
    switch (member) {
    case SearchScope::title:
        return QCoreApplication::translate("SnippetMenuSearch", "Title");
    case SearchScope::abbreviation:
        return QCoreApplication::translate("SnippetMenuSearch", "Abbreviation");
    case SearchScope::text:
        return QCoreApplication::translate("SnippetMenuSearch", "Text");
    default:
        return QStringLiteral("n/a");
    }
}

// The known single-bit members of the setting, in ascending order; an
// unknown member is logged and skipped.
QList<qint64> knownScopes(qint64 searchScopes)
{
    QList<qint64> members;
    // Bits are tested lowest first, so the scopes always come out as title, abbreviation, text.
    for (int bit = 0; bit < 63; ++bit) {
        const qint64 member = qint64{1} << bit;
        if (!(searchScopes & member))
            continue;
        if (member == SearchScope::title || member == SearchScope::abbreviation || member == SearchScope::text)
            members.append(member);
        else
            Log::error("rhjgkj", QStringLiteral("<SearchScopes: name = %1>").arg(scopeTitle(searchScopes)));
    }
    return members;
}

// One matcher per search: it skips ahead by the term's length instead of
// comparing at every position, which a keystroke over 10,000 texts needs.
bool matches(const MenuSnippet &snippet, const QStringMatcher &term, const QList<qint64> &scopes)
{
    // The first field holding the term ends the test.
    for (const qint64 scope : scopes) {
        const QString &field = scope == SearchScope::title ? snippet.title
            : scope == SearchScope::abbreviation           ? snippet.abbreviation
                                                           : snippet.plainText;
        if (term.indexIn(field) >= 0)
            return true;
    }
    return false;
}

} // namespace

SnippetRecord snippetRecord(const MenuSnippet &snippet)
{
    return {snippet.title, snippet.type, snippet.contentString, snippet.abbreviation, snippet.objectID};
}

SnippetMenuFilter::SnippetMenuFilter(const SnippetMenuQuery &query)
    : m_filteredCategoryID(query.filteredCategoryID)
{
    // With no search string, or no known scope, m_term stays empty and only the place test
    // applies.
    if (!query.searchString)
        return;
    m_scopes = knownScopes(query.searchScopes);
    if (m_scopes.isEmpty())
        return;
    // If any lowered character folds above 0xff, the constructor returns without a Latin-1
    // matcher, and contains then answers false for folded Latin-1 fields.
    const QString lowered = query.searchString->toLower();
    m_term.emplace(lowered, Qt::CaseInsensitive);
    QByteArray folded;
    folded.reserve(lowered.size());
    for (const QChar character : lowered) {
        const char32_t fold = foldedCase(character.unicode());
        if (fold > 0xff)
            return;
        folded.append(char(fold));
    }
    m_foldedLatin1Term.emplace(folded);
    m_rareByteSearch = RareByteSearch(folded, nullptr);
}

bool SnippetMenuFilter::narrows(const SnippetMenuFilter &broader) const
{
    // Only filters that both search, over the same scopes, are compared. Example: "abc" folded
    // contains "ab" folded, so a filter for "abc" narrows one for "ab".
    if (!m_term || !broader.m_term || m_scopes != broader.m_scopes)
        return false;
    // Folded as the matchers fold, a character at a time; a term outside
    // the basic plane is left to a full search.
    const auto folded = [](const QString &term) -> std::optional<QString> {
        QString made(term.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < term.size(); ++i) {
            const char32_t fold = foldedCase(term.at(i).unicode());
            if (term.at(i).isSurrogate() || fold > 0xffff)
                return std::nullopt;
            made[i] = QChar(char16_t(fold));
        }
        return made;
    };
    const std::optional<QString> term = folded(m_term->pattern());
    const std::optional<QString> broaderTerm = folded(broader.m_term->pattern());
    return term && broaderTerm && term->contains(*broaderTerm);
}

bool SnippetMenuFilter::acceptsPlace(const QString &categoryID, int categorySourceType, bool inTrash) const
{
    // A folder limit lets through only that folder's snippets, trashed and Public ones included; a
    // snippet without a folder never passes.
    if (m_filteredCategoryID)
        return !categoryID.isEmpty() && categoryID == *m_filteredCategoryID;
    // Otherwise trashed snippets and those in a Public folder (source type 20) fail, while
    // snippets without a folder pass.
    return !inTrash && (categoryID.isEmpty() || categorySourceType != publicSourceType);
}

bool SnippetMenuFilter::accepts(const MenuSnippet &snippet) const
{
    return acceptsPlace(snippet.categoryID, snippet.categorySourceType, snippet.inTrash)
        && (!m_term || ::matches(snippet, *m_term, m_scopes));
}

bool SnippetMenuFilter::matches(const MenuSearchFields &fields) const
{
    if (!m_term)
        return true;
    for (const qint64 scope : m_scopes) {
        if (fields.contains(*this, scope))
            return true;
    }
    return false;
}

bool MenuSearchFields::contains(const SnippetMenuFilter &filter, qint64 scope) const
{
    // Any scope other than title and abbreviation reads the text field.
    const PackedFieldBounds::Field field = scope == SearchScope::title ? PackedFieldBounds::title
        : scope == SearchScope::abbreviation                           ? PackedFieldBounds::abbreviation
                                                                       : PackedFieldBounds::text;
    const qsizetype start = m_bounds.start(field);
    const qsizetype length = m_bounds.length(field);
    if (!filter.m_term)
        return true;
    // UTF-16 fields go straight to the QStringMatcher over the packed characters.
    if (!m_foldedLatin1) {
        const auto *characters = reinterpret_cast<const QChar *>(m_data);
        return filter.m_term->indexIn(QStringView(characters + start, length)) >= 0;
    }
    // A folded field has no match without a Latin-1 term, matches an empty term, and uses the
    // rare-byte search when it is usable.
    if (!filter.m_foldedLatin1Term)
        return false;
    if (filter.m_foldedLatin1Term->pattern().isEmpty())
        return true;
    if (filter.m_rareByteSearch.usable())
        return filter.m_rareByteSearch.isIn(m_data + start, length);
    return filter.m_foldedLatin1Term->indexIn(m_data + start, length) >= 0;
}

QList<SnippetGroup> groupSnippetMenuResults(const QList<const MenuSnippet *> &found)
{
    QList<SnippetGroup> groups;
    const QString allSnippetsTitle = QCoreApplication::translate("SnippetMenuSearch", "All Snippets");
    // A group with the same title is removed and appended again. When found follows menuOrderOf,
    // each title's snippets are adjacent, so the groups keep menu order.
    for (const MenuSnippet *snippet : found) {
        const QString groupTitle = snippet->categoryID.isEmpty() ? allSnippetsTitle : snippet->categoryTitle;
        SnippetGroup group;
        const auto existing = std::find_if(groups.begin(), groups.end(),
                                           [&groupTitle](const SnippetGroup &g) { return g.title == groupTitle; });
        if (existing != groups.end()) {
            group = *existing;
            groups.erase(existing);
        }
        group.title = groupTitle;
        group.typeSymbolName = QStringLiteral("folder");
        group.snippets.append(snippetRecord(*snippet));
        groups.append(group);
    }
    for (SnippetGroup &group : groups) {
        // stable_sort keeps titles that are equal ignoring case in found order.
        std::stable_sort(
            group.snippets.begin(), group.snippets.end(),
            [](const SnippetRecord &a, const SnippetRecord &b) { return a.title.toLower() < b.title.toLower(); });
    }
    return groups;
}

int compareMenuPlaces(const MenuSnippet &a, const MenuSnippet &b)
{
    const bool aHasFolder = !a.categoryID.isEmpty();
    const bool bHasFolder = !b.categoryID.isEmpty();
    // A snippet without a folder sorts first, and folder titles compare case-sensitively by UTF-16
    // code.
    if (aHasFolder != bHasFolder)
        return aHasFolder ? 1 : -1;
    return QString::compare(a.categoryTitle, b.categoryTitle);
}

std::vector<qsizetype> menuOrderOf(const QList<MenuSnippet> &snippets)
{
    // Indexes are sorted instead of the snippets, so the list is untouched and the order can be
    // passed to searchSnippetMenuInOrder.
    std::vector<qsizetype> order(size_t(snippets.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&snippets](qsizetype a, qsizetype b) {
        return compareMenuPlaces(snippets.at(a), snippets.at(b)) < 0;
    });
    return order;
}

QList<SnippetGroup> searchSnippetMenu(const QList<MenuSnippet> &snippets, const SnippetMenuQuery &query)
{
    return searchSnippetMenuInOrder(snippets, menuOrderOf(snippets), query);
}

QList<SnippetGroup> searchSnippetMenuInOrder(const QList<MenuSnippet> &snippets,
                                             const std::vector<qsizetype> &menuOrder, const SnippetMenuQuery &query)
{
    const SnippetMenuFilter filter(query);
    QList<const MenuSnippet *> found;
    for (const qsizetype index : menuOrder) {
        const MenuSnippet &snippet = snippets.at(index);
        if (!filter.accepts(snippet))
            continue;
        found.append(&snippet);
        // Snippets after the 25th accepted one are never tested.
        if (found.size() == snippetMenuResultLimit)
            break;
    }
    return groupSnippetMenuResults(found);
}
