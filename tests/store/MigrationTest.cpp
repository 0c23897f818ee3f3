/*
 * Tests the migration run when the store is first opened. If no store file exists yet, the
 * contents of the previous group container (a folder named iosGroupID under Paths::dataHome()) are
 * copied in. If that leaves no store, an older store file from the documents directory is copied
 * instead. Each store is copied with its "-wal" and "-shm" companions, since saved changes may
 * live only there. An existing store is never overwritten, and a failed copy leaves neither a
 * partial store nor ".migration-*" leftovers. Settings from the previous defaults suite are
 * written to the shared defaults.
 */
#include "StoreTestSupport.h"
#include "platform/Paths.h"
#include "platform/UserDefaults.h"
#include "store/GroupIDMigrator.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// A store file written directly, with one snippet; while it stays open its
// last change is still in the "-wal" companion.
class FixtureStore
{
public:
    // The context gets the store's address before the store is opened; it is first used only after
    // a successful open.
    FixtureStore(const QString &path, const QString &abbreviation)
        : m_context(&m_store, false)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QString error;
        m_opened = m_store.open(path, &error);
        // A failed open leaves m_saved false as well, so ready() reports the failure.
        if (!m_opened)
            return;
        auto *snippet = m_context.insertNewObject<Snippet>();
        snippet->setPrimitiveValue(Snippet::abbreviationAttribute, abbreviation);
        snippet->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("text of ") + abbreviation);
        m_saved = m_context.save(&error);
    }
    bool ready() const { return m_opened && m_saved; }

private:
    // Declared before m_context, so the store is built first and destroyed after the context that
    // uses it.
    ObjectStore m_store;
    ManagedObjectContext m_context;
    bool m_opened = false;
    bool m_saved = false;
};

class MigrationTest : public StoreTest
{
protected:
    QString currentContainer() const { return QFileInfo(storeFile()).absolutePath(); }
    QString previousContainer() const
    {
        return Paths::dataHome() + QLatin1Char('/') + GroupIDMigrator::shared().iosGroupID;
    }
    QString olderStore() const
    {
        return Paths::applicationDocumentsDirectory() + QStringLiteral("/Zorvan_Scrivels.sqlite");
    }

    // A store whose snippet lives only in its "-wal" companion, copied as the three files to `path`.
    void placeStoreWithCompanions(const QString &path, const QString &abbreviation)
    {
        // One scratch file per abbreviation, so fixtures placed by the same test do not share
        // files.
        const QString scratch = rootPath() + QStringLiteral("/scratch/") + abbreviation + QStringLiteral(".sqlite");
        // The fixture stays open until this function returns, so the copies are taken while the
        // snippet is still only in the "-wal" file.
        FixtureStore fixture(scratch, abbreviation);
        ASSERT_TRUE(fixture.ready());
        ASSERT_TRUE(QFileInfo::exists(scratch + QStringLiteral("-wal")));
        QDir().mkpath(QFileInfo(path).absolutePath());
        // All three files are copied; copying the main file alone would lose the snippet.
        for (const QString &suffix : {QString(), QStringLiteral("-shm"), QStringLiteral("-wal")})
            ASSERT_TRUE(QFile::copy(scratch + suffix, path + suffix)) << suffix.toStdString();
    }

    bool finds(const QString &abbreviation) { return controller().snippetForAbbreviation(abbreviation) != nullptr; }

    QStringList leftovers() const
    {
        // Hidden entries count too, since the leftovers begin with a dot.
        return QDir(currentContainer()).entryList({QStringLiteral(".migration-*")}, QDir::AllEntries | QDir::Hidden);
    }
};

TEST_F(MigrationTest, ExistingStoreIsNeverReplacedByOlderData)
{
    makeSnippet(QStringLiteral("current"));
    ASSERT_TRUE(controller().save());
    // Closes the controller so the next open looks for sources again, while the current store file
    // stays on disk.
    PersistenceController::resetForTesting();
    placeStoreWithCompanions(previousContainer() + QStringLiteral("/private.sqlite"), QStringLiteral("previous"));
    placeStoreWithCompanions(olderStore(), QStringLiteral("older"));

    // A store file exists, so neither placed source may be copied.
    reopen();
    EXPECT_TRUE(finds(QStringLiteral("current")));
    EXPECT_FALSE(finds(QStringLiteral("previous")));
    EXPECT_FALSE(finds(QStringLiteral("older")));
}

