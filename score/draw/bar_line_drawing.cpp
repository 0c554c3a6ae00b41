/*
 * Turns a bar position into lines, boxes and repeat dots, or into a hit region, depending on the
 * drawing pass. DrawBarLine finds where the position stands on its line, picks the look that fits
 * there and works out the width before it branches on the pass, so the answered width is the same
 * in each. Regions and drawn bars share one vertical extent. The draw context, current staff,
 * scale and signature walk are read as they stand and must be set for the staff line first.
 */
#include "score/draw/bar_line_drawing.h"

#include <algorithm>

#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/thick_lines.h"
#include "score/layout/current_staff.h"
#include "score/model/global_format.h"
#include "song/signature_events.h"

namespace orvandel {

namespace {

constexpr int kBarThinLine = 6;  // extended format byte 1106
constexpr int kBarThickByte = 7;     // 1107
constexpr uint8_t kBarOwnStave = 0x04;
constexpr uint16_t kBarViewAllLines = 0x0400;
constexpr uint8_t kBarNoBarObjects = 0x80;     // global format byte 1075
constexpr uint8_t kBarNoBarAtVisibleStart = 0x10;  // global format byte 12

int32_t BarXOf(int32_t position) {
  PositionToPixel f = ScoreDraw().toX;
  return f ? f(position) : 0;
}

// The vertical extent of a bar line at a position: the staff's, or the
// system's when the first stave's next staff line covers the position.
struct BarExtent {
  int top = 0, height = 0;
};
BarExtent BarExtentAt(int32_t position) {
  const ScoreDrawContext& c = ScoreDraw();
  const CurrentStaffState& st = CurrentStaff();
  const SignatureWalkState& w = ScoreSignatureWalk();
  // The system extent needs all three conditions; otherwise the staff's own extent holds, and an
  // extent height of 0 or less falls back to the staff height.
  if (c.staveIndex == 0 && w.systemBarHeight > 0 && StaffCoversPosition(position))
    return {w.systemBarTop, w.systemBarHeight};
  BarExtent e{c.top + st.extentTop, st.extentHeight};
  if (e.height <= 0) e.height = c.height;
  return e;
}

int BarRepeatDotsY() {
  const ScoreDrawContext& c = ScoreDraw();
  // The division drops the remainder: 9 lines give (9 - 6) / 2 = 1, so the dots move down one
  // space.
  return c.lines == 5 ? c.top : c.top + (c.lines - 6) / 2 * c.space;
}

void BarThinLine(int x, const BarExtent& e, int thin) { DrawThickVLine(x, e.top, e.height, thin); }
void BarThickBox(int x, const BarExtent& e, int t) { FillSignedBox(x, e.top, t, e.height); }

}  // namespace

BarLineMetrics CurrentBarLineMetrics() {
  BarLineMetrics m;
  const int ppi = ScoreScale().ppi;
  const int g = ExtendedFormatByte(kBarThickByte);
  m.thin = ExtendedFormatByte(kBarThinLine);
  // The product is formed before the shift: a format byte of 4 at 300 ppi gives a gap of 2400 >>
  // 10 = 2 and a thick line of 3600 >> 10 = 3. At low resolution the shift can reach 0, hence the
  // minimum of 1.
  m.gap = std::max(1, 2 * g * ppi >> 10);
  m.thick = std::max(1, 3 * g * ppi >> 10);
  m.hr = ScoreScale().highResolution ? 1 : 0;
  return m;
}

int BarStartPlace(int32_t position) {
  const ScoreDrawContext& c = ScoreDraw();
  // The visible start is tested first, so a position that is also the line start answers 3.
  if (position == c.visibleStart) return 3;
  if (position == c.lineStart) return c.firstLinkEmpty ? 2 : 1;
  return 0;
}

int BarEndPlace(int32_t position) {
  const ScoreDrawContext& c = ScoreDraw();
  if (position == c.visibleEnd) return 3;
  if (position == c.lineEnd) return ScoreSignatureWalk().lastLinkEmpty ? 2 : 1;
  return 0;
}

int BarLineKindOf(DisplayObjectRef object) {
  const Ptr32 event = SignatureEventAt(object.BarLineEvent());
  if (!event || !IsBarLineEvent(event)) return kBarSingle;
  return Data2OfWord(CellData(event));
}

// Tests no pass itself, so callers must already be in the drawing pass.
void DrawPlainBarAt(int32_t position) {
  const BarLineMetrics m = CurrentBarLineMetrics();
  BarThinLine(static_cast<int>(BarXOf(position)), BarExtentAt(position), m.thin);
}

int DrawPlainBar(DisplayObjectRef object) {
  if (DrawingPass() != kPassDraw) return 0;
  const ScoreDrawContext& c = ScoreDraw();
  const GlobalFormatRef format = WorkingFormat();
  if (format.NotationOptions() & kBarNoBarObjects) return 0;
  if ((CurrentStaff().staveFlags & kBarOwnStave) == 0 && (c.viewOptions & kBarViewAllLines) == 0) return 0;
  const int32_t p = object.Position();
  if (c.staffLineCount == 1) {
    if (p == c.lineStart && c.firstLinkEmpty) return 0;
    if (p == c.visibleStart && (format.SignatureByte() & kBarNoBarAtVisibleStart)) return 0;
  }
  DrawPlainBarAt(p);
  return 0;
}

int DrawBarLine(DisplayObjectRef object, int32_t position, int xOffset) {
  const ScoreDrawContext& c = ScoreDraw();
  const BarLineMetrics m = CurrentBarLineMetrics();
  const int o = m.gap, t = m.thick, s = c.space;
  const int start = BarStartPlace(position);
  const int end = BarEndPlace(position);
  int kind = BarLineKindOf(object);
  const int x = static_cast<int>(BarXOf(position)) + xOffset;
  const int pass = DrawingPass();

  // An end and begin repeat at a visible end or a line end that continues
  // nowhere closes the repeat only; at the visible start or a line start
  // that continues nothing it opens it only.
  int look = kind;
  if (kind == kBarEndBeginRepeat) {
    if (end == 3 || end == 2) look = kBarEndRepeat;
    else if (start == 3 || start == 2) look = kBarBeginRepeat;
  }
  if (look == kBarBeginRepeat && end == 3) look = kBarDouble;

  // The width follows the event's kind, not the look. With gap 2, thick 3, space 8 and hr 0, a
  // begin repeat takes 13, and an end and begin repeat 2 + 12 = 14 inside a line but 13 at its
  // start.
  int width = m.hr;
  if (kind == kBarBeginRepeat && end != 3) width += o + t + s;
  if (kind == kBarEndBeginRepeat && end == 0) width += start == 0 ? o + 4 * t : o + t + s;

  if (pass == kPassRegions || pass == kPassBand) {
    const BarExtent e = BarExtentAt(position);
    int left = x - s / 2;
    // Only the left edge moves out, over the parts drawn left of x; the width below makes up for
    // it, so the right edge stays at x + s / 2 + width.
    if (kind != kBarSingle && end != 0) left -= s;
    const Ptr32 event = SignatureEventAt(object.BarLineEvent());
    ScoreRegion(&SignatureHitRegions().bar.item, left, e.top, x - s / 2 - left + width + s, e.height,
                event ? host::HostPtr(event) : nullptr);
    return width;
  }
  if (pass != kPassDraw) return width;

  // At a start the plain bar, drawn without xOffset, stands in for most looks, which is why their
  // cases below test for start == 0. A begin repeat is still drawn as well.
  if (start != 0) DrawPlainBarAt(std::max(c.lineStart, c.visibleStart));
  const BarExtent e = BarExtentAt(position);
  const int dotsY = BarRepeatDotsY();
  switch (look) {
    case kBarShort:
      if (start == 0) DrawThickVLine(x, c.top + s, 2 * s, m.thin);
      break;
    case kBarDouble:
      if (start == 0) {
        BarThinLine(x - m.hr - 1 - o, e, m.thin);
        BarThinLine(x, e, m.thin);
      }
      break;
    case kBarBeginRepeat:
      BarThickBox(x, e, t);
      BarThinLine(x + o + t, e, m.thin);
      DrawGlyph(x + o + t, dotsY, kGlyphRightRepeatDots);
      break;
    case kBarEndBeginRepeat:
      // Inside a line only (the places above were turned into one half);
      // at a line start that continues another line nothing is drawn.
      if (start == 0) {
        DrawGlyph(x, dotsY, kGlyphLeftRepeatDots);
        BarThickBox(x, e, t);
        BarThickBox(x + o + t, e, t);
        DrawGlyph(x + o + 2 * t, dotsY, kGlyphRightRepeatDots);
      }
      break;
    case kBarEndRepeat:
      if (start == 0) {
        DrawGlyph(x - m.hr - 1 - o - t, dotsY, kGlyphLeftRepeatDots);
        BarThinLine(x - m.hr - 1 - o - t, e, m.thin);
        // Ends at x and grows leftward, so this look needs no extra width: with x = 200, gap 2,
        // thick 3 and hr 0, the box starts at 197 and the thin line stands at 194.
        BarThickBox(x - t, e, t);
      }
      break;
    case kBarFinal:
      if (start == 0) {
        BarThinLine(x - m.hr - 1 - o - t, e, m.thin);
        BarThickBox(x - t, e, t);
      }
      break;
    case kBarDashed:
      if (start == 0 && !ScoreScale().printing) DrawPatternVLine(x, e.top, e.height, m.thin);
      break;
    // Takes single bars and also kind numbers outside the enum.
    default:
      BarThinLine(x, e, m.thin);
      break;
  }
  return width;
}

}  // namespace orvandel
