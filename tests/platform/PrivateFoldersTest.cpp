// The application's folders are 0700 and its files 0600 whatever the umask,
// and the ones an older version left open are closed at start.
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

// Reads the path's own permission bits, including setuid, setgid and sticky, because lstat does
// not follow a link. A failed lstat gives mode_t(-1), which matches no expected mode, so a missing
// path fails the check visibly.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

class PrivateFoldersTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // A 022 umask alone would give 0755 folders and 0644 files, so any 0700 or 0600 seen later
        // comes from the code under test. umask returns the old mask, which is kept for TearDown.
        m_previousUmask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(m_previousUmask);
        IsolatedTest::TearDown();
    }

private:
    // Replaced in SetUp and put back in TearDown, so later tests run under the process's own mask.
    mode_t m_previousUmask = 022;
};

TEST_F(PrivateFoldersTest, NewFoldersAndSettingsFilesAreTheUsersAlone)
{
    // The folder must exist right after it is asked for; a missing one would read as mode_t(-1).
    EXPECT_EQ(modeOf(Paths::groupContainer()), mode_t(0700));
    EXPECT_EQ(modeOf(Paths::settingsFolder()), mode_t(0700));
    UserDefaults suite(QStringLiteral("com.example.suite"));
    suite.setValue(QStringLiteral("key"), true);
    // The suite's file takes the suite's name inside the settings folder and must be 0600 even
    // though the umask allows 0644.
    EXPECT_EQ(modeOf(Paths::settingsFolder() + QStringLiteral("/com.example.suite.json")), mode_t(0600));
}

TEST_F(PrivateFoldersTest, FilesLeftOpenByAnOlderVersionAreClosedAtStart)
{
    // The files and subfolder are first created open, with modes set explicitly, so the startup
    // pass has something to tighten.
    const QString container = Paths::dataHome() + QStringLiteral("/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel");
    const QString documents = Paths::applicationDocumentsDirectory();
    ASSERT_TRUE(QDir().mkpath(container + QStringLiteral("/Backups")));
    ASSERT_TRUE(QDir().mkpath(documents));
    const QStringList files{container + QStringLiteral("/private.sqlite"),
                            container + QStringLiteral("/private.sqlite-wal"),
                            container + QStringLiteral("/Backups/old.sqlite"), Paths::logFilePath()};
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Set explicitly so the starting mode does not depend on how QFile created the file.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
    }
    for (const QString &folder : {container, container + QStringLiteral("/Backups"), documents})
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    // A link in the container is the user's business: what it points at is left alone.
    const QString outside = rootPath() + QStringLiteral("/shared.txt");
    // The link's target lies outside the container, under the test's own root.
    QFile(outside).open(QIODevice::WriteOnly);
    ASSERT_EQ(::chmod(QFile::encodeName(outside).constData(), 0644), 0);
    // A symbolic link. Following it while changing modes would tighten the outside file, which the
    // last check rules out.
    ASSERT_TRUE(QFile::link(outside, container + QStringLiteral("/link.txt")));

    Paths::makeApplicationFilesPrivate();

    // Each path is streamed with its check, so a failure names the file that kept its old mode.
    for (const QString &path : files)
        EXPECT_EQ(modeOf(path), mode_t(0600)) << path.toStdString();
    for (const QString &folder : {container, container + QStringLiteral("/Backups"), documents})
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
    EXPECT_EQ(modeOf(outside), mode_t(0644));
}

// A store its owner made read-only stays read-only: restricting takes access
// from others only, never gives the owner back what they took away.
TEST_F(PrivateFoldersTest, WhatTheOwnerMadeReadOnlyStaysReadOnly)
{
    const QString container = Paths::dataHome() + QStringLiteral("/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel");
    ASSERT_TRUE(QDir().mkpath(container));
    const QString store = container + QStringLiteral("/private.sqlite");
    QFile(store).open(QIODevice::WriteOnly);
    ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(container).constData(), 0555), 0);

    Paths::makeApplicationFilesPrivate();
    // The read-only container is still the one groupContainer names after the pass.
    EXPECT_EQ(Paths::groupContainer(), container);

    // Only group and other bits are cleared: 0444 & 0700 gives 0400, and 0555 & 0700 gives 0500.
    EXPECT_EQ(modeOf(store), mode_t(0400));
    EXPECT_EQ(modeOf(container), mode_t(0500));
    // Gives the owner write access back, because a folder at 0500 does not let its entries be
    // deleted afterwards.
    ASSERT_EQ(::chmod(QFile::encodeName(container).constData(), 0700), 0);
}

} // namespace
