// The editor in the main window while the list is narrowed by a search: an
// edit that makes the snippet stop matching keeps it selected and in the
// editor, and every key typed after the saves is stored.

#include "EditorTestSupport.h"
#include "editor/SnippetEditorView.h"
#include "library/FakeLibraryServices.h"
#include "library/SingleSnippetDetailView.h"
#include "library/SnippetEditorMainView.h"
#include "library/SnippetsListView.h"
#include "library/SnippetsTableModel.h"
#include "platform/ServiceRegistry.h"
#include "shell/SheetsModel.h"
#include "store/CategorySelection.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>

namespace {

class EditingUnderASearchTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        SheetsModel::resetForTesting();
        auto services = std::make_shared<FakeLibraryServices>();
        services->onSnippetEditor = [](Snippet *snippet) { return new SnippetEditorView(snippet); };
        // Any content makes the macro sheet: what matters here is whether it stays open.
        services->onMacroEditor = [] { return new QWidget; };
        ServiceRegistry::install<LibraryServices>(services);
        NavigationModel::shared().finishInitiating();
        other = plainSnippet(QStringLiteral("Hello there"));
        other->applyTitle(QStringLiteral("Greeting"));
    }

    void TearDown() override
    {
        window.reset();
        ServiceRegistry::uninstall<LibraryServices>();
        SheetsModel::resetForTesting();
        EditorTest::TearDown();
    }

    // All Snippets searched for `search`, with `snippet` selected in the list.
    void openSearched(const QString &search, Snippet *snippet)
    {
        window = std::make_unique<SnippetEditorMainView>();
        window->resize(1024, 700);
        window->show();
        QApplication::setActiveWindow(window.get());
        NavigationModel::shared().setCategorySelectionStored(CategorySelection::ofType(CategoryType::AllSnippets));
        NavigationModel::shared().setSelectedSnippets({});
        list()->searchField()->setText(search);
        ASSERT_EQ(list()->model()->snippets(), QList<Snippet *>{snippet});
        list()->table()->setCurrentIndex(list()->model()->index(0));
        ASSERT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>{snippet});
    }

    SnippetsListView *list() const { return window->snippetList(); }

    // The snippet the detail column edits, none when it shows something else.
    Snippet *edited() const
    {
        auto *detail = window->detail()->findChild<SingleSnippetDetailView *>();
        return detail && view().isVisible() ? detail->snippet() : nullptr;
    }

    SnippetTextEdit &view() const { return *SnippetTextEdit::shared(); }

    // Types key by key over the whole text, letting the editor save every few
    // keys, as it does when a typist pauses: each save stores a text that no
    // longer matches the search.
    void typeWithSaves(Snippet *snippet, const QString &text)
    {
        view().selectAll();
        for (qsizetype i = 0; i < text.size(); ++i) {
            QTest::keyClick(&view(), text.at(i).toLatin1());
            if (i % 5 != 4)
                continue;
            ASSERT_TRUE(waitForSave(snippet, text.left(i + 1))) << "stored: " << snippet->plainText().toStdString();
        }
    }

    // Whether `snippet` is still selected, edited and listed.
    void expectStillEdited(Snippet *snippet)
    {
        QCoreApplication::processEvents();
        EXPECT_EQ(NavigationModel::shared().selectedSnippets(), QSet<Snippet *>{snippet});
        EXPECT_EQ(edited(), snippet);
        EXPECT_EQ(list()->model()->rowOf(snippet), 0) << "the edited snippet keeps its row";
    }

    Snippet *other = nullptr;
    std::unique_ptr<SnippetEditorMainView> window;
};

TEST_F(EditingUnderASearchTest, TypingOverTheTextThatWasFoundKeepsTheSnippetInTheEditorAndEveryKey)
{
    Snippet *signature = plainSnippet(QStringLiteral("Kind regards, Ann"));
    signature->applyTitle(QStringLiteral("Signature"));
    openSearched(QStringLiteral("Kind"), signature);
    ASSERT_EQ(edited(), signature);
    view().setFocus();

    const QString typed = QStringLiteral("Regards from the whole team at ACME");
    typeWithSaves(signature, typed);
    EXPECT_TRUE(waitForSave(signature, typed));
    expectStillEdited(signature);
    EXPECT_TRUE(view().hasFocus());
    EXPECT_EQ(list()->resultHeader()->text(), SnippetsListView::searchResultText(0, QStringLiteral("Kind")));

    // Selecting another snippet lets the row go; the search finds what it says.
    NavigationModel::shared().setSelectedSnippets({other});
    EXPECT_TRUE(waitUntil([&] { return list()->model()->rowOf(signature) < 0; }));
    EXPECT_EQ(edited(), other);
}

// The macro sheet opened right after typing, and a chip's Remove: the save
// that follows takes away what the search found.
TEST_F(EditingUnderASearchTest, TheMacroSheetAndAChipRemovedKeepTheSnippetFound)
{
    const QString field = QStringLiteral("%textfield:name=Name:default=:textfield%");
    Snippet *letter = plainSnippet(QStringLiteral("Kind regards ") + field);
    openSearched(QStringLiteral("Kind"), letter);
    ASSERT_EQ(edited(), letter);
    view().setFocus();
    QTextCursor word(view().document());
    word.setPosition(4, QTextCursor::KeepAnchor);
    view().setTextCursor(word);
    QTest::keyClicks(&view(), "Warm");
    view().clickChip(ChipText::chipsIn(*view().document()).first(), Qt::NoModifier);
    QDialog *sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        sheet = window->findChild<QDialog *>(QStringLiteral("macroEditSheet"));
        return sheet && sheet->isVisible();
    }));
    EXPECT_TRUE(waitForSave(letter, QStringLiteral("Warm regards ") + field));
    expectStillEdited(letter);
    EXPECT_TRUE(sheet && sheet->isVisible()) << "the macro sheet stays open";
    sheet->reject();
    window.reset();

    // Found by its macro, the chip removed.
    openSearched(QStringLiteral("textfield"), letter);
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
    ASSERT_EQ(chips.size(), 1);
    view().removeChip(chips.first().get());
    EXPECT_TRUE(waitForSave(letter, QStringLiteral("Warm regards ")));
    expectStillEdited(letter);
}

} // namespace
