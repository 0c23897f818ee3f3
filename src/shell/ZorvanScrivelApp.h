#pragma once

#include <QKeySequence>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class AppDelegate;

// The application object: it owns the application delegate and the windows
// of the main window "Snippet Editor", the settings window and the welcome
// window; it opens them when the navigation model's flags ask for them, shows
// the folder-deletion confirmation and the statistics sheet over the main
// window, marks beta builds, and sends the log to its file when debug mode is
// switched on. The windows' contents come from their own subsystems through
// the factories below; until then they are empty.
class ZorvanScrivelApp : public QObject
{
    Q_OBJECT

public:
    static constexpr auto kMainWindowIdentifier = "Snippet-Editor";
    static constexpr auto kWelcomeWindowIdentifier = "Welcome7";
    static constexpr auto kSettingsWindowIdentifier = "Settings";
    static constexpr auto kAuxiliaryWindowIdentifier = "Fake-2";
    static constexpr int kBetaMarkingDelayMs = 2500;

    struct SceneContents {
        std::function<QWidget *()> mainWindow;
        std::function<QWidget *()> settings;
        std::function<QWidget *()> welcome;
        std::function<QWidget *()> statistics;
        // Fills the main window's menu bar when the window is made.
        std::function<void(QMainWindow *)> mainMenu;
    };

    explicit ZorvanScrivelApp(QObject *parent = nullptr);
    ~ZorvanScrivelApp() override;

    AppDelegate &delegate() { return *m_delegate; }
    void setSceneContents(SceneContents contents) { m_contents = std::move(contents); }
    // Each window's subsystem fills its own entry at start-up.
    const SceneContents &sceneContents() const { return m_contents; }
    SceneContents &sceneContents() { return m_contents; }

    void openEditorWindow();
    void openWelcomeWindow();
    void openSettingsWindow();
    // True shows the statistics sheet over the main window; dismissing it sets false.
    void setShowStatistics(bool show);
    bool showStatistics() const { return m_showStatistics; }

    QMainWindow *mainWindow() const;
    QWidget *welcomeWindow() const { return m_welcomeWindow; }
    QWidget *settingsWindow() const { return m_settingsWindow; }
    // The main window's subtitle: "Version …" for a beta build, else empty.
    QString betaSubtitle() const { return m_isBetaString; }

    // Opens the settings from every window of the application.
    static QKeySequence settingsShortcut();

    // "Version <version>" when the version names a beta (any letter case), else empty.
    static QString betaMarking(const QString &version);
    // The title and message of the folder-deletion confirmation.
    static QString deletionAlertTitle(const QString &folderTitle);
    static QString deletionAlertMessage(int snippetCount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QMainWindow *ensureMainWindow();
    void mainWindowAppeared();
    void restoreMainWindowGeometry();
    void saveMainWindowGeometry();
    void showCategoryDeletionAlert();
    void debugModeChanged();

    AppDelegate *m_delegate = nullptr;
    SceneContents m_contents;
    QPointer<QMainWindow> m_mainWindow;
    QPointer<QWidget> m_welcomeWindow;
    QPointer<QWidget> m_settingsWindow;
    bool m_showStatistics = false;
    QString m_isBetaString;
};
