#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Checks that the application may watch the keyboard and post keys
// (AccessibilityPermission), switches every feature that needs it off when
// it may not, and explains what is missing in an alert.
class AccessibilityManager : public QObject
{
    Q_OBJECT

public:
    static AccessibilityManager &shared();
    static void resetForTesting();

    // Answers whether the application is trusted. When it isn't,
    // abbreviations, both text corrections and Auto-Paste are switched off,
    // and with `showAlert` the alert is shown.
    bool checkTrusted(bool showAlert);
    void showAlert();

    QString alertMessageText() const;
    QString alertInformativeText() const;
    static QString helpPageUrl();

    // Shows the alert; tests replace the modal message box.
    using AlertPresenter = std::function<void(const QString &message, const QString &informative)>;
    void setAlertPresenter(AlertPresenter presenter);

private:
    AccessibilityManager() = default;

    QStringList m_missing;
    AlertPresenter m_alertPresenter;
};
