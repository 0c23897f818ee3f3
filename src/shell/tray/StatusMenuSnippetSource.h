#pragma once

#include "shell/tray/SnippetMenuSearch.h"
#include "typing/PasteController.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// A snippet ready for the insertion engine: what makes its text (the engine
// runs it away from the window's thread, so that a long stored text is
// decoded there) and what the engine needs to know of it.
struct InsertableSnippet {
    PasteController::TextMaker makeText;
    InsertedSnippet snippet;
};

// What the tray menu asks of the snippet store. The application installs
// an adapter to the store; tests give a fake.
class StatusMenuSnippetSource
{
public:
    virtual ~StatusMenuSnippetSource() = default;

    // Every snippet, kept in step with the store (cheap to call: a shared list).
    virtual QList<MenuSnippet> menuSnippets() = 0;
    // The menu's search (searchSnippetMenu) over every snippet.
    virtual QList<SnippetGroup> searchMenu(const SnippetMenuQuery &query)
    {
        return searchSnippetMenu(menuSnippets(), query);
    }
    // Whether searchMenu answers without first making more than a turn of
    // the event loop holds. When not, the source goes on making what its
    // search reads in the turns that follow and calls `ready` in a turn of
    // its own once searchMenu answers at once; a later call's `ready` takes
    // the place of the one before.
    virtual bool searchIsReady(std::function<void()> ready)
    {
        Q_UNUSED(ready);
        return true;
    }
    // The most used snippets (use count above zero, not in the trash), most
    // used first. Their texts may be left out: an entry reads its text
    // (contentString) when it is first highlighted.
    virtual QList<MenuSnippet> mostPopularSnippets(int limit) = 0;
    // The snippet's text as its entry's tooltip shows it; empty when it is gone.
    virtual QString contentString(const QString &objectID)
    {
        for (const MenuSnippet &snippet : menuSnippets()) {
            if (snippet.objectID == objectID)
                return snippet.contentString;
        }
        return QString();
    }
    // None when the snippet no longer exists.
    virtual std::optional<InsertableSnippet> insertableSnippet(const QString &objectID) = 0;
    virtual void incrementUseCount(const QString &objectID) = 0;
    virtual bool categoryExists(const QString &categoryID) = 0;
};
