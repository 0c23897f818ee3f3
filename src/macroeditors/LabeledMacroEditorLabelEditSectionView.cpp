/*
 * Builds the label section and binds it both ways to the editor's label. Typing in the field calls
 * setLabel, and labelChanged writes a label set elsewhere back into the field. refresh recomputes
 * the notice whenever the label, the list of labelled macros or the changed state moves.
 */
#include "macroeditors/LabeledMacroEditorLabelEditSectionView.h"

#include "macroeditors/LabeledMacroKindEditor.h"
#include "macroeditors/MacroEditorForm.h"
#include "shell/LabeledTextField.h"

#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QStyle>
#include <QVBoxLayout>

LabeledMacroEditorLabelEditSectionView::LabeledMacroEditorLabelEditSectionView(LabeledMacroKindEditor *editor)
    : QWidget(editor)
    , m_editor(editor)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    m_field = new LabeledTextField(tr("Label"), editor->label(), tr("none"), std::nullopt, true, this);
    m_field->setObjectName(QStringLiteral("labelField"));
    layout->addWidget(m_field);
    static const QString help
        = tr("Assigning a label to this macro will enhance its recognizability and make it easier to edit across "
             "multiple snippets.");
    layout->addWidget(MacroEditorForm::makeFooter(help, this));
    m_notice = MacroEditorForm::makeFooter(QString(), this);
    m_notice->setObjectName(QStringLiteral("labelNotice"));
    layout->addWidget(m_notice);

    connect(m_field, &LabeledTextField::textChanged, editor, &LabeledMacroKindEditor::setLabel);
    connect(editor, &LabeledMacroKindEditor::labelChanged, this, [this](const QString &label) {
        // Writes only when the text differs. A label that came from the field is then not set on
        // it again and sent back through textChanged.
        if (m_field->text() != label)
            m_field->setText(label);
    });
    connect(editor, &LabeledMacroKindEditor::labelChanged, this, &LabeledMacroEditorLabelEditSectionView::refresh);
    connect(editor, &LabeledMacroKindEditor::allLabelsOfTypeChanged, this,
            &LabeledMacroEditorLabelEditSectionView::refresh);
    connect(editor, &MacroKindEditor::changedStateChanged, this, &LabeledMacroEditorLabelEditSectionView::refresh);
    refresh();
}

QString LabeledMacroEditorLabelEditSectionView::noticeText() const
{
    const std::optional<LabeledMacro> current = m_editor->currentMacroLabel();
    // Gives no notice before a change, for a label that is not in the list, or for a label carried
    // by fewer than two macros.
    if (!m_editor->macroHasChanged() || !current || current->numberOfMacrosWithSameLabel < 2)
        return QString();
    const QLocale locale;
    const QString quoted = locale.quoteString(m_editor->label());
    const QString count = locale.toString(current->numberOfMacrosWithSameLabel);
    // Example: 3 macros in one snippet give the short text. 3 macros across 2 snippets give the
    // longer text, which warns that all of them will be updated.
    if (current->snippets.size() < 2)
        return tr("The label %1 already exists %2 times.",
                  "Example: The label [name of label] already exists 3 times...")
            .arg(quoted, count);
    return tr("The label %1 already exists %2 times in %3 snippets. All macros with the same label will be updated.",
              "Example: The label [name of label] already exists 3 times in 2 snippets...")
        .arg(quoted, count, locale.toString(current->snippets.size()));
}

void LabeledMacroEditorLabelEditSectionView::refresh()
{
    const QString text = noticeText();
    // The sign is added even to empty text, but the notice is then hidden.
    m_notice->setText(QStringLiteral("ℹ ") + text);
    m_notice->setVisible(!text.isEmpty());
}
