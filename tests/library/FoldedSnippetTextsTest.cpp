#include "library/FoldedSnippetTexts.h"

#include "LibraryTestSupport.h"
#include "library/SearchFolding.h"
#include "library/SnippetsTableModel.h"
#include "shell/tray/StoreMenuSnippetSource.h"
#include "store/SharedPackedTexts.h"
#include "support/HeapInUse.h"

#include <QRandomGenerator>
#include <QSignalSpy>

namespace {

// The titles the tray menu's search lists for `text`.
QStringList titlesTheTrayFinds(StoreMenuSnippetSource &tray, const QString &text)
{
    QStringList titles;
    for (const SnippetGroup &group : tray.searchMenu(SnippetMenuQuery{text, std::nullopt, 7})) {
        for (const SnippetRecord &snippet : group.snippets)
            titles.append(snippet.title);
    }
    return titles;
}

class FoldedSnippetTextsTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeCollection();
    }

    QStringList found(const QString &text,
                      qint64 scopes = SearchScope::title | SearchScope::abbreviation | SearchScope::text)
    {
        SnippetsTableModel list(controller().context(), CategoryType::AllSnippets, nullptr);
        list.setSearch(text, scopes);
        return titlesOf(list.snippets());
    }

    // Every snippet of the library whose fields in `scopes`, folded, hold
    // `text` folded, in the list's order.
    QStringList foldedFieldsHolding(const QString &text, qint64 scopes)
    {
        SnippetsTableModel list(controller().context(), CategoryType::AllSnippets, nullptr);
        const QString term = foldForSearch(text);
        QStringList titles;
        for (Snippet *snippet : list.snippets()) {
            if (((scopes & SearchScope::title) && foldForSearch(snippet->title()).contains(term))
                || ((scopes & SearchScope::abbreviation) && foldForSearch(snippet->abbreviation()).contains(term))
                || ((scopes & SearchScope::text) && foldForSearch(snippet->plainText()).contains(term)))
                titles.append(snippet->title());
        }
        return titles;
    }
};

TEST_F(FoldedSnippetTextsTest, PreparedAtLoadTheFieldsAreFoldedBeforeTheFirstSearch)
{
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(5000));
    const FoldedSnippetTexts::Fields &fields = folded.fieldsOf(cafe);
    EXPECT_EQ(fields.folded(FoldedSnippetTexts::Fields::title), QStringLiteral("cafe order"));
    EXPECT_EQ(fields.folded(FoldedSnippetTexts::Fields::abbreviation), QStringLiteral("cafe"));
    EXPECT_TRUE(fields.isLatin1()) << "kept a byte a character";
    EXPECT_EQ(found(QStringLiteral("CAFE")), QStringList({"Café order"}));
}

// A snippet edited while the worker folds its former text is searched by its new text.
TEST_F(FoldedSnippetTextsTest, AnEditWhileFoldingWinsOverTheFoldedFormerText)
{
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    cafe->applyTitle(QStringLiteral("Thé vert"));
    greeting->setPlainTextForPlainType(QStringLiteral("Grüezi"));
    ASSERT_TRUE(prepared.wait(5000));
    EXPECT_EQ(found(QStringLiteral("the vert")), QStringList({"Thé vert"}));
    EXPECT_TRUE(found(QStringLiteral("cafe order")).isEmpty());
    EXPECT_EQ(found(QStringLiteral("GRUEZI")), QStringList({"Greeting"}));
    EXPECT_TRUE(found(QStringLiteral("hello there")).isEmpty());
}

// Snippets imported or edited once the texts were prepared are folded again
// on the worker before a search comes, not at its first key on the window's
// thread; the search finds them by what they hold now.
TEST_F(FoldedSnippetTextsTest, SnippetsChangedAfterThePreparationAreFoldedAgainBeforeASearch)
{
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(5000));
    prepared.clear();
    QList<Snippet *> imported;
    for (int i = 0; i < 3 * int(FoldedSnippetTexts::snippetsPerBatch) / 2; ++i)
        imported << add(QStringLiteral("Imported %1").arg(i), QString(), QString::fromUtf8("Reçu numéro %1").arg(i), 0);
    cafe->applyTitle(QStringLiteral("Thé vert"));
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(imported.begin(), imported.end(), [&](Snippet *s) { return folded.holds(s); })
                && folded.holds(cafe);
        },
        30'000));
    EXPECT_EQ(found(QStringLiteral("RECU NUMERO 1999")), QStringList({"Imported 1999"}));
    EXPECT_EQ(found(QStringLiteral("the vert")), QStringList({"Thé vert"}));
}

// The heap the folded texts give back when they go.
std::ptrdiff_t heapHeldByTheFoldedTexts()
{
    const std::ptrdiff_t before = heapInUse();
    FoldedSnippetTexts::resetForTesting();
    return before - heapInUse();
}

