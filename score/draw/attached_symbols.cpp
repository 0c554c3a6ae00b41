/*
 * Works through a chord's symbol entries once per drawing pass: an entry leads to a cell, the
 * cell's number to a table row, and the row's placement code to a side and a y. The caller's top
 * and bottom are the running state, moved past each stacked symbol, so entries on one side stack
 * outward in list order. Drawing and hit regions share the same computed positions. The current
 * staff, drawing context and tuplet must be set before the call.
 */
#include "score/draw/attached_symbols.h"

#include <algorithm>

#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/layout/current_staff.h"
#include "song/event_cell.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

// A symbol number is an index here, so rows cannot be reordered or removed. In a placement code, 8
// means outside the staff and the low two bits give the side: 10 is 8 + 2, outside above; 11 is 8
// + 3, outside below.
constexpr AttachedSymbolRow kAttachedRows[kAttachedSymbolRows] = {
    {0x800, 2, 18, 3, {10, 10, 11}},  {0x802, 2, 19, 3, {10, 10, 11}},  {0x804, 2, 20, 3, {10, 10, 11}},
    {0x900, 0, 0, 1, {0, 10, 11}},    {0x901, 2, 1, 2, {8, 10, 11}},    {0xA00, 0, 7, 2, {10, 10, 11}},
    {0xA01, 0, 12, 2, {10, 10, 11}},  {0xA02, 0, 8, 2, {10, 10, 11}},   {0xA03, 0, 6, 2, {10, 10, 11}},
    {0x903, 0, 2, 1, {0, 2, 3}},      {0xA05, 0, 11, 2, {10, 10, 11}},  {0xA06, 0, 13, 2, {10, 10, 11}},
    {0xA07, 0, 14, 2, {10, 10, 11}},  {0xA08, 0, 15, 2, {10, 10, 11}},  {0xB00, 0, 16, 2, {10, 10, 11}},
    {0xB01, 0, 17, 3, {10, 10, 11}},  {0xA09, 0, 5, 2, {8, 10, 11}},    {0xA0B, 2, 4, 2, {8, 10, 11}},
    {0xA0D, 0, 12, 2, {10, 10, 11}},  {0x801, 0, 18, 3, {11, 11, 11}},  {0x803, 0, 19, 3, {11, 11, 11}},
    {0x805, 0, 20, 3, {11, 11, 11}},  {0x806, 2, 21, 3, {10, 10, 11}},  {0x807, 0, 21, 3, {11, 11, 11}},
    {0xA0E, 2, 9, 3, {10, 10, 11}},   {0x8300, 0, 22, 0, {5, 5, 5}},    {0x8301, 0, 22, 0, {5, 5, 5}},
    {0x8302, 0, 22, 0, {5, 5, 5}},    {0x8303, 0, 22, 0, {5, 5, 5}},    {0x8304, 0, 22, 0, {4, 4, 4}},
    {0x8305, 0, 22, 0, {4, 4, 4}},    {0x8306, 0, 22, 0, {4, 4, 4}},    {0x8307, 0, 22, 0, {4, 4, 4}},
    {0xA10, 0, 10, 0, {10, 10, 11}},  {0x8308, 0, 3, 2, {2, 2, 2}},     {0xA04, 0, 2, 1, {10, 10, 11}},
};

constexpr uint8_t kAttachedSymbolCell = 0x85;
constexpr uint8_t kAttachedSymbolSelected = 0x40;
constexpr uint8_t kAttachedBelowGlyph = 0x02;
constexpr uint8_t kAttachedKeepsSide = 0x04;  // codes 4 (left) and 5 (right)
constexpr uint8_t kAttachedOutsideStaff = 0x08;
// Attribute cells stand behind a note's first cell, at most 64 of them.
constexpr int kAttachedMaxCellOffset = 64 * kEventCellSize;

enum AttachedSide { kAttachedAbove, kAttachedBelow };

// The symbol's attribute cell, or 0 when the entry points outside the
// staff's events.
Ptr32 AttachedSymbolCell(ChordSymbolRef entry) {
  Ptr32 event = ScoreEventAt(entry.EventOffset());
  int offset = entry.CellOffset();
  // Offset 0 is the note's own first cell, so a valid offset is a whole number of cells from 1 to
  // 64.
  if (!event || offset < static_cast<int>(kEventCellSize) || offset > kAttachedMaxCellOffset || offset % static_cast<int>(kEventCellSize) != 0)
    return 0;
  Ptr32 cell = event + static_cast<uint32_t>(offset);
  const CellSpan& span = CurrentStaff().span;
  if (span.end != 0 && !span.Holds(cell)) return 0;
  return cell;
}

// The x of the leftmost shown accidental of the chord (the chord x when
// none is shown).
int LeftmostAccidentalX(DisplayObjectRef chord, const ChordGeometry& g) {
  int x = g.x;
  for (int i = 0; i < chord.NoteCount(); ++i) {
    ChordNoteRef note = chord.Note(i);
    if (note.Accidental() & kAccidentalHidden) continue;
    // Columns count eighths of a staff space: with a space of 8 pixels, column 10 lies 10 pixels
    // left of the chord.
    x = std::min(x, g.x - g.s * note.AccidentalColumn() / 8);
  }
  return x;
}

}  // namespace

