// The clipboard.
//
// ENTRY POINT ONLY.  The clipboard work replaces this file; until then
// there is no clipboard image, so the memory redistribution has nothing to
// unlock or re-attach.
#pragma once

#include "platform/handle_memory.h"

namespace orvandel {

// The handle of the clipboard image, 0 when there is none (always 0 yet).
Handle ClipboardImageHandle();
// Makes the clipboard image's block valid again after its handle was
// resized.  Does nothing yet (entry point).
void ReattachClipboardImage();

}  // namespace orvandel
