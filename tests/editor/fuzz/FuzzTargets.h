#pragma once

#include <cstddef>
#include <cstdint>

// The image decoder's fuzz target: it checks on arbitrary bytes that a
// picture from outside decodes within the allocation limit or not at all;
// libFuzzer drives it (ZS_FUZZ), and the normal build replays the kept
// corpus through it.
namespace ImageFuzz {

// The first byte picks the file type that comes with the data; the rest is the data.
void image_decode(const uint8_t *data, size_t size);

} // namespace ImageFuzz
