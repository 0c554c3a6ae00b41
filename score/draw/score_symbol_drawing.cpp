/*
 * Draws or reports the free symbols and the two-point objects, slurs and hairpins, of the staff
 * being walked. Each entry point resolves the object to its event cell, derives a look or a shape
 * from that event and its continuation cells, and then lets the current pass choose between
 * registering a region, framing and drawing. The move pass runs the placement twice, with the old
 * and the new drag offsets; other passes use zero offsets. Placement rests on the walk context and
 * the current staff, which must both be set beforehand.
 */
#include "score/draw/score_symbol_drawing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>

#include "host/gdi/gdi_types.h"
#include "platform/drawing_primitives.h"
#include "score/draw/attached_symbols.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/thick_lines.h"
#include "score/draw/two_point_handles.h"
#include "score/layout/current_staff.h"
#include "score/model/global_format.h"
#include "score/model/score_symbol_cells.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

constexpr uint8_t kPedalController = 64;
constexpr uint8_t kMetaSlur = 64;
constexpr uint8_t kMetaHairpin = 65;
constexpr int kHairpinWidth = 8;  // 1108, the tuplet bracket's line width
constexpr int kSlurCurveSegments = 16;

// The event an object names, 0 when it lies outside the staff's events.
Ptr32 FreeObjectEvent(int32_t offset) {
  Ptr32 cell = ScoreEventAt(offset);
  if (!cell) return 0;
  const CellSpan& span = CurrentStaff().span;
  // A span whose end is 0 sets no bounds, so the cell is then accepted unchecked.
  if (span.end != 0 && !span.Holds(cell)) return 0;
  return cell;
}

// Continuation cell k (k >= 1) of an event, 0 when the event is shorter.
Ptr32 FreeObjectCell(Ptr32 event, int k) {
  const CellSpan& span = CurrentStaff().span;
  Ptr32 c = event;
  // Steps cell by cell, because the first cell that is not a continuation ends the event; jumping
  // straight to cell k could land in a later event.
  for (int i = 0; i < k; ++i) {
    c += kEventCellSize;
    if (span.end != 0 && !span.Holds(c)) return 0;
    if (!IsContinuationWord(CellWord(c))) return 0;
  }
  return c;
}

// Sixteenths of a staff space as pixels at the staff's size.
int SixteenthsToPixels(int sixteenths) {
  int64_t d = CurrentStaffMetrics().staffSpace;
  // Multiplies in 64 bits and drops to whole pixels before the size percentage is applied: 16
  // sixteenths of a staff space of 64 at 96 ppi give 98304, shifted to 96, then 6 pixels, or 3 at
  // 50 percent.
  int64_t v = (int64_t{sixteenths} * d * ScoreScale().ppi) >> 10;
  return static_cast<int>(v / 16 * ScoreScale().sizePercent / 100);
}

int32_t FreeObjectX(int32_t position) { return ScoreObjectX(position); }

bool FreeObjectHovered(int32_t offset) { return ScoreDraw().hoveredEvent >= 0 && ScoreDraw().hoveredEvent == offset; }

// The glyph and offsets of a free symbol's event; false when it draws
// nothing.
struct FreeSymbolLook {
  uint16_t glyph = 0;
  int x = 0, y = 0, size = 0;  // offsets in sixteenths, size delta
};
bool LookOfFreeSymbol(Ptr32 event, FreeSymbolLook* look) {
  uint8_t status = CellStatus(event);
  uint16_t data = CellData(event);
  uint8_t d1 = Data1OfWord(data), d2 = Data2OfWord(data);
  Ptr32 second = FreeObjectCell(event, 1);
  if ((status & 0xF0) == 0x70) {
    switch (d1) {
      // The first data byte picks the glyph page and the second the glyph within it: 62 with 5
      // gives 0x605.
      case 62: look->glyph = static_cast<uint16_t>(0x600 | d2); break;
      case 63: look->glyph = static_cast<uint16_t>(0xC00 | d2); break;
      case 66: look->glyph = static_cast<uint16_t>(0xD00 | d2); break;
      case 67: look->glyph = AttachedSymbolGlyph(d2); break;
      case 78: look->glyph = static_cast<uint16_t>(0x400 | d2); break;
      default: return false;
    }
    if (!look->glyph) return false;
  } else if ((status & 0xF0) == 0xB0 && d1 == kPedalController) {
    // In MIDI, status 0xB0 with controller 64 is the sustain pedal; here any value but 0 takes the
    // first glyph.
    look->glyph = d2 != 0 ? 0x700 : 0x701;
    if (!second) {
      // A pedal event without a continuation cell takes its distance from the working format.
      // Offsets count upward, so a positive measure puts the glyph below the top line; a measure
      // of 0 hides it.
      int height = WorkingFormat().SymbolMeasure();
      if (height == 0) return false;
      look->y = -height;
      return true;
    }
  } else {
    return false;
  }
  if (second) {
    const ScoreSymbolCellsRef cells(event);
    look->x = cells.XOffset();
    look->size = cells.SizeDelta();
    look->y = cells.YOffset();
  }
  return true;
}

