// Score coordinates: window points to score points in both views, pitch
// both ways with clamping, snapping to notes, grids and bars, the staff
// cache of a drag, and the staff lines by number, sequence and position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/common/time_axis.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_points.h"
#include "score/model/clef_table.h"
#include "tests/score/layout/page_layout_support.h"
#include "tests/score/score_window_view.h"

namespace orvandel::testing {
namespace {

class ScorePointsTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    ResetScorePointsForTesting();
  }
  void TearDown() override {
    ResetScorePointsForTesting();
    PageLayoutFixture::TearDown();
  }
  // Readies the window: nothing above its content, not scrolled.
  void Ready(int32_t n, bool page = false) {
    if (page) {
      PageView(n);
    } else {
      Show(n);
    }
    ViewFromTheTopLeft(window->address());
    for (int line = 0; line < StaffCount(); ++line) InterpretStaff(line, 0x7F000000, 0);
  }
  int Ppi() { return ScoreScale().ppi; }
  // The window y of a layout y (document), and of a point `halves` half
  // staff spaces below a staff line's top line.
  int WindowY(int64_t units) { return static_cast<int>(units * Ppi() / 1024); }
  int StaffY(int line, int halves) {
    EXPECT_EQ(SelectStaff(line), 1);
    const int s = std::max(1, CurrentStaff().staffSpace * Ppi() / 1024);
    return WindowY(Line(line).Y()) + halves * s / 2;
  }
  int X(int tick) { return ClockToX(window->address(), At(tick)); }
  static int Spelled(int step) {
    static const int semis[7] = {0, 2, 4, 5, 7, 9, 11};
    return 12 * (step / 7) + semis[step % 7];
  }
};

TEST_F(ScorePointsTest, LinearViewPointsToStavesPositionsAndPitches) {
  // A piano style: treble over bass; quarter notes.
  const int32_t n = Staff(Join({Bars(2, 4, 72), Bars(2, 4, 48)}), 2, 4);
  Ready(n);
  ASSERT_EQ(StaffCount(), 2);
  const int trebleTop = ClefTableRow(Line(0).Clef()).topStep;
  const int bassTop = ClefTableRow(Line(1).Clef()).topStep;
  struct Case {
    const char* what;
    int line;    // staff line the point is placed on
    int halves;  // half staff spaces below its top line
    int tick;
    int flags;
    int expectLine;
    int expectPitch;
  };
  const Case cases[] = {
      {"treble top line, spelled", 0, 0, 960, kPointSpelledPitch, 0, Spelled(trebleTop)},
      {"treble top line, chromatic", 0, 0, 960, 0, 0, ClefTableRow(Line(0).Clef()).topPitch},
      {"one step down", 0, 1, 960, kPointSpelledPitch, 0, Spelled(trebleTop - 1)},
      {"two steps down", 0, 2, 960, kPointSpelledPitch, 0, Spelled(trebleTop - 2)},
      {"a step above", 0, -1, 960, kPointSpelledPitch, 0, Spelled(trebleTop + 1)},
      {"the bottom line", 0, 8, 960, kPointSpelledPitch, 0, Spelled(trebleTop - 8)},
      {"bass top line", 1, 0, 1920, kPointSpelledPitch, 1, Spelled(bassTop)},
      {"bass, three steps down", 1, 3, 0, kPointSpelledPitch, 1, Spelled(bassTop - 3)},
      // Far below the bass staff: below pitch 0 (a negative step), clamped.
      {"far below, spelled", 1, 200, 0, kPointSpelledPitch, 1, 0},
      {"far below, chromatic", 1, 200, 0, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScorePoint p;
    ASSERT_EQ(ScorePointFromWindow(window->address(), X(c.tick), StaffY(c.line, c.halves), &p, -1, 240 * kTicks, c.flags), 1);
    EXPECT_EQ(p.staffLine, c.expectLine);
    EXPECT_EQ(p.pitch, c.expectPitch);
    // Positions relative to the sequence, snapped onto the note there.
    EXPECT_EQ(p.position, kBar1 + c.tick * kTicks);
    EXPECT_EQ(p.snapped, kBar1 + c.tick * kTicks);
    EXPECT_EQ(p.xOffset, 0);
    EXPECT_EQ(p.xOffset2, p.xOffset);
    // Sixteenths of a staff space above the top line, from the point's
    // distance in layout units.
    const int d = CurrentStaff().staffSpace;
    const int64_t units = (int64_t{StaffY(c.line, c.halves)} - WindowY(Line(c.line).Y())) * 1024 / Ppi();
    EXPECT_NEAR(p.yOffset, -(16 * units + d / 2) / d, 1);
  }
  // A point between the staves goes to the nearer one.
  ScorePoint p;
  const int between = (StaffY(0, 8) + StaffY(1, 0)) / 2;
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(0), between - 20, &p, -1, 0, 0), 1);
  EXPECT_EQ(p.staffLine, 0);
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(0), between + 20, &p, -1, 0, 0), 1);
  EXPECT_EQ(p.staffLine, 1);
  // Above the window's document: no staff.
  EXPECT_EQ(ScorePointFromWindow(window->address(), X(0), -5, &p, -1, 0, 0), 0);
}

