/*
 * Feeds arbitrary bytes to RecordedKeyMappings::take, then checks three things: a key code outside
 * 8 to 255 never answers keysyms, no key answers them unless take succeeded, and clear leaves no
 * key mapped.
 */
#include "FuzzTargets.h"

#include "platform/x11/RecordedKeyMappings.h"
#include "support/fuzz/FuzzCheck.h"

namespace KeyMappingsFuzz {

void recorded_key_mapping(const uint8_t *data, size_t size)
{
    // Empty input has no byte-order byte, so nothing is read.
    if (size == 0)
        return;
    RecordedKeyMappings mappings;
    // The low bit of the first byte picks the byte order, and the remaining size - 1 bytes are the
    // request.
    const bool taken = mappings.take(data + 1, size - 1, data[0] & 1);
    fuzzCheck(taken || size < 9 || data[1] != 100, "a ChangeKeyboardMapping request is taken");
    bool anyKey = false;
    for (quint32 keyCode = 0; keyCode < 300; ++keyCode) {
        for (const quint32 state : {0U, 1U, 2U, 3U, 1U << 13, 3U << 13}) {
            const std::optional<RecordedKeyMappings::Keysyms> keysyms = mappings.keysyms(keyCode, state);
            fuzzCheck(!keysyms || (keyCode >= 8 && keyCode <= 255), "only a key code the request names is mapped");
            anyKey = anyKey || keysyms.has_value();
        }
    }
    fuzzCheck(!anyKey || taken, "keys are mapped only by a request");
    mappings.clear();
    for (quint32 keyCode = 0; keyCode < 256; ++keyCode)
        fuzzCheck(!mappings.keysyms(keyCode, 0), "a cleared reader maps no key");
}

} // namespace KeyMappingsFuzz
