/*
 * Carries out the macro editor's command-bar actions against the shared SheetsModel2,
 * NavigationModel and MacroInterpreter. A save either rewrites the one opened chip in a selected
 * snippet's text, or replaces a labelled macro across all snippets through the interpreter, or
 * does both. Each save first flushes the editors' pending saves, so the text it rewrites holds the
 * latest typing. Closing the sheet is only a matter of clearing the selected chip in SheetsModel2.
 */
#include "macroeditors/MacroEditorCommands.h"

#include "editor/ChipText.h"
#include "editor/SnippetEditorTextView.h"
#include "macroeditors/LabeledMacroKindEditor.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "platform/Log.h"
#include "platform/LogPrivacy.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel2.h"
#include "store/CategorySelection.h"
#include "store/Snippet.h"

#include <QMessageBox>
#include <QTextDocument>

namespace MacroEditorCommands {

void close()
{
    SheetsModel2::shared().setSelectedMacroTextAttachment(nullptr);
}

bool macrosCategoryShown()
{
    return NavigationModel::shared().categorySelection() == CategorySelection::ofType(CategoryType::Macros);
}

SaveMode labeledSaveMode(const std::optional<LabeledMacro> &currentMacroLabel)
{
    const QString single = QObject::tr("Save this macro");
    if (!currentMacroLabel)
        return {single, false};
    // With no snippet selected, every macro counted under the label is another one. With one
    // selected, that snippet's own macro is taken off the count when it is among the label's
    // snippets. For example, count 1 with the snippet listed gives a single save. Count 3 with the
    // snippet listed gives "Save all 3 macros" with saveAll. Count 1 with the snippet not listed
    // keeps the single title but saves all.
    const int count = currentMacroLabel->numberOfMacrosWithSameLabel;
    const QSet<Snippet *> &selected = NavigationModel::shared().selectedSnippets();
    bool otherMacrosExist = false;
    if (selected.isEmpty()) {
        otherMacrosExist = count > 0;
    } else {
        // Only one selected snippet is looked at: the first that the set's iteration yields.
        Snippet *snippet = *selected.cbegin();
        otherMacrosExist = count > (currentMacroLabel->snippets.contains(snippet->uuid()) ? 1 : 0);
    }
    if (!otherMacrosExist)
        return {single, false};
    if (count < 2)
        return {single, true};
    return {QObject::tr("Save all %1 macros").arg(count), true};
}

bool saveIntoOpenedChip(MacroType type, const QString &macroString, QWidget *messageParent)
{
    const MacroTextAttachment *opened = SheetsModel2::shared().selectedMacroTextAttachment();
    // Without an opened chip there is nothing to write, and no message is shown.
    if (!opened)
        return false;
    // The latest typing must be in the text rewritten here, or it is lost.
    SnippetEditorTextView::flushAllPendingSaves();
    for (Snippet *snippet : NavigationModel::shared().selectedSnippets()) {
        QTextDocument *text = snippet->attributedStringTextWithAttachmetns();
        // The chip is matched by identity in each selected snippet's text. The first snippet that
        // holds it and has the expected kind is rewritten; a chip of another kind at that place is
        // skipped, just as a missing one is.
        if (!text || !ChipText::positionOfChip(*text, opened))
            continue;
        const std::shared_ptr<MacroTextAttachment> chip
            = ChipText::chipAt(*text, *ChipText::positionOfChip(*text, opened));
        if (!chip || chip->type() != type)
            continue;
        chip->setMacroString(macroString);
        // The preview value is cleared so that it does not outlive the macro string it was made
        // from. A clone of the edited document is then handed back to the snippet as its new text.
        chip->clearPreviewValue();
        snippet->setAttributedStringTextWithAttachmetns(std::unique_ptr<QTextDocument>(text->clone()));
        return true;
    }
    Log::line(QStringLiteral("WARNING: #mEdGone - The edited macro is no longer in the snippet"));
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Macro not saved"),
                                QObject::tr("This macro is no longer in the snippet, so it could not be saved. "
                                            "Close the sheet and open the macro again."),
                                QMessageBox::Ok, messageParent);
    box->setObjectName(QStringLiteral("macroNotSavedMessage"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The box is opened without blocking and deletes itself when closed; the false tells callers
    // to stop before anything else is written.
    box->open();
    return false;
}

void saveLabeledMacro(LabeledMacroKindEditor &editor, bool saveAll, bool chipSelected)
{
    const QString macroString = editor.macroString();
    const MacroType type = editor.macroType();
    const MacroInterpreter &macros = MacroInterpreter::shared();
    SheetsModel2 &sheets = SheetsModel2::shared();
    SnippetEditorTextView::flushAllPendingSaves();
    // When the chip write fails, the label-wide replace never runs and the sheet stays open.
    if (!saveAll && !chipSelected) {
        macros.replaceLabeledMacroInAllSnippets(macroString, type, std::nullopt,
                                                sheets.originalMacroStringBeingEdited());
    } else {
        if (chipSelected && !saveIntoOpenedChip(type, macroString, &editor))
            return;
        if (saveAll)
            macros.replaceLabeledMacroInAllSnippets(macroString, type, editor.label(), std::nullopt);
        if (chipSelected)
            close();
    }
    // A kind editor that is still shown takes this as its new original, through
    // takeMacroStringBeingEdited, and so no longer reads as changed.
    sheets.setMacroStringBeingEdited(macroString);
}

void saveUnlabeledMacro(MacroKindEditor &editor)
{
    // With no snippet selected there is nothing to write into, and no message is shown.
    if (NavigationModel::shared().selectedSnippets().isEmpty())
        return;
    if (!saveIntoOpenedChip(editor.macroType(), editor.macroString(), &editor))
        return;
    // The original is set to the saved string before the sheet closes, so the editor no longer
    // reports a change.
    SheetsModel2::shared().setOriginalMacroStringBeingEdited(editor.macroString());
    close();
}

void replaceWithLabeledMacro(LabeledMacroKindEditor &editor, const LabeledMacro &entry)
{
    const std::optional<QString> found = MacroInterpreter::shared().firstMacroString(entry.label, editor.macroType());
    // When no macro of the kind carries the label, the entry is logged with its label and string
    // passed through privateText, and the editor is left as it is.
    if (!found) {
        Log::line(QStringLiteral("ERROR: #RGHggbi - LabeledMacro(label: %1, macroString: %2, "
                                 "numberOfMacrosWithSameLabel: %3, snippets: %4)")
                      .arg(Log::privateText(entry.label), Log::privateText(entry.macroString))
                      .arg(entry.numberOfMacrosWithSameLabel)
                      .arg(entry.snippets.size()));
        return;
    }
    editor.updateGUIForSelectedMacroString(*found, true);
}

} // namespace MacroEditorCommands
