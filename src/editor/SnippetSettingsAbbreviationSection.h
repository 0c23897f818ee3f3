#pragma once

#include "store/RecordPointer.h"
#include "store/SnippetType.h"

#include <QWidget>

class AbbreviationSettingsModel;
class Snippet;
class LabeledTextField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// The abbreviation and case sensitivity of one snippet, as one form section:
// the abbreviation field with the live warning of a shorter abbreviation that
// would expand first under the last-symbol trigger, a notice and a switch
// while abbreviations are off, and the case-sensitivity picker. It writes no
// abbreviation itself: the text stays in the owner's model until the owner
// saves it. The chosen case sensitivity goes out through its signal.
class SnippetSettingsAbbreviationSection : public QWidget
{
    Q_OBJECT

public:
    struct Options {
        bool showCaseSensitvitySettings = false;
        bool showAbbreviationTextFieldEvenIfAbbreiationsAreDisabled = false;
        bool showBorderOnHover = false;
    };

    SnippetSettingsAbbreviationSection(AbbreviationSettingsModel *model, Snippet *snippet, Options options,
                                       QWidget *parent = nullptr);

    CaseSensitivityType caseSensitivity() const;
    void setCaseSensitivity(CaseSensitivityType type);

    LabeledTextField *abbreviationField() const { return m_field; }
    QLineEdit *abbreviationLineEdit() const;
    QLabel *conflictNote() const { return m_conflictNote; }
    QLabel *disabledNote() const { return m_disabledNote; }
    QCheckBox *enableAbbreviationsSwitch() const { return m_enableSwitch; }
    QComboBox *caseSensitivityPicker() const { return m_casePicker; }

    // The warning under the field for a conflicting abbreviation.
    static QString conflictText(const QString &abbreviation);

Q_SIGNALS:
    void caseSensitivityChanged(CaseSensitivityType type);
    // Return in the abbreviation field.
    void submitted();

private:
    void checkConflict();
    void updateVisibility();
    void updateCaseExplanation();
    void updateColor();

    // The owner's; forgotten when it goes away.
    AbbreviationSettingsModel *m_model = nullptr;
    // Forgotten when the record goes away.
    RecordPointer<Snippet> m_snippet;
    Options m_options;
    QWidget *m_fieldBlock = nullptr;
    LabeledTextField *m_field = nullptr;
    QLabel *m_conflictNote = nullptr;
    QLabel *m_disabledNote = nullptr;
    QCheckBox *m_enableSwitch = nullptr;
    QWidget *m_caseBlock = nullptr;
    QComboBox *m_casePicker = nullptr;
    QLabel *m_caseDescription = nullptr;
    QLabel *m_caseExample = nullptr;
};
