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
// Everything is answered from the context's records in memory. The search's
// list of entries is made only once the menu has been opened, and then kept
// in step with the store: a changed snippet's entry is made again at the next
// use, and only inserts, deletions and folder changes make the whole list
// again. That is done a batch of entries at a time whenever the event loop
// turns, so that no step holds the main thread long in a big library, and at
// once only when a search comes before the last batch. The list's menu order
// is kept too: a search walks it and stops at the last entry shown. The
// entries keep no text without macros (each found one reads its own), so the
// list costs about one copy of the texts. A snippet is known by its UUID.
// Most Popular reads the used snippets alone, and makes entries for those it
// shows.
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

    // Entries made in one turn of the event loop while the list is made again.
    static constexpr qsizetype entriesPerBatch = 2000;

    // The live records behind the identifiers, or null when gone.
    Snippet *snippet(const QString &objectID);
    Category *category(const QString &categoryID);

private:
    // Follows the store's context; false when there is none.
    bool followContext();
    // The list whole and every changed entry made again.
    void refreshIfStale();
    // The identifiers alone, made again when snippets came or went.
    void refreshIdentifiersIfStale();
    void rebuildIdentifiers(ManagedObjectContext *context);
    // The list is made again, in batches once the menu has been opened.
    void markStale();
    void scheduleBatch();
    // Makes up to `count` more entries (all that are missing when negative).
    void makeEntries(qsizetype count);
    void sortMenuOrder();
    void recordChanged(ManagedObject *record);
    // With its text without macros only when `withContent` (a shown entry).
    MenuSnippet menuSnippet(Snippet *snippet, const QString &objectID, bool withContent) const;
    void addContentStrings(QList<SnippetGroup> &groups) const;

    QPointer<ManagedObjectContext> m_context;
    // The list lacks entries, or is to be made anew (m_restart).
    bool m_stale = true;
    bool m_restart = true;
    bool m_identifiersStale = true;
    bool m_batchScheduled = false;
    // The menu has been opened: the list is worth keeping ready.
    bool m_wanted = false;
    // Entries for m_records, in their order (a prefix of them while being made).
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
