#include "StoreTestSupport.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

namespace {

// A snippet's plain text is kept in the file once saved and read from it
// whenever it is used: what other writers do to the file meanwhile, and
// unsaved edits here, must read as they did when the text stayed in memory.
class LongTextTest : public StoreTest
{
protected:
    static Snippet *otherRecordOf(ManagedObjectContext &other, const Snippet *snippet)
    {
        return static_cast<Snippet *>(other.registeredObject(EntityKind::Snippet, snippet->primaryKey()));
    }

    // The next turn of the event loop: texts read in this one are forgotten.
    static void nextTurn() { QCoreApplication::processEvents(); }

    // "text 0", "text 1" and so on.
    static QStringList numberedTexts(int count)
    {
        QStringList texts;
        for (int i = 0; i < count; ++i)
            texts << QStringLiteral("text %1").arg(i);
        return texts;
    }
    // Saved snippets with the numbered texts.
    QList<Snippet *> savedSnippets(int count)
    {
        QList<Snippet *> snippets;
        for (const QString &text : numberedTexts(count))
            snippets << makeSnippet(QStringLiteral("s%1").arg(snippets.size()), 0, text);
        EXPECT_TRUE(controller().save());
        return snippets;
    }
    static QStringList textsOf(const QList<Snippet *> &snippets)
    {
        QStringList texts;
        for (Snippet *snippet : snippets)
            texts << snippet->plainText();
        return texts;
    }
};

TEST_F(LongTextTest, ASavedTextIsReadFromTheFileEachTime)
{
    Snippet *snippet = makeSnippet(QStringLiteral("one"), 0, QStringLiteral("first"));
    ASSERT_TRUE(controller().save());
    EXPECT_EQ(snippet->plainText(), QStringLiteral("first"));

    changeAsAnotherWriter([snippet](ManagedObjectContext &other) {
        otherRecordOf(other, snippet)->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("second"));
    });
    nextTurn();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("second"));
    controller().context()->mergeChangesFromOtherWriters();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("second"));
    EXPECT_FALSE(controller().context()->hasChanges());
}

TEST_F(LongTextTest, AnUnsavedEditWinsOverAnotherWritersTextUntilSaved)
{
    Snippet *snippet = makeSnippet(QStringLiteral("one"), 0, QStringLiteral("saved"));
    ASSERT_TRUE(controller().save());
    snippet->setPlainTextForPlainType(QStringLiteral("edited here"));

    changeAsAnotherWriter([snippet](ManagedObjectContext &other) {
        otherRecordOf(other, snippet)->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("theirs"));
    });
    controller().context()->mergeChangesFromOtherWriters();
    nextTurn();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("edited here"));

    ASSERT_TRUE(controller().save());
    nextTurn();
    EXPECT_EQ(snippet->plainText(), QStringLiteral("edited here"));
    reopen();
    ASSERT_EQ(controller().allSnippets().size(), 1);
    EXPECT_EQ(controller().allSnippets().first()->plainText(), QStringLiteral("edited here"));
}

TEST_F(LongTextTest, ATextDeletedElsewhereReadsEmptyUntilTheRecordGoes)
{
    Snippet *snippet = makeSnippet(QStringLiteral("one"), 0, QStringLiteral("soon gone"));
    ASSERT_TRUE(controller().save());
    changeAsAnotherWriter(
        [snippet](ManagedObjectContext &other) { other.deleteObject(otherRecordOf(other, snippet)); });
    nextTurn();
    EXPECT_EQ(snippet->plainText(), QString());
    controller().context()->mergeChangesFromOtherWriters();
    EXPECT_TRUE(controller().allSnippets().isEmpty());
}

// Beyond a few texts in one turn the whole column is read at once: what it
// holds must follow saves and merges within the same turn.
TEST_F(LongTextTest, ManyTextsReadInOneTurnFollowSavesAndMerges)
{
    const QList<Snippet *> snippets = savedSnippets(40);
    nextTurn();
    const auto readAll = [&snippets] { return textsOf(snippets); };
    QStringList expected = numberedTexts(40);
    EXPECT_EQ(readAll(), expected);

    snippets[30]->setPlainTextForPlainType(QStringLiteral("edited"));
    expected[30] = QStringLiteral("edited");
    EXPECT_EQ(readAll(), expected) << "unsaved";
    ASSERT_TRUE(controller().save());
    EXPECT_EQ(readAll(), expected) << "saved";

    changeAsAnotherWriter([&snippets](ManagedObjectContext &other) {
        otherRecordOf(other, snippets[35])->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("theirs"));
    });
    controller().context()->mergeChangesFromOtherWriters();
    expected[35] = QStringLiteral("theirs");
    EXPECT_EQ(readAll(), expected) << "merged";
}

