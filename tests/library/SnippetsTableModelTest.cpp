/*
 * Checks SnippetsTableModel, which lists one category's snippets. The tests cover which snippets
 * each category holds, how each sort option orders them, how a search filters them with case and
 * diacritics folded, in chosen fields, on this thread or in the background, and how rows follow
 * store edits without resets. Most tests compare a list that lived through changes with one built
 * afresh from the store with the same ordering and search. After edits they call
 * processPendingChanges before reading rows. setRowsSearchedInTheBackgroundForTesting sets how
 * many rows a search must read before it runs in the background.
 */
#include "library/SnippetsTableModel.h"

#include "LibraryTestSupport.h"
#include "store/ObjectStore.h"
#include "store/StoreHistory.h"
#include "support/HeapInUse.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <string_view>

namespace {

class SnippetsTableModelTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeCollection();
    }

    // Each call builds a new list on the controller's context. folder names the folder for
    // CategoryType::Folder; with nullptr such a list is empty.
    std::unique_ptr<SnippetsTableModel> listOf(CategoryType category, Category *folder = nullptr)
    {
        return std::make_unique<SnippetsTableModel>(controller().context(), category, folder);
    }

    QStringList titles(CategoryType category, Category *folder = nullptr)
    {
        return titlesOf(listOf(category, folder)->snippets());
    }
};

TEST_F(SnippetsTableModelTest, EachCategoryListsItsSnippetsNewestFirst)
{
    EXPECT_EQ(titles(CategoryType::AllSnippets),
              QStringList({"Bold note", "Code sample", "Café order", "Address", "Signature", "Greeting"}));
    EXPECT_EQ(titles(CategoryType::Folder, work), QStringList({"Address", "Signature", "Greeting"}));
    EXPECT_EQ(titles(CategoryType::Folder, personal), QStringList({"Café order"}));
    EXPECT_EQ(titles(CategoryType::PlainText), QStringList({"Café order", "Address", "Signature", "Greeting"}));
    EXPECT_EQ(titles(CategoryType::Formatted), QStringList({"Bold note"}));
    EXPECT_EQ(titles(CategoryType::Code), QStringList({"Code sample"}));
    EXPECT_TRUE(titles(CategoryType::Image).isEmpty());
    EXPECT_TRUE(titles(CategoryType::Smart).isEmpty());
    EXPECT_EQ(titles(CategoryType::Trash), QStringList({"Old draft"}));
    // Most used first; equal counts follow the chosen order (newest first).
    EXPECT_EQ(titles(CategoryType::Popular), QStringList({"Signature", "Greeting", "Café order"}));
    EXPECT_TRUE(titles(CategoryType::Examples).isEmpty());
    EXPECT_TRUE(titles(CategoryType::Macros).isEmpty());
    // A Folder list without a folder holds nothing rather than every snippet.
    EXPECT_TRUE(titles(CategoryType::Folder, nullptr).isEmpty());
}

struct SortCase {
    SnippetSortOption option;
    bool ascending;
    QStringList expected;
};

TEST_F(SnippetsTableModelTest, SortsByEachOptionAndDirection)
{
    // Bold note's modification date is moved three days back. Although it was created last, it
    // then sorts last by modification date.
    bold->setPrimitiveValue(Snippet::modifiedDateAttribute,
                            QDateTime::currentDateTime().addDays(-3).toMSecsSinceEpoch());
    const QList<SortCase> cases = {
        {SnippetSortOption::title,
         true,
         {"Address", "Bold note", "Café order", "Code sample", "Greeting", "Signature"}},
        {SnippetSortOption::title,
         false,
         {"Signature", "Greeting", "Code sample", "Café order", "Bold note", "Address"}},
        {SnippetSortOption::creationDate,
         true,
         {"Greeting", "Signature", "Address", "Café order", "Code sample", "Bold note"}},
        {SnippetSortOption::modificationDate,
         false,
         {"Code sample", "Café order", "Address", "Signature", "Greeting", "Bold note"}},
        // Snippets without an abbreviation come first, as the store sorts missing values.
        {SnippetSortOption::abbreviation,
         true,
         {"Address", "Bold note", "Café order", "Code sample", "Greeting", "Signature"}},
        {SnippetSortOption::type,
         false,
         {"Code sample", "Bold note", "Greeting", "Signature", "Address", "Café order"}},
        {SnippetSortOption::useCount,
         false,
         {"Greeting", "Signature", "Café order", "Address", "Code sample", "Bold note"}},
    };
    auto list = listOf(CategoryType::AllSnippets);
    for (const SortCase &test : cases) {
        // setOrdering reorders the same list in place. Each case is read after the previous case's
        // ordering, so no case depends on a fresh list.
        list->setOrdering(test.option, test.ascending);
        EXPECT_EQ(titlesOf(list->snippets()), test.expected) << int(test.option) << " ascending " << test.ascending;
    }
}

