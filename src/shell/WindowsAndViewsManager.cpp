/*
 * Keeps the shared windows and views, building the fill-in panel, the editor text view and the
 * status menu controller lazily on first request, each from an installed factory where one is set.
 * Windows handed to it are watched through eventFilter: closing the main window hides the
 * application, closes the main, settings and import windows and counts the close, while
 * closeWithoutReaction holds back that reaction during its own closes. Fill-in requests from any
 * thread are moved to the manager's thread, where a copy of the text gets its nested snippets
 * expanded before the panel is filled, placed and shown.
 */
#include "shell/WindowsAndViewsManager.h"

#include "platform/Log.h"
#include "richtext/RichText.h"
#include "shell/ApplicationActivation.h"
#include "shell/FloatingPanel.h"
#include "shell/ShellServices.h"
#include "shell/StatusMenuController.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QScreen>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QThread>
#include <QWindowStateChangeEvent>

namespace {

// Until the status menu is connected: a controller that shows nothing.
class NoStatusMenu final : public StatusMenuController
{
public:
    // Every call does nothing, so callers never need to test the controller for null.
    void setUpMenus() override {}
    void popUpMenu(Category *, bool) override {}
    void flashStatusIcon() override {}
};

QTextEdit *configuredEditorTextView(QTextEdit *view)
{
    view->setUndoRedoEnabled(true);
    view->setAcceptRichText(true);
    view->setAutoFormatting(QTextEdit::AutoNone);
    // The root frame's margins give the text 2 pixels of room at the sides and 8 above and below.
    QTextFrameFormat inset = view->document()->rootFrame()->frameFormat();
    inset.setLeftMargin(2);
    inset.setRightMargin(2);
    inset.setTopMargin(8);
    inset.setBottomMargin(8);
    view->document()->rootFrame()->setFrameFormat(inset);
    return view;
}

} // namespace

// The QPointer members are null once their objects were destroyed elsewhere, so only surviving
// ones are deleted.
WindowsAndViewsManager::~WindowsAndViewsManager()
{
    delete m_panel;
    delete m_editorTextView;
}

void WindowsAndViewsManager::setFakeWorkaroundWindow(QWidget *window)
{
    // The QPointer becomes null once the deferred deletion has run, so fakeWorkaroundWindow() then
    // answers null.
    m_fakeWorkaroundWindow = window;
    if (window) {
        window->close();
        // Released when closed, also when it was never shown.
        window->deleteLater();
    }
}

void WindowsAndViewsManager::setEditorWindow(QWidget *window)
{
    // Setting the same window again neither reinstalls the filter nor emits the signal.
    if (window == m_editorWindow)
        return;
    m_editorWindow = window;
    watchWindow(window);
    Q_EMIT editorWindowChanged();
}

void WindowsAndViewsManager::setSettingsWindow(QWidget *window)
{
    if (window == m_settingsWindow)
        return;
    m_settingsWindow = window;
    watchWindow(window);
    Q_EMIT settingsWindowChanged();
}

void WindowsAndViewsManager::watchWindow(QWidget *window)
{
    if (window) {
        // Removing first leaves a single installation of this filter, however often the same
        // window is watched.
        window->removeEventFilter(this);
        window->installEventFilter(this);
    }
}

FloatingPanel *WindowsAndViewsManager::textReplacementWindow()
{
    // A panel that was destroyed leaves the QPointer null, and the next call builds a new one.
    if (!m_panel)
        m_panel = new FloatingPanel();
    return m_panel;
}

void WindowsAndViewsManager::closeTextReplacementWindow()
{
    if (m_panel)
        m_panel->close();
}

void WindowsAndViewsManager::showTextReplacementWindow(std::shared_ptr<const QTextDocument> text, bool expand,
                                                       Snippet *snippet)
{
    // Off the manager's thread the call is queued onto it; the lambda keeps the shared text alive
    // until it runs.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this,
            [this, text = std::move(text), expand, snippet] {
                showTextReplacementWindowOnMainThread(text, expand, snippet);
            },
            Qt::QueuedConnection);
        return;
    }
    showTextReplacementWindowOnMainThread(std::move(text), expand, snippet);
}

void WindowsAndViewsManager::showTextReplacementWindowOnMainThread(std::shared_ptr<const QTextDocument> text,
                                                                   bool expand, Snippet *snippet)
{
    FloatingPanel *panel = textReplacementWindow();
    // The panel works on its own copy: the caller's text, often a snippet's
    // cached one, must not take in the expanded nested snippets.
    std::unique_ptr<QTextDocument> expanded(text ? RichText::copyDocument(*text) : std::make_unique<QTextDocument>());
    ShellServices::current().expandNestedSnippets(*expanded);
    // The shared preview text belongs to the editor's preview: a panel that
    // wrote it would follow the main window's selection and paste another snippet.

    if (!m_fillInViewFactory) {
        Log::warning("f1LLpnl",
                     QStringLiteral("No fill-in view is available; the snippet's fields can't be filled in."));
        return;
    }
    panel->setContentView(m_fillInViewFactory(std::move(expanded), expand, snippet));
    // placePanel reads the panel's frame size, so it runs after the content is set.
    placePanel(*panel);
    panel->showWithKeyboard();
}

