#include "FakeGlobalShortcuts.h"
#include "FakeStatusMenuHost.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/VirtualKeyCodes.h"
#include "platform/fake/FakeUserNotifications.h"
#include "shell/NavigationModel.h"
#include "shell/SnippetListModel.h"
#include "shell/WindowsAndViewsManager.h"
#include "shell/tray/KeyCombinationForms.h"
#include "shell/tray/MenuShortcutBinding.h"
#include "shell/tray/MenuTestSupport.h"
#include "shell/tray/StatusMenuSetup.h"
#include "shell/tray/StoreMenuSnippetSource.h"
#include "shell/tray/TrayMenuController.h"
#include "store/Category.h"
#include "store/DeferredRecordWork.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "store/StoreHooks.h"
#include "store/StoreTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextDocument>

namespace {

constexpr KeyShortcut ctrlK{40, ModifierFlag::command};
constexpr KeyShortcut ctrlAltM{46, ModifierFlag::command | ModifierFlag::option};

// The menu and its shortcuts over a real store in a temporary folder.
class StatusMenuStoreTest : public StoreTest
{
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        work = controller().newFolder({});
        work->setTitle("Work");
        shared = controller().newFolder({});
        shared->setTitle("Shared");
        shared->setSourceTypePrimitive(SourceType::Public);
        greeting = snippet("Greeting", "grt", "Hello there", work);
        loose = snippet("Loose", "lo", "Anywhere", nullptr);
        published = snippet("Published", "pub", "Everyone's", shared);
    }
    void TearDown() override
    {
        WindowsAndViewsManager::resetForTesting();
        uninstallStatusMenuServices();
        StoreTest::TearDown();
    }

    Snippet *snippet(const QString &title, const QString &abbreviation, const QString &text, Category *folder)
    {
        Snippet *made = makeSnippet(abbreviation, 0, text);
        // A custom title set right after the text survives the title's regeneration.
        made->applyTitle(title);
        made->setCategoryPrimitive(folder);
        return made;
    }

    // Installs the services with fake shortcuts and a menu whose insertions are recorded.
    void installMenu()
    {
        shortcuts = std::make_shared<FakeGlobalShortcuts>();
        notifications = std::make_shared<FakeUserNotifications>();
        ServiceRegistry::install<UserNotifications>(notifications);
        installStatusMenuServices(shortcuts);
        auto host = std::make_shared<FakeStatusMenuHost>();
        host->onIsTrusted = [] { return true; };
        host->onCloseAllWindows = [this] { ++windowsClosed; };
        host->onPaste = [this](const QTextDocument &text, const InsertedSnippet &, std::function<void()> completion) {
            pasted.append(text.toPlainText());
            completion();
        };
        ServiceRegistry::install<StatusMenuHost>(host);
        WindowsAndViewsManager::shared().setStatusMenuFactory([] { return makeStatusMenu(); });
        WindowsAndViewsManager::shared().trayMenuController()->setUpMenus();
    }

    Category *work = nullptr;
    Category *shared = nullptr;
    Snippet *greeting = nullptr;
    Snippet *loose = nullptr;
    Snippet *published = nullptr;
    std::shared_ptr<FakeGlobalShortcuts> shortcuts;
    std::shared_ptr<FakeUserNotifications> notifications;
    int windowsClosed = 0;
    QStringList pasted;
};

const MenuSnippet *titled(const QList<MenuSnippet> &snippets, const QString &title)
{
    for (const MenuSnippet &snippet : snippets) {
        if (snippet.title == title)
            return &snippet;
    }
    return nullptr;
}

