/*
 * Builds the abbreviation part of a snippet's settings: a labelled field bound both ways to an
 * AbbreviationSettingsModel, notes for a conflict and for abbreviations being switched off, a
 * switch to turn them on, and a case-sensitivity picker. Typing goes to the model; the model's
 * abbreviationChanged writes the text back and checks again for a conflict in the store, and its
 * colour signal recolours the field. Which parts show follows the global AbbreviationsEnabled
 * setting. The picker emits caseSensitivityChanged on user choices only, since setCaseSensitivity
 * changes it without signals.
 */
#include "editor/SnippetSettingsAbbreviationSection.h"

#include "editor/AbbreviationSettingsModel.h"
#include "shell/CaseSensitivityImages.h"
#include "shell/LabeledTextField.h"
#include "store/EnumCases.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"
#include "store/SettingsController.h"
#include "store/SnippetTextAttributes.h"
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QVBoxLayout>

SnippetSettingsAbbreviationSection::SnippetSettingsAbbreviationSection(AbbreviationSettingsModel *model,
                                                                       Snippet *snippet, Options options,
                                                                       QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_snippet(snippet)
    , m_options(options)
{
    // The model can be destroyed before this widget; with m_model null, the field, conflict and
    // colour handlers do nothing.
    connect(model, &QObject::destroyed, this, [this] { m_model = nullptr; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_fieldBlock = new QWidget(this);
    auto *fieldLayout = new QVBoxLayout(m_fieldBlock);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    fieldLayout->setSpacing(5);
    m_field = new LabeledTextField(tr("Abbreviation"), model->abbreviation(), tr("none"), std::nullopt,
                                   options.showBorderOnHover, m_fieldBlock);
    m_field->setObjectName(QStringLiteral("abbreviationField"));
    fieldLayout->addWidget(m_field);
    m_conflictNote = SettingsForm::note(QString(), m_fieldBlock);
    m_conflictNote->setObjectName(QStringLiteral("conflictNote"));
    fieldLayout->addWidget(m_conflictNote);
    m_disabledNote = SettingsForm::note(QString(), m_fieldBlock);
    // No sign before it: the circled i is in few fonts and shows as an empty box.
    m_disabledNote->setText(tr("Abbreviations are disabled."));
    fieldLayout->addWidget(m_disabledNote);
    layout->addWidget(m_fieldBlock);

    m_enableSwitch = new QCheckBox(tr("Enable Abbreviations"), this);
    layout->addWidget(m_enableSwitch);

    m_caseBlock = new QWidget(this);
    auto *caseLayout = new QVBoxLayout(m_caseBlock);
    caseLayout->setContentsMargins(0, 0, 0, 0);
    caseLayout->setSpacing(5);
    m_casePicker = new QComboBox(m_caseBlock);
    m_casePicker->setAccessibleName(tr("Case Sensitivity"));
    // Each case is stored with its integer value as item data and its example as tooltip;
    // caseSensitivity reads the data back, so the entry order does not matter.
    for (CaseSensitivityType type : EnumCases<CaseSensitivityType>::all) {
        m_casePicker->addItem(::caseSensitivityImage(type), title(type), int(type));
        m_casePicker->setItemData(m_casePicker->count() - 1, example(type), Qt::ToolTipRole);
    }
    // With this option off only the bare picker is shown, and the description and example notes
    // stay null; updateCaseExplanation checks for that.
    if (options.showCaseSensitvitySettings) {
        auto *row = new QHBoxLayout();
        row->addWidget(new QLabel(tr("Case Sensitivity"), m_caseBlock));
        row->addStretch(1);
        row->addWidget(m_casePicker);
        caseLayout->addLayout(row);
        m_caseDescription = SettingsForm::note(QString(), m_caseBlock);
        m_caseExample = SettingsForm::note(QString(), m_caseBlock);
        caseLayout->addWidget(m_caseDescription);
        caseLayout->addWidget(m_caseExample);
    } else {
        caseLayout->addWidget(m_casePicker);
    }
    layout->addWidget(m_caseBlock);

    // Set before the picker's signal is connected, so construction emits no
    // caseSensitivityChanged; without a snippet the first entry stays chosen.
    if (m_snippet)
        setCaseSensitivity(m_snippet->storedCaseSensitivityType());

    connect(m_field, &LabeledTextField::textChanged, this, [this](const QString &text) {
        if (m_model)
            m_model->setAbbreviation(text);
    });
    connect(model, &AbbreviationSettingsModel::abbreviationChanged, this, [this](const QString &text) {
        m_field->setText(text);
        checkConflict();
    });
    connect(model, &AbbreviationSettingsModel::abbreviationColorChanged, this, [this] { updateColor(); });
    connect(model, &AbbreviationSettingsModel::abbreviationThatConflictsChanged, this, [this] { checkConflict(); });
    // Return in the field emits submitted, but only when the editor is a QLineEdit.
    if (auto *line = abbreviationLineEdit())
        connect(line, &QLineEdit::returnPressed, this, &SnippetSettingsAbbreviationSection::submitted);
    // The switch only turns abbreviations on: unchecking does nothing, and once they are on
    // updateVisibility hides it.
    connect(m_enableSwitch, &QCheckBox::toggled, this, [](bool on) {
        if (on)
            SettingsController::shared().setAbbreviationsEnabled(true);
    });
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        // Every setting change arrives here; only AbbreviationsEnabled changes what is shown.
        if (key == QLatin1String("AbbreviationsEnabled"))
            updateVisibility();
    });
    connect(m_casePicker, &QComboBox::currentIndexChanged, this, [this] {
        updateCaseExplanation();
        Q_EMIT caseSensitivityChanged(caseSensitivity());
    });
    // The initial state is set once every connection is in place.
    checkConflict();
    updateVisibility();
    updateCaseExplanation();
    updateColor();
}

QLineEdit *SnippetSettingsAbbreviationSection::abbreviationLineEdit() const
{
    return qobject_cast<QLineEdit *>(m_field->editor());
}

CaseSensitivityType SnippetSettingsAbbreviationSection::caseSensitivity() const
{
    return CaseSensitivityType(m_casePicker->currentData().toInt());
}

void SnippetSettingsAbbreviationSection::setCaseSensitivity(CaseSensitivityType type)
{
    // An unknown type gives -1 and leaves the choice as it is; signals are blocked so a set from
    // code emits nothing, but the explanation is refreshed either way.
    const int index = m_casePicker->findData(int(type));
    if (index >= 0 && index != m_casePicker->currentIndex()) {
        const QSignalBlocker blocker(m_casePicker);
        m_casePicker->setCurrentIndex(index);
    }
    updateCaseExplanation();
}

QString SnippetSettingsAbbreviationSection::conflictText(const QString &abbreviation)
{
    // The abbreviation is wrapped in the quotation marks of the current locale.
    return tr("This abbreviation is in conflict with the abbreviation %1. Change the trigger type in the app "
              "settings or use another abbreviation.")
        .arg(QLocale().quoteString(abbreviation));
}

void SnippetSettingsAbbreviationSection::checkConflict()
{
    if (!m_model)
        return;
    // Kept up to date on every change of the text, also one the owner makes.
    const std::optional<QString> conflict = m_snippet
        ? PersistenceController::shared().conflictingSnippets(m_model->abbreviation(), m_snippet)
        : std::nullopt;
    m_model->setAbbreviationThatConflictsWhenUsingLastSymbolTriggetType(conflict);
    m_conflictNote->setVisible(conflict.has_value());
    if (conflict)
        m_conflictNote->setText(QStringLiteral("⚠ ") + conflictText(*conflict));
}

void SnippetSettingsAbbreviationSection::updateVisibility()
{
    const bool enabled = SettingsController::shared().abbreviationsEnabled();
    const bool kept = m_options.showAbbreviationTextFieldEvenIfAbbreiationsAreDisabled;
    // Field and case blocks are hidden while abbreviations are off, unless the option keeps them;
    // the note and the switch show only while they are off.
    m_fieldBlock->setVisible(enabled || kept);
    m_caseBlock->setVisible(enabled || kept);
    m_disabledNote->setVisible(!enabled);
    m_enableSwitch->setVisible(!enabled);
    // Blocked so that syncing the check state does not run the toggled handler.
    const QSignalBlocker blocker(m_enableSwitch);
    m_enableSwitch->setChecked(enabled);
}

void SnippetSettingsAbbreviationSection::updateCaseExplanation()
{
    // Null when the case settings are not shown; then there is nothing to explain.
    if (!m_caseDescription)
        return;
    m_caseDescription->setText(caseDescription(caseSensitivity()));
    m_caseExample->setText(example(caseSensitivity()));
}

void SnippetSettingsAbbreviationSection::updateColor()
{
    if (!m_model)
        return;
    if (QLineEdit *line = abbreviationLineEdit()) {
        QPalette palette = line->palette();
        // Only the text colour of the line edit changes, taken from the model.
        palette.setColor(QPalette::Text, m_model->abbreviationColor());
        line->setPalette(palette);
    }
}
