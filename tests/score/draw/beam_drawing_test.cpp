// Beamed chords on a five-line staff at zoom steps 3, 5 and 8: the beam
// line each group lays out (start and end from the stem rules, the slope
// and its limits, the middle-line limits, even and odd positions to
// pixels), the segments and stubs drawn at each stem, the stems reaching
// the line, groups cut by the list, by the look-ahead and by the visible
// end, and the state kept through the passes that draw nothing.
#include <gtest/gtest.h>

#include <vector>

#include "score/draw/beam_drawing.h"
#include "score/draw/chord_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/layout/current_staff.h"
#include "score/model/global_format.h"
#include "tests/score/draw/display_list_drawing_support.h"

namespace orvandel::testing {
namespace {

class BeamDrawingTest : public DisplayListDrawingTest {
 protected:
  void SetUp() override {
    DisplayListDrawingTest::SetUp();
    // The format's beam slopes: at least 2 and at most 4 half spaces per
    // chord, the slope factor 4/8.
    WorkingFormat().SetChordMeasure(0, 2);
    WorkingFormat().SetChordMeasure(1, 4);
    WorkingFormat().SetChordMeasure(2, 4);
  }
  void TearDown() override {
    LoadCurrentStaff(CurrentStaffState{});
    DisplayListDrawingTest::TearDown();
  }
  static void UseStaveOptions(uint8_t options) {
    CurrentStaffState st;
    st.stemBeamTuplet = options;
    LoadCurrentStaff(st);
  }
  // An eighth chord of one note at `position` (staff position `p`).
  DisplayObjectRef Eighth(int32_t position, int p, bool up, uint8_t beams, uint8_t value = 56) {
    DisplayObjectRef o = Add(kObjectChord, kChordObjectSize + kChordNoteSize, position);
    o.SetNoteCount(1);
    o.SetChordValue(value);
    o.SetStemFlags(static_cast<uint8_t>((up ? kStemUp : 0) | 1));
    o.SetBeamCounts(beams);
    o.Note(0).SetEventOffset(8);
    o.Note(0).SetStaffPosition(static_cast<int8_t>(p));
    o.Note(0).SetHeadKind(2);
    o.Note(0).SetAccidental(kAccidentalHidden);
    return o;
  }
  void WalkList(int pass) {
    ScopedDrawingPass p(pass);
    ResetBeamState();
    for (DisplayObjectRef o(list_); o.Size() != 0; o = o.Next()) DrawDisplayObject(o);
  }
  static int W() { return CurrentStaffMetrics().blackHeadWidth; }
  static int StemX(int32_t position, bool up) { return TestX(position) + (up ? W() - 1 : 0); }
  // The beam's thickness and level spacing by the staff space, unsloped.
  static int Thickness(int s) { return std::min(2 * (3 * s / 4) / 3, std::max(3 * s / 4 - 2, 0)); }
};

// A beam line laid out from the notes of a group of eighths at positions
// 0, 60, 120 ... (x 20, 80, ...): the start and end positions in half
// spaces, as worked out by hand from the format's defaults (stem length 7,
// slope factor 4/8, slope limits 2 and 4 per chord).
struct BeamLineCase {
  const char* name;
  std::vector<int> notes;
  bool up;
  uint8_t options;
  int start, end;  // beam positions, half spaces above the top line
};

TEST_F(BeamDrawingTest, TheGroupLaysOutItsLineFromTheStemRulesAndTheSlopeLimits) {
  const BeamLineCase cases[] = {
      // Equal notes: a horizontal line one half space beyond the stem end.
      {"level, up", {-6, -6}, true, 0, 2, 2},
      // Rising: slope (14 - 0) x 4 / 8 = 7, above the limit 4 x 3 / 2 = 6;
      // the middle and last chords raise the line to keep their stems.
      {"steep rise, up", {-8, -2, 6}, true, 0, 8, 14},
      // A slight rise (|2C| = 2 below 2 x 3) is no slope at all.
      {"slight rise, up", {-6, -5, -4}, true, 0, 4, 4},
      // The stave's horizontal option flattens the steep rise.
      {"steep rise, horizontal option", {-8, -2, 6}, true, 0x04, 14, 14},
      // Falling down stems: (-15 - (-7)) x 4 / 8 = -4, |2C| = 8 within 6..12;
      // the middle and last chords lower the line by 2 each.
      {"fall, down", {0, -4, -8}, false, 0, -12, -16},
      // Low notes, stems up: the line rises to -3 above the middle line.
      {"low notes, up", {-14, -14}, true, 0, -3, -3},
      // High notes, stems down: the line comes down to -4.
      {"high notes, down", {6, 6}, false, 0, -4, -4},
  };
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    for (const BeamLineCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << step << " " << c.name);
      UseStaveOptions(c.options);
      write_ = list_;
      int n = static_cast<int>(c.notes.size());
      for (int i = 0; i < n; ++i) {
        uint8_t beams = static_cast<uint8_t>((i > 0 ? 0x10 : 0) | (i + 1 < n ? 0x01 : 0));
        Eighth(60 * i, c.notes[static_cast<size_t>(i)], c.up, beams);
      }
      Clear();
      WalkList(kPassRegions);
      const BeamState& b = ScoreBeam();
      EXPECT_FALSE(b.open);
      int t = c.up ? Thickness(s) : -Thickness(s);
      auto y = [&](int p) {
        if (p % 2 == 0) return 80 - p * s / 2;
        return (c.up ? 80 - (p - 1) * s / 2 : 80 - (p + 1) * s / 2) - t;
      };
      EXPECT_EQ(b.startX, StemX(0, c.up));
      EXPECT_EQ(b.end, StemX(60 * (n - 1), c.up));
      EXPECT_EQ(b.startY, y(c.start));
      EXPECT_EQ(b.endY, y(c.end));
      EXPECT_EQ(b.thickness, t);
      int spacing = 3 * s / 4 + (c.start != c.end ? 1 : 0);
      EXPECT_EQ(b.spacing, c.up ? spacing : -spacing);
      // Pass 0 drew nothing.
      EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
    }
  }
}

