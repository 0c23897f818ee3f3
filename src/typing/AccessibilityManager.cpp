/*
 * Checks the keyboard permission through the registered AccessibilityPermission service. When it
 * is lacking, turns the typing features off and tells the user, either with a modal alert when
 * asked for or with a notification shown once per launch. The missing pieces found by a failed
 * check are kept, so that the alert's informative text, built later, can name them. Tests replace
 * the modal box with their own presenter.
 */
#include "typing/AccessibilityManager.h"

#include "platform/AccessibilityPermission.h"
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserNotifications.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace {

QString quotedApplicationName()
{
    const QString name = QStringLiteral("Zorvan Scrivel");
    const QString quoted = QLocale().quoteString(name);
    // Falls back to straight double quotes when the locale's quoting returns the name unchanged.
    return quoted == name ? QLatin1Char('"') + name + QLatin1Char('"') : quoted;
}

void presentModalAlert(const QString &message, const QString &informative)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setText(message);
    box.setInformativeText(informative);
    QPushButton *help
        = box.addButton(QCoreApplication::translate("AccessibilityManager", "Open Help"), QMessageBox::HelpRole);
    QPushButton *close
        = box.addButton(QCoreApplication::translate("AccessibilityManager", "Close"), QMessageBox::RejectRole);
    // Close is the default button, so Return dismisses the alert. exec blocks until a button is
    // clicked, and only Open Help leads to the help page.
    box.setDefaultButton(close);
    box.exec();
    if (box.clickedButton() == help)
        QDesktopServices::openUrl(QUrl(AccessibilityManager::helpPageUrl()));
}

} // namespace

bool AccessibilityManager::checkTrusted(bool showAlert)
{
    AccessibilityPermission *permission = ServiceRegistry::get<AccessibilityPermission>();
    // Without a registered permission service, the answer comes from a default-constructed Result.
    AccessibilityPermission::Result status = permission ? permission->check() : AccessibilityPermission::Result{};
    if (!status.trusted) {
        m_missing = status.missing;
        SettingsController &settings = SettingsController::shared();
        // Read before the switches below, so the notice is posted only when a feature that was on
        // has been lost.
        const bool featuresWereOn = settings.abbreviationsEnabled() || settings.autoPasteEnabled()
            || settings.correctDoubleUppercaseLettersEnabled() || settings.beginNewSentencesWithUppercase();
        // The monitor stops itself on this write; the corrections follow.
        settings.setAbbreviationsEnabled(false);
        settings.setCorrectDoubleUppercaseLettersEnabled(false);
        settings.setBeginNewSentencesWithUppercase(false);
        settings.setAutoPasteEnabled(false);
        if (showAlert)
            this->showAlert();
        else if (featuresWereOn)
            noticeKeyboardFeaturesUnavailable(alertInformativeText());
        // The answer returned comes from this second check, not from the first.
        status = permission ? permission->check() : AccessibilityPermission::Result{};
    }
    return status.trusted;
}

void AccessibilityManager::showAlert()
{
    const QString message = alertMessageText();
    const QString informative = alertInformativeText();
    // A presenter set by tests takes precedence. Otherwise the modal box appears only under a
    // widget QApplication, and in any other application no alert is shown.
    if (m_alertPresenter)
        m_alertPresenter(message, informative);
    else if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        presentModalAlert(message, informative);
}

void AccessibilityManager::noticeKeyboardFeaturesUnavailable(const QString &reason)
{
    Log::warning("kbdUnav", reason);
    // The reason is logged on every call. The flag is set before the service lookup, so a missing
    // notification service also uses up this launch's one notice.
    if (m_unavailableNoticeShown)
        return;
    m_unavailableNoticeShown = true;
    UserNotifications *notifications = ServiceRegistry::get<UserNotifications>();
    if (!notifications)
        return;
    UserNotifications::Notification notice;
    notice.title = QCoreApplication::translate("AccessibilityManager", "Abbreviations are off");
    notice.body = reason;
    // Success needs no action; a failed post is only logged.
    notifications->post(
        notice, [](const QString &) {}, [](const QString &error) { Log::warning("7lIQEyE", error); });
}

QString AccessibilityManager::alertMessageText() const
{
    return QCoreApplication::translate("AccessibilityManager",
                                       "%1 would like to control this computer using the accessibility features in "
                                       "order to recognize abbreviations you type on your keyboard.")
        .arg(quotedApplicationName());
}

QString AccessibilityManager::alertInformativeText() const
{
    // Names what the last failed checkTrusted found missing; before any failed check, the list is
    // empty.
    const QString missing = AccessibilityPermission::missingInWords(m_missing);
    return QCoreApplication::translate(
               "AccessibilityManager",
               "%1 watches and types keys through the X server. Missing here: %2. Log in to an "
               "X11 (Xorg) session, or enable the RECORD and XTEST extensions in the X server's "
               "configuration, then start %1 again.")
        .arg(quotedApplicationName(), missing);
}

QString AccessibilityManager::helpPageUrl()
{
    // The help window's topic address: the application's own help opens it.
    return QStringLiteral("zorvan-scrivel-help:Keyboard-Access");
}

void AccessibilityManager::setAlertPresenter(AlertPresenter presenter)
{
    // An empty presenter makes showAlert fall back to the modal box.
    m_alertPresenter = std::move(presenter);
}
