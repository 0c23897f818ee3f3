#pragma once

#include "store/EnumCases.h"

#include <QString>

#include <optional>

// The pages of the settings window by their stored raw values; only the
// first five are tabs of the window.
enum class SettingTab {
    general = 1,
    abbreviations = 2,
    autoPaste = 3,
    textCorrection = 4,
    smartSnippets = 5,
    keyboard = 6,
    about = 8
};
template <> struct EnumCases<SettingTab> {
    static constexpr std::array all{SettingTab::general,        SettingTab::abbreviations, SettingTab::autoPaste,
                                    SettingTab::textCorrection, SettingTab::smartSnippets, SettingTab::keyboard,
                                    SettingTab::about};
};

namespace SettingTabs {

// The key of the tab shown last, in the standard suite.
inline constexpr auto kSelectionKey = "SettingTabSelection";

// None for a raw value that names no page.
std::optional<SettingTab> fromRawValue(qint64 rawValue);
QString title(SettingTab tab);
// The themed symbol of a tab; empty for the pages that are no tab.
QString symbolName(SettingTab tab);

// The stored selection; General when none or an unknown one is stored.
SettingTab selected();
void setSelected(SettingTab tab);

} // namespace SettingTabs
