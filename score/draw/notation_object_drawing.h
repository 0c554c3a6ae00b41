// The drawing of clefs, key and time signatures, bar objects and texts in
// the current pass, which the display-list dispatch calls for those kinds.
// Clefs, key and time signatures and bar objects are drawn by
// score/draw/signature_drawing.cpp and score/draw/bar_line_drawing.cpp (as
// changes inside a line and plain bars).  The staff colours (normal, and
// the two of staves of other sequences) and the highlight of a sequence
// box are the score window's colours (score/window/score_colors.cpp).
//
// Texts and lyrics are drawn by score/draw/text_object_drawing.cpp.
#pragma once

#include "score/layout/display_object.h"

namespace orvandel {

void DrawClefObject(DisplayObjectRef object);
void DrawKeySignatureObject(DisplayObjectRef object);
void DrawTimeSignatureObject(DisplayObjectRef object);
void DrawBarObject(DisplayObjectRef object);
void DrawTextObject(DisplayObjectRef object);

}  // namespace orvandel