TEST_F(StatusMenuStoreTest, SourceAnswersFromTheStoreAndFollowsItsChanges)
{
    StoreMenuSnippetSource source;
    QList<MenuSnippet> listed = source.menuSnippets();
    ASSERT_EQ(listed.size(), 3);
    const MenuSnippet *first = titled(listed, "Greeting");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectID, greeting->uuid());
    EXPECT_EQ(first->abbreviation, "grt");
    EXPECT_EQ(first->plainText, "Hello there");
    EXPECT_EQ(first->contentString, "Hello there");
    EXPECT_EQ(first->categoryID, work->uuid());
    EXPECT_EQ(first->categoryTitle, "Work");
    EXPECT_EQ(titled(listed, "Published")->categorySourceType, int(SourceType::Public));
    EXPECT_TRUE(titled(listed, "Loose")->categoryID.isEmpty());

    // Edits, new snippets, the trash and deletions show without anything else.
    greeting->applyTitle("Hello");
    snippet("Added", "add", "New one", work);
    controller().moveToTrash({loose});
    controller().context()->deleteObject(published);
    listed = source.menuSnippets();
    EXPECT_NE(titled(listed, "Hello"), nullptr);
    EXPECT_EQ(titled(listed, "Greeting"), nullptr);
    ASSERT_NE(titled(listed, "Added"), nullptr);
    EXPECT_EQ(titled(listed, "Added")->categoryTitle, "Work");
    ASSERT_NE(titled(listed, "Loose"), nullptr);
    EXPECT_TRUE(titled(listed, "Loose")->inTrash);
    EXPECT_EQ(titled(listed, "Published"), nullptr);
    EXPECT_FALSE(source.insertableSnippet(published->uuid()).has_value());

    EXPECT_TRUE(source.categoryExists(work->uuid()));
    EXPECT_FALSE(source.categoryExists("no-such-folder"));
}

// Edits without new or deleted snippets renew the changed entries in place:
// every field follows, and so do the entries of a renamed folder.
TEST_F(StatusMenuStoreTest, SourceFollowsEditsOfSnippetsAndFolders)
{
    StoreMenuSnippetSource source;
    ASSERT_EQ(source.menuSnippets().size(), 3);

    greeting->applyTitle("Hello");
    greeting->setAbbreviation("hi");
    greeting->setPlainTextForPlainType("Hi there");
    loose->setCategoryPrimitive(work);
    QList<MenuSnippet> listed = source.menuSnippets();
    ASSERT_EQ(listed.size(), 3);
    const MenuSnippet *edited = titled(listed, "Hello");
    ASSERT_NE(edited, nullptr);
    EXPECT_EQ(edited->abbreviation, "hi");
    EXPECT_EQ(edited->plainText, "Hi there");
    EXPECT_EQ(edited->contentString, "Hi there");
    EXPECT_EQ(edited->objectID, greeting->uuid());
    EXPECT_EQ(titled(listed, "Loose")->categoryID, work->uuid());

    work->setTitle("Office");
    controller().moveToTrash({published});
    greeting->incrementUseCount();
    listed = source.menuSnippets();
    EXPECT_EQ(titled(listed, "Hello")->categoryTitle, "Office");
    EXPECT_EQ(titled(listed, "Loose")->categoryTitle, "Office");
    EXPECT_EQ(titled(listed, "Hello")->useCount, 1);
    EXPECT_TRUE(titled(listed, "Published")->inTrash);
    EXPECT_EQ(source.snippet(greeting->uuid()), greeting);
}

QStringList resultTitles(TrayMenuController &menu)
{
    QStringList titles;
    for (const SnippetRecord &record : menu.allFilteredSnippets())
        titles << record.title;
    return titles;
}

QStringList groupTitles(TrayMenuController &menu)
{
    QStringList titles;
    for (const SnippetGroup &group : menu.allCategories())
        titles << group.title;
    return titles;
}

// A keystroke right after a change, before the event loop turns, finds the
// store as it is now: the new, the renamed, the moved, not the deleted.
TEST_F(StatusMenuStoreTest, SearchKeystrokeSeesTheChangeJustMadeBeforeIt)
{
    TrayMenuController menu(std::make_shared<StoreMenuSnippetSource>());
    menu.setUpMenus();
    menu.setSearchString(QStringLiteral("e"));
    EXPECT_EQ(resultTitles(menu), QStringList({"Loose", "Greeting"}));

    Snippet *extra = snippet("Extra", "ex", "Fresh", work);
    menu.setSearchString(QStringLiteral("e"));
    EXPECT_EQ(resultTitles(menu), QStringList({"Loose", "Extra", "Greeting"}));

    greeting->applyTitle("Welcome");
    menu.setSearchString(QStringLiteral("e"));
    EXPECT_EQ(resultTitles(menu), QStringList({"Loose", "Extra", "Welcome"}));

    controller().context()->deleteObject(loose);
    menu.setSearchString(QStringLiteral("e"));
    EXPECT_EQ(resultTitles(menu), QStringList({"Extra", "Welcome"}));

    Category *archive = controller().newFolder({});
    archive->setTitle("Archive");
    extra->setCategoryPrimitive(archive);
    menu.setSearchString(QStringLiteral("e"));
    EXPECT_EQ(groupTitles(menu), QStringList({"Archive", "Work"}));

    work->setTitle("Admin");
    menu.setSearchString(QStringLiteral("e"));
    EXPECT_EQ(groupTitles(menu), QStringList({"Admin", "Archive"}));
}

