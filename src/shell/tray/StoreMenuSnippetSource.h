#pragma once

#include "shell/tray/StatusMenuSnippetSource.h"
#include "store/PackedTextBlocks.h"
#include "store/SharedPackedTexts.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUuid>

#include <vector>

class Category;
class Snippet;
class ManagedObject;
class ManagedObjectContext;

// The tray menu's view of the snippet store (PersistenceController::shared()).
// Everything is answered from the context's records in memory. The search's
// list of entries is made only once the menu has been opened, a batch of
// entries at a time whenever the event loop turns, so that no step holds the
// main thread long in a big library; a key typed before the last batch
// makes one more and waits for the rest (searchIsReady), while a search
// asked for at once makes it all. Then it is kept in step with the store: a changed
// snippet's entry is made again at the next use, a new one is added and a
// deleted one dropped; only a folder's change makes the whole list again. The
// list's menu order is kept too: a search walks it and stops at the last
// entry shown. An entry keeps the snippet's searched texts in compact form
// (MenuSearchFields) and no more: the found snippets' titles, abbreviations
// and texts without macros are read from their records. A snippet is known by
// its UUID. Most Popular reads the used snippets alone.
class StoreMenuSnippetSource final : public QObject, public StatusMenuSnippetSource
{
    Q_OBJECT

public:
    StoreMenuSnippetSource();
    ~StoreMenuSnippetSource() override;

    QList<MenuSnippet> menuSnippets() override;
    QList<SnippetGroup> searchMenu(const SnippetMenuQuery &query) override;
    bool searchIsReady(std::function<void()> ready) override;
    // Without their texts, which are read from the file one by one as they are shown.
    QList<MenuSnippet> mostPopularSnippets(int limit) override;
    QString contentString(const QString &objectID) override;
    std::optional<InsertableSnippet> insertableSnippet(const QString &objectID) override;
    // Counts through the record, which also asks the store to save.
    void incrementUseCount(const QString &objectID) override;
    bool categoryExists(const QString &categoryID) override;

    // Entries made in one turn of the event loop while the list is made
    // again, and the most time one turn spends on them: with the reading of
    // the texts from the file that some entries bring, a turn stays well
    // within a frame.
    static constexpr qsizetype entriesPerBatch = 2000;
    static constexpr int batchMilliseconds = 7;
    // The menu that opens is drawn before the first batch: in one turn with
    // it, the batch would hold the drawing back.
    static constexpr int firstBatchAfterOpeningMilliseconds = 50;

    // The identifiers are made this long after the store is loaded.
    static constexpr int identifiersAfterLoadMilliseconds = 1;

    // Every snippet has its identifier: a pick or Most Popular makes none first.
    bool identifiersAreMade() const { return !m_context.isNull() && !m_identifiersStale; }

    // The search's list is complete: a search makes no entry first.
    bool listIsMade() const { return !m_stale && !m_restart; }

    // The live records behind the identifiers, or null when gone.
    Snippet *snippet(const QString &objectID);
    Category *category(const QString &categoryID);

private:
    // One snippet's entry, at its record's index in m_records: 32 bytes,
    // for each of tens of thousands of snippets.
    struct Entry {
        // Its MenuSearchFields, kept in SharedPackedTexts.
        SharedPackedTexts::Place texts;
        PackedFieldBounds bounds;
        // In m_folders; -1 for none.
        qint32 folder = -1;
        bool foldedLatin1 = true;
        bool inTrash = false;
        // False once the snippet is gone (or for none).
        bool live = false;
    };
    // A folder as the entries of its snippets show it.
    struct FolderPlace {
        QString id;
        QString title;
        int sourceType = 0;
        // Where its snippets go in the menu: folders of equal titles share one.
        qint32 rank = 0;
    };

