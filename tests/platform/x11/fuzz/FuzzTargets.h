#pragma once

#include <cstddef>
#include <cstdint>

// The fuzz target of the reader of recorded ChangeKeyboardMapping requests:
// it checks on arbitrary bytes that a request is read within its bounds and
// that every key then answers a keysym or none; libFuzzer drives it
// (ZS_FUZZ), and the normal build replays the kept corpus through it.
namespace KeyMappingsFuzz {

// The first byte says whether the request is in the other byte order; the rest is the request.
void recorded_key_mapping(const uint8_t *data, size_t size);

} // namespace KeyMappingsFuzz