// Opened over a big library, the menu makes its search list a batch at a time
// as the event loop turns; edits made meanwhile, to entries made and not yet
// made, reach the first search.
TEST_F(StatusMenuStoreTest, EditsWhileTheListIsMadeInBatchesReachTheSearch)
{
    QList<Snippet *> many;
    for (int i = 0; i < StoreMenuSnippetSource::entriesPerBatch + 500; ++i)
        many << makeSnippet(QString(), 0, QStringLiteral("Filler %1").arg(i));
    StoreMenuSnippetSource source;
    source.mostPopularSnippets(snippetMenuResultLimit);
    // One turn: the first batch is made.
    QCoreApplication::processEvents();
    many.first()->setPlainTextForPlainType("Needle early");
    many.last()->setPlainTextForPlainType("Needle late");
    greeting->setPlainTextForPlainType("Needle greeting");

    const SnippetMenuQuery query{QStringLiteral("needle"), std::nullopt, SearchScope::text};
    QStringList found;
    for (const SnippetGroup &group : source.searchMenu(query)) {
        for (const SnippetRecord &record : group.snippets)
            found << record.contentString;
    }
    found.sort();
    EXPECT_EQ(found, QStringList({"Needle early", "Needle greeting", "Needle late"}));
}

// Once made, the list takes a new snippet and lets a deleted one go in the
// next turn of the event loop, without being made again batch by batch.
TEST_F(StatusMenuStoreTest, SnippetsAddedAndDeletedJoinAndLeaveTheMadeListAtOnce)
{
    for (int i = 0; i < StoreMenuSnippetSource::entriesPerBatch + 500; ++i)
        makeSnippet(QString(), 0, QStringLiteral("Filler %1").arg(i));
    StoreMenuSnippetSource source;
    source.mostPopularSnippets(snippetMenuResultLimit);
    ASSERT_TRUE(waitUntil([&source] { return source.listIsMade(); }, 30000));

    Snippet *added = snippet("Newcomer", "new", "Needle new", nullptr);
    QCoreApplication::processEvents();
    EXPECT_TRUE(source.listIsMade());
    controller().context()->deleteObject(greeting);
    controller().save();
    QCoreApplication::processEvents();
    EXPECT_TRUE(source.listIsMade());

    const SnippetMenuQuery query{QStringLiteral("needle"), std::nullopt, SearchScope::text};
    greeting = nullptr;
    const QList<SnippetGroup> groups = source.searchMenu(query);
    ASSERT_EQ(groups.size(), 1);
    ASSERT_EQ(groups.first().snippets.size(), 1);
    EXPECT_EQ(groups.first().snippets.first().objectID, added->uuid());
    EXPECT_EQ(source.snippet(added->uuid()), added);
}

// A snippet without a UUID, one with another's and one with a UUID written
// in another form each keep an identifier of their own, also when they come
// after the list was made, and a pick finds each by it.
TEST_F(StatusMenuStoreTest, EverySnippetHasAnIdentifierOfItsOwn)
{
    Snippet *without = snippet("Without", "wo", "Found", nullptr);
    without->setUuid(QString());
    Snippet *copied = snippet("Copied", "co", "Found", nullptr);
    copied->setUuid(greeting->uuid());
    Snippet *lower = snippet("Lower", "lw", "Found", nullptr);
    lower->setUuid(greeting->uuid().toLower());
    StoreMenuSnippetSource source;
    ASSERT_EQ(source.menuSnippets().size(), 6);
    Snippet *later = snippet("Later", "la", "Found", nullptr);
    later->setUuid(loose->uuid());

    QSet<QString> identifiers;
    for (const MenuSnippet &entry : source.menuSnippets()) {
        identifiers.insert(entry.objectID);
        EXPECT_EQ(source.snippet(entry.objectID)->title(), entry.title);
    }
    EXPECT_EQ(identifiers.size(), 7);
    EXPECT_TRUE(identifiers.contains(greeting->uuid()));
    EXPECT_TRUE(identifiers.contains(greeting->uuid().toLower()));
    EXPECT_EQ(source.snippet(greeting->uuid()), greeting);
    EXPECT_EQ(source.snippet(loose->uuid()), loose);
}

