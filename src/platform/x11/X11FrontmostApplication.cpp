/*
 * Tells which application owns the window that the window manager names in the root's
 * _NET_ACTIVE_WINDOW, and asks the window manager to activate windows, all on a private Xlib
 * connection guarded by m_mutex. Every read goes through activeApplicationLocked, which first
 * drains the events the connection has received with takeEventsLocked; a change of the active
 * window, or of a describing property of the followed window, clears m_activeKnown, and only then
 * are the window and its pid, class hint and desktop entry read again. Activation requests wait in
 * m_pendingActivations until activeWindowChanged, queued onto m_context, finds their window named,
 * or until their timer runs out and the focus is set directly. Desktop entries are scanned once,
 * on the first lookup.
 */
#include "platform/x11/X11FrontmostApplication.h"

#include "platform/Paths.h"
#include "platform/x11/X11Display.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <algorithm>

namespace {

// WM_CLASS classes (lower case) of terminal emulators whose desktop entry
// may be missing or lack the TerminalEmulator category.
const QStringList &knownTerminalClasses()
{
    // Kept in lower case because describeLocked lower-cases both the WM_CLASS class and the
    // instance before looking them up; a match marks the window a terminal even where its desktop
    // entry lacks the TerminalEmulator category.
    static const QStringList classes{
        QStringLiteral("xterm"),
        QStringLiteral("uxterm"),
        QStringLiteral("urxvt"),
        QStringLiteral("rxvt"),
        QStringLiteral("gnome-terminal"),
        QStringLiteral("gnome-terminal-server"),
        QStringLiteral("konsole"),
        QStringLiteral("xfce4-terminal"),
        QStringLiteral("terminator"),
        QStringLiteral("tilix"),
        QStringLiteral("alacritty"),
        QStringLiteral("kitty"),
        QStringLiteral("st"),
        QStringLiteral("st-256color"),
        QStringLiteral("lxterminal"),
        QStringLiteral("mate-terminal"),
        QStringLiteral("qterminal"),
        QStringLiteral("terminology"),
        QStringLiteral("sakura"),
        QStringLiteral("guake"),
        QStringLiteral("tilda"),
        QStringLiteral("org.wezfurlong.wezterm"),
        QStringLiteral("foot"),
        QStringLiteral("yakuake"),
        QStringLiteral("cool-retro-term"),
        QStringLiteral("eterm"),
        QStringLiteral("kgx"),
        QStringLiteral("x-terminal-emulator"),
        QStringLiteral("deepin-terminal"),
        QStringLiteral("ptyxis"),
    };
    return classes;
}

// Terminals that paste only the primary selection from the keyboard (Shift+Insert).
bool pastesPrimarySelection(const QString &wmClass, const QString &wmInstance)
{
    // Either name may match, in any case: a class "XTerm" with the instance "xterm" counts, as
    // does a class that only its instance repeats.
    static const QStringList classes{QStringLiteral("xterm"), QStringLiteral("uxterm"), QStringLiteral("rxvt"),
                                     QStringLiteral("urxvt"), QStringLiteral("aterm"),  QStringLiteral("eterm")};
    return classes.contains(wmClass.toLower()) || classes.contains(wmInstance.toLower());
}

} // namespace

// m_context is made even when no display opens, since activateWindow schedules its answer on it in
// every case.
X11FrontmostApplication::X11FrontmostApplication()
    : m_display(X11Display::open("fRntW1n"))
    , m_context(std::make_unique<QObject>())
{
    if (!m_display)
        return;
    // Interned once, so takeEventsLocked can compare the atoms of incoming events without a round
    // trip.
    m_activeWindowAtom = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    // A PropertyNotify for any of these atoms on the followed active window drops the kept answer,
    // so a window that changes its class or pid is described again.
    for (const char *name : {"WM_CLASS", "_NET_WM_PID", "_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"})
        m_describingAtoms.push_back(XInternAtom(m_display, name, False));
    // Also without an event loop: the kept answer depends on these events.
    XSelectInput(m_display, DefaultRootWindow(m_display), PropertyChangeMask);
    XFlush(m_display);
    // Skipped without a display by the return above; without a QCoreApplication it does nothing,
    // and events are then drained only when a caller asks.
    watchActiveWindow();
}

