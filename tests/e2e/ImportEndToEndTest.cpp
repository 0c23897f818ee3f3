// Files opened with the running application, as a file manager opens them
// (a second start with the file): the import sheet asks where they go, the
// user confirms it from the keyboard (and, for a CSV file, picks its columns
// in the options window), and the imported abbreviation then expands in
// another application's window.
#include "ApplicationTest.h"
#include "support/HostilePropertyLists.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

struct ImportCase {
    const char *name;
    const char *fileName;
    QByteArray contents;
    // Keys pressed in the CSV options window; none for files without one.
    QStringList csvOptionKeys;
};

void PrintTo(const ImportCase &importCase, std::ostream *out)
{
    *out << importCase.fileName;
}

QByteArray ownSnippetFile()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n"
           "\t<key>title</key>\n\t<string>Imported greeting</string>\n"
           "\t<key>abbreviation</key>\n\t<string>zimp</string>\n"
           "\t<key>plainText</key>\n\t<string>Imported from a file</string>\n"
           "\t<key>uuid</key>\n\t<string>3C1B0B9E-7E55-4D41-9C43-5B2F1A6E0A11</string>\n"
           "</dict>\n</plist>\n";
}

QByteArray csvFile()
{
    return "Title,Abbreviation,Text\n"
           "Other,zoth,Not this one\n"
           "Imported greeting,zimp,\"Imported from a file\"\n";
}

// The title of the window that has the focus, empty when none.
QString activeWindowName()
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    if (!xdotool.waitForFinished(5000) || xdotool.exitCode() != 0)
        return {};
    return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// Waits for a window of the application (its title followed by the
// application's name) to come up with the keyboard, as its sheets and
// windows do when they open for the user.
bool waitForActiveWindow(const QString &title)
{
    return waitUntil(
        [&title] {
            return activeWindowName().startsWith(title + QStringLiteral(" — ")) && activeWindowHasTheKeyboard();
        },
        10000);
}

// The importer's message names the application in its title bar and says
// "Some Files Were Not Imported" in its text.
bool waitForImportProblemsMessage()
{
    return waitUntil(
        [] { return activeWindowName() == QStringLiteral("Zorvan Scrivel") && activeWindowHasTheKeyboard(); }, 10000);
}

class ImportEndToEndTest : public ApplicationTest, public ::testing::WithParamInterface<ImportCase>
{};

TEST_P(ImportEndToEndTest, fileOpenedWithTheRunningApplicationIsImportedAndItsAbbreviationExpands)
{
    const ImportCase &importCase = GetParam();
    launch();
    const QString path = writeFile(QLatin1String(importCase.fileName), importCase.contents);

    RunningApplication opener;
    opener.start({path});
    ASSERT_TRUE(opener.waitForFinished());
    EXPECT_EQ(opener.exitCode(), 0);

    ASSERT_TRUE(waitForActiveWindow(QStringLiteral("Import Snippets")))
        << "the import sheet did not come up; the active window is \"" << activeWindowName().toStdString() << "\"\n"
        << application.log().toStdString();
    // "All Snippets" is chosen; Return imports.
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    if (!importCase.csvOptionKeys.isEmpty()) {
        ASSERT_TRUE(waitForActiveWindow(QStringLiteral("Import CSV"))) << application.log().toStdString();
        for (const QString &keys : importCase.csvOptionKeys)
            ASSERT_TRUE(pressKeys(keys));
    }
    ASSERT_TRUE(
        waitUntil([] { return visibleWindowsNamed(QStringLiteral("^Import (Snippets|CSV) ")).isEmpty(); }, 10000));

    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zimp ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Imported from a file ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
    // The import was saved: the next start finds the snippet in the store.
    EXPECT_EQ(storedUseCount(QStringLiteral("zimp")), 1);
}

class CommandLineImportEndToEndTest : public ApplicationTest
{};