    // Follows the store's context; false when there is none.
    bool followContext();
    // The list whole and every changed entry made again.
    void refreshIfStale();
    // The identifiers alone, made again when a snippet's UUID changed.
    void refreshIdentifiersIfStale();
    void rebuildIdentifiers(ManagedObjectContext *context);
    void addIdentifier(Snippet *record);
    void noteUseCount(Snippet *record, qsizetype index);
    void forgetRecord(Snippet *record);
    QString objectIDOf(Snippet *record) const;
    // Whether the record is still known by the identifier it was given.
    bool keepsItsIdentifier(Snippet *record) const;
    // Index in m_records, or -1.
    qsizetype indexOf(const Snippet *record) const;
    // The list is made again, in batches once the menu has been opened.
    void markStale();
    // The next batch in the next turn, or after `delayMs`.
    void scheduleBatch(int delayMs = 0);
    // Entries made for as long as one turn of the event loop gives them.
    void makeBatch();
    // The search waiting for the list is answered, in a turn of its own.
    void tellListMade();
    // Makes up to `count` more entries (all that are missing when negative).
    void makeEntries(qsizetype count);
    Entry entryFor(Snippet *record);
    // The place of the snippet's folder in m_folders, or -1 for none.
    qint32 folderOf(Snippet *record);
    qint32 folderPlaceOf(Category *folder);
    void rankFolders();
    qint32 rankOf(const Entry &entry) const;
    void sortMenuOrder();
    void recordChanged(ManagedObject *record);
    void recordWillBeRemoved(ManagedObject *record);
    // Without the plain text: the search's list keeps it in its fields alone.
    MenuSnippet menuSnippet(const Entry &entry, Snippet *record) const;
    // Without any text: no long text is read from the file for it.
    MenuSnippet menuSnippetWithoutText(const Entry &entry, Snippet *record) const;
    bool accepts(const SnippetMenuFilter &filter, const Entry &entry) const;
    bool matches(const SnippetMenuFilter &filter, const Entry &entry);
    // The same, skipping an entry that a broader term of the searches
    // before was not found in.
    bool matchesUnlessRuledOut(const SnippetMenuFilter &filter, qint32 index);
    // The entries found, in the menu's order, up to the menu's limit.
    std::vector<qint32> found(const SnippetMenuFilter &filter);

    QPointer<ManagedObjectContext> m_context;
    // The list lacks entries, or is to be made anew (m_restart).
    bool m_stale = true;
    bool m_restart = true;
    bool m_identifiersStale = true;
    bool m_batchScheduled = false;
    // The menu has been opened: the list is worth keeping ready.
    bool m_wanted = false;
    // Called once the list is made (searchIsReady).
    std::function<void()> m_whenListMade;
    // Entries for m_records, in their order (a prefix of them while being made).
    std::vector<Entry> m_entries;
    // Indexes of m_entries in the menu's order (no folder first, then by
    // folder title; the list's order among equals).
    std::vector<qint32> m_menuOrder;
    bool m_menuOrderStale = true;
    QList<FolderPlace> m_folders;
    QHash<const Category *, qint32> m_folderPlaceOf;
    // The snippets in the context's order as they came (null once gone).
    std::vector<Snippet *> m_records;
    // Their use counts, 0 for one gone or in the trash, kept as they change:
    // Most Popular reads these instead of every record at each opening.
    std::vector<qint32> m_useCounts;
    // Index in m_records by the record's store order; -1 for none.
    std::vector<qint32> m_indexAt;
    // Identifiers: a UUID of the form this application writes, as 16 bytes;
    // any other, and those given to records without a UUID of their own,
    // as texts.
    QHash<QUuid, Snippet *> m_byUuid;
    QHash<QString, Snippet *> m_byOtherID;
    struct OtherID {
        QString id;
        // The UUID the record had when it was given the identifier.
        QString uuid;
    };
    QHash<const Snippet *, OtherID> m_otherIDOf;
    // Snippets changed, added or deleted since their entries were made.
    QSet<Snippet *> m_changed;
    // The last search, and the entries its term and the broader ones typed
    // before it were not found in (by index), while no entry changed: a term
    // typed on skips them, so that a term that matches nothing reads the
    // texts once and not again at each further key.
    std::optional<SnippetMenuFilter> m_lastSearch;
    std::vector<bool> m_ruledOut;
    SharedPackedTexts::Reader m_reader = SharedPackedTexts::shared().reader();
};
