/*
 * Draws the display list of a staff line object by object, along with its staff lines, name box,
 * rests and tuplet brackets. DrawDisplayObject filters an object by pass and dispatches it by
 * kind. BeginTuplet opens the single shared tuplet, chords and rests add themselves through
 * NoteTupletMember, and the first one at or past its end closes it and has the bracket drawn, so
 * objects must come in order of position. ResetBeamState has to run before a staff's objects, or
 * beam, tie and tuplet state would carry over from the staff before.
 */
#include "score/draw/display_list_drawing.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "host/mem/address_space.h"
#include "platform/boxed_text.h"
#include "platform/drawing_primitives.h"
#include "platform/text.h"
#include "score/draw/chord_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/notation_object_drawing.h"
#include "score/draw/score_symbol_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/staff_group_lines.h"
#include "score/draw/thick_lines.h"
#include "score/layout/staff_line_record.h"
#include "score/model/score_hooks.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

TupletState g_tuplet;

// Format bytes: offsets 1100 + index of the extended layout.
constexpr int kDotDistance = 0;        // 1100: first dot, sixteenths of a head width
// DrawDots adds 4 to this byte, so a stored 0 still spaces the dots a quarter of a head width
// apart.
constexpr int kDotStep = 1;            // 1101: between dots, less 4
constexpr int kTupletLineWidth = 8;    // 1108
constexpr int kStaffLineWidth = 12;    // 1112
constexpr int kLedgerLineWidth = 15;   // 1115


// Answers 0 while the context has no position mapping.
int32_t XOf(int32_t position) {
  PositionToPixel f = ScoreDraw().toX;
  return f ? f(position) : 0;
}

bool EventSelected(int32_t offset) {
  Ptr32 cell = ScoreEventAt(offset);
  return cell && IsCellSelected(cell);
}

bool ChordHasSelectedNote(DisplayObjectRef chord) {
  for (int i = 0; i < chord.NoteCount(); ++i)
    if (EventSelected(chord.Note(i).EventOffset())) return true;
  return false;
}

bool ChordHasNote(DisplayObjectRef chord, int32_t event) {
  for (int i = 0; i < chord.NoteCount(); ++i)
    if (chord.Note(i).EventOffset() == event) return true;
  return false;
}

void DrawObjectOnce(DisplayObjectRef object) {
  switch (object.Kind()) {
    case kObjectSymbol: DrawScoreSymbol(object); break;
    case kObjectTwoPoint: DrawTwoPointObject(object); break;
    case kObjectClef: DrawClefObject(object); break;
    case kObjectKey: DrawKeySignatureObject(object); break;
    case kObjectTime: DrawTimeSignatureObject(object); break;
    case kObjectBarNumber: DrawBarObject(object); break;
    case kObjectChord: DrawChord(object); break;
    case kObjectRest: DrawRest(object); break;
    case kObjectText: DrawTextObject(object); break;
    case kObjectTuplet: BeginTuplet(object); break;
    default: break;  // the rest has no look
  }
}

// The x of the bar line that closes the bar of `object` (the end object's
// when no bar follows on this staff line).
int32_t NextBarX(DisplayObjectRef object) {
  // An object of size 0 ends the list and must stop the scan; the result then falls back to the
  // object's own x.
  for (DisplayObjectRef o = object.Next(); o.Size() != 0; o = o.Next()) {
    uint8_t k = o.Kind();
    if (k == kObjectBarNumber || k == kObjectBarLine || k == kObjectEnd) return XOf(o.Position());
  }
  return XOf(object.Position());
}

void CloseTuplet() {
  int pass = DrawingPass();
  if (pass == kPassRegions || pass == kPassDraw) {
    DrawTupletBracket();
    // DrawTupletBracket closes the tuplet itself once it gets through. It returns early for one
    // without members or width, which is then closed below, as in the passes that draw no bracket.
    if (!g_tuplet.open) return;
  }
  g_tuplet.open = 0;
  g_tuplet.members = 0;
}

// A vertical hook from y reaching `length` pixels (either sign): the rows
// y .. y + length - 1 downwards, y + length + 1 .. y upwards, as a signed
// box covers them.
void TupletHook(int x, int y, int length, int t) {
  if (length < 0) {
    // For y = 100 and length -8 the box starts at 93 and is 8 high, covering rows 93 to 100.
    y += length + 1;
    length = -length;
  }
  DrawThickVLine(x, y, length, t);
}

}  // namespace

TupletState& ScoreTuplet() { return g_tuplet; }

