/*
 * Measures a chord once, then draws or registers it for the current pass. DrawChord walks the
 * notes, branches on the pass for each, and hands the same ChordGeometry to the ledger line, tie,
 * stem, beam and symbol code. The far end of the stem or beam widens the chord's extent, which
 * goes through the attached symbols before the open tuplet records it. Scale, staff top, hover and
 * drag offsets come from ScoreDraw and the pass from DrawingPass, so both must be set for the
 * staff line beforehand.
 */
#include "score/draw/chord_drawing.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "score/draw/attached_symbols.h"
#include "score/draw/beam_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/thick_lines.h"
#include "score/draw/tie_drawing.h"
#include "song/event_cells.h"

namespace orvandel {

namespace {

// Format bytes: offsets 1100 + index of the extended layout.
constexpr int kDefaultStemLength = 2;  // 1102, half staff spaces
constexpr int kStemWidth = 4;          // 1104
constexpr int kLedgerWidth = 15;       // 1115

constexpr uint8_t kHeadShapeMask = 0x1F;
constexpr uint8_t kHeadTiedFrom = 0x80;
constexpr uint8_t kStemLengthMask = 0x3F;
constexpr uint8_t kTwoColumns = 0x01;


bool NoteSelected(ChordNoteRef note) {
  Ptr32 cell = ScoreEventAt(note.EventOffset());
  return cell && IsCellSelected(cell);
}

// The head width index of a ValueCode: 2 black, 1 half, 0 whole.
int HeadIndex(int value) { return value < 72 ? 2 : value < 80 ? 1 : 0; }

void DrawNoteDots(DisplayObjectRef chord, const ChordGeometry& g, int n) {
  int dots = chord.ChordValue() % 8;
  if (!dots) return;
  ChordNoteRef note = chord.Note(n);
  int p = note.StaffPosition();
  // Position 0 is the staff top and two positions make one space, so an even position lies on a
  // line. The dot then moves half a space to stay readable: with s = 8, a note at -2 sits at top +
  // 8 and its dot at top + 4. It goes down instead of up for a displaced head on a down stem, or
  // when the next note's head is displaced on an up stem.
  if (p % 2 == 0) {
    bool displaced = (note.HeadDisplacement() & kHeadsDisplaced) != 0;
    bool aboveDisplaced = n + 1 < chord.NoteCount() && (chord.Note(n + 1).HeadDisplacement() & kHeadsDisplaced);
    p += ((!g.up && displaced) || (g.up && aboveDisplaced)) ? -1 : 1;
  }
  int k = note.SizeChange();
  // Heads in two columns push the dots out by a second head width, so that they clear the
  // right-hand column.
  int x = g.x + ((chord.HeadFlags() & kTwoColumns) ? 2 * g.w : g.w);
  if (!g.up && k) x += k * g.w / 16;
  DrawDots(x, g.NoteY(p), dots, k);
}

// Steps outward from the staff one space at a time until the outermost head is passed. With top
// 100, five lines and s = 8, a lowest position of -11 lies at 144, so one line is drawn, at 140.
// Rows that a displaced head reaches are widened by a head width, to the left for a down stem. The
// INT_MIN and INT_MAX sentinels mean no such head and must be tested before NoteY, which would
// overflow on them.
void DrawLedgerLines(const ChordGeometry& g) {
  const ScoreDrawContext& c = ScoreDraw();
  const WalkContext& clip = Walk();
  int t = ExtendedFormatByte(kLedgerWidth);
  int plainX = g.up ? g.x - 1 - (g.wide - g.w) / 2 : g.x - (g.wide - g.w) / 2;
  int wideX = g.up ? plainX : plainX - g.w;
  int bottomLine = g.top + (c.lines - 1) * g.s;
  if (g.lowest != INT_MAX) {
    int lowY = g.NoteY(g.lowest);
    int lowShiftedY = g.lowestShifted != INT_MAX ? g.NoteY(g.lowestShifted) : INT_MIN;
    for (int y = bottomLine + g.s; y <= lowY && y <= clip.clipBottom; y += g.s) {
      if (y <= lowShiftedY) DrawThickHLine(wideX, y, g.w + g.wide, t);
      else DrawThickHLine(plainX, y, g.wide, t);
    }
  }
  if (g.highest != INT_MIN) {
    int highY = g.NoteY(g.highest);
    int highShiftedY = g.highestShifted != INT_MIN ? g.NoteY(g.highestShifted) : INT_MAX;
    for (int y = g.top - g.s; y >= highY && y >= clip.clipTop; y -= g.s) {
      if (y >= highShiftedY) DrawThickHLine(wideX, y, g.w + g.wide, t);
      else DrawThickHLine(plainX, y, g.wide, t);
    }
  }
}

// The stem and flags of an unbeamed chord: drawn in pass 2; answers the
// stem's far end (its extent on the stem side) in every pass.
int StemAndFlags(DisplayObjectRef chord, const ChordGeometry& g) {
  int code = chord.StemFlags() & kStemLengthMask;
  // Whole notes and breves have no stem, whatever their code.
  int length = chord.ChordValue() >= 80 ? 0 : ChordStemPixels(code, g.highest, g.lowest, chord.LargestSizeChange());
  if (!length || chord.NoteCount() == 0) return g.up ? g.NoteY(g.highest) : g.NoteY(g.lowest);
  int flags = 0;
  // Masking drops the dot count, then each step of 8 below 64 adds a flag: 48 gives two, 57 (56
  // with a dot) gives one, 64 and above none.
  for (int v = chord.ChordValue() & ~7; v < 64; v += 8) ++flags;
  int lowY = g.NoteY(g.lowest), highY = g.NoteY(g.highest);
  bool draw = DrawingPass() == kPassDraw;
  if (g.up) {
    int stemX = g.x + g.w - 1;
    // The stem is measured from the head farthest from its tip, but reaches at least two spaces
    // below the staff top. With top 100, s = 8, lowY 156 and length 28 the plain end would be 128,
    // so 116 is used.
    int end = std::min(g.top + 2 * g.s, lowY - length);
    for (int i = 0; i < flags && draw; ++i) DrawGlyph(stemX, end - i * g.s, 0);
    // Flags after the first stack outward and lengthen the stem by a space each: three flags from
    // 116 with s = 8 stand at 116, 108 and 100, and the far end is 100.
    int far = end - std::max(flags - 1, 0) * g.s;
    if (draw) DrawStem(stemX, far, lowY - far, true);
    return far;
  }
  int end = std::max(g.top + 2 * g.s, highY + length);
  for (int i = 0; i < flags && draw; ++i) DrawGlyph(g.x, end + i * g.s, 1);
  int far = end + std::max(flags - 1, 0) * g.s;
  if (draw) DrawStem(g.x, highY, far - highY, false);
  return far;
}

}  // namespace

ChordGeometry MeasureChord(DisplayObjectRef chord) {
  const ScoreDrawContext& c = ScoreDraw();
  const StaffMetrics& m = CurrentStaffMetrics();
  ChordGeometry g;
  g.s = c.space;
  g.top = c.top;
  int i = HeadIndex(chord.ChordValue());
  g.w = m.headWidth[i];
  g.wide = m.wideHeadWidth[i];
  int32_t base = ScoreObjectX(chord.Position());
  // The shift is scaled by ppi / 1024 with a 64-bit product: 512 at 96 ppi moves the chord 48
  // pixels.
  g.x = static_cast<int>(base + (static_cast<int64_t>(chord.Displacement()) * ScoreScale().ppi >> 10));
  g.up = (chord.StemFlags() & kStemUp) != 0;
  for (int n = 0; n < chord.NoteCount(); ++n) {
    ChordNoteRef note = chord.Note(n);
    int p = note.StaffPosition();
    g.highest = std::max(g.highest, p);
    g.lowest = std::min(g.lowest, p);
    // Displaced heads keep extremes of their own because DrawLedgerLines widens just the rows that
    // reach them.
    if (note.HeadDisplacement() & kHeadsDisplaced) {
      g.highestShifted = std::max(g.highestShifted, p);
      g.lowestShifted = std::min(g.lowestShifted, p);
    }
  }
  return g;
}

int HeadWidthOfValue(int value) { return CurrentStaffMetrics().headWidth[HeadIndex(value)]; }

int ChordStemHalves(int code, int highest, int lowest) {
  int standard = ExtendedFormatByte(kDefaultStemLength);
  int length = code <= 1 ? (highest - lowest) + standard : code;
  // With a default of 7, a chord spanning 4 positions under code 1 gets 11, while an explicit 5 is
  // below the default and becomes 14 - 5 = 9.
  if (length < standard) length = 2 * standard - length;
  return length;
}

int ChordStemPixels(int code, int highest, int lowest, int sizeDelta) {
  // Code 0 has to leave here, because ChordStemHalves treats it like code 1 and would give it a
  // length.
  if (code == 0) return 0;
  int s = ScoreDraw().space;
  int standard = ExtendedFormatByte(kDefaultStemLength);
  int length = ChordStemHalves(code, highest, lowest);
  // The size delta scales just the default part; the rest keeps the full staff space. Halving
  // comes last to save the odd pixel: s = 9 and length 7 give 63 / 2 = 31, where halving s first
  // would give 28.
  int pixels = sizeDelta ? ScaleBySixteenths(s * standard, sizeDelta) + s * (length - standard) : length * s;
  return pixels / 2;
}

void DrawStem(int x, int y, int length, bool up) {
  int t = ExtendedFormatByte(kStemWidth);
  DrawThickVLine(x, y, length, up ? -t : t);
}

void DrawChord(DisplayObjectRef chord) {
  const ScoreDrawContext& c = ScoreDraw();
  int pass = DrawingPass();
  ChordGeometry g = MeasureChord(chord);
  if (chord.Position() >= c.visibleEnd) {
    // Only what leads into it: its ties, the open tuplet, the open beams.
    DrawTiesInto(chord);
    // Past every end: the open tuplet closes over its visible members.
    NoteTupletMember(INT32_MAX, g.x, g.top, g.top);
    FinishBeams();
    return;
  }
  int s = g.s;
  // The moved notes of the move pass, for their ledger lines.
  ChordGeometry moved = g;
  // Emptied so that just the selected notes count below. The displaced extremes stay empty, which
  // gives the moved image ledger lines of plain width.
  moved.highest = moved.highestShifted = INT_MIN;
  moved.lowest = moved.lowestShifted = INT_MAX;
  for (int n = 0; n < chord.NoteCount(); ++n) {
    ChordNoteRef note = chord.Note(n);
    int hx = g.HeadX(note);
    int y = g.NoteY(note.StaffPosition());
    uint8_t head = note.HeadKind();
    switch (pass) {
      case kPassRegions:
      case kPassBand:
      case kPassNearest:
        // Heads with this bit still get a region and a nearest candidate, but stay out of the band
        // test.
        if (pass == kPassBand && (head & kHeadTiedFrom)) break;
        ScoreRegion(&ScoreHitRegions().note.item, hx, y - s / 2, g.w, s, ScoreEventData(note.EventOffset()));
        break;
      case kPassDraw:
      case kPassShowFeedback: {
        if (pass == kPassShowFeedback && !NoteSelected(note)) break;
        uint8_t shape = head & kHeadShapeMask;
        // Leaving the switch here also drops the dots and the accidental of such a head on paper.
        if (shape == 3 && ScoreScale().printing) break;
        if (pass == kPassDraw && c.hoveredEvent >= 0 && note.EventOffset() == c.hoveredEvent)
          XorFrameBox(hx - s / 2, y - s, g.w + s, 2 * s);
        if (!MissesWalkClip(hx, y - s / 2, g.w, s)) {
          DrawGlyph(hx, y, static_cast<uint16_t>(0x200 | shape));
          DrawNoteDots(chord, g, n);
        }
        // Drawn even when the head misses the clip, since it stands to the left. The column counts
        // eighths of a staff space from the chord x, not from the head, so a displaced head does
        // not shift it.
        if (!(note.Accidental() & kAccidentalHidden))
          DrawGlyph(g.x - s * note.AccidentalColumn() / 8, y, static_cast<uint16_t>(0x400 | (note.Accidental() & 0x0F)));
        break;
      }
      case kPassHover:
        if (c.hoveredEvent >= 0 && note.EventOffset() == c.hoveredEvent)
          XorFrameBox(hx - s / 2, y - s, g.w + s, 2 * s);
        break;
      case kPassMoveFeedback: {
        if (!NoteSelected(note)) break;
        const DragOffsets& d = c.newOffsets;
        // Converts semitones to staff steps at 7 per 12, rounded to the nearest step: 1 gives 13 /
        // 12 = 1, 12 gives 90 / 12 = 7, -1 gives -1 and 0 stays 0.
        int p = d.pitch >= 1 ? (7 * d.pitch + 6) / 12 : (7 * d.pitch - 6) / 12;
        // The time shift is the difference of two mapped positions, so it follows the position
        // mapping at this spot; d.x adds sixteenths of a staff space.
        int dx = ScoreObjectX(chord.Position() + d.time) - ScoreObjectX(chord.Position()) + d.x * s / 16;
        DrawGlyph(hx + dx, g.NoteY(note.StaffPosition() + p), static_cast<uint16_t>(0x200 | (head & kHeadShapeMask)));
        moved.x = g.x + dx;
        moved.highest = std::max(moved.highest, note.StaffPosition() + p);
        moved.lowest = std::min(moved.lowest, note.StaffPosition() + p);
        break;
      }
      default: break;
    }
  }
  if (pass == kPassDraw) DrawLedgerLines(g);
  if (pass == kPassMoveFeedback && moved.lowest != INT_MAX) DrawLedgerLines(moved);
  DrawChordTies(chord, g);
  // The extent reaches half a space past the outer heads; a chord without notes collapses to the
  // staff top.
  int top = chord.NoteCount() ? g.NoteY(g.highest) - s / 2 : g.top;
  int bottom = chord.NoteCount() ? g.NoteY(g.lowest) + s / 2 : g.top;
  int far = chord.BeamCounts() == 0 ? StemAndFlags(chord, g) : DrawBeamedChord(chord, g);
  if (g.up) top = std::min(top, far);
  else bottom = std::max(bottom, far);
  DrawAttachedSymbols(chord, g, &top, &bottom);
  NoteTieStart(chord, g);
  NoteTupletMember(chord.Position(), g.x, top, bottom);
}

}  // namespace orvandel
