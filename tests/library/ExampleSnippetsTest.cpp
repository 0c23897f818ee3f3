/*
 * Checks the built-in example snippets from the table of examples through the list and detail
 * views to the store. A test fixture wires the store to the shell, finishes the navigation model's
 * start-up and gives it a fake clock, so selections take effect at once. The tests add examples
 * through the detail view's button or addExampleToMySnippets, then look each copy up by its
 * canonical identifier. They also check how the views mark an example as added, what a copy in the
 * trash counts as, how the closable tip lays out, and how the add button shrinks when space runs
 * short.
 */
#include "LibraryTestSupport.h"
#include "fillin/FillInTip.h"
#include "library/ExampleSnippetViews.h"
#include "library/SimpleAbbreviationBadge.h"
#include "store/SnippetTextAttributes.h"
#include "support/DarkPalette.h"
#include "support/LayoutChecks.h"

#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>

namespace {

class ExampleSnippetsTest : public LibraryTest
{
protected:
    // The base setup runs first; the store must be connected to the shell before the model
    // finishes initiating, so the later steps see a ready store.
    void SetUp() override
    {
        LibraryTest::SetUp();
        connectStoreAndShell();
        NavigationModel::shared().finishInitiating();
        // No real delay between category changes in a test.
        NavigationModel::shared().setClockForTesting([this] { return clock += 1000; });
    }

    // Read only through the lambda above: each read adds 1000, so the model sees 1000, 2000 and so
    // on, and two category changes never look simultaneous.
    qint64 clock = 0;
};

TEST_F(ExampleSnippetsTest, TheTableHoldsFourteenExamplesThatStayEqualAcrossCalls)
{
    // Two calls must give equal lists, so a copy's identity can be matched against a later call's
    // examples.
    const QList<ExampleSnippet> examples = ExampleSnippet::examples();
    ASSERT_EQ(examples.size(), 14);
    EXPECT_EQ(examples, ExampleSnippet::examples());
    // Examples 2 and 3 share a description yet are unequal, so equality weighs more than the
    // description.
    EXPECT_EQ(examples[2].description, examples[3].description);
    EXPECT_NE(examples[2], examples[3]);
    EXPECT_EQ(examples[0].canonicalIdentifier(), "B7C79C67-57FF-4083-8233-2014B7523BEF");
    // The quoted words, in the user's quotation marks.
    EXPECT_TRUE(examples[4].description.endsWith(QStringLiteral("like \u201chappy\u201d.")));
    EXPECT_TRUE(examples[6].description.contains(QStringLiteral("abbreviation \u201csig\u201d, which")));
    // The script's default is a number the script can read.
    EXPECT_TRUE(examples[9].plainText.contains(QStringLiteral("default=12.52:")));
    EXPECT_EQ(examples[3].plainText, QStringLiteral("\U0001F596\U0001F3FC"));
    // Code uses fixed-width text, a smart snippet the default text.
    EXPECT_TRUE(QTextCursor(examples[9].attributedText().get()).charFormat().font().fixedPitch()
                || QTextCursor(examples[9].attributedText().get()).charFormat().fontFamilies()
                    == codeTextAttributes().fontFamilies());
    EXPECT_EQ(examples[11].attributedText()->toPlainText(), examples[11].plainText);
}

// The descriptions users read are spelled right.
TEST_F(ExampleSnippetsTest, TheDescriptionsHaveNoMisspeltWord)
{
    for (const ExampleSnippet &example : ExampleSnippet::examples())
        for (const char *misspelt : {"powerfull", "Of cause"})
            EXPECT_FALSE(example.description.contains(QLatin1String(misspelt))) << example.title.toStdString();
}

TEST_F(ExampleSnippetsTest, EveryExampleCanBeAddedOnceAndThenShowsAsAdded)
{
    for (const ExampleSnippet &example : ExampleSnippet::examples()) {
        // Adding moves the selection to All Snippets, so each round starts again from the Examples
        // category.
        NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::Examples));
        ExampleSnippetDetailView detail(example);
        ASSERT_NE(detail.addButton(), nullptr) << example.title.toStdString();
        // Until an example is added, the detail shows the button and no footer; after it, the
        // reverse.
        EXPECT_EQ(detail.addedFooter(), nullptr);
        detail.addButton()->click();

        Snippet *copy = controller().fetchSnippetByUUID(example.canonicalIdentifier());
        ASSERT_NE(copy, nullptr) << example.title.toStdString();
        EXPECT_EQ(copy->title(), example.title);
        // Kept when the text's title would be made again.
        EXPECT_TRUE(copy->titleIsCustom());
        EXPECT_EQ(copy->type(), example.type);
        EXPECT_EQ(copy->plainText(), example.plainText);
        EXPECT_EQ(copy->executesAsJavaScript(), example.executesAsJavaScript);
        EXPECT_EQ(copy->abbreviation(), example.abbreviation.value_or(QString()));
        EXPECT_EQ(copy->category(), nullptr);
        // Shown under All Snippets, selected.
        EXPECT_EQ(NavigationModel::shared().categorySelection(), CategorySelection::ofType(CategoryType::AllSnippets));
        EXPECT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>{copy});

        // Added already: no button, the note instead; adding again changes nothing.
        ExampleSnippetDetailView again(example);
        EXPECT_EQ(again.addButton(), nullptr);
        ASSERT_NE(again.addedFooter(), nullptr);
        EXPECT_EQ(again.addedFooter()->text(), "This snippet is already part of your snippet collection.");
        // The count taken before a second add proves that adding an example already held makes no
        // duplicate.
        const int count = int(controller().allSnippets().size());
        addExampleToMySnippets(example);
        EXPECT_EQ(controller().allSnippets().size(), count);
    }
    // Made after every example was added, so every row must show the added mark.
    ExampleSnippetsView list;
    for (const ExampleSnippet &example : ExampleSnippet::examples())
        EXPECT_TRUE(list.rowShowsAdded(list.rowOf(example))) << example.title.toStdString();
}

