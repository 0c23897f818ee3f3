// The counts of the built-in categories and of each folder follow every
// change of the collection (new snippets, folders, type changes, the trash
// and back, deletion, a reopen and another writer's snippets) without walking
// it: after each step they equal a count made by looking at every snippet.
#include "StoreTestSupport.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/StoreHistory.h"

#include <functional>

namespace {

// Every built-in category whose count is checked; folders are left out here because
// expectCountsMatch checks each folder on its own, through numberOfSnippets.
constexpr std::array kCounted{CategoryType::AllSnippets, CategoryType::PlainText, CategoryType::Formatted,
                              CategoryType::Image,       CategoryType::Code,      CategoryType::Smart,
                              CategoryType::Trash};

class SnippetCountsTest : public StoreTest
{
protected:
    // What looking at every snippet gives.
    static int countedByWalking(CategoryType type, Category *folder = nullptr)
    {
        // The reference count: it asks categoryContains about each snippet in turn, so it stays
        // right whatever the cached counts do.
        int count = 0;
        for (Snippet *snippet : PersistenceController::shared().allSnippets()) {
            if (PersistenceController::categoryContains(type, folder, snippet))
                ++count;
        }
        return count;
    }

    // updateNumberOfSnippets is called before publishedNumberOfSnippets is read, so this checks
    // that a fresh recount agrees with the walk. The step name goes into each failure message, so
    // a mismatch names the change that caused it.
    void expectCountsMatch(const std::string &step)
    {
        PersistenceController &store = controller();
        for (CategoryType type : kCounted) {
            store.updateNumberOfSnippets(type);
            EXPECT_EQ(store.publishedNumberOfSnippets(type), countedByWalking(type))
                << "after " << step << ", category " << int(type);
        }
        // Every Category object in the context counts as a folder here, including ones the current
        // step has just made.
        for (Category *folder : store.context()->objects<Category>()) {
            EXPECT_EQ(store.numberOfSnippets(folder, CategoryType::Folder),
                      countedByWalking(CategoryType::Folder, folder))
                << "after " << step << ", folder " << folder->storedTitle().toStdString();
        }
    }

    Snippet *snippetOfType(SnippetType type)
    {
        // m_made gives each snippet its own abbreviation (s1, s2, …), so makeSnippet never gets
        // the same one twice within a test.
        Snippet *snippet = makeSnippet(QStringLiteral("s%1").arg(++m_made));
        snippet->setType(type);
        return snippet;
    }

    int m_made = 0;
};

TEST_F(SnippetCountsTest, countsFollowEveryChangeOfTheCollection)
{
    Snippet *plain = snippetOfType(SnippetType::plainText);
    Snippet *code = snippetOfType(SnippetType::code);
    Snippet *smart = snippetOfType(SnippetType::smart);
    // Captured by reference, so the step that makes and deletes this snippet can set it from
    // inside its lambda.
    Snippet *unsaved = nullptr;
    // The steps run in this order, and each one works on what the earlier steps left. For example,
    // the restore brings back only smart, and plain is still in the trash when it is deleted for
    // good.
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"new snippets", [] {}},
        {"moving into folders",
         [&] {
             Category *work = controller().newFolder({plain, code});
             work->setTitle(QStringLiteral("Work"));
             controller().newFolder({smart})->setTitle(QStringLiteral("Other"));
         }},
        {"a type change", [&] { code->setType(SnippetType::formatted); }},
        {"moving to the trash",
         [&] {
             controller().moveToTrash({plain, smart});
         }},
        {"restoring from the trash", [&] { controller().moveSnippets({smart}, nullptr); }},
        {"a save", [&] { ASSERT_TRUE(controller().save()); }},
        {"deleting a saved snippet", [&] { controller().deletePermanently({plain}); }},
        {"deleting an unsaved snippet",
         [&] {
             unsaved = snippetOfType(SnippetType::image);
             // This snippet was never saved, so the delete removes an object that the store file
             // has never held.
             controller().context()->deleteObject(unsaved);
         }},
        {"a save after deleting", [&] { ASSERT_TRUE(controller().save()); }},
        {"moving out of a folder", [&] { controller().moveSnippets({code}, nullptr); }},
        {"deleting a folder",
         [&] {
             // Only the folder titled "Other" is deleted. By this point smart has already been
             // moved out of it to no folder.
             for (Category *folder : controller().context()->objects<Category>()) {
                 if (folder->storedTitle() == QStringLiteral("Other"))
                     controller().context()->deleteObject(folder);
             }
         }},
        {"a reopen", [&] { reopen(); }},
        {"another writer's snippet",
         [&] {
             // A second ObjectStore on the same file stands for another process. Its author name
             // marks the save as coming from elsewhere, and mergeRemoteChanges then brings that
             // save into the controller's context.
             ObjectStore other;
             QString error;
             ASSERT_TRUE(other.open(storeFile(), &error)) << error.toStdString();
             ManagedObjectContext context(&other, false);
             context.setTransactionAuthor(QString::fromLatin1(kShareExtensionAuthor));
             auto *shared = context.insertNewObject<Snippet>();
             shared->setType(SnippetType::code);
             shared->setPlainTextForPlainType(QStringLiteral("shared"));
             ASSERT_TRUE(context.save(&error)) << error.toStdString();
             controller().mergeRemoteChanges();
         }},
    };
    for (const auto &[name, step] : steps) {
        step();
        expectCountsMatch(name);
    }
    // Trace of the steps: code became formatted, so the shared snippet is the only code one. The
    // snippets left are code, smart and shared, which gives 3 in All Snippets; plain and the
    // unsaved one were deleted.
    EXPECT_EQ(controller().publishedNumberOfSnippets(CategoryType::Code), 1);
    EXPECT_EQ(controller().publishedNumberOfSnippets(CategoryType::AllSnippets), 3);
}

// The counts the sidebar shows follow the trash and back by themselves,
// whichever row is selected: no count is asked for again after each step.
TEST_F(SnippetCountsTest, publishedCountsFollowTheTrashAndBack)
{
    Snippet *plain = snippetOfType(SnippetType::plainText);
    snippetOfType(SnippetType::plainText);
    Snippet *code = snippetOfType(SnippetType::code);
    const std::vector<std::pair<std::string, std::function<void()>>> steps{
        {"moving to the trash",
         [&] {
             controller().moveToTrash({plain, code});
         }},
        {"a drop onto All Snippets", [&] { controller().dropSnippet(plain, nullptr, CategoryType::AllSnippets); }},
        {"moving out of the trash", [&] { controller().moveSnippets({code}, nullptr); }},
    };
    // Counts are asked for once, before any step runs. After that, only the published values are
    // read, so they must update without being asked for again.
    for (CategoryType type : kCounted)
        controller().updateNumberOfSnippets(type);
    for (const auto &[name, step] : steps) {
        step();
        for (CategoryType type : kCounted)
            EXPECT_EQ(controller().publishedNumberOfSnippets(type), countedByWalking(type))
                << "after " << name << ", category " << int(type);
    }
}

} // namespace
