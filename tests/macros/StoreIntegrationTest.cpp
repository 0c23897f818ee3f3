/*
 * Runs the macro interpreter against the real persistent store rather than a stand-alone fake.
 * Each test inserts plain-text snippets through the shared persistence controller, then checks
 * nested expansion, previews, labelled-macro listing, counting and rewriting, and generated
 * titles. SetUp resets the store and the usage record and then installs the macro engine services.
 * TearDown resets both again, so no snippet from one test reaches the next.
 */
#include "Printers.h"
#include "macros/LabeledMacroCounter.h"
#include "macros/MacroEngineServices.h"
#include "macros/MacroInterpreter.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The engine on the real store: nested snippets, previews, labelled macros and
// the snippet-text services the store calls.
class StoreIntegrationTest : public IsolatedTest
{
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // The store is emptied before the engine services are installed, so every test starts with
        // no snippets from an earlier one.
        PersistenceController::resetForTesting();
        Snippet::resetUsageRecordForTesting();
        installMacroEngineServices();
    }

    void TearDown() override
    {
        PersistenceController::resetForTesting();
        Snippet::resetUsageRecordForTesting();
        IsolatedTest::TearDown();
    }

    // Inserts a plain-text snippet into the shared context and returns the record, so a test can
    // read its text or title, trash it or delete it later.
    Snippet *snippet(const QString &abbreviation, const QString &text)
    {
        auto *record = PersistenceController::shared().context()->insertNewObject<Snippet>();
        record->setType(SnippetType::plainText);
        record->setPlainTextForPlainType(text);
        record->setAbbreviation(abbreviation);
        return record;
    }
};

TEST_F(StoreIntegrationTest, nestedSnippetsExpandThreeLevelsDeepThroughTheStore)
{
    snippet(QStringLiteral("aa"), QStringLiteral("A %snippet:abbreviation=bb:snippet%"));
    snippet(QStringLiteral("bb"), QStringLiteral("B %snippet:abbreviation=cc:snippet%"));
    snippet(QStringLiteral("cc"), QStringLiteral("C %snippet:abbreviation=dd:snippet%"));
    snippet(QStringLiteral("dd"), QStringLiteral("D"));
    Snippet *top = snippet(QStringLiteral("top"), QStringLiteral("%snippet:abbreviation=aa:snippet%"));

    // Expansion works on a clone held by the unique_ptr, so the snippet's stored document is left
    // as it was.
    std::unique_ptr<QTextDocument> copy(top->attributedStringText()->clone());
    // With the argument 2, the trace is: top's macro becomes aa's text, then bb's, then cc's,
    // giving "A B C" before dd's macro. That is three substitutions, and dd's macro stays as
    // written, as the expectation shows.
    MacroInterpreter::shared().expandNestedSnippets(*copy, {}, 2, false);
    EXPECT_EQ(copy->toPlainText(), QStringLiteral("A B C %snippet:abbreviation=dd:snippet%"));
    EXPECT_EQ(top->plainText(), QStringLiteral("%snippet:abbreviation=aa:snippet%")) << "the snippet's own text stays";
    // The preview of a nested-snippet macro that was not expanded is the title the store reports
    // for the snippet it names.
    EXPECT_EQ(MacroInterpreter::shared().previewString(QStringLiteral("%snippet:abbreviation=dd:snippet%")),
              PersistenceController::shared().snippetForAbbreviation(QStringLiteral("dd"))->title());
}

TEST_F(StoreIntegrationTest, labelledMacrosAreRewrittenInTheStoredSnippets)
{
    Snippet *first = snippet(QStringLiteral("x1"), QStringLiteral("Hi %textfield:name=Name:default=:textfield%"));
    snippet(QStringLiteral("x2"), QStringLiteral("%textfield:name=Name:default=b:textfield%"));
    // Both fields share the label Name, so they come out as one labelled macro with a count of 2,
    // although their defaults differ.
    const QList<LabeledMacro> labeled = MacroInterpreter::shared().labeledMacros(MacroType::textField);
    ASSERT_EQ(labeled.size(), 1);
    EXPECT_EQ(labeled[0].numberOfMacrosWithSameLabel, 2);

    const QString replacement = QStringLiteral("%textfield:name=Name:default=new:textfield%");
    // Every textfield macro labelled Name in the stored snippets is rewritten to the replacement,
    // while the text around it ("Hi ") is kept.
    MacroInterpreter::shared().replaceLabeledMacroInAllSnippets(replacement, MacroType::textField,
                                                                QStringLiteral("Name"), std::nullopt);
    EXPECT_EQ(first->plainText(), QStringLiteral("Hi ") + replacement);
}

