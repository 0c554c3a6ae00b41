// The notation checker reads back what the score drew: a treble staff
// with its clef, G major's sharp on the top line, 3/4 and the bar lines of
// three bars, drawn by the signature and bar drawing; the staff space it
// derives is the drawing's, and a missing sharp or time signature is seen
// as missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/thick_lines.h"
#include "tests/score/display_list_drawing_support.h"
#include "tests/score/notation_checker.h"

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

}  // namespace
}  // namespace orvandel::testing
