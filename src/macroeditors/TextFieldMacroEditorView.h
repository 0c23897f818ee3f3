#pragma once

#include "macroeditors/LabeledMacroKindEditor.h"

class LabeledMacroEditorCommandsView;
class LabeledTextField;

// The editor of a text-field macro: its label ("name") and its preset text
// ("default").
class TextFieldMacroEditorView : public LabeledMacroKindEditor
{
    Q_OBJECT

public:
    explicit TextFieldMacroEditorView(QWidget *parent = nullptr);

    const QString &defaultText() const { return m_defaultText; }
    // A different text is written into the working copy's "default".
    void setDefaultText(const QString &text);

    LabeledTextField *defaultTextField() const { return m_defaultField; }
    LabeledMacroEditorCommandsView *commandBar() const { return m_commandBar; }

protected:
    // A macro without "default" leaves the field as it is.
    void fillControls(const QString &macroString) override;

private:
    QString m_defaultText;
    LabeledTextField *m_defaultField = nullptr;
    LabeledMacroEditorCommandsView *m_commandBar = nullptr;
};
