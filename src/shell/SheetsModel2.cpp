/*
 * Keeps the selected macro chip and its edited string in step. Choosing a chip asks ShellServices
 * for that chip's string and passes it through setMacroStringBeingEdited, which stores it and asks
 * the navigation model to recount the labelled macros.
 */
#include "shell/SheetsModel2.h"

#include "shell/NavigationModel.h"
#include "shell/ShellServices.h"
#include "store/CategorySelection.h"

void SheetsModel2::setSelectedMacroTextAttachment(const MacroTextAttachment *chip)
{
    if (assignIfChanged(m_selectedMacroTextAttachment, chip))
        Q_EMIT selectedMacroTextAttachmentChanged();
    // Runs even when the same chip is set again, so its string is copied once more.
    syncMacroStringWithSelectedAttachment();
}

void SheetsModel2::setOriginalMacroStringBeingEdited(const std::optional<QString> &macroString)
{
    if (assignIfChanged(m_originalMacroStringBeingEdited, macroString))
        Q_EMIT originalMacroStringBeingEditedChanged();
}

void SheetsModel2::setMacroStringBeingEdited(const std::optional<QString> &macroString)
{
    const std::optional<CategorySelection> shown = NavigationModel::shared().categorySelection();
    if (!macroString && shown == CategorySelection::ofType(CategoryType::Macros))
        return;
    if (!assignIfChanged(m_macroStringBeingEdited, macroString))
        return;
    Q_EMIT macroStringBeingEditedChanged();
    NavigationModel::shared().updateNumberOfLabeledMacros();
}

void SheetsModel2::syncMacroStringWithSelectedAttachment()
{
    if (!m_selectedMacroTextAttachment)
        return;
    // With no macro engine, macroStringOf answers none, and the edited string is kept as it was.
    if (const std::optional<QString> macroString
        = ShellServices::current().macroStringOf(m_selectedMacroTextAttachment))
        setMacroStringBeingEdited(*macroString);
}