// Keys typed into the menu before its search list is made each make one
// batch of it more: until the rest is made the menu shows the search row
// alone, nothing to pick, then what the search over the whole list finds,
// in the menu's order (the first snippets made come last in it).
TEST_F(StatusMenuStoreTest, KeysTypedBeforeTheListIsMadeShowWhatTheWholeSearchFinds)
{
    Category *zeta = controller().newFolder({});
    zeta->setTitle("Zeta");
    for (int i = 0; i < 3; ++i)
        snippet(QStringLiteral("Needle Z%1").arg(i), QString(), "Found", zeta);
    for (int i = 0; i < 2 * StoreMenuSnippetSource::entriesPerBatch + 500; ++i)
        makeSnippet(QString(), 0, QStringLiteral("Filler %1").arg(i));
    snippet("Needle W", QString(), "Found", work);
    snippet("Needle loose", QString(), "Found", nullptr);
    // The new snippets' own later work (their first title) is done, as in a library read from its file.
    ASSERT_TRUE(waitUntil([] { return DeferredRecordWork::shared().pendingCount() == 0; }));
    auto source = std::make_shared<StoreMenuSnippetSource>();
    TrayMenuController menu(source);
    menu.setUpMenus();
    menu.snippetsMenu()->popup(QPoint(10, 10));
    QLineEdit *field = menu.searchTextField();

    for (const Qt::Key key : {Qt::Key_N, Qt::Key_E}) {
        QTest::keyClick(field, key);
        ASSERT_FALSE(source->listIsMade()) << "a key makes one batch of the list";
        EXPECT_EQ(shownEntries(menu.snippetsMenu()), QStringList()) << "nothing to pick yet";
    }
    ASSERT_TRUE(waitUntil([&menu] { return !shownEntries(menu.snippetsMenu()).isEmpty(); }, 30000));
    const QStringList shown = shownEntries(menu.snippetsMenu());
    EXPECT_EQ(shown,
              QStringList(
                  {"All Snippets", "Needle loose", "Work", "Needle W", "Zeta", "Needle Z0", "Needle Z1", "Needle Z2"}));
    // The same as a key typed once the list is made.
    menu.setSearchString(QStringLiteral("ne"));
    EXPECT_EQ(shownEntries(menu.snippetsMenu()), shown);
    menu.snippetsMenu()->close();
}

// The search stops at the 25th found in the menu's order, whatever the order
// the snippets were made in.
TEST_F(StatusMenuStoreTest, SearchKeepsTheFirst25InTheMenusOrder)
{
    Category *zed = controller().newFolder({});
    zed->setTitle("Zed");
    for (int i = 0; i < 30; ++i)
        snippet(QStringLiteral("Zed %1").arg(i), QString(), "Found", zed);
    Snippet *late = snippet("Late", "late", "Found", work);
    TrayMenuController menu(std::make_shared<StoreMenuSnippetSource>());
    menu.setUpMenus();
    menu.setSearchString(QStringLiteral("found"));
    ASSERT_EQ(groupTitles(menu), QStringList({"Work", "Zed"}));
    EXPECT_EQ(menu.allFilteredSnippets().size(), snippetMenuResultLimit);
    EXPECT_EQ(menu.allFilteredSnippets().first().title, "Late");

    late->setCategoryPrimitive(nullptr);
    menu.setSearchString(QStringLiteral("found"));
    EXPECT_EQ(groupTitles(menu), QStringList({"All Snippets", "Zed"}));
    EXPECT_EQ(menu.allFilteredSnippets().size(), snippetMenuResultLimit);
}

