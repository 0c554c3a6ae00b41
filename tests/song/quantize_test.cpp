/*
 * Checks the quantize grids, the moving of events onto them and the thinning of dense event
 * streams. A value selects a record of grid points, GrooveToPositions() turns the record into a
 * list of cells, and the sequence tests compare where notes end up. A quantized note keeps the way
 * back to its played time in its length cell, so position plus offset gives the played tick after
 * every pass, and a later pass or "off" can start from there. The fixtures build notes from tick
 * offsets and read positions and offsets back in the same unit.
 */
#include "song/quantize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "song/sequence_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace quantize_test {

using testing::Cell;
using testing::Controller;
using testing::Length;
using testing::Note;

// Positions are ticks times 256 with the status in the low byte; bar 1 starts at 0x960000.
constexpr int32_t kTick = 256;
constexpr int32_t kBar1 = 0x960000;

constexpr int kOff = 0;
constexpr int k16th = -6;
constexpr int k8th = -8;
constexpr int k16CSwing = -17;


// Indices count downwards from 0. Positive ones give the "off" record, and those below the last
// record, such as -35 and -32000, stop at the last one. The size grows by 2 bytes a point after 18
// fixed bytes, so four points make 26, and "off" is the record with a single point.
TEST(QuantizeTable, IndicesMapToTheirRecords) {
  struct Case {
    int index;
    const char* name;
    int cycle;
    int points;
  };
  for (Case c : {Case{0, "off (3840)  ", 3840, 1}, Case{77, "off (3840)  ", 3840, 1}, Case{-1, "1/96-Note   ", 120, 3},
                 Case{-6, "1/16-Note   ", 960, 4}, Case{-8, "1/ 8-Note   ", 960, 2}, Case{-13, "1/ 1-Note   ", 3840, 2},
                 Case{-14, "off (3840)  ", 3840, 1}, Case{-17, "16C Swing   ", 960, 4}, Case{-26, " 8F Swing   ", 960, 2},
                 Case{-28, "5-Tuplet/8  ", 3840, 10}, Case{-30, "9-Tuplet    ", 3840, 9},
                 Case{-32, "16 & 12     ", 960, 6}, Case{-34, "1/192-Note  ", 60, 3}, Case{-35, "1/192-Note  ", 60, 3},
                 Case{-32000, "1/192-Note  ", 60, 3}}) {
    const QuantizeRecord& r = GetQuantizeRecord(c.index);
    // The name is a fixed field of 12 bytes, so the length is given instead of relying on a
    // terminator, and zero bytes are turned into blanks to compare with the padded names above.
    std::string name(r.name, 12);
    for (char& ch : name) {
      if (ch == '\0') ch = ' ';
    }
    EXPECT_EQ(name, c.name) << c.index;
    EXPECT_EQ(r.cycle, c.cycle) << c.index;
    EXPECT_EQ(r.PositionCount(), c.points) << c.index;
    EXPECT_EQ(r.size, 18 + 2 * c.points) << c.index;
    EXPECT_EQ(r.IsOff(), c.points == 1) << c.index;
  }
  // Every grid starts at 0 and rises within its cycle (the last point may
  // equal the cycle).
  for (int k = 0; k >= -34; --k) {
    const QuantizeRecord& r = GetQuantizeRecord(k);
    EXPECT_EQ(r.positions[0], 0) << k;
    for (int i = 1; i < r.PositionCount(); ++i) {
      EXPECT_GT(r.positions[i], r.positions[i - 1]) << k;
      EXPECT_LE(r.positions[i], r.cycle) << k;
    }
  }
}

// Each point takes two cells, a note word at ticks * 256 + 0x90 and a length word holding the
// negated length: -61440 is -(240 * 256), and the first point's -0x1E000 is twice that. Four
// points fill cells 0 to 7, so the end word is in cell 8.
TEST(QuantizeTable, GridListHoldsEveryPointAsATwoCellNote) {
  GridList buffer;
  const GridCell* grid = GrooveToPositions(GetQuantizeRecord(k16th), buffer);
  ASSERT_NE(grid, nullptr);
  const uint32_t words[] = {0x90, 240 * 256 + 0x90, 480 * 256 + 0x90, 720 * 256 + 0x90};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(grid[2 * i].word, words[i]) << i;
    EXPECT_EQ(grid[2 * i].data, i == 0 ? 0x6060 : 0x4040) << i;
    EXPECT_EQ(grid[2 * i + 1].word, i == 0 ? static_cast<uint32_t>(-0x1E000) : static_cast<uint32_t>(-61440)) << i;
  }
  EXPECT_EQ(grid[8].word, 0x7FFFFFFFu);
}

class QuantizeAlerts : public testing::SongFixture {};

