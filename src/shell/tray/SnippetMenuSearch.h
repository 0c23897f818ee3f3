#pragma once

#include "store/CaseFoldedFields.h"
#include "store/PackedTextBlocks.h"
#include "store/RareByteSearch.h"
#include "store/SnippetType.h"

#include <QByteArray>
#include <QByteArrayMatcher>
#include <QList>
#include <QString>
#include <QStringMatcher>

#include <optional>
#include <vector>

// One snippet as the tray menu sees it: what it searches and what it shows.
// The store's adapter keeps a list of these in step with the store.
struct MenuSnippet {
    QString objectID;
    QString title;
    SnippetType type = SnippetType::plainText;
    QString abbreviation;
    QString plainText;
    // The plain text with its macros removed: the entry's tooltip.
    QString contentString;
    // No folder: empty identifier.
    QString categoryID;
    QString categoryTitle;
    // The sidebar section of the folder (Public folders are 20).
    int categorySourceType = 0;
    bool inTrash = false;
    qint32 useCount = 0;
};

// The record behind one snippet entry of the menu.
struct SnippetRecord {
    QString title;
    SnippetType type = SnippetType::plainText;
    QString contentString;
    QString abbreviation;
    QString objectID;

    bool operator==(const SnippetRecord &) const = default;
};

// The found snippets of one folder (or of no folder, "All Snippets").
struct SnippetGroup {
    QString title;
    QString typeSymbolName;
    QList<SnippetRecord> snippets;
};

// The members of the "SearchScopes" setting.
namespace SearchScope {
inline constexpr qint64 title = 1;
inline constexpr qint64 abbreviation = 2;
inline constexpr qint64 text = 4;
} // namespace SearchScope

// The menu's search: at most 25 snippets, the first in folder-title order,
// grouped by folder title, each group sorted by title ignoring case. The
// whole search text is one term, matched ignoring case in the fields that
// `searchScopes` names. Without a folder limit, snippets in the trash and in
// Public folders are left out; with one, every snippet of that folder counts.
struct SnippetMenuQuery {
    std::optional<QString> searchString;
    std::optional<QString> filteredCategoryID;
    qint64 searchScopes = SearchScope::title | SearchScope::abbreviation | SearchScope::text;
};

inline constexpr int snippetMenuResultLimit = 25;
inline constexpr int publicSourceType = 20;

QList<SnippetGroup> searchSnippetMenu(const QList<MenuSnippet> &snippets, const SnippetMenuQuery &query);

class MenuSearchFields;

// What one query looks for, made once per search: the snippets it takes
// (by folder, trash and Public folders) and the search text, matched
// ignoring case in the fields that the query's scopes name.
class SnippetMenuFilter
{
public:
    explicit SnippetMenuFilter(const SnippetMenuQuery &query);

    bool acceptsPlace(const QString &categoryID, int categorySourceType, bool inTrash) const;
    bool accepts(const MenuSnippet &snippet) const;
    // The same match over a snippet's fields kept compact.
    bool matches(const MenuSearchFields &fields) const;
    // Whether it searches at all (a query without a text or scope doesn't).
    bool searches() const { return m_term.has_value(); }
    // Every text it finds `broader` finds: the same fields, and a term that
    // holds the broader one's, case folded, as a term typed on does.
    bool narrows(const SnippetMenuFilter &broader) const;

private:
    friend class MenuSearchFields;
    std::optional<QString> m_filteredCategoryID;
    QList<qint64> m_scopes;
    // None when the query searches nothing.
    std::optional<QStringMatcher> m_term;
    // The term folded as the matcher folds each character, a byte a
    // character, for the fields kept that way; none when a character of it
    // folds beyond Latin-1 (no such field can hold it).
    std::optional<QByteArrayMatcher> m_foldedLatin1Term;
    // The same term looked for by its rarest byte (every term but the empty one).
    RareByteSearch m_rareByteSearch;
};

// The title, abbreviation and text of one snippet as the menu's search
// reads them, one after the other. Nearly every text is Latin-1 and its case
// folds within Latin-1: it is kept folded, a byte a character, and matched
// byte by byte. Any other text is kept as it is, in UTF-16, and matched as
// the plain search matches it. Both find exactly what the plain search over
// the snippet's texts finds. A view of fields kept elsewhere.
class MenuSearchFields
{
public:
    // The fields made from the texts.
    using Folded = CaseFoldedFields;
    static Folded fold(const QString &title, const QString &abbreviation, const QString &plainText)
    {
        return CaseFoldedFields::of(title, abbreviation, plainText);
    }

    MenuSearchFields(const char *data, const PackedFieldBounds &bounds, bool foldedLatin1)
        : m_data(data)
        , m_bounds(bounds)
        , m_foldedLatin1(foldedLatin1)
    {
    }
    explicit MenuSearchFields(const Folded &folded)
        : MenuSearchFields(folded.bytes.constData(), folded.bounds, folded.foldedLatin1)
    {
    }

    // `scope` is one SearchScope member.
    bool contains(const SnippetMenuFilter &filter, qint64 scope) const;

private:
    const char *m_data;
    PackedFieldBounds m_bounds;
    bool m_foldedLatin1;
};

// The found snippets (in the menu's order) grouped by folder title, each
// group sorted by title ignoring case.
QList<SnippetGroup> groupSnippetMenuResults(const QList<const MenuSnippet *> &found);

// Where `a` goes in the menu against `b` (below zero: before): no folder
// first, then by folder title.
int compareMenuPlaces(const MenuSnippet &a, const MenuSnippet &b);
// The indexes of `snippets` in the menu's order; the list's order among equals.
std::vector<qsizetype> menuOrderOf(const QList<MenuSnippet> &snippets);
// The same search over snippets walked in the menu's order (`menuOrder`,
// from menuOrderOf): it stops at the 25th found.
QList<SnippetGroup> searchSnippetMenuInOrder(const QList<MenuSnippet> &snippets,
                                             const std::vector<qsizetype> &menuOrder, const SnippetMenuQuery &query);

SnippetRecord snippetRecord(const MenuSnippet &snippet);
