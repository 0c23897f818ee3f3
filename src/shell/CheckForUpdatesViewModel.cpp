/*
 * Finds the software updater in the service registry, if one exists, and starts it with a delegate
 * that turns down gentle reminders. It mirrors the updater's report of whether a check may run,
 * and starts one background check after the given delay.
 */
#include "shell/CheckForUpdatesViewModel.h"

#include "platform/ServiceRegistry.h"

#include <QPointer>

CheckForUpdatesViewModel::CheckForUpdatesViewModel(QObject *parent, int backgroundCheckDelayMs)
    : QObject(parent)
    , m_updaterController(ServiceRegistry::get<SoftwareUpdater>())
    , m_standardUserDriverDelegate(std::make_shared<StandardUserDriverDelegate>())
{
    // Without an updater no timer starts, and a check stays impossible because
    // `m_canCheckForUpdates` never turns true.
    if (!m_updaterController)
        return;
    // The guarded pointer keeps a late report from the updater from touching this model after it
    // is destroyed.
    QPointer<CheckForUpdatesViewModel> self(this);
    m_updaterController->start(m_standardUserDriverDelegate, [self](bool canCheck) {
        if (self)
            self->setCanCheckForUpdates(canCheck);
    });
    m_backgroundCheck.setSingleShot(true);
    m_backgroundCheck.setInterval(backgroundCheckDelayMs);
    connect(&m_backgroundCheck, &QTimer::timeout, this, [this] { m_updaterController->checkForUpdatesInBackground(); });
    m_backgroundCheck.start();
}

void CheckForUpdatesViewModel::checkForUpdates()
{
    if (m_updaterController && m_canCheckForUpdates)
        m_updaterController->checkForUpdates();
}

QString CheckForUpdatesViewModel::noCheckExplanation() const
{
    return m_updaterController ? m_updaterController->noCheckExplanation() : QString();
}

void CheckForUpdatesViewModel::setCanCheckForUpdates(bool canCheck)
{
    // The signal is emitted only when the value actually changes.
    if (canCheck == m_canCheckForUpdates)
        return;
    m_canCheckForUpdates = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}