TEST_F(SnippetsTableModelTest, MostPopularReversesOnlyTheSecondKey)
{
    auto list = listOf(CategoryType::Popular);
    // For Popular, the use count stays descending and the chosen option only orders ties. Greeting
    // and Signature tie: title ascending puts Greeting first and descending swaps them, while Café
    // order stays last in both.
    list->setOrdering(SnippetSortOption::title, true);
    EXPECT_EQ(titlesOf(list->snippets()), QStringList({"Greeting", "Signature", "Café order"}));
    list->setOrdering(SnippetSortOption::title, false);
    EXPECT_EQ(titlesOf(list->snippets()), QStringList({"Signature", "Greeting", "Café order"}));
}

TEST_F(SnippetsTableModelTest, SearchesEachScopeWithTheWholeUntrimmedText)
{
    auto list = listOf(CategoryType::AllSnippets);
    // scopes is a bit set of the fields searched. 7 holds all three fields, and 12 holds one known
    // field plus a bit beyond them that is ignored.
    const auto found = [&](const QString &text, qint64 scopes) {
        list->setSearch(text, scopes);
        return titlesOf(list->snippets());
    };
    EXPECT_EQ(found(QStringLiteral("sig"), 1), QStringList({"Signature"}));
    EXPECT_EQ(found(QStringLiteral("SIG"), 2), QStringList({"Signature"}));
    EXPECT_EQ(found(QStringLiteral("milk"), 4), QStringList({"Bold note", "Café order"}));
    EXPECT_TRUE(found(QStringLiteral("milk"), 1).isEmpty()) << "text only never matches a title";
    EXPECT_EQ(found(QStringLiteral("cafe"), 7), QStringList({"Café order"})) << "diacritics folded";
    EXPECT_EQ(found(QStringLiteral("CAFÉ ORDER"), 1), QStringList({"Café order"}));
    // The search text is neither trimmed nor split, so " Greeting" needs the blank and "white oat"
    // needs both words adjacent.
    EXPECT_TRUE(found(QStringLiteral(" Greeting"), 7).isEmpty()) << "a leading blank is kept";
    EXPECT_TRUE(found(QStringLiteral("white oat"), 7).isEmpty()) << "not split into words";
    EXPECT_EQ(found(QStringLiteral("hello"), 7), QStringList({"Greeting"})) << "the trash stays out";
    // A text of blanks only leaves all six snippets outside the trash listed.
    EXPECT_EQ(found(QStringLiteral(" \n "), 7).size(), 6) << "blanks filter nothing";
    EXPECT_EQ(found(QStringLiteral("oat"), 12).size(), 1) << "an unknown scope member is skipped";
}

// Typed key by key, a search looks only among what the term's start found,
// and a term met again finds what it found: whatever the keys and the
// changes between them, the list shows what a fresh list searched once shows.
TEST_F(SnippetsTableModelTest, ASearchTypedKeyByKeyFindsWhatAFreshSearchFinds)
{
    auto list = listOf(CategoryType::AllSnippets);
    list->setOrdering(SnippetSortOption::title, true);
    std::optional<QString> searched;
    qint64 scopes = 7;
    // type records the last search, so each step's fresh list is searched with the same text and
    // scopes.
    const auto type = [&](const QString &text) {
        searched = text;
        list->setSearch(text, scopes);
    };
    // The steps shrink, grow and repeat terms, change snippets between keys, and change the order
    // and the scopes. In each of these cases, a list that narrows its earlier results could differ
    // from a fresh search.
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"a first letter", [&] { type(QStringLiteral("e")); }},
        {"a term that grows", [&] { type(QStringLiteral("er")); }},
        {"grown again", [&] { type(QStringLiteral("ere")); }},
        {"a letter taken back", [&] { type(QStringLiteral("er")); }},
        {"back to the first", [&] { type(QStringLiteral("e")); }},
        {"another term", [&] { type(QStringLiteral("milk")); }},
        {"an accent folded", [&] { type(QStringLiteral("caf")); }},
        {"grown with an accent", [&] { type(QString::fromUtf8("café")); }},
        {"grown in capitals", [&] { type(QString::fromUtf8("CAFÉ O")); }},
        {"the same term in another case", [&] { type(QStringLiteral("cafe o")); }},
        {"a term that holds the last in its middle", [&] { type(QStringLiteral("é")); }},
        {"then grows in front", [&] { type(QString::fromUtf8("Ré")); }},
        {"a blank first", [&] { type(QStringLiteral(" ")); }},
        {"grown from blank", [&] { type(QStringLiteral(" o")); }},
        {"a snippet changed to match the next key",
         [&] {
             // address is retitled between two keys, before the list takes up the change. The
             // longer term must still find it, whatever the previous term's results held.
             type(QStringLiteral("no"));
             address->applyTitle(QStringLiteral("Home note"));
             type(QStringLiteral("not"));
         }},
        {"a snippet changed away between keys",
         [&] {
             // Bold note is changed so it no longer matches, then the shorter term "no" is typed.
             // It must be judged by what it holds now.
             bold->applyTitle(QStringLiteral("Reminder"));
             bold->setPlainTextForPlainType(QStringLiteral("butter"));
             type(QStringLiteral("no"));
         }},
        {"a new snippet before the next key",
         [&] {
             add(QStringLiteral("Notebook"), QString(), QStringLiteral("paper"), 0);
             type(QStringLiteral("not"));
         }},
        {"a snippet trashed before a letter taken back",
         [&] {
             controller().moveToTrash({address});
             type(QStringLiteral("no"));
         }},
        {"changes seen, then a term met before",
         [&] {
             cafe->setPlainTextForPlainType(QStringLiteral("Flat white, no milk"));
             // This time the list takes up cafe's edit before "not", and then "no" is met again.
             // The results remembered for "no" predate that edit.
             list->processPendingChanges();
             type(QStringLiteral("not"));
             type(QStringLiteral("no"));
         }},
        {"another order between keys",
         [&] {
             // The ordering changes between keys. The fresh list copies it from list->ordering().
             list->setOrdering(SnippetSortOption::creationDate, false);
             type(QStringLiteral("n"));
         }},
        {"other fields, the same text",
         [&] {
             // The same text over fewer fields must find what a fresh title-only search finds.
             scopes = SearchScope::title;
             type(QStringLiteral("n"));
         }},
        {"the search ends", [&] { type(QString()); }},
    };
    for (const auto &[name, step] : steps) {
        step();
        // Pending changes are taken up before the comparison, so any difference comes from how the
        // search reuses results, not from unprocessed edits.
        list->processPendingChanges();
        auto fresh = listOf(CategoryType::AllSnippets);
        fresh->setOrdering(list->ordering().option(), list->ordering().ascending());
        fresh->setSearch(searched, scopes);
        EXPECT_EQ(titlesOf(list->snippets()), titlesOf(fresh->snippets())) << name;
        // The match count is compared as well as the rows, since a kept row can be listed without
        // matching.
        EXPECT_EQ(list->matchingRowCount(), fresh->matchingRowCount()) << name;
    }
}

