#pragma once

#include <cstddef>
#include <cstdint>

// The rich-text readers' fuzz targets: any bytes must be read, or refused,
// without a crash or a read past the data, and what was read must be
// written again; libFuzzer drives them (ZS_FUZZ), and the normal build
// replays the kept corpora through them.
namespace RichTextFuzz {

// The bytes read as RTF.
void rtf(const uint8_t *data, size_t size);
// The bytes read as a flattened RTFD archive.
void rtfd(const uint8_t *data, size_t size);

} // namespace RichTextFuzz