TEST_F(MigrationTest, PreviousGroupContainerIsCopiedWithItsSettings)
{
    // The first lookup below goes through controller(), whose first use opens the store and so
    // runs the migration against the files placed here.
    placeStoreWithCompanions(previousContainer() + QStringLiteral("/private.sqlite"), QStringLiteral("previous"));
    QDir().mkpath(previousContainer() + QStringLiteral("/Sounds/Custom"));
    QFile nested(previousContainer() + QStringLiteral("/Sounds/Custom/ping.wav"));
    ASSERT_TRUE(nested.open(QIODevice::WriteOnly));
    nested.write("RIFF");
    nested.close();
    // A file of the same name at the destination, to show that the copied one replaces it.
    QDir().mkpath(currentContainer() + QStringLiteral("/Sounds/Custom"));
    QFile stale(currentContainer() + QStringLiteral("/Sounds/Custom/ping.wav"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    placeStoreWithCompanions(olderStore(), QStringLiteral("older"));
    {
        // The suite is closed at the end of this block, before the migration reads it.
        UserDefaults previousSuite(GroupIDMigrator::shared().iosGroupID);
        previousSuite.setValue(QStringLiteral("SearchScopes"), 2);
        previousSuite.setValue(QStringLiteral("AbbreviationsEnabled"), true);
    }

    EXPECT_TRUE(finds(QStringLiteral("previous"))) << "the change kept in the previous store's -wal came along";
    EXPECT_FALSE(finds(QStringLiteral("older"))) << "the older store is not looked at once a store was copied";
    QFile copied(currentContainer() + QStringLiteral("/Sounds/Custom/ping.wav"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("RIFF")) << "sub-folders are copied, files of the same name replaced";
    UserDefaults &shared = SettingsController::sharedDefaults();
    EXPECT_EQ(shared.integerValue(QStringLiteral("SearchScopes")), 2);
    EXPECT_EQ(shared.boolValue(QStringLiteral("AbbreviationsEnabled")), true);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(MigrationTest, PreviousSuiteWithoutValuesGivesAllScopesAndNoAbbreviations)
{
    placeStoreWithCompanions(previousContainer() + QStringLiteral("/private.sqlite"), QStringLiteral("previous"));
    // Set before the migration, which replaces this value because the previous suite has none.
    SettingsController::sharedDefaults().setValue(QStringLiteral("AbbreviationsEnabled"), true);

    EXPECT_TRUE(finds(QStringLiteral("previous")));
    UserDefaults &shared = SettingsController::sharedDefaults();
    EXPECT_EQ(shared.integerValue(QStringLiteral("SearchScopes")), 7);
    EXPECT_EQ(shared.boolValue(QStringLiteral("AbbreviationsEnabled")), false);
}

TEST_F(MigrationTest, OlderStoreIsCopiedWithItsCompanionsOrJustItsMainFile)
{
    placeStoreWithCompanions(olderStore(), QStringLiteral("older"));
    EXPECT_TRUE(finds(QStringLiteral("older"))) << "the change kept in the -wal came along";
    // The older store is copied, not moved, so its file is still there.
    EXPECT_TRUE(QFileInfo::exists(olderStore())) << "copied, not moved";
    EXPECT_TRUE(leftovers().isEmpty());

    // Without companions: a closed store is its main file alone.
    PersistenceController::resetForTesting();
    QFile::remove(storeFile());
    QFile::remove(storeFile() + QStringLiteral("-wal"));
    QFile::remove(storeFile() + QStringLiteral("-shm"));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(olderStore() + suffix);
    {
        // Destroying the fixture closes the store; the assertion below shows that this leaves no
        // "-wal" file.
        FixtureStore closedAfterwards(olderStore(), QStringLiteral("mainonly"));
    }
    ASSERT_FALSE(QFileInfo::exists(olderStore() + QStringLiteral("-wal")));
    reopen();
    EXPECT_TRUE(finds(QStringLiteral("mainonly")));
}

TEST_F(MigrationTest, FailedCopyLeavesNoPartialStore)
{
    // A companion that cannot be copied (a folder where a file should be).
    placeStoreWithCompanions(olderStore(), QStringLiteral("older"));
    QFile::remove(olderStore() + QStringLiteral("-wal"));
    // A directory in place of the "-wal" file makes copying that companion fail.
    ASSERT_TRUE(QDir().mkpath(olderStore() + QStringLiteral("-wal")));
    // Leftovers of an earlier store must not be applied to a copied one either.
    QDir().mkpath(currentContainer());
    QFile staleWal(storeFile() + QStringLiteral("-wal"));
    ASSERT_TRUE(staleWal.open(QIODevice::WriteOnly));
    staleWal.write("not a journal");
    staleWal.close();

    QString error;
    // Called directly so the failure and its message can be checked without opening the store.
    EXPECT_FALSE(GroupIDMigrator::copyStoreFiles(olderStore(), storeFile(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    EXPECT_TRUE(leftovers().isEmpty());

    // Opening then starts empty instead of from a half-copied set.
    EXPECT_TRUE(controller().isStoreAvailable());
    EXPECT_FALSE(finds(QStringLiteral("older")));
    EXPECT_FALSE(controller().hasSnippets());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(MigrationTest, PreviousStoreThatCannotBeCopiedWholeIsLeftBehind)
{
    placeStoreWithCompanions(previousContainer() + QStringLiteral("/private.sqlite"), QStringLiteral("previous"));
    QFile::remove(previousContainer() + QStringLiteral("/private.sqlite-wal"));
    // A directory in place of the "-wal" file makes the previous store impossible to copy whole.
    ASSERT_TRUE(QDir().mkpath(previousContainer() + QStringLiteral("/private.sqlite-wal")));
    // A plain file beside the store, which is still expected in the current container after the
    // store copy fails.
    QFile note(previousContainer() + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("kept");
    note.close();
    placeStoreWithCompanions(olderStore(), QStringLiteral("older"));

    EXPECT_FALSE(finds(QStringLiteral("previous")));
    // The group copy left no store file, so the migration goes on to the older store.
    EXPECT_TRUE(finds(QStringLiteral("older"))) << "still no store after the group copy, so the older one is taken";
    EXPECT_TRUE(QFileInfo::exists(currentContainer() + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(leftovers().isEmpty());
}

// With nothing to copy, opening creates a new, empty store file.
TEST_F(MigrationTest, NoOlderDataGivesAnEmptyStore)
{
    EXPECT_TRUE(controller().isStoreAvailable());
    EXPECT_FALSE(controller().hasSnippets());
    EXPECT_TRUE(QFileInfo::exists(storeFile()));
}

} // namespace
