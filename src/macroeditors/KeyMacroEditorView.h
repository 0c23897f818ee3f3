#pragma once

#include "macroeditors/MacroKindEditor.h"
#include "platform/GlobalShortcuts.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QRadioButton;
class ShortcutView;
class UnlabeledMacroEditorCommandsView;

// The editor of a key-press macro: one named key ("value") or one key
// combination ("code" and "modFlags", the virtual key code and modifier bits
// of the stored numbering, kept as 64-bit numbers). While Auto-Paste is off
// it offers to switch it on, since the macro presses keys only then.
class KeyMacroEditorView : public MacroKindEditor
{
    Q_OBJECT

public:
    explicit KeyMacroEditorView(QWidget *parent = nullptr);

    SpecialKeyMacroValue selectedSpecialKey() const { return m_selectedSpecialKey; }
    void setSelectedSpecialKey(SpecialKeyMacroValue key);
    bool useKeyCombination() const { return m_useKeyCombination; }
    void setUseKeyCombination(bool use);
    qint64 modifierFlags() const { return m_modifierFlags; }
    void setModifierFlags(qint64 flags);
    qint64 keyCode() const { return m_keyCode; }
    void setKeyCode(qint64 code);
    // A combination recorded (none: the recorder was cleared) by the user.
    void recordShortcut(const std::optional<KeyShortcut> &shortcut);
    // Only a macro that presses a key: none is saved from a cleared recorder.
    bool macroCanBeSaved() const override;

    QWidget *autoPasteSection() const { return m_autoPasteSection; }
    QCheckBox *autoPasteToggle() const { return m_autoPaste; }
    QRadioButton *singleKeyChoice() const { return m_singleKey; }
    QRadioButton *combinationChoice() const { return m_combination; }
    QComboBox *specialKeyPicker() const { return m_keyPicker; }
    ShortcutView *recorder() const { return m_recorder; }
    UnlabeledMacroEditorCommandsView *commandBar() const { return m_commandBar; }

protected:
    void load(const QString &macroString) override;

private:
    void showAutoPasteState();

    SpecialKeyMacroValue m_selectedSpecialKey = SpecialKeyMacroValue::escape;
    bool m_useKeyCombination = false;
    qint64 m_modifierFlags = 0;
    qint64 m_keyCode = 0;

    QWidget *m_autoPasteSection = nullptr;
    QCheckBox *m_autoPaste = nullptr;
    QRadioButton *m_singleKey = nullptr;
    QRadioButton *m_combination = nullptr;
    QWidget *m_singleKeyRow = nullptr;
    QWidget *m_combinationRow = nullptr;
    QComboBox *m_keyPicker = nullptr;
    ShortcutView *m_recorder = nullptr;
    UnlabeledMacroEditorCommandsView *m_commandBar = nullptr;
};