bool ObjectPassesFilter(DisplayObjectRef object, int pass) {
  uint8_t kind = object.Kind();
  if (pass == kPassMoveFeedback || pass == kPassShowFeedback) {
    switch (kind) {
      case kObjectText:
      case kObjectSymbol: return EventSelected(object.EventOffset());
      case kObjectTwoPoint: return EventSelected(object.TwoPointEvent());
      case kObjectBarNumber:
      case kObjectTuplet: return false;
      case kObjectChord:
        // Such a chord passes without a selected note so that its beam, tie and symbol routines
        // still run; DrawChord itself leaves out the unselected heads.
        if (pass == kPassShowFeedback && (object.BeamCounts() != 0 || object.SymbolCount() != 0)) return true;
        return ChordHasSelectedNote(object);
      default: return true;
    }
  }
  if (pass == kPassHover) {
    // A negative offset means nothing is hovered. The tests for >= 0 keep it from matching an
    // object whose own event offset is negative.
    int32_t hovered = ScoreDraw().hoveredEvent;
    switch (kind) {
      case kObjectText:
      case kObjectSymbol: return hovered >= 0 && object.EventOffset() == hovered;
      case kObjectTwoPoint: return hovered >= 0 && object.TwoPointEvent() == hovered;
      case kObjectBarNumber:
      case kObjectTuplet: return false;
      case kObjectChord: return hovered >= 0 && ChordHasNote(object, hovered);
      default: return true;
    }
  }
  return true;
}

void DrawDisplayObject(DisplayObjectRef object) {
  int pass = DrawingPass();
  if (!ObjectPassesFilter(object, pass)) return;
  DrawObjectOnce(object);
  if (pass != kPassMoveFeedback) return;
  switch (object.Kind()) {
    case kObjectClef:
    case kObjectKey:
    case kObjectTime:
    case kObjectBarNumber:
    case kObjectChord: {
      ScoreDrawContext& c = ScoreDraw();
      // DrawChord reads newOffsets alone, so exchanging the two makes it draw at the old place.
      // The second swap must follow, or the next object would be drawn with the offsets reversed.
      std::swap(c.oldOffsets, c.newOffsets);
      DrawObjectOnce(object);
      std::swap(c.oldOffsets, c.newOffsets);
      break;
    }
    default: break;
  }
}

void DrawStaffLines(int colourMode) {
  ScoreDrawContext& c = ScoreDraw();
  int32_t from = std::max(c.lineStart, c.visibleStart);
  int32_t to = std::min(c.lineEnd, c.visibleEnd);
  if (from >= to) return;
  // Together the two limits hold the width to 32000 pixels, which fits the 16-bit width that
  // FormWalkSink::Region stores.
  int32_t x1 = std::max<int32_t>(XOf(from), -10000);
  int32_t x2 = std::min<int32_t>(XOf(to), 22000);
  int pass = DrawingPass();
  if (pass == kPassDraw) {
    bool groups = c.pageView ? (c.lineStart < c.visibleEnd && (c.firstLinkEmpty || c.lineStart <= c.visibleStart))
                             : c.firstLinkEmpty;
    if (groups) DrawStaffGroupLines(static_cast<int>(x1));
  }
  int y = c.top, h = c.height;
  // A staff 4 pixels high is moved up by 2 and made 8 high, so a tiny staff can still be hit. The
  // clip test and the lines below keep the real top and height.
  if (h < 8) {
    y -= (8 - h) / 2;
    h = 8;
  }
  int w = static_cast<int>(x2 - x1);
  if (pass == kPassRegions || pass == kPassBand) {
    // This 0 or 1 travels in the region's data pointer and is not an address, so it must not be
    // dereferenced. It is 0 when the line starts after the visible start and either page view is
    // on or the first link is not empty.
    uintptr_t flag = (c.lineStart > c.visibleStart && (c.pageView || !c.firstLinkEmpty)) ? 0 : 1;
    ScoreRegion(&ScoreHitRegions().staff.item, static_cast<int>(x1), y, w, h, reinterpret_cast<DataPtr>(flag));
    return;
  }
  if (pass != kPassDraw && pass != kPassStaves) return;
  if (MissesWalkClip(static_cast<int>(x1), c.top, w, c.height)) return;
  ScoreHooksTable().selectStaffLineColour(colourMode);
  int t = ExtendedFormatByte(kStaffLineWidth);
  // Five lines one pixel apart would merge into a solid bar; rows 0, 2 and 4 cover the same height
  // and keep gaps.
  if (c.space <= 1) {
    for (int i = 0; i < 3; ++i) DrawThickHLine(static_cast<int>(x1), c.top + 2 * i, w, t);
    return;
  }
  for (int i = 0; i < c.lines; ++i) DrawThickHLine(static_cast<int>(x1), c.top + i * c.space, w, t);
}

