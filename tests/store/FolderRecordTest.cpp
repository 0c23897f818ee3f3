/*
 * Tests how a folder record stores and reads its type, title, expansion scope and shortcut, and
 * which setters update its modified date. SetUp installs a RecordingRegistrar so each test can
 * read the register and unregister calls a shortcut change causes, in order. folder() sets each
 * new folder's modified date a day back, so a date still equal to stamp shows a setter left it
 * alone.
 */
#include "StoreTestSupport.h"
#include "platform/ServiceRegistry.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/StoreHooks.h"

#include <QSignalSpy>

namespace {

class RecordingRegistrar : public CategoryShortcutRegistrar
{
public:
    // Each call only appends its name, so tests compare the exact sequence of calls.
    void registerShortcut(Category *) override { calls << QStringLiteral("register"); }
    void unregisterShortcut(Category *) override { calls << QStringLiteral("unregister"); }
    QStringList calls;
};

class FolderRecordTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        registrar = std::make_shared<RecordingRegistrar>();
        ServiceRegistry::install<CategoryShortcutRegistrar>(registrar);
    }

    Category *folder()
    {
        Category *made = controller().newFolder({});
        made->setModifiedDate(stamp);
        return made;
    }

    std::shared_ptr<RecordingRegistrar> registrar;
    // One day back, so any setter that touches the record moves the date past it.
    const QDateTime stamp = QDateTime::currentDateTime().addDays(-1);
};

TEST_F(FolderRecordTest, MissingTypeIsRepairedWithoutTouchingAndTitlesFollowTheType)
{
    Category *category = folder();
    // With type and title cleared, reading the type gives Folder and stores 0 without moving the
    // modified date; the title falls back to "Untitled".
    category->setPrimitiveValue(Category::typeAttribute, QVariant());
    category->setPrimitiveValue(Category::titleAttribute, QVariant());
    EXPECT_EQ(category->type(), CategoryType::Folder);
    EXPECT_EQ(category->primitiveValue(Category::typeAttribute).toLongLong(), 0) << "the repair is stored";
    EXPECT_EQ(category->modifiedDate(), stamp);
    EXPECT_EQ(category->title(), QStringLiteral("Untitled"));

    category->setTitle(QStringLiteral("Work"));
    const QDateTime touched = category->modifiedDate();
    EXPECT_GT(touched, stamp);
    category->setModifiedDate(stamp);
    category->setTitle(QStringLiteral("Work"));
    // Setting a title equal to the stored one leaves the modified date unchanged.
    EXPECT_EQ(category->modifiedDate(), stamp) << "the same title again touches nothing";

    category->setType(CategoryType::Trash);
    // A built-in type reads its own title, while the stored "Work" stays in the record.
    EXPECT_EQ(category->title(), title(CategoryType::Trash)) << "a built-in row reads its own title";
    EXPECT_EQ(category->storedTitle(), QStringLiteral("Work"));
}

TEST_F(FolderRecordTest, ExpansionScopeReadsAllApplicationsWhenMissingAndAlwaysNotifies)
{
    Category *category = folder();
    EXPECT_EQ(category->expansionBehavior(), ExpansionBehavior::AllApplications);
    QSignalSpy changes(category->managedObjectContext(), &ManagedObjectContext::recordValueChanged);
    category->setExpansionBehavior(ExpansionBehavior::AllApplications);
    category->setExpansionBehavior(ExpansionBehavior::AllApplications);
    // Both calls set the value already read, yet each one emits a change and neither moves the
    // modified date.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(category->modifiedDate(), stamp);
    category->setExpansionBehavior(ExpansionBehavior::Disabled);
    EXPECT_EQ(category->primitiveValue(Category::expansionBehaviorAttribute).toLongLong(), 30);
}

TEST_F(FolderRecordTest, ShortcutRegistrationFollowsTheStoredNumbers)
{
    Category *category = folder();
    // A key code of 36 with a modifier value of 1 << 20; storing it touches the folder.
    category->setShortcutValue(FolderShortcut{36, 1u << 20});
    EXPECT_EQ(category->shortcutValue(), (FolderShortcut{36, 1u << 20}));
    EXPECT_GT(category->modifiedDate(), stamp);
    registrar->calls.clear();

    category->setShortcutKeyCode(36);
    EXPECT_TRUE(registrar->calls.isEmpty()) << "the same key code is neither unregistered nor registered again";

    category->setShortcutKeyCode(48);
    // A new key code unregisters the old shortcut before registering the new one and keeps the
    // stored modifiers.
    EXPECT_EQ(registrar->calls, (QStringList{QStringLiteral("unregister"), QStringLiteral("register")}));
    EXPECT_EQ(category->shortcutValue(), (FolderShortcut{48, 1u << 20}));

    registrar->calls.clear();
    category->setShortcutValue(std::nullopt);
    // Clearing the whole shortcut gives two unregister calls and leaves no key code either.
    EXPECT_EQ(registrar->calls, (QStringList{QStringLiteral("unregister"), QStringLiteral("unregister")}));
    EXPECT_FALSE(category->shortcutValue().has_value());
    EXPECT_FALSE(category->shortcutKeyCode().has_value());

    registrar->calls.clear();
    category->setShortcutKeyCode(std::nullopt);
    // Clearing a key code when none is stored causes no calls.
    EXPECT_TRUE(registrar->calls.isEmpty()) << "nothing stored and nothing new";
}

TEST_F(FolderRecordTest, ImportTargetsAreTheFoldersSectionAndAllSnippetsInFolderOrder)
{
    ManagedObjectContext *context = controller().context();
    Category *second = folder();
    second->setSort(2);
    Category *first = folder();
    first->setSort(1);
    auto *allSnippets = context->insertNewObject<Category>();
    allSnippets->setType(CategoryType::AllSnippets);
    auto *publicFolder = context->insertNewObject<Category>();
    publicFolder->setType(CategoryType::Folder);
    // A folder with source type Public is left out of the import targets.
    publicFolder->setSourceTypePrimitive(SourceType::Public);

    // All Snippets comes first, then folders by their sort value, not by the order they were made.
    EXPECT_EQ(Category::fetchImportTargets(context), (QList<Category *>{allSnippets, first, second}));
}

} // namespace
