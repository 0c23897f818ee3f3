// An insertion that only copies: the snippet stays on the clipboard and a
// notice tells the user to paste it.
#include "platform/Log.h"
#include "platform/ServiceRegistry.h"
#include "platform/UserNotifications.h"
#include "store/SettingsController.h"
#include "typing/PasteController.h"
#include "typing/PasteControllerState.h"

#include <QCoreApplication>

namespace {
constexpr int kNoticeLifetimeMs = 4000;
constexpr auto kDoNotShowAgain = "DoNotShowAgain";
} // namespace

void PasteController::finishCopyOnly()
{
    if (!m_running) {
        Log::warning("c0pyN0n", QStringLiteral("No insertion is waiting to be copied."));
        return;
    }
    finishCopyOnlyInsertion();
}

void PasteController::finishCopyOnlyInsertion()
{
    SettingsController &settings = SettingsController::shared();
    if (settings.showNotificationForExpansion() && !settings.autoPasteEnabled())
        postCopyOnlyNotice();
    if (m_current && m_current->swallowedCharactersInTarget > 0) {
        // The abbreviation stays as typed, and so does the delimiter that
        // reached the window with it: it isn't typed a second time.
        m_heldKeyReplay.dropMissedKeys();
    }
    finishPaste();
    // The snippet stays on the clipboard: nothing is restored.
    endInsertion(false);
}

void PasteController::openSettingsWindow()
{
    if (m_hooks.openSettings)
        m_hooks.openSettings();
}

void PasteController::postCopyOnlyNotice()
{
    const QString title = QCoreApplication::translate("PasteController", "Auto-Paste deactivated");
    const QString body = QCoreApplication::translate("PasteController", "Press Ctrl+V to insert snippet.");
    // Without a notification service the user still learns where the snippet went.
    const QPointer<PasteController> self(this);
    UserNotifications *notifications = ServiceRegistry::get<UserNotifications>();
    if (!notifications) {
        Log::error("rjghiW2", QStringLiteral("No notification service."));
        if (m_hooks.showTrayMessage)
            m_hooks.showTrayMessage(title, body, kNoticeLifetimeMs);
        return;
    }
    UserNotifications::Notification notice;
    notice.title = title;
    notice.body = body;
    notice.categoryIdentifier = QString::fromLatin1(kDoNotShowAgain);
    //: PLESE DO NOT USE MORE THAN 20 CHARACTERS. Alternative string to translate could just be: Hide
    notice.actions.append(
        {QString::fromLatin1(kDoNotShowAgain), QCoreApplication::translate("PasteController", "Don't show again")});

    notifications->post(
        notice,
        [self](const QString &actionIdentifier) {
            if (actionIdentifier == QLatin1String(UserNotifications::defaultActionIdentifier)) {
                if (self)
                    self->openSettingsWindow();
            } else if (actionIdentifier == QLatin1String(kDoNotShowAgain)) {
                SettingsController::shared().setShowNotificationForExpansion(false);
            }
        },
        [self, title, body](const QString &error) {
            Log::error("3xMCsUF", error);
            PasteController *controller = self.data();
            if (controller && controller->m_hooks.showTrayMessage)
                controller->m_hooks.showTrayMessage(title, body, kNoticeLifetimeMs);
        });
    QTimer::singleShot(kNoticeLifetimeMs, this, [] {
        if (UserNotifications *service = ServiceRegistry::get<UserNotifications>())
            service->removeAllDelivered();
    });
}