TEST_F(BeamDrawingTest, StemsRunFromTheBeamLineToTheFarthestHead) {
  EnterOffscreen(kWidth, 640);
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SetStaff(280, s, 5);
    SCOPED_TRACE(step);
    for (bool up : {true, false}) {
      SCOPED_TRACE(up);
      write_ = list_;
      const int notes[] = {-8, -2, 6};
      for (int i = 0; i < 3; ++i) Eighth(60 * i, up ? notes[i] : notes[2 - i], up, i == 0 ? 0x01 : i == 1 ? 0x11 : 0x10);
      Clear(kWidth, 640);
      WalkList(kPassDraw);
      for (int i = 0; i < 3; ++i) {
        int x = StemX(60 * i, up);
        int line = BeamLineY(x);
        int head = 280 - (up ? notes[i] : notes[2 - i]) * s / 2;
        int from = up ? line + 1 : head, to = up ? head : line;
        for (int yy = from; yy < to; ++yy) ASSERT_TRUE(Ink(x, yy)) << "chord " << i << " row " << yy;
      }
      // The beam joins the stems: ink half way between the chords on the
      // line, none a few pixels outside the group.
      int mid = (StemX(0, up) + StemX(60, up)) / 2;
      EXPECT_GT(InkIn(mid, BeamLineY(mid) - 1, 1, 3), 0);
      EXPECT_FALSE(Ink(StemX(120, up) + 3, BeamLineY(StemX(120, up))));
    }
  }
  LeaveOffscreen();
}

