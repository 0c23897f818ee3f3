/*
 * Builds the text-field macro editor, adding a "Default Text" field under the label section
 * inherited from LabeledMacroKindEditor and keeping it in step with the macro's "default"
 * argument.
 */
#include "macroeditors/TextFieldMacroEditorView.h"

#include "macroeditors/LabeledMacroEditorCommandsView.h"
#include "macroeditors/MacroEditorForm.h"
#include "shell/LabeledTextField.h"

#include <QVBoxLayout>

TextFieldMacroEditorView::TextFieldMacroEditorView(QWidget *parent)
    : LabeledMacroKindEditor(MacroType::textField, parent)
{
    setObjectName(QStringLiteral("TextFieldMacroEditorView"));
    m_defaultField = new LabeledTextField(tr("Default Text"), QString(), tr("none"), Qt::Vertical, true, this);
    m_defaultField->setObjectName(QStringLiteral("defaultTextField"));
    form()->addSection(QStringLiteral("defaultTextSection"))->addWidget(m_defaultField);
    // Each keystroke goes through setDefaultText and is written at once.
    connect(m_defaultField, &LabeledTextField::textChanged, this, &TextFieldMacroEditorView::setDefaultText);
    m_commandBar = new LabeledMacroEditorCommandsView(this);
    addCommandBar(m_commandBar);
}

void TextFieldMacroEditorView::setDefaultText(const QString &text)
{
    // Makes the field-to-setter round trip end here, and avoids rewriting an unchanged argument.
    if (text == m_defaultText)
        return;
    m_defaultText = text;
    // Only text from code is pushed into the field; text that came from the field is already
    // there, and setting it again would reset its caret.
    if (m_defaultField->text() != text)
        m_defaultField->setText(text);
    writeArgument(QStringLiteral("default"), text);
}

void TextFieldMacroEditorView::fillControls(const QString &)
{
    // Goes through setDefaultText so the field, m_defaultText and the argument agree; an empty
    // "default" still counts as present.
    if (const std::optional<QString> text = argument(QStringLiteral("default")))
        setDefaultText(*text);
}
