#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class AnimatedSmartSnippetBackgroundView;
class QEnterEvent;
class QLabel;
class QToolButton;
class QGraphicsOpacityEffect;

// The progress window's content: a rounded panel with the animated
// generation background, a header with the close button and the title, and
// either the line that tells that the text is being generated or the
// failure. A click anywhere in it but on the link to the settings closes it.
class SmartProgressView : public QWidget
{
    Q_OBJECT

public:
    explicit SmartProgressView(QWidget *parent = nullptr);

    // The view's own close action: cancels the generation and closes the window.
    void close();
    bool isHovering() const { return m_isHovering; }

    QLabel *statusLine() const { return m_statusLine; }
    QLabel *errorLabel() const { return m_errorLabel; }
    QLabel *openSettingsLink() const { return m_openSettings; }
    QToolButton *closeButton() const { return m_closeButton; }
    AnimatedSmartSnippetBackgroundView *background() const { return m_background; }

    // The text shown for an error message.
    static QString errorText(const QString &message);
    static bool isWrongKey(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void errorMessageChanged();
    void setHovering(bool hovering);

    bool m_isHovering = false;
    AnimatedSmartSnippetBackgroundView *m_background = nullptr;
    QToolButton *m_closeButton = nullptr;
    QGraphicsOpacityEffect *m_closeOpacity = nullptr;
    QLabel *m_statusLine = nullptr;
    QWidget *m_errorRow = nullptr;
    QLabel *m_errorLabel = nullptr;
    QLabel *m_openSettings = nullptr;
};

// The small floating window that shows while a smart snippet's answer is
// awaited. It floats above every window without taking the keyboard focus
// from the window the answer goes to. One window for the life of the process.
class SmartSnippetProgressWindowController : public QObject
{
    Q_OBJECT

public:
    static SmartSnippetProgressWindowController &shared();
    static void resetForTesting();
    ~SmartSnippetProgressWindowController() override;

    void showWindow();
    // Closes after an answer: the window is hidden and kept.
    void close();
    QWidget *window();
    SmartProgressView *view();
    bool isWindowVisible() const;

    // Opens the settings window on its current tab; the application sets it.
    void setOpenSettings(std::function<void()> openSettings) { m_openSettings = std::move(openSettings); }
    void openSettings();
    // Re-centres the window on the screen (its content has changed size).
    void centreWindow();

Q_SIGNALS:
    // The user closed the window (its close button, or a click into it).
    void closedByUser();

private:
    SmartSnippetProgressWindowController() = default;
    template <typename> friend class SharedInstance;

    void ensureWindow();

    QPointer<QWidget> m_window;
    QPointer<SmartProgressView> m_view;
    std::function<void()> m_openSettings;
};
