#pragma once

#include <cstddef>
#include <cstdint>

// The CSV reader's fuzz target: it checks the reader's bounds on arbitrary
// file bytes and aborts on a violation; libFuzzer drives it (ZS_FUZZ), and
// the normal build replays the kept corpus through it.
namespace CsvFuzz {

// The first byte picks the separator and whether headers are given; the rest is the file.
void csv(const uint8_t *data, size_t size);

} // namespace CsvFuzz