void DrawFreeSymbolAt(DisplayObjectRef object, const FreeSymbolLook& look, const DragOffsets& d, int pass) {
  const ScoreDrawContext& c = ScoreDraw();
  // Drag time is added to the position before it becomes a pixel, so it follows the spacing of the
  // columns, while the x offsets are staff-space sixteenths added afterwards.
  int x = static_cast<int>(FreeObjectX(object.Position() + d.time)) + SixteenthsToPixels(look.x + d.x);
  int y = c.top - SixteenthsToPixels(look.y + d.y);
  GlyphMetrics m;
  GetGlyphMetrics(look.glyph, &m);
  int bx = x + m.x, by = y + m.y;
  int32_t event = object.EventOffset();
  switch (pass) {
    case kPassRegions:
    case kPassBand:
      ScoreRegion(&ScoreHitRegions().scoreSymbol.item, bx, by, m.width, m.height, ScoreEventData(event));
      return;
    case kPassHover:
      if (FreeObjectHovered(event)) XorFrameBox(bx - 1, by - 1, m.width + 2, m.height + 2);
      return;
    case kPassDraw:
    case kPassShowFeedback:
    case kPassMoveFeedback:
      if (pass != kPassMoveFeedback && FreeObjectHovered(event)) XorFrameBox(bx - 1, by - 1, m.width + 2, m.height + 2);
      if (MissesWalkClip(bx, by, m.width, m.height)) return;
      DrawGlyphScaled(x, y, look.glyph, std::clamp(look.size + d.size, -8, 8), kGlyphAlignNormal);
      return;
    default: return;
  }
}

// ---- two-point objects ----

struct ShapePoint {
  int x, y;
};

// The template's curve when a slur lacks its control cells: near both
// ends, one staff space to the side its variant names.
constexpr int kSlurDefaultPlace = 384;
constexpr int kSlurDefaultHeight = 16;
constexpr int kHairpinDefaultOpening = 8;

struct TwoPointShape {
  uint8_t type = 0, variant = 0;
  ShapePoint start{}, end{};
  // A slur's two control points (a cubic curve from start to end).
  ShapePoint control[2]{};
  int opening = 0;  // a hairpin's, in pixels
  host::RECT box{};
};

// The offsets of point k (0 start, 1 end) in sixteenths; 0 when the event
// lacks the cells.
void ShapePointOffsets(Ptr32 event, uint8_t type, int k, int* dx, int* dy) {
  *dx = *dy = 0;
  const ScoreSymbolCellsRef cells(event);
  if (type == kMetaSlur) {
    // A slur needs cell 3 for its start and cell 4 for its end, a hairpin cells 2 and 3; where the
    // cell is absent, that point keeps zero offsets.
    if (!FreeObjectCell(event, k == 0 ? 3 : 4)) return;
    *dx = cells.SlurPointX(k);
    *dy = cells.SlurPointY(k);
  } else {
    if (!FreeObjectCell(event, 2 + k)) return;
    *dx = cells.HairpinPointX(k);
    *dy = cells.HairpinPointY(k);
  }
}

