/*
 * Stands in for the updater. `start` keeps the delegate and the change callback and reports
 * `canCheck` at once, and `setCanCheck` reports each later change through that callback. Each
 * check only bumps a counter.
 */
#pragma once

#include "platform/SoftwareUpdater.h"

// An updater a test drives: it reports what `setCanCheck` says and counts the checks.
class FakeSoftwareUpdater : public SoftwareUpdater
{
public:
    void start(std::shared_ptr<SoftwareUpdateUserDriverDelegate> delegate, std::function<void(bool)> changed) override
    {
        ++starts;
        userDriverDelegate = std::move(delegate);
        canCheckChanged = std::move(changed);
        // The current value is reported right away, so a caller that starts after `setCanCheck`
        // still learns it.
        if (canCheckChanged)
            canCheckChanged(canCheck);
    }
    void checkForUpdates() override { ++userChecks; }
    void checkForUpdatesInBackground() override { ++backgroundChecks; }
    QString noCheckExplanation() const override { return explanation; }

    void setCanCheck(bool value)
    {
        canCheck = value;
        // Before `start` no callback is stored, so the value is only kept for `start` to report.
        if (canCheckChanged)
            canCheckChanged(value);
    }

    bool canCheck = false;
    QString explanation;
    // Counts calls to `start`; a second start replaces the stored delegate and callback.
    int starts = 0;
    int userChecks = 0;
    int backgroundChecks = 0;
    std::shared_ptr<SoftwareUpdateUserDriverDelegate> userDriverDelegate;
    std::function<void(bool)> canCheckChanged;
};