const AttachedSymbolRow* AttachedSymbolRowAt(int n) {
  return n >= 0 && n < kAttachedSymbolRows ? &kAttachedRows[n] : nullptr;
}

uint16_t AttachedSymbolGlyph(int n) {
  const AttachedSymbolRow* row = AttachedSymbolRowAt(n);
  return row ? row->glyph : 0;
}

int DrawAttachedSymbols(DisplayObjectRef chord, const ChordGeometry& g, int* top, int* bottom) {
  bool below = (ScoreTuplet().placement & kTupletBelow) != 0;
  int pass = DrawingPass();
  // Leaving before the margin below is added keeps top and bottom unchanged for a chord without
  // symbols.
  if (pass == kPassMoveFeedback || chord.SymbolCount() == 0) return below ? *bottom : *top;
  const ScoreDrawContext& c = ScoreDraw();
  int s = g.s;
  int staffTop = c.top, staffBottom = c.top + c.height;
  int& a = *top;
  int& b = *bottom;
  // The extent at the head end, kept before the margin is added: codes 4 and 5 sit beside the
  // chord and take it as their y, whatever is stacked.
  int starting = g.up ? b : a;
  if (g.up) b += s / 2;
  else a -= s / 2;
  int mode = std::min(CurrentStaff().stemBeamTuplet & 0x03, 2);
  AttachedSide side = kAttachedBelow;
  for (int i = 0; i < chord.SymbolCount(); ++i) {
    ChordSymbolRef entry = chord.Symbol(i);
    Ptr32 cell = AttachedSymbolCell(entry);
    if (!cell) continue;
    EventCellRef view(cell);
    // The number is read as signed, so 0x8000 and above turn negative and find no row.
    const AttachedSymbolRow* row = AttachedSymbolRowAt(static_cast<int16_t>(view.Half(0)));
    if (!row) continue;
    uint8_t code = row->placement[mode];
    if (!(code & kAttachedKeepsSide)) {
      // 0 is the head side and 1 the stem side, so both depend on the stem; 2 and 3 are fixed
      // above and below.
      switch (code & 0x03) {
        case 0: side = g.up ? kAttachedBelow : kAttachedAbove; break;
        case 1: side = g.up ? kAttachedAbove : kAttachedBelow; break;
        case 2: side = kAttachedAbove; break;
        default: side = kAttachedBelow; break;
      }
    }
    uint16_t glyph = static_cast<uint16_t>(row->glyph + ((side == kAttachedBelow && (row->flags & kAttachedBelowGlyph)) ? 1 : 0));
    GlyphMetrics m;
    GetGlyphMetrics(glyph, &m);
    int h = row->height * s / 2;
    int x = g.x, y = 0;
    if (code == 5) {
      x = g.x + g.w + s / 2;
      y = starting;
    } else if (code == 4) {
      // Puts the right edge of the glyph's box, not its origin, at the leftmost accidental.
      x = LeftmostAccidentalX(chord, g) - (m.x + m.width);
      y = starting;
    } else if (code & kAttachedOutsideStaff) {
      if (side == kAttachedAbove) {
        // With a space of 8, staff top 100, a = 110 and h = 8, y is 96 and a becomes 88; the next
        // symbol starts from there.
        y = std::min(staffTop, a) - s / 2;
        a = y - h;
      } else {
        y = std::max(b, staffBottom) + h + s / 2;
        b = y;
      }
    } else if (side == kAttachedAbove) {
      // Off the staff line it would touch: up to the line at or above.
      if (a >= staffTop && a <= staffBottom) a = staffTop + (a - staffTop) / s * s;
      // With staff top 100 and a space of 8, a = 113 has moved up to 108, so y = 104 falls midway
      // between two lines.
      y = a - s / 2;
      a = y - h;
    } else {
      if (b >= staffTop && b <= staffBottom) b = staffTop + (b - staffTop + s - 1) / s * s;
      y = b + h;
      b = y;
    }
    if ((view.KindByte() & ~kAttachedSymbolSelected) != kAttachedSymbolCell) continue;
    bool cellSelected = (view.KindByte() & kAttachedSymbolSelected) != 0;
    Ptr32 event = ScoreEventAt(entry.EventOffset());
    bool eventSelected = IsCellSelected(event);
    DataPtr cellData = host::HostPtr(cell);
    int bx = x + m.x, by = y + m.y;
    switch (pass) {
      case kPassRegions: ScoreRegion(&ScoreHitRegions().attachedSymbol.item, bx, by, m.width, m.height, cellData); break;
      case kPassShowFeedback:
        if (eventSelected || cellSelected) DrawGlyph(x, y, glyph);
        break;
      case kPassDraw: DrawGlyph(x, y, glyph); break;
      case kPassBand:
        // An unselected event registers the symbol's cell alone. With the event selected, an
        // unselected cell registers nothing, while a selected one registers the same box twice,
        // for the cell and for the event.
        if (!eventSelected) {
          ScoreRegion(&ScoreHitRegions().attachedSymbol.item, bx, by, m.width, m.height, cellData);
        } else if (cellSelected) {
          ScoreRegion(&ScoreHitRegions().attachedSymbol.item, bx, by, m.width, m.height, cellData);
          ScoreRegion(&ScoreHitRegions().attachedSymbol.item, bx, by, m.width, m.height, host::HostPtr(event));
        }
        break;
      default: break;
    }
  }
  return below ? b : a;
}

}  // namespace orvandel
