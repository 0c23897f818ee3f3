/*
 * Base of the per-kind macro editors: a form above a divider, and below it a command bar that
 * subclasses add. It holds the current macro string and signals each change of it, and changed
 * state means differing from SheetsModel2's original string. On first show, and afterwards on each
 * change of the edited string while visible, it takes that string as the original and calls load.
 * Arguments are read and written through the interpreter.
 */
#include "macroeditors/MacroKindEditor.h"

#include "macroeditors/MacroCommandButtons.h"
#include "macroeditors/MacroEditorForm.h"
#include "macros/MacroInterpreter.h"
#include "shell/SheetsModel2.h"

#include <QFrame>
#include <QVBoxLayout>

MacroKindEditor::MacroKindEditor(MacroType type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_form = new MacroEditorForm(this);
    layout->addWidget(m_form, 1);
    layout->addWidget(MacroEditorForm::makeDivider(this));

    SheetsModel2 &sheets = SheetsModel2::shared();
    // An editor on its way out (a sheet closing) must not take the next macro.
    connect(&sheets, &SheetsModel2::macroStringBeingEditedChanged, this, [this] {
        if (m_appeared && isVisible())
            takeMacroStringBeingEdited();
    });
    // A new original can flip macroHasChanged without any change to this editor's string, so the
    // state is announced again.
    connect(&sheets, &SheetsModel2::originalMacroStringBeingEditedChanged, this, &MacroKindEditor::changedStateChanged);
}

void MacroKindEditor::setMacroString(const QString &macroString)
{
    // An identical string sends neither signal.
    if (macroString == m_macroString)
        return;
    m_macroString = macroString;
    Q_EMIT macroStringChanged(m_macroString);
    Q_EMIT changedStateChanged();
}

bool MacroKindEditor::macroHasChanged() const
{
    return SheetsModel2::shared().originalMacroStringBeingEdited() != m_macroString;
}

std::optional<QString> MacroKindEditor::argument(const QString &key) const
{
    return MacroInterpreter::shared().macroArgumentValue(m_macroString, key);
}

void MacroKindEditor::writeArgument(const QString &key, const QString &value)
{
    // An argument that already reads so stays as it is written: a macro typed
    // by hand or imported ("dateFormat=%dd") opens without a change.
    if (argument(key) == value)
        return;
    setMacroString(MacroInterpreter::shared().setMacroArgumentValue(value, key, m_macroString, true));
}

void MacroKindEditor::writeArgument(const QString &key, bool value)
{
    // Booleans are written as "1" and "0".
    writeArgument(key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void MacroKindEditor::addCommandBar(QWidget *bar)
{
    // The form and divider were added first, so the bar always lands below the divider.
    layout()->addWidget(bar);
}

void MacroKindEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show takes the string; later shows keep whatever the editor holds.
    if (m_appeared)
        return;
    m_appeared = true;
    MacroCommandButtons::passSaveKeyThroughFields(this);
    takeMacroStringBeingEdited();
}

void MacroKindEditor::takeMacroStringBeingEdited()
{
    SheetsModel2 &sheets = SheetsModel2::shared();
    const std::optional<QString> value = sheets.macroStringBeingEdited();
    // When there is no string, or the string is already the original, load is not called again.
    // The original is set before load, so macroHasChanged compares against the new string.
    if (!value || sheets.originalMacroStringBeingEdited() == value)
        return;
    sheets.setOriginalMacroStringBeingEdited(value);
    load(*value);
}
