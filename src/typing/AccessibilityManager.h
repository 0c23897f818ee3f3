#pragma once

#include "platform/SharedInstance.h"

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
    static AccessibilityManager &shared() { return SharedInstance<AccessibilityManager>::get(); }
    static void resetForTesting() { SharedInstance<AccessibilityManager>::reset(); }

    // Answers whether the application is trusted. When it isn't,
    // abbreviations, both text corrections and Auto-Paste are switched off,
    // and with `showAlert` the alert is shown.
    bool checkTrusted(bool showAlert);
    void showAlert();

    // Tells the user, through a desktop notification and at most once per
    // launch, that typed abbreviations and the corrections are off and why.
    // For the cases no alert explains: the check at launch, and a keyboard
    // watcher that could not start although the check passed.
    void noticeKeyboardFeaturesUnavailable(const QString &reason);

    QString alertMessageText() const;
    QString alertInformativeText() const;
    static QString helpPageUrl();

    // Shows the alert; tests replace the modal message box.
    using AlertPresenter = std::function<void(const QString &message, const QString &informative)>;
    void setAlertPresenter(AlertPresenter presenter);

private:
    friend class SharedInstance<AccessibilityManager>;
    AccessibilityManager() = default;

    QStringList m_missing;
    bool m_unavailableNoticeShown = false;
    AlertPresenter m_alertPresenter;
};
