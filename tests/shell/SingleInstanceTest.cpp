#include "shell/SingleInstance.h"

#include "shell/LoginItem.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>

class SingleInstanceTest : public IsolatedTest
{};

TEST_F(SingleInstanceTest, aSecondStartHandsItsFilesToTheFirst)
{
    SingleInstance first;
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    QSignalSpy reopened(&first, &SingleInstance::reopenRequested);

    SingleInstance second;
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(
        second.handOverToRunningInstance({QStringLiteral("/tmp/a.csv"), QStringLiteral("relative.zorvanscrivel")}));
    ASSERT_TRUE(reopened.wait(3000));
    const QStringList files = reopened.first().first().toStringList();
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files[0], QStringLiteral("/tmp/a.csv"));
    EXPECT_TRUE(files[1].startsWith(QLatin1Char('/'))) << "relative paths are made absolute by the sender";

    SingleInstance third;
    EXPECT_TRUE(third.handOverToRunningInstance({}));
    ASSERT_TRUE(reopened.wait(3000));
    EXPECT_TRUE(reopened.last().first().toStringList().isEmpty());
}

TEST_F(SingleInstanceTest, withoutARunningInstanceNothingAnswers)
{
    SingleInstance alone;
    EXPECT_FALSE(alone.handOverToRunningInstance({}));
}

TEST_F(SingleInstanceTest, theLoginItemIsAnAutostartEntry)
{
    EXPECT_FALSE(LoginItem::isEnabled());
    ASSERT_TRUE(LoginItem::setEnabled(true));
    EXPECT_TRUE(LoginItem::isEnabled());
    QFile entry(LoginItem::autostartEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() + QLatin1Char('"')));
    EXPECT_TRUE(LoginItem::autostartEntryPath().startsWith(rootPath()));
    ASSERT_TRUE(LoginItem::setEnabled(false));
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_TRUE(LoginItem::setEnabled(false)) << "switching off twice is fine";
}