// A library whose kept texts fill many blocks, read on several threads at
// once: each term finds, in each choice of fields, exactly the snippets
// whose field holds it with case and diacritics folded, the plain way. The
// texts mix accented words and capitals, a few of other scripts and with
// characters that fold longer, titles of their own and titles that start
// their text; some were folded before the search, the rest as it reads them.
TEST_F(SnippetsTableModelTest, ASearchOverManyBlocksFindsWhatThePlainComparisonFinds)
{
    // The words mix diacritics, capitals, Greek, a vulgar fraction and ß, so the texts vary in how
    // they fold.
    const QStringList words = QString::fromUtf8("the regards Café département naïve Zürich ZOË water señor people "
                                                "Ελλάδα ½ Straße x y number crème Müller")
                                  .split(QLatin1Char(' '));
    // Each of the 2400 texts grows word by word until it is at least 200 + i % 150 characters
    // long, for example 227 for i = 27. Each snippet starts at a different word, and its step
    // through the list is i % 5 + 1.
    for (int i = 0; i < 2400; ++i) {
        QString text = QStringLiteral("Dear reader %1, ").arg(i);
        for (int word = 0; text.size() < 200 + i % 150; ++word)
            text += words.at((i * 7 + word * (i % 5 + 1)) % words.size()) + QLatin1Char(' ');
        // Every third title is the first 20 characters of its text. The others read "Letter i"
        // plus one of the first seven words, for example "Letter 4 naïve". Abbreviations are ";l"
        // followed by the index.
        const QString title = i % 3 == 0 ? text.left(20) : QStringLiteral("Letter %1 %2").arg(i).arg(words.at(i % 7));
        add(title, QStringLiteral(";l%1").arg(i), text, i);
    }
    auto list = listOf(CategoryType::AllSnippets);
    // The first search folds the texts as it reads them. Every 40th snippet is then edited, so its
    // new text is folded only when a later search reads it.
    list->setSearch(QStringLiteral("the"), 7);
    const QList<Snippet *> all = listOf(CategoryType::AllSnippets)->snippets();
    // The count is more than 2400 because the fixture's own snippets are listed too.
    ASSERT_GT(all.size(), 2400);
    for (qsizetype i = 0; i < all.size(); i += 40)
        all.at(i)->setPlainTextForPlainType(all.at(i)->plainText() + QString::fromUtf8(" edited in Zürich"));
    for (const qint64 scopes : {qint64(7), qint64(SearchScope::title), qint64(SearchScope::abbreviation),
                                qint64(SearchScope::text), qint64(SearchScope::title | SearchScope::text)}) {
        // The terms include ones that cross word boundaries, one that reaches from text into an
        // abbreviation, two fraction forms, folding pairs, Greek, and one found nowhere.
        for (const char *term : {"regards", "e", "ZURICH", "zoë", "Depart", "ελλα", "1/2", "1⁄2", "strasse", "ss",
                                 "x y", "5 t", ";l12", "l1", "r 1", "y ;", "quagga", "naive", "é"}) {
            const QString typed = QString::fromUtf8(term);
            list->setSearch(typed, scopes);
            const QString folded = foldForSearch(typed);
            QList<Snippet *> expected;
            // The expected list is built the plain way: fold the whole field and the term, test
            // containment, and walk the list's own order so that titles compare row for row.
            for (Snippet *snippet : all) {
                const bool found = ((scopes & SearchScope::title) && foldForSearch(snippet->title()).contains(folded))
                    || ((scopes & SearchScope::abbreviation)
                        && foldForSearch(snippet->abbreviation()).contains(folded))
                    || ((scopes & SearchScope::text) && foldForSearch(snippet->plainText()).contains(folded));
                if (found)
                    expected.append(snippet);
            }
            EXPECT_EQ(titlesOf(list->snippets()), titlesOf(expected)) << term << " in " << scopes;
        }
    }
}

