// The drawing of bar lines in the score: a bar-line object (kind 19) of any
// kind at a line start, a line end, the visible start and end or inside a
// line, and the plain bar of a bar start (kind 9).  A bar line covers the
// staff's bar extent, or the whole system when the staff line is the first
// stave of its style and the next staff line of the system covers the
// position.  Thin lines take the global format's system-line thickness,
// the gap o and the thick line t its bar-line byte.  User-interface
// thread only.
#pragma once

#include <cstdint>

#include "score/layout/display_object.h"

namespace orvandel {

// Bar-line event kinds.
enum BarLineKind : int {
  kBarSingle = 0,
  kBarDouble = 1,
  kBarEndRepeat = 2,
  kBarBeginRepeat = 4,
  kBarEndBeginRepeat = 6,
  kBarFinal = 8,
  kBarDashed = 16,
  kBarShort = 32,
};
inline constexpr uint16_t kGlyphRightRepeatDots = 3;
inline constexpr uint16_t kGlyphLeftRepeatDots = 4;

// The gap and the thick line width of bar lines (pixels, at least 1).
struct BarLineMetrics {
  int thin = 0;  // 1/300 inch
  int gap = 1;
  int thick = 1;
  int hr = 0;    // 1 on high-resolution output
};
BarLineMetrics CurrentBarLineMetrics();

// Where a bar stands on its line: 3 at the visible start (end), 2 at the
// line's start (end) when the line continues no other (on no other), 1 at
// a line start (end) that does, 0 elsewhere.
int BarStartPlace(int32_t position);
int BarEndPlace(int32_t position);

// The kind of a bar-line object's event (single without one).
int BarLineKindOf(DisplayObjectRef object);

// A bar-line object at a position and x offset (pixels); answers its
// width.
int DrawBarLine(DisplayObjectRef object, int32_t position, int xOffset);
// The plain bar of a bar-start object (pass 2 only); answers 0.
int DrawPlainBar(DisplayObjectRef object);
// The plain bar line at a position (as a plain bar object draws it).
void DrawPlainBarAt(int32_t position);

}  // namespace orvandel
