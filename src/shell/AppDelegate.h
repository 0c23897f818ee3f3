#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

// The application's answers to its start, to quitting, to being opened again
// and to files opened with it. `launch` runs the launch sequence once the
// event loop runs; `terminate` is the one way to quit.
class AppDelegate : public QObject
{
    Q_OBJECT

public:
    enum class TerminateReply { now, cancel };

    // The question after a failed save at quit; answers true for "Quit anyway".
    using QuitAnywayQuestion = std::function<bool(const QString &message, const QString &informativeText)>;

    static constexpr auto kHasMigratedToVersion23 = "HasMigratedToVersion23";
    static constexpr auto kHasMigratedToVersion300g = "HasMigratedToVersion300g";
    // Where older versions kept the launch-at-login choice.
    static constexpr auto kLegacyLaunchAtLogin = "LaunchAtLogin";

    // Opens the store and arms its autosave.
    explicit AppDelegate(QObject *parent = nullptr);

    void setQuitAnywayQuestion(QuitAnywayQuestion question) { m_quitAnywayQuestion = std::move(question); }

    void applicationDidFinishLaunching() { launch(); }
    void launch();

    TerminateReply confirmTermination();
    void applicationWillTerminate();
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    // The application was started again: answers true after showing something.
    bool applicationShouldHandleReopen();
    void openFiles(const QStringList &paths);
    void openURLs(const QList<QUrl> &urls);

    // Asks to quit: confirms, stores the selection, saves, and ends the event loop.
    void terminate();
    // Quits at once, committing and saving nothing (the store has been closed
    // and its folder moved away: a save would make a new, empty store).
    void terminateWithoutSaving();
    bool hasTerminated() const { return m_terminated; }

    void registerFolderShortcuts();
    void purgeTrash();
    void migrateEmptyAbbreviations();
    void migrateCategories();
    void runLaunchMigrations();
    void expireDebugMode();

    // "Running <major>.<minor>" of the operating system.
    static QString runningSystemVersionLine();

Q_SIGNALS:
    // The application is about to end its event loop.
    void terminating();

private:
    QuitAnywayQuestion m_quitAnywayQuestion;
    bool m_skipFinalSave = false;
    bool m_terminated = false;
};
