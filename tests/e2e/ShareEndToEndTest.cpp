// The share tool beside the running application: text piped into it becomes
// a snippet that the application takes over through the store's history and
// expands at once.
#include "ApplicationTest.h"

#include <QProcess>
#include <QTest>

namespace {

class ShareEndToEndTest : public ApplicationTest
{
};

TEST_F(ShareEndToEndTest, pipedTextBecomesASnippetThatTheRunningApplicationExpands)
{
    launch();

    QProcess share;
    share.start(QStringLiteral(ZS_SHARE_TOOL), {});
    ASSERT_TRUE(share.waitForStarted());
    share.write("Shared by another program\n");
    share.closeWriteChannel();
    ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("^Add to Zorvan Scrivel$")).isEmpty(); }, 10000));
    ASSERT_TRUE(waitUntil([&share] { return activeWindowProcessId() == share.processId(); }, 10000));
    // The title field has the focus; the abbreviation is the next field.
    ASSERT_TRUE(pressKeys(QStringLiteral("Tab")));
    ASSERT_TRUE(typeKeys(QStringLiteral("zshx")));
    ASSERT_TRUE(pressKeys(QStringLiteral("Return")));
    ASSERT_TRUE(share.waitForFinished(10000));
    EXPECT_EQ(share.exitCode(), 0) << share.readAllStandardError().toStdString();

    // The application merges the share tool's save within a second.
    QTest::qWait(1000);
    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zshx ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Shared by another program ")))
        << "target holds: " << target.fields[0].toStdString() << "\n" << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

} // namespace
