/*
 * Runs PersistenceShellStore over a real store that StoreTest creates in a temporary folder,
 * checking the fetches the launch steps rely on, the record edits the migrations make and what
 * survives reopening the store. Records are made through the test helpers and the managed context,
 * then read back through PersistenceShellStore, so each test covers both sides of one operation.
 */
#include "shell/PersistenceShellStore.h"

#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/StoreTestSupport.h"

#include <QTextDocument>

namespace {

// The shell's view of a real store in a temporary folder.
class PersistenceShellStoreTest : public StoreTest
{
protected:
    // Used to insert categories directly into the store.
    ManagedObjectContext &context() { return *controller().context(); }

    // A snippet without abbreviation.
    Snippet *snippet(const QString &text) { return makeSnippet(QString(), 0, text); }

    PersistenceShellStore store;
};

QStringList textsOf(const QList<Snippet *> &snippets)
{
    QStringList texts;
    for (Snippet *record : snippets)
        texts << record->plainText();
    // Sorted so comparisons do not depend on fetch order.
    texts.sort();
    return texts;
}

TEST_F(PersistenceShellStoreTest, launchFetchesFindWhatTheMigrationsAndThePurgeLookFor)
{
    snippet(QStringLiteral("no title"));
    snippet(QStringLiteral("titled"))->setTitle(QStringLiteral("My Title"));
    // Set as a primitive value so the stored abbreviation is an empty string rather than no value.
    snippet(QStringLiteral("empty abbreviation"))->setPrimitiveValue(Snippet::abbreviationAttribute, QString());
    snippet(QStringLiteral("real abbreviation"))->setAbbreviation(QStringLiteral("ra"));
    const QDateTime cutOff = QDateTime::currentDateTime().addDays(-30);
    snippet(QStringLiteral("trashed long ago"))->setDeletionDate(cutOff.addDays(-1));
    // Exactly on the cut-off, which the inclusive fetch must return.
    snippet(QStringLiteral("trashed at the cut-off"))->setDeletionDate(cutOff);
    snippet(QStringLiteral("trashed lately"))->setDeletionDate(cutOff.addDays(1));
    auto *withShortcut = context().insertNewObject<Category>();
    withShortcut->setShortcutValue(FolderShortcut{3, 1u << 20});
    // A category without a shortcut, counted by fetchAllCategories but not by the shortcut fetch.
    context().insertNewObject<Category>();

    // Titles are read without generating one for the snippets that have none.
    const ShellStore::Fetch<Snippet> titled = store.fetchSnippetsWithTitle();
    ASSERT_FALSE(titled.failed());
    EXPECT_EQ(textsOf(titled.records), QStringList{QStringLiteral("titled")});

    EXPECT_EQ(textsOf(store.fetchSnippetsWithEmptyAbbreviation().records),
              QStringList{QStringLiteral("empty abbreviation")});
    EXPECT_EQ(textsOf(store.fetchSnippetsDeletedOnOrBefore(cutOff).records),
              (QStringList{QStringLiteral("trashed at the cut-off"), QStringLiteral("trashed long ago")}));
    EXPECT_EQ(store.fetchAllCategories().records.size(), 2);
    EXPECT_EQ(store.fetchCategoriesWithShortcut().records, QList<Category *>{withShortcut});
}

TEST_F(PersistenceShellStoreTest, clearedAbbreviationAndNewSnippetSurviveARestart)
{
    Snippet *wrong = snippet(QStringLiteral("wrong"));
    wrong->setPrimitiveValue(Snippet::abbreviationAttribute, QString());
    ASSERT_FALSE(store.save());
    // Turns the empty string into no value; the change stays pending until a save.
    store.clearAbbreviation(wrong);
    EXPECT_TRUE(store.hasChanges());

    Snippet *made = store.newPlainTextSnippet(QStringLiteral("from the clipboard"));
    ASSERT_NE(made, nullptr);
    const QString madeID = store.uuid(made);
    EXPECT_FALSE(store.hasChanges()) << "a new snippet is saved at once, with the pending change";

    // reopen() loads the store again, so what follows reads only saved data.
    reopen();
    EXPECT_TRUE(store.fetchSnippetsWithEmptyAbbreviation().records.isEmpty());
    Snippet *reloaded = store.fetchSnippetByUUID(madeID);
    ASSERT_NE(reloaded, nullptr);
    EXPECT_EQ(reloaded->type(), SnippetType::plainText);
    EXPECT_EQ(reloaded->plainText(), QStringLiteral("from the clipboard"));
    EXPECT_TRUE(store.hasSnippets());
}

TEST_F(PersistenceShellStoreTest, categoryMigrationStepsChangeTheRecords)
{
    auto *folder = context().insertNewObject<Category>();
    Snippet *inside = snippet(QStringLiteral("inside"));
    inside->setCategoryPrimitive(folder);
    // Detaching must not move the modified date backwards.
    const QDateTime before = inside->modifiedDate();

    EXPECT_EQ(store.snippets(folder), QList<Snippet *>{inside});
    store.detachFromFolder(inside);
    EXPECT_EQ(inside->category(), nullptr);
    EXPECT_TRUE(store.snippets(folder).isEmpty());
    EXPECT_GE(inside->modifiedDate(), before);

    store.setSourceType(folder, 0);
    EXPECT_EQ(folder->sourceType(), SourceType::General);
    store.setSourceType(folder, 10);
    EXPECT_EQ(folder->sourceType(), SourceType::Folders);
    store.setSourceType(folder, 77);
    EXPECT_EQ(folder->sourceType(), SourceType::Folders) << "a code that names no section changes nothing";

    store.deleteCategory(folder);
    EXPECT_TRUE(store.fetchAllCategories().records.isEmpty());
}

TEST_F(PersistenceShellStoreTest, textCopyLeavesTheCachedTextAlone)
{
    Snippet *record = snippet(QStringLiteral("cached"));
    // The copy is a separate document; editing it must not reach the snippet's cached attributed
    // text.
    std::unique_ptr<QTextDocument> copy = store.textCopy(record);
    copy->setPlainText(QStringLiteral("changed"));
    EXPECT_EQ(record->attributedStringText()->toPlainText(), QStringLiteral("cached"));
}

} // namespace
