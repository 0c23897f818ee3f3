#pragma once

#include "platform/SharedInstance.h"

#include <QObject>
#include <QWidget>

class QLabel;

// The state of the store's cloud mirror, summed up for the sidebar. This
// build keeps the collection on this computer only: there is no cloud
// account, so the monitor reports that and never changes by itself.
class CloudSyncMonitor : public QObject
{
    Q_OBJECT

public:
    enum class SummaryState {
        noNetwork,
        accountNotAvailable,
        error,
        notSyncing,
        notStarted,
        inProgress,
        succeeded,
        undetermined,
    };

    static CloudSyncMonitor &shared() { return SharedInstance<CloudSyncMonitor>::get(); }

    SummaryState summaryState() const { return m_state; }
    void setSummaryState(SummaryState state);

Q_SIGNALS:
    void summaryStateChanged();

private:
    friend class SharedInstance<CloudSyncMonitor>;
    CloudSyncMonitor() = default;

    SummaryState m_state = SummaryState::accountNotAvailable;
};

// The sidebar's sync line: a spinner with "Syncing..." while syncing, a
// coloured cloud with a short text when there is no network, an error or
// no syncing; nothing when there is no account, sync has not started or
// has succeeded.
class CloudSyncView : public QWidget
{
    Q_OBJECT

public:
    explicit CloudSyncView(CloudSyncMonitor &monitor, QWidget *parent = nullptr);

    struct Presentation {
        bool shown = false;
        QString iconName;
        QColor colour;
        QString text;
    };
    static Presentation presentation(CloudSyncMonitor::SummaryState state);

    QString text() const;
    // The spinner stands for the symbol while syncing.
    bool showsSpinner() const;

private:
    void showState();

    CloudSyncMonitor &m_monitor;
    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QWidget *m_spinner = nullptr;
};
