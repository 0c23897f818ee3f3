#include "shell/ApplicationActivation.h"

#include "platform/FrontmostApplication.h"
#include "platform/ServiceRegistry.h"
#include "shell/FloatingPanel.h"
#include "shell/SheetsModel.h"
#include "shell/SheetsModel2.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>

#include <memory>

namespace {
// How long the window manager has to return the focus before it is set directly.
constexpr int kFocusReturnMs = 300;
// How long after our windows are shown again a focus change is the window manager's, not the user's.
constexpr int kTakenOnShowMs = 1000;
} // namespace

void ApplicationActivation::unhide(bool activating)
{
    m_hidden = false;
    const QList<QPointer<QWidget>> hidden = std::exchange(m_hiddenWindows, {});
    for (const QPointer<QWidget> &window : hidden) {
        if (!window)
            continue;
        const bool wasWithoutActivating = window->testAttribute(Qt::WA_ShowWithoutActivating);
        window->setAttribute(Qt::WA_ShowWithoutActivating, wasWithoutActivating || !activating);
        window->show();
        window->setAttribute(Qt::WA_ShowWithoutActivating, wasWithoutActivating);
    }
}

void ApplicationActivation::unhideWithoutActivating()
{
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    const std::optional<RunningApplication> user = frontmost ? frontmost->activeApplication() : std::nullopt;
    if (user && !user->isOwnApplication && !m_hiddenWindows.isEmpty())
        keepTheKeyboardWith(user->windowId);
    unhide(false);
}

void ApplicationActivation::keepTheKeyboardWith(quint64 windowId)
{
    // Some window managers (openbox) read "shown without activating" from a
    // window property Qt doesn't set, and give a window shown again the
    // keyboard all the same: then it goes back to the user's window, which
    // one of ours took it from. Each window shown again may take it in turn.
    auto *watch = new QObject(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, watch, [windowId](QWindow *focused) {
        if (!focused)
            return;
        if (FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>())
            frontmost->activateWindow(windowId, kFocusReturnMs);
    });
    // A window of ours the user turns to later keeps the keyboard.
    QTimer::singleShot(kTakenOnShowMs, watch, &QObject::deleteLater);
}

void ApplicationActivation::bringToFront(bool)
{
    activateAsRegularApp(true);
}

void ApplicationActivation::activateAsRegularApp(bool)
{
    unhide();
    if (QWidget *active = QApplication::activeWindow()) {
        active->raise();
        active->activateWindow();
    }
}

void ApplicationActivation::showWindow(QWidget *window)
{
    bringToFront(false);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
    // Only a window that never got the keyboard is asked for again: one the
    // user has since left for another window stays where the user put it.
    auto *watch = new QObject(window);
    auto wasActive = std::make_shared<bool>(window->isActiveWindow());
    QObject::connect(qApp, &QApplication::focusChanged, watch, [window, wasActive] {
        *wasActive = *wasActive || window->isActiveWindow();
    });
    QTimer::singleShot(kFocusReturnMs, watch, [window, wasActive, watch] {
        FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
        if (frontmost && window->isVisible() && !*wasActive && !window->isActiveWindow())
            frontmost->activateWindow(window->winId(), kFocusReturnMs);
        watch->deleteLater();
    });
}

void ApplicationActivation::hide()
{
    m_hidden = true;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        const Qt::WindowType type = window->windowType();
        // Windows that the window manager does not manage are not ours to
        // hide: the tray icon lives in one, embedded in the tray, and hiding
        // it takes the icon away for good.
        const bool managed = !window->windowFlags().testFlag(Qt::BypassWindowManagerHint);
        const bool ordinaryWindow = managed && (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool);
        // An open fill-in window stays in sight: its insertion waits for the
        // user, and hidden it would hold back every later abbreviation unseen.
        const bool fillInWindow = qobject_cast<FloatingPanel *>(window) != nullptr;
        if (window->isVisible() && ordinaryWindow && !fillInWindow) {
            m_hiddenWindows.append(window);
            window->hide();
        }
    }
    // The focus goes back only where one of our windows took it from: when
    // the user has gone on to another application's window, it stays there.
    FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>();
    if (!frontmost)
        return;
    const std::optional<RunningApplication> active = frontmost->activeApplication();
    if (active && !active->isOwnApplication)
        return;
    if (const std::optional<RunningApplication> previous = frontmost->lastForeignApplication())
        frontmost->activateWindow(previous->windowId, kFocusReturnMs);
}

bool ApplicationActivation::hideForInsertion()
{
    // Typed into another application's window, the target already has the
    // keyboard: hiding our windows there would only bring them back over it
    // afterwards, and the window manager may give them the focus.
    if (FrontmostApplication *frontmost = ServiceRegistry::get<FrontmostApplication>()) {
        const std::optional<RunningApplication> active = frontmost->activeApplication();
        if (active && !active->isOwnApplication)
            return false;
    }
    hide();
    return true;
}

void ApplicationActivation::forgetHiddenWindow(QWidget *window)
{
    m_hiddenWindows.removeAll(window);
}

void ApplicationActivation::closeSheetsAndTerminate()
{
    bool sheetWasOpen = false;
    SheetsModel2 &macroSheets = SheetsModel2::shared();
    if (macroSheets.selectedMacroTextAttachment()) {
        macroSheets.setSelectedMacroTextAttachment(nullptr);
        sheetWasOpen = true;
    }
    SheetsModel &sheets = SheetsModel::shared();
    if (sheets.categoryBeingEdited()) {
        sheets.setCategoryBeingEdited(nullptr);
        sheetWasOpen = true;
    }
    if (sheets.snippetBeingEdited()) {
        sheets.setSnippetBeingEdited(nullptr);
        sheetWasOpen = true;
    }
    if (sheetWasOpen)
        QTimer::singleShot(500, this, [this] { Q_EMIT terminationRequested(); });
    else
        Q_EMIT terminationRequested();
}