// A search run in the background (here every one that reads a row) leaves
// the rows as they were until its result comes back, and then shows what a
// fresh search made at once shows: a result overtaken by a later key, or
// by the field emptied, never shows; a snippet edited, added, trashed or
// deleted while the search runs is found by what it holds by then.
TEST_F(SnippetsTableModelTest, ASearchInTheBackgroundShowsWhatAFreshSearchFinds)
{
    // Sets how many rows a search must read before it runs in the background. 1 sends every search
    // that reads a row there, and the maximum value keeps searches on this thread.
    const auto searchAtOnce = [](size_t rows) { SnippetsTableModel::setRowsSearchedInTheBackgroundForTesting(rows); };
    searchAtOnce(1);
    auto list = listOf(CategoryType::AllSnippets);
    // With Fatal reporting, any inconsistent signal the list sends while results arrive aborts the
    // test.
    QAbstractItemModelTester tester(list.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Another list's search, run after this one's on the same thread: once it
    // is back, so is every result this list had started before.
    auto other = listOf(CategoryType::AllSnippets);
    // Waits up to 10000 ms for both lists to report that no search is running.
    const auto waitForResults = [&] {
        other->setSearch(QStringLiteral("a"), 7);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !list->searchIsRunning() && !other->searchIsRunning(); }, 10'000));
    };
    std::optional<QString> searched;
    int inTheBackground = 0;
    const auto type = [&](const QString &text) {
        searched = text;
        const QList<Snippet *> before = list->snippets();
        list->setSearch(text, 7);
        // A search that went to the background must leave the rows as they were at once. Counting
        // these searches shows the test really exercised the background path.
        if (list->searchIsRunning()) {
            ++inTheBackground;
            EXPECT_EQ(list->snippets(), before) << "the rows stay usable until the result comes";
        }
    };
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"a first key", [&] { type(QStringLiteral("e")); }},
        {"a term that grows", [&] { type(QStringLiteral("er")); }},
        {"a newer key before the result",
         [&] {
             type(QStringLiteral("caf"));
             type(QStringLiteral("milk"));
         }},
        {"a letter taken back (met before: at once)", [&] { type(QStringLiteral("mil")); }},
        {"the field emptied while one runs",
         [&] {
             // The field is emptied while "o" runs, so the emptied field must win, and the result
             // for "o" must never show.
             type(QStringLiteral("o"));
             type(QString());
         }},
        {"a snippet edited to match while it runs",
         [&] {
             type(QStringLiteral("note"));
             // address is retitled while "note" runs. The result shown must reflect its new title.
             address->applyTitle(QStringLiteral("Home note"));
         }},
        {"a snippet edited away while it runs",
         [&] {
             type(QStringLiteral("no"));
             address->applyTitle(QStringLiteral("Address"));
         }},
        {"a snippet added while it runs",
         [&] {
             type(QStringLiteral("n"));
             add(QStringLiteral("Notebook"), QString(), QStringLiteral("paper"), 0);
         }},
        {"a snippet trashed while it runs",
         [&] {
             type(QStringLiteral("e"));
             controller().moveToTrash({cafe});
         }},
        {"a snippet deleted while it runs",
         [&] {
             type(QStringLiteral("r"));
             controller().deletePermanently({greeting});
         }},
    };
    // What each reset showed: of a step without changes, only the last term's rows.
    QList<QStringList> shown;
    // Every reset records what the list showed, which lets the test check that an overtaken result
    // never appeared.
    QObject::connect(list.get(), &QAbstractItemModel::modelReset, list.get(),
                     [&] { shown.append(titlesOf(list->snippets())); });
    for (const auto &[name, step] : steps) {
        shown.clear();
        step();
        waitForResults();
        list->processPendingChanges();
        // The reference list is searched at once on this thread, so it needs no waiting. The
        // threshold goes back to 1 afterwards for the next step.
        searchAtOnce(std::numeric_limits<size_t>::max());
        auto fresh = listOf(CategoryType::AllSnippets);
        fresh->setSearch(searched, 7);
        searchAtOnce(1);
        // For the two overtaking steps there must be exactly one reset, and it must show the final
        // term's rows: the earlier result never surfaced.
        if (std::string_view(name).starts_with("a newer key") || std::string_view(name).starts_with("the field")) {
            EXPECT_EQ(shown, QList<QStringList>{titlesOf(fresh->snippets())}) << name;
        }
        EXPECT_EQ(titlesOf(list->snippets()), titlesOf(fresh->snippets())) << name;
        EXPECT_EQ(list->matchingRowCount(), fresh->matchingRowCount()) << name;
    }
    // At least ten of the typed terms must have been searched in the background.
    EXPECT_GE(inTheBackground, 10);
    searchAtOnce(0);
}

