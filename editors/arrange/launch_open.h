// What opening a Launch by a double click needs: the alias check and the
// arrange window's scroll kept on the same song time when the window
// changes sequence.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The sequence a Launch plays, or -4 after the alert
// "[1][This version doesn't support Aliases!][Cancel]" when it plays an
// alias (and for an event that is no Launch, without an alert).
int32_t CheckNotAlias(Ptr32 launch);

// Arrange windows only: the horizontal scroll becomes old scroll + offset
// - (start of the new sequence - start of the shown one) / 256 / ticks
// per pixel of the zoom step, rounding toward zero (256 is taken off a
// positive difference first).
void AdjustScrollForSequence(EditorWindowPtr window, int32_t sequence, int32_t offset);

}  // namespace orvandel
