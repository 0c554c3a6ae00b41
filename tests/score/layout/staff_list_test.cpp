// The staff lines made from a sequence's style copy and the vertical layout
// of their rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/handle_memory.h"
#include "score/layout/score_relayout.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/style_caches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// Feeds style copies to the staff list builder and checks the staff lines it appends, then the
// vertical places the rows get. StaffListTest builds the copies field by field, so it can also
// make damaged ones, and calls AddStyleCopyStaves or LayoutStaffRows directly. SequenceStavesTest
// starts from sequences in a new song and goes through AddSequenceStaves, which also cuts and
// links lines. Both keep one StaffListBuild per test, whose count says where the next line goes,
// so some loops set it back to 0 to reuse the list.
struct StaveSpec {
  uint8_t flags;
  int16_t above;
  int16_t below;
  uint8_t clef;
  uint8_t size;
  uint8_t voice = 0;
};

class StaffListTest : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    build.list = NewHandleClear(kStaffListGrowth);
  }
  // The display lists hang on handles stored inside each copy, so they are freed before the block
  // that holds those handles. The stave count is taken from the block's real size, not from the
  // length a test pretended.
  void TearDown() override {
    for (Handle h : copies) {
      Ptr32 copy = HandleData(h);
      int n = StyleCopyStaveCount(copy, GetHandleSize(h));
      for (int i = 0; i < n; ++i) DisposeDisplayList(ScoreStyleRef::CopyStave(copy, i).DisplayList());
      DisposeHandle(h);
    }
    DisposeHandle(build.list);
    SongFixture::TearDown();
  }
  // A style copy: 14 bytes of head (the stave count in its fourth byte),
  // then the stave entries; `length` overrides the real length.
  Ptr32 Copy(const std::vector<StaveSpec>& staves, int count = -1, uint32_t length = 0) {
    uint32_t real = 14 + 40 * static_cast<uint32_t>(staves.size());
    Handle h = NewHandleClear(real);
    // The function hands out a plain address, which holds only while the block can't move; later
    // allocations could shift an unlocked one.
    HLock(h);
    copies.push_back(h);
    Ptr32 copy = HandleData(h);
    // ScoreStyleRef expects the start of a whole style record, while a copy begins
    // kStyleCopiedFrom bytes into one; stepping back makes the record's offsets land in the copy.
    ScoreStyleRef(copy - kStyleCopiedFrom).SetStaveCount(static_cast<uint8_t>(count < 0 ? staves.size() : count));
    for (size_t i = 0; i < staves.size(); ++i) {
      StaveEntryRef e = ScoreStyleRef::CopyStave(copy, static_cast<int>(i));
      e.SetFlags(staves[i].flags);
      e.SetSpaceAbove(staves[i].above);
      e.SetSpaceBelow(staves[i].below);
      e.SetClef(staves[i].clef);
      e.SetSizeByte(staves[i].size);
      e.SetVoiceByte(staves[i].voice);
    }
    lengths.push_back(length ? length : real);
    return copy;
  }
  // Ignores its argument and gives the length of the copy made last, so it must be asked before
  // another Copy call.
  uint32_t LengthOf(Ptr32) const { return lengths.back(); }
  StaffLineRef Line(int i) const { return StaffLineRef::At(HandleData(build.list), i); }

  StaffListBuild build;
  std::vector<Handle> copies;
  std::vector<uint32_t> lengths;
};

