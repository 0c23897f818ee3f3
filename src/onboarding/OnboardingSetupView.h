#pragma once

#include <QWidget>

class QCheckBox;
class SettingsController;

// The quick setup page: the snippet menu's shortcut, abbreviations,
// Auto-Paste and launching at login. Every control writes its setting at
// once through the settings model, whose setters carry the side effects
// (the accessibility check, switching the corrections off); a value a setter
// refuses springs back because the page follows the model.
class OnboardingSetupView : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingSetupView(SettingsController &settingsController, QWidget *parent = nullptr);

    // A setting's title over its explanation, as the settings panes show them too.
    static QWidget *settingSection(const QString &title, const QString &explanation, QWidget *parent);
    // The title and explanation of the Auto-Paste switch.
    static QWidget *autoPasteSection(QWidget *parent);

    QCheckBox *abbreviationsToggle() const { return m_abbreviations; }
    QCheckBox *autoPasteToggle() const { return m_autoPaste; }
    QCheckBox *launchAtLoginToggle() const { return m_launchAtLogin; }

private:
    void showSettings();

    SettingsController &m_settings;
    QCheckBox *m_abbreviations;
    QCheckBox *m_autoPaste;
    QCheckBox *m_launchAtLogin;
};
