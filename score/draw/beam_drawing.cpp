#include "score/draw/beam_drawing.h"

#include <algorithm>
#include <cstdlib>

#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/thick_lines.h"
#include "score/layout/current_staff.h"
#include "score/model/global_format.h"

namespace orvandel {

namespace {

BeamState g_beam;

constexpr int kBeamStemLength = 2;  // 1102, half staff spaces
constexpr uint8_t kBeamStemMask = 0x3F;
constexpr uint8_t kBeamHorizontalOption = 0x04;  // of the stave's beaming bits 0x0C

int BeamsIn(DisplayObjectRef chord) { return std::min(chord.BeamCounts() >> 4, kBeamLevels); }
int BeamsOut(DisplayObjectRef chord) { return std::min(chord.BeamCounts() & 0x0F, kBeamLevels); }

// The staff positions of a chord's highest and lowest notes.
void ChordExtremes(DisplayObjectRef chord, int* highest, int* lowest) {
  *highest = -128;
  *lowest = 127;
  for (int i = 0; i < chord.NoteCount(); ++i) {
    int p = chord.Note(i).StaffPosition();
    *highest = std::max(*highest, p);
    *lowest = std::min(*lowest, p);
  }
  if (chord.NoteCount() == 0) *highest = *lowest = -4;
}

// Where the stem of a chord ends by its own stem rules (half spaces).
int BeamStemEnd(DisplayObjectRef chord, bool up) {
  int highest = 0, lowest = 0;
  ChordExtremes(chord, &highest, &lowest);
  int halves = ChordStemHalves(chord.StemFlags() & kBeamStemMask, highest, lowest);
  return up ? lowest + halves : highest - halves;
}

// The position of a chord's note nearest the beam.
int NoteNearestBeam(DisplayObjectRef chord, bool up) {
  int highest = 0, lowest = 0;
  ChordExtremes(chord, &highest, &lowest);
  return up ? highest : lowest;
}

// A beam position (half spaces above the top line) as the y of the line.
int BeamPositionToY(int p, int top, int s, bool up, int thickness) {
  if (p % 2 == 0) return top - p * s / 2;
  return (up ? top - (p - 1) * s / 2 : top - (p + 1) * s / 2) - thickness;
}

bool PassDrawsBeams() { return DrawingPass() == kPassDraw; }

// Level k of the line from x1 to x2.
void BeamSegment(int x1, int x2, int k) {
  if (x2 < x1) return;
  const BeamState& b = g_beam;
  int y1 = BeamLineY(x1) + k * b.spacing, y2 = BeamLineY(x2) + k * b.spacing;
  if (y1 == y2) {
    FillSignedBox(x1, b.thickness >= 0 ? y1 : y1 + b.thickness, x2 - x1 + 1, std::abs(b.thickness) + 1);
    return;
  }
  DrawSlantedBand(x1, x2, y1, y1 + b.thickness, y2);
}

// Lays out the group that begins at `chord`: looks ahead through the list,
// chooses the line's start, end and slope and turns them into pixels.
void LayOutBeamGroup(DisplayObjectRef chord, const ChordGeometry& g) {
  BeamState& b = g_beam;
  const ScoreDrawContext& c = ScoreDraw();
  GlobalFormatRef format = WorkingFormat();
  int standard = ExtendedFormatByte(kBeamStemLength);
  bool up = g.up;
  b.count = 0;
  b.cutByList = false;
  b.overflowed = false;
  int nearest[kBeamLookAhead];
  int m = 0;
  DisplayObjectRef last = chord;
  for (DisplayObjectRef o = chord;;) {
    b.chords[b.count] = o.Address();
    nearest[b.count] = NoteNearestBeam(o, up);
    m = std::max({m, BeamsIn(o), BeamsOut(o)});
    ++b.count;
    last = o;
    if (BeamsOut(o) == 0) break;
    if (b.count == kBeamLookAhead) {
      b.overflowed = true;
      break;
    }
    DisplayObjectRef next = o.Next();
    while (next.Size() != 0 && next.Kind() != kObjectChord) next = next.Next();
    if (next.Size() == 0) {
      b.cutByList = true;
      break;
    }
    o = next;
  }
  int n = b.count;
  int start = BeamStemEnd(chord, up);
  int slope = 0;
  if (!b.cutByList && n > 1) {
    int end = BeamStemEnd(last, up);
    slope = (end - start) * format.ChordMeasure(2) / 8;
    if (CurrentStaff().stemBeamTuplet & kBeamHorizontalOption) slope = 0;
    int most = format.ChordMeasure(1) * n, least = format.ChordMeasure(0) * n;
    if (std::abs(2 * slope) > most) slope = slope < 0 ? -(most / 2) : most / 2;
    if (std::abs(2 * slope) < least) slope = 0;
  }
  // Every chord keeps the default stem length to the line.
  for (int i = 0; i < n; ++i) {
    int at = start + (n > 1 ? slope * i / (n - 1) : 0);
    if (up && at < nearest[i] + standard) start += nearest[i] + standard - at;
    if (!up && at > nearest[i] - standard) start -= at - (nearest[i] - standard);
  }
  start += up ? (m + 1) / 2 : -((m + 1) / 2);
  int limit = up ? -3 : -4;
  if (up) {
    if (start < limit) start = limit;
    if (start + slope < limit) start = limit - slope;
  } else {
    if (start > limit) start = limit;
    if (start + slope > limit) start = limit - slope;
  }
  int s = g.s;
  int spacing = 3 * s / 4;
  int thickness = std::min(2 * spacing / 3, std::max(spacing - 2, 0));
  if (slope != 0) ++spacing;
  b.spacing = up ? spacing : -spacing;
  b.thickness = up ? thickness : -thickness;
  b.startX = g.StemX();
  if (b.cutByList || n == 1) {
    b.end = b.cutByList ? kBeamListEndX : b.startX;
  } else {
    ChordGeometry lg = MeasureChord(last);
    b.end = lg.StemX();
  }
  b.startY = BeamPositionToY(start, c.top, s, up, b.thickness);
  b.endY = BeamPositionToY(start + slope, c.top, s, up, b.thickness);
  for (int& x : b.levelStart) x = b.startX;
  b.openCount = 0;
  b.lastX = b.startX;
  b.lastW = g.w;
  b.next = 0;
  b.open = true;
}

}  // namespace

BeamState& ScoreBeam() { return g_beam; }

int BeamLineY(int x) {
  const BeamState& b = g_beam;
  if (b.end == b.startX || b.startY == b.endY) return b.startY;
  return b.startY + static_cast<int>(static_cast<int64_t>(b.endY - b.startY) * (x - b.startX) / (b.end - b.startX));
}

void DrawSlantedBand(int x1, int x2, int y1, int y1b, int y2) {
  int from = std::min(y1, y1b), to = std::max(y1, y1b);
  int rise = y2 - y1;
  for (int i = from; i <= to; ++i) DrawLineTo(x1, i, x2, i + rise);
}

int DrawBeamsTo(int x, int incoming, int outgoing) {
  BeamState& b = g_beam;
  bool draw = PassDrawsBeams() && x >= Walk().clipLeft;
  int c = b.openCount;
  // Levels open before but not continued end at the last chord: as a stub
  // to its right when they began there, else at its stem.  (Run on to the
  // last chord's x + w as well, a level that began earlier would overshoot
  // the stem that closes it by a head width and read as a stub of its own.)
  for (int k = c - 1; k >= incoming; --k)
    if (draw) BeamSegment(b.levelStart[k], b.levelStart[k] < b.lastX ? b.lastX : b.lastX + b.lastW, k);
  // Levels coming in and ending here; one not open before is a stub left.
  for (int k = incoming - 1; k >= outgoing; --k)
    if (draw) BeamSegment(k < c ? b.levelStart[k] : x - b.lastW, x, k);
  // Levels that come in without having been open go on from a stub left.
  for (int k = c; k < std::min(incoming, outgoing); ++k) b.levelStart[k] = x - b.lastW;
  for (int k = outgoing - 1; k >= incoming; --k) b.levelStart[k] = x;
  b.lastX = x;
  b.openCount = outgoing;
  return BeamLineY(x);
}

int DrawBeamedChord(DisplayObjectRef chord, const ChordGeometry& g) {
  BeamState& b = g_beam;
  int stemX = g.StemX();
  int incoming = BeamsIn(chord), outgoing = BeamsOut(chord);
  bool repeated = b.next > 0 && b.next <= b.count && b.chords[b.next - 1] == chord.Address();
  int y = 0;
  if (repeated) {
    // The move pass draws a chord twice: the state has moved on already.
    y = BeamLineY(stemX);
  } else {
    bool member = b.open && b.next < b.count && b.chords[b.next] == chord.Address();
    if (!member) {
      bool continues = b.open && b.next == b.count && b.overflowed;
      if (continues) incoming = 0;  // the previous part closed its levels
      LayOutBeamGroup(chord, g);
      if (incoming > 0) {
        // The group began left of the visible start: its beams come in
        // from two head widths left of the stem.
        b.lastX = stemX - 2 * g.w;
        b.openCount = incoming;
        for (int k = 0; k < incoming; ++k) b.levelStart[k] = b.lastX;
      }
    }
    bool last = b.next == b.count - 1;
    if (last && b.overflowed) outgoing = 0;
    b.lastW = g.w;
    y = DrawBeamsTo(stemX, incoming, outgoing);
    ++b.next;
    if (last && b.cutByList && outgoing > 0) {
      // Cut by the end of the list: the open levels run on to x 9999.
      if (PassDrawsBeams())
        for (int k = outgoing - 1; k >= 0; --k) BeamSegment(b.levelStart[k], kBeamListEndX, k);
      b.openCount = 0;
    }
    if (last && !b.overflowed) b.open = false;
  }
  if (PassDrawsBeams() && chord.NoteCount() > 0 && (chord.StemFlags() & kBeamStemMask) != 0) {
    int lowY = g.NoteY(g.lowest), highY = g.NoteY(g.highest);
    if (g.up) DrawStem(stemX, y + 1, lowY - y - 1, true);
    else DrawStem(stemX, highY, y - highY, false);
  }
  return y;
}

void FinishBeams() {
  BeamState& b = g_beam;
  if (PassDrawsBeams() && b.lastX + b.lastW >= Walk().clipLeft)
    for (int k = b.openCount - 1; k >= 0; --k) BeamSegment(b.levelStart[k], b.lastX + b.lastW, k);
  b.openCount = 0;
  b.open = false;
}

}  // namespace orvandel
