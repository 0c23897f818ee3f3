#pragma once

#include "../editor/EditorTestSupport.h"
#include "../shell/FakeShellServices.h"
#include "macroeditors/LabeledMacroEditorCommandsView.h"
#include "macroeditors/LabeledMacroEditorLabelEditSectionView.h"
#include "macroeditors/MacroEditorBaseView.h"
#include "macroeditors/MacroEditorRegistry.h"
#include "macroeditors/UnlabeledMacroEditorCommandsView.h"
#include "platform/ServiceRegistry.h"
#include "shell/LabeledTextField.h"
#include "store/CategorySelection.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// Macro editor tests: snippets in the editor, a chip opened as the editor
// does it, and the frame made as the sheet makes it.
class MacroEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        // As the application does: an opened chip's macro string becomes the one being edited.
        auto services = std::make_shared<FakeShellServices>();
        services->onMacroStringOf
            = [](const MacroTextAttachment *chip) { return chip ? chip->macroString() : QString(); };
        ServiceRegistry::install<ShellServices>(services);
    }
    void TearDown() override
    {
        m_frame.reset();
        MacroEditorRegistry::resetForTesting();
        EditorTest::TearDown();
    }

    // Shows `snippet` and opens its chip number `index` (from the start of the text).
    std::shared_ptr<MacroTextAttachment> openChip(Snippet *snippet, int index)
    {
        show(snippet);
        const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(*view().document());
        if (index >= chips.size())
            return nullptr;
        view().clickChip(chips[index], Qt::NoModifier);
        return chips[index];
    }

    // The frame as the sheet shows it; made again on every call, as each opening does.
    MacroEditorBaseView &frame()
    {
        m_frame = std::make_unique<MacroEditorBaseView>();
        m_frame->resize(550, 500);
        m_frame->show();
        return *m_frame;
    }

    template <typename Editor> Editor *editorOf(MacroEditorBaseView &frame)
    {
        return qobject_cast<Editor *>(frame.editor());
    }

    // Closes the sheet as the main window does when it is dismissed.
    void dismissSheet()
    {
        m_frame.reset();
        SheetsModel2::shared().setSelectedMacroTextAttachment(nullptr);
        SheetsModel2::shared().setOriginalMacroStringBeingEdited(std::nullopt);
    }

    static void typeInto(LabeledTextField *field, const QString &text)
    {
        if (auto *line = qobject_cast<QLineEdit *>(field->editor())) {
            line->selectAll();
            QTest::keyClicks(line, text);
            if (text.isEmpty())
                QTest::keyClick(line, Qt::Key_Backspace);
        } else if (auto *lines = qobject_cast<QPlainTextEdit *>(field->editor())) {
            lines->selectAll();
            QTest::keyClicks(lines, text);
            if (text.isEmpty())
                QTest::keyClick(lines, Qt::Key_Backspace);
        }
    }

    std::unique_ptr<MacroEditorBaseView> m_frame;
};
