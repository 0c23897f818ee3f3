/*
 * Exercises autosave from three sides: a coordinator whose countdown only key presses start and
 * rearm() clears, requested saves that a stream of changes cannot push past the delay after the
 * first, and changes that reach the file with no input after them. Saves are seen either by a
 * counting callback or by the context's hasChanges() turning false, and reopen() reads the file
 * again to prove a change was written, not only held in memory.
 */
#include "StoreTestSupport.h"
#include "store/AutoSaveCoordinator.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWheelEvent>

#include <functional>

namespace {

class AutosaveTest : public StoreTest
{};

TEST_F(AutosaveTest, OnlyOwnInputStartsTheCountdownAndResignActiveSavesAtOnce)
{
    int saves = 0;
    // The callback only counts, so each later step is checked by an exact number: one save from
    // the countdown, one from resign-active and one from terminate.
    AutoSaveCoordinator coordinator(0.2, [&saves] { ++saves; });
    EXPECT_FALSE(coordinator.monitor().isCounting()) << "idle until the first input";

    // A bare QObject is enough as the target: the monitor picks up events sent to any object.
    QObject receiver;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &release);
    EXPECT_FALSE(coordinator.monitor().isCounting()) << "a key release is no activity";

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &press);
    EXPECT_TRUE(coordinator.monitor().isCounting());
    // rearm() stands for an access to the store and must leave nothing counting, so the save that
    // follows comes only from the second press.
    coordinator.rearm();
    EXPECT_FALSE(coordinator.monitor().isCounting()) << "a store access drops the countdown";

    QCoreApplication::sendEvent(&receiver, &press);
    EXPECT_TRUE(waitUntil([&] { return saves == 1; }, 2000));

    // No wait here: resign-active and terminate call the callback before they return, with or
    // without a countdown running.
    coordinator.appWillResignActive();
    EXPECT_EQ(saves, 2) << "resign-active saves even without a countdown";
    coordinator.appWillTerminate();
    EXPECT_EQ(saves, 3);
}

// Expansions that keep coming (each asks for a save) never put the save off
// beyond the delay after the first of them.
TEST_F(AutosaveTest, RequestedSaveComesAtMostTheDelayAfterTheFirstRequest)
{
    Snippet *snippet = makeSnippet(QStringLiteral("zsig"));
    // Saving first leaves the context without changes, so hasChanges() turning false in the loop
    // can only mean a save ran.
    ASSERT_TRUE(controller().save());
    controller().setRequestedSaveDelayMs(300);

    QElapsedTimer clock;
    clock.start();
    bool saved = false;
    // One use every 100 ms, for five times the delay.
    while (!saved && clock.elapsed() < 1500) {
        snippet->incrementUseCount();
        // Each pass makes a change and then waits up to 100 ms; if every request put the save off
        // again, no pass would ever see the context clean before 1500 ms.
        saved = waitUntil([this] { return !controller().context()->hasChanges(); }, 100);
    }
    EXPECT_TRUE(saved) << "nothing was saved while the uses kept coming";
    // With the first use at about 0 ms and a 300 ms delay, the save is due near 300 ms; 1000 ms
    // leaves slack while still failing a save that moves with each request.
    EXPECT_LT(clock.elapsed(), 1000);

    // Reading the file again proves that at least one counted use reached it.
    reopen();
    const Snippet *stored = controller().snippetForAbbreviation(QStringLiteral("zsig"));
    ASSERT_NE(stored, nullptr);
    EXPECT_GE(stored->useCount(), 1);
}

// Changes made without a key or click afterwards (a drop, a sheet's button,
// an import) reach the file all the same.
TEST_F(AutosaveTest, ChangesAreSavedWithoutFurtherInput)
{
    // name labels the trace, make performs the change and isStored checks it in whichever
    // controller it is handed, so one check serves before and after reopen().
    struct Change {
        const char *name;
        std::function<void(PersistenceController &)> make;
        std::function<bool(PersistenceController &)> isStored;
    };
    const QString uuid = makeSnippet(QStringLiteral("zsig"))->uuid();
    ASSERT_TRUE(controller().save());
    // Looked up by uuid each time rather than kept as a pointer, so the lambdas still work against
    // the records read back by reopen().
    const auto snippet = [&uuid](PersistenceController &store) { return store.fetchSnippetByUUID(uuid); };
    const Change changes[] = {
        {"moved to the trash", [&](PersistenceController &store) { store.moveToTrash({snippet(store)}); },
         [&](PersistenceController &store) { return snippet(store)->isInTrash(); }},
        {"dropped onto a folder",
         [&](PersistenceController &store) {
             // Passing a real category goes with std::nullopt as the type; the restore entry below
             // passes nullptr with a type instead.
             store.dropSnippet(snippet(store),
                               store.fetchOrCreateCategory(QStringLiteral("title"), true, QStringLiteral("Work")),
                               std::nullopt);
         },
         [&](PersistenceController &store) {
             return snippet(store)->category() && snippet(store)->category()->title() == QLatin1String("Work");
         }},
        {"restored from the trash by a drop onto All Snippets",
         [&](PersistenceController &store) { store.dropSnippet(snippet(store), nullptr, CategoryType::AllSnippets); },
         [&](PersistenceController &store) { return !snippet(store)->isInTrash(); }},
        {"retitled", [&](PersistenceController &store) { snippet(store)->applyTitle(QStringLiteral("Signature")); },
         [&](PersistenceController &store) { return snippet(store)->title() == QLatin1String("Signature"); }},
        {"a new snippet",
         [](PersistenceController &store) {
             store.newSnippet(nullptr, CategoryType::AllSnippets)->setAbbreviation(QStringLiteral("znew"));
         },
         [](PersistenceController &store) { return store.snippetForAbbreviation(QStringLiteral("znew")) != nullptr; }},
    };
    // Entries act on the same snippet in order, so each one starts from the state the previous one
    // stored, e.g. the restore entry expects a snippet trashed earlier.
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        // Set again before every change, after the previous pass ended with reopen().
        controller().setRequestedSaveDelayMs(200);
        change.make(controller());
        // Checked before waiting, so a failure later means the save did not come, not that make()
        // did nothing.
        ASSERT_TRUE(change.isStored(controller()));
        EXPECT_TRUE(waitUntil([this] { return !controller().context()->hasChanges(); }, 3000))
            << "the change waited for input";
        reopen();
        EXPECT_TRUE(change.isStored(controller())) << "the change never reached the file";
    }
}

} // namespace
