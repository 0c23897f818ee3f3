// Weak references to records and the connections that follow one record's
// changes: both must let go of a record once it is destroyed, however it
// goes, and a copy of a weak reference may travel to another thread.

#include "store/RecordPointer.h"

#include "StoreTestSupport.h"
#include "store/DeferredRecordWork.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/RecordObservers.h"
#include "store/Snippet.h"
#include "support/HeapInUse.h"

#include <QCoreApplication>
#include <QEvent>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace {

class RecordPointerTest : public StoreTest
{
protected:
    ManagedObjectContext *context() { return controller().context(); }

    Snippet *savedSnippet(const QString &abbreviation)
    {
        Snippet *snippet = makeSnippet(abbreviation);
        EXPECT_TRUE(controller().save());
        return snippet;
    }

    // Deletes the snippet as another process does, on its own connection to the file.
    void deleteElsewhere(qint64 primaryKey)
    {
        changeAsAnotherWriter([primaryKey](ManagedObjectContext &other) {
            other.deleteObject(other.registeredObject(EntityKind::Snippet, primaryKey));
        });
    }

    // Records that left their context are destroyed when the event loop next deletes what waits.
    static void destroyRemovedRecords() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
};

TEST_F(RecordPointerTest, ReadsNullOnceTheRecordIsDestroyedHoweverItGoes)
{
    struct Case {
        const char *name;
        bool saved;
        // Removes the record from its context.
        std::function<void(Snippet *)> remove;
    };
    const std::vector<Case> cases{
        {"deleted and saved", true,
         [this](Snippet *snippet) {
             context()->deleteObject(snippet);
             ASSERT_TRUE(controller().save());
         }},
        {"inserted and deleted before any save", false, [this](Snippet *snippet) { context()->deleteObject(snippet); }},
        {"deleted by another process and merged", true,
         [this](Snippet *snippet) {
             deleteElsewhere(snippet->primaryKey());
             EXPECT_EQ(context()->mergeChangesFromOtherWriters().size(), 1);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString abbreviation = QString::fromLatin1(c.name).remove(QLatin1Char(' '));
        Snippet *snippet = c.saved ? savedSnippet(abbreviation) : makeSnippet(abbreviation);
        const RecordPointer<Snippet> weak(snippet);
        const RecordPointer<ManagedObject> asRecord = weak;
        RecordPointer<Snippet> assigned;
        assigned = snippet;
        ASSERT_EQ(weak.data(), snippet);
        ASSERT_EQ(asRecord.data(), snippet);

        c.remove(snippet);
        EXPECT_EQ(weak.data(), snippet) << "a removed record lives until the event loop destroys it";
        destroyRemovedRecords();
        EXPECT_TRUE(weak.isNull());
        EXPECT_EQ(asRecord.data(), nullptr);
        EXPECT_FALSE(assigned);
    }
}

// Work put off for thousands of records (an import's first texts) leaves
// them no shared cell once it ran: weak references made after need cells of
// their own. A weak reference held meanwhile, or made after, still follows
// its record. Under AddressSanitizer, whose allocator hides the heap's
// counts, only the weak references are checked.
TEST_F(RecordPointerTest, PutOffWorkThatRanLeavesItsRecordsNoCell)
{
    DeferredRecordWork &work = DeferredRecordWork::shared();
    std::vector<Snippet *> snippets;
    for (int i = 0; i < 2000; ++i)
        snippets.push_back(makeSnippet(QStringLiteral("s%1").arg(i)));
    // The new snippets' own put-off work.
    ASSERT_TRUE(waitUntil([&work] { return work.pendingCount() == 0; }));
    const std::ptrdiff_t before = heapInUse();
    {
        const std::vector<RecordPointer<Snippet>> weak(snippets.begin(), snippets.end());
        if (kHeapIsMeasured) {
            EXPECT_GT(heapInUse() - before, std::ptrdiff_t(2000 * (sizeof(weak[0]) + 16)))
                << "the records kept the cells of their put-off work";
        }
    }

    const RecordPointer<Snippet> heldMeanwhile(snippets[0]);
    int ran = 0;
    for (Snippet *snippet : snippets)
        work.schedule(snippet, 0, [&ran] { ++ran; });
    ASSERT_TRUE(waitUntil([&work] { return work.pendingCount() == 0; }));
    EXPECT_EQ(ran, 2000);
    if (kHeapIsMeasured) {
        EXPECT_LT(heapInUse() - before, 2000 * 8) << "the cells stayed once the work ran";
    }

    // Work that ran while others held the records (an import holds what it
    // made): the last of them lets the cells go.
    std::vector<RecordPointer<Snippet>> holding(snippets.begin(), snippets.end());
    for (Snippet *snippet : snippets)
        work.schedule(snippet, 0, [] {});
    ASSERT_TRUE(waitUntil([&work] { return work.pendingCount() == 0; }));
    for (RecordPointer<Snippet> &held : holding)
        held.clearLettingTheCellGo();
    if (kHeapIsMeasured) {
        EXPECT_LT(heapInUse() - before, 2000 * 8 + std::ptrdiff_t(holding.capacity() * sizeof(holding[0])))
            << "the cells stayed once the last weak reference went";
    }

    const RecordPointer<Snippet> madeAfter(snippets[1]);
    ASSERT_EQ(madeAfter.data(), snippets[1]);
    context()->deleteObject(snippets[0]);
    context()->deleteObject(snippets[1]);
    destroyRemovedRecords();
    EXPECT_TRUE(heldMeanwhile.isNull());
    EXPECT_TRUE(madeAfter.isNull());
}

TEST_F(RecordPointerTest, ReadsNullOnceItsContextIsDestroyed)
{
    auto inMemory = std::make_unique<ManagedObjectContext>(nullptr, false);
    RecordPointer<Snippet> weak = inMemory->insertNewObject<Snippet>();
    RecordPointer<Snippet> never;
    ASSERT_FALSE(weak.isNull());
    EXPECT_TRUE(never.isNull());
    inMemory.reset();
    EXPECT_TRUE(weak.isNull());
}

// Copies made, kept and dropped on other threads while the main thread
// destroys the record: each reads null afterwards, and the shared cell
// goes with the last of them.
TEST_F(RecordPointerTest, CopiesOnOtherThreadsReadNullOnceTheRecordIsDestroyed)
{
    auto inMemory = std::make_unique<ManagedObjectContext>(nullptr, false);
    const RecordPointer<Snippet> weak = inMemory->insertNewObject<Snippet>();
    constexpr int kThreads = 4;
    std::atomic<int> copying{kThreads};
    std::atomic<bool> destroyed{false};
    std::atomic<int> readNull{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, copy = weak] {
            for (int round = 0; round < 10'000; ++round) {
                RecordPointer<Snippet> another = copy;
                RecordPointer<ManagedObject> widened = another;
                another = RecordPointer<Snippet>(std::move(another));
            }
            const RecordPointer<Snippet> kept = copy;
            --copying;
            while (!destroyed)
                std::this_thread::yield();
            if (kept.isNull() && copy.isNull())
                ++readNull;
        });
    }
    while (copying > 0)
        std::this_thread::yield();
    inMemory.reset();
    destroyed = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(readNull, kThreads);
    EXPECT_TRUE(weak.isNull());
}