bool ShapeOfTwoPoint(DisplayObjectRef object, Ptr32 event, const DragOffsets& d, TwoPointShape* shape) {
  uint16_t data = CellData(event);
  if ((CellStatus(event) & 0xF0) != 0x70) return false;
  shape->type = Data1OfWord(data);
  shape->variant = Data2OfWord(data);
  if (shape->type != kMetaSlur && shape->type != kMetaHairpin) return false;
  const ScoreDrawContext& c = ScoreDraw();
  auto place = [&](int32_t position, int k) {
    int dx = 0, dy = 0;
    ShapePointOffsets(event, shape->type, k, &dx, &dy);
    // Clamped before the offsets are added, so a position far off the window still gives a bounded
    // coordinate.
    int32_t x = std::clamp<int32_t>(FreeObjectX(position + d.time), -10000, 22000);
    return ShapePoint{static_cast<int>(x) + SixteenthsToPixels(dx + d.x), c.top - SixteenthsToPixels(dy + d.y)};
  };
  shape->start = place(object.Position(), 0);
  // An end before the start is taken as the start, so the shape never runs backwards in time.
  shape->end = place(std::max(object.EndPosition(), object.Position()), 1);
  // The last two entries repeat the end points so that a hairpin, which has no controls, does not
  // widen the box; a slur overwrites them. A cubic curve stays within the hull of its four points,
  // so the box needs no sampling of the curve.
  std::array<ShapePoint, 4> hull{shape->start, shape->end, shape->start, shape->end};
  int spread = 0;
  if (shape->type == kMetaSlur) {
    const ScoreSymbolCellsRef cells(event);
    const bool given = FreeObjectCell(event, 3) != 0;
    for (int i = 0; i < 2; ++i) {
      int at = given ? cells.SlurControlPlace(i) : (i == 0 ? kSlurDefaultPlace : ScoreSymbolCellsRef::kSlurPlaceWhole - kSlurDefaultPlace);
      int height = given ? cells.SlurControlHeight(i) : (shape->variant == 1 ? kSlurDefaultHeight : -kSlurDefaultHeight);
      int64_t whole = ScoreSymbolCellsRef::kSlurPlaceWhole;
      // The place is a fraction of the way along the line from start to end, and the height an
      // offset up from it: between x 100 and 300, a quarter of the whole gives 150.
      int x = shape->start.x + static_cast<int>(int64_t{shape->end.x - shape->start.x} * at / whole);
      int y = shape->start.y + static_cast<int>(int64_t{shape->end.y - shape->start.y} * at / whole);
      shape->control[i] = ShapePoint{x, y - SixteenthsToPixels(height)};
      hull[static_cast<size_t>(2 + i)] = shape->control[i];
    }
  } else {
    const bool given = FreeObjectCell(event, 3) != 0;
    shape->opening = SixteenthsToPixels(given ? ScoreSymbolCellsRef(event).HairpinOpening() : kHairpinDefaultOpening);
    spread = shape->opening;
  }
  int left = hull[0].x, right = hull[0].x, top = hull[0].y, bottom = hull[0].y;
  for (const ShapePoint& p : hull) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Right and bottom lie one past the last pixel, so width and height are plain differences and a
  // flat shape still measures 1.
  shape->box = host::RECT{left, top - spread, right + 1, bottom + spread + 1};
  return true;
}

// The point at t/n of the cubic curve from a to b with controls p and q.
ShapePoint SlurCurvePoint(ShapePoint a, ShapePoint p, ShapePoint q, ShapePoint b, int t, int n) {
  int64_t u = n - t, tt = t, nnn = int64_t{n} * n * n;
  // The weights are whole numbers that add up to n cubed, so one division at the end is enough: t
  // = 8 of 16 weighs 512, 1536, 1536 and 512 out of 4096. At t = 0 and t = n the end points come
  // out exactly.
  int64_t wa = u * u * u, wp = 3 * u * u * tt, wq = 3 * u * tt * tt, wb = tt * tt * tt;
  int64_t x = wa * a.x + wp * p.x + wq * q.x + wb * b.x;
  int64_t y = wa * a.y + wp * p.y + wq * q.y + wb * b.y;
  return ShapePoint{static_cast<int>(x / nnn), static_cast<int>(y / nnn)};
}

void DrawSlur(const TwoPointShape& shape) {
  int s = ScoreDraw().space;
  // The band: curves from the outer one inward, ends shared, the middle
  // thickest.  The controls move by 4/3 of a pixel per curve so that the
  // middle of the curve moves by one.
  int band = std::max(1, s / 4);
  int mid = (shape.start.y + shape.end.y) / 2;
  int bulge = (shape.control[0].y + shape.control[1].y) / 2;
  // Screen y grows downward: controls above the middle of the ends mean an upward arch, whose
  // inner side is below, hence +1.
  int inward = bulge < mid ? 1 : -1;
  for (int j = 0; j <= band; ++j) {
    // The division leaves whole pixels: with s = 12 the band is 3, and the four curves move their
    // controls by 0, 1, 3 and 4.
    int shift = inward * (4 * j + 1) / 3;
    ShapePoint p{shape.control[0].x, shape.control[0].y + shift};
    ShapePoint q{shape.control[1].x, shape.control[1].y + shift};
    std::array<host::POINT, kSlurCurveSegments + 1> points{};
    for (int t = 0; t <= kSlurCurveSegments; ++t) {
      ShapePoint c = SlurCurvePoint(shape.start, p, q, shape.end, t, kSlurCurveSegments);
      points[static_cast<size_t>(t)] = host::POINT{c.x, c.y};
    }
    DrawPolyline(kSlurCurveSegments + 1, points.data());
  }
}

