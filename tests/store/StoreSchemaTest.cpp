// The store's schema history: a store file written by schema version 1 opens
// with today's code, is upgraded, and keeps every record and value; a fresh
// store and an upgraded one have the same tables and columns, and those
// match the object model.
#include "store/StoreSchema.h"

#include "StoreTestSupport.h"
#include "store/EntityDescription.h"
#include "store/ListedApp.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/UsageRecord.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <algorithm>

namespace {

// ZS_STORE_FIXTURES is a path given at build time; the file is the store written by
// WriteVersionOneFixture.
const QString kVersion1Fixture = QStringLiteral(ZS_STORE_FIXTURES "/store-v1.sqlite");

// Every table with its columns and their declared types, as SQLite reports
// them: one line per table. Read from the closed store.
std::string schemaOf(const QString &path)
{
    // The controller is reset first so that the file is closed before it is opened read-only.
    PersistenceController::resetForTesting();
    SqliteDatabase db;
    if (!db.openImmutable(path))
        return {};
    // QMap keeps the tables sorted by name, so two stores with the same schema give the same text.
    QMap<QString, QStringList> schema;
    auto tables = db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name;"));
    while (tables.next())
        schema.insert(tables.text(0), {});
    for (auto it = schema.begin(); it != schema.end(); ++it) {
        auto columns = db.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid;"));
        columns.bindText(1, it.key());
        while (columns.next())
            it.value() << columns.text(0) + QLatin1Char(' ') + columns.text(1);
    }
    QString lines;
    for (auto it = schema.cbegin(); it != schema.cend(); ++it)
        lines += it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")) + QLatin1Char('\n');
    return lines.toStdString();
}

QString typeOf(AttributeKind kind)
{
    // The declared SQLite type expected for each attribute kind: both text kinds map to TEXT, and
    // every kind not listed maps to INTEGER.
    switch (kind) {
    case AttributeKind::Text:
    case AttributeKind::LongText:
        return QStringLiteral("TEXT");
    case AttributeKind::Real:
        return QStringLiteral("REAL");
    case AttributeKind::Blob:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

class StoreSchemaTest : public StoreTest
{
protected:
    void installVersion1Fixture()
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(storeFile()).absolutePath()));
        // QFile::copy fails if the target already exists, so this expects an empty store folder.
        ASSERT_TRUE(QFile::copy(kVersion1Fixture, storeFile()));
        // The store is set to owner read and write, so the upgrade can write to the copied file.
        ASSERT_TRUE(QFile::setPermissions(storeFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
};

TEST_F(StoreSchemaTest, VersionOneStoreOpensUpgradedWithEveryRecordAndValue)
{
    installVersion1Fixture();
    // Opening the copied file runs the upgrade; if it fails, the open error is shown.
    ASSERT_TRUE(controller().isStoreAvailable()) << controller().storeOpenError().toStdString();

    Snippet *signature = controller().snippetForAbbreviation(QStringLiteral("zsig"));
    ASSERT_NE(signature, nullptr);
    EXPECT_EQ(signature->plainText(), QStringLiteral("Kind regards,\nOla"));
    EXPECT_EQ(signature->title(), QStringLiteral("Signature"));
    EXPECT_EQ(signature->useCount(), 7);
    EXPECT_EQ(signature->storedCaseSensitivityType(), CaseSensitivityType::IgnoreCase);
    EXPECT_EQ(signature->creationDate(), QDateTime::fromMSecsSinceEpoch(1765000000000, Qt::UTC));
    EXPECT_EQ(signature->modifiedDate(), QDateTime::fromMSecsSinceEpoch(1765000100000, Qt::UTC));
    ASSERT_NE(signature->category(), nullptr);
    Category *work = signature->category();
    EXPECT_EQ(work->title(), QStringLiteral("Work"));
    EXPECT_EQ(work->shortcutKeyCode(), 46);
    ASSERT_EQ(work->blockedApps().size(), 1);
    EXPECT_EQ(work->blockedApps().first()->bundleID(), QStringLiteral("xterm"));
    ASSERT_EQ(work->allowedApps().size(), 1);
    EXPECT_EQ(work->allowedApps().first()->bundleID(), QStringLiteral("org.kde.kate"));

    Snippet *formatted = controller().snippetForAbbreviation(QStringLiteral("zfmt"));
    ASSERT_NE(formatted, nullptr);
    EXPECT_EQ(formatted->type(), SnippetType::formatted);
    ASSERT_TRUE(formatted->text().has_value());
    EXPECT_EQ(formatted->plainText(), QStringLiteral("Bold words, naïve ✓"));

    Snippet *code = controller().snippetForAbbreviation(QStringLiteral("zcode"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->type(), SnippetType::code);
    EXPECT_TRUE(code->executesAsJavaScript());

    const QList<Snippet *> all = controller().allSnippets();
    EXPECT_EQ(all.size(), 4);
    // One of the four records in the fixture is in the trash.
    EXPECT_EQ(controller().snippetsInCategory(nullptr, CategoryType::Trash).size(), 1);
    UsageRecord *user = controller().currentUser();
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(user->savedChars(), 1234);

    // Version 2's relations work on the upgraded file and survive a reopen.
    signature->setAllowedApps(work->allowedApps());
    ASSERT_TRUE(controller().save());
    reopen();
    Snippet *reloaded = controller().snippetForAbbreviation(QStringLiteral("zsig"));
    ASSERT_NE(reloaded, nullptr);
    ASSERT_EQ(reloaded->allowedApps().size(), 1);
    EXPECT_EQ(reloaded->allowedApps().first()->bundleID(), QStringLiteral("org.kde.kate"));

    // The controller is reset so the file can be opened read-only and its raw tables inspected.
    PersistenceController::resetForTesting();
    SqliteDatabase db;
    ASSERT_TRUE(db.openImmutable(storeFile()));
    EXPECT_EQ(db.integerScalar(QStringLiteral("SELECT max(version) FROM SchemaVersion;")),
              StoreSchema::kCurrentVersion);
    // More than one transaction is expected in the history after the upgrade and the save.
    EXPECT_GT(db.integerScalar(QStringLiteral("SELECT count(*) FROM HistoryTransaction;")).value_or(0), 1);
}

TEST_F(StoreSchemaTest, UpgradedAndFreshStoresHaveOneSchemaThatMatchesTheObjectModel)
{
    ASSERT_TRUE(controller().isStoreAvailable());
    // schemaOf resets the controller, so the fresh store is closed before its folder is deleted.
    const std::string fresh = schemaOf(storeFile());
    QDir(QFileInfo(storeFile()).absolutePath()).removeRecursively();
    installVersion1Fixture();
    ASSERT_TRUE(controller().isStoreAvailable()) << controller().storeOpenError().toStdString();
    EXPECT_EQ(schemaOf(storeFile()), fresh) << "a change to an older version's SQL, or a missing migration";

    // Each entity's table has a column of the declared kind for each attribute, in order.
    QString expected;
    // The tables the object model expects: those of the current version, plus the version table
    // itself.
    QStringList tables = StoreSchema::tablesOf(StoreSchema::kCurrentVersion) << QStringLiteral("SchemaVersion");
    for (int kind = 0; kind < kEntityKindCount; ++kind) {
        const EntityDescription &entity = entityDescription(EntityKind(kind));
        // Every table starts with an integer pk column, followed by one column per attribute in
        // declaration order.
        QStringList columns{QStringLiteral("pk INTEGER")};
        for (const AttributeDescription &attribute : entity.attributes)
            columns << QLatin1String(attribute.name) + QLatin1Char(' ') + typeOf(attribute.kind);
        const QString line = QLatin1String(entity.name) + QStringLiteral(": ") + columns.join(QStringLiteral(", "));
        // The trailing newline makes the match cover the whole line, so an extra column at the end
        // also fails.
        EXPECT_NE(fresh.find(line.toStdString() + "\n"), std::string::npos) << line.toStdString() << "\n" << fresh;
        for (const ToManyDescription &relation : entity.toMany)
            EXPECT_TRUE(tables.contains(QLatin1String(relation.table))) << relation.table;
    }
    // One line per table, so an equal count means the store has no table beyond those expected.
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), '\n'), tables.size()) << fresh;
}

// Snippets that imports stored without a type, case rule, script flag, use
// count or text get the values of a new snippet at the next start, and only then.
TEST_F(StoreSchemaTest, SnippetValuesLeftUnsetAreMendedOnceAtTheNextStart)
{
    auto *snippet = controller().context()->insertNewObject<Snippet>();
    snippet->setPlainTextForPlainType(QStringLiteral("kept"));
    snippet->setAbbreviation(QStringLiteral("zkept"));
    ASSERT_TRUE(controller().save());
    PersistenceController::resetForTesting();
    // Writes the given NULLs and deletes every schema version above laterVersions. The next open
    // then runs the later migrations again, which is where the values are mended.
    const auto setUnset = [this](const QString &assignments, int laterVersions) {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(storeFile()));
        ASSERT_TRUE(db.exec(QStringLiteral("UPDATE Snippet SET %1; DELETE FROM SchemaVersion WHERE version > %2;")
                                .arg(assignments)
                                .arg(laterVersions)))
            << db.error().toStdString();
    };
    // The controller is reset before each read so no other connection holds the file. EXPECT is
    // used rather than ASSERT because the lambda returns a value.
    const auto stored = [this](const QString &query) {
        PersistenceController::resetForTesting();
        SqliteDatabase db;
        EXPECT_TRUE(db.open(storeFile()));
        return db.integerScalar(query);
    };
    const QString unsetCount
        = QStringLiteral("SELECT count(*) FROM Snippet WHERE formatted IS NULL OR caseSensitivityType IS NULL "
                         "OR executesAsJavaScript IS NULL OR useCount IS NULL OR plainText IS NULL");
    // The store of an import: a second snippet without text at all.
    setUnset(QStringLiteral("formatted = NULL, caseSensitivityType = NULL, executesAsJavaScript = NULL, "
                            "useCount = NULL"),
             2);
    {
        SqliteDatabase db;
        ASSERT_TRUE(db.open(storeFile()));
        // This inserts a snippet with only a uuid and an abbreviation, so all five values are
        // NULL.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO Snippet (uuid, abbreviation) VALUES ('u', 'zempty');")));
    }
    // Both rows have at least one unset value: the saved snippet and the one just inserted.
    ASSERT_EQ(stored(unsetCount), 2);