// A library whose searched texts fill many compressed blocks, its folders'
// snippets interleaved so that the menu's order jumps between blocks: the
// source finds what the plain search over the same snippets finds, for
// terms that most, some, a few (far down the menu) or no snippets hold, in
// a folder or all, and after snippets were changed once their blocks were
// compressed.
TEST_F(StatusMenuStoreTest, SearchOverTextsInManyBlocksFindsWhatThePlainSearchFinds)
{
    QList<Category *> folders{nullptr, work, shared};
    for (int i = 0; i < 9; ++i) {
        folders.append(controller().newFolder({}));
        folders.last()->setTitle(QStringLiteral("Folder %1").arg(8 - i));
    }
    QList<Snippet *> made;
    for (int i = 0; i < 3000; ++i) {
        const QString text = QString::fromUtf8("Dear customer %1, thank you for your order of item%2 and tag%3. "
                                               "Kind regards, the support team of department %4. We will answer "
                                               "from Zürich within %5 days, wherever you are, Señor Müller.")
                                 .arg(i)
                                 .arg(i % 97)
                                 .arg(i % 1499)
                                 .arg(i % 13)
                                 .arg(i % 11);
        made.append(snippet(QStringLiteral("Letter %1").arg(i), QStringLiteral("l%1").arg(i), text,
                            folders.at(i % folders.size())));
    }
    StoreMenuSnippetSource source;
    const auto listed = [](const QList<SnippetGroup> &groups) {
        QStringList entries;
        for (const SnippetGroup &group : groups) {
            for (const SnippetRecord &record : group.snippets)
                entries.append(group.title + QLatin1Char('/') + record.title + QLatin1Char('/') + record.objectID);
        }
        return entries;
    };
    const auto expectSameAsPlainSearch = [&source, &listed](const SnippetMenuQuery &query) {
        const QStringList found = listed(source.searchMenu(query));
        EXPECT_EQ(found, listed(searchSnippetMenu(source.menuSnippets(), query)))
            << qPrintable(query.searchString.value_or(QString())) << " in "
            << qPrintable(query.filteredCategoryID.value_or(QStringLiteral("all")));
        return found;
    };
    const QList<SnippetMenuQuery> queries{
        {QStringLiteral("regards"), std::nullopt, 7},
        {QStringLiteral("tag1498."), std::nullopt, 7},
        {QStringLiteral("tag7."), std::nullopt, 7},
        {QStringLiteral("item96 "), std::nullopt, 7},
        {QStringLiteral("customer 2999,"), std::nullopt, 7},
        {QStringLiteral("L2998"), std::nullopt, SearchScope::abbreviation},
        {QStringLiteral("nowhere"), std::nullopt, 7},
        {QString::fromUtf8("ZÜRICH WITHIN 10"), std::nullopt, 7},
        {QStringLiteral("zurich"), std::nullopt, 7},
        {QString::fromUtf8("señor müller"), std::nullopt, SearchScope::text},
        {QStringLiteral("item5 "), folders.at(7)->uuid(), 7},
        {QStringLiteral("regards"), shared->uuid(), 7},
    };
    for (const SnippetMenuQuery &query : queries)
        expectSameAsPlainSearch(query);
    EXPECT_EQ(expectSameAsPlainSearch(queries.at(4)).size(), 1);

    // Changed once their blocks were compressed: found by what they hold now.
    made.at(3)->setPlainTextForPlainType(QStringLiteral("Changed early"));
    made.at(1500)->setPlainTextForPlainType(QStringLiteral("Tag7. changed"));
    for (const SnippetMenuQuery &query : queries)
        expectSameAsPlainSearch(query);
    EXPECT_FALSE(expectSameAsPlainSearch({QStringLiteral("changed early"), std::nullopt, 7}).isEmpty());
}

