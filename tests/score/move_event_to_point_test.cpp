// Moving a score event to a window point, by event kind and meta type: the
// snapped position, the staff's voice or channel, the pitch, the offsets,
// a repeat ending's height and length, a C clef's line.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "editors/common/time_axis.h"
#include "host/mem/bytes.h"
#include "platform/handle_memory.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/move_event_to_point.h"
#include "score/edit/score_points.h"
#include "score/layout/current_staff.h"
#include "score/layout/display_object.h"
#include "score/layout/interpretation.h"
#include "score/layout/staff_list_build.h"
#include "score/model/score_symbol_cells.h"
#include "song/event_cells.h"
#include "tests/score/layout/page_layout_support.h"
#include "tests/score/score_window_view.h"

namespace orvandel::testing {
namespace {

constexpr uint32_t kMoreCell = 0x80000000u;  // a continuation cell

class MoveEventToPointTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    ResetScorePointsForTesting();
  }
  void TearDown() override {
    ResetScorePointsForTesting();
    PageLayoutFixture::TearDown();
  }
  // A one-stave sequence of quarter notes with the event behind them (at
  // tick 3000), shown and interpreted; answers the event's address.
  Ptr32 With(const std::vector<Cell>& event, uint16_t channelMask = 0) {
    n_ = Staff(Join({Bars(1, 4, 72), event}), 2);
    if (channelMask) Stave(n_, 0).SetChannelMask(channelMask);
    Show(n_);
    // Room above the staff for points high above it.
    ScoreWindowRef(window->address()).SetHeadroom(250);
    EXPECT_EQ(BuildStaffList(window->address()), 0);
    ViewFromTheTopLeft(window->address());
    InterpretStaff(0, 0x7F000000, 0);
    const Ptr32 first = SequenceRef(GetSeqPtr(n_)).Events();
    const CellSpan span = ListSpan(first);
    Ptr32 found = 0;
    for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c))
      if (PositionOfWord(CellWord(c)) == At(3000)) found = c;
    EXPECT_NE(found, 0u);
    return found;
  }
  int Y(int halves) {
    EXPECT_EQ(SelectStaff(0), 1);
    const int ppi = ScoreScale().ppi;
    const int s = std::max(1, CurrentStaff().staffSpace * ppi / 1024);
    return static_cast<int>(int64_t{Line(0).Y()} * ppi / 1024) + halves * s / 2;
  }
  int X(int tick) { return ClockToX(window->address(), At(tick)); }
  // Moves the event to the note at `tick`, `halves` half spaces below the
  // top line, snapping to notes.
  int Move(Ptr32 event, int tick, int halves, int kinds = 1) {
    return MoveEventToPoint(window->address(), X(tick), Y(halves), event, -1, 240 * kTicks, kPointSnapToNotes, kinds);
  }
  ScorePoint PointAt(int tick, int halves) {
    ScorePoint p;
    EXPECT_EQ(ScorePointFromWindow(window->address(), X(tick), Y(halves), &p, -1, 240 * kTicks, kPointSnapToNotes), 1);
    return p;
  }
  int32_t n_ = 0;
};

// A meta event of a kind with a second data byte and further cells.
std::vector<Cell> MetaEventCells(int kind, int value, std::vector<Cell> more = {}, int voice = 0) {
  std::vector<Cell> cells = {{static_cast<uint32_t>(At(3000)) | 0x70u | static_cast<uint32_t>(voice),
                              static_cast<uint16_t>((kind << 8) | value)}};
  cells.insert(cells.end(), more.begin(), more.end());
  return cells;
}

