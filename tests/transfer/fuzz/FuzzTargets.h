#pragma once

#include <cstddef>
#include <cstdint>

// Fuzz targets of the import readers. Each checks the readers' promises on
// arbitrary input and aborts when one is broken; libFuzzer drives them
// (ZS_FUZZ), and the normal build replays the kept corpus through them.
namespace ImportFuzz {

// A property list, either form: within the caps, and its binary form reads back the same.
void propertyList(const uint8_t *data, size_t size);
// A file of a backup folder read as a snippet group.
void backupGroup(const uint8_t *data, size_t size);

} // namespace ImportFuzz