// Typed key by key, a term skips the entries a term it holds was not found
// in before; whatever the keys, the fields and the changes between them, the
// menu lists what the plain search over the snippets lists.
TEST_F(StatusMenuStoreTest, ASearchTypedKeyByKeyFindsWhatThePlainSearchFinds)
{
    QList<Snippet *> made;
    for (int i = 0; i < 3000; ++i) {
        const QString text
            = QString::fromUtf8("Cher client %1, merci pour la commande tag%2. Bien à vous, Zoë.").arg(i).arg(i % 1499);
        made.append(
            snippet(QStringLiteral("Lettre %1").arg(i), QStringLiteral("l%1").arg(i), text, i % 3 ? work : nullptr));
    }
    StoreMenuSnippetSource source;
    const auto listed = [](const QList<SnippetGroup> &groups) {
        QStringList entries;
        for (const SnippetGroup &group : groups) {
            for (const SnippetRecord &record : group.snippets)
                entries.append(group.title + QLatin1Char('/') + record.title);
        }
        return entries;
    };
    SnippetMenuQuery query{QString(), std::nullopt, 7};
    const auto type = [&](const QString &text) { query.searchString = text; };
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"a term found nowhere", [&] { type(QStringLiteral("zq")); }},
        {"grown from nothing found", [&] { type(QStringLiteral("zqx")); }},
        {"a letter taken back", [&] { type(QStringLiteral("zq")); }},
        {"a term found in many", [&] { type(QStringLiteral("tag1")); }},
        {"grown", [&] { type(QStringLiteral("tag149")); }},
        {"grown in capitals", [&] { type(QStringLiteral("TAG1498.")); }},
        {"an accented term", [&] { type(QString::fromUtf8("zo")); }},
        {"grown with its accent", [&] { type(QString::fromUtf8("ZOË.")); }},
        {"a snippet changed to hold the next term",
         [&] {
             type(QStringLiteral("zq"));
             made.at(2500)->setPlainTextForPlainType(QStringLiteral("zqxy here"));
             type(QStringLiteral("zqx"));
         }},
        {"a new snippet before the next key",
         [&] {
             snippet(QStringLiteral("Extra"), QStringLiteral("ex"), QStringLiteral("zqxyw"), work);
             type(QStringLiteral("zqxy"));
         }},
        {"a snippet deleted before the next key",
         [&] {
             controller().context()->deleteObject(made.at(2500));
             type(QStringLiteral("zqxyw"));
         }},
        {"another folder's title",
         [&] {
             work->setTitle(QStringLiteral("Zqxyw folder"));
             type(QStringLiteral("zqxyw"));
         }},
        {"a folder limit", [&] { query.filteredCategoryID = work->uuid(); }},
        {"grown within the folder", [&] { type(QStringLiteral("zqxywv")); }},
        {"other fields, a grown term",
         [&] {
             query.filteredCategoryID.reset();
             query.searchScopes = SearchScope::abbreviation;
             type(QStringLiteral("l29"));
         }},
        {"grown in the abbreviation", [&] { type(QStringLiteral("l299")); }},
    };
    for (const auto &[name, step] : steps) {
        step();
        const QStringList found = listed(source.searchMenu(query));
        EXPECT_EQ(found, listed(searchSnippetMenu(source.menuSnippets(), query))) << name;
    }
}

TEST_F(StatusMenuStoreTest, InsertableSnippetCarriesItsRecordAndAUseIsCountedInTheStore)
{
    StoreMenuSnippetSource source;
    const std::optional<InsertableSnippet> insertable = source.insertableSnippet(greeting->uuid());
    ASSERT_TRUE(insertable.has_value());
    const std::unique_ptr<QTextDocument> made = insertable->makeText();
    EXPECT_EQ(made->toPlainText(), "Hello there");
    EXPECT_EQ(std::any_cast<Snippet *>(insertable->snippet.record), greeting);
    // The engine's own document, not the record's cached text.
    EXPECT_NE(made.get(), greeting->attributedStringText());

    source.incrementUseCount(greeting->uuid());
    source.incrementUseCount(greeting->uuid());
    source.incrementUseCount(published->uuid());
    EXPECT_EQ(greeting->useCount(), 2);
    const QList<MenuSnippet> popular = source.mostPopularSnippets(25);
    ASSERT_EQ(popular.size(), 2);
    EXPECT_EQ(popular.at(0).title, "Greeting");
    EXPECT_EQ(popular.at(0).useCount, 2);
    EXPECT_EQ(popular.at(1).title, "Published") << "Public folders count among the most used";

    const QString id = greeting->uuid();
    ASSERT_TRUE(controller().save());
    reopen();
    ASSERT_NE(controller().fetchSnippetByUUID(id), nullptr);
    EXPECT_EQ(controller().fetchSnippetByUUID(id)->useCount(), 2);
}

// Most Popular reads the counts alone: the most used live snippets, the
// earlier one first among equals, a snippet made since the list was made
// among them, each with the identifier the rest of the menu knows it by.
TEST_F(StatusMenuStoreTest, MostPopularTakesTheMostUsedLiveSnippetsTheEarlierFirstAmongEquals)
{
    StoreMenuSnippetSource source;
    ASSERT_EQ(source.menuSnippets().size(), 3);
    Snippet *added = snippet("Added", "add", "New one", work);
    const auto use
        = [](Snippet *record, int count) { record->setValueNotifying(Snippet::useCountAttribute, qint64(count)); };
    use(published, 3);
    use(greeting, 3);
    use(loose, 9);
    use(added, 7);
    controller().moveToTrash({loose});

    QStringList titles;
    for (const MenuSnippet &entry : source.mostPopularSnippets(25))
        titles << entry.title;
    EXPECT_EQ(titles, (QStringList{"Added", "Greeting", "Published"}));

    const QList<MenuSnippet> firstTwo = source.mostPopularSnippets(2);
    ASSERT_EQ(firstTwo.size(), 2);
    EXPECT_EQ(firstTwo.at(1).title, "Greeting");
    EXPECT_EQ(firstTwo.at(0).objectID, added->uuid());
    EXPECT_EQ(source.snippet(firstTwo.at(0).objectID), added);
    EXPECT_EQ(firstTwo.at(0).useCount, 7);
}

