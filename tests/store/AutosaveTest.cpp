#include "StoreTestSupport.h"
#include "store/AutoSaveCoordinator.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

class AutosaveTest : public StoreTest
{};

TEST_F(AutosaveTest, OnlyOwnInputStartsTheCountdownAndResignActiveSavesAtOnce)
{
    int saves = 0;
    AutoSaveCoordinator coordinator(0.2, [&saves] { ++saves; });
    EXPECT_FALSE(coordinator.monitor().isCounting()) << "idle until the first input";

    QObject receiver;
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &release);
    EXPECT_FALSE(coordinator.monitor().isCounting()) << "a key release is no activity";

    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QCoreApplication::sendEvent(&receiver, &press);
    EXPECT_TRUE(coordinator.monitor().isCounting());
    coordinator.rearm();
    EXPECT_FALSE(coordinator.monitor().isCounting()) << "a store access drops the countdown";

    QCoreApplication::sendEvent(&receiver, &press);
    EXPECT_TRUE(waitUntil([&] { return saves == 1; }, 2000));

    coordinator.appWillResignActive();
    EXPECT_EQ(saves, 2) << "resign-active saves even without a countdown";
    coordinator.appWillTerminate();
    EXPECT_EQ(saves, 3);
}

// Expansions that keep coming (each asks for a save) never put the save off
// beyond the delay after the first of them.
TEST_F(AutosaveTest, RequestedSaveComesAtMostTheDelayAfterTheFirstRequest)
{
    HSSnippet *snippet = makeSnippet(QStringLiteral("zsig"));
    ASSERT_TRUE(controller().save());
    controller().setRequestedSaveDelayMs(300);

    QElapsedTimer clock;
    clock.start();
    bool saved = false;
    // One use every 100 ms, for five times the delay.
    while (!saved && clock.elapsed() < 1500) {
        snippet->incrementUseCount();
        saved = waitUntil([this] { return !controller().context()->hasChanges(); }, 100);
    }
    EXPECT_TRUE(saved) << "nothing was saved while the uses kept coming";
    EXPECT_LT(clock.elapsed(), 1000);

    reopen();
    const HSSnippet *stored = controller().snippetForAbbreviation(QStringLiteral("zsig"));
    ASSERT_NE(stored, nullptr);
    EXPECT_GE(stored->useCount(), 1);
}

} // namespace
