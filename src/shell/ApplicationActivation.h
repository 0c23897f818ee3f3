#pragma once

#include "platform/SharedInstance.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// The application normally runs in the system tray with no window and no
// taskbar entry. To show a main window it comes to the front; hiding it
// hides its windows and gives the focus back to the window of another
// application that had it before ours came up.
class ApplicationActivation : public QObject
{
    Q_OBJECT

public:
    static ApplicationActivation &shared() { return SharedInstance<ApplicationActivation>::get(); }
    static void resetForTesting() { SharedInstance<ApplicationActivation>::reset(); }

    // Unhides the application and makes it the active one. There is no dock
    // to go through on Linux: `viaDock` changes nothing.
    void bringToFront(bool viaDock);
    void activateAsRegularApp(bool ignoringOtherApps);
    // Shows, raises and activates one of our windows, bringing the application
    // forward. A window manager that keeps the focus from an application the
    // user has not touched for a while (a file handed over by a second start)
    // maps the window behind the active one: still not active a moment later,
    // it is activated as the user's own request.
    void showWindow(QWidget *window);

    // Hides every window of ours and returns the focus to the window that had it before.
    void hide();
    // Before an insertion: hides our windows only when one of them has the
    // keyboard, so that the target gets it back. Answers whether it hid them.
    bool hideForInsertion();
    // Shows the hidden windows again behind the window the user works in,
    // which keeps the keyboard (after an insertion into it, for example).
    void unhideWithoutActivating();
    bool isHidden() const { return m_hidden; }
    // A window closed while hidden stays closed when the application is unhidden.
    void forgetHiddenWindow(QWidget *window);

    // Closes the open edit sheets, then asks to quit: at once, or 500 ms
    // later when a sheet was open.
    void closeSheetsAndTerminate();

Q_SIGNALS:
    // Quitting was asked for; the application delegate decides.
    void terminationRequested();

private:
    friend class SharedInstance<ApplicationActivation>;
    ApplicationActivation() = default;

    void unhide(bool activating = true);
    // For a moment after our windows are shown again: when one of them takes
    // the keyboard, it goes back to `windowId`.
    void keepTheKeyboardWith(quint64 windowId);

    bool m_hidden = false;
    QList<QPointer<QWidget>> m_hiddenWindows;
};