TEST_F(StaffListTest, NewStavesTakeTheSpacesOfTheirSizeAndClef) {
  // Treble over bass at size 8 (staff space 76 layout units).
  Ptr32 copy = Copy({{7, 60, 50, 2, 8}, {7, 70, 70, 1, 8}});
  SequenceStaves seq{5, 0x960000 + 0x7800 + 130, 0x990000, 3, 2, 17, 4};
  ASSERT_EQ(AddStyleCopyStaves(&build, copy, LengthOf(copy), seq), 2);
  ASSERT_EQ(build.count, 2);
  // Spaces count in sixteenths of the staff space: 76 x 60 / 16 = 285 above the first stave. Below
  // it the four gaps of a five-line staff add 4 x 16 = 64, so 76 x 114 / 16 = 541, the half
  // dropped.
  EXPECT_EQ(Line(0).SpaceAbove(), 76 * 60 / 16);
  EXPECT_EQ(Line(0).SpaceBelow(), 76 * (50 + 64) / 16);
  EXPECT_EQ(Line(1).SpaceAbove(), 76 * 70 / 16);
  EXPECT_EQ(Line(1).SpaceBelow(), 76 * (70 + 64) / 16);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Line(i).Row(), 2 + 1 + i);  // the first stave of a call takes row base + 1
    EXPECT_EQ(Line(i).StaffIndex(), i);
    EXPECT_EQ(Line(i).StaveIndex(), i);
    EXPECT_EQ(Line(i).RestOffset(), 0);
    EXPECT_EQ(Line(i).Start(), 0x960000u + 0x7800);  // down to a 32nd note (0x7800)
    EXPECT_EQ(Line(i).End(), 0x990000u);
    EXPECT_EQ(Line(i).Sequence(), 5);
    EXPECT_EQ(Line(i).Transposition(), 3);
    EXPECT_EQ(Line(i).Instrument(), 17);
    EXPECT_EQ(Line(i).Track(), 4);
    EXPECT_EQ(Line(i).Previous(), -1);
    EXPECT_EQ(Line(i).Next(), -1);
    EXPECT_TRUE(IsScoreDisplayList(ScoreStyleRef::CopyStave(copy, i).DisplayList()));
  }
  EXPECT_EQ(Line(1).Clef(), 1);
  // At this point the height equals the last stave's space below, 636, and is not a sum over both
  // staves; the rows have not been placed yet.
  EXPECT_EQ(build.totalHeight, 76 * (70 + 64) / 16);
}

TEST_F(StaffListTest, RestOffsetAndSpaceBelowFollowTheClefsLineCount) {
  struct Case {
    uint8_t clef;
    int lines;
    int16_t restOffset;
  };
  const Case cases[] = {
      {2, 5, 0},    {9, 5, 0},  {10, 0, -2}, {11, 1, -2}, {12, 2, -2}, {13, 3, -2},
      {16, 6, 2},   {18, 8, 4}, {19, 0, -2}, {27, 8, 4},  {28, 6, 2},
      {200, 5, 0},  // beyond the clef table: treble
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.clef));
    EXPECT_EQ(ClefLineCount(c.clef), c.lines);
    build.count = 0;
    Ptr32 copy = Copy({{7, 32, 48, c.clef, 10}});
    ASSERT_EQ(AddStyleCopyStaves(&build, copy, LengthOf(copy), SequenceStaves{}), 1);
    EXPECT_EQ(Line(0).RestOffset(), c.restOffset);
    // With 0 lines the line term turns negative: 48 - 16 = 32, so 94 x 32 / 16 = 188. Eight lines
    // give 48 + 112 = 160, so 940.
    EXPECT_EQ(Line(0).SpaceBelow(), 94 * (48 + 16 * (c.lines - 1)) / 16);
    EXPECT_LE(Line(0).Clef(), 28);
  }
}

TEST_F(StaffListTest, VoicesShareTheirStaveAndSpreadTheirRests) {
  // Stave 0 with two further voices (the second one spreads the rests),
  // a hidden entry, then a new stave.
  Ptr32 copy = Copy({{7, 60, 50, 2, 8}, {3, 10, 10, 1, 2, 0}, {3, 0, 0, 1, 2, 1}, {5, 0, 0, 2, 8}, {7, 40, 40, 1, 8}});
  // The return value counts staves while build.count counts lines: the two voices add lines but no
  // stave, and the hidden entry adds neither.
  ASSERT_EQ(AddStyleCopyStaves(&build, copy, LengthOf(copy), SequenceStaves{}), 2);
  ASSERT_EQ(build.count, 4);
  // Clef 2 alone would leave the first line at 0, so its -2 shows that voices further on also
  // affect the line of the stave they share.
  const int16_t restOffsets[] = {-2, -2, 4, 0};
  const int staffIndexes[] = {0, 0, 0, 1};
  // These are positions in the copy, so the hidden entry 3 leaves a gap, while the staff indexes
  // above run on without one.
  const int staveIndexes[] = {0, 1, 2, 4};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Line(i).RestOffset(), restOffsets[i]);
    EXPECT_EQ(Line(i).StaffIndex(), staffIndexes[i]);
    EXPECT_EQ(Line(i).StaveIndex(), staveIndexes[i]);
    EXPECT_EQ(Line(i).Row(), 1 + staffIndexes[i]);
  }
  // Voices copy the stave's spaces, not their own entries'.
  EXPECT_EQ(Line(2).SpaceAbove(), Line(0).SpaceAbove());
  EXPECT_EQ(Line(2).SpaceBelow(), Line(0).SpaceBelow());
  EXPECT_EQ(ScoreStyleRef::CopyStave(copy, 3).DisplayList(), 0u);  // hidden: no list
}