// The last block a pass read is kept into the next turns: a save here or
// another writer's change in between is read from the file, not from it.
TEST_F(LongTextTest, ABlockKeptFromATurnBeforeFollowsSavesAndOtherWriters)
{
    const QList<Snippet *> snippets = savedSnippets(40);
    nextTurn();
    const auto readAll = [&snippets] { return textsOf(snippets); };
    QStringList expected = numberedTexts(40);
    ASSERT_EQ(readAll(), expected);
    nextTurn();
    EXPECT_EQ(readAll(), expected) << "from the kept block";

    nextTurn();
    changeAsAnotherWriter([&snippets](ManagedObjectContext &other) {
        otherRecordOf(other, snippets[35])->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("theirs"));
    });
    expected[35] = QStringLiteral("theirs");
    EXPECT_EQ(snippets[35]->plainText(), QStringLiteral("theirs")) << "before the merge";
    EXPECT_EQ(readAll(), expected) << "before the merge";
    controller().context()->mergeChangesFromOtherWriters();
    nextTurn();
    ASSERT_EQ(readAll(), expected);

    nextTurn();
    snippets[5]->setPlainTextForPlainType(QStringLiteral("edited"));
    ASSERT_TRUE(controller().save());
    expected[5] = QStringLiteral("edited");
    nextTurn();
    EXPECT_EQ(readAll(), expected) << "saved";
}

// A pass over more texts than the blocks it holds reads each text right,
// whatever its order: forwards, backwards, and in no order at all.
TEST_F(LongTextTest, TextsReadInEveryOrderAcrossManyBlocksAreEachTheirOwn)
{
    QList<Snippet *> snippets;
    for (int i = 0; i < 5500; ++i) {
        auto *snippet = controller().context()->insertNewObject<Snippet>();
        snippet->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("text %1").arg(i));
        snippets << snippet;
    }
    ASSERT_TRUE(controller().save());
    nextTurn();

    QList<qsizetype> forwards(snippets.size());
    std::iota(forwards.begin(), forwards.end(), 0);
    QList<qsizetype> backwards(forwards.rbegin(), forwards.rend());
    QList<qsizetype> shuffled = forwards;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    for (const QList<qsizetype> &order : {forwards, backwards, shuffled, forwards}) {
        qsizetype wrong = 0;
        for (const qsizetype i : order)
            wrong += snippets.at(i)->plainText() != QStringLiteral("text %1").arg(i);
        EXPECT_EQ(wrong, 0);
    }
    nextTurn();
    for (const qsizetype i : backwards)
        ASSERT_EQ(snippets.at(i)->plainText(), QStringLiteral("text %1").arg(i));
}

// Three passes over the texts in the same turns, each a block or two ahead
// of the one before, as the tray's list, the main window's search texts and
// the count of labelled macros go at the start: each reads its own blocks,
// never the whole column in one step.
TEST_F(LongTextTest, PassesGoingOnTogetherReadTheirBlocksNotTheWholeColumn)
{
    QList<Snippet *> snippets;
    for (int i = 0; i < 6000; ++i) {
        auto *snippet = controller().context()->insertNewObject<Snippet>();
        snippet->setPrimitiveValue(Snippet::plainTextAttribute, QStringLiteral("text %1").arg(i));
        snippets << snippet;
    }
    ASSERT_TRUE(controller().save());
    nextTurn();

    std::array<qsizetype, 3> next{0, 2000, 4000};
    qsizetype wrong = 0;
    for (int turn = 0; turn < 3; ++turn) {
        for (int part = 0; part < 6; ++part) {
            for (qsizetype &pass : next) {
                for (const qsizetype end = pass + 100; pass < end; ++pass)
                    wrong += snippets.at(pass)->plainText() != QStringLiteral("text %1").arg(pass);
            }
        }
        nextTurn();
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(controller().context()->wholeColumnsRead(), 0);
}

} // namespace

// A rich text archive (a blob) is kept once read, but one that a save wrote
// leaves memory and is read from the file when next used: an import of many
// pictures otherwise holds every archive it wrote.
TEST_F(LongTextTest, AnArchiveASaveWroteIsReadFromTheFileAgain)
{
    const QByteArray archive = rtfdOfText(QStringLiteral("formatted"));
    auto *written = controller().context()->insertNewObject<Snippet>();
    written->setPrimitiveValue(Snippet::textAttribute, archive);
    Snippet *other = makeSnippet(QStringLiteral("other"));
    other->setPrimitiveValue(Snippet::textAttribute, archive);
    ASSERT_TRUE(controller().save());
    EXPECT_FALSE(written->holdsValueInMemory(Snippet::textAttribute));
    EXPECT_EQ(written->text(), archive);
    EXPECT_TRUE(written->holdsValueInMemory(Snippet::textAttribute)) << "read, it is kept";

    // A save that writes other values leaves a read archive where it is.
    written->setPrimitiveValue(Snippet::abbreviationAttribute, QStringLiteral("w"));
    ASSERT_TRUE(controller().save());
    EXPECT_TRUE(written->holdsValueInMemory(Snippet::textAttribute));

    const QByteArray edited = rtfdOfText(QStringLiteral("edited"));
    other->setPrimitiveValue(Snippet::textAttribute, edited);
    ASSERT_TRUE(controller().save());
    EXPECT_FALSE(other->holdsValueInMemory(Snippet::textAttribute));
    EXPECT_EQ(other->text(), edited);
    reopen();
    EXPECT_EQ(controller().allSnippets().size(), 2);
}
