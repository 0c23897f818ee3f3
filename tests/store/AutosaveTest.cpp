#include "StoreTestSupport.h"

#include "store/AutoSaveCoordinator.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace {

class AutosaveTest : public StoreTest
{
};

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

} // namespace
