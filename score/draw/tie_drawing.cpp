/*
 * Draws the arcs of ties from the chord they end at, back to an x remembered from an earlier
 * chord. NoteTieStart leaves that x in the shared signature walk and DrawChordTies or DrawTiesInto
 * reads it later, so a chord's incoming ties must be drawn before its own start is noted. One loop
 * picks the tied notes, asks TieDirection for the side and hands each arc to DrawTie.
 */
#include "score/draw/tie_drawing.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "host/gdi/gdi_types.h"
#include "platform/drawing_primitives.h"
#include "score/draw/beam_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/layout/current_staff.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

constexpr int kTieLineWidth = 16;     // 1116, 1/300 inch
constexpr int kTieHeadDistance = 20;  // 1120: from the head, sixteenths of a staff space
constexpr int kTieEndInset = 21;     // 1121: at both ends, sixteenths of a staff space

constexpr uint8_t kTieFromPrevious = 0x80;
constexpr uint8_t kTieForcedUp = 0x20;
constexpr uint8_t kTieForcedDown = 0x40;
// In these stave options 0x20 means down, while in a note's head kind the same bit means up, so
// the two sets are not interchangeable.
constexpr uint8_t kStaveTiesUp = 0x10;
constexpr uint8_t kStaveTiesDown = 0x20;
constexpr uint8_t kTieTwoColumns = 0x01;

bool TiedNoteSelected(ChordNoteRef note) {
  Ptr32 cell = ScoreEventAt(note.EventOffset());
  return cell && IsCellSelected(cell);
}

// The ties of the chord's notes to x2 (or to each head when x2 is INT_MIN).
void DrawTiesEndingAt(DisplayObjectRef chord, const ChordGeometry& g, int x2) {
  int pass = DrawingPass();
  if (pass != kPassDraw && pass != kPassShowFeedback) return;
  int from = ScoreSignatureWalk().tieStartX;
  if (from == INT32_MIN) {
    // Tied from a chord that was not drawn: from the visible part's start.
    const ScoreDrawContext& c = ScoreDraw();
    from = c.toX ? c.toX(std::max(c.lineStart, c.visibleStart)) : 0;
  }
  int n = chord.NoteCount();
  for (int i = 0; i < n; ++i) {
    ChordNoteRef note = chord.Note(i);
    uint8_t head = note.HeadKind();
    if (!(head & kTieFromPrevious)) continue;
    if (pass == kPassShowFeedback && !TiedNoteSelected(note)) continue;
    int dir = TieDirection(head, i, n, CurrentStaff().stemBeamTuplet, g.up);
    if (dir == 0) continue;
    DrawTie(from, x2 == INT_MIN ? g.HeadX(note) : x2, g.NoteY(note.StaffPosition()), dir);
  }
}

}  // namespace

int TieDirection(uint8_t head, int index, int count, uint8_t notationOptions, bool stemUp) {
  uint8_t own = head & (kTieForcedUp | kTieForcedDown);
  if (own == kTieForcedUp) return -1;
  if (own == kTieForcedDown) return 1;
  // Both forced bits together give 0, which makes the caller skip the tie.
  if (own) return 0;
  uint8_t stave = notationOptions & (kStaveTiesUp | kStaveTiesDown);
  if (stave == kStaveTiesUp) return -1;
  if (stave == kStaveTiesDown) return 1;
  // The middle note of an odd chord, or a single note, curves away from the stem. Otherwise the
  // first half goes down and the rest up.
  if (count % 2 == 1 && index == count / 2) return stemUp ? 1 : -1;
  return index >= count / 2 ? -1 : 1;
}

void DrawTie(int x1, int x2, int y, int dir) {
  int s = ScoreDraw().space;
  int e = ExtendedFormatByte(kTieEndInset) * s / 16;
  int d = ExtendedFormatByte(kTieHeadDistance) * s / 16;
  bool up = dir <= 0;
  y += up ? -d : d;
  // With s = 8 the limits are 6 and 16: an inset width of 80 gives 10, and a very short or
  // negative one still gives 6.
  int f = std::clamp((x2 - x1 - 2 * e) / 8, 3 * (s / 2) / 2, 2 * s);
  host::RECT box{x1 + e, y - f, x2 - e, y + f};
  int direction = up ? -80 : 100;
  DrawArc(box, direction);
  int64_t t = int64_t{ExtendedFormatByte(kTieLineWidth)} * ScoreScale().ppi;
  if (t <= 600) return;
  // Each extra arc grows the box one pixel on the bulging side only; t = 1000 gives 699 / 300 = 2
  // extra.
  int more = static_cast<int>((t - 301) / 300);
  for (int k = 0; k < more; ++k) {
    if (up) --box.top;
    else ++box.bottom;
    DrawArc(box, direction);
  }
}

void DrawChordTies(DisplayObjectRef chord, const ChordGeometry& g) { DrawTiesEndingAt(chord, g, INT_MIN); }

void DrawTiesInto(DisplayObjectRef chord) {
  ChordGeometry g = MeasureChord(chord);
  const ScoreDrawContext& c = ScoreDraw();
  DrawTiesEndingAt(chord, g, c.toX ? c.toX(chord.Position()) : 0);
}

void NoteTieStart(DisplayObjectRef chord, const ChordGeometry& g) {
  int right = g.x + ((chord.HeadFlags() & kTieTwoColumns) ? 2 * g.w : g.w);
  // With g.w = 10, a value of 9 leaves remainder 1 and moves the start 5 pixels right.
  ScoreSignatureWalk().tieStartX = right + (chord.ChordValue() % 8) * g.w / 2;
}

}  // namespace orvandel
