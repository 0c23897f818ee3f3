// The share tool beside the running application: text piped into it becomes
// a snippet that the application takes over through the store's history and
// expands at once.
#include "ApplicationTest.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/SqliteDatabase.h"
#include "store/StoreHistory.h"

#include <QProcess>

namespace {

class ShareEndToEndTest : public ApplicationTest
{};

TEST_F(ShareEndToEndTest, pipedTextBecomesASnippetThatTheRunningApplicationExpands)
{
    launch();

    QProcess share;
    share.start(QStringLiteral(ZS_SHARE_TOOL), {});
    ASSERT_TRUE(share.waitForStarted());
    share.write("Shared by another program\n");
    share.closeWriteChannel();
    ASSERT_TRUE(
        waitUntil([] { return !visibleWindowsNamed(QStringLiteral("^Add to Zorvan Scrivel$")).isEmpty(); }, 10000));
    ASSERT_TRUE(waitUntil([&share] { return activeWindowProcessId() == share.processId(); }, 10000));
    // The title field has the focus; the abbreviation is the next field.
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(typeKeys(QStringLiteral("zshx")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(share.waitForFinished(10000));
    EXPECT_EQ(share.exitCode(), 0) << share.readAllStandardError().toStdString();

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
