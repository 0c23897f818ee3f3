#pragma once

#include <QWidget>

#include <functional>

class AbbreviationExampleModel;
class ListedApp;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class QVariantAnimation;

// The Abbreviations tab: switching abbreviations on, how they are triggered
// (the last symbol, or a delimiter from the chosen set), expansion at the
// end of a word with its live typing demonstration, and the applications in
// which abbreviations never expand (kept in the store).
class AbbreviationsSettingsView : public QWidget
{
    Q_OBJECT

public:
    // Asks for applications (their desktop entries) and answers the chosen
    // files; empty when the user cancelled. Tests replace the file dialog.
    using ApplicationChooser = std::function<QStringList(QWidget *parent)>;

    explicit AbbreviationsSettingsView(QWidget *parent = nullptr);

    void setApplicationChooser(ApplicationChooser chooser) { m_chooseApplications = std::move(chooser); }
    // Puts the chosen applications on the never-expand list.
    void addApplications(const QStringList &files);
    void removeSelectedApplications();

    // The least width of a delimiter column: wider for French titles.
    static int minimumDelimiterColumnWidth();

    QCheckBox *enableToggle() const { return m_enable; }
    QPushButton *learnMoreButton() const { return m_learnMore; }
    QLabel *privacyNote() const { return m_privacyNote; }
    QWidget *triggerSection() const { return m_triggerSection; }
    QComboBox *triggerPicker() const { return m_trigger; }
    QWidget *delimiterRow() const { return m_delimiterRow; }
    // One per offered delimiter, in the order of the delimiter table.
    const QList<QCheckBox *> &delimiterBoxes() const { return m_delimiters; }
    QCheckBox *removeDelimiterToggle() const { return m_removeDelimiter; }
    QCheckBox *withinWordToggle() const { return m_withinWord; }
    QLabel *exampleSentence() const { return m_exampleSentence; }
    QLabel *exampleLine() const { return m_exampleLine; }
    AbbreviationExampleModel *exampleModel() const { return m_model; }
    QWidget *neverExpandSection() const { return m_neverExpandSection; }
    QListWidget *applicationList() const { return m_apps; }
    QToolButton *addApplicationButton() const { return m_addApp; }
    QToolButton *removeApplicationButton() const { return m_removeApp; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildEnableSection();
    QWidget *buildTriggerSection();
    QWidget *buildExampleBlock(QWidget *parent);
    QWidget *buildNeverExpandSection();
    void showSettings();
    void showExample();
    void showApplications();
    QList<ListedApp *> blockedApps() const;

    QCheckBox *m_enable = nullptr;
    QPushButton *m_learnMore = nullptr;
    QLabel *m_privacyNote = nullptr;
    QWidget *m_triggerSection = nullptr;
    QComboBox *m_trigger = nullptr;
    QWidget *m_delimiterRow = nullptr;
    QList<QCheckBox *> m_delimiters;
    QCheckBox *m_removeDelimiter = nullptr;
    QCheckBox *m_withinWord = nullptr;
    QWidget *m_exampleBlock = nullptr;
    QLabel *m_exampleSentence = nullptr;
    QLabel *m_exampleLine = nullptr;
    // Eases the line into and out of the accent colour.
    QVariantAnimation *m_lineColour = nullptr;
    bool m_lineHighlighted = false;
    AbbreviationExampleModel *m_model = nullptr;
    bool m_withinWordShown = false;
    QWidget *m_neverExpandSection = nullptr;
    QListWidget *m_apps = nullptr;
    QToolButton *m_addApp = nullptr;
    QToolButton *m_removeApp = nullptr;
    ApplicationChooser m_chooseApplications;
};
