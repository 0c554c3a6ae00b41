// Scrolling a window to its current event: the horizontal scroll to an
// event (catch) and the "Scroll To Selection" key command, which scrolls
// the current window by its type: the matrix to the event and its pitch,
// the arrange to the event and its track, the event lists to their
// current event.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The distance from the window's right edge inside which an event counts
// as out of view.
inline constexpr int kCatchRightMargin = 24;
// Where an event scrolled into view stands: this far right of the
// content's left edge.
inline constexpr int kCatchLeftGap = 10;

// Unless the song plays with the window's catch on: the first selected
// event of the window's sequence (or `event` when it is not 0) is looked
// up; when its x (a Launch's counted from the song start) lies left of the
// content or within 24 pixels of the window's right edge, the window
// scrolls so that it stands 10 pixels into the content.  1 when it
// scrolled.
int ScrollToEvent(EditorWindowPtr window, Ptr32 event);
// The key command: catch off first while the song plays, then by the
// window type as above (the lists 8321, 8331 and 156: their first
// selected event to the focus row).  Answers 0.
int32_t CatchCommand();

}  // namespace orvandel
