/*
 * Returns the shared setting texts, translated under the "SettingTexts" context at each call so
 * that the installed translator applies.
 */
#include "widgets/SettingTexts.h"

#include <QCoreApplication>

namespace SettingTexts {

QString autoPasteTitle()
{
    return QCoreApplication::translate("SettingTexts", "Enable Auto-Paste");
}

QString autoPasteExplanation()
{
    return QCoreApplication::translate(
        "SettingTexts",
        "Once you select a snippet, it will be copied to the clipboard for your immediate "
        "use. With Auto-Paste enabled, Zorvan Scrivel will automatically paste the "
        "snippet for you.");
}

} // namespace SettingTexts
