// Undo.
//
// ENTRY POINT ONLY.  The undo work replaces this file; until then there is
// no undo image, so the memory redistribution has nothing to unlock or
// re-attach.
#pragma once

#include "platform/handle_memory.h"

namespace orvandel {

// The handle of the undo image, 0 when there is none (always 0 yet).
Handle UndoImageHandle();
// Makes the undo image's block valid again after its handle was resized.
// Does nothing yet (entry point).
void ReattachUndoImage();

}  // namespace orvandel
