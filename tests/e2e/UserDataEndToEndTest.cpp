// The user's data in the running application: a store never damaged by files
// beside it, uses saved while expansions keep coming, files only the user can
// read, snippet text kept out of the log, and messages that leave the
// keyboard where the user is typing.
#include "ApplicationTest.h"
#include "store/SqliteDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Reads the whole file, and gives an empty array when it cannot be opened, so a missing file and
// an empty one look the same to the caller.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the permission bits together with setuid, setgid and sticky (07777) and drops the file
// type, so a folder compares equal to 0700. A failed stat gives mode_t(-1), which matches neither
// 0700 nor 0600, so a missing path fails the expectation.
mode_t modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : mode_t(-1);
}

class UserDataEndToEndTest : public ApplicationTest
{
protected:
    // The folder holding the store file; the stray log, the permission checks and the write-ahead
    // log are all looked for here.
    QString containerFolder() const { return QFileInfo(storeFile()).absolutePath(); }

    // What the store file holds for an abbreviation while the application runs.
    std::optional<qint64> useCountOnDisk(const QString &abbreviation) const
    {
        // A connection of its own, beside the application's, so it sees only what the application
        // has saved. It gives nullopt when the store cannot be opened or has no row for the
        // abbreviation, and a NULL count reads as 0. Callers use value_or(0) > 0, so all three
        // mean not saved yet.
        SqliteDatabase db;
        if (!db.open(storeFile()))
            return std::nullopt;
        auto statement = db.prepare(QStringLiteral("SELECT useCount FROM Snippet WHERE abbreviation = ?;"));
        statement.bindText(1, abbreviation);
        if (!statement.next())
            return std::nullopt;
        const qint64 count = statement.isNull(0) ? 0 : statement.integer(0);
        statement.reset();
        return count;
    }
};

TEST_F(UserDataEndToEndTest, foreignWriteAheadLogIsMovedAsideAndEverySnippetStays)
{
    QList<std::pair<QString, QString>> snippets;
    for (int i = 0; i < 300; ++i)
        snippets.append({QStringLiteral("zs%1").arg(i), QStringLiteral("Snippet number %1").arg(i)});
    storeSnippets(snippets);
    // The uncheckpointed log of another database, dropped beside the store.
    const QString other = rootPath() + QStringLiteral("/other.sqlite");
    // With automatic checkpoints off, the CREATE TABLE stays in this database's -wal file instead
    // of being moved into the database.
    SqliteDatabase foreign;
    ASSERT_TRUE(foreign.open(other));
    ASSERT_TRUE(foreign.exec(QStringLiteral("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
                                            "CREATE TABLE Snippet (pk INTEGER PRIMARY KEY);")));
    // The log is read while the connection is still open. Closing without a checkpoint leaves it
    // as it was, and an empty read would mean there is nothing to plant, so that is checked next.
    const QByteArray log = bytesOf(other + QStringLiteral("-wal"));
    foreign.closeWithoutCheckpoint();
    ASSERT_FALSE(log.isEmpty());
    // Written under the store's name with the -wal suffix, where SQLite looks for the store's own
    // log when it opens the store.
    QFile wal(storeFile() + QStringLiteral("-wal"));
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write(log);
    wal.close();

    launch();
    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zs299 ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("Snippet number 299 ")))
        << "target holds: " << target.fields[0].toStdString() << "\n"
        << application.log().toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();

    // Exactly one moved-aside copy, named from the store's file name, holding the planted bytes
    // unchanged.
    const QStringList moved = QDir(containerFolder()).entryList({QStringLiteral("private.sqlite-wal.stray-*")});
    ASSERT_EQ(moved.size(), 1) << application.log().toStdString();
    EXPECT_EQ(bytesOf(containerFolder() + QLatin1Char('/') + moved.first()), log);
    EXPECT_EQ(PersistenceController::shared().allSnippets().size(), 300);
    // The single typed use of zs299 is counted in the store, so the store stayed writable after
    // the foreign log was moved.
    EXPECT_EQ(storedUseCount(QStringLiteral("zs299")), 1);
}

