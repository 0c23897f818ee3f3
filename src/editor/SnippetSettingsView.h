#pragma once

#include "store/RecordPointer.h"
#include "store/SnippetType.h"

#include <QDialog>

class AbbreviationSettingsModel;
class Snippet;
class LabeledTextField;
class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class SnippetSettingsAbbreviationSection;

// The sheet that edits the settings of one snippet: title, type, the script
// flag of code snippets, abbreviation and case sensitivity, with its dates and
// use count. Every edit stays in the sheet until Save, which validates the
// abbreviation first and saves the store; Cancel leaves the snippet untouched.
class SnippetSettingsView : public QDialog
{
    Q_OBJECT

public:
    explicit SnippetSettingsView(Snippet *snippet, QWidget *parent = nullptr);

    // Opens the sheet window-modal over `parent`; it deletes itself when closed.
    static SnippetSettingsView *present(Snippet *snippet, QWidget *parent);

    LabeledTextField *titleField() const { return m_titleField; }
    QComboBox *typePicker() const { return m_typePicker; }
    QLabel *typeWarning() const { return m_typeWarning; }
    QCheckBox *javaScriptSwitch() const { return m_javaScriptSwitch; }
    QLabel *javaScriptDescription() const { return m_javaScriptDescription; }
    // Opens the help on script snippets.
    QToolButton *javaScriptHelpButton() const { return m_javaScriptHelpButton; }
    QLabel *modificationDateLabel() const { return m_modificationDate; }
    QLabel *useCountLabel() const { return m_useCount; }
    SnippetSettingsAbbreviationSection *abbreviationSection() const { return m_section; }
    AbbreviationSettingsModel *abbreviationModel() const { return m_model; }

    // The Save button: validates, writes every edit, saves the store and closes.
    void save();

private:
    void load();
    void updateTypeRows();
    SnippetType chosenType() const;
    void presentAlert();

    // Forgotten when the record goes away.
    RecordPointer<Snippet> m_snippet;
    AbbreviationSettingsModel *m_model = nullptr;
    LabeledTextField *m_titleField = nullptr;
    QComboBox *m_typePicker = nullptr;
    QLabel *m_typeHelp = nullptr;
    QLabel *m_typeWarning = nullptr;
    QWidget *m_javaScriptBlock = nullptr;
    QCheckBox *m_javaScriptSwitch = nullptr;
    QLabel *m_javaScriptDescription = nullptr;
    QToolButton *m_javaScriptHelpButton = nullptr;
    SnippetSettingsAbbreviationSection *m_section = nullptr;
    QLabel *m_modificationDateTitle = nullptr;
    QLabel *m_modificationDate = nullptr;
    QLabel *m_useCount = nullptr;
};