void X11FrontmostApplication::watchActiveWindow()
{
    if (!QCoreApplication::instance())
        return;
    // Fires only when the socket has bytes: events that Xlib already pulled into its queue during
    // other requests don't fire it, which is why activationTimedOut drains after its own requests.
    m_displayEvents = std::make_unique<QSocketNotifier>(ConnectionNumber(m_display), QSocketNotifier::Read);
    QObject::connect(m_displayEvents.get(), &QSocketNotifier::activated, m_displayEvents.get(),
                     [this] { onDisplayEvents(); });
}

void X11FrontmostApplication::onDisplayEvents()
{
    QMutexLocker lock(&m_mutex);
    takeEventsLocked();
}

void X11FrontmostApplication::activeWindowChanged()
{
    // Read now, so the last foreign application is known even when the user
    // went to one of our windows without typing, and the next key finds the answer.
    activeApplication();
    settleActivations();
}

// XPending flushes and reads what the socket already holds without blocking, so draining never
// waits on the server.
bool X11FrontmostApplication::takeEventsLocked()
{
    bool activeWindowChanged = false;
    const Window root = DefaultRootWindow(m_display);
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == PropertyNotify) {
            const XPropertyEvent &property = event.xproperty;
            // The root's change alone counts as a new activation; the followed window's property
            // change only makes the same window be described again.
            if (property.window == root && property.atom == m_activeWindowAtom) {
                activeWindowChanged = true;
                m_activeKnown = false;
            } else if (property.window != root && property.window == m_activeWindow
                       && std::find(m_describingAtoms.cbegin(), m_describingAtoms.cend(), property.atom)
                           != m_describingAtoms.cend()) {
                m_activeKnown = false;
            }
        } else if (event.type == DestroyNotify && event.xdestroywindow.window == m_followedWindow) {
            m_followedWindow = 0;
            // _NET_ACTIVE_WINDOW can still name it (our fill-in panel after
            // "Paste Now"): no application, as reading it would fail now.
            if (m_activeWindow == event.xdestroywindow.window)
                m_activeApplication.reset();
        }
    }
    // Queued on m_context so the reread and the answers to waiting activations run on the GUI
    // thread and after the mutex held here is released.
    if (activeWindowChanged) {
        // Waiting activations are answered on the GUI thread; this may be the event tap's.
        QMetaObject::invokeMethod(
            m_context.get(), [this] { this->activeWindowChanged(); }, Qt::QueuedConnection);
    }
    return activeWindowChanged;
}

const std::optional<RunningApplication> &X11FrontmostApplication::activeApplicationLocked()
{
    takeEventsLocked();
    // A change that comes in while the window is read is read again (a few
    // times at most: the answer of a window manager that never settles is the last read).
    for (int reads = 0; !m_activeKnown && reads < 3; ++reads) {
        // Set before the read, so an event taken at the end of this pass can clear it and force
        // another pass.
        m_activeKnown = true;
        m_activeWindow = activeWindowLocked();
        // Following starts before the properties are read, so a change between the read and the
        // next drain still arrives as an event.
        followWindowLocked(m_activeWindow);
        m_activeApplication = describeLocked(m_activeWindow);
        takeEventsLocked();
    }
    return m_activeApplication;
}

void X11FrontmostApplication::followWindowLocked(quint64 window)
{
    // The root's PropertyChangeMask from the constructor must stay: deselecting it here would stop
    // activations from being seen.
    if (window == DefaultRootWindow(m_display))
        window = 0; // the root's own events are selected for good
    if (window == m_followedWindow)
        return;
    // The previous window is deselected so its later property changes and destruction no longer
    // clear the kept answer.
    if (m_followedWindow != 0)
        XSelectInput(m_display, m_followedWindow, NoEventMask);
    m_followedWindow = window;
    // Selected before the window is read, so no change after the read is missed.
    if (window != 0)
        XSelectInput(m_display, window, StructureNotifyMask | PropertyChangeMask);
}