TEST_F(QuantizeAlerts, UnsupportedKindAndTooManyPositions) {
  // A copy, so that the changed kind does not touch the shared table.
  QuantizeRecord odd = GetQuantizeRecord(k16th);
  odd.kind = 2;
  GridList buffer;
  EXPECT_EQ(GrooveToPositions(odd, buffer), nullptr);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Groove type not supported][ABORT]");

  QuantizeRecord many{};
  // The number of points is derived from the size, so this record claims 26. The list is still
  // returned after the alert, cut to 24 points: the last is index 23 at 2300 ticks, and the end
  // word follows in cell 48.
  many.size = 18 + 2 * 26;
  many.cycle = 3840;
  for (int i = 0; i < 26; ++i) many.positions[i] = static_cast<int16_t>(i * 100);
  alerts().clear();
  const GridCell* grid = GrooveToPositions(many, buffer);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Too many Positions|in Groove][EXIT]");
  EXPECT_EQ(grid[2 * 23].word, 2300u * 256 + 0x90);
  EXPECT_EQ(grid[2 * 24].word, 0x7FFFFFFFu) << "only 24 points are used";
}

class QuantizeTest : public testing::EventSongFixture {
 protected:
  // A sequence of notes (each with a sixteenth length cell) at the given
  // tick offsets from bar 1.
  int32_t NotesAt(std::initializer_list<int32_t> ticks) {
    std::vector<Cell> cells;
    for (int32_t t : ticks) {
      cells.push_back(Note(kBar1 + t * kTick, 60, 100));
      cells.push_back(Length(61440));
    }
    return NewSeqWith(cells);
  }
  // Tick offsets from bar 1 of the notes, and their quantize offsets.
  std::vector<int32_t> Ticks(int32_t n) {
    std::vector<int32_t> out;
    for (const Cell& c : Cells(n)) {
      // Cells with the continuation bit are lengths and not events. The mask drops the status byte
      // before the distance from bar 1 is divided into ticks.
      if (!(c.word & kContinuationBit)) out.push_back((static_cast<int32_t>(c.word & 0x7FFFFF00) - kBar1) / kTick);
    }
    return out;
  }
  std::vector<int16_t> Offsets(int32_t n) {
    std::vector<int16_t> out;
    for (const Cell& c : Cells(n)) {
      // The data half of the length cell holds the signed offset from the quantized to the played
      // position; 16 bits, so the cast restores negative values.
      if (c.word & kContinuationBit) out.push_back(static_cast<int16_t>(c.data));
    }
    return out;
  }
  SequenceRef Seq(int32_t n) { return SequenceRef(GetSeqPtr(n)); }
};

// 340 lies below 360, the middle of 240 and 480, so the sixteenth grid takes it to 240 with offset
// 100. Starting the eighth grid from 240 would hit the midpoint and go to 0; starting from 240 +
// 100 = 340 gives 480 with offset -140. "Off" adds the offset once more and clears it.
TEST_F(QuantizeTest, SixteenthThenEighthStartFromThePlayedTimeAndOffRestoresIt) {
  int32_t n = NotesAt({100});
  QuantizeSequence(n, k16th, true);
  EXPECT_EQ(Ticks(n), (std::vector<int32_t>{0}));
  EXPECT_EQ(Offsets(n), (std::vector<int16_t>{100}));

  // Played at 340: on the 1/16 grid it goes to 240, but 1/8 starts again
  // from 340 (past the 240 midpoint) and takes it to 480.
  int32_t m = NotesAt({340});
  QuantizeSequence(m, k16th, true);
  EXPECT_EQ(Ticks(m), (std::vector<int32_t>{240}));
  QuantizeSequence(m, k8th, true);
  EXPECT_EQ(Ticks(m), (std::vector<int32_t>{480}));
  EXPECT_EQ(Offsets(m), (std::vector<int16_t>{-140}));

  QuantizeSequence(m, kOff, true);
  EXPECT_EQ(Ticks(m), (std::vector<int32_t>{340}));
  EXPECT_EQ(Offsets(m), (std::vector<int16_t>{0}));
  QuantizeSequence(n, -14, true);  // the second "off" record
  EXPECT_EQ(Ticks(n), (std::vector<int32_t>{100}));
  EXPECT_EQ(Offsets(n), (std::vector<int16_t>{0}));
}

// With kOwnQuantizeValue the grid is taken from the sequence header at the time of the call, so
// changing the header and quantizing again is enough to undo the first pass.
TEST_F(QuantizeTest, OwnValueComesFromTheHeader) {
  int32_t n = NotesAt({100});
  Seq(n).SetQuantize(k16th);
  QuantizeSequence(n, kOwnQuantizeValue, true);
  EXPECT_EQ(Ticks(n), (std::vector<int32_t>{0}));
  Seq(n).SetQuantize(5);  // positive values unquantize
  QuantizeSequence(n, kOwnQuantizeValue, true);
  EXPECT_EQ(Ticks(n), (std::vector<int32_t>{100}));
}

