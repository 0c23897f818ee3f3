#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>

// An application as the frontmost-window service sees it.
struct RunningApplication {
    quint64 windowId = 0; // the active top-level window (X11 window id)
    qint64 processId = 0; // 0 when the window doesn't say
    // The application identifier: the desktop-file id where known
    // ("org.gnome.TextEditor"), else the WM_CLASS class; the application's
    // own windows answer its own identifier (Paths::kBundleIdentifier).
    QString bundleIdentifier;
    QString wmClass; // WM_CLASS class
    QString wmInstance; // WM_CLASS instance
    bool isTerminal = false; // a terminal emulator: pastes with Ctrl+Shift+V
    bool isOwnApplication = false; // one of this process's windows
    // xterm and rxvt bind no paste to Ctrl+Shift+V: they paste the primary
    // selection with Shift+Insert.
    bool pastesPrimarySelection = false;

    // Same application: same identifier and process (the window may differ).
    bool isSameApplication(const RunningApplication &other) const
    {
        return bundleIdentifier == other.bundleIdentifier && processId == other.processId;
    }
};

// The frontmost application and its window. On X11 from _NET_ACTIVE_WINDOW,
// WM_CLASS and _NET_WM_PID. Safe to call from any thread.
class FrontmostApplication
{
public:
    virtual ~FrontmostApplication() = default;

    // The application of the active window, or none (no window manager, no
    // display, the desktop itself).
    virtual std::optional<RunningApplication> activeApplication() = 0;

    // The last active application that was not this one: the target of an
    // insertion started from one of our own windows or menus.
    virtual std::optional<RunningApplication> lastForeignApplication() = 0;

    // Asks the window manager to focus the window and returns at once, so
    // that nothing waits where keys pass. `done` (optional) is called later on
    // the GUI thread with whether the window became the active one within
    // `timeoutMs`. Called on the GUI thread.
    virtual void activateWindow(quint64 windowId, int timeoutMs, std::function<void(bool active)> done = {}) = 0;

    // Whether the keyboard's focus is in the window or a window inside it,
    // as the display server has it now; true where that can't be told.
    virtual bool keyboardFocusIsWithin(quint64 windowId)
    {
        Q_UNUSED(windowId);
        return true;
    }
};
