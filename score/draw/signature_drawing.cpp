/*
 * Draws clefs, key signatures and time signatures or registers their hit boxes, depending on the
 * current drawing pass, and reports how much room they take. The same routines serve changes
 * inside a line and the group at its start, which chains them by adding each returned width to a
 * running x. The objects of that group, the clef row and the tie start live in one shared walk
 * state. A clef must be handled before the key signatures that follow it, because drawing a key
 * reads the clef row that the clef left there.
 */
#include "score/draw/signature_drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "score/draw/bar_line_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/notation_object_drawing.h"
#include "score/draw/thick_lines.h"
#include "score/layout/current_staff.h"
#include "score/layout/staff_line_record.h"
#include "score/model/clef_table.h"
#include "score/model/global_format.h"
#include "song/signature_events.h"

namespace orvandel {

namespace {

SignatureWalkState g_signatureWalk;

// The stave entry's new-stave bit and its key option's hide bit.
constexpr uint8_t kSigOwnStave = 0x04;
constexpr uint8_t kSigHidesKeys = 0x01;
// Options of the global format's byte at 1075.
constexpr uint8_t kSigNoCourtesyKey = 0x04;
constexpr uint8_t kSigNoCourtesyClef = 0x10;
constexpr uint8_t kSigNoCourtesyTime = 0x20;
constexpr uint8_t kSigNaturalsOnlyToC = 0x02;
constexpr int kSigThinLine = 6;  // extended format byte 1106

int32_t SigXOf(int32_t position) {
  PositionToPixel f = ScoreDraw().toX;
  return f ? f(position) : 0;
}

// The time part is the difference of two converted positions, so it follows whatever mapping toX
// applies. The x part is in sixteenths of a staff space: with a space of 8 pixels, d.x 4 adds 2
// pixels.
int SigDragDx(int32_t position, const DragOffsets& d) {
  const ScoreDrawContext& c = ScoreDraw();
  return static_cast<int>(SigXOf(position + d.time) - SigXOf(position)) + d.x * c.space / 16;
}

bool SigSelected(Ptr32 event) { return event && IsCellSelected(event); }

DataPtr SigEventData(Ptr32 event) { return event ? host::HostPtr(event) : nullptr; }

uint16_t ClefGlyphOf(const ClefRow& row) {
  switch (row.family) {
    case kClefFamilyF: return kGlyphFClef;
    case kClefFamilyG: return kGlyphGClef;
    case kClefFamilyC: return kGlyphCClef;
    case kClefFamilyDrum: return kGlyphDrumClef;
    case kClefFamilyTablature: return kGlyphTablatureClef;
    default: return 0;
  }
}

// Sharps and flats of a key 0..14 (15 and above read as C major).
int SigKeyOf(int key) {
  // 7 is the key without accidentals; larger values count sharps and smaller ones flats, so 9 has
  // two sharps and 4 has three flats.
  key &= 15;
  return key > 14 ? 7 : key;
}

// Draws `count` accidentals of a key from the clef's table, only the last
// `drawn` of them, with glyph `glyph` (0: the key's own); answers the x
// after them.
int DrawAccidentalGroup(int x, int top, int s, const ClefRow& row, bool sharps, int count, int drawn, uint16_t glyph) {
  // u counts half staff spaces downward from the top line. Sharps climb by 4 and flats by 3, and a
  // place above the limit drops an octave, 7 half spaces. With a start of 0 and a limit of -1,
  // sharps fall at 0, 3, -1 and 2.
  int u = sharps ? row.signature[0] : row.signature[2];
  const int limit = sharps ? row.signature[1] : row.signature[3];
  const uint16_t own = sharps ? kGlyphSharp : kGlyphFlat;
  const uint16_t g = glyph ? glyph : own;
  const int width = g == kGlyphSharp ? 9 : 8;
  const bool draw = DrawingPass() == kPassDraw || DrawingPass() == kPassShowFeedback ||
                    DrawingPass() == kPassMoveFeedback;
  x += s / 2;
  for (int i = 0; i < count; ++i) {
    // Skipped accidentals take no width, but u still advances for them, so the drawn ones stand at
    // their own places in the key's order.
    if (i >= count - drawn) {
      if (draw) DrawGlyph(x, top + (u * s + 1) / 2, g);
      x += width * s / 8;
    }
    u += sharps ? -4 : -3;
    if (u < limit) u += 7;
  }
  return x + s / 2;
}

// The small clef size of a change inside a line: the staff size index plus
// the global format's signed step, restored by the destructor.
class ClefSizeScope {
 public:
  explicit ClefSizeScope(int step) : index_(ScoreScale().staffSizeIndex), active_(step != 0) {
    if (active_) SetStaffSizeMetrics(index_ + step);
  }
  ~ClefSizeScope() {
    if (active_) SetStaffSizeMetrics(index_);
  }
  ClefSizeScope(const ClefSizeScope&) = delete;
  ClefSizeScope& operator=(const ClefSizeScope&) = delete;

