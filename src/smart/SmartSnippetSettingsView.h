#pragma once

#include <QWidget>

class LabeledTextField;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The Smart Snippets pane of the settings window: switches smart snippets
// on, chooses the provider and, for an OpenAI-compatible service, the model,
// the API key (kept in the desktop's keyring) and an optional server of the
// user's own; for the on-device provider it tells whether this system has
// such a model.
//
// The key is committed on Return, when the field loses the focus, or with
// "Save"; only a committed key is stored and starts one refresh of the
// model list. A failure to store or delete it shows below the field.
class SmartSnippetSettingsView : public QWidget
{
    Q_OBJECT

public:
    explicit SmartSnippetSettingsView(QWidget *parent = nullptr);
    ~SmartSnippetSettingsView() override;

    // "gpt-4o-mini" is listed as "GPT 4o Mini".
    static QString modelDisplayName(const QString &modelID);

    // Fills the key field from the keyring (while smart snippets are on) and
    // refreshes the model list once when a key is stored.
    void loadAPIKey();
    // Stores or deletes the key in the field; answers whether it was taken.
    bool commitAPIKey();
    // The server address was committed: a complete one refreshes the model list.
    void customServerURLChanged(const QString &newURL);

    QCheckBox *enableToggle() const { return m_enable; }
    QComboBox *providerPicker() const { return m_provider; }
    QComboBox *modelPicker() const { return m_model; }
    QLineEdit *apiKeyField() const { return m_key; }
    QToolButton *showKeyToggle() const { return m_showKey; }
    QPushButton *saveKeyButton() const { return m_saveKey; }
    QLabel *keyError() const { return m_keyError; }
    LabeledTextField *serverField() const { return m_server; }
    QWidget *providerRow() const { return m_providerRow; }
    QGroupBox *providerSection() const { return m_section; }
    QWidget *openAIPage() const { return m_openAIPage; }
    QLabel *onDeviceStatus() const { return m_onDeviceStatus; }

private:
    QWidget *buildOpenAIPage();
    QWidget *buildOnDevicePage();
    void updateVisibility();
    void updateModels();
    void updateProviderNote();
    void showKeyError(const QString &text);
    void settingChanged(const QString &key);

    QCheckBox *m_enable = nullptr;
    QWidget *m_providerRow = nullptr;
    QComboBox *m_provider = nullptr;
    QLabel *m_providerNote = nullptr;
    QGroupBox *m_section = nullptr;
    QWidget *m_openAIPage = nullptr;
    QWidget *m_onDevicePage = nullptr;
    QComboBox *m_model = nullptr;
    QLineEdit *m_key = nullptr;
    QToolButton *m_showKey = nullptr;
    QPushButton *m_saveKey = nullptr;
    QLabel *m_keyError = nullptr;
    LabeledTextField *m_server = nullptr;
    QLabel *m_onDeviceIcon = nullptr;
    QLabel *m_onDeviceStatus = nullptr;
    // The key as last loaded or stored: committing it again changes nothing.
    QString m_committedKey;
    bool m_keyLoaded = false;
};