X11FrontmostApplication::~X11FrontmostApplication()
{
    X11Display::close(m_display);
}

std::optional<RunningApplication> X11FrontmostApplication::activeApplication()
{
    QMutexLocker lock(&m_mutex);
    if (!m_display)
        return std::nullopt;
    const std::optional<RunningApplication> &application = activeApplicationLocked();
    // Only applications of another process replace m_lastForeign; our own windows and the case of
    // no active window leave it as it was.
    if (application && !application->isOwnApplication)
        m_lastForeign = application;
    return application;
}

std::optional<RunningApplication> X11FrontmostApplication::lastForeignApplication()
{
    // Called before taking the lock because activeApplication locks m_mutex itself, and QMutex
    // isn't recursive.
    activeApplication();
    QMutexLocker lock(&m_mutex);
    return m_lastForeign;
}

bool X11FrontmostApplication::keyboardFocusIsWithin(quint64 windowId)
{
    QMutexLocker lock(&m_mutex);
    // Without a display no focus can be asked, and the check answers true rather than block the
    // caller.
    return !m_display || focusIsWithinLocked(windowId);
}

void X11FrontmostApplication::activateWindow(quint64 windowId, int timeoutMs, std::function<void(bool)> done)
{
    bool sent = false;
    bool alreadyActive = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_display && windowId != 0) {
            // Refreshes m_activeWindow from the drained events before it is compared.
            activeApplicationLocked();
            // The window manager names the active window only after it has
            // moved the focus: a window still named may have lost it already.
            alreadyActive = m_activeWindow == windowId && focusIsWithinLocked(windowId);
            if (!alreadyActive) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = windowId;
                event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
                event.xclient.format = 32;
                event.xclient.data.l[0]
                    = 2; // source: a pager, which window managers obey without focus-stealing checks
                // CurrentTime is sent as the request's timestamp instead of an event time.
                event.xclient.data.l[1] = CurrentTime;
                XSendEvent(m_display, DefaultRootWindow(m_display), False,
                           SubstructureRedirectMask | SubstructureNotifyMask, &event);
                XFlush(m_display);
                sent = true;
            }
        }
    }
    if (!sent) {
        if (done)
            QTimer::singleShot(0, m_context.get(), [done = std::move(done), alreadyActive] { done(alreadyActive); });
        return;
    }
    // The answer comes with the window manager's change of _NET_ACTIVE_WINDOW,
    // or from the time-out; the mutex is never held while waiting.
    auto pending = std::make_shared<PendingActivation>(PendingActivation{windowId, std::move(done)});
    m_pendingActivations.push_back(pending);
    // A negative time-out is treated as 0, so the timer fires on the next pass of the event loop.
    QTimer::singleShot(std::max(0, timeoutMs), m_context.get(), [this, pending] { activationTimedOut(pending); });
}

void X11FrontmostApplication::settleActivations()
{
    quint64 active = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_display)
            return;
        // The active window is read under the lock, and the callbacks below run without it, so a
        // callback may call back into this object.
        activeApplicationLocked();
        active = m_activeWindow;
    }
    PendingActivations settled;
    for (auto it = m_pendingActivations.begin(); it != m_pendingActivations.end();) {
        // Every waiting activation of the same window is answered at once; those of other windows
        // keep waiting for their own change or time-out.
        if ((*it)->windowId == active) {
            settled.push_back(*it);
            it = m_pendingActivations.erase(it);
        } else {
            ++it;
        }
    }
    // Answered after the list has been changed, so a callback that starts a new activation doesn't
    // touch the list while it is walked.
    for (const auto &pending : settled) {
        if (pending->done)
            pending->done(true);
    }
}

