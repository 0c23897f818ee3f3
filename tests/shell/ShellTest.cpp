/*
 * Sets up and tears down the fixture that every shell test uses. The shared models are reset on
 * both sides of each test, and the fake store and services are installed in the service registry.
 * Each fake service and the status menu append a line to the store's call list. Delayed work never
 * reaches a timer: it waits in `scheduled` with its delay until `runScheduled` runs it, so the
 * test decides when it happens.
 */
#include "ShellTest.h"

#include "platform/ServiceRegistry.h"
#include "shell/AppSetup.h"
#include "shell/ApplicationActivation.h"
#include "shell/DelayedWork.h"
#include "shell/GlobalSubstitutionPreviewModel.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel.h"
#include "shell/SheetsModel2.h"
#include "shell/SnippetListModel.h"
#include "shell/WindowsAndViewsManager.h"

#include <algorithm>

// SetUp and TearDown both call this, so no model state comes in from an earlier test or goes out
// to a later one.
void resetShellModels()
{
    WindowsAndViewsManager::resetForTesting();
    AppSetup::resetForTesting();
    ApplicationActivation::resetForTesting();
    NavigationModel::resetForTesting();
    SheetsModel::resetForTesting();
    SheetsModel2::resetForTesting();
    SnippetListModel::resetForTesting();
    GlobalSubstitutionPreviewModel::resetForTesting();
}

void ShellTest::SetUp()
{
    IsolatedTest::SetUp();
    resetShellModels();
    ServiceRegistry::install<ShellStore>(storePointer);
    ServiceRegistry::install<ShellServices>(services);
    // These lambdas capture a reference to the store's list, which lives as long as the fixture.
    // The folder-shortcut callback captures `this` instead, because it also needs `store.title`.
    QStringList &calls = store.calls;
    services->onStartKeyboardMonitor = [&calls] { calls << QStringLiteral("startKeyboardMonitor"); };
    // The accessibility check always reports success, so code that waits on it goes on.
    services->onCheckAccessibility = [&calls](bool showAlert) {
        calls << QStringLiteral("checkAccessibility %1").arg(showAlert);
        return true;
    };
    services->onConfigureKeychain = [&calls](const QString &group, const QString &subsystem) {
        calls << QStringLiteral("configureKeychain %1 %2").arg(group, subsystem);
    };
    services->onRegisterFolderShortcut = [this](Category *folder) {
        store.calls << QStringLiteral("registerFolderShortcut %1").arg(store.title(folder));
    };
    WindowsAndViewsManager::shared().setStatusMenuFactory(
        [&calls] { return std::make_unique<RecordingStatusMenu>(calls); });
    // TearDown clears this with nullptr before the models are reset.
    DelayedWork::setSchedulerForTesting([this](int milliseconds, QObject *, std::function<void()> work) {
        scheduled.append({milliseconds, std::move(work)});
    });
}

void ShellTest::TearDown()
{
    DelayedWork::setSchedulerForTesting(nullptr);
    resetShellModels();
    IsolatedTest::TearDown();
}

void ShellTest::runScheduled()
{
    // Each round takes the entry with the smallest delay, so work added while running joins the
    // queue. Among equal delays, min_element returns the first one, which keeps scheduling order.
    while (!scheduled.isEmpty()) {
        const auto next
            = std::min_element(scheduled.cbegin(), scheduled.cend(),
                               [](const Scheduled &a, const Scheduled &b) { return a.milliseconds < b.milliseconds; });
        // The entry is copied and removed before it runs, because the work may append to
        // `scheduled` and make `next` invalid.
        const Scheduled work = *next;
        scheduled.removeAt(next - scheduled.cbegin());
        work.work();
    }
}

QList<int> ShellTest::scheduledDelays() const
{
    QList<int> delays;
    for (const Scheduled &work : scheduled)
        delays << work.milliseconds;
    return delays;
}