 private:
  int index_;
  bool active_;
};

SignatureRegionDescriptors MakeSignatureDescriptors() {
  SignatureRegionDescriptors d;
  for (RoutineItem* r : {&d.time, &d.key, &d.clef, &d.bar}) r->draw = [](SpecItem*, int, int, DataPtr) { return 0; };
  return d;
}

}  // namespace

SignatureWalkState& ScoreSignatureWalk() { return g_signatureWalk; }
void ResetSignatureWalk() { g_signatureWalk = SignatureWalkState{}; }

// Built on the first call and shared from then on, so routines put into the descriptors stay in
// force for later passes.
SignatureRegionDescriptors& SignatureHitRegions() {
  static SignatureRegionDescriptors d = MakeSignatureDescriptors();
  return d;
}

// Widened to 64 bits before the product so that a large layout value cannot overflow. At a ppi of
// 96, 512 units give 512 * 96 / 1024 = 48 pixels.
int ScoreLayoutPixels(int32_t layout) { return static_cast<int>((int64_t{layout} * ScoreScale().ppi) >> 10); }

Ptr32 SignatureEventAt(int32_t offset) {
  const Ptr32 first = CurrentStaff().signatureFirst;
  // An offset that is not a whole number of cells would point into the middle of an event, so it
  // is refused before the list is searched.
  if (offset < 0 || !first || offset % static_cast<int32_t>(kEventCellSize) != 0) return 0;
  const CellSpan span = ListSpan(first);
  const Ptr32 event = first + static_cast<uint32_t>(offset);
  return span.Holds(event) ? event : 0;
}

int CancellingNaturals(int oldKey, int newKey) {
  const int o = SigKeyOf(oldKey), n = SigKeyOf(newKey);
  const bool cancel = n == 7 || (WorkingFormat().NotationOptions() & kSigNaturalsOnlyToC) == 0;
  const int oldSharps = std::max(o - 7, 0), oldFlats = std::max(7 - o, 0);
  const int newSharps = std::max(n - 7, 0), newFlats = std::max(7 - n, 0);
  // A key that keeps all old accidentals cancels nothing: from 8 to 10, one sharp to three, the
  // answer is 0. From 10 to 8 it is min(2, 3), two naturals.
  if (!cancel || (oldSharps <= newSharps && oldFlats <= newFlats)) return 0;
  // Never more naturals than the old key has accidentals (a change from
  // sharps to flats cancels every sharp).
  return std::min(std::abs(o - n), std::max(oldSharps, oldFlats));
}

// Answers the right edge of the clef glyph relative to x, without the octave mark, and 0 when the
// row is out of range or has no glyph.
int DrawClefGlyph(int x, int y, int s, int row) {
  if (row < 0 || row >= kClefCount) return 0;
  const ClefRow& r = ClefTableRow(row);
  const uint16_t glyph = ClefGlyphOf(r);
  if (!glyph) return 0;
  // Kept before s is replaced, because the octave marks below still choose their place by whether
  // the caller gave a space.
  const bool noSpace = s <= 0;
  if (noSpace) s = CurrentStaffMetrics().pixelSpace;
  DrawGlyph(x, y + s * r.signLine / 2, glyph);
  const int head = CurrentStaffMetrics().blackHeadWidth;
  if (row == 0) DrawGlyph(x + head, noSpace ? y + 4 * s : y + 6 * s, kGlyphOctaveMark);
  if (row == 3) DrawGlyph(noSpace ? x - s : x + head, noSpace ? y - 3 * s : y - 2 * s, kGlyphOctaveMark);
  if (row == 4) DrawGlyph(noSpace ? x + s : x + head, noSpace ? y + 5 * s / 2 : y + 7 * s, kGlyphOctaveMark);
  GlyphMetrics m;
  GetGlyphMetrics(glyph, &m);
  return m.x + m.width;
}

int DrawClefObject(DisplayObjectRef object, int32_t position, int xOffset, bool opensLine) {
  const ScoreDrawContext& c = ScoreDraw();
  const ScoreScaleState& scale = ScoreScale();
  // Computed before the early return, so that a stave entry without the own-stave bit still
  // reports the clef's width and the objects after it keep their places.
  const int width =
      static_cast<int>((int64_t{object.Width()} * scale.sizePercent / 100 * scale.ppi) >> 10);
  if ((CurrentStaff().staveFlags & kSigOwnStave) == 0) return width;
  int row = object.ClefNumber();
  if (row >= kClefCount) row = 2;
  const int32_t offset = object.ClefEvent();
  const Ptr32 event = offset >= 0 ? ScoreEventAt(offset) : 0;
  const bool change = offset >= 0;
  // A clef that names no event, or that stands at or before the visible start, takes no part in
  // the selection feedback.
  const bool movable = change && object.Position() > c.visibleStart;
  const int step = WorkingFormat().ClefOption();
  const bool small = change && step != 0 && !opensLine && object.Position() > c.visibleStart;
  // Must stand before s is read: the scope changes the current metrics, and the smaller space then
  // sets the clef's height and place. The old size returns when the routine ends.
  ClefSizeScope size(small ? step : 0);
  const int s = CurrentStaffMetrics().pixelSpace;
  const int x = static_cast<int>(SigXOf(position)) + xOffset;
  const int pass = DrawingPass();
  switch (pass) {
    case kPassDraw:
      DrawClefGlyph(x, c.top, s, row);
      break;
    case kPassShowFeedback:
      if (movable && SigSelected(event)) DrawClefGlyph(x, c.top, s, row);
      break;
    case kPassMoveFeedback:
      if (movable && SigSelected(event)) {
        const DragOffsets& d = c.newOffsets;
        int moved = row;
        // Only C clefs in rows 5 to 9 change row under a vertical drag, one row for four pitch
        // steps. From row 7 a pitch offset of 8 gives row 5, while 3 divides to 0 and leaves the
        // row alone.
        if (ClefTableRow(row).family == kClefFamilyC && row >= 5 && row <= 9)
          moved = std::clamp(row - d.pitch / 4, 5, 9);
        DrawClefGlyph(x + SigDragDx(object.Position(), d), c.top, s, moved);
      }
      break;
    case kPassRegions:
    case kPassBand: {
      const uint16_t glyph = ClefGlyphOf(ClefTableRow(row));
      if (!glyph) break;
      GlyphMetrics m;
      GetGlyphMetrics(glyph, &m);
      const int y = c.top + s * ClefTableRow(row).signLine / 2;
      ScoreRegion(&SignatureHitRegions().clef.item, x + m.x, y + m.y, m.width, m.height, SigEventData(event));
      break;
    }
    default: break;
  }
  return width;
}

int DrawKeySignature(int x, int y, int row, int oldKey, int newKey) {
  if (row < 0 || row > 9) return 0;
  const ClefRow& r = ClefTableRow(row);
  const int s = ScoreDraw().space;
  const int start = x;
  const int o = SigKeyOf(oldKey), n = SigKeyOf(newKey);
  const int naturals = CancellingNaturals(o, n);
  if (naturals > 0) {
    const bool sharps = o > 7;
    // Passes the old key's full count but draws only the last naturals. From three sharps to one,
    // the two naturals stand where the second and third sharps stood.
    x = DrawAccidentalGroup(x, y, s, r, sharps, sharps ? o - 7 : 7 - o, naturals, kGlyphNatural);
  }
  // The new key starts at the x the naturals left. Key 7 has nothing to draw, so a change to it
  // shows naturals alone.
  if (n != 7) x = DrawAccidentalGroup(x, y, s, r, n > 7, n > 7 ? n - 7 : 7 - n, n > 7 ? n - 7 : 7 - n, 0);
  return x - start;
}

int DrawKeySignatureObject(DisplayObjectRef object, int32_t position, int xOffset, bool withNaturals) {
  const ScoreDrawContext& c = ScoreDraw();
  // The width comes from the layout and not from what is drawn, so it is the same in every pass
  // and also when the stave hides its keys.
  const int width = ScoreLayoutPixels(withNaturals ? object.WidthWithNaturals() : object.Width());
  if (CurrentStaff().keyFlags & kSigHidesKeys) return width;
  const int x = static_cast<int>(SigXOf(position)) + xOffset;
  const Ptr32 event = SignatureEventAt(object.KeyEvent());
  // 7 has no accidentals to cancel, so this choice alone suppresses the naturals.
  const int oldKey = withNaturals ? object.PreviousKey() : 7;
  const int s = c.space;
  switch (DrawingPass()) {
    case kPassRegions:
    case kPassBand: {
      // The box reaches up to 6 pixels to the left of the signature, but not past the position
      // itself: an x offset of 4 widens it by 4.
      const int back = std::min(xOffset, 6);
      ScoreRegion(&SignatureHitRegions().key.item, x - back, c.top, width + back, 4 * s, SigEventData(event));
      break;
    }
    case kPassShowFeedback:
    case kPassMoveFeedback:
      if (SigSelected(event)) DrawKeySignature(x, c.top, g_signatureWalk.clefRow, oldKey, object.NewKey());
      break;
    case kPassDraw:
      DrawKeySignature(x, c.top, g_signatureWalk.clefRow, oldKey, object.NewKey());
      break;
    default: break;
  }
  return width;
}

int DrawTimeSignature(DisplayObjectRef object, int32_t position, int xOffset) {
  const ScoreDrawContext& c = ScoreDraw();
  const Ptr32 event = SignatureEventAt(object.TimeEvent());
  TimeSignatureFields f;
  // Without a time signature event at the offset, f keeps its default fields and the drawing goes
  // on with those.
  if (event && IsTimeSignatureEvent(event)) f = ReadTimeSignature(ListSpan(CurrentStaff().signatureFirst), event);
  const int s = c.space;
  const int digit = 3 * s / 2;
  // The code is a power of two, so 3 stands for a denominator of 8. The clamp keeps the shift
  // within range for odd data.
  const int denominator = 1 << std::clamp(f.code, 0, kMaxDenominatorCode);
  const int l = f.numerator > 9 ? 2 * digit : digit;
  const int h = denominator > 9 ? 2 * digit : digit;
  const bool symbol = (f.displayFlags & 0x02) != 0;
  const bool hidden = (f.displayFlags & 0x01) != 0;
  const int m = symbol ? digit : std::max(l, h);
  const int x = static_cast<int>(SigXOf(position)) + xOffset + s / 2;
  // Centres the sign, four spaces high, on the staff. Five lines leave it at the top line; three
  // lines with a space of 10 raise it by 10 pixels.
  const int y = c.lines > 0 ? c.top + s / 2 * (c.lines - 5) : c.top - 2 * s;
  // A hidden signature takes no room in the group, though its box is still registered at the full
  // width m.
  const int width = hidden ? 0 : m + s / 2;
  const int pass = DrawingPass();
  if (pass == kPassRegions || pass == kPassBand) {
    ScoreRegion(&SignatureHitRegions().time.item, x, c.lines > 0 ? c.top + s / 2 * (c.lines - 5) : y, m, 4 * s,
                SigEventData(event));
    return width;
  }
  const bool draw = pass == kPassDraw ||
                    ((pass == kPassShowFeedback || pass == kPassMoveFeedback) && SigSelected(event));
  if (!draw) return width;
  // On paper a hidden signature vanishes; on screen it is drawn and then crossed out by the two
  // diagonals below.
  if (hidden && ScoreScale().printing) return width;
  if (symbol) {
    DrawGlyph(x, y, f.numerator == 2 ? kGlyphCutTime : kGlyphCommonTime);
  } else {
    auto figure = [&](int value, int fx, int fy) {
      if (value > 9) {
        DrawGlyph(fx, fy, static_cast<uint16_t>(kGlyphDigitZero + value / 10 % 10));
        fx += digit;
      }
      DrawGlyph(fx, fy, static_cast<uint16_t>(kGlyphDigitZero + value % 10));
    };
    // The narrower figure is centred over or under the wider one. For 12/8 with a digit width of
    // 12, m is 24, so the 8 moves right by 6 pixels.
    figure(f.numerator, x + (m - l) / 2, y);
    figure(denominator, x + (m - h) / 2, y + 2 * s);
  }
  if (hidden) {
    const int t = ExtendedFormatByte(kSigThinLine);
    DrawThickLine(x, y, m, 4 * s, t);
    DrawThickLine(x, y + 4 * s, m, -4 * s, t);
  }
  return width;
}

int DrawClefChange(DisplayObjectRef object) {
  const int w = DrawClefObject(object, object.Position(), ScoreLayoutPixels(object.XOffset()));
  // Done in every pass, drawn or not, so that later key signatures on the line find the right row.
  // A number outside the table leaves the row as it was.
  if (object.ClefNumber() < kClefCount) g_signatureWalk.clefRow = object.ClefNumber();
  return w;
}

int DrawKeyChange(DisplayObjectRef object) {
  return DrawKeySignatureObject(object, object.Position(), ScoreLayoutPixels(object.XOffset()), true);
}

int DrawTimeChange(DisplayObjectRef object) {
  return DrawTimeSignature(object, object.Position(), ScoreLayoutPixels(object.XOffset()));
}

int DrawLineStartObjects(int32_t position, int which) {
  ScoreDrawContext& c = ScoreDraw();
  // Objects at or past the visible end announce the next line's signatures, and the format can
  // switch off each kind. The bar line is not affected.
  if (position >= c.visibleEnd) {
    const uint8_t options = WorkingFormat().NotationOptions();
    if (options & kSigNoCourtesyClef) which &= ~kLineStartClef;
    if (options & kSigNoCourtesyKey) which &= ~kLineStartKey;
    if (options & kSigNoCourtesyTime) which &= ~kLineStartTime;
  }
  const bool atLineStart = (which & kLineStartAtLineStart) != 0;
  if (atLineStart) position = std::max(c.lineStart, c.visibleStart);
  const DisplayObjectRef clef(g_signatureWalk.clef), key(g_signatureWalk.key), time(g_signatureWalk.time), bar(g_signatureWalk.bar);
  int x = 0;
  // Inside a line the bar comes before the signatures; at a line start it comes after them,
  // further down.
  if (!atLineStart && (which & kLineStartBar) && g_signatureWalk.bar) x += DrawBarLine(bar, position, x);
  if (atLineStart && position == c.visibleStart) x = g_signatureWalk.headerWidth;
  // Remembers the header part of x, so that the tie start below adds only the width of the objects
  // themselves.
  const int start = x;
  if ((which & kLineStartClef) && g_signatureWalk.clef) {
    const int clefX = x;
    x += DrawClefObject(clef, position, clefX, atLineStart);
    if (DrawingPass() == kPassMoveFeedback) {
      // Erase the clef's old XOR image: drawn once more with the old offsets.
      std::swap(c.oldOffsets, c.newOffsets);
      // The width is ignored here, since the first call has already moved x past the clef.
      DrawClefObject(clef, position, clefX, atLineStart);
      std::swap(c.oldOffsets, c.newOffsets);
    }
    // Set before the key is drawn, because its accidentals are placed by this row.
    if (clef.ClefNumber() < kClefCount) g_signatureWalk.clefRow = clef.ClefNumber();
  }
  // Naturals belong to a change inside a line; at a line start the key stands alone.
  if ((which & kLineStartKey) && g_signatureWalk.key) x += DrawKeySignatureObject(key, position, x, !atLineStart);
  if ((which & kLineStartTime) && g_signatureWalk.time) x += DrawTimeSignature(time, position, x);
  if (atLineStart && (which & kLineStartBar) && g_signatureWalk.bar) x += DrawBarLine(bar, position, x);
  if (atLineStart) {
    // Ties continue after the line-start objects.
    int& tie = g_signatureWalk.tieStartX;
    // An unset tie start begins at the line start plus the header. With the position at pixel 100,
    // a header of 20 and objects 45 wide, the tie starts at 165.
    if (tie == INT32_MIN) tie = static_cast<int>(SigXOf(position)) + start;
    tie += x - start;
  }
  return x;
}

bool StaffCoversPosition(int32_t position) {
  const ScoreDrawContext& c = ScoreDraw();
  const int i = g_signatureWalk.below;
  if (i < 0 || i >= c.staffLineCount || !c.staffLines) return false;
  StaffLineRef line = StaffLineRef::At(c.staffLines, i);
  // The end is exclusive, so a position where one staff line ends and the next begins counts for
  // the later one alone.
  return position >= static_cast<int32_t>(line.Start()) && position < static_cast<int32_t>(line.End());
}

bool OtherStaffCoversPosition(int32_t position) {
  const ScoreDrawContext& c = ScoreDraw();
  const int i = g_signatureWalk.above;
  if (i < 0 || i >= c.staffLineCount || !c.staffLines) return false;
  StaffLineRef line = StaffLineRef::At(c.staffLines, i);
  return position >= static_cast<int32_t>(line.Start()) && position < static_cast<int32_t>(line.End());
}

// The display-list dispatch of the kinds 6, 7, 8 and 9.
void DrawClefObject(DisplayObjectRef object) { DrawClefChange(object); }
void DrawKeySignatureObject(DisplayObjectRef object) { DrawKeyChange(object); }
void DrawTimeSignatureObject(DisplayObjectRef object) { DrawTimeChange(object); }
void DrawBarObject(DisplayObjectRef object) { DrawPlainBar(object); }

}  // namespace orvandel
