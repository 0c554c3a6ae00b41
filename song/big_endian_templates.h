// The byte-order templates of the song records that only the big-endian
// conversion reads (the common ones are in song/byte_order_templates.h):
// the global format, the records of the root slots +1928, +1932 and +1948,
// and the type parts of environment objects.
#pragma once

#include <cstdint>

#include "song/byte_order_templates.h"

namespace orvandel {

extern const uint8_t kGlobalFormatTemplate[];        // 1286 bytes: item 12 of the global object list
extern const uint8_t kUndoRecordTemplate[];          // 64 bytes: a record of root slot +1948
extern const uint8_t kFixedRecordTemplate[];         // 138 bytes: an item of root slot +1928 after its head
extern const uint8_t kCountedRecordTemplate[];       // 268 bytes: an item of root slot +1932
extern const uint8_t kCountedRecordEntryTemplate[];  // 116 bytes: an entry of those items
extern const uint8_t kObjectExtraTemplate[];         // 32 bytes after the type part of a large type-0 object
extern const uint8_t kObjectSubRecordTemplate[];     // 20 bytes: the three records of a type-9 object

// The type part of an environment object of `type` (after its 64-byte
// head); null for a type without one.
SwapTemplate EnvObjectTypeTemplate(uint8_t type);

}  // namespace orvandel
