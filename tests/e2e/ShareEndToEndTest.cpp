// The share tool beside the running application: text piped into it becomes
// a snippet that the application takes over through the store's history and
// expands at once.
#include "ApplicationTest.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/SqliteDatabase.h"
#include "store/StoreHistory.h"

#include <QFile>
#include <QProcess>

#include <unistd.h>

namespace {

class ShareEndToEndTest : public ApplicationTest
{
protected:
    // Gives the open share window an abbreviation and adds the snippet.
    static void addWithAbbreviation(QProcess &share, const QString &abbreviation)
    {
        ASSERT_TRUE(waitUntil(
            [] { return !visibleWindowsNamed(QStringLiteral("^Add to Zorvan Scrivel$")).isEmpty(); }, 10000));
        ASSERT_TRUE(waitUntil([&share] { return activeWindowProcessId() == share.processId(); }, 10000));
        // The title field has the focus; the abbreviation is the next field.
        ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
        ASSERT_TRUE(typeKeys(abbreviation));
        ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
        ASSERT_TRUE(share.waitForFinished(10000)) << "nothing was added";
        EXPECT_EQ(share.exitCode(), 0) << share.readAllStandardError().toStdString();
    }
};

// Started as a desktop, a launcher or a key binding starts it, on /dev/null
// or with standard input closed, the tool takes the clipboard's text;
// standard input only when it is a pipe or a file.
TEST_F(ShareEndToEndTest, theClipboardIsTakenUnlessStandardInputIsAPipeOrAFile)
{
    ASSERT_TRUE(target.start());
    ASSERT_TRUE(target.copyToClipboard(QStringLiteral("From the clipboard")));
    const QString file = rootPath() + QStringLiteral("/shared.txt");
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("From a file");
    text.close();
    struct Start {
        const char *input;
        QString standardInput;
        QString abbreviation;
        QString expected;
    };
    const QList<Start> starts{
        {"/dev/null", QProcess::nullDevice(), QStringLiteral("zsnul"), QStringLiteral("From the clipboard")},
        {"a file", file, QStringLiteral("zsfil"), QStringLiteral("From a file")},
        {"closed", QString(), QStringLiteral("zscls"), QStringLiteral("From the clipboard")},
    };
    for (const Start &start : starts) {
        QProcess share;
        if (start.standardInput.isEmpty())
            share.setChildProcessModifier([] { ::close(STDIN_FILENO); });
        else
            share.setStandardInputFile(start.standardInput);
        share.start(QStringLiteral(ZS_SHARE_TOOL), {});
        ASSERT_TRUE(share.waitForStarted());
        addWithAbbreviation(share, start.abbreviation);
        PersistenceController::resetForTesting();
        Snippet *added = PersistenceController::shared().snippetForAbbreviation(start.abbreviation);
        ASSERT_TRUE(added) << start.input;
        EXPECT_EQ(added->plainText(), start.expected) << start.input;
    }
}

TEST_F(ShareEndToEndTest, pipedTextBecomesASnippetThatTheRunningApplicationExpands)
{
    launch();

    QProcess share;
    share.start(QStringLiteral(ZS_SHARE_TOOL), {});
    ASSERT_TRUE(share.waitForStarted());
    share.write("Shared by another program\n");
    share.closeWriteChannel();
    addWithAbbreviation(share, QStringLiteral("zshx"));

    // The application has merged the share tool's save once its mark of
    // what it merged, kept in the group's settings, reaches that save.
    std::optional<qint64> shared;
    {
        SqliteDatabase store;
        ASSERT_TRUE(store.open(storeFile())) << store.error().toStdString();
        shared = store.integerScalar(QStringLiteral("SELECT max(id) FROM HistoryTransaction WHERE author = '%1'")
                                         .arg(QLatin1String(kShareExtensionAuthor)));
    }
    ASSERT_TRUE(shared);
    const QString markKey = PersistenceController::historyMarkKey(QString::fromLatin1(kMainAppAuthor));
    EXPECT_TRUE(waitUntil(
        [&] {
            const UserDefaults group(QString::fromLatin1(Paths::kGroupIdentifier));
            return group.integerValue(markKey).value_or(0) >= *shared;
        },
        10000))
        << application.log().toStdString();
    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zshx ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Shared by another program ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