TEST_F(BeamDrawingTest, ASecondLevelThatNoNeighbourSharesIsAStubOneHeadWide) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    int w = W();
    int spacing = 3 * s / 4;
    // An eighth then a sixteenth: the second level is a stub left of the
    // sixteenth's stem.  A sixteenth then an eighth: right of the first.
    struct Case {
      uint8_t first, second;
      bool stubAtSecond;
    };
    for (Case c : {Case{0x01, 0x20, true}, Case{0x02, 0x10, false}}) {
      SCOPED_TRACE(c.stubAtSecond);
      write_ = list_;
      Eighth(0, -6, true, c.first, c.first == 0x02 ? 48 : 56);
      Eighth(120, -6, true, c.second, c.second == 0x20 ? 48 : 56);
      Clear();
      WalkList(kPassDraw);
      int x1 = StemX(0, true), x2 = StemX(120, true);
      int level1 = BeamLineY(x1) + spacing + Thickness(s) / 2;
      int level0 = BeamLineY(x1) + Thickness(s) / 2;
      // The first level joins the chords.
      EXPECT_TRUE(Ink((x1 + x2) / 2, level0));
      if (c.stubAtSecond) {
        EXPECT_TRUE(Ink(x2 - w + 1, level1));
        EXPECT_FALSE(Ink(x2 - w - 2, level1));
        EXPECT_FALSE(Ink(x1 + w + 2, level1));
      } else {
        EXPECT_TRUE(Ink(x1 + w - 1, level1));
        EXPECT_FALSE(Ink(x1 + w + 2, level1));
        EXPECT_FALSE(Ink(x2 - w - 2, level1));
      }
    }
  }
}

TEST_F(BeamDrawingTest, ALevelThatRanOverSeveralChordsEndsAtTheLastStem) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    int w = W();
    // Two sixteenths passing two beams on, then an eighth taking one.
    write_ = list_;
    Eighth(0, -6, true, 0x02, 48);
    Eighth(100, -6, true, 0x22, 48);
    Eighth(200, -6, true, 0x10);
    Clear();
    WalkList(kPassDraw);
    int x1 = StemX(0, true), x2 = StemX(100, true), x3 = StemX(200, true);
    int level1 = BeamLineY(x1) + 3 * s / 4 + Thickness(s) / 2;
    EXPECT_TRUE(Ink((x1 + x2) / 2, level1));
    EXPECT_TRUE(Ink(x2, level1));
    EXPECT_FALSE(Ink(x2 + w / 2 + 1, level1));
    EXPECT_FALSE(Ink((x2 + x3) / 2, level1));
    EXPECT_TRUE(Ink((x2 + x3) / 2, BeamLineY(x1) + Thickness(s) / 2));
  }
}

TEST_F(BeamDrawingTest, ASlopedSegmentIsABandOfParallelLines) {
  int s = UseZoomStep(8);
  int t = Thickness(s);
  ASSERT_GT(t, 1);
  Clear();
  ScoreBeam().startX = 100;
  ScoreBeam().end = 300;
  ScoreBeam().startY = 200;
  ScoreBeam().endY = 150;
  DrawSlantedBand(100, 300, 200, 200 + t, 150);
  // At each x the band covers t + 1 rows starting at the line.
  for (int x : {110, 200, 290}) {
    int y = BeamLineY(x);
    for (int i = 0; i <= t; ++i) EXPECT_GT(InkIn(x, y + i - 1, 1, 3), 0) << x << " " << i;
    EXPECT_FALSE(Ink(x, y - 3));
    EXPECT_FALSE(Ink(x, y + t + 3));
  }
}