// The identifiers and use counts are made while the application is idle
// after the store is loaded, in a turn of their own: not in the turn of the
// launch that the loaded store starts, which they made a tenth of a second
// long in a big library.
TEST_F(StatusMenuStoreTest, IdentifiersAreMadeInATurnOfTheirOwnAfterTheStoreIsLoaded)
{
    greeting->setValueNotifying(Snippet::useCountAttribute, qint64(4));
    ASSERT_TRUE(controller().save());
    reopen();
    StoreMenuSnippetSource source;
    PersistenceController &store = PersistenceController::shared();
    std::optional<bool> madeAtLoad;
    QObject::connect(&store, &PersistenceController::loaded, &source,
                     [&source, &madeAtLoad] { madeAtLoad = source.identifiersAreMade(); });
    store.loadInBackground();

    ASSERT_TRUE(QTest::qWaitFor([&source] { return source.identifiersAreMade(); }, 5000));
    EXPECT_EQ(madeAtLoad, false);
    const QList<MenuSnippet> popular = source.mostPopularSnippets(25);
    ASSERT_EQ(popular.size(), 1);
    EXPECT_EQ(popular.first().title, "Greeting");
    EXPECT_EQ(source.snippet(popular.first().objectID)->abbreviation(), "grt");
}

// Most Popular keeps the counts it read and follows every change of them:
// counts changed, a snippet deleted, put in the trash and taken out, a new
// one used, each after its list was read once.
TEST_F(StatusMenuStoreTest, MostPopularFollowsCountsChangedAfterItsFirstReading)
{
    StoreMenuSnippetSource source;
    const auto titles = [&source] {
        QStringList shown;
        for (const MenuSnippet &entry : source.mostPopularSnippets(25))
            shown << entry.title + QString::number(entry.useCount);
        return shown;
    };
    const auto use
        = [](Snippet *record, int count) { record->setValueNotifying(Snippet::useCountAttribute, qint64(count)); };
    use(greeting, 2);
    use(published, 5);
    EXPECT_EQ(titles(), (QStringList{"Published5", "Greeting2"}));

    use(greeting, 8);
    Snippet *added = snippet("Added", "add", "New one", work);
    use(added, 1);
    EXPECT_EQ(titles(), (QStringList{"Greeting8", "Published5", "Added1"}));

    controller().moveToTrash({greeting});
    use(added, 0);
    EXPECT_EQ(titles(), (QStringList{"Published5"}));

    greeting->setDeletionDate(QDateTime());
    controller().context()->deleteObject(published);
    EXPECT_EQ(titles(), (QStringList{"Greeting8"}));
    published = nullptr;
}

// The menu's opening reads no snippet text for Most Popular: an entry's
// text is read for its tooltip once the entry is highlighted.
TEST_F(StatusMenuStoreTest, MostPopularEntriesReadTheirTextWhenHighlighted)
{
    greeting->setValueNotifying(Snippet::useCountAttribute, qint64(4));
    TrayMenuController menu(std::make_shared<StoreMenuSnippetSource>());
    Q_EMIT menu.snippetsMenu()->aboutToShow();
    ASSERT_EQ(menu.popularMenu()->actions().size(), 1);
    QAction *entry = menu.popularMenu()->actions().at(0);
    EXPECT_NE(entry->toolTip(), "Hello there");

    Q_EMIT menu.popularMenu()->hovered(entry);
    EXPECT_EQ(entry->toolTip(), "Hello there");
    Q_EMIT menu.snippetsMenu()->aboutToHide();
}

