// Digests of the events each stretch of a display list was interpreted
// from, kept beside the list: the stretch ending at a checkpoint (from the
// previous checkpoint's event offset, or the first event, up to this
// checkpoint's) and, for a finished list, the stretch from the last
// checkpoint to the end of the events, kept under the end object.  An
// edit of a sequence's events then keeps a list up to the checkpoints
// whose stretches are unchanged.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"

namespace orvandel {

// A digest of the bytes from `from` up to (not including) `to`.
uint64_t DigestEventBytes(Ptr32 from, Ptr32 to);

void RecordStretchDigest(Handle list, uint32_t objectOffset, uint64_t digest);
// False when none is kept for the object.
bool StretchDigest(Handle list, uint32_t objectOffset, uint64_t* digest);
// Forgets the digests of objects behind `objectOffset` (all for 0 with
// `all`).
void ForgetDigestsBehind(Handle list, uint32_t objectOffset);
void ForgetDisplayListDigests(Handle list);

}  // namespace orvandel