TEST_F(BeamDrawingTest, AGroupOfOneChordIsHorizontal) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    // The list ends while the chord passes a beam on: toward x 9999.
    write_ = list_;
    Eighth(100, -6, true, 0x01);
    Clear();
    WalkList(kPassDraw);
    EXPECT_EQ(ScoreBeam().end, kBeamListEndX);
    int y = ScoreBeam().startY;
    EXPECT_EQ(ScoreBeam().endY, y);
    EXPECT_TRUE(Ink(kWidth - 2, y + Thickness(s) / 2));
    // A chord whose beams come in from a chord left of the visible start:
    // the beam comes in from two head widths left of its stem.
    write_ = list_;
    Eighth(100, -6, true, 0x10);
    Clear();
    WalkList(kPassDraw);
    int x = StemX(100, true);
    EXPECT_EQ(ScoreBeam().end, x);
    y = ScoreBeam().startY;
    EXPECT_TRUE(Ink(x - 2 * W() + 1, y + Thickness(s) / 2));
    EXPECT_FALSE(Ink(x - 2 * W() - 2, y + Thickness(s) / 2));
  }
}

TEST_F(BeamDrawingTest, AGroupLongerThanTheLookAheadIsDrawnAsConsecutiveGroups) {
  UseZoomStep(3);
  EnterOffscreen(1400, 300);
  SetWalkClip(0, 0, 1400, 300);
  ScoreDraw().lineEnd = ScoreDraw().visibleEnd = 2000;
  const int n = kBeamLookAhead + 6;
  for (int i = 0; i < n; ++i) Eighth(18 * i, -6, true, i == 0 ? 0x01 : i == n - 1 ? 0x10 : 0x11);
  WalkList(kPassDraw);
  int s = ScoreDraw().space;
  EXPECT_FALSE(ScoreBeam().open);
  int y = 80 - 2 * s / 2 + Thickness(s) / 2;  // level at position 2
  for (int i = 0; i + 1 < n; ++i) {
    int mid = (StemX(18 * i, true) + StemX(18 * (i + 1), true)) / 2;
    bool joined = i != kBeamLookAhead - 1;
    EXPECT_EQ(Ink(mid, y), joined) << "between chords " << i << " and " << i + 1;
  }
  LeaveOffscreen();
}

TEST_F(BeamDrawingTest, BeamsIntoAChordBeyondTheVisibleEndStopAfterTheLastChordDrawn) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    write_ = list_;
    Eighth(0, -6, true, 0x01);
    Eighth(60, -6, true, 0x11);
    Eighth(300, -6, true, 0x10);
    ScoreDraw().visibleEnd = 200;
    Clear();
    WalkList(kPassDraw);
    int x2 = StemX(60, true);
    int y = ScoreBeam().startY + Thickness(s) / 2;
    EXPECT_TRUE(Ink(x2 + W() - 1, y));
    EXPECT_FALSE(Ink(x2 + W() + 3, y));
    EXPECT_FALSE(ScoreBeam().open);
    ScoreDraw().visibleEnd = 400;
  }
}

TEST_F(BeamDrawingTest, ThePassesThatDrawNoBeamsKeepTheSameLine) {
  UseZoomStep(5);
  const int notes[] = {-8, -2, 6};
  for (int i = 0; i < 3; ++i) Eighth(60 * i, notes[i], true, i == 0 ? 0x01 : i == 1 ? 0x11 : 0x10);
  Clear();
  WalkList(kPassDraw);
  BeamState drawn = ScoreBeam();
  std::vector<host::COLORREF> image = Snapshot(kWidth, kHeight);
  auto expectSameLine = [&] {
    EXPECT_EQ(ScoreBeam().startY, drawn.startY);
    EXPECT_EQ(ScoreBeam().endY, drawn.endY);
    EXPECT_EQ(ScoreBeam().end, drawn.end);
    EXPECT_FALSE(ScoreBeam().open);
  };
  for (int pass : {kPassRegions, kPassBand, kPassShowFeedback}) {
    SCOPED_TRACE(pass);
    WalkList(pass);
    expectSameLine();
    // None of them draws beams or stems (no note is selected).
    EXPECT_EQ(Snapshot(kWidth, kHeight), image);
  }
  // The move pass draws each chord twice (old and new offsets): the group
  // is still walked once.
  Select(8);
  WalkList(kPassMoveFeedback);
  expectSameLine();
}

}  // namespace
}  // namespace orvandel::testing
