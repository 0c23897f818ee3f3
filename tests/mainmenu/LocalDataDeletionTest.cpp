/*
 * Tests deleting local data: the whole store folder is moved into a backup folder on the desktop,
 * named by the time of the run, and the app quits without saving. SetUp replaces the Environment's
 * outside effects with stubs: a confirming key that is held by default, a temporary desktop, a
 * fixed clock, and counters for beeps, reveals and quits. Each test reads the outcome and those
 * stubs. The three tests cover a run without confirmation, a move that takes along unsaved edits,
 * and a move blocked by an existing folder of the same name.
 */
#include "mainmenu/LocalDataDeletion.h"

#include "library/LibraryTestSupport.h"
#include "store/SqliteDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

class LocalDataDeletionTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeCollection();
        environment.confirmingModifierHeld = [this] { return altHeld; };
        environment.desktopFolder = [this] { return desktop.path(); };
        // A fixed UTC clock, so the backup folder's name is known in advance and backup() can
        // spell it out.
        environment.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), QTimeZone::utc()); };
        environment.beep = [this] { ++beeps; };
        environment.reveal = [this](const QString &path) { revealed << path; };
        environment.quitWithoutSaving = [this] { ++quits; };
    }

    // The folder that holds the store file; a successful run moves this whole folder.
    QString storeFolder() { return QFileInfo(controller().storePath()).absolutePath(); }
    QString backup() const
    {
        return desktop.filePath(QStringLiteral("Zorvan Scrivel Local Data Backup - 2026-03-05 14:07:09 +0000"));
    }

    // Titles of the snippets in a store file, read from that file alone.
    static QStringList titlesInStoreAt(const QString &path)
    {
        // The file is read on its own, not through the controller, so the titles are what was
        // written to disk. A file that fails to open gives an empty list.
        SqliteDatabase database;
        if (!database.openImmutable(path))
            return {};
        SqliteStatement rows = database.prepare(QStringLiteral("SELECT title FROM Snippet"));
        QStringList titles;
        while (rows.next())
            titles << rows.text(0);
        return titles;
    }

    QTemporaryDir desktop;
    LocalDataDeletion::Environment environment;
    bool altHeld = true;
    int beeps = 0;
    int quits = 0;
    QStringList revealed;
};

TEST_F(LocalDataDeletionTest, BackupFolderNameUsesUniversalTime)
{
    // A time of 15:07:09 in a zone one hour ahead of UTC appears as 14:07:09 +0000 in the name.
    const QDateTime berlin(QDate(2026, 3, 5), QTime(15, 7, 9), QTimeZone("Europe/Berlin"));
    EXPECT_EQ(LocalDataDeletion::backupFolderName(berlin),
              QStringLiteral("Zorvan Scrivel Local Data Backup - 2026-03-05 14:07:09 +0000"));
}

TEST_F(LocalDataDeletionTest, WithoutTheConfirmingKeyNothingMoves)
{
    altHeld = false;
    const QString folder = storeFolder();
    // Without the key the run beeps once and leaves the store file, its folder and its open state
    // as they were.
    EXPECT_EQ(LocalDataDeletion::run(environment), LocalDataDeletion::Outcome::notConfirmed);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(QFileInfo::exists(controller().storePath()));
    EXPECT_FALSE(controller().isStoreClosed());
    EXPECT_FALSE(QFileInfo::exists(backup()));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST_F(LocalDataDeletionTest, MovesTheWholeSavedStoreAndQuitsWithoutWritingANewOne)
{
    const QString folder = storeFolder();
    const QString fileName = QFileInfo(controller().storePath()).fileName();
    // An edit the autosave has not written yet goes into the backup.
    greeting->applyTitle(QStringLiteral("Greeting, edited"));
    ASSERT_TRUE(controller().context()->hasChanges());

    // The title edited above is later found in the backup, so the run has to save pending edits
    // before it moves the folder.
    EXPECT_EQ(LocalDataDeletion::run(environment), LocalDataDeletion::Outcome::moved);
    EXPECT_EQ(revealed, QStringList{backup()});
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(QFileInfo::exists(folder));
    ASSERT_TRUE(QFileInfo::exists(QDir(backup()).filePath(fileName)));
    // Everything is in the main file: no write-ahead log is left beside it.
    EXPECT_FALSE(QFileInfo(QDir(backup()).filePath(fileName + QStringLiteral("-wal"))).size() > 0);

    // Whatever runs before the process ends makes no new store in the old place.
    cafe->applyTitle(QStringLiteral("Late change"));
    // A save after the move must not create the store again in the old folder, and the late title
    // must not reach the backup either.
    controller().save();
    EXPECT_FALSE(QFileInfo::exists(folder));

    const QStringList titles = titlesInStoreAt(QDir(backup()).filePath(fileName));
    EXPECT_TRUE(titles.contains(QStringLiteral("Greeting, edited")));
    EXPECT_FALSE(titles.contains(QStringLiteral("Late change")));
}

TEST_F(LocalDataDeletionTest, AFolderOfTheSameNameKeepsTheStoreWhereItWasAndOpen)
{
    // An empty folder already at the backup path makes the move fail; the checks then show nothing
    // was moved into it and nothing quit.
    ASSERT_TRUE(QDir().mkpath(backup()));
    EXPECT_EQ(LocalDataDeletion::run(environment), LocalDataDeletion::Outcome::moveFailed);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(revealed.isEmpty());
    EXPECT_TRUE(QDir(backup()).isEmpty());
    // The store is open again and saves where it always did.
    EXPECT_FALSE(controller().isStoreClosed());
    cafe->applyTitle(QStringLiteral("Saved after the failed move"));
    ASSERT_TRUE(controller().save());
    reopen();
    EXPECT_TRUE(titlesOf(controller().allSnippets()).contains(QStringLiteral("Saved after the failed move")));
}

} // namespace