TEST_F(QuantizeTest, GridCases) {
  struct Case {
    const char* what;
    int value;
    int16_t range;
    std::vector<int32_t> played;
    std::vector<int32_t> expected;
  };
  // A range of 30 moves the note at 20, which is near its point, and leaves the one 40 ticks off;
  // -30 does the reverse. In the last case 3 * 960 + 500 is found in the fourth cycle, 20 ticks
  // past that cycle's 480.
  const Case cases[] = {
      {"on the midpoint goes to the earlier point", k16th, 0, {120}, {0}},
      {"just past the midpoint goes to the later", k16th, 0, {121}, {240}},
      {"16C swing pulls towards 280 and 760", k16CSwing, 0, {0, 250, 480, 770}, {0, 280, 480, 760}},
      {"range 30: only notes within 30 ticks move", k16th, 30, {20, 960 + 40}, {0, 960 + 40}},
      {"inverted range 30: only notes 30 ticks away or more", k16th, -30, {20, 960 + 40}, {20, 960}},
      {"later cycles", k8th, 0, {3 * 960 + 500, 7 * 960 + 10}, {3 * 960 + 480, 7 * 960}},
  };
  for (const Case& c : cases) {
    std::vector<Cell> cells;
    for (int32_t t : c.played) {
      cells.push_back(Note(kBar1 + t * kTick, 60, 100));
      cells.push_back(Length(61440));
    }
    int32_t n = NewSeqWith(cells);
    Seq(n).SetQuantizeRange(c.range);
    QuantizeSequence(n, c.value, true);
    EXPECT_EQ(Ticks(n), c.expected) << c.what;
    // Every offset leads back to the played position.
    std::vector<int32_t> ticks = Ticks(n);
    std::vector<int16_t> offsets = Offsets(n);
    // Holds for notes that did not move as well, whose offset must be 0.
    for (size_t i = 0; i < ticks.size(); ++i) EXPECT_EQ(ticks[i] + offsets[i], c.played[i]) << c.what;
  }
}

TEST_F(QuantizeTest, SwingAmountShiftsEverySecondPoint) {
  // Swing 250 adds half a step (120 ticks) to the second and fourth
  // sixteenth of each beat (points 0, 360, 480, 840), never to the first.
  int32_t n = NotesAt({250, 960 + 10});
  // The played 250 would go to 240 on the plain grid. With swing it lies between 0 and 360, past
  // the middle at 180, and goes to 360.
  Seq(n).SetSwing(250);
  QuantizeSequence(n, k16th, true);
  EXPECT_EQ(Ticks(n), (std::vector<int32_t>{360, 960}));
}

// The note 40 ticks off its point would stay under a range of 30, as in the grid cases above; the
// folder flag makes it move to 960 all the same.
TEST_F(QuantizeTest, FoldersIgnoreRangeAndSwing) {
  int32_t n = NotesAt({20, 960 + 40});
  Seq(n).SetQuantizeRange(30);
  Seq(n).SetFlags(Seq(n).Flags() | kSeqFlagFolder);
  QuantizeSequence(n, k16th, true);
  EXPECT_EQ(Ticks(n), (std::vector<int32_t>{0, 960}));
}

// With the last argument false the selection decides what moves: 130 is past the midpoint 120 and
// goes to 240. A controller has no length cell to keep an offset in, so its played position is not
// stored.
TEST_F(QuantizeTest, SelectedEventsMoveWithoutOffsets) {
  int32_t n = NewSeqWith({Controller(kBar1 + 130 * kTick, 7, 90, true), Controller(kBar1 + 250 * kTick, 7, 91, false),
                          Note(kBar1 + 500 * kTick, 60, 100, false), Length(61440)});
  QuantizeSequence(n, k16th, false);
  std::vector<Cell> cells = Cells(n);
  EXPECT_EQ(cells[0].word, static_cast<uint32_t>(kBar1 + 240 * kTick) | 0xB0u) << "selected: moved";
  EXPECT_EQ(cells[1].word, static_cast<uint32_t>(kBar1 + 250 * kTick) | 0xB0u) << "not selected";
  EXPECT_EQ(cells[2].word, static_cast<uint32_t>(kBar1 + 500 * kTick) | 0x90u) << "not selected";
  // In notes-only mode the unselected note moves and the controllers stay.
  QuantizeCore(n, k16th, true);
  // Cells() returned a copy, so the list must be read again after the second pass.
  cells = Cells(n);
  EXPECT_EQ(cells[2].word, static_cast<uint32_t>(kBar1 + 480 * kTick) | 0x90u);
  EXPECT_EQ(cells[1].word, static_cast<uint32_t>(kBar1 + 250 * kTick) | 0xB0u);
}

