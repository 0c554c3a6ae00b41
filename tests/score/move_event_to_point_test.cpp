// Moving a score event to a window point, by event kind and meta type: the
// snapped position, the staff's voice or channel, the pitch, the offsets,
// a repeat ending's height and length, a C clef's line.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "editors/common/time_axis.h"
#include "host/mem/bytes.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/move_event_to_point.h"
#include "score/edit/score_points.h"
#include "song/event_cells.h"
#include "tests/score/page_layout_support.h"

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
    EditorWindowRef w(window->address());
    w.SetToolbarHeight(0);
    w.SetBoxY(0);
    w.SetScrollY(0);
    w.SetScrollX(0);
    w.SetCachedHeight(100000);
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

TEST_F(MoveEventToPointTest, TwoPointObjectsMoveAsAWhole) {
  for (int kind : {64, 65}) {
    SCOPED_TRACE(kind);
    const uint32_t end = static_cast<uint32_t>(At(3480));
    const Ptr32 e = With(MetaEventCells(kind, 0, {Cell{kMoreCell | end | 0x12, 0x0345}}));
    ASSERT_EQ(Move(e, 1920, 0), 1);
    EXPECT_EQ(PositionOfWord(CellWord(e)), kBar1 + 1920 * kTicks);
    EXPECT_EQ(PositionOfWord(CellWord(e + 6)), At(3480) - (At(3000) - At(1920)) - kBar1 + kBar1);
    EXPECT_EQ(CellWord(e + 6) & 0x800000FFu, kMoreCell | 0x12u) << "its low byte and continuation bit kept";
    EXPECT_EQ(CellData(e + 6), 0x0345);
  }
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
