#pragma once

#include "platform/FrontmostApplication.h"

#include <QMutex>
#include <QObject>
#include <QSocketNotifier>

#include <list>
#include <map>
#include <memory>

struct _XDisplay;

// The active window from _NET_ACTIVE_WINDOW, its application from WM_CLASS,
// _NET_WM_PID and the desktop entries, on a private connection. Made on a
// thread with an event loop (the GUI thread), it follows activations.
class X11FrontmostApplication : public FrontmostApplication
{
public:
    X11FrontmostApplication();
    ~X11FrontmostApplication() override;
    X11FrontmostApplication(const X11FrontmostApplication &) = delete;
    X11FrontmostApplication &operator=(const X11FrontmostApplication &) = delete;

    std::optional<RunningApplication> activeApplication() override;
    std::optional<RunningApplication> lastForeignApplication() override;
    void activateWindow(quint64 windowId, int timeoutMs, std::function<void(bool)> done) override;

private:
    struct PendingActivation {
        quint64 windowId = 0;
        std::function<void(bool)> done;
    };
    using PendingActivations = std::list<std::shared_ptr<PendingActivation>>;
    // Answers the activations that the window manager has made.
    void settleActivations();
    // The window manager didn't make it in time: the input focus is set directly.
    void activationTimedOut(const std::shared_ptr<PendingActivation> &pending);
    bool hasFocusLocked(quint64 window);
    struct DesktopEntry {
        QString id;
        bool isTerminal = false;
    };
    // Follows _NET_ACTIVE_WINDOW, so the last foreign application is known
    // even when the user went to one of our windows without typing.
    void watchActiveWindow();
    void onDisplayEvents();
    quint64 activeWindowLocked();
    std::optional<RunningApplication> describeLocked(quint64 window);
    QString stringPropertyLocked(quint64 window, const char *name);
    void loadDesktopEntriesLocked();
    DesktopEntry desktopEntryFor(const QString &desktopId, const QString &wmClass, const QString &wmInstance);

    QMutex m_mutex;
    _XDisplay *m_display = nullptr;
    std::unique_ptr<QSocketNotifier> m_displayEvents;
    // The GUI thread's context of timers and answers.
    std::unique_ptr<QObject> m_context;
    PendingActivations m_pendingActivations;
    std::optional<RunningApplication> m_lastForeign;
    bool m_desktopEntriesLoaded = false;
    std::map<QString, DesktopEntry> m_desktopEntriesById;
    std::map<QString, QString> m_desktopIdByClass; // StartupWMClass (lower case) → id
};