TEST_F(StatusMenuStoreTest, FolderShortcutPopsTheMenuUpForThatFolderAndGoesWithTheFolder)
{
    installMenu();
    work->setShortcutValue(FolderShortcut{ctrlK.keyCode, ctrlK.modifierFlags});
    ASSERT_TRUE(shortcuts->isRegistered(ctrlK));

    shortcuts->press(ctrlK);
    QMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(windowsClosed, 0) << "the open windows stay as they are";
    EXPECT_EQ(shownEntries(menu), (QStringList{"Work", "Greeting\tgrt"}));

    // Choosing the entry inserts the snippet and counts the use in the store.
    menu->actions().last()->trigger();
    EXPECT_EQ(pasted, QStringList{"Hello there"});
    EXPECT_EQ(greeting->useCount(), 1);
    closeMenu(menu);

    // Another folder cannot take the combination; the user is told why.
    shared->setShortcutValue(FolderShortcut{ctrlK.keyCode, ctrlK.modifierFlags});
    ASSERT_EQ(notifications->posted.size(), 1);
    EXPECT_TRUE(notifications->posted.at(0).body.contains("another folder"))
        << notifications->posted.at(0).body.toStdString();
    shortcuts->press(ctrlK);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(shownEntries(menu), (QStringList{"Work", "Greeting\tgrt"})) << "still the first folder's";
    closeMenu(menu);

    // A deleted folder's shortcut is given up.
    controller().context()->deleteObject(work);
    EXPECT_FALSE(shortcuts->isRegistered(ctrlK));
}

TEST_F(StatusMenuStoreTest, ChosenWhileTheEditorIsOpenTheSnippetIsSelectedInItsFolder)
{
    NavigationModel::resetForTesting();
    SnippetListModel::resetForTesting();
    auto host = std::make_shared<FakeStatusMenuHost>();
    host->onIsTrusted = [] { return true; };
    host->onIsEditorWindowVisible = [] { return true; };
    host->onSelectSnippetInEditor = selectSnippetInEditor;
    host->onPaste = [this](const QTextDocument &text, const InsertedSnippet &, std::function<void()>) {
        pasted.append(text.toPlainText());
    };
    ServiceRegistry::install<StatusMenuHost>(host);
    installStatusMenuServices(std::make_shared<FakeGlobalShortcuts>());
    std::unique_ptr<StatusMenuController> menu = makeStatusMenu();
    menu->setUpMenus();
    // Opened by the tray, not by a shortcut over another window.
    menu->popUpMenu(work, false);
    QMenu *shown = openMenu();
    ASSERT_NE(shown, nullptr);
    shown->actions().last()->trigger();

    EXPECT_TRUE(waitUntil([this] { return NavigationModel::shared().selectedSnippets().contains(greeting); }, 2000));
    ASSERT_TRUE(NavigationModel::shared().categorySelection().has_value());
    EXPECT_EQ(NavigationModel::shared().categorySelection()->folder.data(), work);
    EXPECT_EQ(SnippetListModel::shared().scrollToNextSelection(), greeting);
    EXPECT_TRUE(pasted.isEmpty());
    NavigationModel::resetForTesting();
    SnippetListModel::resetForTesting();
}

TEST_F(StatusMenuStoreTest, MenuShortcutFollowsItsSettingAndShowsEverySnippet)
{
    installMenu();
    SettingsController::standardDefaults().setValue(MenuShortcutBinding::settingsKey, storedShortcutValue(ctrlAltM));
    ASSERT_TRUE(shortcuts->isRegistered(ctrlAltM));

    shortcuts->press(ctrlAltM);
    QMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(shownEntries(menu).contains("Snippet Editor")) << "the unsearched menu";

    // A search over the store: the Public folder's snippet is left out.
    auto *field = menu->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "e");
    EXPECT_EQ(shownEntries(menu), (QStringList{"All Snippets", "Loose\tlo", "Work", "Greeting\tgrt"}));
    closeMenu(menu);

    // A folder cannot take the menu's combination.
    work->setShortcutValue(FolderShortcut{ctrlAltM.keyCode, ctrlAltM.modifierFlags});
    ASSERT_EQ(notifications->posted.size(), 1);
    shortcuts->press(ctrlAltM);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(shownEntries(menu).contains("Snippet Editor"));
    closeMenu(menu);

    SettingsController::standardDefaults().setValue(MenuShortcutBinding::settingsKey, QVariant());
    EXPECT_FALSE(shortcuts->isRegistered(ctrlAltM));
}

} // namespace
