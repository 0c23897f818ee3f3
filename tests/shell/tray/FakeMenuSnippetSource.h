/*
 * Serves menu snippets from a list that a test fills, and records use-count increments instead of
 * storing them. Ids placed in deleted answer as missing when looked up, so a case can make a
 * listed entry disappear without removing it from the list.
 */
#pragma once

#include "shell/tray/StatusMenuSnippetSource.h"

#include <QSet>
#include <QTextDocument>

#include <algorithm>

// A store of menu snippets held in memory.
class FakeMenuSnippetSource : public StatusMenuSnippetSource
{
public:
    QList<MenuSnippet> snippets;
    QSet<QString> deleted; // looked up as gone
    QStringList incremented;

    QList<MenuSnippet> menuSnippets() override { return snippets; }
    QList<MenuSnippet> mostPopularSnippets(int limit) override
    {
        QList<MenuSnippet> popular;
        for (const MenuSnippet &snippet : snippets) {
            // Unused and trashed snippets are left out. stable_sort keeps the list order among
            // equal counts, and mid caps the result at limit.
            if (snippet.useCount > 0 && !snippet.inTrash)
                popular.append(snippet);
        }
        std::stable_sort(popular.begin(), popular.end(),
                         [](const MenuSnippet &a, const MenuSnippet &b) { return a.useCount > b.useCount; });
        return popular.mid(0, limit);
    }
    std::optional<InsertableSnippet> insertableSnippet(const QString &objectID) override
    {
        if (deleted.contains(objectID))
            return std::nullopt;
        for (const MenuSnippet &snippet : snippets) {
            if (snippet.objectID == objectID)
                return InsertableSnippet{[text = snippet.plainText] { return std::make_unique<QTextDocument>(text); },
                                         {snippet.type, false, {}}};
        }
        return std::nullopt;
    }
    void incrementUseCount(const QString &objectID) override { incremented.append(objectID); }
    bool categoryExists(const QString &categoryID) override
    {
        // A folder exists while some snippet names it and its id is not in deleted.
        return std::any_of(snippets.begin(), snippets.end(),
                           [&](const MenuSnippet &s) { return s.categoryID == categoryID; })
            && !deleted.contains(categoryID);
    }
};

// Builds a snippet whose plain and content text are both text. A non-empty folder sets the
// category id to "folder-" plus the name (for example "Work" gives "folder-Work") and the category
// title to the name itself.
inline MenuSnippet menuSnippet(const QString &id, const QString &title, const QString &folder = {},
                               const QString &abbreviation = {}, const QString &text = QStringLiteral("text"))
{
    MenuSnippet snippet;
    snippet.objectID = id;
    snippet.title = title;
    snippet.abbreviation = abbreviation;
    snippet.plainText = text;
    snippet.contentString = text;
    if (!folder.isEmpty()) {
        snippet.categoryID = QStringLiteral("folder-") + folder;
        snippet.categoryTitle = folder;
    }
    return snippet;
}
