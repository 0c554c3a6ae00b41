// The matrix window's key axis: 128 pitch rows, pitch 127 at the top, the
// row height by the vertical zoom (5 .. 12), the pitch under a y, the fill
// colours of notes by velocity and the vertical scroll that brings a pitch
// into view.  User-interface thread only; nothing here allocates.
#pragma once

#include <cstdint>

#include "editors/common/matrix_rows.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// (The pitch count and the row height by zoom step are
// editors/common/matrix_rows.h.)
// The content height of the key axis: 128 rows.
int MatrixContentHeight(EditorWindowPtr window);

// The top of a pitch's row, counted from the top of the whole key axis
// (scroll 0): (127 - pitch) x row height.
int32_t PitchRowOffset(EditorWindowPtr window, int pitch);
// The window y of a pitch's row for a content box whose top is `top`.
int32_t PitchRowY(EditorWindowPtr window, int top, int pitch);
// The pitch whose row holds window y, for a content box whose top is
// `top`; always 0 .. 127 (above the first row 127, below the last 0), so a
// press outside the rows never makes another pitch.
int PitchAtY(EditorWindowPtr window, int top, int y);
// The same with the top of the window's own content box.
int PitchAtY(EditorWindowPtr window, int y);

// The colour table entry of a note's velocity: entry velocity >> 4 of
// {7, 10, 12, 14, 17, 21, 23, 1}; velocities above 127 count as 127.
int VelocityColourEntry(int velocity);

// The vertical scroll that shows a pitch row: -1 when the row
// [e, e + h) already lies inside [scroll, scroll + visible), else the row
// centred, max(0, e - (visible - h) / 2).
int32_t PitchScrollTarget(int32_t scroll, int32_t visible, int rowHeight, int pitch);
// The visible height of the key axis: the first pane's height in a split
// window, else the content box's height.
int32_t MatrixVisibleHeight(EditorWindowPtr window);
// With `events` (a sequence's event list) the pitch comes from its first
// selected note-on when `pitch` is not 0, else from its first note-on
// (none: 0).  Scrolls the window so that the pitch's row shows (animated
// through the frame's scroll, which redraws, or set directly); 1 when it
// scrolled, 0 when the row was already visible.
int ScrollToPitch(EditorWindowPtr window, Ptr32 events, int pitch, bool animate);
// A new matrix window's template scrolled to its sequence's first note.
void ScrollTemplateToFirstNote(EditorWindowPtr templateWindow, int32_t sequence);

// The first note-on (velocity above 0) of a list, or the first selected
// one; 0 for none.  The walk stays inside the list.
Ptr32 FirstNoteOn(Ptr32 events, bool selectedOnly);

}  // namespace orvandel