TEST_F(StaffListTest, DamagedCopiesAddNothing) {
  struct Case {
    const char* name;
    int count;
    size_t entries;
    uint32_t length;
  };
  // Three staves would need 14 + 3 x 40 = 134 bytes, more than the 94 given. Eight staves do fit
  // their 334 bytes, so there the count itself is what gets refused.
  const Case cases[] = {
      {"no staves", 0, 1, 0},
      {"eight staves", 8, 8, 0},
      {"count above the copy's length", 3, 2, 0},
      {"copy shorter than its head", 1, 1, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<StaveSpec> staves(c.entries, StaveSpec{7, 60, 50, 2, 8});
    Ptr32 copy = Copy(staves, c.count, c.length);
    if (c.count == 3) lengths.back() = 14 + 40 * 2;
    EXPECT_EQ(AddStyleCopyStaves(&build, copy, LengthOf(copy), SequenceStaves{}), 0);
    EXPECT_EQ(build.count, 0);
  }
  EXPECT_EQ(StyleCopyStaveCount(0, 100), 0);
}

TEST_F(StaffListTest, ListGrowsByTwentyLinesAndAStaleHandleGetsANewList) {
  // Nineteen lines fill all but one place of the first block, so the first stave still fits at
  // index 19 and the second forces the growth.
  build.count = 19;
  Ptr32 copy = Copy({{7, 60, 50, 2, 8}, {7, 60, 50, 2, 8}});
  StaveEntryRef(ScoreStyleRef::CopyStave(copy, 1)).SetDisplayList(0x12340);  // a handle from a file
  ASSERT_EQ(AddStyleCopyStaves(&build, copy, LengthOf(copy), SequenceStaves{}), 2);
  EXPECT_EQ(GetHandleSize(build.list), 2 * kStaffListGrowth);
  EXPECT_EQ(build.count, 21);
  EXPECT_EQ(Line(20).StaveIndex(), 1);
  EXPECT_TRUE(IsScoreDisplayList(ScoreStyleRef::CopyStave(copy, 1).DisplayList()));
}

TEST_F(StaffListTest, MissingListBlockFailsWithTheAlert) {
  DisposeHandle(build.list);
  build.list = 0;
  Ptr32 copy = Copy({{7, 60, 50, 2, 8}});
  EXPECT_EQ(AddStyleCopyStaves(&build, copy, LengthOf(copy), SequenceStaves{}), -2);
  ASSERT_FALSE(AlertLog::Texts().empty());
  EXPECT_EQ(AlertLog::Texts().back(), "[1][increasing Voice handle][OK]");
}

TEST_F(StaffListTest, RowsArePlacedByTheirLargestSpaces) {
  // Rows 1 and 2 hold lines, row 0 and 3 none, row 4 two lines.
  struct LineSpec {
    int16_t row, above, below;
  };
  // Row 2 takes 80 above from one of its lines and 200 below from the other, so the two maxima
  // must be found separately. With headroom 0 the rows land at y 100, 480 and 710, and the total
  // height is 730.
  const LineSpec lines[] = {{1, 100, 300}, {2, 50, 200}, {2, 80, 150}, {4, 10, 20}, {4, 30, 5}};
  build.count = 5;
  for (int i = 0; i < 5; ++i) {
    Line(i).SetRow(lines[i].row);
    Line(i).SetSpaceAbove(lines[i].above);
    Line(i).SetSpaceBelow(lines[i].below);
  }
  struct Case {
    int headroom;
    int32_t row1;
  };
  for (Case c : {Case{0, 100}, Case{3, 112}, Case{255, 1120}}) {
    SCOPED_TRACE(c.headroom);
    StaffRowsLayout layout = LayoutStaffRows(build.list, build.count, c.headroom);
    // y(0) = headroom x 4 (row 0 is empty); y(1) = y(0) + 0 + 100.
    const int32_t y1 = c.row1;
    const int32_t y2 = y1 + 300 + 80;
    const int32_t y4 = y2 + 200 + 0 + 0 + 30;  // row 3 empty
    EXPECT_EQ(Line(0).Y(), y1);
    EXPECT_EQ(Line(1).Y(), y2);
    EXPECT_EQ(Line(2).Y(), y2);
    EXPECT_EQ(Line(3).Y(), y4);
    EXPECT_EQ(Line(4).Y(), y4);
    EXPECT_EQ(layout.lastRow, 4);
    EXPECT_EQ(layout.totalHeight, y4 + 20);
  }
  // A count beyond the block is bounded by it.
  EXPECT_EQ(LayoutStaffRows(build.list, 1000, 0).lastRow, 4);
  // With no lines the last row is -1, because 0 would be a real row.
  EXPECT_EQ(LayoutStaffRows(build.list, 0, 0).lastRow, -1);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

class SequenceStavesTest : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    InitNewSongInBlock();
    build.list = NewHandleClear(kStaffListGrowth);
    SetStyleCopiesMissing(false);
  }
  void TearDown() override {
    FreeAllScoreCaches();
    DisposeHandle(build.list);
    SetStyleCopiesMissing(false);
    SongFixture::TearDown();
  }
  int32_t PianoSequence() {
    int32_t n = NewSequence();
    EXPECT_EQ(StyleToSeq(4, n), 1);  // two staves
    // GetSeqPtr is called again here because StyleToSeq makes room for the copy in the sequence's
    // header, which can move the data.
    SetSeqLength(GetSeqPtr(n), kSequenceStavesLength);
    return n;
  }
  StaffLineRef Line(int i) const { return StaffLineRef::At(HandleData(build.list), i); }
  // 61440 is two steps of 0x7800, the grid that line starts are rounded down to, so a sequence
  // placed at this one's end keeps its exact start.
  static constexpr int32_t kSequenceStavesLength = 61440;
  StaffListBuild build;
};

