/*
 * Tests the keyboard monitor's view of a real store in a temporary folder, and
 * resolveStoredSnippet. A found snippet must carry its identifier, its case rule, and its folder's
 * expansion scope with allowed and blocked application identifiers. Excluded applications are the
 * app itself and those listed with false. A resolved snippet gives a document separate from the
 * stored text, and its completion adds one to the use count. Trashed and deleted snippets are also
 * covered.
 */
#include "typing/PersistenceMonitorSnippetStore.h"

#include "platform/Paths.h"
#include "store/ListedApp.h"
#include "store/Category.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/StoreTestSupport.h"

#include <QTextDocument>

namespace {

// The keyboard monitor's view of a real store in a temporary folder.
class PersistenceMonitorSnippetStoreTest : public StoreTest
{
protected:
    ManagedObjectContext &context() { return *controller().context(); }

    Snippet *snippet(const QString &abbreviation, Category *folder = nullptr)
    {
        // Every snippet here is made with the "adapt to case of abbreviation" rule, which the
        // lookup test expects back.
        Snippet *record = makeSnippet(abbreviation, int(CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation));
        record->setCategoryPrimitive(folder);
        return record;
    }

    PersistenceMonitorSnippetStore store;
};

TEST_F(PersistenceMonitorSnippetStoreTest, foundSnippetCarriesItsFolderRule)
{
    // Each folder expansion behavior must come out as the folder scope of the same name.
    const struct {
        ExpansionBehavior behavior;
        FolderExpansionScope scope;
    } cases[] = {
        {ExpansionBehavior::AllApplications, FolderExpansionScope::AllApplications},
        {ExpansionBehavior::AllApplicationsWithExeption, FolderExpansionScope::AllApplicationsWithExeption},
        {ExpansionBehavior::OnlyTheseApplications, FolderExpansionScope::OnlyTheseApplications},
        {ExpansionBehavior::Disabled, FolderExpansionScope::Disabled},
    };
    ListedApp *editor = ListedApp::fetchOrCreate(QStringLiteral("org.example.editor"), true, &context());
    ListedApp *terminal = ListedApp::fetchOrCreate(QStringLiteral("org.example.terminal"), true, &context());
    int index = 0;
    for (const auto &testCase : cases) {
        auto *folder = context().insertNewObject<Category>();
        folder->setExpansionBehavior(testCase.behavior);
        // Every folder gets the same allowed and blocked apps whatever its behavior, so both sets
        // are expected to be carried in every case.
        folder->setAllowedApps({editor});
        folder->setBlockedApps({terminal});
        // Distinct abbreviations, "ab0" to "ab3", make each lookup find only the snippet of its
        // own case.
        const QString abbreviation = QStringLiteral("ab%1").arg(index++);
        Snippet *record = snippet(abbreviation, folder);

        const std::optional<MonitorSnippet> found = store.snippetForAbbreviation(abbreviation);
        ASSERT_TRUE(found) << abbreviation.toStdString();
        EXPECT_EQ(found->identifier, record->uuid());
        EXPECT_EQ(found->caseSensitivity, CaseSensitivityType::AdaptSnippettoCaseOfAbbreviation);
        EXPECT_TRUE(found->hasFolder);
        EXPECT_EQ(found->scope, testCase.scope);
        EXPECT_EQ(found->allowedApplications, QSet<QString>{QStringLiteral("org.example.editor")});
        EXPECT_EQ(found->blockedApplications, QSet<QString>{QStringLiteral("org.example.terminal")});
    }

    snippet(QStringLiteral("loose"));
    // A snippet without a folder is still found, with hasFolder false.
    const std::optional<MonitorSnippet> loose = store.snippetForAbbreviation(QStringLiteral("loose"));
    ASSERT_TRUE(loose);
    EXPECT_FALSE(loose->hasFolder);
    EXPECT_FALSE(store.snippetForAbbreviation(QStringLiteral("nothing")));
}

TEST_F(PersistenceMonitorSnippetStoreTest, excludedAreTheApplicationItselfAndTheNeverExpandList)
{
    ListedApp::fetchOrCreate(QStringLiteral("org.example.never"), false, &context());
    // Of these two, only the one listed with false is excluded, as the checks below show.
    ListedApp::fetchOrCreate(QStringLiteral("org.example.folderlisted"), true, &context());

    // The app's own bundle identifier is excluded without any listing.
    EXPECT_TRUE(store.isExcluded(QString::fromLatin1(Paths::kBundleIdentifier)));
    EXPECT_TRUE(store.isExcluded(QStringLiteral("org.example.never")));
    EXPECT_FALSE(store.isExcluded(QStringLiteral("org.example.folderlisted")));
    EXPECT_FALSE(store.isExcluded(QStringLiteral("org.example.other")));
}

TEST_F(PersistenceMonitorSnippetStoreTest, resolvedSnippetIsACopyWhoseCompletionCountsOneUse)
{
    Snippet *record = snippet(QStringLiteral("sig"));
    record->setExecutesAsJavaScript(true);

    std::optional<PasteControllerMonitorInserter::ResolvedSnippet> resolved = resolveStoredSnippet(record->uuid());
    ASSERT_TRUE(resolved);
    // Running as JavaScript is carried as a flag; the snippet type stays plain text.
    EXPECT_EQ(resolved->snippet.type, SnippetType::plainText);
    EXPECT_TRUE(resolved->snippet.executesAsJavaScript);
    ASSERT_TRUE(resolved->makeText);
    const std::unique_ptr<QTextDocument> text = resolved->makeText();
    EXPECT_EQ(text->toPlainText(), QStringLiteral("text of sig"));
    // Changing the made document leaves the stored text as it was, so makeText returns a copy.
    text->setPlainText(QStringLiteral("Capitalised by the engine"));
    EXPECT_EQ(record->attributedStringText()->toPlainText(), QStringLiteral("text of sig"));

    EXPECT_EQ(record->useCount(), 0);
    // Each completion call adds exactly one use to the stored snippet.
    resolved->completion();
    EXPECT_EQ(record->useCount(), 1);
}

TEST_F(PersistenceMonitorSnippetStoreTest, goneSnippetsResolveToNothing)
{
    Snippet *trashed = snippet(QStringLiteral("old"));
    controller().moveToTrash({trashed});
    // A snippet moved to the trash does not resolve, and neither does an identifier that no
    // created snippet has.
    EXPECT_FALSE(resolveStoredSnippet(trashed->uuid()));
    EXPECT_FALSE(resolveStoredSnippet(QStringLiteral("00000000-0000-0000-0000-000000000000")));

    // Deleted while it was being typed: the completion has nothing to count.
    Snippet *deleted = snippet(QStringLiteral("brief"));
    std::optional<PasteControllerMonitorInserter::ResolvedSnippet> resolved = resolveStoredSnippet(deleted->uuid());
    ASSERT_TRUE(resolved);
    context().deleteObject(deleted);
    ASSERT_TRUE(controller().save());
    // The completion must run without failing even though its snippet was deleted and saved away
    // after it was resolved.
    resolved->completion();
}

} // namespace
