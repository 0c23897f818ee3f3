#include "library/FoldedSnippetTexts.h"

#include "LibraryTestSupport.h"
#include "library/SnippetsTableModel.h"
#include "shell/tray/StoreMenuSnippetSource.h"
#include "store/SharedPackedTexts.h"

#include <QSignalSpy>

namespace {

class FoldedSnippetTextsTest : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        makeCollection();
    }

    QStringList found(const QString &text)
    {
        SnippetsTableModel list(controller().context(), CategoryType::AllSnippets, nullptr);
        list.setSearch(text, SearchScope::title | SearchScope::abbreviation | SearchScope::text);
        return titlesOf(list.snippets());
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
    const auto trayFinds = [&tray](const QString &text) {
        QStringList titles;
        for (const SnippetGroup &group : tray.searchMenu(SnippetMenuQuery{text, std::nullopt, 7})) {
            for (const SnippetRecord &snippet : group.snippets)
                titles.append(snippet.title);
        }
        return titles;
    };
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

} // namespace
