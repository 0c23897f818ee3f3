/*
 * Maps the settings pages to their translated titles, their themed icon names and their raw
 * values, and keeps the last selected page in the standard key-value suite under kSelectionKey.
 * selected and setSelected round-trip through the raw enum value, and fromRawValue turns a stored
 * number back into a page.
 */
#include "settings/SettingTab.h"

#include "platform/UserDefaults.h"
#include "store/SettingsController.h"

#include <QCoreApplication>
#include <QVariant>

namespace SettingTabs {

std::optional<SettingTab> fromRawValue(qint64 rawValue)
{
    // Walks every listed case, so a raw value that no case carries, such as 7, falls through to
    // none.
    for (SettingTab tab : EnumCases<SettingTab>::all) {
        if (qint64(tab) == rawValue)
            return tab;
    }
    return std::nullopt;
}

QString title(SettingTab tab)
{
    // Starts empty so the translate call below still gets a valid string; QT_TRANSLATE_NOOP only
    // marks each title for extraction, and the lookup happens once, after the switch.
    const char *text = "";
    switch (tab) {
    case SettingTab::general:
        text = QT_TRANSLATE_NOOP("SettingTab", "General");
        break;
    case SettingTab::abbreviations:
        text = QT_TRANSLATE_NOOP("SettingTab", "Abbreviations");
        break;
    case SettingTab::autoPaste:
        text = QT_TRANSLATE_NOOP("SettingTab", "Auto Paste");
        break;
    case SettingTab::textCorrection:
        text = QT_TRANSLATE_NOOP("SettingTab", "Correction");
        break;
    case SettingTab::smartSnippets:
        text = QT_TRANSLATE_NOOP("SettingTab", "Smart Snippets");
        break;
    case SettingTab::keyboard:
        text = QT_TRANSLATE_NOOP("SettingTab", "Keyboard");
        break;
    case SettingTab::about:
        text = QT_TRANSLATE_NOOP("SettingTab", "About");
        break;
    }
    return QCoreApplication::translate("SettingTab", text);
}

QString symbolName(SettingTab tab)
{
    switch (tab) {
    case SettingTab::general:
        return QStringLiteral("preferences-system");
    case SettingTab::abbreviations:
        return QStringLiteral("input-keyboard");
    case SettingTab::autoPaste:
        return QStringLiteral("edit-paste");
    case SettingTab::textCorrection:
        return QStringLiteral("tools-check-spelling");
    case SettingTab::smartSnippets:
        return QStringLiteral("applications-science");
    case SettingTab::keyboard:
    case SettingTab::about:
        break;
    }
    return {};
}

SettingTab selected()
{
    const std::optional<qint64> stored
        = SettingsController::standardDefaults().integerValue(QString::fromLatin1(kSelectionKey));
    // A missing key and a stored number that names no page both end on General; a stored 8, for
    // example, gives About.
    return (stored ? fromRawValue(*stored) : std::nullopt).value_or(SettingTab::general);
}

void setSelected(SettingTab tab)
{
    SettingsController::standardDefaults().setValue(QString::fromLatin1(kSelectionKey), qint64(tab));
}

} // namespace SettingTabs
