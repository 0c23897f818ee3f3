#pragma once

#include "store/SnippetType.h"

#include <QList>
#include <QString>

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
