#pragma once

#include "platform/SoftwareUpdater.h"

#include <QObject>
#include <QTimer>

// How updates are presented: never by a gentle reminder.
class StandardUserDriverDelegate final : public SoftwareUpdateUserDriverDelegate
{
public:
    bool supportsGentleScheduledUpdateReminders() const override { return false; }
};

// The main menu's contact with the software updater: whether a check can
// start now, a check on request, and one background check shortly after it
// is made. Without an installed updater no check is ever possible.
class CheckForUpdatesViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    static constexpr int kBackgroundCheckDelayMs = 3000;

    explicit CheckForUpdatesViewModel(QObject *parent = nullptr, int backgroundCheckDelayMs = kBackgroundCheckDelayMs);

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    // The user's check (the menu item).
    void checkForUpdates();
    // Why no check is offered here (the updates come from elsewhere); empty when one is.
    QString noCheckExplanation() const;

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);

private:
    void setCanCheckForUpdates(bool canCheck);

    bool m_canCheckForUpdates = false;
    SoftwareUpdater *m_updaterController = nullptr;
    std::shared_ptr<StandardUserDriverDelegate> m_standardUserDriverDelegate;
    QTimer m_backgroundCheck;
};