TEST_F(SequenceStavesTest, ConsecutiveSequencesInOneRowAreLinked) {
  struct Case {
    const char* name;
    uint32_t gap;      // between the first sequence's end and the second's start
    int16_t rowBase2;  // row base of the second call
    bool linked;
  };
  const Case cases[] = {
      {"one after the other", 0, 0, true},
      {"a gap between", 0x7800, 0, false},
      {"another row base", 0, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build.count = 0;
    // Without this the first sequence of a case could be matched with lines left from the case
    // before.
    build.hasLast = false;
    const int32_t a = PianoSequence();
    const int32_t b = PianoSequence();
    const uint32_t start = 0x960000;
    ASSERT_EQ(AddSequenceStaves(&build, SequenceStaves{a, start, 0x7F000000, 0, 0, 0, 1}), 2);
    EXPECT_EQ(Line(0).End(), start + kSequenceStavesLength);  // cut to the sequence's length
    const uint32_t startB = start + kSequenceStavesLength + c.gap;
    ASSERT_EQ(AddSequenceStaves(&build, SequenceStaves{b, startB, 0x7F000000, 0, c.rowBase2, 0, 1}), 2);
    ASSERT_EQ(build.count, 4);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(Line(2 + i).Row(), c.rowBase2 + 1 + i);
      EXPECT_EQ(Line(2 + i).Previous(), c.linked ? i : -1);
      EXPECT_EQ(Line(i).Next(), c.linked ? 2 + i : -1);
      EXPECT_EQ(Line(i).Previous(), -1);
    }
  }
}

TEST_F(SequenceStavesTest, SequenceWithoutUsableCopyAddsNothing) {
  struct Case {
    const char* name;
    int extra;  // added to the copy length (-1: no copy)
  };
  const Case cases[] = {{"no copy yet", -1}, {"copy longer than the header", 2}, {"negative length", -30000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetStyleCopiesMissing(false);
    int32_t n = NewSequence();
    SequenceRef s(GetSeqPtr(n));
    if (c.extra != -1) {
      ASSERT_EQ(StyleToSeq(4, n), 1);
      s = SequenceRef(GetSeqPtr(n));
      // A copy ends where the events start, so a length of Sevstart + 2 would put its beginning
      // two bytes before the sequence; the negative length is stored as it stands.
      s.SetStyleCopyLength(static_cast<int16_t>(c.extra < 0 ? c.extra : s.Sevstart() + c.extra));
    }
    EXPECT_EQ(AddSequenceStaves(&build, SequenceStaves{n, 0x960000, 0x990000, 0, 0, 0, 0}), 0);
    EXPECT_EQ(build.count, 0);
    EXPECT_TRUE(StyleCopiesMissing());
    s.SetStyleCopyLength(0);  // nothing for the caches to walk
  }
  EXPECT_EQ(AddSequenceStaves(&build, SequenceStaves{9999, 0x960000, 0x990000, 0, 0, 0, 0}), 0);
}

}  // namespace
}  // namespace orvandel::testing
