/*
 * Draws score lines whose thickness follows the output resolution. Apart from the pattern line, a
 * thickness under two pixels goes to a one-pixel primitive, and a larger one is converted to
 * pixels and filled. Level and upright fills end in FillSignedBox, slanted ones in
 * FillParallelogram, and both consult the raster mode themselves.
 */
#include "score/draw/thick_lines.h"

#include <cstdlib>

#include "host/gdi/dc.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "score/draw/glyph_drawing.h"

namespace orvandel {

namespace {

bool ThickXorMode() { return ScoreScale().rasterMode == kGlyphRopXor; }
int ThickPixels(int t) { return t * ScoreScale().ppi / 300; }
// Integer division truncates, so what counts as thick here is at least two pixels: at 96 ppi, t =
// 6 gives 576 and stays thin, while t = 7 gives 672 and becomes 2.
bool ThinLine(int t) {
  int q = t * ScoreScale().ppi;
  return q > -600 && q < 600;
}

// Runs `draw` with the port's DC in the NOT-XOR mix mode.
template <class F>
void WithXorMix(F draw) {
  host::HDC dc = Port().dc;
  if (!dc) return;
  int old = host::SetROP2(dc, host::R2_NOTXORPEN);
  draw();
  host::SetROP2(dc, old);
}

}  // namespace

void FillSignedBox(int x, int y, int w, int h) {
  if (w < 0) {
    // The start pixel stays covered: x = 10, w = -3 becomes x = 8, w = 3, columns 8 to 10.
    x += w + 1;
    w = -w;
  }
  if (h < 0) {
    y += h + 1;
    h = -h;
  }
  if (ThickXorMode()) InvertBox(x, y, w, h);
  else FillBox(x, y, w, h);
}

void DrawThickHLine(int x, int y, int length, int t) {
  if (ThinLine(t)) {
    if (ThickXorMode()) XorHLine(x, y, length);
    else DrawHLine(x, y, length);
    return;
  }
  int p = ThickPixels(t);
  if (p < 0) {
    y += p + 1;
    p = -p;
  }
  FillSignedBox(x, y, length, p);
}

void DrawThickVLine(int x, int y, int length, int t) {
  if (ThinLine(t)) {
    if (ThickXorMode()) XorVLine(x, y, length);
    else DrawVLine(x, y, length);
    return;
  }
  int p = ThickPixels(t);
  if (p < 0) {
    x += p + 1;
    p = -p;
  }
  FillSignedBox(x, y, p, length);
}

void DrawPatternVLine(int x, int y, int length, int t) {
  DrawVLinePattern(x, y, length);
  int q = std::abs(t) * ScoreScale().ppi;
  if (q <= 600) return;
  // A q of 900 adds one line, 901 adds two.
  int more = (q - 301) / 300;
  int step = t > 0 ? 1 : -1;
  for (int i = 1; i <= more; ++i) DrawVLinePattern(x + i * step, y, length);
}

void FillParallelogram(int x, int y, int ax, int ay, int bx, int by) {
  host::POINT points[4] = {{x, y}, {x + ax, y + ay}, {x + ax + bx, y + ay + by}, {x + bx, y + by}};
  if (ThickXorMode()) WithXorMix([&] { FillPolygon(4, points); });
  else FillPolygon(4, points);
}

void DrawThickLine(int x, int y, int dx, int dy, int t) {
  bool xorMode = ThickXorMode();
  if (!xorMode && dy == 0) {
    DrawThickHLine(x, y, dx, t);
    return;
  }
  if (!xorMode && dx == 0) {
    DrawThickVLine(x, y, dy, t);
    return;
  }
  if (ThinLine(t)) {
    if (xorMode) WithXorMix([&] { DrawLineBy(x, y, dx, dy); });
    else DrawLineBy(x, y, dx, dy);
    return;
  }
  int p = ThickPixels(t);
  // Thickness is added along y for flatter lines and along x for steeper or 45-degree ones, not at
  // right angles to the line.
  if (std::abs(dx) > std::abs(dy)) FillParallelogram(x, y, dx, dy, 0, p);
  else FillParallelogram(x, y, dx, dy, p, 0);
}

void DrawThickPolyline(int n, const host::POINT* points, int t) {
  if (n < 2 || !points) return;
  if (ScoreScale().highResolution) {
    for (int i = 0; i + 1 < n; ++i)
      DrawThickLine(points[i].x, points[i].y, points[i + 1].x - points[i].x, points[i + 1].y - points[i].y, t);
    return;
  }
  DrawPolyline(n, points);
}

}  // namespace orvandel
