/*
 * Checks the shared setting on every call, so switching debug mode applies at once.
 * QString::replace swaps every "%@", not just the first.
 */
#include "editor/DebugLog.h"

#include "platform/Log.h"
#include "store/SettingsController.h"

void debugLog(const QString &format, const std::optional<QString> &argument)
{
    if (!SettingsController::shared().debugModeEnabled())
        return;
    QString line = format;
    if (argument)
        line.replace(QStringLiteral("%@"), *argument);
    Log::line(line);
}