// A search filters the category's rows, which follow every edit in order,
// shown or not: the next keystroke finds the edited snippets at their places.
TEST_F(SnippetsTableModelTest, SearchKeepsTheCategoryOrderThroughEdits)
{
    auto list = listOf(CategoryType::AllSnippets);
    list->setOrdering(SnippetSortOption::title, true);
    // Searching titles for "o" in title order lists Bold note, Café order and Code sample.
    list->setSearch(QStringLiteral("o"), SearchScope::title);
    EXPECT_EQ(titlesOf(list->snippets()), QStringList({"Bold note", "Café order", "Code sample"}));

    // Bold note becomes Zoo note and moves to the end. Yard and Alpha hold no "o", so they stay
    // hidden, but they still take their places in the category's rows.
    bold->applyTitle(QStringLiteral("Zoo note"));
    address->applyTitle(QStringLiteral("Yard"));
    greeting->applyTitle(QStringLiteral("Alpha"));
    list->processPendingChanges();
    EXPECT_EQ(titlesOf(list->snippets()), QStringList({"Café order", "Code sample", "Zoo note"}));

    // A new search finds Yard and Alpha at their title positions, which shows the hidden rows
    // followed the edits.
    list->setSearch(QStringLiteral("a"), SearchScope::title);
    EXPECT_EQ(titlesOf(list->snippets()), QStringList({"Alpha", "Café order", "Code sample", "Signature", "Yard"}));

    // Many at once (an import) are merged in their places too.
    QStringList imported;
    // The zero-padded titles Import 00 to Import 39 sort by number and fall between Code sample
    // and Zoo note under the "o" search.
    for (int i = 0; i < 40; ++i) {
        imported << QStringLiteral("Import %1").arg(i, 2, 10, QLatin1Char('0'));
        add(imported.last(), QString(), QStringLiteral("imported"), 0);
    }
    list->processPendingChanges();
    list->setSearch(QStringLiteral("o"), SearchScope::title);
    EXPECT_EQ(titlesOf(list->snippets()),
              QStringList({"Café order", "Code sample"}) + imported + QStringList({"Zoo note"}));
    // std::nullopt ends the search, and the full category order shows the imports in place.
    list->setSearch(std::nullopt, SearchScope::title);
    EXPECT_EQ(titlesOf(list->snippets()),
              QStringList({"Alpha", "Café order", "Code sample"}) + imported
                  + QStringList({"Signature", "Yard", "Zoo note"}));
}

// The snippet being edited keeps its row while its text stops matching the
// search, so that it stays selected and in the editor; it goes when the user
// selects something else or searches again, or when it leaves the category.
TEST_F(SnippetsTableModelTest, AKeptSnippetStaysListedAgainstTheSearchUntilTheSelectionOrTheSearchChanges)
{
    auto list = listOf(CategoryType::AllSnippets);
    list->setSearch(QStringLiteral("Kind"), SearchScope::text);
    // keepListed names the snippets held in the list against the search, here the one being
    // edited.
    list->keepListed({signature});
    QSignalSpy removed(list.get(), &QAbstractItemModel::rowsRemoved);
    const auto typeText = [&](Snippet *snippet, const QString &text) {
        snippet->setPlainTextForPlainType(text);
        list->processPendingChanges();
    };

    // signature's text no longer holds "Kind". Its row stays with no rowsRemoved signal, but it no
    // longer counts as a match.
    typeText(signature, QStringLiteral("Regards from the whole te"));
    EXPECT_EQ(titlesOf(list->snippets()), QStringList({"Signature"}));
    EXPECT_EQ(list->matchingRowCount(), 0) << "kept, it is no result of the search";
    EXPECT_EQ(removed.count(), 0);
    typeText(signature, QStringLiteral("Kind regards again"));
    EXPECT_EQ(list->matchingRowCount(), 1);
    typeText(signature, QStringLiteral("Regards from the whole team at ACME"));
    EXPECT_EQ(list->rowOf(signature), 0);

    // Another snippet selected: the row goes with the next turn of the event loop.
    list->keepListed({greeting});
    // The kept row outlives the keepListed call itself and goes on a later turn of the event loop.
    EXPECT_EQ(list->rowOf(signature), 0) << "not out of the selection change itself";
    EXPECT_TRUE(waitUntil([&] { return list->rowOf(signature) < 0; }));
    EXPECT_EQ(list->rowCount(), 0);

    // The search typed again: the kept row goes with it.
    typeText(greeting, QStringLiteral("Kind words"));
    // greeting matched "Kind" when it was kept, then stops matching. Setting the same search again
    // drops it.
    list->keepListed({greeting});
    typeText(greeting, QStringLiteral("Hello there"));
    EXPECT_EQ(titlesOf(list->snippets()), QStringList({"Greeting"}));
    list->setSearch(QStringLiteral("Kind"), SearchScope::text);
    EXPECT_EQ(list->rowCount(), 0);

    // Kept or not, a snippet moved to the trash leaves All Snippets.
    list->setSearch(QStringLiteral("Main"), SearchScope::text);
    list->keepListed({address});
    typeText(address, QStringLiteral("Harbour Road 12"));
    EXPECT_EQ(list->rowOf(address), 0);
    // Being kept does not hold a snippet that leaves the category: once in the trash, it is gone
    // from All Snippets.
    controller().moveToTrash({address});
    list->processPendingChanges();
    EXPECT_EQ(list->rowOf(address), -1);
}