TEST_F(ExampleSnippetsTest, ACopyInTheTrashCountsAsAddedUntilDeletedForGood)
{
    const ExampleSnippet example = ExampleSnippet::examples().at(13);
    addExampleToMySnippets(example);
    Snippet *copy = controller().fetchSnippetByUUID(example.canonicalIdentifier());
    // The copy is only moved to the trash here, not deleted, so the lookup by identifier can still
    // find it.
    controller().moveToTrash({copy});
    {
        // The braces end this view before the copy is deleted for good; example 0 was never added,
        // so its row stays unmarked.
        ExampleSnippetsView list;
        EXPECT_TRUE(list.rowShowsAdded(list.rowOf(example)));
        EXPECT_FALSE(list.rowShowsAdded(list.rowOf(ExampleSnippet::examples().at(0))));
    }
    // Once deleted for good, the copy no longer counts, and the button comes back and adds it
    // anew.
    controller().deletePermanently({copy});
    ExampleSnippetDetailView detail(example);
    ASSERT_NE(detail.addButton(), nullptr);
    detail.addButton()->click();
    EXPECT_NE(controller().fetchSnippetByUUID(example.canonicalIdentifier()), nullptr);
}

TEST_F(ExampleSnippetsTest, ATakenAbbreviationIsLeftOut)
{
    // A snippet made first with this text takes it as an abbreviation, so the example's copy must
    // come without one.
    makeSnippet(QStringLiteral("ddate"));
    const ExampleSnippet example = ExampleSnippet::examples().at(0);
    addExampleToMySnippets(example);
    Snippet *copy = controller().fetchSnippetByUUID(example.canonicalIdentifier());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->abbreviation().isEmpty());
}

TEST_F(ExampleSnippetsTest, TheListSelectsIntoTheNavigationModel)
{
    ExampleSnippetsView view;
    const ExampleSnippet example = ExampleSnippet::examples().at(4);
    // Picking a row stores the example's id as text without braces in the shared navigation model.
    view.list()->setCurrentRow(view.rowOf(example));
    EXPECT_EQ(NavigationModel::shared().selectedExampleSnippet(), example.id.toString(QUuid::WithoutBraces));
    // A row without abbreviation has no badge.
    QWidget *row = view.list()->itemWidget(view.list()->item(view.rowOf(ExampleSnippet::examples().at(1))));
    EXPECT_EQ(row->findChild<SimpleAbbreviationBadge *>(), nullptr);
    QWidget *withBadge = view.list()->itemWidget(view.list()->item(view.rowOf(example)));
    ASSERT_NE(withBadge->findChild<SimpleAbbreviationBadge *>(), nullptr);
    EXPECT_EQ(withBadge->findChild<SimpleAbbreviationBadge *>()->abbreviation(), ":happy");
}

// In a narrow column the tip takes the lines its wrapped text needs.
TEST_F(ExampleSnippetsTest, TheTipIsWholeInANarrowColumn)
{
    // Runs the body once per appearance; the appearance names the screenshot, so the light and
    // dark images differ.
    inLightAndDarkPalettes([](const QString &appearance, const QPalette &) {
        ExampleSnippetsView view;
        view.resize(220, 600);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QWidget *tip = view.findChild<QWidget *>(QStringLiteral("CategoryType.ExamplesTextTip"));
        ASSERT_NE(tip, nullptr);
        // Layout settles after the window is shown, so the check polls until the tip's height
        // covers the height its width asks for.
        EXPECT_TRUE(waitUntil([tip] { return tip->height() >= tip->heightForWidth(tip->width()); }))
            << tip->height() << " < " << tip->heightForWidth(tip->width());
        expectNothingClipped(tip, "the Examples tip");
        saveScreenshot(&view, QStringLiteral("examples-tip-") + appearance);
    });
}

TEST_F(ExampleSnippetsTest, AClosedTipLeavesNoGapAboveTheExamples)
{
    ExampleSnippetsView view;
    view.resize(300, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *tip = view.findChild<FillInTip *>(QStringLiteral("CategoryType.ExamplesTextTip"));
    ASSERT_NE(tip, nullptr);
    QTest::mouseClick(tip->findChild<QToolButton *>(QStringLiteral("closeTip")), Qt::LeftButton);
    // Taken before the wait only for the failure message: while the tip is shown, the first
    // example sits below row 0.
    const int firstExample = view.rowOf(ExampleSnippet::examples().constFirst());
    EXPECT_TRUE(waitUntil([&] { return view.rowOf(ExampleSnippet::examples().constFirst()) == 0; }))
        << "the first example is in row " << firstExample;
    EXPECT_EQ(view.list()->visualItemRect(view.list()->item(0)).top(), 0);
    // The row count equals the number of examples, so no row is left behind for the closed tip.
    EXPECT_EQ(view.list()->count(), ExampleSnippet::examples().size());
}

TEST_F(ExampleSnippetsTest, ANarrowDetailShowsThePlusAlone)
{
    ExampleSnippetDetailView detail(ExampleSnippet::examples().at(0));
    detail.resize(700, 600);
    detail.show();
    // At 700 pixels wide there is room for the label beside the plus.
    EXPECT_EQ(detail.addButton()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
    // resize never goes below the minimum width, so the minimum is cleared first or the 60-pixel
    // width would not apply.
    detail.setMinimumWidth(0);
    detail.resize(60, 600);
    EXPECT_TRUE(waitUntil([&] { return detail.addButton()->toolButtonStyle() == Qt::ToolButtonIconOnly; }));
}

} // namespace