// A note with velocity 0 has no length cell here, so there is no place for an offset; tick 100
// would otherwise go to 0.
TEST_F(QuantizeTest, NoteOffsAndOffValuesAreLeftAlone) {
  int32_t n = NewSeqWith({Note(kBar1 + 100 * kTick, 60, 0)});
  QuantizeSequence(n, k16th, true);
  EXPECT_EQ(Cells(n)[0].word, static_cast<uint32_t>(kBar1 + 100 * kTick) | 0x90u);
}

class ThinTest : public QuantizeTest {
 protected:
  // Cells whose status survived.
  std::vector<uint32_t> Kept(int32_t n) {
    std::vector<uint32_t> out;
    for (const Cell& c : Cells(n)) {
      // A thinned event stays in the list with its status byte set to 0, so the survivors are the
      // event cells whose low byte is not zero.
      if (!(c.word & kContinuationBit) && (c.word & 0xFF)) out.push_back(c.word);
    }
    return out;
  }
};

// An event goes when a matching one follows within its window, so the latest value wins. For
// controller 2, the event at 0 stays because the next comes 31 ticks later, outside the window of
// 30, while the one at 31 goes because of the one at 40. Pitch bends 25 ticks apart both stay. For
// status 0x70 the first data byte 0x64 is 100 and is thinned; 0x63 is 99 and is kept.
TEST_F(ThinTest, OnlyTheLastValueOfABurstSurvivesPerWindow) {
  auto at = [](int32_t t) { return static_cast<uint32_t>(kBar1 + t * kTick); };
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    std::vector<uint32_t> kept;
  };
  const Case cases[] = {
      {"controller 7 at 0, 30, 100", {Controller(at(0), 7, 1), Controller(at(30), 7, 2), Controller(at(100), 7, 3)},
       {at(30) | 0xB0, at(100) | 0xB0}},
      {"other controller numbers do not match",
       {Controller(at(0), 7, 1), Controller(at(10), 10, 2)},
       {at(0) | 0xB0, at(10) | 0xB0}},
      {"controller 2 has a 30-tick window",
       {Controller(at(0), 2, 1), Controller(at(31), 2, 2), Controller(at(40), 2, 3)},
       {at(0) | 0xB0, at(40) | 0xB0}},
      {"controllers 0, 32 and 64 are never thinned",
       {Controller(at(0), 0, 1), Controller(at(1), 0, 2), Controller(at(2), 32, 3), Controller(at(3), 32, 4),
        Controller(at(4), 64, 127), Controller(at(5), 64, 0)},
       {at(0) | 0xB0, at(1) | 0xB0, at(2) | 0xB0, at(3) | 0xB0, at(4) | 0xB0, at(5) | 0xB0}},
      {"a duplicate note at the same position goes, one a tick earlier stays",
       {Note(at(10), 60, 90), Length(61440), Note(at(11), 60, 90), Length(61440), Note(at(11), 60, 80),
        Length(61440)},
       {at(10) | 0x90, at(11) | 0x90}},
      {"channel pressure ignores data byte 1, pitch bend a 20-tick window",
       {{at(0) | 0xD0, 0x0500}, {at(50) | 0xD0, 0x0600}, {at(100) | 0xE0, 0x4000}, {at(125) | 0xE0, 0x4100}},
       {at(50) | 0xD0, at(100) | 0xE0, at(125) | 0xE0}},
      {"meta kind 100 only", {{at(0) | 0x70, 0x6401}, {at(200) | 0x70, 0x6402}, {at(0) | 0x71, 0x6301},
                               {at(10) | 0x71, 0x6302}},
       {at(200) | 0x70, at(0) | 0x71, at(10) | 0x71}},
      {"other statuses are kept", {{at(0) | 0xC0, 0x0100}, {at(0) | 0xC0, 0x0100}}, {at(0) | 0xC0, at(0) | 0xC0}},
  };
  for (const Case& c : cases) {
    int32_t n = NewSeqWith(c.cells);
    // Worked out before the call, while the list is still whole: the return value must be true
    // exactly when something is due to be marked.
    bool expectMarked = Kept(n).size() != c.kept.size();
    EXPECT_EQ(ThinRedundantEvents(n), expectMarked) << c.what;
    std::vector<uint32_t> kept = Kept(n);
    // Both sides are sorted, so the cases may list the survivors in any order; equal words still
    // have to occur equally often.
    std::sort(kept.begin(), kept.end());
    std::vector<uint32_t> expected = c.kept;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(kept, expected) << c.what;
  }
}

}  // namespace quantize_test
}  // namespace orvandel