void X11FrontmostApplication::activationTimedOut(const std::shared_ptr<PendingActivation> &pending)
{
    const auto found = std::find(m_pendingActivations.begin(), m_pendingActivations.end(), pending);
    if (found == m_pendingActivations.end())
        return; // answered already
    m_pendingActivations.erase(found);
    bool active = false;
    {
        QMutexLocker lock(&m_mutex);
        // Reads the property from the server rather than the kept answer, which may lag behind
        // events not yet drained.
        active = activeWindowLocked() == pending->windowId;
        if (!active) {
            // Without a cooperating window manager, set the input focus directly.
            XSetInputFocus(m_display, pending->windowId, RevertToParent, CurrentTime);
            // XSync waits until the server has handled the focus request, so the checks below see
            // its result.
            XSync(m_display, False);
            // Counts as activated when the window manager now names the window, or when the focus
            // sits on exactly that window.
            active = activeWindowLocked() == pending->windowId || hasFocusLocked(pending->windowId);
        }
        // The round trips may have read events that the socket no longer signals.
        takeEventsLocked();
    }
    if (pending->done)
        pending->done(active);
}

bool X11FrontmostApplication::hasFocusLocked(quint64 window)
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    return focus == window;
}

bool X11FrontmostApplication::focusIsWithinLocked(quint64 window)
{
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(m_display, &focus, &revertTo);
    // No focus window, or the focus following the pointer: only the name tells.
    if (focus == None || focus == PointerRoot)
        return true;
    const Window root = DefaultRootWindow(m_display);
    // An application may keep the focus on a window inside its top-level one.
    while (focus != 0 && focus != root) {
        if (focus == window)
            return true;
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        // Fails where a window on the path is already gone; the answer is then false.
        if (!XQueryTree(m_display, focus, &rootReturn, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        focus = parent;
    }
    return false;
}

quint64 X11FrontmostApplication::activeWindowLocked()
{
    const Atom property = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    quint64 window = 0;
    // Asks for a single 32-bit item of type WINDOW; a missing or empty property gives count 0, so
    // the answer stays 0.
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), property, 0, 1, False, XA_WINDOW, &type, &format,
                           &count, &remaining, &data)
            == Success
        && data && count == 1 && format == 32) {
        // Xlib hands format-32 data back as an array of long, so the item is read as unsigned long
        // whatever the platform's width.
        window = *reinterpret_cast<unsigned long *>(data);
    }
    if (data)
        XFree(data);
    return window;
}

QString X11FrontmostApplication::stringPropertyLocked(quint64 window, const char *name)
{
    // True asks for an existing atom only: a name the server has never seen can't be set on any
    // window, so the answer is empty without creating the atom.
    const Atom property = XInternAtom(m_display, name, True);
    if (property == 0)
        return {};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    QString value;
    // The length is counted in 32-bit units, so at most 4096 bytes are read and a longer value is
    // cut off.
    if (XGetWindowProperty(m_display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data)
            == Success
        && data && format == 8) {
        value = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(count));
    }
    if (data)
        XFree(data);
    return value;
}

std::optional<RunningApplication> X11FrontmostApplication::describeLocked(quint64 window)
{
    // 0 stands for no active window, as activeWindowLocked answers when the property is missing.
    if (window == 0)
        return std::nullopt;
    RunningApplication application;
    application.windowId = window;

    const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    // _NET_ACTIVE_WINDOW can still name a window that has just closed (our
    // fill-in panel after "Paste Now"): it is no application, and reading
    // more of it would only fail with BadWindow.
    if (XGetWindowProperty(m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data)
        != Success)
        return std::nullopt;
    // A window without _NET_WM_PID still returns Success, with no data, and keeps processId at its
    // default.
    if (data && count == 1 && format == 32)
        application.processId = static_cast<qint64>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);

    XClassHint hint{};
    if (XGetClassHint(m_display, window, &hint)) {
        application.wmInstance = QString::fromLocal8Bit(hint.res_name);
        application.wmClass = QString::fromLocal8Bit(hint.res_class);
        XFree(hint.res_name);
        XFree(hint.res_class);
    }

    // A window of this process is known without a desktop lookup: it gets our own bundle
    // identifier and the terminal and selection flags stay at their defaults.
    application.isOwnApplication = application.processId == static_cast<qint64>(getpid());
    if (application.isOwnApplication) {
        application.bundleIdentifier = QString::fromLatin1(Paths::kBundleIdentifier);
        return application;
    }

    // The GTK application id is preferred; the KDE desktop file name is only read when the GTK one
    // is missing or empty.
    QString desktopId = stringPropertyLocked(window, "_GTK_APPLICATION_ID");
    if (desktopId.isEmpty())
        desktopId = stringPropertyLocked(window, "_KDE_NET_WM_DESKTOP_FILE");
    const DesktopEntry entry = desktopEntryFor(desktopId, application.wmClass, application.wmInstance);
    // Where no desktop entry is found, the window's class serves as identifier, and may itself be
    // empty.
    application.bundleIdentifier = !entry.id.isEmpty() ? entry.id : application.wmClass;
    application.isTerminal = entry.isTerminal || knownTerminalClasses().contains(application.wmClass.toLower())
        || knownTerminalClasses().contains(application.wmInstance.toLower());
    application.pastesPrimarySelection = pastesPrimarySelection(application.wmClass, application.wmInstance);
    return application;
}