void DrawSequenceBox(bool highlight) {
  ScoreDrawContext& c = ScoreDraw();
  int32_t x1 = XOf(c.lineStart);
  // The limit keeps the width within the 16 bits of the walk's region size.
  int32_t w = std::min<int32_t>(XOf(c.lineEnd) - x1, 30000);
  // Scaled by ppi / 1024: a box height of 256 at 96 ppi gives 24 pixels.
  int h = static_cast<int>(static_cast<int64_t>(c.boxHeight) * ScoreScale().ppi >> 10);
  if (w <= 0 || h <= 0) return;
  int x = static_cast<int>(x1);
  int pass = DrawingPass();
  if (pass == kPassRegions || pass == kPassBand) {
    // The click routine receives the staff line.
    DataPtr line = c.staffLines && c.currentLine >= 0 && c.currentLine < c.staffLineCount
                       ? host::HostPtr(c.staffLines + kStaffLineSize * static_cast<uint32_t>(c.currentLine))
                       : nullptr;
    ScoreRegion(&ScoreHitRegions().sequenceBox.item, x, c.top, static_cast<int>(w), h, line);
    return;
  }
  if (pass != kPassDraw && pass != kPassStaves) return;
  if (MissesWalkClip(x, c.top, static_cast<int>(w), h)) return;
  // The name first: its field fill clears the inside of the box.
  SetFontForHeight(h - 2, 0);
  DrawFieldText(0, x + 1, c.top + 1, static_cast<int>(w) - 2, Text(c.boxName ? c.boxName : ""));
  ScoreHooksTable().selectSequenceBoxColour(highlight);
  // The frame ring lies around the box it is given: on the region's edge.
  FrameBox(x + 1, c.top + 1, static_cast<int>(w) - 2, h - 2);
}

void DrawDots(int x, int y, int n, int k) {
  int w = CurrentStaffMetrics().blackHeadWidth;
  // The distance is in sixteenths of a head width and 16 + k is the size in sixteenths, hence the
  // division by 256. A byte of 8 with w = 10 and k = 0 puts the first dot 8 * 16 * 10 / 256 = 5
  // pixels from x.
  int first = ExtendedFormatByte(kDotDistance) * (16 + k) * w / 256;
  int step = (16 + k) * (ExtendedFormatByte(kDotStep) + 4) * w / 256;
  for (int i = 0; i < n; ++i) DrawGlyphScaled(x + first + i * step, y, 2, k, kGlyphAlignNormal);
}

void DrawRest(DisplayObjectRef object) {
  if (DrawingPass() != kPassDraw) return;
  ScoreDrawContext& c = ScoreDraw();
  if (!c.restsShown) return;
  int32_t position = object.Position();
  if (position >= c.visibleEnd) {
    // A rest past the visible end is not drawn or recorded, but it still closes a tuplet that
    // ended at or before it, so that the bracket appears.
    if (g_tuplet.open && position >= g_tuplet.end) CloseTuplet();
    return;
  }
  int r = object.RestValue();
  int s = c.space;
  int w = CurrentStaffMetrics().blackHeadWidth;
  int y = c.top + c.restOffset;
  int x = static_cast<int>(ScoreObjectX(position));
  // Centres the rest between its own x and the next bar line: x = 100, bar 200 and w = 10 give
  // 145, so the box runs from 145 to 155.
  if (r == 80) x = static_cast<int>((NextBarX(object) + x - w) / 2);
  int top = y, bottom = y;
  bool outside = c.lines <= 2;
  int ledger = ExtendedFormatByte(kLedgerLineWidth);
  if (r >= 80) {
    y += s;
    // The box hangs from a line, so a short line is drawn where the staff has none at that height.
    if (outside || y < c.top || y > c.top + c.height) DrawThickHLine(x - w / 2, y, 2 * w, ledger);
    FillSignedBox(x, y + 1, w, s / 2);
    top = y;
    bottom = y + 1 + s / 2;
    // Undone because the dots below are placed from the unshifted y.
    y -= s;
  } else if (r >= 72) {
    y += 2 * s;
    if (outside || y < c.top || y > c.top + c.height) DrawThickHLine(x, y, 2 * w, ledger);
    FillSignedBox(x + w / 2, y - s / 2, w, s / 2);
    top = y - s / 2;
    bottom = y;
    y -= 2 * s;
  } else {
    // The division drops the dots, and shorter values get higher glyphs: 64 gives 0x302, 56 gives
    // 0x303.
    uint16_t glyph = static_cast<uint16_t>(0x30A - r / 8);
    GlyphMetrics m;
    GetGlyphMetrics(glyph, &m);
    if (!MissesWalkClip(x + m.x, y + m.y, m.width, m.height)) DrawGlyph(x, y, glyph);
    top = y + m.y;
    bottom = y + m.y + m.height;
  }
  // One and a half spaces down is the middle of a space, rounded up for an odd s: 12 pixels for s
  // = 8, 11 for s = 7.
  if (r % 8) DrawDots(x + w, y + (3 * s + 1) / 2, r % 8, 0);
  NoteTupletMember(position, x, top, bottom);
}

