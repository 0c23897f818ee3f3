#pragma once

#include <cstddef>
#include <cstdint>

// The settings file reader's fuzz target: it checks on arbitrary bytes that a
// settings file is read within its size cap or set aside with a reason, and
// aborts otherwise; libFuzzer drives it (ZS_FUZZ), and the normal build
// replays the kept corpus through it.
namespace SettingsFuzz {

// The bytes are the file.
void settings_file(const uint8_t *data, size_t size);

} // namespace SettingsFuzz