void X11FrontmostApplication::loadDesktopEntriesLocked()
{
    if (m_desktopEntriesLoaded)
        return;
    m_desktopEntriesLoaded = true;
    // Earlier folders win: the user's own entries before the system's.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        // Subfolders count too, since their path becomes part of the desktop-file id.
        QDirIterator files(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // The desktop-file id: the path below the folder, '/' as '-', without ".desktop".
            const QString id
                = QDir(folder).relativeFilePath(path).chopped(8).replace(QLatin1Char('/'), QLatin1Char('-'));
            // An id seen in an earlier folder is kept, so a user's entry shadows the system entry
            // of the same id.
            if (m_desktopEntriesById.count(id))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            DesktopEntry entry{id, false};
            QString startupClass;
            bool inMainGroup = false;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                // Each group header switches the state, so keys are read only inside [Desktop
                // Entry] and ones from action groups are ignored.
                if (line.startsWith(QLatin1Char('[')))
                    inMainGroup = line == QLatin1String("[Desktop Entry]");
                else if (inMainGroup && line.startsWith(QLatin1String("Categories=")))
                    entry.isTerminal = line.mid(11).split(QLatin1Char(';')).contains(QLatin1String("TerminalEmulator"));
                else if (inMainGroup && line.startsWith(QLatin1String("StartupWMClass=")))
                    startupClass = line.mid(15).trimmed().toLower();
            }
            m_desktopEntriesById.emplace(id, entry);
            if (!startupClass.isEmpty())
                m_desktopIdByClass.emplace(startupClass, id);
        }
    }
}

X11FrontmostApplication::DesktopEntry
X11FrontmostApplication::desktopEntryFor(const QString &desktopId, const QString &wmClass, const QString &wmInstance)
{
    loadDesktopEntriesLocked();
    // Looks an id up exactly, then by case-insensitive equality or as the last dotted part:
    // "konsole" finds "org.kde.konsole"; with several matches, the first in the map's key order
    // wins.
    const auto byId = [this](const QString &id) -> std::optional<DesktopEntry> {
        if (id.isEmpty())
            return std::nullopt;
        if (const auto found = m_desktopEntriesById.find(id); found != m_desktopEntriesById.end())
            return found->second;
        for (const auto &[entryId, entry] : m_desktopEntriesById) {
            if (entryId.compare(id, Qt::CaseInsensitive) == 0
                || entryId.endsWith(QLatin1Char('.') + id, Qt::CaseInsensitive))
                return entry;
        }
        return std::nullopt;
    };
    if (!desktopId.isEmpty())
        return byId(desktopId).value_or(DesktopEntry{desktopId, false});
    // The class is tried before the instance, each first through StartupWMClass and then as a
    // desktop id.
    for (const QString &name : {wmClass, wmInstance}) {
        if (name.isEmpty())
            continue;
        if (const auto id = m_desktopIdByClass.find(name.toLower()); id != m_desktopIdByClass.end()) {
            if (const auto entry = m_desktopEntriesById.find(id->second); entry != m_desktopEntriesById.end())
                return entry->second;
        }
        if (const std::optional<DesktopEntry> entry = byId(name))
            return *entry;
    }
    // An empty id tells describeLocked to fall back on the window's class.
    return {};
}
