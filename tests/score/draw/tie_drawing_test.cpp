// Ties at zoom steps 3, 5 and 8: the arc's side and height limits, the
// extra arcs of a thick tie, the automatic direction from the stave's tie
// option and the chord's halves, the tie from the last chord's heads and
// dots, and the tie into a chord beyond the visible end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "score/draw/beam_drawing.h"
#include "score/draw/chord_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/tie_drawing.h"
#include "score/layout/current_staff.h"
#include "score/model/global_format.h"
#include "tests/score/draw/display_list_drawing_support.h"

namespace orvandel::testing {
namespace {

class TieDrawingTest : public DisplayListDrawingTest {
 protected:
  void TearDown() override {
    LoadCurrentStaff(CurrentStaffState{});
    DisplayListDrawingTest::TearDown();
  }
  // The rows holding ink in the columns x1..x2.
  static void InkRows(int x1, int x2, int* first, int* last) {
    *first = kHeight;
    *last = -1;
    for (int y = 0; y < kHeight; ++y)
      if (InkIn(x1, y, x2 - x1, 1)) {
        *first = std::min(*first, y);
        *last = std::max(*last, y);
      }
  }
  DisplayObjectRef Quarter(int32_t position, std::vector<int> notes, bool up, uint8_t head = 2, uint8_t value = 64) {
    DisplayObjectRef o =
        Add(kObjectChord, static_cast<uint16_t>(kChordObjectSize + kChordNoteSize * notes.size()), position);
    o.SetNoteCount(static_cast<uint8_t>(notes.size()));
    o.SetChordValue(value);
    o.SetStemFlags(up ? kStemUp : 0);  // no stem: only heads and ties
    for (size_t i = 0; i < notes.size(); ++i) {
      ChordNoteRef n = o.Note(static_cast<int>(i));
      n.SetEventOffset(static_cast<int32_t>(8 + 8 * i));
      n.SetStaffPosition(static_cast<int8_t>(notes[i]));
      n.SetHeadKind(head);
      n.SetAccidental(kAccidentalHidden);
    }
    return o;
  }
  void WalkList() {
    ResetBeamState();
    for (DisplayObjectRef o(list_); o.Size() != 0; o = o.Next()) DrawDisplayObject(o);
  }
};

TEST_F(TieDrawingTest, ATieBulgesToItsSideWithinItsHeightLimits) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    int d = ExtendedFormatByte(20) * s / 16, e = ExtendedFormatByte(21) * s / 16;
    struct Case {
      int x1, x2, dir;
    };
    for (Case c : {Case{100, 100 + 2 * e + 8, -1}, Case{100, 100 + 2 * e + 8, 1}, Case{40, 440, -1}, Case{40, 440, 1},
                   Case{100, 100 + 2 * e + 24 * s, -1}}) {
      SCOPED_TRACE(::testing::Message() << c.x1 << ".." << c.x2 << " dir " << c.dir);
      Clear();
      const int y = 180;
      DrawTie(c.x1, c.x2, y, c.dir);
      int f = std::clamp((c.x2 - c.x1 - 2 * e) / 8, 3 * (s / 2) / 2, 2 * s);
      int first = 0, last = 0;
      InkRows(0, kWidth, &first, &last);
      ASSERT_LE(first, last) << "no ink";
      if (c.dir <= 0) {
        // Above the note: the apex at the box's top, nothing below the arc's ends.
        EXPECT_NEAR(first, y - d - f, 1);
        EXPECT_LT(last, y - d + 1);
      } else {
        EXPECT_NEAR(last, y + d + f - 1, 1);
        EXPECT_GT(first, y + d - 2);
      }
      // Inset at both ends.
      EXPECT_EQ(InkIn(0, 0, c.x1 + e - 1, kHeight), 0);
      EXPECT_EQ(InkIn(c.x2 - e + 2, 0, kWidth - (c.x2 - e + 2), kHeight), 0);
    }
  }
}

TEST_F(TieDrawingTest, AThickTieGetsAnArcMoreForEachThreeHundredthsAbove600) {
  int s = UseZoomStep(8);  // 240 ppi: thickness 3 x 240 = 720, one arc more
  (void)s;
  ASSERT_GT(ExtendedFormatByte(16) * ScoreScale().ppi, 600);
  Clear();
  DrawTie(60, 400, 180, -1);
  int thick = InkIn(0, 0, kWidth, kHeight);
  WorkingFormat().SetExtended(16, 1);
  Clear();
  DrawTie(60, 400, 180, -1);
  int thin = InkIn(0, 0, kWidth, kHeight);
  EXPECT_GT(thick, thin + 100);
  // The extra arc lies outside (above) the thin one: the lowest ink stays.
  int first = 0, last = 0;
  InkRows(0, kWidth, &first, &last);
  WorkingFormat().SetExtended(16, 3);
  Clear();
  DrawTie(60, 400, 180, -1);
  int thickFirst = 0, thickLast = 0;
  InkRows(0, kWidth, &thickFirst, &thickLast);
  EXPECT_EQ(thickFirst, first - 1);
  EXPECT_EQ(thickLast, last);
}