void BeginTuplet(DisplayObjectRef object) {
  // There is room for one tuplet at a time, so one that has ended must be drawn before its fields
  // are overwritten.
  if (g_tuplet.open && g_tuplet.end <= object.Position()) CloseTuplet();
  g_tuplet.open = object.TupletCount();
  g_tuplet.start = object.Position();
  g_tuplet.end = object.EndPosition();
  g_tuplet.normal = object.TupletNormal();
  g_tuplet.placement = object.TupletBracket();
  g_tuplet.object = object.Address();
  g_tuplet.members = 0;
}

void NoteTupletMember(int32_t position, int x, int top, int bottom) {
  if (!g_tuplet.open) return;
  // The end is exclusive: the chord or rest that closes the tuplet is not a member of it.
  if (position >= g_tuplet.end) {
    CloseTuplet();
    return;
  }
  // Members beyond the capacity are dropped, which keeps the index inside the x and y arrays.
  if (position < g_tuplet.start || g_tuplet.members >= kTupletMemberCapacity) return;
  const ScoreDrawContext& c = ScoreDraw();
  int i = g_tuplet.members++;
  g_tuplet.x[i] = x;
  // Clear of the staff on either side, so a bracket never crosses its lines.
  g_tuplet.y[i] = (g_tuplet.placement & kTupletBelow) ? std::max(bottom, c.top + c.height) + c.space
                                                       : std::min(top, c.top) - c.space;
}

void DrawTupletBracket() {
  int n = g_tuplet.members;
  if (!g_tuplet.open || n == 0) return;
  const ScoreDrawContext& c = ScoreDraw();
  int s = c.space;
  int w = CurrentStaffMetrics().blackHeadWidth;
  int x0 = g_tuplet.x[0], x1 = g_tuplet.x[n - 1] + w;
  int f = x1 - x0;
  // Must come before the slope calculations, which divide by f.
  if (f <= 0) return;
  bool below = (g_tuplet.placement & kTupletBelow) != 0;
  int y0 = g_tuplet.y[0], y1 = g_tuplet.y[n - 1];
  // Slides the whole line outward past any member that sticks out, keeping its slope. With both
  // ends at 50 above the notes and a member at 40, d is -10 and both ends become 40. Shifts go one
  // way, so members already cleared stay clear.
  for (int i = 0; i + 1 < n; ++i) {
    int line = y0 + static_cast<int>(static_cast<int64_t>(y1 - y0) * (g_tuplet.x[i] - x0) / f);
    int d = g_tuplet.y[i] - line;
    if (below ? d > 0 : d < 0) {
      y0 += d;
      y1 += d;
    }
  }
  if (DrawingPass() == kPassDraw) {
    int h = below ? -s : s;
    int t = ExtendedFormatByte(kTupletLineWidth);
    // Each half-line stops a head width short of the middle: f = 100 and w = 10 give 40 pixels a
    // side and a gap of 20 for the mark.
    int g = f / 2 - w;
    // The rise of one half-line, taken as its share of the slope between the ends; the product is
    // 64-bit.
    int q = static_cast<int>(static_cast<int64_t>(f - 2 * s) * (y1 - y0) / (2 * f));
    TupletHook(x0, y0, -h, t);
    // A bracket of less than two head widths has no room for its
    // half-lines (g would run them backwards over the mark): it keeps only
    // its hooks and the mark.
    if (g > 0) DrawThickLine(x0, y0 - h, g, q, t);
    DrawGlyph((x0 + x1) / 2, (y0 + y1) / 2 - h, 0x105);
    if (g > 0) DrawThickLine(x1 - g, y1 - q - h, g, q, t);
    TupletHook(x1, y1, -h, t);
  }
  g_tuplet.open = 0;
  g_tuplet.members = 0;
}

void ResetBeamState() {
  ScoreBeam() = BeamState{};
  // Overwrites the tie start x left by the staff before.
  ScoreSignatureWalk().tieStartX = INT32_MIN;
  g_tuplet.open = 0;
  g_tuplet.members = 0;
}

}  // namespace orvandel
