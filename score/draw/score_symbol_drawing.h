// Free symbols of the score and its two-point objects, in every pass.
//
// A free symbol (display object kind 3) names a score meta event of type
// 62, 63, 66, 67 or 78, whose second data byte is the symbol number, or a
// sustain-pedal controller event.  Its second cell holds its x offset
// (word at +0), size delta (byte +2) and y offset (word at +4), offsets in
// sixteenths of a staff space with y upward from the staff's top line; a
// pedal event without one stands the format's pedal height below the top
// line, and is not drawn when that height is 0.
//
// A two-point object (kind 4) names a meta event of type 64 (a slur) or
// 65 (a hairpin; data byte 2: 0 crescendo, 1 decrescendo) that runs from
// the object's position to its end position, its points standing at the
// offsets its cells give (score_symbol_cells.h).  A slur is drawn as a
// curved band from its start to its end point along the cubic curve its
// two control points give (a slur without them bends one staff space to
// the side its data byte 2 names: 0 down, 1 up); a hairpin as two thick
// lines that open to its opening at the louder end.  Both, like free
// symbols, register their box in pass 0 (`ClickScoreSymbol` with the
// event), take part in the rubber band, are framed when hovered and are
// drawn in XOR at the old and the new drag offsets in pass 3.  Events come
// from the song: an event or cell outside the staff's events draws
// nothing.  User-interface thread only.
#pragma once

#include "score/layout/display_object.h"

namespace orvandel {

void DrawScoreSymbol(DisplayObjectRef object);
void DrawTwoPointObject(DisplayObjectRef object);

}  // namespace orvandel
