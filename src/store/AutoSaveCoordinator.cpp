/*
 * InactivityMonitor filters every event of the application and restarts a single-shot timer on
 * each mouse press, key press or wheel event, so its action runs once input has paused for the
 * timeout. AutoSaveCoordinator owns one monitor whose action is the save. It runs that save at
 * once through fireNow when the application stops being active, and saves directly on aboutToQuit.
 */
#include "store/AutoSaveCoordinator.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

InactivityMonitor::InactivityMonitor(double timeoutSeconds, std::function<void()> onTimeout, QObject *parent)
    : QObject(parent)
    , m_onTimeout(std::move(onTimeout))
{
    m_timer.setSingleShot(true);
    // Seconds become milliseconds, truncated: 0.5 gives 500.
    m_timer.setInterval(int(timeoutSeconds * 1000));
    connect(&m_timer, &QTimer::timeout, this, [this] { m_onTimeout(); });
    // Without an application instance no input is watched, so only reset or fireNow start
    // anything.
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

InactivityMonitor::~InactivityMonitor()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void InactivityMonitor::reset()
{
    m_timer.start();
}

void InactivityMonitor::cancel()
{
    m_timer.stop();
}

void InactivityMonitor::fireNow()
{
    // Stopping first keeps a pending countdown from saving a second time.
    m_timer.stop();
    m_onTimeout();
}

bool InactivityMonitor::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        reset();
        break;
    default:
        break;
    }
    // The base result is returned, so watched events still reach their targets.
    return QObject::eventFilter(watched, event);
}

AutoSaveCoordinator::AutoSaveCoordinator(double timeoutSeconds, std::function<void()> save, QObject *parent)
    : QObject(parent)
    , m_save(std::move(save))
    , m_monitor(timeoutSeconds, [this] { m_save(); })
{
    if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                appWillResignActive();
        });
    }
    if (QCoreApplication *application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &AutoSaveCoordinator::appWillTerminate);
}

void AutoSaveCoordinator::appWillResignActive()
{
    m_monitor.fireNow();
}

void AutoSaveCoordinator::appWillTerminate()
{
    m_save();
}