TEST_F(RecordPointerTest, ConnectionsFollowTheirOwnRecordUntilItOrTheReceiverGoes)
{
    Snippet *watched = savedSnippet(QStringLiteral("watched"));
    Snippet *other = savedSnippet(QStringLiteral("other"));
    QStringList keys;
    int rereads = 0;
    auto receiver = std::make_unique<QObject>();
    connectRecordValueChanged(watched, receiver.get(), [&keys](const QString &key) { keys << key; });
    connectRecordObjectChanged(watched, receiver.get(), [&rereads] { ++rereads; });

    watched->setValueNotifying(Snippet::titleAttribute, QStringLiteral("A title"));
    other->setValueNotifying(Snippet::titleAttribute, QStringLiteral("Another title"));
    watched->notifyObjectChanged();
    other->notifyObjectChanged();
    EXPECT_EQ(keys, QStringList{QStringLiteral("title")});
    EXPECT_EQ(rereads, 1);

    // Gone with the receiver.
    receiver.reset();
    watched->setValueNotifying(Snippet::titleAttribute, QStringLiteral("Unheard"));
    watched->notifyObjectChanged();
    EXPECT_EQ(keys.size(), 1);
    EXPECT_EQ(rereads, 1);

    // Gone with the record: a later record at the same address is not the one watched.
    QObject stillThere;
    int afterDestruction = 0;
    connectRecordValueChanged(watched, &stillThere, [&afterDestruction] { ++afterDestruction; });
    connectRecordObjectChanged(watched, &stillThere, [&afterDestruction] { ++afterDestruction; });
    ManagedObject *const address = watched;
    context()->deleteObject(watched);
    ASSERT_TRUE(controller().save());
    destroyRemovedRecords();
    Q_EMIT context()->recordValueChanged(address, QStringLiteral("title"));
    Q_EMIT context()->recordObjectChanged(address);
    EXPECT_EQ(afterDestruction, 0);

    // A disconnected connection hears nothing more; a record outside any context tells nobody.
    int heard = 0;
    const QMetaObject::Connection connection = connectRecordValueChanged(other, &stillThere, [&heard] { ++heard; });
    other->setValueNotifying(Snippet::titleAttribute, QStringLiteral("Heard"));
    QObject::disconnect(connection);
    other->setValueNotifying(Snippet::titleAttribute, QStringLiteral("Not heard"));
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(connectRecordValueChanged(nullptr, &stillThere, [] {}));
}

TEST_F(RecordPointerTest, MergedChangesReachTheConnectionsOfTheRecordsTheyChange)
{
    Snippet *watched = savedSnippet(QStringLiteral("merged"));
    const qint64 key = watched->primaryKey();
    QStringList keys;
    int rereads = 0;
    QObject receiver;
    connectRecordValueChanged(watched, &receiver, [&keys](const QString &changed) { keys << changed; });
    connectRecordObjectChanged(watched, &receiver, [&rereads] { ++rereads; });
    changeAsAnotherWriter([key](ManagedObjectContext &other) {
        other.registeredObject(EntityKind::Snippet, key)
            ->setPrimitiveValue(Snippet::titleAttribute, QStringLiteral("Titled elsewhere"));
    });
    EXPECT_EQ(context()->mergeChangesFromOtherWriters().size(), 1);
    EXPECT_EQ(watched->title(), QStringLiteral("Titled elsewhere"));
    EXPECT_TRUE(keys.contains(QStringLiteral("title"))) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(rereads, 1);
}

} // namespace
