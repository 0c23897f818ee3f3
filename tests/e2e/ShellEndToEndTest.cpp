// The application shell under a real X display: the command line, and the
// tray icon in a stand-alone tray (trayer) beside an insertion.
#include "ApplicationTest.h"
#include "E2eProcesses.h"

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// exitCode stays -1 when the run timed out or crashed, and output and errors then stay empty.
struct CommandLineRun {
    int exitCode = -1;
    QString output;
    QString errors;
};

// Runs the application binary with the given arguments and collects its exit code and both output
// streams as UTF-8.
CommandLineRun runApplication(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZS_APPLICATION), arguments);
    CommandLineRun run;
    // After 20 s the process is killed and reaped, and the run comes back with the default values,
    // so every exit-code check on it fails.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 rather than whatever exitCode() holds, so it can never pass as a clean
    // exit with code 0.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class ShellEndToEndTest : public ApplicationTest
{};

TEST_F(ShellEndToEndTest, helpAndVersionAreAnsweredWithoutStartingTheApplication)
{
    const CommandLineRun help = runApplication({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.output.contains(QLatin1String("Usage:"))) << help.output.toStdString();
    EXPECT_TRUE(help.output.contains(QLatin1String("--version"))) << help.output.toStdString();
    // The same import complaint is checked in onlyFilesThatExistAreHandedToTheImport, so here it
    // means --help was not passed on as a file.
    EXPECT_FALSE(help.errors.contains(QLatin1String("Unsupported file types"))) << help.errors.toStdString();

    const CommandLineRun version = runApplication({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output.trimmed(), QStringLiteral("Zorvan Scrivel " ZS_VERSION));

    // An unknown option must exit non-zero and name the option on standard error.
    const CommandLineRun unknown = runApplication({QStringLiteral("--no-such-option")});
    EXPECT_NE(unknown.exitCode, 0);
    EXPECT_TRUE(unknown.errors.contains(QLatin1String("no-such-option"))) << unknown.errors.toStdString();
}

// From a console without a display, each program still prints its usage and version.
TEST_F(ShellEndToEndTest, everyProgramAnswersHelpAndVersionWithoutADisplay)
{
    QProcessEnvironment console = QProcessEnvironment::systemEnvironment();
    // With every display variable removed, Qt can reach no display. Each program must therefore
    // answer these options before it opens any window.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"})
        console.remove(QString::fromLatin1(name));
    for (const char *program : {ZS_APPLICATION, ZS_SHARE_TOOL, ZS_PREVIEW_TOOL}) {
        for (const char *option : {"--help", "--version"}) {
            QProcess process;
            process.setProcessEnvironment(console);
            process.start(QString::fromUtf8(program), {QString::fromLatin1(option)});
            ASSERT_TRUE(process.waitForFinished(20000)) << program << " " << option;
            const QString output = QString::fromUtf8(process.readAllStandardOutput());
            const QString errors = QString::fromUtf8(process.readAllStandardError());
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << program << " " << option;
            EXPECT_EQ(process.exitCode(), 0) << program << " " << option << "\n" << errors.toStdString();
            // --help must print "Usage:" and --version must print the version string, both on
            // standard output.
            EXPECT_TRUE(output.contains(QLatin1String(qstrcmp(option, "--help") == 0 ? "Usage:" : ZS_VERSION)))
                << program << " " << option << "\n"
                << output.toStdString();
        }
    }
}

// The usage says what the programs take: pictures too.
TEST_F(ShellEndToEndTest, theUsageNamesPicturesAmongTheFilesTaken)
{
    // Each pair holds a program and the line its usage must contain about the files it takes.
    for (const auto &[program, files] : {std::pair{ZS_APPLICATION, "Snippet files and pictures to import."},
                                         std::pair{ZS_SHARE_TOOL, "A text file or a picture to add."}}) {
        QProcess process;
        process.start(QString::fromUtf8(program), {QStringLiteral("--help")});
        ASSERT_TRUE(process.waitForFinished(20000)) << program;
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(output.contains(QLatin1String(files))) << program << "\n" << output.toStdString();
    }
}

TEST_F(ShellEndToEndTest, onlyFilesThatExistAreHandedToTheImport)
{
    // A path under the test root that is never created.
    const QString missing = rootPath() + QStringLiteral("/no-such.zorvanscrivel");
    application.start({missing});
    // The "no such file" line comes first, and the monitor line shows that the start went on after
    // it. The missing check below then shows the file was dropped before the import.
    ASSERT_TRUE(application.waitForLine(QStringLiteral("no such file: ") + missing)) << application.log().toStdString();
    ASSERT_TRUE(application.waitForLine(QStringLiteral("Adding Monitor for Events")))
        << application.log().toStdString();
    EXPECT_FALSE(application.hasLine(QStringLiteral("Unsupported file types"))) << application.log().toStdString();
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

// Started from a terminal, the application prints what a user can act on
// and the line scripts wait for, that the keyboard monitor runs; the rest
// of its start (the system, the store's paths, the counts, the migrations)
// is for debug mode. Nothing goes to standard output.
TEST_F(ShellEndToEndTest, aStartPrintsOnlyTheMonitorLineUntilDebugModeIsOn)
{
    // A folder, and a snippet more than 30 days in the trash, whose removal
    // ten seconds after the start is the start's last step.
    const QString removal = QStringLiteral("Automatically deleting trashed snippet");
    // Saves the snippets, then resets the persistence layer, so the application reads the store
    // afresh instead of through this process's context.
    const auto writeStore = [] {
        ManagedObjectContext *context = PersistenceController::shared().context();
        auto *snippet = context->insertNewObject<Snippet>();
        snippet->setType(SnippetType::plainText);
        snippet->setPlainTextForPlainType(QStringLiteral("Kind regards"));
        snippet->setAbbreviation(QStringLiteral("zkr"));
        PersistenceController::shared().newFolder({snippet});
        auto *trashed = context->insertNewObject<Snippet>();
        trashed->setType(SnippetType::plainText);
        trashed->setPlainTextForPlainType(QStringLiteral("Old words"));
        // Forty days back is past the 30 days in the trash that lead to removal.
        trashed->setDeletionDate(QDateTime::currentDateTime().addDays(-40));
        ASSERT_TRUE(PersistenceController::shared().save());
        PersistenceController::resetForTesting();
    };
    writeStore();
    application.start();
    // Waits up to 30 s, because the removal comes ten seconds after the start.
    ASSERT_TRUE(application.waitForLine(removal, 30000)) << application.log().toStdString();
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
    QStringList others = application.lines();
    // Empty lines, the monitor line and the removal line are dropped. Any line that remains is an
    // extra start line printed without debug mode, and it fails the test.
    others.removeIf([&removal](const QString &line) {
        return line.isEmpty() || line.contains(kMonitorRuns) || line.contains(removal);
    });
    EXPECT_EQ(others, QStringList()) << application.log().toStdString();
    // Even the allowed lines must go to standard error, not standard output.
    EXPECT_EQ(application.standardOutput(), QString());

    // In debug mode the start's lines are all there, on standard error.
    SettingsController::shared().setDebugModeEnabled(true);
    SettingsController::shared().setDebugEnabledDate(QDateTime::currentDateTimeUtc());
    // Written again because the first run deleted the trashed snippet.
    writeStore();
    RunningApplication debugged;
    debugged.start();
    // Waits for the store path line, then expects the other debug start lines to be in the log as
    // well.
    ASSERT_TRUE(debugged.waitForLine(QStringLiteral("New DB path: "), 30000)) << debugged.log().toStdString();
    for (const char *line : {"Running ", "Old DB path: ", "Adding Monitor for Events"})
        EXPECT_TRUE(debugged.hasLine(QString::fromLatin1(line))) << line << "\n" << debugged.log().toStdString();
    EXPECT_TRUE(debugged.terminate()) << debugged.log().toStdString();
    EXPECT_EQ(debugged.standardOutput(), QString());
}

// Hiding the application's windows for an insertion leaves the icon in the tray.
TEST_F(ShellEndToEndTest, trayIconStaysInTheTrayAfterAnInsertion)
{
    TrayHost tray;
    ASSERT_TRUE(tray.start()) << "trayer did not come up";
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")}});
    application.start();
    ASSERT_TRUE(application.waitForLine(QStringLiteral("Adding Monitor for Events")))
        << application.log().toStdString();
    // The icon can take a while to reach the tray, so it is polled for up to 10 s.
    ASSERT_TRUE(waitUntil([this] { return showsTrayIcon(application.processId()); }, 10000))
        << "the icon never reached the tray";

    ASSERT_TRUE(target.start());
    ASSERT_TRUE(activate(target));
    // A known clipboard, so its return can show that the insertion has ended.
    ASSERT_TRUE(target.copyToClipboard(QStringLiteral("user words")));
    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    ASSERT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards, Ola ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    // The insertion has ended once the user's clipboard is back.
    EXPECT_TRUE(waitUntil(
        [this] {
            // Polled, because the clipboard comes back only after the snippet's text has reached
            // the target.
            return pressKeys(QStringLiteral("shift")) && target.reportClipboard()
                && target.clipboardText == QStringLiteral("user words");
        },
        10000));
    // Checked only once the insertion is over, since the application's windows are hidden during
    // it.
    EXPECT_TRUE(showsTrayIcon(application.processId())) << "the tray icon went away";
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
