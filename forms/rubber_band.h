// The rubber band: the dotted rectangle a drag draws from its start point
// to the mouse.
//
// Seven points of 16-bit x and y in window coordinates are kept together so
// that a scroll moves them all: the current rectangle (top-left,
// bottom-right), the previous rectangle, a scratch rectangle that per-pass
// routines fill with ClipBoxToRect, and the start point.  User-interface
// thread only.
#pragma once

#include <cstdint>

namespace orvandel {

struct BandPoint {
  int16_t x = 0, y = 0;
};
struct BandRect {
  BandPoint topLeft, bottomRight;
};
struct RubberBandState {
  BandRect current;
  BandRect previous;
  BandRect scratch;
  BandPoint start;
  uint8_t result = 0;    // set by the per-pass routine
  int32_t parameter = 0;  // the caller's
};
RubberBandState& RubberBand();

// Moves all seven points by the amount the content scrolled (the content
// moving by dx, dy moves what it shows by -dx, -dy).
void MoveRubberBandPoints(int scrolledX, int scrolledY);
// The current rectangle spanned by the start point and the mouse,
// normalised.
void SpanRubberBand(int mouseX, int mouseY);
// Draws the current rectangle as a focus rectangle (XOR: drawing it again
// removes it).
void DrawRubberBand();
// Copies the rectangle limited to the box into `out`; true when the
// rectangle lay inside the box.
bool ClipBoxToRect(int x, int y, int w, int h, const BandRect& rect, BandRect* out);

}  // namespace orvandel
