#pragma once

#include "macros/MacroType.h"

#include <QString>
#include <QWidget>

#include <optional>

class MacroEditorForm;

// The editor of one macro kind inside the macro editor frame. It keeps a
// working copy of the macro string being edited (SheetsModel2) and rewrites
// single arguments of it, escaped; only its command bar writes the copy into
// a snippet.
//
// It loads when first shown and again whenever the macro string being edited
// changes, unless that string is none or is the one it loaded (or saved)
// last: before loading it records the string as the original.
class MacroKindEditor : public QWidget
{
    Q_OBJECT

public:
    MacroType macroType() const { return m_type; }

    const QString &macroString() const { return m_macroString; }
    void setMacroString(const QString &macroString);

    // Whether the working copy differs from the original (or none was recorded).
    bool macroHasChanged() const;
    // Whether the working copy may be saved: a kind whose copy would insert
    // something other than its controls show says no, and tells why.
    virtual bool macroCanBeSaved() const { return true; }

    // The value of one argument of the working copy, unescaped.
    std::optional<QString> argument(const QString &key) const;
    // Rewrites one argument of the working copy, escaped; Booleans as "1" and
    // "0". One that already reads `value` is left as it is written.
    void writeArgument(const QString &key, const QString &value);
    void writeArgument(const QString &key, bool value);

Q_SIGNALS:
    void macroStringChanged(const QString &macroString);
    // The changed flag may read differently now.
    void changedStateChanged();

protected:
    MacroKindEditor(MacroType type, QWidget *parent);

    // Fills the controls from a macro string the editor had not loaded.
    virtual void load(const QString &macroString) = 0;

    // The form of the editor's controls, above the divider and the bar.
    MacroEditorForm *form() const { return m_form; }
    // Puts the command bar under the divider.
    void addCommandBar(QWidget *bar);

    void showEvent(QShowEvent *event) override;

private:
    void takeMacroStringBeingEdited();

    MacroType m_type;
    QString m_macroString;
    MacroEditorForm *m_form = nullptr;
    bool m_appeared = false;
};
