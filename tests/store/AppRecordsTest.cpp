/*
 * Tests the application records that decide where snippets expand: ListedApp records for the
 * global and folder lists, a folder's expansion scope, the names shown for installed or missing
 * applications, and how the lists persist. A fixture helper fetches folder-list records. Another
 * writes a desktop entry into the user's applications folder so that a record can find a name and
 * an icon. Tests change folders and snippets through the controller, then save, reopen and read
 * back. One test rewinds the SQLite file to the first schema to check that opening upgrades it.
 */
#include "StoreTestSupport.h"
#include "platform/Paths.h"
#include "store/ListedApp.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

class AppRecordsTest : public StoreTest
{
protected:
    // The true flag asks for the folder-list record; false gives the separate global-list record.
    ListedApp *folderApp(const QString &bundleID) { return ListedApp::fetchOrCreate(bundleID, true, controller().context()); }

    // A desktop entry as an installed application has one.
    void install(const QString &bundleID, const QString &name)
    {
        // The applications location may not exist yet, so the path is created first.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
        QDir().mkpath(folder);
        QFile entry(folder + QLatin1Char('/') + bundleID + QStringLiteral(".desktop"));
        // Truncate lets a second install of the same bundle ID replace the entry, which the rename
        // check relies on.
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Icon is set to the bundle ID so that iconName can be compared with it.
        entry.write("[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nIcon=" + bundleID.toUtf8() + "\n");
    }
};

TEST_F(AppRecordsTest, FolderScopesDecideWhereSnippetsExpand)
{
    const QString editor = QStringLiteral("org.example.Editor");
    const QString other = QStringLiteral("org.example.Other");
    // Whether the editor goes on the folder's allowed and blocked lists, and the answers expected
    // for the editor and for an unlisted app.
    struct Case {
        const char *name;
        ExpansionBehavior scope;
        bool listEditorAsAllowed;
        bool listEditorAsBlocked;
        bool allowsEditor;
        bool blocksEditor;
        bool allowsOther;
    };
    // In exception mode the listed editor is both allowed and blocked, so allowsApp and blocksApp
    // answer separately. In only-these mode the blocked list has no effect, and an empty allowed
    // list admits nothing.
    const Case cases[] = {
        {"everywhere", ExpansionBehavior::AllApplications, true, true, true, false, true},
        {"except, listed", ExpansionBehavior::AllApplicationsWithExeption, false, true, true, true, true},
        {"except, empty list", ExpansionBehavior::AllApplicationsWithExeption, true, false, true, false, true},
        {"only these, listed", ExpansionBehavior::OnlyTheseApplications, true, false, true, false, false},
        {"only these, empty list", ExpansionBehavior::OnlyTheseApplications, false, false, false, false, false},
        {"only these ignores the blocked list", ExpansionBehavior::OnlyTheseApplications, true, true, true, false,
         false},
        {"disabled", ExpansionBehavior::Disabled, true, true, false, false, false},
    };
    for (const Case &item : cases) {
        SCOPED_TRACE(item.name);
        Category *folder = controller().newFolder({});
        folder->setExpansionBehavior(item.scope);
        if (item.listEditorAsAllowed)
            folder->setAllowedApps({folderApp(editor)});
        if (item.listEditorAsBlocked)
            folder->setBlockedApps({folderApp(editor)});
        EXPECT_EQ(Category::allowsApp(folder, editor), item.allowsEditor);
        EXPECT_EQ(Category::blocksApp(folder, editor), item.blocksEditor);
        EXPECT_EQ(Category::allowsApp(folder, other), item.allowsOther);
        // An app on no list is never blocked, whatever the scope.
        EXPECT_FALSE(Category::blocksApp(folder, other));
    }
    EXPECT_TRUE(Category::allowsApp(nullptr, editor)) << "a snippet outside every folder expands everywhere";
    EXPECT_FALSE(Category::blocksApp(nullptr, editor));
}

