// The rubber band: the dotted rectangle a drag draws from its start point
// to the mouse.
//
// Seven points of 16-bit x and y in window coordinates are kept together so
// that a scroll moves them all: the current rectangle (top-left,
// bottom-right), the previous rectangle, a scratch rectangle that per-pass
// routines fill with ClipBoxToRect, and the start point.  User-interface
// thread only.
//
// The drag follows the pattern of every editor drag loop: the mouse is
// captured, the buttons polled, the content auto-scrolled near the edges,
// the band drawn in an inverting mode so that the same call draws and
// erases it.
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

// The routine a rubber-band drag tells after every change of the band (and
// after every auto-scroll step); it may set the result byte.
using RubberBandRoutine = void (*)(RubberBandState& band);
// Drags a band from the mouse in the current window until the buttons are
// up: the band follows the mouse, the content auto-scrolls at the edges
// (the points move with it), `uperiodic` runs while the mouse rests, the
// window's catch goes off when the drag is held long or scrolls.  Answers
// the result byte.
uint8_t TrackRubberBand(RubberBandRoutine routine, int32_t parameter);

}  // namespace orvandel