// A chip that stands for nothing in a title leaves no blank at its start
// (the list would show the title indented) and no second blank between two
// words.
TEST_F(StoreIntegrationTest, generatedTitlesStartWithTheFirstShownCharacter)
{
    // The cursor and special-key macros show nothing, and leading newlines and blanks are dropped.
    // The fourth title stops after 26 characters. A text with nothing left to show gets
    // "Untitled".
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {QStringLiteral("%cursor% tail text"), QStringLiteral("tail text")},
        {QStringLiteral("%specialKey:value=return:specialKey% tail text"), QStringLiteral("tail text")},
        {QStringLiteral("\n\n  tail text"), QStringLiteral("tail text")},
        {QStringLiteral("%cursor%\ttail text that is long enough to be cut"),
         QStringLiteral("tail text that is long eno")},
        {QStringLiteral("%cursor% "), QStringLiteral("Untitled")},
        {QStringLiteral("Dear %cursor% Sir"), QStringLiteral("Dear Sir")},
    };
    for (const auto &test : cases) {
        // Records from earlier cases stay in the store; each title is asked of its own record
        // only.
        Snippet *record = snippet(QString(), test.text);
        EXPECT_EQ(record->generatedTitle(), test.title) << test.text.toStdString();
    }
}

// The sidebar's count of labelled macros is made a part of the snippets at a
// time from the event loop, and comes out as the count made at once; a count
// asked for while one runs is made again after it, and sees a snippet added
// and one deleted and saved (gone from the store's records) meanwhile.
TEST_F(StoreIntegrationTest, labelledMacrosAreCountedAPartAtATimeFromTheEventLoop)
{
    const QList<MacroType> kinds{MacroType::date, MacroType::textField, MacroType::options};
    const auto field = [](const QString &label) { return QStringLiteral("%textfield:name=%1:textfield% ").arg(label); };
    // Three parts' worth of snippets make the counter work in several steps. Labels repeat every
    // 250 (Field 0 to Field 249), and every snippet also holds an options macro labelled Size.
    for (int i = 0; i < 3 * LabeledMacroCounter::snippetsPerPart; ++i)
        snippet(QStringLiteral("s%1").arg(i),
                field(QStringLiteral("Field %1").arg(i % 250)) + QStringLiteral("%options:name=Size:options%"));
    Snippet *gone = snippet(QStringLiteral("gone"), field(QStringLiteral("Gone")));
    PersistenceController::shared().moveToTrash({snippet(QStringLiteral("t"), field(QStringLiteral("Trashed")))});
    ASSERT_TRUE(PersistenceController::shared().save());
    // The expected 252 is 250 distinct Field labels, plus Size, plus Gone; the trashed snippet's
    // Trashed label is not counted.
    ASSERT_EQ(MacroInterpreter::shared().numberOfLabeledMacros(kinds), 252);

    LabeledMacroCounter counter(kinds);
    std::vector<int> counts;
    counter.count([&counts](int count) { counts.push_back(count); });
    EXPECT_TRUE(counts.empty()) << "the count follows from the event loop";
    // Lets the first count start before the store changes below, so the second request arrives
    // while a count may still be running.
    QCoreApplication::processEvents();
    snippet(QStringLiteral("late"), field(QStringLiteral("Late")) + QStringLiteral("%options:name=Later:options%"));
    PersistenceController::shared().context()->deleteObject(gone);
    ASSERT_TRUE(PersistenceController::shared().save());
    counter.count([&counts](int count) { counts.push_back(count); });

    // Processes events for up to ten seconds until both callbacks have reported.
    ASSERT_TRUE(QTest::qWaitFor([&counts] { return counts.size() == 2; }, 10000));
    // 253 is 252 plus Late and Later, minus Gone, whose snippet was deleted and saved in the
    // meantime.
    EXPECT_EQ(counts.at(1), 253);
    EXPECT_EQ(MacroInterpreter::shared().numberOfLabeledMacros(kinds), 253);
}

} // namespace
