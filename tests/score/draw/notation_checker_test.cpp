// The notation checker reads back what the score drew: a treble staff
// with its clef, G major's sharp on the top line, 3/4 and the bar lines of
// three bars, drawn by the signature and bar drawing; the staff space it
// derives is the drawing's, and a missing sharp or time signature is seen
// as missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/thick_lines.h"
#include "tests/score/draw/display_list_drawing_support.h"
#include "tests/score/draw/notation_checker.h"

namespace orvandel::testing {
namespace {

class NotationCheckerTest : public DisplayListDrawingTest {
 protected:
  InkPicture Picture() const {
    return InkPicture{kWidth, kHeight, [](int x, int y) { return Ink(x, y); }};
  }
  // A staff from x 10 to 460 with a clef at 14, the key at 14 + 4s and the
  // time figures behind it; bar lines at the given x.
  void DrawStaff(int key, bool time, const std::vector<int>& bars) {
    Clear();
    const int s = ScoreDraw().space, top = ScoreDraw().top;
    for (int i = 0; i < 5; ++i) DrawThickHLine(10, top + i * s, 450, 3);
    DrawClefGlyph(14, top, s, 2);
    const int keyEnd = 14 + 4 * s + DrawKeySignature(14 + 4 * s, top, 2, 7, key);
    timeX_ = keyEnd + s / 2;
    if (time) {
      DrawGlyph(timeX_, top, kGlyphDigitZero + 3);
      DrawGlyph(timeX_, top + 2 * s, kGlyphDigitZero + 4);
    }
    for (int x : bars) DrawThickVLine(x, top, 4 * s, 3);
  }
  int timeX_ = 0;
};

TEST_F(NotationCheckerTest, FindsTheStaffItsSpaceAndTheBarLinesOfEachBar) {
  const std::vector<int> bars = {200, 300, 400};
  DrawStaff(8, true, bars);
  const InkPicture p = Picture();
  std::vector<FoundStaff> staves = FindStaves(p, 200);
  ASSERT_EQ(staves.size(), 1u);
  const FoundStaff& s = staves[0];
  EXPECT_EQ(s.space, ScoreDraw().space);
  EXPECT_EQ(s.Top(), ScoreDraw().top);
  EXPECT_EQ(s.Bottom(), ScoreDraw().top + 4 * ScoreDraw().space);
  const std::vector<int> found = FindBarLines(p, s, 2);
  // Bar by bar: the line that closes it.
  for (size_t bar = 0; bar < bars.size(); ++bar) {
    const bool there = std::find(found.begin(), found.end(), bars[bar]) != found.end();
    EXPECT_TRUE(there) << "bar " << bar + 1 << ": no bar line at x " << bars[bar];
  }
  EXPECT_EQ(found.size(), bars.size());
}

TEST_F(NotationCheckerTest, ReadsTheClefTheKeysSharpAndTheTimeFigures) {
  struct Case {
    int key;
    bool time;
    bool sharp;
  } cases[] = {{8, true, true}, {7, true, false}, {8, false, true}};
  for (const Case& c : cases) {
    DrawStaff(c.key, c.time, {300});
    const InkPicture p = Picture();
    std::vector<FoundStaff> staves = FindStaves(p, 200);
    ASSERT_EQ(staves.size(), 1u);
    const int s = staves[0].space;
    const LineStartFindings f = ReadLineStart(p, staves[0], 14, 14 + 4 * s + s / 2, timeX_);
    EXPECT_TRUE(f.clef) << f.Describe();
    EXPECT_EQ(f.sharpOnTopLine, c.sharp) << "key " << c.key << ": " << f.Describe();
    EXPECT_EQ(f.numerator, c.time) << f.Describe();
    EXPECT_EQ(f.denominator, c.time) << f.Describe();
    // Read from the glyph groups alone, without knowing where they stand.
    if (c.time && c.sharp) {
      const LineStartFindings g = ReadLineStartGroups(p, staves[0]);
      EXPECT_TRUE(g.clef && g.sharpOnTopLine && g.numerator && g.denominator) << g.Describe();
    }
  }
}

TEST_F(NotationCheckerTest, TwoStavesAtTheirOwnRowsAndNoStaffInStrayLines) {
  Clear();
  const int s = ScoreDraw().space;
  for (int top : {40, 200})
    for (int i = 0; i < 5; ++i) DrawThickHLine(10, top + i * s, 450, 3);
  DrawThickHLine(10, 320, 450, 3);  // a lone long line is no staff
  std::vector<FoundStaff> staves = FindStaves(Picture(), 200);
  ASSERT_EQ(staves.size(), 2u);
  EXPECT_EQ(staves[0].Top(), 40);
  EXPECT_EQ(staves[1].Top(), 200);
  EXPECT_EQ(staves[1].RowOf(8), 200 + 4 * s);
}

// Hand-made pixels at a staff space of six (lines at rows 10 to 34): a
// filled head, an open head with its dot, a head with an accidental, and
// two heads below the staff joined by a tie or by a flat line.
class NotationShapesTest : public ::testing::Test {
 protected:
  static constexpr int kW = 240, kH = 60;
  NotationShapesTest() : ink_(kW * kH, false) {
    for (int k = 0; k < 5; ++k) Fill(0, 10 + 6 * k, kW - 1, 10 + 6 * k);
  }
  void Fill(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) ink_[static_cast<size_t>(y * kW + x)] = true;
  }
  // A head of eight by five pixels centred on `row`; open: a ring.
  void Head(int x, int row, bool open) {
    Fill(x + 1, row - 2, x + 6, row + 2);
    Fill(x, row - 1, x + 7, row + 1);
    if (open) {
      for (int y = row - 1; y <= row + 1; ++y)
        for (int i = x + 2; i <= x + 5; ++i)
          if ((y - 10) % 6 != 0) ink_[static_cast<size_t>(y * kW + i)] = false;
    }
  }
  InkPicture Picture() const {
    return InkPicture{kW, kH, [this](int x, int y) { return ink_[static_cast<size_t>(y * kW + x)]; }};
  }
  FoundStaff Staff() const {
    const std::vector<FoundStaff> staves = FindStaves(Picture(), 200);
    EXPECT_EQ(staves.size(), 1u);
    return staves.empty() ? FoundStaff{} : staves[0];
  }
  std::vector<bool> ink_;
};

TEST_F(NotationShapesTest, OpenAndFilledHeadsDotsAndAccidentals) {
  Head(20, 28, false);  // position 6, on the fourth line
  Head(50, 28, true);
  Fill(61, 24, 62, 25);  // its dot, in the space above the line
  Fill(80, 19, 80, 31);  // an accidental's two strokes, left of a head
  Fill(83, 19, 83, 31);  // in the third space (position 5)
  Fill(80, 23, 83, 24);
  Head(87, 25, false);
  const InkPicture p = Picture();
  const FoundStaff s = Staff();
  ASSERT_EQ(s.space, 6);
  EXPECT_EQ(FindFilledHead(p, s, 10, 30, 6), 20);
  EXPECT_FALSE(OpenHeadAt(p, s, 20, 6));
  EXPECT_EQ(FindFilledHead(p, s, 45, 60, 6), -1) << "an open head has no filled core";
  EXPECT_TRUE(OpenHeadAt(p, s, 50, 6));
  EXPECT_TRUE(DotRightOf(p, s, 50, 6));
  EXPECT_FALSE(DotRightOf(p, s, 20, 6));
  EXPECT_EQ(HeadLeftEdge(p, s, 89, 5), 87);
  EXPECT_TRUE(AccidentalLeftOf(p, s, 70, 87, 5));
  EXPECT_FALSE(AccidentalLeftOf(p, s, 10, 20, 6));
  EXPECT_FALSE(AccidentalLeftOf(p, s, 84, 87, 5)) << "nothing between from and the head";
}

TEST_F(NotationShapesTest, ATieBowsAwayFromItsHeadsAFlatLineDoesNot) {
  struct Case {
    const char* what;
    int endRow, middleRow;  // rows of the arc's ends and its middle (below the heads at row 40)
    bool below, tie;
  };
  const Case cases[] = {
      {"a tie below", 43, 45, true, true},
      {"a flat line", 44, 44, true, false},
      {"an arc bowing toward the heads", 45, 43, true, false},
      {"a tie below, read as one above", 43, 45, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ink_.assign(ink_.size(), false);
    for (int k = 0; k < 5; ++k) Fill(0, 10 + 6 * k, kW - 1, 10 + 6 * k);
    Head(100, 40, false);
    Head(140, 40, false);
    for (int x = 110; x <= 137; ++x) {
      const int row = x < 116 || x > 131 ? c.endRow : c.middleRow;
      Fill(x, row, x, row);
    }
    const InkPicture p = Picture();
    const FoundStaff s = Staff();
    EXPECT_EQ(HeadRightEdge(p, s, 100, 10), 107);
    EXPECT_EQ(TieBetween(p, s, 107 + s.space, 140 - s.space, 10, c.below), c.tie);
  }
}

}  // namespace
}  // namespace orvandel::testing
