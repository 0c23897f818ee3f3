/*
 * Builds the command row shown under an unlabeled macro's editor: a close button on the left, a
 * stretch, and a save button on the right. Both buttons forward to MacroEditorCommands. The
 * editor's changedStateChanged signal calls refresh, which retitles the close button and enables
 * saving only for a changed macro that the editor reports as saveable.
 */
#include "macroeditors/UnlabeledMacroEditorCommandsView.h"

#include "macroeditors/MacroCommandButtons.h"
#include "macroeditors/MacroEditorCommands.h"
#include "macroeditors/MacroKindEditor.h"

#include <QHBoxLayout>
#include <QPushButton>

UnlabeledMacroEditorCommandsView::UnlabeledMacroEditorCommandsView(MacroKindEditor *editor)
    : QWidget(editor)
    , m_editor(editor)
{
    setObjectName(QStringLiteral("UnlabeledMacroEditorCommandsView"));
    auto *row = new QHBoxLayout(this);
    m_close = MacroCommandButtons::makeCloseButton(this);
    m_save = MacroCommandButtons::makeSaveButton(tr("Save this macro"), this);
    row->addWidget(m_close);
    row->addStretch(1);
    row->addWidget(m_save);
    connect(m_close, &QPushButton::clicked, this, [] { MacroEditorCommands::close(); });
    connect(m_save, &QPushButton::clicked, this, [this] { MacroEditorCommands::saveUnlabeledMacro(*m_editor); });
    connect(editor, &MacroKindEditor::changedStateChanged, this, &UnlabeledMacroEditorCommandsView::refresh);
    // Run once here so the buttons match the editor's state before any change signal arrives.
    refresh();
}

void UnlabeledMacroEditorCommandsView::refresh()
{
    const bool unchanged = !m_editor->macroHasChanged();
    MacroCommandButtons::setCloseTitle(m_close, !unchanged);
    m_save->setEnabled(!unchanged && m_editor->macroCanBeSaved());
}
