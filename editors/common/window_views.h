// A window's view set up again after its sequence changed, and the walk
// of a score window up to the parent folder of its sequence.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// The mode bit that stops the reset after the cached extents are cleared.
inline constexpr uint16_t kResetViewNoRedraw = 0x8000;
// On the current window: a non-negative mode rebuilds the title; the
// arrange parameter box is loaded for the window's sequence; the cached
// extents and the window's two redraw-state bytes are cleared; then,
// without bit 0x8000, the form is redrawn (a non-zero mode in full, 0
// quietly) and the stored scroll positions are applied again.
void ResetWindowView(int16_t mode);
// A score window showing a sequence with a parent: a zoom animation from
// the window's box to a 2 x 2 box at its middle, the score switched to the
// parent, and CN_LINK posted with the parent.  Other windows: nothing.
// Answers whether it showed the parent.
bool ShowParentFolder(EditorWindowPtr window);

}  // namespace orvandel
