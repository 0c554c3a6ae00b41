// Searches by position over a time-ordered event list, and how far its
// notes reach: what lets an editor start its walk near the first event it
// shows instead of at the list's first event.
//
// A note starting before a position can still sound at it when it is long
// enough, so a walk that must meet every note reaching position p starts at
// the first event at or after p less the list's longest note.  Lists are
// outside input: both functions stay inside the span and stop at the end
// marker; a list out of position order only makes the search answer some
// event of the list.  Neither allocates; they read the list in place.
#pragma once

#include <cstdint>

#include "song/event_cells.h"
#include "song/song_block.h"

namespace orvandel {

// What a measure of a list found: its end marker (the span's end when the
// list has none) and the longest length cell of its notes (status 0x9n
// with a length cell; 0 when there is none).
struct NoteReach {
  Ptr32 end = 0;
  int32_t longest = 0;
};
NoteReach MeasureNoteReach(const CellSpan& span);

// The first cell of the first event at or after `from` (a first cell of
// the span) and before `end` whose position is at least `position`, by a
// binary search; `end` when there is none.
Ptr32 FirstEventFromPosition(const CellSpan& span, Ptr32 from, Ptr32 end, int32_t position);

}  // namespace orvandel