// Snippets that come after the preparation (an import of thousands) are
// kept in as little room as a preparation of the same library takes:
// grown a snippet at a time, the lists would hold up to twice what they need.
TEST_F(FoldedSnippetTextsTest, SnippetsAddedAfterThePreparationTakeTheRoomAPreparationTakes)
{
    if (!kHeapIsMeasured)
        GTEST_SKIP() << "AddressSanitizer's allocator hides the heap's counts";
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(5000));
    // Four times the room the preparation made and a little more, where
    // growing by doubling overshoots the most.
    QList<Snippet *> imported;
    for (int i = 0; i < 4200; ++i)
        imported << add(QStringLiteral("Imported %1").arg(i), QString(), QStringLiteral("Text %1").arg(i), 0);
    ASSERT_TRUE(waitUntil(
        [&] { return std::all_of(imported.begin(), imported.end(), [&](Snippet *s) { return folded.holds(s); }); },
        30'000));
    const std::ptrdiff_t heldAfterTheImport = heapHeldByTheFoldedTexts();

    FoldedSnippetTexts &again = FoldedSnippetTexts::shared();
    QSignalSpy preparedAgain(&again, &FoldedSnippetTexts::prepared);
    again.prepare(controller().context());
    ASSERT_TRUE(preparedAgain.wait(5000));
    ASSERT_TRUE(again.holds(imported.last()));
    const std::ptrdiff_t heldByAPreparation = heapHeldByTheFoldedTexts();
    EXPECT_LT(heldAfterTheImport, heldByAPreparation + heldByAPreparation / 10)
        << "a preparation of the same library holds " << heldByAPreparation << " bytes";
}

// A search that comes before the worker has finished takes its work and finds the same.
TEST_F(FoldedSnippetTextsTest, ASearchDuringFoldingFindsWhatItWouldAfter)
{
    FoldedSnippetTexts::shared().prepare(controller().context());
    EXPECT_EQ(found(QStringLiteral("cafe")), QStringList({"Café order"}));
    EXPECT_EQ(found(QStringLiteral("regards")), QStringList({"Signature"}));
}

// The folded fields are kept packed in blocks: a library that fills several,
// a text too big to share a block, texts kept in UTF-16 and a snippet edited
// after it was folded are all found by what they hold now.
TEST_F(FoldedSnippetTextsTest, FieldsPackedInBlocksAreFoundWhereverTheyLie)
{
    const QString filler = QString(600, QLatin1Char('x'));
    for (int i = 0; i < 3000; ++i)
        add(QStringLiteral("Filler %1").arg(i), QString(), filler + QStringLiteral(" number%1").arg(i), 1);
    add(QStringLiteral("Huge"), QString(), QString(400'000, QLatin1Char('y')) + QStringLiteral(" needle"), 1);
    Snippet *greek = add(QStringLiteral("Greek"), QString(), QStringLiteral("Καλημέρα κόσμε"), 1);
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(30'000));
    EXPECT_EQ(found(QStringLiteral("number0 ")), QStringList());
    EXPECT_EQ(found(QStringLiteral("number2999")), QStringList({"Filler 2999"}));
    EXPECT_EQ(found(QStringLiteral("number1500")), QStringList({"Filler 1500"}));
    EXPECT_EQ(found(QStringLiteral("NEEDLE")), QStringList({"Huge"}));
    EXPECT_EQ(found(QStringLiteral("καλημερα")), QStringList({"Greek"}));
    EXPECT_FALSE(folded.fieldsOf(greek).isLatin1());
    // A title that starts the text is kept once, and is only that start.
    Snippet *started = add(QStringLiteral("Dear Ana"), QString(), QStringLiteral("Dear Ana, thank you"), 1);
    EXPECT_EQ(folded.fieldsOf(started).folded(FoldedSnippetTexts::Fields::title), QStringLiteral("dear ana"));
    EXPECT_EQ(folded.fieldsOf(started).folded(FoldedSnippetTexts::Fields::text), QStringLiteral("dear ana, thank you"));
    EXPECT_EQ(folded.fieldsOf(started).folded(FoldedSnippetTexts::Fields::abbreviation), QString());
    cafe->setPlainTextForPlainType(QStringLiteral("Ein Kaffee, bitte"));
    EXPECT_EQ(found(QStringLiteral("kaffee")), QStringList({"Café order"}));
    EXPECT_EQ(found(QStringLiteral("καλημερα")), QStringList({"Greek"}));
}

// The folded fields lie in many compressed blocks: read in any order, each
// snippet's are its own, however the reading moves between blocks, and a
// list in another order than the store's (newest first, the titles' order)
// finds what it holds, in its order.
TEST_F(FoldedSnippetTextsTest, FieldsReadInAnyOrderAcrossBlocksAreEachSnippetsOwn)
{
    QRandomGenerator random(15);
    QList<Snippet *> made;
    for (int i = 0; i < 1500; ++i) {
        made.append(add(QStringLiteral("Note %1").arg(i), QStringLiteral(";n%1").arg(i),
                        QString::fromUtf8("Dear customer %1, your order number %2 leaves on day %3. Merci, à bientôt.")
                            .arg(i)
                            .arg(i * 7919 % 10007)
                            .arg(i % 28),
                        random.bounded(100'000)));
    }
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(30'000));
    ASSERT_GT(SharedPackedTexts::shared().blockCount(), size_t(2));
    for (int round = 0; round < 2000; ++round) {
        Snippet *snippet = made.at(random.bounded(made.size()));
        const FoldedSnippetTexts::Fields fields = folded.fieldsOf(snippet);
        ASSERT_EQ(fields.folded(FoldedSnippetTexts::Fields::text), foldForSearch(snippet->plainText()));
        ASSERT_EQ(fields.folded(FoldedSnippetTexts::Fields::title), foldForSearch(snippet->title()));
    }

    for (const SnippetSortOption option : {SnippetSortOption::creationDate, SnippetSortOption::title}) {
        SnippetsTableModel list(controller().context(), CategoryType::AllSnippets, nullptr);
        list.setOrdering(option, false);
        QStringList expected;
        for (Snippet *snippet : list.snippets()) {
            if (foldForSearch(snippet->plainText()).contains(QStringLiteral("day 7. merci")))
                expected.append(snippet->title());
        }
        ASSERT_GT(expected.size(), 10);
        list.setSearch(QStringLiteral("DAY 7. MERCI"), SearchScope::text);
        EXPECT_EQ(titlesOf(list.snippets()), expected);
    }
}

// The tray menu's search and the main window's fold an ASCII text alike, to
// its lower case: a snippet's texts are kept once for both, and each still
// finds what it found with a copy of its own.
TEST_F(FoldedSnippetTextsTest, TheTrayListAndTheWindowKeepAnAsciiSnippetsTextsOnce)
{
    const QString filler = QString(600, QLatin1Char('x'));
    for (int i = 0; i < 200; ++i)
        add(QStringLiteral("Filler %1").arg(i), QStringLiteral(";f%1").arg(i),
            filler + QStringLiteral(" Number%1").arg(i), 1);
    StoreMenuSnippetSource tray;
    const auto trayFinds = [&tray](const QString &text) { return titlesTheTrayFinds(tray, text); };
    EXPECT_EQ(trayFinds(QStringLiteral("NUMBER150")), QStringList({"Filler 150"}));
    ASSERT_TRUE(tray.listIsMade());
    const size_t keptForTheTray = SharedPackedTexts::shared().bytesKept();
    ASSERT_GT(keptForTheTray, size_t(200 * 600));

    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(30'000));
    // Only the few texts that fold otherwise (diacritics) are added.
    EXPECT_LT(SharedPackedTexts::shared().bytesKept() - keptForTheTray, size_t(600));
    EXPECT_EQ(found(QStringLiteral("number150")), QStringList({"Filler 150"}));
    EXPECT_EQ(found(QStringLiteral("cafe")), QStringList({"Café order"}));
    EXPECT_EQ(trayFinds(QStringLiteral("café")), QStringList({"Café order"}));

    // The window's cache freed, the tray's list still reads its texts.
    FoldedSnippetTexts::resetForTesting();
    EXPECT_EQ(trayFinds(QStringLiteral("number199")), QStringList({"Filler 199"}));
    EXPECT_EQ(trayFinds(QStringLiteral(";F42")), QStringList({"Filler 42"}));
}

// The tray menu's search keeps a Latin-1 text with its case folded and its
// diacritics kept; the window's, which folds diacritics too, reads the same
// bytes: a library of accented letters is kept once for both, and each finds
// what it found with a copy of its own.
TEST_F(FoldedSnippetTextsTest, TheTrayListAndTheWindowKeepAnAccentedSnippetsTextsOnce)
{
    const QString letter
        = QString::fromUtf8("Dear customer, the support team of DÉPARTEMENT Straße answers. ").repeated(8);
    for (int i = 0; i < 200; ++i)
        add(QStringLiteral("Letter %1").arg(i), QStringLiteral(";l%1").arg(i),
            letter + QString::fromUtf8("Number%1 à bientôt").arg(i), 1);
    StoreMenuSnippetSource tray;
    const auto trayFinds = [&tray](const QString &text) { return titlesTheTrayFinds(tray, text); };
    EXPECT_EQ(trayFinds(QString::fromUtf8("NUMBER150 À")), QStringList({"Letter 150"}));
    ASSERT_TRUE(tray.listIsMade());
    const size_t keptForTheTray = SharedPackedTexts::shared().bytesKept();
    ASSERT_GT(keptForTheTray, size_t(200 * letter.size()));

    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(30'000));
    EXPECT_LT(SharedPackedTexts::shared().bytesKept() - keptForTheTray, size_t(letter.size()))
        << "the window keeps no copy of its own";
    EXPECT_EQ(found(QStringLiteral("number150 a bientot")), QStringList({"Letter 150"}));
    EXPECT_EQ(found(QString::fromUtf8("NUMBER150 À")), QStringList({"Letter 150"}));
    EXPECT_EQ(found(QStringLiteral("departement strasse")).size(), 0);
    EXPECT_EQ(found(QString::fromUtf8("departement straße")).size(), 200);
    EXPECT_EQ(found(QStringLiteral("cafe")), QStringList({"Café order"}));
    EXPECT_EQ(trayFinds(QStringLiteral("number150 a bientot")), QStringList());
    EXPECT_EQ(trayFinds(QString::fromUtf8("café")), QStringList({"Café order"}));
    EXPECT_EQ(trayFinds(QStringLiteral("cafe")), QStringList({"Café order"})) << "by its abbreviation";
}

// Whatever its texts hold (accents precomposed or combining, ß, ligatures,
// vulgar fractions, µ, Greek final sigma, dotted I, emoji, either case), a
// snippet is found by the window's search exactly when its fields, folded,
// hold the typed text folded: random snippets and terms, every scope.
TEST_F(FoldedSnippetTextsTest, EveryTextIsFoundWhereItsFoldedFieldsHoldTheTerm)
{
    const QList<QString> pieces
        = QString::fromUtf8("a|A|e|E|é|É|è|Ê|à|À|ç|Ç|ß|ẞ|ss|æ|Æ|œ|ø|Ø|ñ|Ñ|ü|Ü|ÿ|Ÿ|µ|μ|½|¼|ﬁ|fi|ĳ|İ|ı|i|I|ſ|s|S|Σ|σ|ς|ά|"
                            "😀|\u0301|\u00A0| |-|1|ª|²|ǅ|k|K|\u212A|Ā|ō")
              .split(QLatin1Char('|'));
    QRandomGenerator random(49);
    const auto randomText = [&pieces, &random](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        return text;
    };
    // Mostly Latin-1 snippets, as libraries hold, some with one piece beyond it.
    const QList<QString> latin1Pieces = pieces.mid(0, 20);
    const auto latin1Text = [&latin1Pieces, &random](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += latin1Pieces.at(random.bounded(latin1Pieces.size()));
        return text;
    };
    QStringList texts;
    for (int i = 0; i < 150; ++i) {
        const QString text = i % 3 == 0 ? randomText(12) : latin1Text(14);
        const QString title = i % 4 == 0 ? text.left(5) : QStringLiteral("T%1 ").arg(i) + latin1Text(3);
        add(title, i % 2 ? latin1Text(2) : QString(), text, 1);
        texts.append(text);
    }
    FoldedSnippetTexts &folded = FoldedSnippetTexts::shared();
    QSignalSpy prepared(&folded, &FoldedSnippetTexts::prepared);
    folded.prepare(controller().context());
    ASSERT_TRUE(prepared.wait(30'000));
    QStringList terms{QStringLiteral("e"),    QString::fromUtf8("É"), QStringLiteral("ss"), QString::fromUtf8("ß"),
                      QStringLiteral("fi"),   QString::fromUtf8("½"), QStringLiteral("1"),  QString::fromUtf8("μ"),
                      QString::fromUtf8("Σ"), QString::fromUtf8("😀"), QStringLiteral("T1")};
    for (int i = 0; i < 150; ++i) {
        const QString &text = texts.at(random.bounded(texts.size()));
        const int from = random.bounded(text.size());
        terms.append(i % 2 ? text.mid(from, 1 + random.bounded(4)) : randomText(1 + random.bounded(3)));
    }
    int nonEmpty = 0;
    for (const QString &term : std::as_const(terms)) {
        // Blank, it is no search.
        if (term.trimmed().isEmpty())
            continue;
        for (const qint64 scopes : {SearchScope::title, SearchScope::abbreviation, SearchScope::text, qint64(7)}) {
            const QStringList expected = foldedFieldsHolding(term, scopes);
            EXPECT_EQ(found(term, scopes).join(QLatin1Char('|')).toStdString(),
                      expected.join(QLatin1Char('|')).toStdString())
                << "term " << qPrintable(term) << " in scopes " << scopes;
            nonEmpty += expected.isEmpty() ? 0 : 1;
        }
    }
    EXPECT_GT(nonEmpty, int(terms.size())) << "the terms find something";
}

} // namespace