TEST_F(ScorePointsTest, PitchesAboveTheRangeAreClampedAndTheStaveTranspositionTaken) {
  const int32_t n = Staff(Bars(1, 4, 72), 1);
  Stave(n, 0).SetTranspose(-60);
  Ready(n);
  const int top = ClefTableRow(Line(0).Clef()).topStep;
  ScorePoint p;
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(0), StaffY(0, 0), &p, -1, 0, kPointSpelledPitch), 1);
  EXPECT_EQ(p.pitch, std::min(127, Spelled(top) + 60));
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(0), StaffY(0, -2), &p, -1, 0, kPointSpelledPitch), 1);
  EXPECT_EQ(p.pitch, 127);
}

TEST_F(ScorePointsTest, SnappingToNotesGridsAndBars) {
  // Notes at 0 and 480 ticks, then one at bar 2.
  const int32_t n = Staff(Join({NoteAt(0, 72, 480), NoteAt(480, 74, 480), NoteAt(3840, 76, 3840)}), 2);
  Ready(n);
  ASSERT_EQ(SelectStaff(0), 1);
  const int32_t grid = 320 * kTicks;  // the notes are 1.5 grids apart
  struct Case {
    const char* what;
    int tick;
    int32_t grid;
    int flags;
    int expect;  // tick
  };
  const Case cases[] = {
      {"near the first note", 100, grid, kPointSnapToNotes, 0},
      {"near the second", 300, grid, kPointSnapToNotes, 480},
      {"exactly between: the earlier", 240, grid, kPointSnapToNotes, 0},
      // Notes further apart than two grids: the grid from the bar start.
      {"grid, between far notes", 1000, 240 * kTicks, kPointSnapToNotes, 960},
      {"grid rounds to nearest", 1100, 240 * kTicks, 0, 1200},
      {"grid, never past the bar", 3800, 480 * kTicks, 0, 3840},
      // A grid longer than the bar snaps to the nearest bar line.
      {"coarse, early in the bar", 1000, kCoarseGrid, 0, 0},
      {"coarse, late in the bar", 3000, kCoarseGrid, 0, 3840},
      // A grid of 0 leaves the position.
      {"no grid", 1234, 0, 0, 1234},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SnapToNotesOrGrid(At(c.tick), c.grid, c.flags), At(c.expect));
  }
  // A window point snaps the same way, the coarse snap to notes or bars.
  ScorePoint p;
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(300), StaffY(0, 0), &p, -1, grid, kPointSnapToNotes), 1);
  EXPECT_EQ(p.snapped, kBar1 + 480 * kTicks);
  EXPECT_EQ(p.coarse, kBar1 + 480 * kTicks);
  EXPECT_EQ(p.position, kBar1 + 300 * kTicks);
  // The x offset: from the snapped note's x to the point, in sixteenths of
  // a staff space.
  const int d = CurrentStaff().staffSpace;
  const int64_t dx = int64_t{X(300) - X(480)} * 1024 / Ppi();
  EXPECT_NEAR(p.xOffset, (dx * 16 + d / 2) / d, 16 * 1024 / Ppi() / d + 1);
  EXPECT_LT(p.xOffset, 0);
}

TEST_F(ScorePointsTest, TheVoicesOfAStaveSnapTogether) {
  // Two voices on one stave: the style's second stave shares the first's.
  const int32_t n = Staff(Join({NoteAt(0, 72, 1920), NoteAt(720, 74, 240, {}, 1), NoteAt(1920, 72, 1920)}), 1, 4);
  Stave(n, 1).SetFlags(static_cast<uint8_t>(Stave(n, 1).Flags() & ~0x04));
  Stave(n, 0).SetChannelMask(0x0001);
  Stave(n, 1).SetChannelMask(0x0002);
  for (int i = 0; i < 2; ++i) {
    Stave(n, i).SetLowestPitch(0);
    Stave(n, i).SetHighestPitch(127);
  }
  Ready(n);
  ASSERT_EQ(StaffCount(), 2);
  ASSERT_EQ(Line(0).Row(), Line(1).Row());
  ASSERT_EQ(SelectStaff(0), 1);
  // The first voice alone has nothing near 800 (the grid answers); the
  // second has its note at 720.
  EXPECT_EQ(SnapToNotesOrGrid(At(800), 480 * kTicks, kPointSnapToNotes), At(960));
  EXPECT_EQ(SnapAcrossVoices(At(800), 480 * kTicks, kPointSnapToNotes), At(720));
  EXPECT_EQ(CurrentStaff().index, 0);
  // The channel a moved event gets: the stave's, widened by its voices.
  EXPECT_EQ(ChannelForStave(0), 0);
  EXPECT_EQ(ChannelForStave(1), 1);
  EXPECT_EQ(ChannelForStave(5), 0);
  EditorWindowRef(window->address()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(window->address()).ViewFlags() | 0x0400));
  EXPECT_EQ(ChannelForStave(1), 0);
}