TEST_F(TieDrawingTest, TheDirectionComesFromTheNoteTheStaveOrTheChordsHalves) {
  struct Case {
    uint8_t head;
    int index, count;
    uint8_t options;
    bool up;
    int expected;
  };
  const Case cases[] = {
      {0x80 | 0x20, 0, 1, 0, true, -1},          // forced up
      {0x80 | 0x40, 0, 1, 0x10, false, 1},       // forced down beats the stave
      {0x80 | 0x60, 0, 1, 0, true, 0},           // both bits: no tie
      {0x80, 0, 1, 0x10, true, -1},              // the stave forces up
      {0x80, 2, 3, 0x20, false, 1},              // the stave forces down
      {0x80, 0, 1, 0x30, true, 1},               // both stave bits: automatic
      {0x80, 0, 1, 0, true, 1},                  // a single note against the stem
      {0x80, 0, 1, 0, false, -1},
      {0x80, 1, 3, 0, false, -1},                // the middle of three, stem down: up
      {0x80, 1, 3, 0, true, 1},
      {0x80, 0, 3, 0, false, 1},                 // the lower half down
      {0x80, 2, 3, 0, true, -1},                 // the upper half up
      {0x80, 1, 4, 0, true, 1},
      {0x80, 2, 4, 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "head " << int{c.head} << " note " << c.index << "/" << c.count << " options "
                                      << int{c.options} << " up " << c.up);
    EXPECT_EQ(TieDirection(c.head, c.index, c.count, c.options, c.up), c.expected);
  }
}

TEST_F(TieDrawingTest, ATiedNoteIsTiedFromTheLastChordsHeadsAndDots) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    int w = CurrentStaffMetrics().blackHeadWidth;
    for (uint8_t value : {64, 65}) {
      SCOPED_TRACE(int{value});
      // The tie below (stem up) from the first chord's right edge plus half
      // a head per dot to the second head.
      int from = TestX(0) + w + (value % 8) * w / 2;
      Clear();
      DrawTie(from, TestX(200), 80 + 3 * s, 1);
      std::vector<host::COLORREF> tie = Snapshot(kWidth, kHeight);
      write_ = list_;
      Quarter(0, {-6}, true, 2, value);
      Quarter(200, {-6}, true, 0x82);
      Clear();
      WalkList();
      // Between the chords, clear of heads and dots, only the tie.
      int left = from + 2 * w, right = TestX(200) - 2;
      for (int y = 0; y < kHeight; ++y)
        for (int x = left; x < right; ++x)
          ASSERT_EQ(Pixel(x, y), tie[static_cast<size_t>(y * kWidth + x)]) << x << "," << y;
      EXPECT_GT(InkIn(left, 80 + 3 * s, right - left, 3 * s), 0);
    }
  }
}

TEST_F(TieDrawingTest, AChordBeyondTheVisibleEndGetsItsTiesToItsColumn) {
  int s = UseZoomStep(5);
  int w = CurrentStaffMetrics().blackHeadWidth;
  Quarter(0, {-4}, false);
  Quarter(300, {-4}, false, 0x82);
  ScoreDraw().visibleEnd = 250;
  Clear();
  WalkList();
  // Stem down: the single note ties upward, ending at the column's edge.
  Clear();
  DrawTie(TestX(0) + w, TestX(300), 80 + 2 * s, -1);
  std::vector<host::COLORREF> tie = Snapshot(kWidth, kHeight);
  Clear();
  WalkList();
  int left = TestX(0) + 2 * w;
  for (int y = 0; y < kHeight; ++y)
    for (int x = left; x < kWidth; ++x) ASSERT_EQ(Pixel(x, y), tie[static_cast<size_t>(y * kWidth + x)]) << x << "," << y;
  // The head beyond the visible end is not drawn.
  EXPECT_EQ(InkIn(TestX(300), 80 + 2 * s - s / 2, w, s), 0);
}

TEST_F(TieDrawingTest, TheStavesTieOptionTurnsAutomaticTies) {
  int s = UseZoomStep(5);
  CurrentStaffState st;
  st.stemBeamTuplet = 0x10;  // ties up
  LoadCurrentStaff(st);
  Quarter(0, {-6}, true);
  Quarter(200, {-6}, true, 0x82);
  Clear();
  WalkList();
  int mid = (TestX(0) + TestX(200)) / 2;
  int y = 80 + 3 * s;
  EXPECT_GT(InkIn(mid - 2, y - 3 * s, 4, 3 * s - 1), 0);
  EXPECT_EQ(InkIn(mid - 2, y + 1, 4, 3 * s), 0);
}

TEST_F(TieDrawingTest, ATieFromNoDrawnChordStartsWhereTheLineStartLeftIt) {
  int s = UseZoomStep(5);
  struct Case {
    int tieStart;  // what the line start left (INT32_MIN: none)
    int from;      // where the tie must begin
  } cases[] = {{INT32_MIN, TestX(0)}, {TestX(60), TestX(60)}, {TestX(120), TestX(120)}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.from);
    write_ = list_;
    Quarter(200, {-6}, true, 0x82);
    Clear();
    DrawTie(k.from, TestX(200), 80 + 3 * s, 1);
    std::vector<host::COLORREF> tie = Snapshot(kWidth, kHeight);
    Clear();
    ResetBeamState();
    ScoreSignatureWalk().tieStartX = k.tieStart;
    for (DisplayObjectRef o(list_); o.Size() != 0; o = o.Next()) DrawDisplayObject(o);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < TestX(200) - 2; ++x)
        ASSERT_EQ(Pixel(x, y), tie[static_cast<size_t>(y * kWidth + x)]) << x << "," << y;
    // The chord leaves its own right edge for the next tie.
    EXPECT_EQ(ScoreSignatureWalk().tieStartX, TestX(200) + CurrentStaffMetrics().blackHeadWidth);
  }
  ScoreSignatureWalk().tieStartX = 77;
  ResetBeamState();
  EXPECT_EQ(ScoreSignatureWalk().tieStartX, INT32_MIN) << "every staff starts without a tie start";
}

}  // namespace
}  // namespace orvandel::testing
