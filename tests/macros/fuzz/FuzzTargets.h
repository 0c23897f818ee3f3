#pragma once

#include <cstddef>
#include <cstdint>

// The macro engine's fuzz targets. Each checks the engine's invariants on
// arbitrary input and aborts on a violation; libFuzzer drives them (ZS_FUZZ),
// and the normal build replays the kept corpus through them.
namespace MacroFuzz {

// Dates are formatted in one fixed locale and time zone.
void setUp();

// Finding macros, listing them and replacing them with placeholders.
void finder(const uint8_t *data, size_t size);
// Reading, writing and removing arguments, kinds, previews and dates.
void arguments(const uint8_t *data, size_t size);
// The expansion pass in both modes, and nested snippets.
void expansion(const uint8_t *data, size_t size);

} // namespace MacroFuzz
