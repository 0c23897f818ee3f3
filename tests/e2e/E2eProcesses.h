#pragma once

#include "support/PasteTargetProcess.h"

#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>

// The real application, started as a user would start it, with what it logs
// on standard error kept line by line.
class RunningApplication
{
public:
    RunningApplication();
    ~RunningApplication();
    RunningApplication(const RunningApplication &) = delete;
    RunningApplication &operator=(const RunningApplication &) = delete;

    void start(const QStringList &arguments = {});
    // Waits until a logged line contains `text`.
    bool waitForLine(const QString &text, int timeoutMs = 10000);
    bool hasLine(const QString &text) const;
    bool waitForFinished(int timeoutMs = 10000);
    // SIGTERM; answers whether the application ended with exit code 0.
    bool terminate(int timeoutMs = 10000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    qint64 processId() const { return m_process.processId(); }
    int exitCode() const { return m_process.exitCode(); }
    // Everything logged, for failure messages.
    QString log() const { return m_lines.join(QLatin1Char('\n')); }
    // The logged lines, one by one.
    QStringList lines() const { return m_lines; }
    // What it wrote to standard output so far.
    QString standardOutput();

private:
    void readLines();

    QProcess m_process;
    QStringList m_lines;
    QByteArray m_output;
};

// Raises the target and waits until the window manager made it active.
bool activate(PasteTarget &target);
// Clicks into one of the target's fields (the first by default), as a user
// moves there with the pointer, and waits until the window manager made it active.
bool clickInto(PasteTarget &target, int field = 0);
// Waits until the target's first field holds `text`.
bool waitForFirstField(PasteTarget &target, const QString &text, int timeoutMs = 10000);

// Switches the display's keyboard layout (setxkbmap), e.g. "us", "de", "fr".
bool setKeyboardLayout(const QString &layout);
// Types a text at a pace an attentive typist would not reach (a key every 20 ms).
bool typeKeys(const QString &text);
bool pressKeys(const QString &keys);
// The process id of the active window, 0 when none.
qint64 activeWindowProcessId();
// Whether the keyboard's focus is in the window the window manager calls
// active: it names a window active a moment before the focus moves there,
// and a key sent in that moment goes to no window.
bool activeWindowHasTheKeyboard();
// Whether letters typed now reach the active window of the process: it has
// the keyboard's focus, and no other client keeps the letter keys from it.
bool lettersReachTheActiveWindowOf(qint64 processId);
// The visible pop-up windows (menus, tool tips) of a process.
QStringList visiblePopupWindows(qint64 processId);
// The visible menus of a process: its pop-ups that are no tool tips.
QStringList visibleMenuWindows(qint64 processId);
// Whether a menu of the process is open and holds the keyboard and the
// pointer: what is typed and clicked from now on reaches it.
bool menuHoldsTheInput(qint64 processId);
// The visible windows whose title matches `name` (a regular expression of xdotool).
QStringList visibleWindowsNamed(const QString &name);

// A stand-alone system tray (trayer) on the display, for the application's tray icon.
class TrayHost
{
public:
    ~TrayHost();
    // Starts the tray along the screen's "top" or "bottom" edge, at its right
    // end, and waits until it is shown.
    bool start(const QString &edge = QStringLiteral("top"));

private:
    QProcess m_process;
};

// Whether the process shows a tray icon: a mapped window, wider than a pixel,
// that the window manager does not manage and that lies inside the tray.
bool showsTrayIcon(qint64 processId);
// The window of the process's tray icon, empty when it shows none.
QString trayIconWindow(qint64 processId);
// Where a window is on the screen.
QRect windowGeometry(const QString &window);
// Moves and sizes `window` to `geometry` and waits until the window manager did.
bool placeWindow(const QString &window, const QRect &geometry);
// A left click in the middle of a window, as a user clicks an icon.
bool clickWindow(const QString &window);
// The middle of what shows the selection colour (a selected row, a default
// button) in a part of the screen; null when nothing does.
QPoint selectionIn(const QRect &area);
// The left button pressed at `from`, the pointer moved by hand to `to`, and let go there.
bool dragWithTheMouse(const QPoint &from, const QPoint &to);
