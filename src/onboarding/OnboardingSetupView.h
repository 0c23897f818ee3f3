#pragma once

#include <QWidget>

class LoginItemSettingsView;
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

    QCheckBox *abbreviationsToggle() const { return m_abbreviations; }
    QCheckBox *autoPasteToggle() const { return m_autoPaste; }
    QCheckBox *launchAtLoginToggle() const;

private:
    void showSettings();

    SettingsController &m_settings;
    QCheckBox *m_abbreviations;
    QCheckBox *m_autoPaste;
    LoginItemSettingsView *m_launchAtLogin;
};