// A backup of the other expander is a folder; named on the command line it is
// imported as the Import command imports it.
TEST_F(CommandLineImportEndToEndTest, backupFolderNamedOnTheCommandLineIsImported)
{
    SettingsController::shared().setDebugModeEnabled(true);
    SettingsController::shared().setDebugEnabledDate(QDateTime::currentDateTimeUtc());
    writeFile(QStringLiteral("Exports.textexpanderbackup/group_1_Work.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
              "\t<key>name</key>\n\t<string>Work</string>\n\t<key>snippetPlists</key>\n\t<array>\n\t\t<dict>\n"
              "\t\t\t<key>abbreviation</key>\n\t\t\t<string>zbak</string>\n"
              "\t\t\t<key>plainText</key>\n\t\t\t<string>From the backup</string>\n"
              "\t\t</dict>\n\t</array>\n</dict>\n</plist>\n");
    const QString folder = rootPath() + QStringLiteral("/Exports.textexpanderbackup");
    launch({folder});
    EXPECT_FALSE(application.hasLine(QStringLiteral("no such file"))) << application.log().toStdString();
    ASSERT_TRUE(application.waitForLine(QStringLiteral("createSnippetsFromDics 1 records")))
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
    EXPECT_EQ(storedUseCount(QStringLiteral("zbak")), 0);
}

// A file that can't be imported is named to the user, as after the Import command.
TEST_F(CommandLineImportEndToEndTest, damagedFileNamedOnTheCommandLineIsToldToTheUser)
{
    const QString damaged
        = writeFile(QStringLiteral("Damaged.zorvanscrivel"), "<?xml version=\"1.0\"?><plist><dict><key>");
    launch({damaged});
    ASSERT_TRUE(waitForActiveWindow(QStringLiteral("Import Snippets")))
        << "the import sheet did not come up; the active window is \"" << activeWindowName().toStdString() << "\"\n"
        << application.log().toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(waitForImportProblemsMessage())
        << "the active window is \"" << activeWindowName().toStdString() << "\"\n"
        << application.log().toStdString();
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

// More files than fit in one megabyte of paths, handed to the running
// application by a second start: every one is imported.
TEST_F(CommandLineImportEndToEndTest, moreFilesThanOneRequestHoldsAreAllImported)
{
    SettingsController::shared().setDebugModeEnabled(true);
    SettingsController::shared().setDebugEnabledDate(QDateTime::currentDateTimeUtc());
    launch();
    const QByteArray record = ownSnippetFile().replace("<key>uuid</key>", "<key>uuidNotUsed</key>");
    const QString folder = rootPath() + QStringLiteral("/handed");
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList files;
    // Long names: 5,000 of them make over 1 MB of paths.
    for (int i = 0; i < 5000; ++i) {
        files << folder + QStringLiteral("/%1 %2.zorvanscrivel").arg(i, 5, 10, QLatin1Char('0')).arg(QString(200, u'n'));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(record);
    }
    RunningApplication opener;
    opener.start(files);
    ASSERT_TRUE(opener.waitForFinished(30000));
    EXPECT_EQ(opener.exitCode(), 0) << opener.log().toStdString();

    ASSERT_TRUE(waitForActiveWindow(QStringLiteral("Import Snippets"))) << application.log().toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    // The progress window shows from the confirmation until every snippet is made and saved.
    ASSERT_TRUE(application.waitForLine(QStringLiteral("createSnippetsFromDics 5000 records"), 60000))
        << application.log().toStdString();
    ASSERT_TRUE(waitUntil([] { return visibleWindowsNamed(QStringLiteral("^Importing")).isEmpty(); }, 60000));
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
    PersistenceController::resetForTesting();
    EXPECT_EQ(PersistenceController::shared().allSnippets().size(), files.size());
}

// The CSV options window: each column's pop-up is reached with Alt and its
// underlined letter and set with Down ("None", then the file's columns).
INSTANTIATE_TEST_SUITE_P(
    Formats, ImportEndToEndTest,
    ::testing::Values(ImportCase{"ownSnippetFile", "greeting.zorvanscrivel", ownSnippetFile(), {}},
                      ImportCase{"csv",
                                 "snippets.csv",
                                 csvFile(),
                                 {QStringLiteral("alt+t"), QStringLiteral("Down"), QStringLiteral("alt+a"),
                                  QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("alt+x"),
                                  QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                                  QStringLiteral("Return")}}),
    [](const ::testing::TestParamInfo<ImportCase> &importCase) { return std::string(importCase.param.name); });

class HostileImportEndToEndTest : public ApplicationTest
{
protected:
    QString copyOfCorpusFile(const char *name, const QString &as)
    {
        QFile file(QStringLiteral(ZS_PROPERTY_LIST_CORPUS "/") + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return writeFile(as, file.readAll());
    }
};

// Files made to exhaust a property-list reader, opened with the running
// application: it names the ones it refuses and keeps running.
TEST_F(HostileImportEndToEndTest, refusedFilesAreNamedAndTheApplicationKeepsRunning)
{
    launch();
    const QStringList files{
        copyOfCorpusFile("nul-in-utf16-key.bplist", QStringLiteral("nul.zorvanscrivel")),
        copyOfCorpusFile("shared-7x12.bplist", QStringLiteral("shared.plist")),
        writeFile(QStringLiteral("nested.plist"), HostilePropertyLists::xmlChain(200'000)),
    };
    RunningApplication opener;
    opener.start(files);
    ASSERT_TRUE(opener.waitForFinished());
    ASSERT_TRUE(waitForActiveWindow(QStringLiteral("Import Snippets"))) << application.log().toStdString();
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));

    EXPECT_TRUE(waitForImportProblemsMessage())
        << "the active window is \"" << activeWindowName().toStdString() << "\"\n"
        << application.log().toStdString();
    for (const QString &refused : {files[1], files[2]})
        EXPECT_TRUE(application.waitForLine(QStringLiteral("ERROR: #4wtbrv - Failed to load ") + refused
                                            + QStringLiteral(" as a property list array")))
            << refused.toStdString() << "\n"
            << application.log().toStdString();
    EXPECT_TRUE(application.isRunning());
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    EXPECT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
