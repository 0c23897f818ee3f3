#pragma once

#include "macroeditors/MacroKindEditor.h"

class QCheckBox;
class QLabel;
class UnlabeledMacroEditorCommandsView;

// The editor of a clipboard macro: whether only the clipboard's plain text
// is inserted ("pasteText"). The short form "%clipboard%" is opened as its
// long form "%clipboard:clipboard%", recorded as the original, so that the
// conversion alone counts as no change.
class ClipboardMacroEditorView : public MacroKindEditor
{
    Q_OBJECT

public:
    explicit ClipboardMacroEditorView(QWidget *parent = nullptr);

    QCheckBox *pasteAsPlainTextToggle() const { return m_toggle; }
    QLabel *footer() const { return m_footer; }
    UnlabeledMacroEditorCommandsView *commandBar() const { return m_commandBar; }

protected:
    void load(const QString &macroString) override;

private:
    QCheckBox *m_toggle = nullptr;
    QLabel *m_footer = nullptr;
    UnlabeledMacroEditorCommandsView *m_commandBar = nullptr;
};