void WindowsAndViewsManager::placePanel(FloatingPanel &panel)
{
    const QPoint pointer = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(pointer);
    // The screen under the pointer, else the primary one; with no screen at all the panel is shown
    // where it already was.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect visible = screen->availableGeometry();
    const QSize size = panel.frameGeometry().size();
    const QPoint topLeft
        = SettingsController::shared().previewWindowPosition() == PreviewWindowPosition::nextToCursor
        ? panelTopLeftNextToPointer(visible, size, pointer)
        : visible.center() - QPoint(size.width() / 2, size.height() / 2);
    panel.move(FloatingPanel::topLeftInside(visible, size, topLeft));
}

QPoint WindowsAndViewsManager::panelTopLeftNextToPointer(const QRect &visibleFrame, const QSize &panelSize,
                                                         const QPoint &pointer)
{
    // Screen coordinates grow downwards here: the panel hangs below the pointer.
    int left = pointer.x() - panelSize.width();
    // Example: visible area at 0,0 of 1920 × 1080, panel 400 × 300, pointer (100, 900): left −300
    // is raised to 0, and top 900 is lowered to 1080 − 300 = 780.
    if (left < visibleFrame.left())
        left = visibleFrame.left();
    else
        left = qMin(left, visibleFrame.left() + visibleFrame.width() - panelSize.width());
    int top = pointer.y();
    if (top < visibleFrame.top())
        top = visibleFrame.top();
    else
        top = qMin(top, visibleFrame.top() + visibleFrame.height() - panelSize.height());
    return {left, top};
}

QTextEdit *WindowsAndViewsManager::snippetEditorTextView()
{
    if (!m_editorTextView)
        m_editorTextView
            = configuredEditorTextView(m_editorTextViewFactory ? m_editorTextViewFactory() : new QTextEdit());
    return m_editorTextView;
}

StatusMenuController *WindowsAndViewsManager::trayMenuController()
{
    if (!m_statusMenu) {
        // A factory that returns null still leads to the NoStatusMenu, and the controller is built
        // only once.
        if (m_statusMenuFactory)
            m_statusMenu = m_statusMenuFactory();
        if (!m_statusMenu)
            m_statusMenu = std::make_unique<NoStatusMenu>();
    }
    return m_statusMenu.get();
}

void WindowsAndViewsManager::loadImportSnippetsWindowController()
{
    // Without a factory nothing is built, and a later call tries again.
    if (!m_importWindow && m_importWindowFactory) {
        m_importWindow = m_importWindowFactory();
        watchWindow(m_importWindow);
    }
}

void WindowsAndViewsManager::closeWithoutReaction(QWidget *window)
{
    if (!window)
        return;
    // std::exchange keeps the earlier flag, so a nested call restores it instead of clearing it
    // too soon; while it is set, eventFilter skips windowWillClose, which keeps closeAllWindows,
    // itself called from windowWillClose, from running that reaction again on the main window.
    const bool wasClosing = std::exchange(m_closingWithoutReaction, true);
    window->close();
    ApplicationActivation::shared().forgetHiddenWindow(window);
    m_closingWithoutReaction = wasClosing;
}

void WindowsAndViewsManager::closeAllWindows()
{
    closeWithoutReaction(m_editorWindow);
    closeWithoutReaction(m_settingsWindow);
    closeWithoutReaction(m_importWindow);
}

void WindowsAndViewsManager::windowWillClose(QWidget *window)
{
    // Only the main window's closing has a reaction; the other watched windows close without one.
    if (window != m_editorWindow)
        return;
    ApplicationActivation &application = ApplicationActivation::shared();
    if (!application.isHidden())
        application.hide();
    closeAllWindows();
    SettingsController &settings = SettingsController::shared();
    // Counted once per close of the main window outside closeWithoutReaction, since the closes
    // made there skip this method.
    settings.setNumberOfEditorCloses(settings.numberOfEditorCloses() + 1);
}

bool WindowsAndViewsManager::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWidget *>(watched);
    if (!window)
        return false;
    switch (event->type()) {
    case QEvent::Close:
        if (!m_closingWithoutReaction)
            windowWillClose(window);
        break;
    case QEvent::WindowStateChange:
        // The main window has no full-screen mode.
        if (window == m_editorWindow && window->isFullScreen())
            window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
        break;
    default:
        break;
    }
    // Always false, so the watched windows still handle every event themselves.
    return false;
}
