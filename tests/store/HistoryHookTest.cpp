/*
 * Feeds history transactions from another writer through TransactionDeduplicator and checks how
 * PersistenceController reacts to each batch. A batch emits folderCountReset once when any change
 * in it can alter folder counts, and never when none can. The signal comes only after the main
 * loop turns, never during process(). A loaded snippet's cached attributed text is dropped only
 * when that snippet's own text changed.
 */
#include "StoreTestSupport.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"
#include "store/TransactionDeduplicator.h"

#include <QSignalSpy>
#include <QTextDocument>

namespace {

class HistoryHookTest : public StoreTest
{};

// Inserts and deletes take the default empty property list; updates name the properties they
// touched.
HistoryChange change(EntityKind entity, qint64 objectId, ChangeType type, QStringList properties = {})
{
    return HistoryChange{entity, objectId, type, std::move(properties)};
}

TEST_F(HistoryHookTest, RecountsOnceWhenCountsCanChangeAndRefreshesLoadedSnippets)
{
    Snippet *snippet = makeSnippet(QStringLiteral("hook"));
    controller().newFolder({snippet});
    ASSERT_TRUE(controller().save());
    // The keys are read only after save(), because the store assigns them then.
    const qint64 key = snippet->primaryKey();
    const qint64 folderKey = snippet->category()->primaryKey();
    // The store holds just this one saved snippet, so this id matches no loaded object; with key 1
    // it is 1001.
    const qint64 unloaded = key + 1000;

    struct Case {
        const char *name;
        QList<HistoryChange> changes;
        int recounts;
        bool textCachesDropped;
    };
    // Several changes in one batch still give at most one recount, as in the trashed-and-retyped
    // case with three changes. Only a text change to a loaded snippet drops a cache.
    const Case cases[] = {
        {"snippet inserted", {change(EntityKind::Snippet, unloaded, ChangeType::Insert)}, 1, false},
        {"snippet deleted", {change(EntityKind::Snippet, unloaded, ChangeType::Delete)}, 1, false},
        {"trashed and retyped, many times",
         {change(EntityKind::Snippet, key, ChangeType::Update, {QStringLiteral("deletionDate")}),
          change(EntityKind::Snippet, key, ChangeType::Update, {QStringLiteral("formatted")}),
          change(EntityKind::Snippet, unloaded, ChangeType::Update, {QStringLiteral("deletionDate")})},
         1,
         false},
        {"moved to another folder elsewhere",
         {change(EntityKind::Snippet, key, ChangeType::Update, {QStringLiteral("category")})},
         1,
         false},
        {"text edited elsewhere",
         {change(EntityKind::Snippet, key, ChangeType::Update, {QStringLiteral("plainText")})},
         0,
         true},
        {"text of a snippet that is not loaded",
         {change(EntityKind::Snippet, unloaded, ChangeType::Update, {QStringLiteral("text")})},
         0,
         false},
        {"folder renamed",
         {change(EntityKind::Category, folderKey, ChangeType::Update, {QStringLiteral("title")})},
         1,
         false},
        {"folder inserted and deleted without updates",
         {change(EntityKind::Category, folderKey + 1, ChangeType::Insert),
          change(EntityKind::Category, folderKey + 1, ChangeType::Delete)},
         0,
         false},
        {"applications and usage",
         {change(EntityKind::App, 1, ChangeType::Update, {QStringLiteral("name")}),
          change(EntityKind::User, 1, ChangeType::Update, {QStringLiteral("savedChars")})},
         0,
         false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        // Reading the text builds the cache again after an earlier case dropped it, so each case
        // starts with a cache present.
        ASSERT_NE(snippet->attributedStringText(), nullptr);
        // A fresh spy for each case keeps the counts from adding up across cases.
        QSignalSpy recounts(&controller(), &PersistenceController::folderCountReset);
        // Every case uses transaction id 1 and the same author; only the changes differ.
        TransactionDeduplicator().process(
            {HistoryTransaction{1, QStringLiteral("snippets_share_extension"), {}, item.changes}});
        EXPECT_TRUE(recounts.isEmpty()) << "store work waits for the main loop";
        // Running queued events is what lets the deferred store work, and the recount it may emit,
        // take place.
        QCoreApplication::processEvents();
        EXPECT_EQ(recounts.count(), item.recounts);
        // A dropped cache is built afresh on the next read.
        EXPECT_EQ(!snippet->hasCachedAttributedText(), item.textCachesDropped);
    }
}

} // namespace
