// Score text output's font selection and text bounds at a point: the font
// of a description selected through the font cache (none forgets it), and
// the bounds of a text by its alignment moved to the point.
#include <gtest/gtest.h>

#include <cstring>

#include "forms/font_list.h"
#include "forms/text_fonts.h"
#include "score/draw/glyph_drawing.h"
#include "score/model/score_text_events.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

class ScoreFontSelectionTest : public EventSongFixture {
 protected:
  void TearDown() override {
    SelectScoreFont(nullptr);
    FreeTextFontCache();
    EventSongFixture::TearDown();
  }
};

TEST_F(ScoreFontSelectionTest, AFontIsSelectedThroughTheCacheAndNoneForgetsIt) {
  FreeTextFontCache();
  const int16_t courier = static_cast<int16_t>(FindFontIndex("Courier New"));
  ASSERT_GE(courier, 0);
  const FontDescription d{courier, 0, 20, kFaceBold};
  SelectScoreFont(&d);
  EXPECT_EQ(TextFontCacheSize(), 1u);
  EXPECT_EQ(ScoreScale().textFont, courier);
  // Measuring with the font selected is measuring in that font.
  TextBounds selected, inFont;
  MeasureText("Andante", 7, &selected);
  MeasureTextInFont(d, "Andante", 7, &inFont);
  EXPECT_EQ(selected.right - selected.left, inFont.right - inFont.left);
  EXPECT_GT(selected.right, 0);
  // The same description again takes the cached font.
  SelectScoreFont(&d);
  EXPECT_EQ(TextFontCacheSize(), 1u);
  SelectScoreFont(nullptr);
  EXPECT_EQ(ScoreScale().textFont, -1);
}

TEST_F(ScoreFontSelectionTest, BoundsAtAPointFollowTheAlignment) {
  const int16_t arial = static_cast<int16_t>(FindFontIndex("Arial"));
  TextBounds plain;
  MeasureTextInFont(FontDescription{arial, 0, 24, 0}, "Lento", 5, &plain);
  const int width = plain.right - plain.left;
  ASSERT_GT(width, 0);
  struct Case {
    int16_t alignment;
    int left;  // relative to x
  };
  const Case cases[] = {{0, 0}, {3, 0}, {1, -(width / 2)}, {4, -(width / 2)}, {2, -width}, {7, -width}};
  for (const Case& c : cases) {
    TextBounds b;
    EXPECT_EQ(MeasureTextAt(100, 50, "Lento", FontDescription{arial, c.alignment, 24, 0}, &b), 5);
    EXPECT_EQ(b.left, 100 + c.left) << c.alignment;
    EXPECT_EQ(b.right - b.left, width) << c.alignment;
    EXPECT_EQ(b.top, 50 + plain.top) << "above the baseline";
    EXPECT_EQ(b.bottom, 50 + plain.bottom);
  }
  TextBounds untouched{1, 2, 3, 4};
  EXPECT_EQ(MeasureTextAt(0, 0, nullptr, FontDescription{arial, 0, 24, 0}, &untouched), 0);
  EXPECT_EQ(untouched.left, 1);
  EXPECT_EQ(MeasureTextAt(0, 0, "x", FontDescription{arial, 0, 24, 0}, nullptr), 0);
}

}  // namespace
}  // namespace orvandel::testing
