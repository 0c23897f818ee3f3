#pragma once

#include "platform/FrontmostApplication.h"

#include <QMutex>
#include <QObject>
#include <QSocketNotifier>

#include <list>
#include <map>
#include <memory>
#include <vector>

struct _XDisplay;

// The active window from _NET_ACTIVE_WINDOW, its application from WM_CLASS,
// _NET_WM_PID and the desktop entries, on a private connection. Made on a
// thread with an event loop (the GUI thread), it follows activations.
//
// The answer is kept between activations: the event tap asks for every key,
// and reading the window's properties each time costs several round trips to
// the X server, on the road of each key and against the target window's own
// requests. What the connection has received (a change of _NET_ACTIVE_WINDOW,
// the active window destroyed or its class changed) is read before each
// answer, without a round trip, so an answer is never older than the events
// the server has sent so far.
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
    bool keyboardFocusIsWithin(quint64 windowId) override;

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
    bool focusIsWithinLocked(quint64 window);
    struct DesktopEntry {
        QString id;
        bool isTerminal = false;
    };
    // Follows _NET_ACTIVE_WINDOW, so the last foreign application is known
    // even when the user went to one of our windows without typing.
    void watchActiveWindow();
    void onDisplayEvents();
    // What the change of the active window sets off on the GUI thread.
    void activeWindowChanged();
    // Reads the events the connection has received, and drops the kept
    // answer where they change it; answers whether the active window changed.
    bool takeEventsLocked();
    // The active window and its application, read again where no kept answer holds.
    const std::optional<RunningApplication> &activeApplicationLocked();
    // Follows the window's destruction and property changes while it is the active one.
    void followWindowLocked(quint64 window);
    quint64 activeWindowLocked();
    std::optional<RunningApplication> describeLocked(quint64 window);
    QString stringPropertyLocked(quint64 window, const char *name);
    void loadDesktopEntriesLocked();
    DesktopEntry desktopEntryFor(const QString &desktopId, const QString &wmClass, const QString &wmInstance);

    QMutex m_mutex;
    _XDisplay *m_display = nullptr;
    unsigned long m_activeWindowAtom = 0;
    // The properties an application is told by (WM_CLASS, _NET_WM_PID, the desktop ids).
    std::vector<unsigned long> m_describingAtoms;
    // The kept answer: the active window and its application.
    bool m_activeKnown = false;
    quint64 m_activeWindow = 0;
    std::optional<RunningApplication> m_activeApplication;
    // The window whose destruction and properties are followed (0: none).
    quint64 m_followedWindow = 0;
    std::unique_ptr<QSocketNotifier> m_displayEvents;
    // The GUI thread's context of timers and answers.
    std::unique_ptr<QObject> m_context;
    PendingActivations m_pendingActivations;
    std::optional<RunningApplication> m_lastForeign;
    bool m_desktopEntriesLoaded = false;
    std::map<QString, DesktopEntry> m_desktopEntriesById;
    std::map<QString, QString> m_desktopIdByClass; // StartupWMClass (lower case) → id
};