TEST_F(MoveEventToPointTest, MetaEventsTakeTheOffsetsOfThePoint) {
  struct Case {
    const char* what;
    int kind;
    int cells;  // continuation cells
    uint8_t placement;  // byte 15 expected (0: not written)
  };
  const Case cases[] = {
      {"chord symbol", 59, 2, 0},  {"chord symbol root", 58, 1, 0}, {"text", 60, 3, 0x80}, {"lyric", 61, 3, 0x81},
      {"symbol 62", 62, 1, 0},     {"symbol 63", 63, 1, 0},         {"symbol 66", 66, 1, 0}, {"symbol 67", 67, 1, 0},
      {"special text", 73, 1, 0},  {"symbol 74", 74, 1, 0},         {"symbol 78", 78, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Cell> more(static_cast<size_t>(c.cells), Cell{kMoreCell, 0});
    // A voice of 3 that the move replaces by the staff's.
    const Ptr32 e = With(MetaEventCells(c.kind, 0, more, 3));
    const ScorePoint p = PointAt(900, 3);
    ASSERT_EQ(Move(e, 900, 3, 7), 1);
    EXPECT_EQ(PositionOfWord(CellWord(e)), kBar1 + 960 * kTicks) << "snapped onto the note";
    EXPECT_EQ(CellStatus(e), 0x70) << "the staff's voice";
    EXPECT_EQ(host::LoadS16(e, 6), p.xOffset);
    EXPECT_EQ(host::LoadS16(e, 10), p.yOffset);
    EXPECT_NE(p.xOffset, 0);
    EXPECT_NE(p.yOffset, 0);
    EXPECT_TRUE(IsContinuationWord(CellWord(e + 6))) << "the cell still continues the event";
    if (c.placement) {
      EXPECT_EQ(host::Load8(e, 15), c.placement);
    }
    EXPECT_EQ((CellData(e) >> 8) & 0x7F, c.kind);
  }
}

TEST_F(MoveEventToPointTest, KindsThatDoNotMeetTheMaskStay) {
  // Kind 60 answers 7; a mask of 8 meets nothing.
  const Ptr32 text = With(MetaEventCells(60, 0, {Cell{kMoreCell, 0}, Cell{kMoreCell, 0}, Cell{kMoreCell, 0}}));
  EXPECT_EQ(Move(text, 960, 0, 8), 0);
  EXPECT_EQ(PositionOfWord(CellWord(text)), At(3000));
  // A plain mask of 2 moves it, but as no plain event.
  EXPECT_EQ(Move(text, 960, 0, 2), 0);
  EXPECT_EQ(PositionOfWord(CellWord(text)), kBar1 + 960 * kTicks);
  // A point on no staff moves nothing.
  const Ptr32 again = With(MetaEventCells(62, 1, {Cell{kMoreCell, 0}}));
  EXPECT_EQ(MoveEventToPoint(window->address(), X(960), -50, again, -1, 0, 0, 1), 0);
  EXPECT_EQ(PositionOfWord(CellWord(again)), At(3000));
}

// The display object interpretation makes of the staff's two-point event
// (from a fresh staff list), or an invalid one.
DisplayObjectRef TwoPointObjectOf(EditorWindowPtr window) {
  EXPECT_EQ(BuildStaffList(window), 0);
  InterpretStaff(0, 0x7F000000, 0);
  for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next())
    if (o.Kind() == kObjectTwoPoint) return o;
  return DisplayObjectRef(0);
}

std::vector<uint8_t> BytesAt(Ptr32 at, uint32_t count) {
  std::vector<uint8_t> out;
  for (uint32_t i = 0; i < count; ++i) out.push_back(host::Load8(at, i));
  return out;
}

// A slur's or hairpin's point offsets, start then end.
struct PointOffsets {
  int x0, y0, x1, y1;
  bool operator==(const PointOffsets&) const = default;
};
PointOffsets PointsOf(Ptr32 event) {
  const ScoreSymbolCellsRef c(event);
  if (((CellData(event) >> 8) & 0x7F) == 64) return {c.SlurPointX(0), c.SlurPointY(0), c.SlurPointX(1), c.SlurPointY(1)};
  return {c.HairpinPointX(0), c.HairpinPointY(0), c.HairpinPointX(1), c.HairpinPointY(1)};
}
void SetPoints(Ptr32 event, int kind, const PointOffsets& p) {
  const ScoreSymbolCellsRef c(event);
  if (kind == 64) {
    c.SetSlurPoint(0, p.x0, p.y0);
    c.SetSlurPoint(1, p.x1, p.y1);
  } else {
    c.SetHairpinPoint(0, static_cast<int16_t>(p.x0), static_cast<int16_t>(p.y0));
    c.SetHairpinPoint(1, static_cast<int16_t>(p.x1), static_cast<int16_t>(p.y1));
  }
}
void PrintTo(const PointOffsets& p, std::ostream* os) {
  *os << "(" << p.x0 << ", " << p.y0 << ") to (" << p.x1 << ", " << p.y1 << ")";
}