void DrawHairpin(const TwoPointShape& shape) {
  int t = ExtendedFormatByte(kHairpinWidth);
  // Crescendo: closed at the start, open at the end; decrescendo the reverse.
  ShapePoint closed = shape.variant == 1 ? shape.end : shape.start;
  ShapePoint open = shape.variant == 1 ? shape.start : shape.end;
  // Both arms start at the closed point and are passed as offsets from it: with the open end at y
  // 50 and an opening of 4 they finish at 46 and 54.
  for (int side : {-1, 1}) DrawThickLine(closed.x, closed.y, open.x - closed.x, open.y + side * shape.opening - closed.y, t);
}

void DrawTwoPointAt(DisplayObjectRef object, Ptr32 event, const DragOffsets& d, int pass) {
  TwoPointShape shape;
  if (!ShapeOfTwoPoint(object, event, d, &shape)) return;
  const host::RECT& b = shape.box;
  int w = b.right - b.left, h = b.bottom - b.top;
  int32_t offset = object.TwoPointEvent();
  switch (pass) {
    case kPassRegions:
    case kPassBand:
      ScoreRegion(&ScoreHitRegions().scoreSymbol.item, b.left, b.top, w, h, ScoreEventData(offset));
      // A selected object's handles lie over its box.
      if (pass == kPassRegions)
        TwoPointHandles(event, host::POINT{shape.start.x, shape.start.y}, host::POINT{shape.end.x, shape.end.y});
      return;
    case kPassDragRegion:
      TwoPointHandles(event, host::POINT{shape.start.x, shape.start.y}, host::POINT{shape.end.x, shape.end.y});
      return;
    case kPassHover:
      if (FreeObjectHovered(offset)) XorFrameBox(b.left - 1, b.top - 1, w + 2, h + 2);
      return;
    case kPassDraw:
    case kPassShowFeedback:
    case kPassMoveFeedback:
      if (pass != kPassMoveFeedback && FreeObjectHovered(offset)) XorFrameBox(b.left - 1, b.top - 1, w + 2, h + 2);
      if (MissesWalkClip(b.left, b.top, w, h)) return;
      if (shape.type == kMetaSlur) DrawSlur(shape);
      else DrawHairpin(shape);
      return;
    default: return;
  }
}

bool FreeObjectVisible(int32_t position) {
  const ScoreDrawContext& c = ScoreDraw();
  return position >= c.visibleStart && position < c.visibleEnd;
}

}  // namespace

void DrawScoreSymbol(DisplayObjectRef object) {
  int pass = DrawingPass();
  Ptr32 event = FreeObjectEvent(object.EventOffset());
  FreeSymbolLook look;
  if (!event || !LookOfFreeSymbol(event, &look)) return;
  const ScoreDrawContext& c = ScoreDraw();
  if (pass == kPassMoveFeedback) {
    // The XOR image moves: erased at the old offsets, drawn at the new.
    if (!FreeObjectVisible(object.Position())) return;
    DrawFreeSymbolAt(object, look, c.oldOffsets, pass);
    DrawFreeSymbolAt(object, look, c.newOffsets, pass);
    return;
  }
  DrawFreeSymbolAt(object, look, DragOffsets{}, pass);
}

void DrawTwoPointObject(DisplayObjectRef object) {
  int pass = DrawingPass();
  Ptr32 event = FreeObjectEvent(object.TwoPointEvent());
  if (!event) return;
  const ScoreDrawContext& c = ScoreDraw();
  if (pass == kPassMoveFeedback) {
    if (!FreeObjectVisible(object.Position())) return;
    // XOR erases only an identical image, so the old offsets must be the ones the visible image
    // was last drawn with, and the event's cells must not have changed since.
    DrawTwoPointAt(object, event, c.oldOffsets, pass);
    DrawTwoPointAt(object, event, c.newOffsets, pass);
    return;
  }
  DrawTwoPointAt(object, event, DragOffsets{}, pass);
}

}  // namespace orvandel
