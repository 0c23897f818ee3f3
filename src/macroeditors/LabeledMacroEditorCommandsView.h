#pragma once

#include <QWidget>

class LabeledMacroKindEditor;
class QPushButton;
class QToolButton;

// The command bar of a labelled macro editor (text field, options, date):
//
// - "Replace with" (not in the Labeled Macros category) takes over the
//   values of another labelled macro of the kind, label included;
// - "Cancel"/"Done" closes the sheet, shown only while a chip is open;
// - the save button (Ctrl+Home) reads "Save this macro" or "Save all N
//   macros": it writes the opened chip, and every macro of the kind with the
//   label typed when other macros carry it. In the Labeled Macros category,
//   with no chip open, "Save this macro" rewrites every macro equal to the
//   one that was opened.
class LabeledMacroEditorCommandsView : public QWidget
{
    Q_OBJECT

public:
    explicit LabeledMacroEditorCommandsView(LabeledMacroKindEditor *editor);

    QToolButton *replaceButton() const { return m_replace; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *saveButton() const { return m_save; }

private:
    void refresh();
    void rebuildReplaceMenu();
    void save();

    LabeledMacroKindEditor *m_editor;
    QToolButton *m_replace = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_save = nullptr;
};
