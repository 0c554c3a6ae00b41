/*
 * Composes widgets from boxes, lines and fills on the current port, computing all geometry from
 * the arguments at each call. Scroll bars, faders and sliders first limit the thumb or cap to its
 * track, then paint the track pieces around it; the fader and slider take their cap size from the
 * matching size function. Two shared flags, handed out by reference, alter the look of the
 * triangle and the panel frame. Routines that change the pen or text colour restore them at the
 * end, so early returns must not slip in between.
 */
#include "platform/widget_rendering.h"

#include <algorithm>

#include "forms/bitmap_textures.h"
#include "forms/form_boxes.h"
#include "forms/item_drawing.h"
#include "forms/walk_context.h"
#include "host/gdi.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/knob_drawing.h"

namespace orvandel {
namespace {

inline constexpr uint16_t kTrackFill = 3;
inline constexpr uint16_t kCapStyle = 0x8001;  // text-colour ring, erased
inline constexpr int kLightRow = 46;           // grey 237
inline constexpr int kLightShadowRow = 52;     // grey 128
inline constexpr int kShadowRow = 58;          // grey 18
inline constexpr int kWindowArea = 10000;

struct WidgetFlags {
  uint8_t solidGlyph = 0;
  uint8_t lightShadow = 0;
};
WidgetFlags& Widgets() {
  static WidgetFlags flags;
  return flags;
}

// A track of a fader: the control background, a left line and a groove
// down its middle from 5 pixels below its top when longer than 5 pixels.
void VFaderTrack(int x, int y, int w, int length) {
  // A fader cap pushed to the top leaves an upper track of -1 pixels, which ends here.
  if (length <= 0) return;
  FillControlBackground(x, y, w, length);
  DrawVLine(x, y, length);
  if (length > 5) DrawVGroove(x + w / 2 - 1, y + 5, length - 5);
}

}  // namespace

uint8_t& SolidGlyphFlag() { return Widgets().solidGlyph; }
uint8_t& LightShadowFlag() { return Widgets().lightShadow; }

void DrawHScrollBar(int x, int y, int w, int h, int p, int l) {
  l = std::min(std::max(l, kScrollThumbMin), w);
  // This runs before the size check, so the upper bound is held at 0 or more; std::clamp needs its
  // bounds in order. With w 100, l 5 and p 95, the thumb grows to 16 and p drops to 84.
  p = std::clamp(std::min(p, w - l), 0, std::max(w, 0));
  if (w <= 0 || h <= 0) return;
  FrameBox(x, y, w, h);
  DrawBox(x, y, p, h, kTrackFill);
  EraseBox(x + p, y, l, h);
  FrameBox(x + p + 1, y + 1, l - 2, h - 2);
  const int rest = w - p - l;
  if (rest >= 2) DrawBox(x + p + l + 1, y, rest - 1, h, kTrackFill);
}

void DrawVScrollBar(int x, int y, int w, int h, int p, int l) {
  if (h <= 0 || w <= 0) return;
  // The thumb is at least one text line high, taken from the port when it has a line height and
  // from the font metrics otherwise.
  int minimum = Port().standardLineHeight > 0 ? Port().standardLineHeight : FontMetricsOf(2).lineHeight;
  l = std::min(std::max(l, minimum), h);
  p = std::clamp(std::min(p, h - l), 0, h);
  FrameBox(x, y, w, h);
  DrawBox(x, y, w, p, kTrackFill);
  EraseBox(x, y + p, w, l);
  FrameBox(x + 1, y + p + 1, w - 2, l - 2);
  const int rest = h - p - l;
  if (rest >= 2) DrawBox(x, y + p + l + 1, w, rest - 1, kTrackFill);
}

void DrawHBar(int x, int y, int w, int f, int h, uint16_t style) {
  const int ix = x + 1, iy = y + 1, iw = w - 2, ih = h - 2;
  if (iw < 1) return;
  FrameBox(ix, iy, iw, ih);
  // An overlong f fills the bar: w 102 leaves 100 inside, so f 130 becomes 100 and the erased part
  // has width 0.
  f = std::clamp(f, 0, iw);
  if (f > 0) DrawBox(ix, iy, f, ih, style);
  EraseBox(ix + f, iy, iw - f, ih);
}

void DrawSplitBar(int x, int y, int w, int h, int e, uint16_t upper, uint16_t lower) {
  e = std::clamp(e, 0, std::max(h, 0));
  if (h - e > 0) DrawBox(x, y, w, h - e, upper);
  if (e > 0) DrawBox(x, y + h - e, w, e, lower);
}

void DrawFramedSplitBar(int x, int y, int w, int h, int e, uint16_t upper, uint16_t lower) {
  if (w > 2) {
    FrameBox(x + 1, y + 1, w - 2, h - 2);
    ++x;
    ++y;
    w -= 2;
    h -= 2;
    // e counts from the outer bottom edge, and the inner box ends one pixel higher. Taking one off
    // keeps the split on the same row: for h 20 and e 10 it is y + 10 with or without the frame.
    --e;
  }
  DrawSplitBar(x, y, w, h, e, upper, lower);
}

int VFaderCapLength(int h) {
  const int f = h - 2;
  if (f < 5) return 0;
  // The cap grows with the track and then jumps to the maximum: f 40 gives 6, f 79 gives 10, f 80
  // gives 16.
  return f < 80 ? f / 8 + 1 : kFaderCapMax;
}

void DrawVFader(int x, int y, int w, int h, int position) {
  const int c = VFaderCapLength(h);
  if (c == 0 || w < 3) return;
  const int f = h - 2, ix = x + 1, iy = y + 1, iw = w - 2;
  // f is at least 5 here and the cap is shorter than f, so the range is never empty.
  position = std::clamp(position, 0, f - c);
  FrameBox(ix, iy, iw, f);
  DrawVLineWindowPen(x + w - 1, y, h);
  DrawHLine(ix, iy, iw);
  // The cap's rows: below the upper track, `position` rows above the end.
  const int capTop = iy + f - position - c;
  // The line at iy takes one row, hence the start one lower. With h 102 and position 30, f is 100
  // and the cap 16: one line, 53 rows of track, 16 of cap and 30 below add up to 100.
  VFaderTrack(ix, iy + 1, iw, capTop - iy - 1);
  DrawBox(ix, capTop, iw, c, kCapStyle);
  // Above 60 pixels the cap is at least 8 long, so the inner lengths c - 4 and c - 6 stay
  // positive.
  if (iw > 15 && f > 60) {
    DrawHLine(ix + 2, capTop + 2, iw - 4);
    DrawVLine(ix + 2, capTop + 2, c - 4);
    DrawBox(ix + 3, capTop + 3, iw - 6, c - 6, 5);
  }
  if (position >= 3) VFaderTrack(ix, capTop + c, iw, position);
  DrawHLineWindowPen(ix, iy + f, iw);
}

int HSliderCapWidth(int w, int h) {
  const int iw = w - 4, ih = h - 4;
  if (iw < 5) return 0;
  return ih < 80 ? iw / 8 + 1 : kFaderCapMax;
}

void DrawHSlider(int x, int y, int w, int h, int position) {
  FrameBox(x + 1, y + 1, w - 2, h - 2);
  const int ix = x + 2, iy = y + 2, iw = w - 4, ih = h - 4;
  DrawSunkenFrame(ix, iy, iw, ih);
  const int cap = HSliderCapWidth(w, h);
  // Both frames are already drawn by now, so a box too narrow for a cap still shows them.
  if (cap == 0) return;
  position = std::clamp(position, 0, iw - cap);
  if (position > 0) FillControlBackground(ix, iy, position, ih);
  DrawBox(ix + position, iy, cap, ih + 1, kCapStyle);
  // The three pieces fill the inner width: for iw 80, cap 11 and position 20, 49 pixels remain on
  // the right.
  const int right = iw - position - cap;
  if (right > 0) FillControlBackground(ix + position + cap, iy, right, ih);
}

void DrawFramedBox(int x, int y, int w, int h) {
  PushTextRgb();
  SetTextColorRow(kLightRow);
  FillBox(x - 2, y - 2, w + 2, 2);
  FillBox(x - 2, y, 2, h);
  // The flag changes these bands only; the rounded outline below uses the dark row either way.
  SetTextColorRow(Widgets().lightShadow ? kLightShadowRow : kShadowRow);
  FillBox(x + w - 1, y + h - 1, 2, 2);
  FillBox(x, y + h + 1, w, 1);
  FillBox(x + w + 1, y, 1, h);
  if (host::HDC dc = Port().dc) {
    SetPenColor(BrushRowColour(kShadowRow));
    ApplyPen();
    // The hollow brush keeps RoundRect from painting over the box's contents, and the previous
    // brush is selected back afterwards.
    host::HGDIOBJ brush = host::SelectObject(dc, host::GetStockObject(host::HOLLOW_BRUSH));
    host::RoundRect(dc, x - 3, y - 3, x + w + 1, y + h + 1, 6, 6);
    host::SelectObject(dc, brush);
    PenFollowsText();
  }
  PopTextRgb();
}

void DrawShadowBox(int x, int y, int w, int h) {
  FrameBox(x, y, w, h);
  DrawHLine(x - 2, y - 2, w + 3);
  DrawVLine(x - 2, y - 1, h + 2);
}

void DrawInsetBox(int x, int y, int w, int h) {
  PushTextRgb();
  PushForeColor();
  SetForeColor(&kInsetUpperLeft);
  DrawHLine(x - 1, y - 1, w + 1);
  DrawVLine(x - 1, y - 1, h + 1);
  SetForeColor(&kInsetLowerRight);
  DrawHLine(x - 1, y + h, w + 2);
  DrawVLine(x + w, y - 1, h + 2);
  // Pops mirror the pushes in reverse order. The edges lie just outside the box, so the erase that
  // follows leaves them standing.
  PopForeColor();
  PopTextRgb();
  EraseBox(x, y, w, h);
}

void DrawVGroove(int x, int y, int length) {
  DrawVLine(x, y, length);
  DrawVLineWindowPen(x + 1, y, length);
}

void DrawHGroove(int x, int y, int length) {
  DrawHLine(x, y, length);
  DrawHLineWindowPen(x, y + 1, length);
}

int TriangleSize(int w, int h) {
  const int m = std::min(w - 2, h);
  // Small boxes still get size 1. A 14 x 12 box gives m 12 and size 5.
  return m > 3 ? m / 2 - 1 : 1;
}

void DrawTriangle(int x, int y, int w, int h, bool down) {
  // Only the background depends on the walk's drawing flag; the glyph is drawn in any case.
  if (Walk().drawing) FillBackground(x, y, w, h);
  if (Port().reverse) SetPenColor(kPaletteWhite);
  const int s = TriangleSize(w, h);
  const int cx = x + (w - 2) / 2, cy = y + h / 2;
  // With the white pen set the lines keep it (it no longer follows the text).
  auto line = [&](int ax, int ay, int length, bool horizontal) {
    if (horizontal) DrawHLine(ax, ay, length);
    else DrawVLine(ax, ay, length);
  };
  if (Widgets().solidGlyph) {
    // Each step moves one pixel in and shortens the line by two, so size 5 gives lengths 10, 8, 6
    // and so on down to 0.
    for (int i = 0; i <= s; ++i) {
      if (down) line(cx - s + i, cy - s / 2 + i, 2 * s - 2 * i, true);
      else line(cx - s / 2 + i, cy - s + i, 2 * s - 2 * i, false);
    }
  } else {
    host::POINT points[4];
    if (down) {
      points[0] = {cx - s, cy - s / 2};
      points[1] = {cx + s, cy - s / 2};
      points[2] = {cx, cy - s / 2 + s};
    } else {
      points[0] = {cx - s / 2, cy - s};
      points[1] = {cx - s / 2 + s, cy};
      points[2] = {cx - s / 2, cy + s};
    }
    // A polyline does not close itself, so the first corner is repeated.
    points[3] = points[0];
    DrawPolyline(4, points);
  }
  PenFollowsText();
}

void FillIfDrawing(int x, int y, int w, int h, uint16_t style) {
  // Both conditions must hold: the walk is drawing and bit 0 of the redraw parts is set.
  if (Walk().drawing && (RedrawParts() & 1)) DrawBox(x, y, w, h, style);
}

void FillWindowStyle1() { FillIfDrawing(-kWindowArea, -kWindowArea, 2 * kWindowArea, 2 * kWindowArea, 1); }
void FillWindowStyle8() { FillIfDrawing(-kWindowArea, -kWindowArea, 2 * kWindowArea, 2 * kWindowArea, 8); }

void EraseWindowArea() {
  // Unlike the style fills, this does not look at the redraw parts.
  if (Walk().drawing) DrawBackgroundTexture(-kWindowArea, -kWindowArea, 2 * kWindowArea, 2 * kWindowArea, 0, 0);
}

// Arguments narrow to 16 bits at the call, so callers must keep them within -32768 to 32767.
void OrPatternBoxAt(int16_t x, int16_t y, int16_t w, int16_t h) { OrPatternBox(x, y, w, h); }

}  // namespace orvandel
