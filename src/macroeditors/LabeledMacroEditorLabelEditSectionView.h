#pragma once

#include <QWidget>

class LabeledMacroKindEditor;
class LabeledTextField;
class QLabel;

// The label section of a labelled macro editor: the "Label" field, a help
// text, and, once the macro was changed, a notice when other macros of the
// kind already carry the label typed.
class LabeledMacroEditorLabelEditSectionView : public QWidget
{
    Q_OBJECT

public:
    explicit LabeledMacroEditorLabelEditSectionView(LabeledMacroKindEditor *editor);

    LabeledTextField *labelField() const { return m_field; }
    // The notice, hidden while it does not apply.
    QLabel *notice() const { return m_notice; }
    // The notice's text for the editor's current state, or empty when none is shown.
    QString noticeText() const;

private:
    void refresh();

    LabeledMacroKindEditor *m_editor;
    LabeledTextField *m_field = nullptr;
    QLabel *m_notice = nullptr;
};
