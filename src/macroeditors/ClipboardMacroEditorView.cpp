/*
 * Edits a clipboard macro with one checkbox: toggling it shows or hides a note and writes the
 * "pasteText" argument into the working copy. load() first rewrites a short-form macro into its
 * long form and records that text with the shared sheets model as the original being edited, then
 * sets the checkbox from the argument.
 */
#include "macroeditors/ClipboardMacroEditorView.h"

#include "macroeditors/MacroEditorForm.h"
#include "macroeditors/UnlabeledMacroEditorCommandsView.h"
#include "macros/MacroInterpreter.h"
#include "shell/SheetsModel2.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kKindName = QStringLiteral("clipboard");

} // namespace

ClipboardMacroEditorView::ClipboardMacroEditorView(QWidget *parent)
    : MacroKindEditor(MacroType::clipboard, parent)
{
    setObjectName(QStringLiteral("ClipboardMacroEditorView"));
    QVBoxLayout *section = form()->addSection(QStringLiteral("pasteTextSection"));
    m_toggle = new QCheckBox(tr("Paste as plain text"), this);
    m_toggle->setObjectName(QStringLiteral("pasteAsPlainTextToggle"));
    m_footer = MacroEditorForm::makeFooter(
        tr("Only plain text will be inserted; all images and text formatting will be omitted."), this);
    m_footer->setVisible(false);
    section->addWidget(m_toggle);
    section->addWidget(m_footer);
    // Only a change by the user (or by loading) writes the argument.
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        m_footer->setVisible(on);
        writeArgument(QStringLiteral("pasteText"), on);
    });
    m_commandBar = new UnlabeledMacroEditorCommandsView(this);
    addCommandBar(m_commandBar);
}

void ClipboardMacroEditorView::load(const QString &macroString)
{
    QString loaded = macroString;
    const QString shortForm = QStringLiteral("%clipboard%");
    const qsizetype shortAt = macroString.indexOf(shortForm);
    // Example: "%clipboard%" names the kind once and holds the short form, so it becomes
    // "%clipboard:" plus "clipboard%", that is "%clipboard:clipboard%". A text naming the kind
    // twice is loaded unchanged.
    if (macroString.count(kKindName) < 2 && shortAt >= 0) {
        loaded.replace(shortAt, shortForm.size(), QStringLiteral("%clipboard:"));
        loaded += QStringLiteral("clipboard%");
        setMacroString(loaded);
        SheetsModel2::shared().setOriginalMacroStringBeingEdited(loaded);
    } else {
        setMacroString(loaded);
    }
    // setChecked emits toggled only on a change, so a loaded value equal to the current state
    // writes nothing; without the argument the toggle keeps its state.
    if (const std::optional<QString> pasteText = argument(QStringLiteral("pasteText")))
        m_toggle->setChecked(MacroInterpreter::boolValue(*pasteText));
}