TEST_F(ScorePointsTest, TheCachedStaffHoldsADragAndAFixedPositionHoldsIt) {
  const int32_t n = Staff(Join({Bars(1, 4, 72), Bars(1, 4, 48)}), 1, 4);
  Ready(n);
  ScorePoint p;
  // A drag starting on the treble staff keeps it while the point stays in
  // its band, even nearer the bass.
  CachePointStaff(0, At(0), StaffY(0, 4));
  EXPECT_EQ(ScorePointCache().staffLine, 0);
  // Just below the treble's space below: inside the bass staff's band, and
  // inside the cached band (its space below + 100).
  const int32_t below = Line(0).Y() + Line(0).SpaceBelow() + 60;
  ASSERT_LE(int64_t{Line(1).Y()} - Line(1).SpaceAbove(), below);
  const int inBoth = WindowY(below);
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(960), inBoth, &p, -1, 0, 0), 1);
  EXPECT_EQ(p.staffLine, 0);
  ClearPointCache();
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(960), inBoth, &p, -1, 0, 0), 1);
  EXPECT_EQ(p.staffLine, 1);
  CachePointStaff(0, At(0), StaffY(0, 4));
  // Beyond the band the nearest staff is taken again.
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(960), StaffY(1, 4), &p, -1, 0, 0), 1);
  EXPECT_EQ(p.staffLine, 1);
  // A fixed position: every point takes it.
  SetFixedPosition(At(1920));
  ASSERT_EQ(ScorePointFromWindow(window->address(), X(100), StaffY(0, 2), &p, -1, 0, 0), 1);
  EXPECT_EQ(p.position, kBar1 + 1920 * kTicks);
  EXPECT_EQ(p.snapped, p.position);
  EXPECT_EQ(p.coarse, p.position);
  ClearPointCache();
  EXPECT_EQ(ScorePointCache().staffLine, -1);
  EXPECT_EQ(ScorePointCache().fixedPosition, 0);
  CachePointStaff(-1, 0, 0);
  EXPECT_EQ(ScorePointCache().staffLine, -1);
}

TEST_F(ScorePointsTest, PageViewPointsComeFromTheLayoutsRecords) {
  const int32_t n = Staff(Join({Bars(30, 4, 72), Bars(30, 2, 48)}), 30, 4);
  Ready(n, true);
  ASSERT_EQ(Build(), 1);
  const auto lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  const LineRecordRef l = lines[2];
  const PageRecordRef page = FindPageAtPosition(Layout(), l.Start());
  const auto staves = Staves(l);
  ASSERT_EQ(staves.size(), 2u);
  const auto columns = Columns(l);
  ASSERT_GE(columns.size(), 3u);
  const int32_t position = columns[1].position;
  const int x = PageLinePositionToX(window->address(), l.Address(), position);
  for (int stave = 0; stave < 2; ++stave) {
    SCOPED_TRACE(stave);
    const int y = WindowY(int64_t{staves[static_cast<size_t>(stave)].Y()} + page.Top());
    ScorePoint p;
    ASSERT_EQ(ScorePointFromWindow(window->address(), x, y, &p, -1, 0, kPointSpelledPitch | kPointSnapToNotes), 1);
    EXPECT_EQ(p.staffLine, stave);
    // Within a pixel of the column; snapped onto it.
    EXPECT_NEAR(p.position + CurrentStaff().eventToWindow, position, 40 * kTicks);
    EXPECT_EQ(p.snapped + CurrentStaff().eventToWindow, position);
    EXPECT_EQ(p.pitch, Spelled(ClefTableRow(Line(stave).Clef()).topStep));
    EXPECT_EQ(CurrentStaffRecord().Address(), staves[static_cast<size_t>(stave)].Address());
  }
  // Positions at a window x, held to the line at y.
  const int y = WindowY(int64_t{staves[0].Y()} + page.Top());
  EXPECT_NEAR(ScoreXToPosition(window->address(), x, y), position, 40 * kTicks);
  EXPECT_EQ(ScoreXToPosition(window->address(), -5000, y), l.Start());
  EXPECT_EQ(ScoreXToPosition(window->address(), 30000, y), l.End());
  // The staff cache keeps the page records as offsets.
  FindStaffRecordAtHeight(Layout(), staves[1].Y() + page.Top(), -1);
  CachePointStaff(1, position, y);
  EXPECT_GE(ScorePointCache().staff, 0);
  ScorePoint p;
  ASSERT_EQ(ScorePointFromWindow(window->address(), x, WindowY(int64_t{staves[1].Y()} + page.Top() - 80), &p, -1, 0, 0), 1);
  EXPECT_EQ(p.staffLine, 1);
}