TEST_F(MoveEventToPointTest, TwoPointObjectsMoveAsAWhole) {
  // The second cell holds the object's negated length (like a note's
  // length cell); the cells behind it give the points' offsets from their
  // own positions.  A move changes the position, the voice and the points'
  // offsets, both points by the point's offsets: the length, a slur's
  // control points and a hairpin's opening stay, so the end follows by the
  // same distance and the shape is kept.
  const uint32_t bar = MakeNoteLengthCell(4 * kQ, 0x12);
  struct Case {
    const char* what;
    int kind, variant, voice;
    std::vector<Cell> more;  // the cells behind the head
    int toTick;
    int32_t length;  // as interpretation reads it
  };
  const Case cases[] = {
      // The palette's slur: ten bars and a quarter, its points biased by
      // 0x4000 with bit 15 set.
      {"slur from the palette, moved back onto a note", 64, 1, 0,
       {{0xFF664000u, 0x8000}, {0xC0000180u, 16}, {0xC0003E80u, 16}, {0xC0000000u, 0}}, 1920, 0x99C000},
      {"slur of one bar, moved on to the grid, voice replaced", 64, 0, 3,
       {{bar, 0x0345}, {0xC008400Au, 0xC010}, {0xBFF03FF0u, 0xC010}, {0xC0000040u, 0x0018}}, 5760, 4 * kQ},
      {"hairpin from the palette, moved back onto a note", 65, 0, 0,
       {{0xFF664000u, 0x0000}, {kMoreCell, 0}, {0x80080000u, 0}}, 960, 0x99C000},
      {"decrescendo of one bar with offsets, moved on", 65, 1, 2,
       {{bar, 0x0100}, {kMoreCell | 0x0000FFF8u, 0x0020}, {0x80080010u, 0x0020}}, 5760, 4 * kQ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Ptr32 e = With(MetaEventCells(c.kind, c.variant, c.more, c.voice));
    const uint32_t size = kEventCellSize * static_cast<uint32_t>(1 + c.more.size());
    const std::vector<uint8_t> before = BytesAt(e, size + kEventCellSize);  // and the list end behind
    // Before: from its position to its position plus the length; an event
    // of another voice belongs to no staff shown.
    const int32_t oldStart = At(3000), oldEnd = At(3000) + c.length;
    const DisplayObjectRef old = TwoPointObjectOf(window->address());
    if (c.voice == 0) {
      ASSERT_TRUE(old.Address() != 0);
      ASSERT_EQ(old.Position(), oldStart);
      ASSERT_EQ(old.EndPosition(), oldEnd);
    } else {
      ASSERT_EQ(old.Address(), 0u);
    }
    const PointOffsets points = PointsOf(e);
    const ScorePoint p = PointAt(c.toTick, 2);
    EXPECT_NE(p.yOffset, 0) << "a point off the top line";
    ASSERT_EQ(Move(e, c.toTick, 2), 1);
    EXPECT_EQ(p.snapped, At(c.toTick)) << "snapped to the note or the grid";
    EXPECT_EQ(CellWord(e), static_cast<uint32_t>(At(c.toTick)) | 0x70u) << "the position and the staff's voice";
    EXPECT_EQ(PointsOf(e), (PointOffsets{points.x0 + p.xOffset, points.y0 + p.yOffset, points.x1 + p.xOffset,
                                         points.y1 + p.yOffset}))
        << "both points shifted by the point's offsets";
    // Every other byte stays: with the old point words put back the
    // event is the one before but for its head word.
    const PointOffsets moved = PointsOf(e);
    std::vector<uint8_t> expected = before;
    for (uint32_t i = 0; i < 4; ++i) expected[i] = host::Load8(e, i);
    SetPoints(e, c.kind, points);
    EXPECT_EQ(BytesAt(e, size + kEventCellSize), expected) << "the head's data and every other byte stay";
    SetPoints(e, c.kind, moved);
    EXPECT_EQ(CellData(e), static_cast<uint16_t>((c.kind << 8) | c.variant));
    // Both points moved by the same distance.
    const DisplayObjectRef object = TwoPointObjectOf(window->address());
    ASSERT_TRUE(object.Address() != 0);
    EXPECT_EQ(object.Position(), At(c.toTick));
    EXPECT_EQ(object.EndPosition() - oldEnd, object.Position() - oldStart);
    EXPECT_EQ(object.EndPosition() - object.Position(), c.length) << "the length stays";
  }
  // Without its length cell the object moves all the same.
  const Ptr32 bare = With(MetaEventCells(65, 0, {}, 1));
  const std::vector<uint8_t> behind = BytesAt(bare + kEventCellSize, kEventCellSize);
  ASSERT_EQ(Move(bare, 1920, 2), 1);
  EXPECT_EQ(CellWord(bare), static_cast<uint32_t>(At(1920)) | 0x70u);
  EXPECT_EQ(CellData(bare), 65 << 8);
  EXPECT_EQ(BytesAt(bare + kEventCellSize, kEventCellSize), behind) << "the list end behind it stays";
}

TEST_F(MoveEventToPointTest, APaletteSlurOrHairpinStandsAtTheHeightOfThePoint) {
  // The palette's templates: every point at 0, 0 (on the top line at its
  // position).  Placed above, on and below the staff, both ends take the
  // point's offsets, the rest of the shape stays.
  struct Template {
    const char* what;
    int kind, variant;
    std::vector<Cell> more;
  };
  const Template templates[] = {
      {"slur", 64, 0, {{0xFF664000u, 0x8000}, {0xC0000180u, 0xFFF0}, {0xC0003E80u, 0xFFF0}, {0xC0000000u, 0}}},
      {"hairpin", 65, 1, {{0xFF664000u, 0x0100}, {kMoreCell, 0}, {0x80080000u, 0}}},
  };
  for (const Template& t : templates) {
    for (int halves : {-6, 0, 3, 11}) {
      SCOPED_TRACE(::testing::Message() << t.what << " at " << halves << " half spaces");
      const Ptr32 e = With(MetaEventCells(t.kind, t.variant, t.more));
      const ScorePoint p = PointAt(960, halves);
      ASSERT_EQ(Move(e, 960, halves, 7), 1);
      EXPECT_EQ(PointsOf(e), (PointOffsets{p.xOffset, p.yOffset, p.xOffset, p.yOffset}));
      const ScoreSymbolCellsRef cells(e);
      if (t.kind == 64) {
        EXPECT_EQ(cells.SlurControlPlace(0), 384);
        EXPECT_EQ(cells.SlurControlPlace(1), 16000);
        EXPECT_EQ(cells.SlurControlHeight(0), -16);
        EXPECT_EQ(cells.SlurControlHeight(1), -16);
      } else {
        EXPECT_EQ(cells.HairpinOpening(), 8);
      }
      for (int k = 1; k <= static_cast<int>(t.more.size()); ++k)
        EXPECT_TRUE(IsContinuationWord(CellWord(e + kEventCellSize * static_cast<uint32_t>(k)))) << "cell " << k;
      EXPECT_EQ(NoteLengthOfCell(CellWord(e + kEventCellSize)), 0x99C000) << "the length stays";
    }
  }
  // Higher points stand higher: the offsets follow the point.
  const Ptr32 high = With(MetaEventCells(64, 0, templates[0].more));
  ASSERT_EQ(Move(high, 960, -6, 7), 1);
  const Ptr32 low = With(MetaEventCells(64, 0, templates[0].more));
  ASSERT_EQ(Move(low, 960, 11, 7), 1);
  EXPECT_GT(PointsOf(high).y0, 0);
  EXPECT_LT(PointsOf(low).y0, 0);
}

TEST_F(MoveEventToPointTest, TwoPointShiftsKeepTheShapeInsideTheOffsetLimits) {
  // The offsets stay inside -800 .. 800: a shift that would carry one point
  // beyond is cut short for both, so the shape stays; a point already
  // beyond goes no further out; a point whose cells are missing stays.
  With(MetaEventCells(62, 0, {Cell{kMoreCell, 0}}));
  const ScorePoint p = PointAt(960, -6);
  ASSERT_GT(p.yOffset, 16);
  struct Case {
    const char* what;
    int kind;
    PointOffsets points, expected;
  };
  const int y = p.yOffset, x = p.xOffset;
  const Case cases[] = {
      {"slur near the top limit", 64, {0, 790, 40, 700}, {x, 800, 40 + x, 710}},
      {"hairpin near the top limit", 65, {0, 700, 40, 795}, {x, 705, 40 + x, 800}},
      {"slur with an end beyond the limit", 64, {0, 0, 10, 900}, {x, 0, 10 + x, 900}},
      {"hairpin well inside", 65, {-30, -400, 30, -400}, {x - 30, y - 400, x + 30, y - 400}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Cell> more =
        c.kind == 64 ? std::vector<Cell>{{0xFF664000u, 0x8000}, {0xC0000180u, 16}, {0xC0003E80u, 16}, {0xC0000000u, 0}}
                     : std::vector<Cell>{{0xFF664000u, 0}, {kMoreCell, 0}, {0x80080000u, 0}};
    const Ptr32 e = With(MetaEventCells(c.kind, 0, more));
    SetPoints(e, c.kind, c.points);
    ASSERT_EQ(Move(e, 960, -6, 7), 1);
    EXPECT_EQ(PointsOf(e), c.expected);
  }
  // A slur with its start cells but no end cell: the start moves, the
  // list's end behind the event stays.
  const Ptr32 cut = With(MetaEventCells(64, 0, {{0xFF664000u, 0x8000}, {0xC0000180u, 16}, {0xC0003E80u, 16}}));
  const std::vector<uint8_t> behind = BytesAt(cut + 4 * kEventCellSize, kEventCellSize);
  ASSERT_EQ(Move(cut, 960, -6, 7), 1);
  EXPECT_EQ(ScoreSymbolCellsRef(cut).SlurPointX(0), x);
  EXPECT_EQ(ScoreSymbolCellsRef(cut).SlurPointY(0), y);
  EXPECT_EQ(BytesAt(cut + 4 * kEventCellSize, kEventCellSize), behind);
}

TEST_F(MoveEventToPointTest, ARepeatEndingTakesItsHeightAndOneBar) {
  const Ptr32 e = With(MetaEventCells(76, 0, {Cell{kMoreCell | 0x00FF0000u, 0}}));
  const ScorePoint high = PointAt(0, -12);
  ASSERT_EQ(Move(e, 0, -12), 1);
  EXPECT_EQ(host::LoadS16(e, 10), std::max(0, high.yOffset - 32));
  EXPECT_GT(high.yOffset, 32);
  EXPECT_EQ(NoteLengthOfCell(CellWord(e + 6)), 4 * kQ) << "one 4/4 bar, kept negated";
  // Below the staff: height 0.
  const Ptr32 low = With(MetaEventCells(76, 0, {Cell{kMoreCell, 0}}));
  ASSERT_EQ(Move(low, 0, 10), 1);
  EXPECT_EQ(host::LoadS16(low, 10), 0);
}

TEST_F(MoveEventToPointTest, ACClefTakesItsLineFromTheHeight) {
  // Row 5 + (8 - y offset) / 16 (rounded down), held to 5..9: placed above
  // the top line row 5, one staff space (two half spaces) lower the next
  // row, never beyond 9.  Clefs outside the C clefs keep their row.
  auto rowAt = [&](int clef, int halves) {
    const Ptr32 e = With(MetaEventCells(80, clef));
    EXPECT_EQ(Move(e, 960, halves), 1);
    return static_cast<int>(host::Load8(e, 4));
  };
  for (int clef : {5, 7, 9}) {
    SCOPED_TRACE(clef);
    EXPECT_EQ(rowAt(clef, -6), 5) << "above the top line";
    EXPECT_EQ(rowAt(clef, 40), 9) << "far below: the last C clef row";
    int previous = 5, seen = 0;
    for (int halves = -2; halves <= 12; ++halves) {
      const int y = PointAt(960, halves).yOffset;
      const int expect = std::clamp(5 + static_cast<int>(std::floor((8.0 - y) / 16)), 5, 9);
      const int row = rowAt(clef, halves);
      EXPECT_EQ(row, expect) << "y offset " << y;
      // Going down the staff the row only rises, through every C clef.
      EXPECT_GE(row, previous);
      seen |= 1 << row;
      previous = row;
    }
    EXPECT_EQ(seen, 0x3E0) << "rows 5 to 9";
  }
  for (int clef : {2, 12}) EXPECT_EQ(rowAt(clef, 4), clef);
}

TEST_F(MoveEventToPointTest, NotesTakeThePitchAndTheStavesChannel) {
  // A note on channel 5 at tick 3000 on a stave showing channel 2 only.
  const Ptr32 target = With(NoteAt(3000, 60, 240, {}, 5), 0x0004);
  const ScorePoint p = PointAt(1920, 2);
  ASSERT_EQ(Move(target, 1920, 2), 1);
  EXPECT_EQ(PositionOfWord(CellWord(target)), kBar1 + 1920 * kTicks);
  EXPECT_EQ(CellStatus(target), 0x92);
  EXPECT_EQ(Data1OfWord(CellData(target)), p.pitch);
  EXPECT_EQ(Data2OfWord(CellData(target)), 100) << "the velocity stays";
  // A rest placeholder (length cell low byte 0xFE): the middle of the
  // stave's pitches, the height as its velocity.
  SetCellWord(target + 6, (CellWord(target + 6) & ~0xFFu) | kSkippedNoteMark);
  const ScorePoint q = PointAt(960, -4);
  ASSERT_EQ(Move(target, 960, -4), 1);
  EXPECT_EQ(Data1OfWord(CellData(target)), (CurrentStaff().pitchLow + CurrentStaff().pitchHigh) / 2);
  EXPECT_EQ(Data2OfWord(CellData(target)), 64 + q.yOffset / 16);
}

TEST_F(MoveEventToPointTest, ControllersAndOtherChannelEvents) {
  // The sustain pedal takes the height and the stave's channel.
  const Ptr32 pedal = With({{static_cast<uint32_t>(At(3000)) | 0xB3u, static_cast<uint16_t>((64 << 8) | 127)}, {kMoreCell, 0}});
  const ScorePoint p = PointAt(960, 12);
  ASSERT_EQ(Move(pedal, 960, 12), 1);
  EXPECT_EQ(CellStatus(pedal), 0xB3) << "a stave showing every channel keeps it";
  EXPECT_EQ(host::LoadS16(pedal, 10), p.yOffset);
  EXPECT_EQ(PositionOfWord(CellWord(pedal)), kBar1 + 960 * kTicks);
  // Another controller: the position only.
  const Ptr32 volume = With({{static_cast<uint32_t>(At(3000)) | 0xB1u, static_cast<uint16_t>((7 << 8) | 90)}});
  ASSERT_EQ(Move(volume, 1920, 12), 1);
  EXPECT_EQ(CellStatus(volume), 0xB1);
  EXPECT_EQ(CellData(volume), (7 << 8) | 90);
  EXPECT_EQ(PositionOfWord(CellWord(volume)), kBar1 + 1920 * kTicks);
  // A pitch bend: moved, but no plain event.
  const Ptr32 bend = With({{static_cast<uint32_t>(At(3000)) | 0xE0u, 0x4000}});
  EXPECT_EQ(Move(bend, 1920, 12), 0);
  EXPECT_EQ(PositionOfWord(CellWord(bend)), kBar1 + 1920 * kTicks);
}

}  // namespace
}  // namespace orvandel::testing
