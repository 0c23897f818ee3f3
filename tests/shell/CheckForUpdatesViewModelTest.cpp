/*
 * Tests the update view model against a fake updater installed in the service registry. The model
 * starts the updater when it is built and mirrors the updater's can-check flag. It passes user
 * checks on only while checking is allowed and runs one background check after the delay given to
 * its constructor. The fixture removes the updater from the registry in TearDown.
 */
#include "shell/CheckForUpdatesViewModel.h"

#include "platform/ServiceRegistry.h"
#include "platform/fake/FakeSoftwareUpdater.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

namespace {

class CheckForUpdatesViewModelTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        updater = std::make_shared<FakeSoftwareUpdater>();
        ServiceRegistry::install<SoftwareUpdater>(updater);
    }
    void TearDown() override
    {
        ServiceRegistry::uninstall<SoftwareUpdater>();
        IsolatedTest::TearDown();
    }

    std::shared_ptr<FakeSoftwareUpdater> updater;
};

TEST_F(CheckForUpdatesViewModelTest, FollowsTheUpdatersFlagAndChecksOnlyWhenItMay)
{
    // A long delay keeps the background check from firing during this test.
    CheckForUpdatesViewModel model(nullptr, 60'000);
    EXPECT_EQ(updater->starts, 1);
    EXPECT_FALSE(model.canCheckForUpdates());
    // The updater has not allowed checking yet, so this call must not reach it.
    model.checkForUpdates();
    EXPECT_EQ(updater->userChecks, 0);

    QSignalSpy changes(&model, &CheckForUpdatesViewModel::canCheckForUpdatesChanged);
    updater->setCanCheck(true);
    EXPECT_TRUE(model.canCheckForUpdates());
    updater->setCanCheck(true);
    // Setting the same value again emits nothing, so one change makes one signal.
    EXPECT_EQ(changes.size(), 1);
    model.checkForUpdates();
    EXPECT_EQ(updater->userChecks, 1);

    updater->setCanCheck(false);
    EXPECT_FALSE(model.canCheckForUpdates());
    // Gentle reminders are never used.
    ASSERT_TRUE(updater->userDriverDelegate);
    EXPECT_FALSE(updater->userDriverDelegate->supportsGentleScheduledUpdateReminders());
}

TEST_F(CheckForUpdatesViewModelTest, OneBackgroundCheckAfterTheDelay)
{
    // A short delay lets the background check fire while the test waits.
    CheckForUpdatesViewModel model(nullptr, 10);
    EXPECT_EQ(updater->backgroundChecks, 0);
    ASSERT_TRUE(waitUntil([&] { return updater->backgroundChecks == 1; }));
    // Events are processed once more to show that no second background check follows the first.
    QCoreApplication::processEvents();
    EXPECT_EQ(updater->backgroundChecks, 1);
}

TEST_F(CheckForUpdatesViewModelTest, WithoutAnUpdaterNothingCanBeChecked)
{
    // The updater is removed before the model is built, so the model sees no service at all.
    ServiceRegistry::uninstall<SoftwareUpdater>();
    CheckForUpdatesViewModel model(nullptr, 0);
    EXPECT_FALSE(model.canCheckForUpdates());
    EXPECT_TRUE(model.noCheckExplanation().isEmpty());
    // With no updater, this call only has to return.
    model.checkForUpdates();
}

} // namespace