    reopen();
    ASSERT_TRUE(controller().isStoreAvailable()) << controller().storeOpenError().toStdString();
    Snippet *kept = controller().snippetForAbbreviation(QStringLiteral("zkept"));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->plainText(), QStringLiteral("kept"));
    EXPECT_EQ(stored(unsetCount), 0);
    // Only the inserted row had no text, and it now holds the values of a new snippet.
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Snippet WHERE plainText = '' AND formatted = 0 AND "
                                    "caseSensitivityType = 0 AND executesAsJavaScript = 0 AND useCount = 0")),
              1);

    // Once: a value unset later is the store's own business again.
    setUnset(QStringLiteral("useCount = NULL"), StoreSchema::kCurrentVersion);
    reopen();
    ASSERT_TRUE(controller().isStoreAvailable());
    EXPECT_EQ(stored(QStringLiteral("SELECT count(*) FROM Snippet WHERE useCount IS NULL")), 2);
}

// Writes the version-1 fixture: the records that today's code writes, copied
// into a file made by version 1's SQL alone. Run with
// ZS_WRITE_STORE_FIXTURE=<path> to make it again.
TEST_F(StoreSchemaTest, WriteVersionOneFixture)
{
    const QString target = qEnvironmentVariable("ZS_WRITE_STORE_FIXTURE");
    // Skipped unless the variable names a target path.
    if (target.isEmpty())
        GTEST_SKIP() << "set ZS_WRITE_STORE_FIXTURE to write the fixture";
    ManagedObjectContext *context = controller().context();
    Category *work = controller().newFolder({});
    work->setTitle(QStringLiteral("Work"));
    work->setCreationDate(QDateTime::fromMSecsSinceEpoch(1764990000000, Qt::UTC));
    work->setShortcutKeyCode(46);
    work->setShortcutModifierFlags(1179648);
    work->setAllowedApps({ListedApp::fetchOrCreate(QStringLiteral("org.kde.kate"), true, context)});
    work->setBlockedApps({ListedApp::fetchOrCreate(QStringLiteral("xterm"), true, context)});
    // A third app is created but tied to no folder, so the fixture also holds an unrelated listed
    // app.
    ListedApp::fetchOrCreate(QStringLiteral("org.keepassxc.KeePassXC"), false, context);

    Snippet *signature = makeSnippet(QStringLiteral("zsig"), 1, QStringLiteral("Kind regards,\nOla"));
    signature->setTitle(QStringLiteral("Signature"));
    signature->setCategoryPrimitive(work);
    signature->setValueNotifying(Snippet::useCountAttribute, qint64(7));
    auto *formatted = context->insertNewObject<Snippet>();
    formatted->setType(SnippetType::formatted);
    formatted->setText(rtfdOfText(QStringLiteral("Bold words, naïve ✓")));
    formatted->setAbbreviation(QStringLiteral("zfmt"));
    auto *code = context->insertNewObject<Snippet>();
    code->setType(SnippetType::code);
    code->setPlainTextForPlainType(QStringLiteral("'x'.repeat(3)"));
    code->setExecutesAsJavaScript(true);
    code->setAbbreviation(QStringLiteral("zcode"));
    Snippet *trashed = makeSnippet(QStringLiteral("zold"));
    trashed->setDeletionDate(QDateTime::fromMSecsSinceEpoch(1765000200000, Qt::UTC));
    controller().currentUser()->addSavedCharacters(1234);
    ASSERT_TRUE(controller().save());
    // The dates are set after the records are saved, and the second save writes them to the file.
    signature->setCreationDate(QDateTime::fromMSecsSinceEpoch(1765000000000, Qt::UTC));
    signature->setModifiedDate(QDateTime::fromMSecsSinceEpoch(1765000100000, Qt::UTC));
    ASSERT_TRUE(controller().save());
    // The controller is reset so its store file is closed before it is attached below.
    PersistenceController::resetForTesting();

    QFile::remove(target);
    SqliteDatabase db;
    ASSERT_TRUE(db.open(target));
    ASSERT_TRUE(db.exec(QStringLiteral("PRAGMA journal_mode = WAL;")));
    // The target is built from version 1's migration alone and marked as version 1.
    ASSERT_TRUE(db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS SchemaVersion (version INTEGER NOT NULL);")
                        + StoreSchema::migrationTo(1) + QStringLiteral("INSERT INTO SchemaVersion VALUES (1);")))
        << db.error().toStdString();
    auto attach = db.prepare(QStringLiteral("ATTACH DATABASE ? AS today;"));
    attach.bindText(1, storeFile());
    ASSERT_TRUE(attach.run());
    // INSERT … SELECT * copies columns by position, so each version-1 table in today's store must
    // have the same columns in the same order as in version 1.
    for (const QString &table : StoreSchema::tablesOf(1))
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM today.\"%1\";").arg(table)))
            << db.error().toStdString();
    ASSERT_TRUE(db.exec(QStringLiteral("DETACH DATABASE today;")));
}

} // namespace
