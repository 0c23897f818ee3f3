#pragma once

#include "FakeShellServices.h"
#include "FakeShellStore.h"
#include "shell/StatusMenuController.h"
#include "support/TestEnvironment.h"

#include <QObject>

#include <functional>
#include <memory>

// A status menu that notes what the shell asked of it.
class RecordingStatusMenu : public StatusMenuController
{
public:
    explicit RecordingStatusMenu(QStringList &calls)
        : m_calls(calls)
    {
    }
    void setUpMenus() override { m_calls << QStringLiteral("setUpMenus"); }
    void popUpMenu(Category *folder, bool senderIsShortcut) override
    {
        m_calls << QStringLiteral("popUpMenu %1 %2").arg(folder ? "folder" : "all").arg(senderIsShortcut);
    }
    void flashStatusIcon() override { m_calls << QStringLiteral("flashStatusIcon"); }

private:
    QStringList &m_calls;
};

// Each shell test starts with fresh shared models, a fake store, services that
// note their calls in the store's call list, and a clock that only records
// delayed work: `runScheduled` runs it.
class ShellTest : public IsolatedTest
{
protected:
    struct Scheduled {
        int milliseconds;
        std::function<void()> work;
    };

    void SetUp() override;
    void TearDown() override;

    // Runs the recorded delayed work in order of its delay, including work it schedules.
    void runScheduled();
    QList<int> scheduledDelays() const;

    std::shared_ptr<FakeShellStore> storePointer = std::make_shared<FakeShellStore>();
    FakeShellStore &store = *storePointer;
    std::shared_ptr<FakeShellServices> services = std::make_shared<FakeShellServices>();
    QList<Scheduled> scheduled;
};

void resetShellModels();