TEST_F(AppRecordsTest, GlobalAndFolderListsKeepSeparateRecords)
{
    ManagedObjectContext *context = controller().context();
    const QString terminal = QStringLiteral("org.example.Terminal");
    ListedApp *global = ListedApp::fetchOrCreate(terminal, false, context);
    // The same bundle ID gets two records, kept apart by the list flag.
    ListedApp *inFolder = ListedApp::fetchOrCreate(terminal, true, context);
    ASSERT_NE(global, inFolder);
    EXPECT_EQ(global->type(), ListedApp::kGlobalListType);
    EXPECT_EQ(inFolder->type(), ListedApp::kFolderListType);
    EXPECT_EQ(ListedApp::fetchOrCreate(terminal, false, context), global) << "found again, not made twice";
    EXPECT_EQ(context->objects<ListedApp>().size(), 2);

    // Only a global-list record excludes an app, besides the application's own identifier. A
    // folder-only record does not, and deleting the global record lifts the exclusion.
    EXPECT_TRUE(ListedApp::isExcluded(terminal, context));
    EXPECT_TRUE(ListedApp::isExcluded(QString::fromLatin1(Paths::kBundleIdentifier), context)) << "the application itself";
    ListedApp::fetchOrCreate(QStringLiteral("org.example.OnlyInAFolder"), true, context);
    EXPECT_FALSE(ListedApp::isExcluded(QStringLiteral("org.example.OnlyInAFolder"), context));
    context->deleteObject(global);
    EXPECT_FALSE(ListedApp::isExcluded(terminal, context));
}

TEST_F(AppRecordsTest, NamesOfInstalledAndMissingApplications)
{
    ListedApp *missing = folderApp(QStringLiteral("org.example.Gone"));
    // With no desktop entry, the name is built from the bundle ID and the icon is a generic
    // executable one.
    EXPECT_EQ(missing->name(), QStringLiteral("Unknown app - org.example.Gone"));
    EXPECT_EQ(missing->iconName(), QStringLiteral("application-x-executable"));

    install(QStringLiteral("org.example.Writer"), QStringLiteral("Writer"));
    ListedApp *writer = folderApp(QStringLiteral("org.example.Writer"));
    EXPECT_EQ(writer->name(), QStringLiteral("Writer"));
    EXPECT_EQ(writer->storedName(), QStringLiteral("Writer")) << "remembered the first time";
    EXPECT_EQ(writer->iconName(), QStringLiteral("org.example.Writer"));
    // Reinstalling under a new name shows that name() prefers the installed entry, while
    // storedName keeps the first value read. Once the entry is removed, name() falls back to the
    // stored one.
    install(QStringLiteral("org.example.Writer"), QStringLiteral("Writer Pro"));
    EXPECT_EQ(writer->name(), QStringLiteral("Writer Pro")) << "the installed name is shown";
    EXPECT_EQ(writer->storedName(), QStringLiteral("Writer")) << "the stored name stays";

    QFile::remove(QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                  + QStringLiteral("/org.example.Writer.desktop"));
    EXPECT_EQ(writer->name(), QStringLiteral("Writer")) << "uninstalled: the stored name";
}

