#pragma once

#include "macroeditors/MacroKindEditor.h"
#include "macros/LabeledMacro.h"

#include <QList>

class LabeledMacroEditorLabelEditSectionView;

// The editor of a kind that carries a label (text field, options, date): the
// label is the macro's "name" argument, and macros with one label can be
// saved together. The label section is the first section of its form.
class LabeledMacroKindEditor : public MacroKindEditor
{
    Q_OBJECT

public:
    const QString &label() const { return m_label; }
    // A different label is written into the working copy's "name".
    void setLabel(const QString &label);

    // The labelled macros of the kind in all snippets, by label.
    const QList<LabeledMacro> &allLabelsOfType() const { return m_allLabelsOfType; }
    // The entry whose label is the label text exactly, or none.
    std::optional<LabeledMacro> currentMacroLabel() const;

    // Shows another macro string: the working copy becomes it, the label is
    // taken from its "name" when `updateLabel` is set, the list of labels is
    // read again and the kind's controls are filled from it.
    virtual void updateGUIForSelectedMacroString(const QString &macroString, bool updateLabel);

    LabeledMacroEditorLabelEditSectionView *labelSection() const { return m_labelSection; }

Q_SIGNALS:
    void labelChanged(const QString &label);
    void allLabelsOfTypeChanged();

protected:
    LabeledMacroKindEditor(MacroType type, QWidget *parent);

    // Fills the kind's own controls from the working copy.
    virtual void fillControls(const QString &macroString) = 0;
    void load(const QString &macroString) override;
    void reloadAllLabelsOfType();

private:
    QString m_label;
    QList<LabeledMacro> m_allLabelsOfType;
    LabeledMacroEditorLabelEditSectionView *m_labelSection = nullptr;
};
