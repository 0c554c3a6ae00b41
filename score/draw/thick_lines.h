// The thickness-aware lines and boxes of score drawing.  Positions are
// pixels of the drawing port; a thickness t is in 1/300 inch and becomes
// t x ScorePpi / 300 pixels.  Lines with |t x ppi| below 600 are
// one-pixel lines; thicker ones are filled boxes or parallelograms, a
// negative thickness putting the box on the other side of the line.  In
// the glyph XOR raster mode (drag feedback) lines and boxes invert what lies
// below.  User-interface thread only.
#pragma once

#include "host/gdi/gdi_types.h"

namespace orvandel {

void DrawThickHLine(int x, int y, int length, int t);
void DrawThickVLine(int x, int y, int length, int t);
// A one-pixel line in the pattern brush, with (|t| x ppi - 301) / 300 more
// beside it (to the right for t > 0) when |t| x ppi exceeds 600.
void DrawPatternVLine(int x, int y, int length, int t);
void DrawThickLine(int x, int y, int dx, int dy, int t);
// A box of a width or height of either sign (x + w + 1 for a negative w).
void FillSignedBox(int x, int y, int w, int h);
// n - 1 thick segments on high-resolution output, else one polyline of
// one-pixel segments.
void DrawThickPolyline(int n, const host::POINT* points, int t);
// The parallelogram of the corner (x, y) and the sides (ax, ay), (bx, by).
void FillParallelogram(int x, int y, int ax, int ay, int bx, int by);

}  // namespace orvandel
