// Finding where an event goes in an event list without walking the list
// from its start.
//
// An insert places its event in front of the first cell that its rule
// picks (for example the first cell whose word lies above a key).  Every
// rule of that kind only picks a first cell whose position is at least the
// event's position, so the cells in front of the first event at that
// position can be skipped: a binary search over the positions of the first
// cells finds that event, and the insert then applies its own rule from
// there, over the run of events at that position (which are not ordered by
// their status byte) and on.
//
// This relies on the order events keep in a list: from the start of the
// list's span to its end the first cells stand in non-decreasing position,
// and the span's last cell is the list's end marker (items lie back to back,
// as `ins` keeps them).  For every such list the place found is the one a
// walk from the start finds.  A span whose last cell is not an end marker (a
// gap behind the list, or no end marker) is searched from its start.  A
// list that is out of order gets a place that may differ from the walk's,
// but always a cell of its span: nothing outside the span is read.
#pragma once

#include <cstdint>

#include "song/event_cells.h"

namespace orvandel {

// The cell from which an insert's search for its place may start when the
// event goes to `position` (a position word; its low byte is ignored, and
// anything at or below 0 starts at the first event): in a list that keeps
// the order above, the first event whose position is not below it, or the
// end marker, so that no first cell in front of the answer lies at or after
// the position.  The span's start when the span does not end on an end
// marker (an empty span included).  Always a cell of the span, or its start.
Ptr32 FirstEventNotBefore(const CellSpan& span, int32_t position);

}  // namespace orvandel
