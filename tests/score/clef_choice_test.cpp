// The clef choice of the style fields: a clef row's glyph at the fixed
// staff size of the field, whatever the score's scale, which it leaves as
// it found it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "score/draw/glyph_drawing.h"
#include "score/partbox/style_field_items.h"
#include "tests/score/draw/score_drawing_support.h"

namespace orvandel::testing {
namespace {

class ClefChoiceTest : public ScoreDrawingTest {
 protected:
  // The pixels of a 120 x 120 box at (20, 20) after `clef` was drawn there
  // on a white port with the score at pixel space `space`.
  std::vector<host::COLORREF> Drawn(int32_t clef, int space) {
    UsePixelSpace(space);
    Clear();
    DrawClefChoice(clef, 60, 70);
    std::vector<host::COLORREF> pixels;
    for (int y = 20; y < 140; ++y)
      for (int x = 20; x < 140; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  }
  static int Ink(const std::vector<host::COLORREF>& pixels) {
    int n = 0;
    for (host::COLORREF p : pixels) n += p != 0x00FFFFFF;
    return n;
  }
};

TEST_F(ClefChoiceTest, EachClefRowDrawsItsGlyphAtTheFieldsOwnSize) {
  // G, F, C, the octave G clefs and the percussion clef draw; the same at
  // every zoom of the score.
  for (int32_t clef : {0, 1, 2, 3, 4, 7}) {
    const std::vector<host::COLORREF> small = Drawn(clef, 4);
    EXPECT_GT(Ink(small), 20) << "clef " << clef;
    EXPECT_EQ(small, Drawn(clef, 12)) << "clef " << clef << " follows the score's zoom";
  }
  // Different clefs look different.
  EXPECT_NE(Drawn(1, 6), Drawn(2, 6));
}

TEST_F(ClefChoiceTest, ValuesOutsideTheTableDrawNothing) {
  for (int32_t clef : {-1, 29, 200, INT32_MIN}) EXPECT_EQ(Ink(Drawn(clef, 6)), 0) << clef;
}

TEST_F(ClefChoiceTest, TheScoresScaleIsAsItWas) {
  UsePixelSpace(9);
  const int ppi = ScoreScale().ppi;
  const int index = ScoreScale().staffSizeIndex;
  const int space = CurrentStaffMetrics().pixelSpace;
  DrawClefChoice(2, 60, 70);
  EXPECT_EQ(ScoreScale().ppi, ppi);
  EXPECT_EQ(ScoreScale().staffSizeIndex, index);
  EXPECT_EQ(CurrentStaffMetrics().pixelSpace, space);
}

}  // namespace
}  // namespace orvandel::testing
