#pragma once

#include "platform/SharedInstance.h"
#include "shell/StatusMenuController.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class FloatingPanel;
class Snippet;
class QTextDocument;
class QTextEdit;

// Owns the application's windows and the long-lived window-side objects that
// several subsystems share: the main window "Snippet Editor", the settings
// window, the fill-in panel, the one editor text view, the status menu
// controller and the import window. It watches the main and settings
// windows; closing the main window returns the application to the tray.
//
// The views that fill these come from higher subsystems through factories
// installed at start-up.
class WindowsAndViewsManager : public QObject
{
    Q_OBJECT

public:
    // Builds the fill-in view for a text whose nested snippets are expanded;
    // the view takes the text as its own.
    using FillInViewFactory
        = std::function<QWidget *(std::unique_ptr<QTextDocument> text, bool expand, Snippet *snippet)>;
    using EditorTextViewFactory = std::function<QTextEdit *()>;
    using StatusMenuFactory = std::function<std::unique_ptr<StatusMenuController>()>;
    using ImportWindowFactory = std::function<QWidget *()>;

    static WindowsAndViewsManager &shared() { return SharedInstance<WindowsAndViewsManager>::get(); }
    static void resetForTesting() { SharedInstance<WindowsAndViewsManager>::reset(); }
    ~WindowsAndViewsManager() override;

    void setFillInViewFactory(FillInViewFactory factory) { m_fillInViewFactory = std::move(factory); }
    void setEditorTextViewFactory(EditorTextViewFactory factory) { m_editorTextViewFactory = std::move(factory); }
    void setStatusMenuFactory(StatusMenuFactory factory) { m_statusMenuFactory = std::move(factory); }
    void setImportWindowFactory(ImportWindowFactory factory) { m_importWindowFactory = std::move(factory); }

    // The hidden auxiliary window: any window handed over here is closed at once.
    QWidget *fakeWorkaroundWindow() const { return m_fakeWorkaroundWindow; }
    void setFakeWorkaroundWindow(QWidget *window);
    QWidget *editorWindow() const { return m_editorWindow; }
    void setEditorWindow(QWidget *window);
    QWidget *settingsWindow() const { return m_settingsWindow; }
    void setSettingsWindow(QWidget *window);

    // The fill-in panel, built on first use.
    FloatingPanel *textReplacementWindow();
    // Closes the fill-in panel when it is open.
    void closeTextReplacementWindow();
    // Expands the nested snippets of a copy of `text`, builds the fill-in
    // view in the panel, places and shows it. Callable from any thread: off
    // the main thread it moves there and returns at once.
    void showTextReplacementWindow(std::shared_ptr<const QTextDocument> text, bool expand, Snippet *snippet);

    // The one editor text view, built on first use; it is its own scroll area.
    QTextEdit *snippetEditorTextView();
    QTextEdit *scrollView() { return snippetEditorTextView(); }

    // The status item and its menu, built on first use.
    StatusMenuController *trayMenuController();

    QWidget *importSnippetsWindowController() const { return m_importWindow; }
    void loadImportSnippetsWindowController();

    // Closes the main, settings and import windows without the reaction to
    // the main window's closing.
    void closeAllWindows();

    // Where the panel's top-left corner goes when it is shown next to the
    // pointer: its right edge at the pointer, kept inside `visibleFrame`.
    static QPoint panelTopLeftNextToPointer(const QRect &visibleFrame, const QSize &panelSize, const QPoint &pointer);

Q_SIGNALS:
    void editorWindowChanged();
    void settingsWindowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class SharedInstance<WindowsAndViewsManager>;
    WindowsAndViewsManager() = default;

    void showTextReplacementWindowOnMainThread(std::shared_ptr<const QTextDocument> text, bool expand,
                                               Snippet *snippet);
    void placePanel(FloatingPanel &panel);
    void watchWindow(QWidget *window);
    void closeWithoutReaction(QWidget *window);
    void windowWillClose(QWidget *window);

    FillInViewFactory m_fillInViewFactory;
    EditorTextViewFactory m_editorTextViewFactory;
    StatusMenuFactory m_statusMenuFactory;
    ImportWindowFactory m_importWindowFactory;

    QPointer<QWidget> m_fakeWorkaroundWindow;
    QPointer<QWidget> m_editorWindow;
    QPointer<QWidget> m_settingsWindow;
    QPointer<QWidget> m_importWindow;
    QPointer<FloatingPanel> m_panel;
    QPointer<QTextEdit> m_editorTextView;
    std::unique_ptr<StatusMenuController> m_statusMenu;
    bool m_closingWithoutReaction = false;
};
