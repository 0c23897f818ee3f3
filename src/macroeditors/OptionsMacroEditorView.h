#pragma once

#include "fillin/MultipleChoiceType.h"
#include "macroeditors/LabeledMacroKindEditor.h"
#include "macroeditors/OptionsListModel.h"

#include <QStringList>

class LabeledMacroEditorCommandsView;
class OptionsListView;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// The editor of a choice-list macro: its label, whether several options may
// be chosen and how they are joined then, and, on a second page (the options
// list), the options and the default ones.
class OptionsMacroEditorView : public LabeledMacroKindEditor
{
    Q_OBJECT

public:
    explicit OptionsMacroEditorView(QWidget *parent = nullptr);

    const QStringList &options() const { return m_options; }
    const OptionsListModel::Indexes &defaultOptionIndexes() const { return m_defaultOptionIndexes; }
    bool isMultipleChoice() const { return m_isMultipleChoice; }
    MultipleChoiceType multipleChoiceType() const { return m_multipleChoiceType; }
    const QString &separator() const { return m_separator; }
    int separatorFieldWidth() const { return m_seperatorTextFieldWidth; }

    // Each setter writes its arguments into the working copy when the value changes.
    void setOptions(const QStringList &options);
    void setDefaultOptionIndexes(const OptionsListModel::Indexes &indexes);
    void setMultipleChoice(bool isMultipleChoice);
    void setMultipleChoiceType(MultipleChoiceType type);
    void setSeparator(const QString &separator);

    // The options list page: pushed with copies of the options and defaults,
    // which it hands back when the user goes back.
    void showOptionsList();
    void leaveOptionsList();
    bool showsOptionsList() const;

    QCheckBox *multipleChoiceToggle() const { return m_multipleChoiceToggle; }
    QComboBox *typePicker() const { return m_typePicker; }
    QLineEdit *separatorField() const { return m_separatorField; }
    QPushButton *editOptionsLink() const { return m_editOptionsLink; }
    OptionsListView *optionsList() const { return m_optionsList; }
    LabeledMacroEditorCommandsView *commandBar() const { return m_commandBar; }

protected:
    void fillControls(const QString &macroString) override;

private:
    void readDefaults(const QString &defaultValue);
    void showState();
    void fitSeparatorField(int extra);

    QStringList m_options;
    OptionsListModel::Indexes m_defaultOptionIndexes;
    bool m_isMultipleChoice = false;
    MultipleChoiceType m_multipleChoiceType = MultipleChoiceType::separator;
    QString m_separator = QStringLiteral(", ");
    bool m_isUpdateingGUI = false;
    int m_seperatorTextFieldWidth = 25;

    QCheckBox *m_multipleChoiceToggle = nullptr;
    QWidget *m_typeRow = nullptr;
    QComboBox *m_typePicker = nullptr;
    QWidget *m_separatorRow = nullptr;
    QLineEdit *m_separatorField = nullptr;
    QPushButton *m_editOptionsLink = nullptr;
    OptionsListView *m_optionsList = nullptr;
    LabeledMacroEditorCommandsView *m_commandBar = nullptr;
};
