#pragma once

#include "shell/tray/StatusMenuSnippetSource.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <vector>

class Category;
class Snippet;
class ManagedObject;
class ManagedObjectContext;

// The tray menu's view of the snippet store (PersistenceController::shared()).
// Everything is answered from the context's records in memory. The menu list
// is kept in step with the store: a changed snippet's entry is made again at
// the next use, and only inserts, deletions and folder changes rebuild the
// whole list, as soon as the event loop turns (or at the next use, if that
// comes first), so a search keystroke never copies the collection again. The
// list's menu order is kept too: a search walks it and stops at the last
// entry shown. A snippet is known by its UUID. Most Popular reads the used
// snippets alone, and makes entries for those it shows: opening the menu
// never makes the whole list.
class StoreMenuSnippetSource final : public QObject, public StatusMenuSnippetSource
{
    Q_OBJECT

public:
    StoreMenuSnippetSource();
    ~StoreMenuSnippetSource() override;

    QList<MenuSnippet> menuSnippets() override;
    QList<SnippetGroup> searchMenu(const SnippetMenuQuery &query) override;
    QList<MenuSnippet> mostPopularSnippets(int limit) override;
    std::optional<InsertableSnippet> insertableSnippet(const QString &objectID) override;
    // Counts through the record, which also asks the store to save.
    void incrementUseCount(const QString &objectID) override;
    bool categoryExists(const QString &categoryID) override;

    // The live records behind the identifiers, or null when gone.
    Snippet *snippet(const QString &objectID);
    Category *category(const QString &categoryID);

private:
    // Follows the store's context; false when there is none.
    bool followContext();
    void refreshIfStale();
    // The identifiers alone, made again when snippets came or went.
    void refreshIdentifiersIfStale();
    void rebuildIdentifiers(ManagedObjectContext *context);
    // The list is made again once the event loop turns.
    void markStale();
    void rebuild(ManagedObjectContext *context);
    void sortMenuOrder();
    void recordChanged(ManagedObject *record);
    MenuSnippet menuSnippet(Snippet *snippet, const QString &objectID) const;

    QPointer<ManagedObjectContext> m_context;
    bool m_stale = true;
    bool m_identifiersStale = true;
    bool m_rebuildScheduled = false;
    QList<MenuSnippet> m_snippets;
    // Indexes of m_snippets in the menu's order (compareMenuPlaces, then the list's order).
    std::vector<qsizetype> m_menuOrder;
    bool m_menuOrderStale = true;
    // The snippets in the context's order, as the identifiers were made.
    QList<Snippet *> m_records;
    QHash<QString, QPointer<Snippet>> m_recordOf;
    QHash<const Snippet *, QString> m_objectIDOf;
    QHash<const Snippet *, qsizetype> m_indexOf;
    // Snippets changed since their entries were made.
    QSet<Snippet *> m_changed;
};
