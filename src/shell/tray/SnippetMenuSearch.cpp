#include "shell/tray/SnippetMenuSearch.h"

#include "platform/Log.h"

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

bool inBase(const MenuSnippet &snippet, const std::optional<QString> &filteredCategoryID)
{
    if (filteredCategoryID)
        return !snippet.categoryID.isEmpty() && snippet.categoryID == *filteredCategoryID;
    return !snippet.inTrash && (snippet.categoryID.isEmpty() || snippet.categorySourceType != publicSourceType);
}

// One matcher per search: it skips ahead by the term's length instead of
// comparing at every position, which a keystroke over 10,000 texts needs.
bool matches(const MenuSnippet &snippet, const QStringMatcher &term, const QList<qint64> &scopes)
{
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

namespace {

// What one query looks for, made once per search.
class MenuFilter
{
public:
    explicit MenuFilter(const SnippetMenuQuery &query)
        : m_filteredCategoryID(query.filteredCategoryID)
    {
        if (query.searchString) {
            m_scopes = knownScopes(query.searchScopes);
            if (!m_scopes.isEmpty())
                m_term.emplace(query.searchString->toLower(), Qt::CaseInsensitive);
        }
    }

    bool accepts(const MenuSnippet &snippet) const
    {
        return inBase(snippet, m_filteredCategoryID) && (!m_term || matches(snippet, *m_term, m_scopes));
    }

private:
    std::optional<QString> m_filteredCategoryID;
    std::optional<QStringMatcher> m_term;
    QList<qint64> m_scopes;
};

// The found snippets (in the menu's order) grouped by folder title, each
// group sorted by title ignoring case.
QList<SnippetGroup> groupResults(const QList<const MenuSnippet *> &found)
{
    QList<SnippetGroup> groups;
    const QString allSnippetsTitle = QCoreApplication::translate("SnippetMenuSearch", "All Snippets");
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
        std::stable_sort(
            group.snippets.begin(), group.snippets.end(),
            [](const SnippetRecord &a, const SnippetRecord &b) { return a.title.toLower() < b.title.toLower(); });
    }
    return groups;
}

} // namespace

int compareMenuPlaces(const MenuSnippet &a, const MenuSnippet &b)
{
    const bool aHasFolder = !a.categoryID.isEmpty();
    const bool bHasFolder = !b.categoryID.isEmpty();
    if (aHasFolder != bHasFolder)
        return aHasFolder ? 1 : -1;
    return QString::compare(a.categoryTitle, b.categoryTitle);
}

std::vector<qsizetype> menuOrderOf(const QList<MenuSnippet> &snippets)
{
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
    const MenuFilter filter(query);
    QList<const MenuSnippet *> found;
    for (const qsizetype index : menuOrder) {
        const MenuSnippet &snippet = snippets.at(index);
        if (!filter.accepts(snippet))
            continue;
        found.append(&snippet);
        if (found.size() == snippetMenuResultLimit)
            break;
    }
    return groupResults(found);
}
