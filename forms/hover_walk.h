// The hover walk: which hover-sensitive item of the current form the mouse
// is over, run by the periodic service's pass while a popup value list is
// open (platform/periodic_service.h).  User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

bool& HoverHit();                // the mouse is over a hover-sensitive item
// The hover walk over the current form (mode WALK_HOVER) inside the current
// clip, run by a pass while a popup value list is open: the hover-sensitive
// item (flag 0x4000) under the mouse goes into the FieldHit record with
// HoverHit set; a highlighted one (0x4000, 0x400 and 0x100) the mouse has
// left loses its highlight bit and is redrawn.
void RunHoverWalk();
// Its container callback: a 0x92 pass-through first runs the routine of its
// data word; clipped lists are not entered; the rest goes to SpecRecursion.
int HoverContainer(SpecItem* item, int x, int y, DataPtr data);
// Its end-item callback.
int HoverItemCheck(SpecItem* item, int x, int y, DataPtr data);


}  // namespace orvandel