TEST_F(SnippetsTableModelTest, ExamplesAndMacrosFetchNothingWhateverTheSearch)
{
    // Both special categories list nothing, even with a search set.
    for (CategoryType category : {CategoryType::Examples, CategoryType::Macros}) {
        auto list = listOf(category);
        list->setSearch(QStringLiteral("e"), 7);
        EXPECT_EQ(list->rowCount(), 0);
    }
}

// Store changes touch only their own rows: no reset, the right signal.
TEST_F(SnippetsTableModelTest, FollowsStoreChangesRowByRow)
{
    auto all = listOf(CategoryType::AllSnippets);
    auto trash = listOf(CategoryType::Trash);
    all->setOrdering(SnippetSortOption::title, true);
    QSignalSpy resets(all.get(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(all.get(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(all.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(all.get(), &QAbstractItemModel::rowsMoved);

    // Under title order, "Zebra greeting" moves greeting's row to the end. That is one rowsMoved,
    // not a removal plus an insertion.
    greeting->applyTitle(QStringLiteral("Zebra greeting"));
    all->processPendingChanges();
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(titlesOf(all->snippets()).last(), QStringLiteral("Zebra greeting"));

    Snippet *fresh = add(QStringLiteral("Brand new"), QString(), QStringLiteral("fresh"), 0);
    all->processPendingChanges();
    EXPECT_EQ(inserted.count(), 1);
    // "Brand new" sorts third by title, after Address and Bold note.
    EXPECT_EQ(all->rowOf(fresh), 2);

    controller().moveToTrash({address});
    all->processPendingChanges();
    trash->processPendingChanges();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(all->rowOf(address), -1);
    // The same move adds address to the trash list after Old draft.
    EXPECT_EQ(titlesOf(trash->snippets()), QStringList({"Old draft", "Address"}));

    controller().deletePermanently({address});
    trash->processPendingChanges();
    EXPECT_EQ(trash->rowOf(address), -1);
    // Saved away, the record is destroyed: the pointer must be gone from every list by then.
    controller().deletePermanently({draft});
    // draft is deleted and saved without processPendingChanges. An empty trash list shows that the
    // row went as the record did.
    ASSERT_TRUE(controller().save());
    EXPECT_EQ(trash->rowCount(), 0) << "a record that goes leaves its row at once";
    // None of these changes reset the model.
    EXPECT_EQ(resets.count(), 0);
}

// Many listed snippets changing in one turn (an import, a move of
// thousands) are placed in one pass: the rows still come in order, each
// snippet is found at its row, and the selection stays on its snippets.
TEST_F(SnippetsTableModelTest, ManyRowsChangingAtOnceMoveLeaveAndKeepTheSelection)
{
    auto all = listOf(CategoryType::AllSnippets);
    all->setOrdering(SnippetSortOption::title, true);
    QList<Snippet *> items;
    // The titles Item 000 to Item 099 are zero-padded, so title order matches index order.
    for (int i = 0; i < 100; ++i)
        items << add(QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), QString(), QStringLiteral("text"), i);
    all->processPendingChanges();
    // Persistent indexes stand in for a selection: items[50] is untouched, items[20] is retitled
    // and moves, and items[11] is trashed.
    const QPersistentModelIndex staying(all->index(all->rowOf(items[50])));
    const QPersistentModelIndex moving(all->index(all->rowOf(items[20])));
    const QPersistentModelIndex leaving(all->index(all->rowOf(items[11])));
    QSignalSpy resets(all.get(), &QAbstractItemModel::modelReset);

    // The first 40 items become Zulu 39 down to Zulu 0, which reverses their order and moves them
    // past every other title.
    for (int i = 0; i < 40; ++i)
        items[i]->applyTitle(QStringLiteral("Zulu %1").arg(39 - i));
    QList<Snippet *> trashed;
    // The trashed set is items[1], items[3] and so on up to items[39], 20 in all. items[11] is
    // among them; items[20] is not.
    for (int i = 0; i < 20; ++i)
        trashed << items[i * 2 + 1];
    controller().moveToTrash(trashed);
    // Changing only the text of items 60 to 69 marks them changed without moving them in title
    // order.
    for (int i = 60; i < 70; ++i)
        items[i]->setPlainTextForPlainType(QStringLiteral("new text"));
    all->processPendingChanges();

    const QList<Snippet *> rows = all->snippets();
    const QStringList titles = titlesOf(rows);
    QStringList sorted = titles;
    // localeAwareCompare serves as the reference order the title sort is checked against.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; });
    EXPECT_EQ(titles, sorted);
    // 6 fixture rows plus 100 items, less the 20 trashed, gives 86.
    EXPECT_EQ(rows.size(), 6 + 100 - 20);
    for (int row = 0; row < rows.size(); ++row)
        ASSERT_EQ(all->rowOf(rows[row]), row) << titles[row].toStdString();
    for (Snippet *snippet : std::as_const(trashed))
        EXPECT_EQ(all->rowOf(snippet), -1);
    EXPECT_EQ(all->snippetAt(staying.row()), items[50]);
    EXPECT_EQ(all->snippetAt(moving.row()), items[20]);
    // The persistent index of a removed row becomes invalid.
    EXPECT_FALSE(leaving.isValid()) << "a row that left keeps a selection";
    EXPECT_EQ(resets.count(), 0);

    // A new order keeps the selection on its snippets too.
    all->setOrdering(SnippetSortOption::title, false);
    EXPECT_EQ(all->snippetAt(staying.row()), items[50]);
    EXPECT_EQ(all->snippetAt(moving.row()), items[20]);
    EXPECT_EQ(all->rowOf(items[50]), staying.row());
}

// The heap a list gives back when it goes.
std::ptrdiff_t heapHeldBy(std::unique_ptr<SnippetsTableModel> list)
{
    // Heap in use is read before and after the list is destroyed, and the difference is what the
    // list owned. Taking the list by value makes this function the place where it is destroyed.
    const std::ptrdiff_t before = heapInUse();
    list.reset();
    return before - heapInUse();
}

// Rows that arrive in a long list (an import) and a search that ends leave
// no room for rows behind: a list of thousands would keep megabytes for good.
TEST_F(SnippetsTableModelTest, ArrivingRowsAndAnEndedSearchLeaveNoSpareRoomBehind)
{
    // Without heap counts there is nothing to measure, so the test is skipped.
    if (!kHeapIsMeasured)
        GTEST_SKIP() << "AddressSanitizer's allocator hides the heap's counts";
    auto grown = listOf(CategoryType::AllSnippets);
    // 3000 snippets arrive in one batch and then one more. The grown list must hold less than 10%
    // more heap than a fresh list of the same 3007 rows.
    for (int i = 0; i < 3000; ++i)
        add(QStringLiteral("Item %1").arg(i), QString(), QStringLiteral("text %1").arg(i), i);
    grown->processPendingChanges();
    add(QStringLiteral("One more"), QString(), QStringLiteral("text"), 0);
    grown->processPendingChanges();
    auto fresh = listOf(CategoryType::AllSnippets);
    ASSERT_EQ(grown->rowCount(), fresh->rowCount());
    const std::ptrdiff_t heldByFresh = heapHeldBy(std::move(fresh));
    EXPECT_LT(heapHeldBy(std::move(grown)), heldByFresh + heldByFresh / 10)
        << "the list read afresh holds " << heldByFresh << " bytes";

    // The texts the search reads are folded once for every list: another list folds them first.
    listOf(CategoryType::AllSnippets)->setSearch(QStringLiteral("item"), 7);
    auto searched = listOf(CategoryType::AllSnippets);
    const std::ptrdiff_t before = heapInUse();
    searched->setSearch(QStringLiteral("item"), 7);
    // "item" matches the 3000 Item titles. Ending the search restores all 3001 added snippets plus
    // the 6 fixture rows.
    ASSERT_EQ(searched->rowCount(), 3000);
    searched->setSearch(QString(), 7);
    ASSERT_EQ(searched->rowCount(), 3001 + 6);
    // After the search ends, the list may hold at most 16384 bytes more than before it began.
    EXPECT_LT(heapInUse() - before, 16'384) << "the filtered rows kept their room";
}

TEST_F(SnippetsTableModelTest, RowsFollowSnippetsMergedFromAnotherProcess)
{
    auto all = listOf(CategoryType::AllSnippets);
    QSignalSpy resets(all.get(), &QAbstractItemModel::modelReset);
    {
        // A second store and context on the same file act as another process. The snippet saved
        // there reaches this controller only through mergeRemoteChanges.
        ObjectStore store;
        QString error;
        ASSERT_TRUE(store.open(storeFile(), &error)) << error.toStdString();
        ManagedObjectContext other(&store, false);
        other.setTransactionAuthor(QString::fromLatin1(kShareExtensionAuthor));
        auto *snippet = other.insertNewObject<Snippet>();
        snippet->setPrimitiveValue(Snippet::titleAttribute, QStringLiteral("Shared in"));
        snippet->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("shared"));
        snippet->setPrimitiveValue(Snippet::creationDateAttribute, QDateTime::currentMSecsSinceEpoch());
        ASSERT_TRUE(other.save(&error)) << error.toStdString();
    }
    controller().mergeRemoteChanges();
    all->processPendingChanges();
    // Six fixture rows plus the shared one, and newest first puts the shared one at the top, all
    // without a reset.
    EXPECT_EQ(all->rowCount(), 7);
    EXPECT_EQ(titlesOf(all->snippets()).first(), QStringLiteral("Shared in"));
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(SnippetsTableModelTest, TitleEditsFollowTheCustomTitleRule)
{
    auto list = listOf(CategoryType::Folder, work);
    const QModelIndex row = list->index(list->rowOf(address));
    // Setting the current title returns false and stores nothing.
    EXPECT_FALSE(list->setData(row, QStringLiteral("Address"), Qt::EditRole)) << "an unchanged title stores nothing";
    // Blanks are kept as typed, and any other title marks the title custom.
    EXPECT_TRUE(list->setData(row, QStringLiteral("  Home  "), Qt::EditRole));
    EXPECT_EQ(address->title(), QStringLiteral("  Home  "));
    EXPECT_TRUE(address->titleIsCustom());
    // An empty title clears the custom flag and falls back to the generated title.
    EXPECT_TRUE(list->setData(row, QString(), Qt::EditRole));
    EXPECT_FALSE(address->titleIsCustom());
    EXPECT_EQ(address->title(), address->generatedTitle());
}

// Without a search a list shows its category's rows themselves; with one, a
// filtered copy. Through every kind of change, one at a time and many at
// once, and a search begun and ended between them, a list shows what a list
// made afresh shows, and tells its views each change consistently.
TEST_F(SnippetsTableModelTest, ListsWithAndWithoutASearchFollowChangesAsAFreshListShowsThem)
{
    auto all = listOf(CategoryType::AllSnippets);
    all->setOrdering(SnippetSortOption::title, true);
    auto folder = listOf(CategoryType::Folder, work);
    // Both testers abort on any inconsistent model signal across the steps.
    const QAbstractItemModelTester checkAll(all.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QAbstractItemModelTester checkFolder(folder.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<Snippet *> many;
    std::optional<QString> searched;
    // search records the text for the fresh lists. Both std::nullopt and an empty string are used
    // below to end the search.
    const auto search = [&](const std::optional<QString> &text) {
        searched = text;
        all->setSearch(text, SearchScope::title);
    };
    const std::vector<std::pair<const char *, std::function<void()>>> steps{
        {"a title moves its row", [&] { greeting->applyTitle(QStringLiteral("Zebra")); }},
        {"a new snippet", [&] { add(QStringLiteral("Fresh"), QString(), QStringLiteral("new"), 0, work); }},
        {"one to the trash", [&] { controller().moveToTrash({address}); }},
        {"a search begins", [&] { search(QStringLiteral("e")); }},
        {"an edit under the search", [&] { cafe->applyTitle(QStringLiteral("Eclair")); }},
        {"the search ends", [&] { search(std::nullopt); }},
        {"many new at once",
         [&] {
             // Odd i go into work and even i into no folder, so the folder list gains 20 of the
             // 40.
             for (int i = 0; i < 40; ++i)
                 many << add(QStringLiteral("Many %1").arg(i, 2, 10, QLatin1Char('0')), QString(),
                             QStringLiteral("text"), i, i % 2 ? work : nullptr);
         }},
        {"many retitled at once",
         [&] {
             for (int i = 0; i < 40; ++i)
                 many[i]->applyTitle(QStringLiteral("Again %1").arg(39 - i));
         }},
        {"many to the trash", [&] { controller().moveToTrash(many.mid(0, 35)); }},
        {"deleted for good",
         [&] {
             // Saving destroys the deleted records, so both lists must have let go of them before
             // the comparison.
             controller().deletePermanently(many.mid(0, 35) + QList<Snippet *>{address});
             ASSERT_TRUE(controller().save());
         }},
        {"another order", [&] { all->setOrdering(SnippetSortOption::creationDate, false); }},
        {"a search that ends after a change",
         [&] {
             search(QStringLiteral("again"));
             // The change is taken up while the search is on, then the search ends, and the full
             // rows must hold the new title at its place.
             many[36]->applyTitle(QStringLiteral("Last"));
             all->processPendingChanges();
             search(QString());
         }},
    };
    for (const auto &[name, step] : steps) {
        step();
        all->processPendingChanges();
        folder->processPendingChanges();
        auto freshAll = listOf(CategoryType::AllSnippets);
        freshAll->setOrdering(all->ordering().option(), all->ordering().ascending());
        freshAll->setSearch(searched, SearchScope::title);
        EXPECT_EQ(titlesOf(all->snippets()), titlesOf(freshAll->snippets())) << name;
        EXPECT_EQ(titlesOf(folder->snippets()), titlesOf(listOf(CategoryType::Folder, work)->snippets())) << name;
        // Each row must map back to itself through rowOf, which keeps the lookup from snippet to
        // row in step with the rows.
        for (int row = 0; row < all->rowCount(); ++row)
            ASSERT_EQ(all->rowOf(all->snippetAt(row)), row) << name;
    }
}

} // namespace
