#pragma once

#include <QWidget>

class MacroKindEditor;
class QPushButton;

// The command bar of a macro without a label (nested snippet, clipboard, key
// press): "Done" or "Cancel" closes the sheet, "Save this macro" (Ctrl+Home)
// writes the working copy into the opened chip and closes it.
class UnlabeledMacroEditorCommandsView : public QWidget
{
    Q_OBJECT

public:
    explicit UnlabeledMacroEditorCommandsView(MacroKindEditor *editor);

    QPushButton *closeButton() const { return m_close; }
    QPushButton *saveButton() const { return m_save; }

private:
    void refresh();

    MacroKindEditor *m_editor;
    QPushButton *m_close = nullptr;
    QPushButton *m_save = nullptr;
};
