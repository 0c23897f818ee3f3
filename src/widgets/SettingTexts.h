#pragma once

#include <QString>

// Texts of settings that more than one window offers (the settings panes
// and the welcome window's quick setup), so they read the same in both.
namespace SettingTexts {

QString autoPasteTitle();
QString autoPasteExplanation();

} // namespace SettingTexts
