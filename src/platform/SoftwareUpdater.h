#pragma once

#include <QString>

#include <functional>
#include <memory>

// The answers the application gives to how an updater presents updates.
class SoftwareUpdateUserDriverDelegate
{
public:
    virtual ~SoftwareUpdateUserDriverDelegate() = default;
    // Whether scheduled updates may be announced by a gentle reminder.
    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
};

// An in-application software updater: whether a check can start now, and a
// check on request or in the background.
class SoftwareUpdater
{
public:
    virtual ~SoftwareUpdater() = default;

    // Starts the updater with the application's presentation answers.
    // `canCheckChanged` gets the current value at once and every new one.
    virtual void start(std::shared_ptr<SoftwareUpdateUserDriverDelegate> userDriverDelegate,
                       std::function<void(bool canCheck)> canCheckChanged)
        = 0;
    virtual void checkForUpdates() = 0;
    virtual void checkForUpdatesInBackground() = 0;
    // Why the application offers no check of its own (for the menu), empty
    // when it does.
    virtual QString noCheckExplanation() const = 0;
};
