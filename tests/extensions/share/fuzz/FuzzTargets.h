#pragma once

#include <cstddef>
#include <cstdint>

// The share tool's input fuzz target: it checks on arbitrary bytes that each
// way in (piped, a file by its name, the clipboard) reads a document or
// gives a reason, and aborts otherwise; libFuzzer drives it (ZS_FUZZ), and
// the normal build replays the kept corpus through it.
namespace ShareFuzz {

// The first byte picks the way in; the rest is what arrives.
void share_input(const uint8_t *data, size_t size);

} // namespace ShareFuzz
