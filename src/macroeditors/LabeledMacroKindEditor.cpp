/*
 * Base of the labelled macro editors. It owns the label, copies it into the working copy's "name"
 * argument, and keeps the list of labelled macros of its kind that the label and command sections
 * read.
 */
#include "macroeditors/LabeledMacroKindEditor.h"

#include "macroeditors/LabeledMacroEditorLabelEditSectionView.h"
#include "macroeditors/MacroEditorForm.h"
#include "macros/MacroInterpreter.h"

#include <QVBoxLayout>

LabeledMacroKindEditor::LabeledMacroKindEditor(MacroType type, QWidget *parent)
    : MacroKindEditor(type, parent)
{
    m_labelSection = new LabeledMacroEditorLabelEditSectionView(this);
    form()->addSection(QStringLiteral("labelSection"))->addWidget(m_labelSection);
}

void LabeledMacroKindEditor::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    // Listeners see the new label before the working copy holds it.
    Q_EMIT labelChanged(m_label);
    writeArgument(QStringLiteral("name"), m_label);
}

std::optional<LabeledMacro> LabeledMacroKindEditor::currentMacroLabel() const
{
    for (const LabeledMacro &entry : m_allLabelsOfType) {
        if (entry.label == m_label)
            return entry;
    }
    return std::nullopt;
}

void LabeledMacroKindEditor::updateGUIForSelectedMacroString(const QString &macroString, bool updateLabel)
{
    // The working copy is set first, so the label below is read from the new arguments.
    setMacroString(macroString);
    if (updateLabel)
        setLabel(argument(QStringLiteral("name")).value_or(QString()));
    // Reloading emits allLabelsOfTypeChanged, so the sections refresh with the new label already
    // set.
    reloadAllLabelsOfType();
    fillControls(macroString);
}

void LabeledMacroKindEditor::load(const QString &macroString)
{
    updateGUIForSelectedMacroString(macroString, true);
}

void LabeledMacroKindEditor::reloadAllLabelsOfType()
{
    m_allLabelsOfType = MacroInterpreter::shared().labeledMacros(macroType());
    Q_EMIT allLabelsOfTypeChanged();
}
