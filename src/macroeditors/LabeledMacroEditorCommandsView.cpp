/*
 * Builds the command bar of a labelled macro editor and keeps its three buttons in step with the
 * editor and the shared selection models. Every signal that can change what the buttons show leads
 * to refresh, which recomputes visibility, titles and enabled state from scratch. A change to the
 * list of labels also rebuilds the Replace menu, because the menu's entries come from that list.
 */
#include "macroeditors/LabeledMacroEditorCommandsView.h"

#include "macroeditors/LabeledMacroKindEditor.h"
#include "macroeditors/MacroCommandButtons.h"
#include "macroeditors/MacroEditorCommands.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel2.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr int kReplaceMenuMaximumWidth = 250;

} // namespace

LabeledMacroEditorCommandsView::LabeledMacroEditorCommandsView(LabeledMacroKindEditor *editor)
    : QWidget(editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("LabeledMacroEditorCommandsView"));
    auto *row = new QHBoxLayout(this);
    m_replace = new QToolButton(this);
    m_replace->setObjectName(QStringLiteral("replaceWithButton"));
    m_replace->setText(tr("Replace with"));
    // InstantPopup opens the menu on any click, so the button has no action of its own.
    m_replace->setPopupMode(QToolButton::InstantPopup);
    m_replace->setMaximumWidth(kReplaceMenuMaximumWidth);
    m_replace->setMenu(new QMenu(m_replace));
    m_close = MacroCommandButtons::makeCloseButton(this);
    m_save = MacroCommandButtons::makeSaveButton(tr("Save this macro"), this);
    row->addWidget(m_replace);
    row->addStretch(1);
    row->addWidget(m_close);
    row->addWidget(m_save);

    connect(m_close, &QPushButton::clicked, this, [] { MacroEditorCommands::close(); });
    connect(m_save, &QPushButton::clicked, this, &LabeledMacroEditorCommandsView::save);
    connect(editor, &MacroKindEditor::changedStateChanged, this, &LabeledMacroEditorCommandsView::refresh);
    connect(editor, &LabeledMacroKindEditor::labelChanged, this, &LabeledMacroEditorCommandsView::refresh);
    connect(editor, &LabeledMacroKindEditor::allLabelsOfTypeChanged, this, [this] {
        rebuildReplaceMenu();
        refresh();
    });
    connect(&SheetsModel2::shared(), &SheetsModel2::selectedMacroTextAttachmentChanged, this,
            &LabeledMacroEditorCommandsView::refresh);
    connect(&NavigationModel::shared(), &NavigationModel::selectedSnippetsChanged, this,
            &LabeledMacroEditorCommandsView::refresh);
    connect(&NavigationModel::shared(), &NavigationModel::categorySelectionChanged, this,
            &LabeledMacroEditorCommandsView::refresh);
    rebuildReplaceMenu();
    refresh();
}

void LabeledMacroEditorCommandsView::rebuildReplaceMenu()
{
    QMenu *menu = m_replace->menu();
    menu->clear();
    menu->addSection(tr("Replaces all values of this macro, including the label."));
    // Each action captures its entry by value. It keeps the macro it was built for even if the
    // editor's list is replaced before the action is chosen.
    for (const LabeledMacro &entry : m_editor->allLabelsOfType()) {
        menu->addAction(entry.label, this,
                        [this, entry] { MacroEditorCommands::replaceWithLabeledMacro(*m_editor, entry); });
    }
}

void LabeledMacroEditorCommandsView::refresh()
{
    // Hidden in the Labeled Macros category, and when the kind has no labelled macros, which would
    // leave the menu with only its section header.
    m_replace->setVisible(!MacroEditorCommands::macrosCategoryShown() && !m_editor->allLabelsOfType().isEmpty());
    const bool chipSelected = SheetsModel2::shared().selectedMacroTextAttachment() != nullptr;
    m_close->setVisible(chipSelected);
    MacroCommandButtons::setCloseTitle(m_close, m_editor->macroHasChanged());
    m_save->setText(MacroEditorCommands::labeledSaveMode(m_editor->currentMacroLabel()).title);
    // Saving needs an unsaved change that the kind's macroCanBeSaved also accepts.
    m_save->setEnabled(m_editor->macroHasChanged() && m_editor->macroCanBeSaved());
}

void LabeledMacroEditorCommandsView::save()
{
    // The mode is the one the button shows.
    const bool saveAll = MacroEditorCommands::labeledSaveMode(m_editor->currentMacroLabel()).saveAll;
    // Whether a chip is selected is read at click time, not taken from the last refresh.
    const bool chipSelected = SheetsModel2::shared().selectedMacroTextAttachment() != nullptr;
    MacroEditorCommands::saveLabeledMacro(*m_editor, saveAll, chipSelected);
}