TEST_F(ScorePointsTest, StaffLinesByNumberSequenceAndPosition) {
  // Two sequences one after the other on one track (one row, linked), and
  // a third on a second track.
  const int32_t a = Staff(Bars(2, 4, 72), 2), b = Staff(Bars(2, 4, 74), 2), c = Staff(Bars(4, 2, 60), 4);
  const int32_t f = NewFolder(2);
  const int32_t origin = SongHeaderRef(song).StartOffset();
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(f, origin, a, 1, false)));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(f, origin + 2 * kWholeBar, b, 1, false)));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(f, origin, c, 2, false)));
  SetSeqLength(GetSeqPtr(f), 4 * kWholeBar);
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, origin, f, 2, false)));
  CompileArrangement();
  Ready(f);
  ASSERT_EQ(StaffCount(), 3);
  int la = -1, lb = -1, lc = -1;
  for (int i = 0; i < 3; ++i) {
    if (Line(i).Sequence() == a) la = i;
    if (Line(i).Sequence() == b) lb = i;
    if (Line(i).Sequence() == c) lc = i;
  }
  ASSERT_GE(la, 0);
  ASSERT_GE(lb, 0);
  ASSERT_GE(lc, 0);
  const int row = Line(la).Row();
  ASSERT_EQ(Line(lb).Row(), row);
  const int32_t joint = static_cast<int32_t>(Line(lb).Start());
  ASSERT_EQ(static_cast<int32_t>(Line(la).End()), joint);
  struct Case {
    const char* what;
    int number;
    int32_t position;
    int hint;
    int expect;
  };
  const Case cases[] = {
      {"inside the first", row, joint - kQ, -1, la},
      {"inside the second", row, joint + kQ, -1, lb},
      // At the joint the first qualifying line stops a search without hint.
      {"the joint, no hint", row, joint, -1, la},
      // With a hint beyond: the line that starts there was found first.
      {"the joint, hint beyond", row, joint, 99, lb},
      {"the other row", Line(lc).Row(), joint, -1, lc},
      {"no such row", 50, joint, -1, -1},
      {"beyond the end", row, joint + 10 * kWholeBar, -1, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    EXPECT_EQ(SelectStaffLineAt(k.number, k.position, k.hint), k.expect);
    if (k.expect >= 0) {
      EXPECT_EQ(CurrentStaff().index, k.expect);
    }
  }
  EXPECT_EQ(SelectStaffLineBy(1, b), lb);
  EXPECT_EQ(SelectStaffLineBy(1, 9999), -1);
  EXPECT_EQ(SelectStaffLineBy(2, row), std::min(la, lb));
  EXPECT_EQ(StaffNumberOf(window->address(), lc), Line(lc).Row());
  EXPECT_EQ(StaffNumberOf(window->address(), 3), -1);
  EXPECT_EQ(StaffNumberOf(window->address(), -1), -1);
}

TEST(EventKindBits, ScoreMetaTypesThatMoveWithTheirText) {
  host::Addr32 cell = host::SpaceAlloc(16, true);
  struct Case {
    uint8_t status;
    int type;
    int bits;
  };
  for (const Case& c : {Case{0x70, 59, 7}, Case{0x71, 60, 7}, Case{0x70, 63, 7}, Case{0x72, 74, 7}, Case{0x70, 58, 1},
                        Case{0x70, 61, 1}, Case{0x70, 80, 1}, Case{0x90, 60, 1}, Case{0xB0, 64, 1}}) {
    SetCellWord(cell, 0x960000u | c.status);
    SetCellData(cell, static_cast<uint16_t>(c.type << 8));
    EXPECT_EQ(EventKindBits(cell), c.bits) << int{c.status} << " " << c.type;
  }
  EXPECT_EQ(EventKindBits(0), 1);
  host::SpaceFree(cell);
}

}  // namespace
}  // namespace orvandel::testing
