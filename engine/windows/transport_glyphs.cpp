#include "engine/windows/transport_glyphs.h"

#include <algorithm>
#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

void Triangle(int x1, int y1, int x2, int y2, int x3, int y3) {
  host::POINT p[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
  FillPolygon(3, p);
}

// A disc filling the box (x, y, d, d) in the text colour, row by row (the
// port's ellipse fill paints white, which a light button face hides).
void Disc(int x, int y, int d) {
  if (d <= 0) return;
  // In doubled units from the centre, so an even diameter stays centred:
  // a row's span is the widest with span^2 + dy^2 <= d^2.
  const int64_t d2 = int64_t{d} * d;
  for (int row = 0; row < d; ++row) {
    const int64_t dy = 2 * row + 1 - d;
    int span = 1;
    while (span < d && int64_t{span + 1} * (span + 1) + dy * dy <= d2) ++span;
    FillBox(x + (d - span) / 2, y + row, span, 1);
  }
}

}  // namespace

void DrawTransportGlyph(int glyph, int x, int y, int w, int h) {
  // The symbol's square: half the smaller side, centred.
  int s = std::max(4, std::min(w, h) / 2);
  int gx = x + (w - s) / 2, gy = y + (h - s) / 2;
  switch (glyph) {
    case kGlyphRecord:
      Disc(gx, gy, s);
      break;
    case kGlyphPause: {
      int bar = std::max(1, s / 3);
      FillBox(gx, gy, bar, s);
      FillBox(gx + s - bar, gy, bar, s);
      break;
    }
    case kGlyphPlay:
      Triangle(gx, gy, gx + s, gy + s / 2, gx, gy + s);
      break;
    case kGlyphStop:
      FillBox(gx, gy, s, s);
      break;
    case kGlyphCycle: {
      // Two arrows chasing each other round a frame.
      FrameBox(gx, gy + s / 4, s, s / 2 + 1);
      int a = std::max(2, s / 4);
      Triangle(gx + s / 2, gy + s / 4 - a, gx + s / 2 + a, gy + s / 4, gx + s / 2, gy + s / 4 + a);
      Triangle(gx + s / 2, gy + 3 * s / 4 - a, gx + s / 2 - a, gy + 3 * s / 4, gx + s / 2, gy + 3 * s / 4 + a);
      break;
    }
    case kGlyphPunch:
      // The punch window: two posts with the span between them.
      FillBox(gx, gy, std::max(1, s / 6), s);
      FillBox(gx + s - std::max(1, s / 6), gy, std::max(1, s / 6), s);
      FillBox(gx, gy + s / 2 - 1, s, 2);
      break;
    case kGlyphRewind:
      Triangle(gx + s / 2, gy, gx, gy + s / 2, gx + s / 2, gy + s);
      Triangle(gx + s, gy, gx + s / 2, gy + s / 2, gx + s, gy + s);
      break;
    case kGlyphForward:
      Triangle(gx, gy, gx + s / 2, gy + s / 2, gx, gy + s);
      Triangle(gx + s / 2, gy, gx + s, gy + s / 2, gx + s / 2, gy + s);
      break;
    case kGlyphClick: {
      // A metronome: its body and the pendulum.
      Triangle(gx + s / 2, gy, gx + s, gy + s, gx, gy + s);
      DrawLineTo(gx + s / 2, gy + s - 1, gx + s, gy);
      break;
    }
    case kGlyphRestart:
      // A bar back to the start with an arrow to it.
      FillBox(gx, gy, std::max(1, s / 5), s);
      Triangle(gx + s, gy, gx + s / 4, gy + s / 2, gx + s, gy + s);
      break;
    case kGlyphSync: {
      // Two clock faces joined.
      int r = s / 2;
      FrameBox(gx, gy + s / 4, r, r);
      FrameBox(gx + s - r, gy + s / 4, r, r);
      DrawHLine(gx + r, gy + s / 2, s - 2 * r);
      break;
    }
    default:
      break;
  }
}

void DrawTransportIcon(int icon, int x, int y, int w, int h) {
  if (icon != kTransportSongIcon || w < 6 || h < 6) return;
  int s = std::min(w, h) - 2;
  int px = x + (w - s) / 2, py = y + (h - s) / 2;
  // A page with a folded corner and a note on it.
  FrameBox(px, py, s * 3 / 4, s);
  DrawLineTo(px + s * 3 / 4 - s / 4, py, px + s * 3 / 4 - 1, py + s / 4);
  int head = std::max(2, s / 4);
  Disc(px + s / 8, py + s - head - s / 8, head + 1);
  DrawVLine(px + s / 8 + head, py + s / 4, s - head - s / 4 - s / 8 + head / 2);
}

}  // namespace orvandel
