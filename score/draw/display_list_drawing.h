// The drawing of one staff line's display list in the current pass: the
// per-object dispatch with its pass filter, the staff lines, rests and
// their dots, and the tuplet brackets that chords and rests open and close.
// Every routine reads `DrawingPass` and the `ScoreDraw` context the walk
// set for the staff line, computes its box first and leaves at once when
// the box misses the walk's clip rectangle.  User-interface thread only.
#pragma once

#include <cstdint>

#include "score/draw/beam_drawing.h"
#include "score/layout/display_object.h"

namespace orvandel {

// Whether an object takes part in the current pass: in passes 3 and 4 only
// selected material (a chord with a selected note; in pass 4 also any chord
// with a beam or attached symbols), in pass 9 only the hovered object; bars
// and tuplet starts never in those passes.
bool ObjectPassesFilter(DisplayObjectRef object, int pass);

// Draws one object of the current staff line in the current pass.  In
// pass 3 clefs, signatures, bars and chords are drawn a second time with the
// old and new drag offsets exchanged, erasing the old XOR image.
void DrawDisplayObject(DisplayObjectRef object);

// The staff lines of the current staff line (colour mode 0 normal, 1 and 2
// the two colours of staves of other sequences): pass 0 registers the
// staff's region (at least 8 pixels high, centred on a lower staff), pass 5
// tests it, passes 2 and 7 draw the lines.  A staff space of 1 pixel draws
// three lines 2 pixels apart.
void DrawStaffLines(int colourMode);

// The framed name box of a staff line that shows a sequence without
// notation: from the line's start to its end (at most 30000 pixels), the
// context's box height high.  Pass 0 registers it, pass 5 tests it, passes
// 2 and 7 draw the frame (in the highlight colour when asked) and the name.
void DrawSequenceBox(bool highlight);

// Pass 2 only, when the stave shows rests.
void DrawRest(DisplayObjectRef object);
// n dots right of x at y (a space's centre), scaled by the size delta k.
void DrawDots(int x, int y, int n, int k);

// ---- tuplets ----
inline constexpr int kTupletMemberCapacity = 64;
struct TupletState {
  uint8_t open = 0;  // the open tuplet's kind byte, 0 when none
  int32_t start = 0, end = 0;
  uint8_t normal = 0;
  uint8_t placement = 0;  // 128: the bracket below the notes
  uint32_t object = 0;    // the tuplet object's address
  int members = 0;        // never more than kTupletMemberCapacity
  int x[kTupletMemberCapacity] = {};
  int y[kTupletMemberCapacity] = {};
};
TupletState& ScoreTuplet();
inline constexpr uint8_t kTupletBelow = 128;

// Kind 18: closes an open tuplet ending at or before this start, then opens
// one with no members.
void BeginTuplet(DisplayObjectRef object);
// A chord or rest at `position` with its head x and its highest and lowest
// pixel: at or after the open tuplet's end it closes the tuplet; inside it
// the member's x and its extreme y on the bracket side are recorded:
// above, min(top, staff top) - s; below, max(bottom, staff bottom) + s.
void NoteTupletMember(int32_t position, int x, int top, int bottom);
// Passes 0 and 2: draws the open tuplet's bracket and mark and closes it;
// a tuplet whose members span no width draws nothing and stays open.
void DrawTupletBracket();

// ---- beams (score/draw/beam_drawing.h holds the state) ----
// At the start of every staff's objects: no open beam group, beam end at
// -9999, no open tuplet.
void ResetBeamState();

}  // namespace orvandel
