// The macro edit sheet as the main window opens it: every control of the
// options editor and of its options list inside the sheet, at the size it
// opens with and at its smallest.

#include "MacroEditorTestSupport.h"
#include "library/FakeLibraryServices.h"
#include "library/SnippetEditorMainView.h"
#include "macroeditors/CustomDateFormatEditor.h"
#include "macroeditors/DateAndTimeMacroEditorView.h"
#include "macroeditors/MacroEditorBaseView.h"
#include "macroeditors/OptionsListView.h"
#include "macroeditors/OptionsMacroEditorView.h"
#include "macroeditors/PopoverTip.h"
#include "support/LayoutChecks.h"

#include <QComboBox>
#include <QDialog>

namespace {

class MacroSheetFitTest : public MacroEditorTest
{
protected:
    void SetUp() override
    {
        MacroEditorTest::SetUp();
        auto services = std::make_shared<FakeLibraryServices>();
        services->onMacroEditor = [] { return new MacroEditorBaseView; };
        ServiceRegistry::install<LibraryServices>(services);
        m_window = std::make_unique<SnippetEditorMainView>();
        m_window->resize(1000, 700);
        m_window->show();
    }
    void TearDown() override
    {
        m_window.reset();
        MacroEditorTest::TearDown();
    }

    QDialog *openSheet(Snippet *snippet)
    {
        openChip(snippet, 0);
        QDialog *sheet = nullptr;
        waitUntil([&] {
            sheet = m_window->findChild<QDialog *>(QStringLiteral("macroEditSheet"));
            return sheet && sheet->isVisible();
        });
        return sheet;
    }

    // Each button and text inside the sheet as it is, and again at its smallest.
    static void expectInside(QDialog *sheet, const std::string &page)
    {
        QCoreApplication::processEvents();
        expectNothingClipped(sheet, (page + ", as opened").c_str());
        sheet->resize(sheet->minimumSize());
        QCoreApplication::processEvents();
        expectNothingClipped(sheet, (page + ", at the smallest size").c_str());
    }

    std::unique_ptr<SnippetEditorMainView> m_window;
};

TEST_F(MacroSheetFitTest, TheOptionsSheetAndItsListKeepTheirButtonsInside)
{
    QDialog *sheet = openSheet(
        plainSnippet(QStringLiteral("%options:name=:default=0:name0=option 1:name1=option 2:options% and more text")));
    ASSERT_NE(sheet, nullptr);
    auto *editor = sheet->findChild<OptionsMacroEditorView *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([&] { return editor->commandBar()->isVisible(); }));
    expectInside(sheet, "the options editor");

    editor->editOptionsLink()->click();
    ASSERT_TRUE(waitUntil([&] { return editor->showsOptionsList(); }));
    expectInside(sheet, "the options list");
    EXPECT_TRUE(editor->optionsList()->addButton()->isVisible());
}

TEST_F(MacroSheetFitTest, TheDateSheetMakesRoomForTheCustomFormatRows)
{
    QDialog *sheet = openSheet(plainSnippet(
        QStringLiteral("Due %date:dateLength=short:timeLength=short:math=0:mathType=days:showPicker=0:date%")));
    ASSERT_NE(sheet, nullptr);
    auto *editor = sheet->findChild<DateAndTimeMacroEditorView *>();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(waitUntil([&] { return editor->commandBar()->isVisible(); }));
    for (QComboBox *picker : {editor->dateFormatPicker(), editor->timeFormatPicker()})
        picker->setCurrentIndex(picker->findText(QStringLiteral("Custom")));
    ASSERT_TRUE(editor->customTimeFormatEditor()->isVisible());
    // The tip beside the rows is a window of its own, free to stand out of the sheet.
    if (auto *tip = sheet->findChild<PopoverTip *>())
        tip->closeTip();
    expectInside(sheet, "the date editor with both custom rows");
}

} // namespace
