// The handles of a selected two-point object (a slur or a hairpin): a small
// box at its start point and one at its end point.  In the regions pass a
// selected object registers both after its own box, so that a press on a
// handle reaches the handle's click routine rather than the object's; the
// vector between the two points (in pixels, from the other end to the
// handle) is kept with the event for the click.  In the XOR drag pass (8)
// the object being dragged by a handle draws its handle outline: each
// dragged handle framed in XOR, so that drawing it again removes it.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "host/gdi/gdi_types.h"
#include "host/mem/address_space.h"

namespace orvandel {

// The handles' region descriptors; their click routines are the editing's
// (score/edit/hit_region_clicks.h), put in at start by RegisterScoreHooks
// (score/window/score_hook_registration.h).
struct TwoPointHandleDescriptors {
  RoutineItem start;
  RoutineItem end;
};
TwoPointHandleDescriptors& TwoPointHandleRegions();

// Half the side of a handle box for a pixel staff space (at least 3).
int TwoPointHandleReach(int space);

// Called by the two-point drawing for the object's event and its two
// points (window pixels, no drag offsets): registers the handles in the
// regions pass when the event is selected, draws the outline in the drag
// pass when the event is the one being dragged by a handle.
void TwoPointHandles(host::Addr32 event, const host::POINT& start, const host::POINT& end);

// The vector a handle press hands to the handle drag: from the other end
// to the handle pressed (end = true: the end point's handle).  False when
// no handle of the event was registered.
bool TwoPointHandleVector(host::Addr32 event, bool end, int* x, int* y);

// The handle drag being shown: the event and its drag flags (0x01 start
// point, 0x02 end point); 0 for none.
void SetTwoPointHandleOutline(host::Addr32 event, int dragFlags);

// Tests: what the last outline pass framed, and everything back.
struct TwoPointOutlineRecord {
  int boxes = 0;
  host::RECT last{};
};
const TwoPointOutlineRecord& LastTwoPointOutline();
void ResetTwoPointHandlesForTesting();

}  // namespace orvandel
