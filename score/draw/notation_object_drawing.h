// ENTRY POINT.  The drawing of chords, clefs, key and time signatures,
// bar objects and texts in the current pass, which the display-list
// dispatch calls for those kinds.  Chords, signatures and bar lines come
// with the chord and signature drawing, texts with the score's text
// objects; until then these draw nothing and register no region.  The
// staff colours (normal, and the two of staves of other sequences) come
// with the score window's colours, like the highlight of a sequence box;
// until then the port's pen stays.
#pragma once

#include "score/layout/display_object.h"

namespace orvandel {

void DrawClefObject(DisplayObjectRef object);
void DrawKeySignatureObject(DisplayObjectRef object);
void DrawTimeSignatureObject(DisplayObjectRef object);
void DrawBarObject(DisplayObjectRef object);
void DrawTextObject(DisplayObjectRef object);
void SelectStaffLineColour(int colourMode);
void SelectSequenceBoxColour(bool highlight);

}  // namespace orvandel