// A store message appears while the user types elsewhere: the keys go on to
// the window they were meant for, and the message stays until it is answered.
TEST_F(UserDataEndToEndTest, storeMessageLeavesTheKeyboardWithTheUsersWindow)
{
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards, Ola")}});
    SqliteDatabase db;
    ASSERT_TRUE(db.open(storeFile()));
    // Without its SchemaVersion table the store is one the application refuses and reports in a
    // message. The bytes are taken now to show at the end that nothing was written to it.
    ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE SchemaVersion;")));
    db.close();
    const QByteArray before = bytesOf(storeFile());

    // The target starts first and is active when the message appears; the message must not take
    // the focus from it.
    startTarget();
    launch();
    ASSERT_TRUE(waitUntil([] { return !visibleWindowsNamed(QStringLiteral("Snippets Unavailable")).isEmpty(); }, 10000))
        << "no message about the store\n"
        << application.log().toStdString();
    EXPECT_EQ(activeWindowProcessId(), target.processId) << "the message took the keyboard";

    // The text holds blanks, which would answer the message if it had the keyboard; the message
    // must still be visible afterwards.
    ASSERT_TRUE(typeKeys(QStringLiteral("hi there ")));
    EXPECT_TRUE(waitForFirstField(target, QStringLiteral("hi there ")))
        << "target holds: " << target.fields[0].toStdString();
    EXPECT_FALSE(visibleWindowsNamed(QStringLiteral("Snippets Unavailable")).isEmpty())
        << "the typed blank answered the message";
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
    EXPECT_TRUE(bytesOf(storeFile()) == before) << "the refused store was written";
}

// One expansion every 1.5 s: each use asks for a save, and none of them may
// put off the save of the first.
TEST_F(UserDataEndToEndTest, useCountsReachTheDiskWhileExpansionsKeepComing)
{
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards")}});
    launch();
    startTarget();

    QElapsedTimer sinceFirstUse;
    bool onDisk = false;
    QString expected;
    // Up to five uses, each followed by at most 1.5 s of waiting for a saved count. The loop ends
    // at the first count seen on disk, so a save that every new use puts off leaves onDisk false.
    for (int use = 0; use < 5 && !onDisk; ++use) {
        ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
        expected += QStringLiteral("Kind regards ");
        ASSERT_TRUE(waitForFirstField(target, expected)) << "target holds: " << target.fields[0].toStdString();
        // The clock starts once the first expansion is visible. Later typing counts toward the
        // 4500 ms bound as well as the waits.
        if (use == 0)
            sinceFirstUse.start();
        onDisk = waitUntil([this] { return useCountOnDisk(QStringLiteral("zsig")).value_or(0) > 0; }, 1500);
    }
    EXPECT_TRUE(onDisk) << "no use was saved while the uses kept coming";
    EXPECT_LT(sinceFirstUse.elapsed(), 4500) << "the save came later than 3 s after the first use";
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

// Folders 0700 and files 0600 whatever the umask, older ones put right at start.
TEST_F(UserDataEndToEndTest, applicationFilesAreReadableByTheUserAlone)
{
    storeSnippets({{QStringLiteral("zsig"), QStringLiteral("Kind regards")}});
    const QString settingsFolder = rootPath() + QStringLiteral("/config/zorvan-scrivel");
    const QStringList settingsFiles = QDir(settingsFolder).entryList({QStringLiteral("*.json")}, QDir::Files);
    ASSERT_FALSE(settingsFiles.isEmpty());
    // As an older version under a permissive umask left them.
    ASSERT_EQ(::chmod(QFile::encodeName(containerFolder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(storeFile()).constData(), 0644), 0);
    for (const QString &file : settingsFiles)
        ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder + QLatin1Char('/') + file).constData(), 0644), 0);
    // With umask 022, files created during the run would get 0644 and folders 0755 unless the
    // application sets their modes itself. The old umask is put back once the use is saved.
    const mode_t previousUmask = ::umask(022);

    launch();
    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zsig ")));
    ASSERT_TRUE(waitForFirstField(target, QStringLiteral("Kind regards ")));
    // The use is saved: the store's log and index exist now.
    ASSERT_TRUE(waitUntil([this] { return useCountOnDisk(QStringLiteral("zsig")).value_or(0) > 0; }, 10000));
    ::umask(previousUmask);

    EXPECT_EQ(modeOf(containerFolder()), mode_t(0700));
    EXPECT_EQ(modeOf(settingsFolder), mode_t(0700));
    // Covers every file in the store folder, including the -wal file the saved use created; the
    // next check makes sure that file is there to be covered.
    for (const QString &file : QDir(containerFolder()).entryList(QDir::Files))
        EXPECT_EQ(modeOf(containerFolder() + QLatin1Char('/') + file), mode_t(0600)) << file.toStdString();
    EXPECT_TRUE(QFileInfo::exists(storeFile() + QStringLiteral("-wal")));
    for (const QString &file : QDir(settingsFolder).entryList({QStringLiteral("*.json")}, QDir::Files))
        EXPECT_EQ(modeOf(settingsFolder + QLatin1Char('/') + file), mode_t(0600)) << file.toStdString();
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();
}