TEST_F(AppRecordsTest, ApplicationListsOfFoldersAndSnippetsSurviveAReopenWithTheirInverses)
{
    Snippet *snippet = makeSnippet(QStringLiteral("sig"));
    Category *folder = controller().newFolder({snippet});
    ListedApp *mail = folderApp(QStringLiteral("org.example.Mail"));
    ListedApp *chat = folderApp(QStringLiteral("org.example.Chat"));
    folder->setAllowedApps({mail});
    folder->setBlockedApps({chat});
    // Mail and chat are allowed for the snippet, and chat goes on its blockedSnippets list. The
    // names are used as they stand.
    snippet->setAllowedApps({mail, chat});
    snippet->setBlockedSnippets({chat});
    ASSERT_TRUE(controller().save());

    reopen();
    Snippet *loaded = controller().snippetForAbbreviation(QStringLiteral("sig"));
    ASSERT_NE(loaded, nullptr);
    Category *loadedFolder = loaded->category();
    ASSERT_NE(loadedFolder, nullptr);
    ASSERT_EQ(loaded->allowedApps().size(), 2);
    // The allowed list keeps its order across the reopen: mail, then chat.
    ListedApp *loadedMail = loaded->allowedApps().at(0);
    ListedApp *loadedChat = loaded->allowedApps().at(1);
    EXPECT_EQ(loadedMail->bundleID(), QStringLiteral("org.example.Mail"));
    // Each relation is checked from both ends. A ListedApp's blockedApps holds the snippets whose
    // blockedSnippets list it, and mail is on none.
    EXPECT_EQ(loaded->blockedSnippets(), QList<ListedApp *>{loadedChat});
    EXPECT_EQ(loadedFolder->allowedApps(), QList<ListedApp *>{loadedMail});
    EXPECT_EQ(loadedFolder->blockedApps(), QList<ListedApp *>{loadedChat});
    EXPECT_EQ(loadedMail->allowedCategories(), QList<Category *>{loadedFolder});
    EXPECT_EQ(loadedChat->blockedCategories(), QList<Category *>{loadedFolder});
    EXPECT_EQ(loadedChat->allowedSnippets(), QList<Snippet *>{loaded});
    EXPECT_EQ(loadedChat->blockedApps(), QList<Snippet *>{loaded});
    EXPECT_TRUE(loadedMail->blockedApps().isEmpty());

    // A duplicate keeps the lists; a deleted application leaves every list.
    Snippet *copy = controller().duplicateSnippets({loaded}).first();
    EXPECT_EQ(copy->allowedApps(), loaded->allowedApps());
    // Deleting chat must take it out of the snippet's allowed and blocked lists and the folder's
    // blocked list, checked after another save and reopen.
    controller().context()->deleteObject(loadedChat);
    ASSERT_TRUE(controller().save());
    reopen();
    loaded = controller().snippetForAbbreviation(QStringLiteral("sig"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->allowedApps().size(), 1);
    EXPECT_TRUE(loaded->blockedSnippets().isEmpty());
    EXPECT_TRUE(loaded->category()->blockedApps().isEmpty());
}

TEST_F(AppRecordsTest, StoreOfTheFirstSchemaGainsTheSnippetListsAndKeepsItsData)
{
    makeSnippet(QStringLiteral("old"));
    ASSERT_TRUE(controller().save());
    // The controller is reset before the file is opened directly.
    PersistenceController::resetForTesting();
    {
        // Back to the first schema: no snippet application lists.
        SqliteDatabase db;
        // The braces end db's lifetime before reopen() runs.
        ASSERT_TRUE(db.open(storeFile()));
        // Dropping both snippet list tables and every version row above 1 makes the file look like
        // a first-schema store.
        ASSERT_TRUE(db.exec(QStringLiteral("DROP TABLE SnippetAllowedApps; DROP TABLE SnippetBlockedSnippets; "
                                           "DELETE FROM SchemaVersion WHERE version > 1;")));
    }
    reopen();
    // Reopening keeps the old snippet and must recreate the tables so the new list can be saved.
    Snippet *old = controller().snippetForAbbreviation(QStringLiteral("old"));
    ASSERT_NE(old, nullptr);
    old->setAllowedApps({folderApp(QStringLiteral("org.example.Mail"))});
    ASSERT_TRUE(controller().save());
    PersistenceController::resetForTesting();

    SqliteDatabase db;
    ASSERT_TRUE(db.open(storeFile()));
    // The version is back at kSchemaVersion, and the one allowed app is stored as one row in the
    // recreated table.
    EXPECT_EQ(db.integerScalar(QStringLiteral("SELECT max(version) FROM SchemaVersion;")), ObjectStore::kSchemaVersion);
    EXPECT_EQ(db.integerScalar(QStringLiteral("SELECT count(*) FROM SnippetAllowedApps;")), 1);
}

} // namespace