TEST_F(UserDataEndToEndTest, macroValuesFromSnippetsStayOutOfTheLog)
{
    storeSnippets({{QStringLiteral("zkey"), QStringLiteral("a%specialKey:value=hushhushvalue:specialKey%b")},
                   {QStringLiteral("zdate"), QStringLiteral("%date:dateLength=secretlength:timeLength=none:date%")}});
    launch();
    startTarget();
    ASSERT_TRUE(typeKeys(QStringLiteral("zkey ")));
    // The expansion is in once the field ends with the text after the macro and the typed blank.
    ASSERT_TRUE(waitUntil([this] { return target.fields[0].endsWith(QLatin1String("b ")); }, 10000))
        << "target holds: " << target.fields[0].toStdString();
    // Each expansion's log line is waited for before the log is searched, so the absence checks
    // below run on a log that includes both expansions.
    ASSERT_TRUE(application.waitForLine(QStringLiteral("#Udh/3rrhd"))) << application.log().toStdString();
    ASSERT_TRUE(typeKeys(QStringLiteral("zdate ")));
    ASSERT_TRUE(application.waitForLine(QStringLiteral("#f4rvcev"))) << application.log().toStdString();
    ASSERT_TRUE(application.terminate());

    EXPECT_FALSE(application.log().contains(QLatin1String("hushhushvalue"))) << application.log().toStdString();
    EXPECT_FALSE(application.log().contains(QLatin1String("secretlength"))) << application.log().toStdString();
}

TEST_F(UserDataEndToEndTest, clearedEmptyAbbreviationIsDatedAtTheLaunchThatClearedIt)
{
    {
        // The old snippet is written through the in-process controller, with an empty string as
        // abbreviation and a 2020 date. The controller is reset before launch, so the store file
        // is what carries the snippet to the application.
        ManagedObjectContext *context = PersistenceController::shared().context();
        auto *snippet = context->insertNewObject<Snippet>();
        snippet->setPlainTextForPlainType(QStringLiteral("stored by an older version"));
        snippet->setPrimitiveValue(Snippet::abbreviationAttribute, QString());
        snippet->setModifiedDate(QDateTime(QDate(2020, 1, 2), QTime(3, 4), Qt::UTC));
        ASSERT_TRUE(PersistenceController::shared().save());
        PersistenceController::resetForTesting();
    }
    // The migration's line is for debug mode.
    SettingsController::shared().setDebugModeEnabled(true);
    SettingsController::shared().setDebugEnabledDate(QDateTime::currentDateTimeUtc());
    // Taken one second early, so a modified date stored with less than a second's precision still
    // counts as at or after the launch.
    const QDateTime launched = QDateTime::currentDateTimeUtc().addSecs(-1);
    launch();
    ASSERT_TRUE(application.waitForLine(QStringLiteral("Found 1 snippets with wrong empty abbreviation")));
    ASSERT_TRUE(application.terminate()) << application.log().toStdString();

    const QList<Snippet *> all = PersistenceController::shared().allSnippets();
    ASSERT_EQ(all.size(), 1);
    // The empty string is gone: the attribute now holds no value at all.
    EXPECT_FALSE(all.first()->primitiveValue(Snippet::abbreviationAttribute).isValid());
    EXPECT_GE(all.first()->modifiedDate(), launched) << "the change kept the date of 2020";
}

} // namespace
