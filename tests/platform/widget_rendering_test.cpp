// Widget rendering: scroll-bar thumbs, fader and slider caps, bars, the
// bevel frames, the framed and inset boxes, the triangle glyph and the
// whole-area fills, read back from the pixels.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "forms/item_drawing.h"
#include "forms/walk_context.h"
#include "platform/drawing_primitives.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

class WidgetRenderingTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    UseDistinctColours();
  }
  // The first and last black pixel of a row (or column) segment.
  static std::pair<int, int> BlackSpanInRow(int x, int y, int w) {
    int first = -1, last = -1;
    for (int i = x; i < x + w; ++i)
      if (Pixel(i, y) == 0) {
        if (first < 0) first = i;
        last = i;
      }
    return {first, last};
  }
  static std::pair<int, int> BlackSpanInColumn(int x, int y, int h) {
    int first = -1, last = -1;
    for (int j = y; j < y + h; ++j)
      if (Pixel(x, j) == 0) {
        if (first < 0) first = j;
        last = j;
      }
    return {first, last};
  }
  int ColourRunInColumn(int x, int y, int h, host::COLORREF colour) const {
    return CountColour(x, y, 1, h, colour);
  }
};

TEST_F(WidgetRenderingTest, HorizontalScrollBarThumbsAreClampedIntoTheTrack) {
  struct Case {
    int p, l;
    int start, length;  // of the thumb drawn, from the bar's left
  };
  const Case cases[] = {
      {0, 5, 0, 16},     // a 5-pixel thumb is drawn 16 long
      {40, 5, 40, 16},
      {40, 30, 40, 30},
      {95, 20, 80, 20},  // beyond the track: at the track's end
      {500, 5, 84, 16},
      {-7, 20, 0, 20},
      {10, 300, 0, 100},  // longer than the bar: the whole bar
  };
  for (const Case& c : cases) {
    Clear();
    DrawHScrollBar(20, 20, 100, 12, c.p, c.l);
    auto [first, last] = BlackSpanInRow(20, 26, 100);
    EXPECT_EQ(first - 20, c.start) << c.p << "/" << c.l;
    EXPECT_EQ(last - first + 1, c.length) << c.p << "/" << c.l;
    EXPECT_EQ(Pixel(first + 1, 26), back_) << "the thumb is erased";
    if (c.start > 1) {
      EXPECT_NE(Pixel(20, 26), back_) << "the track before it is filled";
    }
  }
  // The bar's frame lies just outside it.
  EXPECT_EQ(Pixel(19, 26), 0u);
  EXPECT_EQ(Pixel(120, 26), 0u);
}

TEST_F(WidgetRenderingTest, TheTrackAfterTheThumbStartsOnePixelAfterIt) {
  DrawHScrollBar(20, 20, 100, 12, 10, 16);
  const host::COLORREF track = Pixel(25, 26);
  EXPECT_NE(track, 0x00FFFFFFu);
  EXPECT_EQ(Pixel(20 + 26, 26), 0x00FFFFFFu) << "one pixel left alone";
  EXPECT_EQ(Pixel(20 + 27, 26), track);
  EXPECT_EQ(Pixel(20 + 99, 26), track);
  // With less than 2 pixels after the thumb none of the track is drawn there.
  Clear();
  DrawHScrollBar(20, 20, 100, 12, 83, 16);
  EXPECT_EQ(Pixel(20 + 99, 26), 0x00FFFFFFu);
}

TEST_F(WidgetRenderingTest, VerticalScrollBarThumbsAreAtLeastALineHigh) {
  UseDialogFontSize();
  const int line = Port().standardLineHeight;
  ASSERT_GT(line, 5);
  struct Case {
    int p, l, start, length;
  };
  const Case cases[] = {{0, 2, 0, line}, {30, 40, 30, 40}, {190, 40, 60, 40}, {-5, 40, 0, 40}};
  for (const Case& c : cases) {
    Clear();
    DrawVScrollBar(20, 20, 12, 100, c.p, c.l);
    auto [first, last] = BlackSpanInColumn(26, 20, 100);
    EXPECT_EQ(first - 20, c.start) << c.p;
    EXPECT_EQ(last - first + 1, c.length) << c.p;
  }
  Clear();
  DrawVScrollBar(20, 20, 12, 0, 0, 10);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(WidgetRenderingTest, FaderCapsGrowWithTheFaderUpTo16) {
  struct Case {
    int h, cap;
  };
  const Case cases[] = {{6, 0}, {7, 1}, {40, 5}, {81, 10}, {82, 16}, {200, 16}};
  for (const Case& c : cases) EXPECT_EQ(VFaderCapLength(c.h), c.cap) << c.h;
  // Drawn: the cap's erased rows in a column clear of the lines and groove.
  const int heights[] = {40, 200};
  for (int h : heights) {
    Clear();
    DrawVFader(20, 10, 20, h, 0);
    // (column 22 is clear of the left line and of the tall cap's highlight;
    // the fader's last row is a line in the background colour)
    EXPECT_EQ(ColourRunInColumn(22, 10, h - 1, back_), VFaderCapLength(h)) << h;
    EXPECT_EQ(Pixel(22, 10 + h - 1), back_) << h;
    // Position 0: the cap sits at the end of the track.
    EXPECT_EQ(Pixel(23, 10 + 1 + (h - 2) - 1), back_) << h;
  }
}

TEST_F(WidgetRenderingTest, FaderPositionIsTheTrackBelowTheCap) {
  const int h = 40, cap = 5, f = h - 2;
  struct Case {
    int position, top;  // the cap's first row from the box's top
  };
  const Case cases[] = {{0, 1 + f - cap}, {10, 1 + f - 10 - cap}, {f, 1}, {-3, 1 + f - cap}, {500, 1}};
  for (const Case& c : cases) {
    Clear();
    DrawVFader(20, 10, 20, h, c.position);
    int top = -1;
    for (int j = 10; j < 10 + h && top < 0; ++j)
      if (Pixel(23, j) == back_) top = j - 10;
    EXPECT_EQ(top, c.top) << c.position;
  }
  Clear();
  DrawVFader(20, 10, 20, 6, 0);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0) << "too short to draw";
}

TEST_F(WidgetRenderingTest, SliderCapsAreAnEighthOfTheInnerWidth) {
  struct Case {
    int w, h, cap;
  };
  const Case cases[] = {{200, 20, 25}, {40, 20, 5}, {8, 20, 0}, {9, 20, 1}, {200, 84, 16}};
  for (const Case& c : cases) EXPECT_EQ(HSliderCapWidth(c.w, c.h), c.cap) << c.w << "x" << c.h;
  DrawHSlider(10, 40, 200, 20, 30);
  int first = -1, n = 0;
  for (int i = 10; i < 210; ++i)
    if (Pixel(i, 50) == back_) {
      if (first < 0) first = i;
      ++n;
    }
  EXPECT_EQ(n, 25);
  EXPECT_EQ(first, 10 + 2 + 30);
  Clear();
  DrawHSlider(10, 40, 200, 20, 1000);
  EXPECT_EQ(Pixel(10 + 2 + 196 - 1, 50), back_) << "clamped to the end";
}

TEST_F(WidgetRenderingTest, BarsClampTheirLengths) {
  // DrawHBar: the first f inner pixels in the style (15: the text colour).
  struct Case {
    int f, filled;
  };
  const Case cases[] = {{0, 0}, {30, 30}, {500, 98}, {-4, 0}};
  for (const Case& c : cases) {
    Clear();
    DrawHBar(10, 10, 100, c.f, 12, 15);
    EXPECT_EQ(CountColour(11, 16, 98, 1, 0), c.filled) << c.f;
    EXPECT_EQ(CountColour(11, 16, 98, 1, back_), 98 - c.filled) << c.f;
  }
  // DrawSplitBar: the lower e rows in the lower style.
  const Case split[] = {{0, 0}, {5, 5}, {99, 20}};
  for (const Case& c : split) {
    Clear();
    DrawSplitBar(10, 10, 10, 20, c.f, 1, 15);
    EXPECT_EQ(ColourRunInColumn(15, 10, 20, 0), c.filled) << c.f;
    EXPECT_EQ(ColourRunInColumn(15, 10, 20, back_), 20 - c.filled) << c.f;
  }
  Clear();
  DrawFramedSplitBar(10, 10, 10, 20, 5, 1, 15);
  EXPECT_EQ(Pixel(10, 12), 0u) << "the frame";
  EXPECT_EQ(ColourRunInColumn(15, 11, 18, 0), 4) << "e less one";
}

TEST_F(WidgetRenderingTest, BevelFramesLieOutsideTheBox) {
  const host::COLORREF white = 0x00FFFFFF;
  // Grey background so that white lines show.
  host::RECT all{0, 0, kWidth, kHeight};
  auto grey = static_cast<host::HBRUSH>(host::GetStockObject(host::GRAY_BRUSH));
  struct Case {
    const char* name;
    std::function<void(int, int, int, int)> draw;
    std::string rings;  // left edge, inside to outside: w white, t text
    std::string right;
  };
  const Case cases[] = {
      {"raised", DrawRaisedFrame, "w", "t"},
      {"sunken", DrawSunkenFrame, "t", "w"},
      {"etched", DrawEtchedFrame, "wt", "tw"},
      {"double raised", DrawDoubleRaisedFrame, "ww", "tt"},
      {"double sunken", DrawDoubleSunkenFrame, "tt", "ww"},
  };
  for (const Case& c : cases) {
    host::FillRect(Port().dc, &all, grey);
    const host::COLORREF background = Pixel(0, 0);
    c.draw(50, 50, 40, 30);
    std::string left, right;
    for (size_t i = 1; i <= c.rings.size() + 1; ++i) {
      host::COLORREF l = Pixel(50 - static_cast<int>(i), 60), r = Pixel(89 + static_cast<int>(i), 60);
      left += l == white ? 'w' : l == 0 ? 't' : l == background ? '-' : '?';
      right += r == white ? 'w' : r == 0 ? 't' : r == background ? '-' : '?';
    }
    EXPECT_EQ(left, c.rings + "-") << c.name;
    EXPECT_EQ(right, c.right + "-") << c.name;
    EXPECT_EQ(Pixel(60, 60), background) << c.name << ": the box is left alone";
  }
}

TEST_F(WidgetRenderingTest, GroovesAreATextLineBesideABackgroundLine) {
  DrawVGroove(20, 20, 10);
  EXPECT_EQ(Pixel(20, 25), 0u);
  EXPECT_EQ(Pixel(21, 25), back_);
  EXPECT_EQ(Pixel(20, 30), 0x00FFFFFFu);
  DrawHGroove(40, 20, 10);
  EXPECT_EQ(Pixel(45, 20), 0u);
  EXPECT_EQ(Pixel(45, 21), back_);
  EXPECT_EQ(Port().textColor, kPaletteBlack) << "the pen follows the text again";
}

TEST_F(WidgetRenderingTest, FramedBoxShadowFollowsTheLightShadowByte) {
  const host::COLORREF light = Shown(Rgb(237, 237, 237));
  struct Case {
    uint8_t flag;
    host::COLORREF shadow;
  };
  const Case cases[] = {{0, Shown(Rgb(18, 18, 18))}, {1, Shown(Rgb(128, 128, 128))}};
  for (const Case& c : cases) {
    Clear();
    LightShadowFlag() = c.flag;
    DrawFramedBox(50, 50, 40, 30);
    EXPECT_EQ(Pixel(60, 48), light) << "light band above";
    EXPECT_EQ(Pixel(48, 60), light) << "light band left";
    EXPECT_EQ(Pixel(60, 81), c.shadow) << "shadow line below";
    EXPECT_EQ(Pixel(91, 60), c.shadow) << "shadow column right";
    EXPECT_EQ(Pixel(90, 80), c.shadow) << "shadow square";
    EXPECT_EQ(Pixel(60, 47), Shown(Rgb(18, 18, 18))) << "the rounded outline";
    EXPECT_EQ(Pixel(60, 60), 0x00FFFFFFu) << "the inside is left alone";
  }
  EXPECT_EQ(Port().textColor, kPaletteBlack);
}

TEST_F(WidgetRenderingTest, InsetAndShadowBoxes) {
  DrawInsetBox(50, 50, 40, 30);
  EXPECT_EQ(Pixel(60, 49), Shown(Rgb(0, 53, 86)));
  EXPECT_EQ(Pixel(49, 60), Shown(Rgb(0, 53, 86)));
  EXPECT_EQ(Pixel(60, 80), Shown(Rgb(0, 122, 156)));
  EXPECT_EQ(Pixel(90, 60), Shown(Rgb(0, 122, 156)));
  EXPECT_EQ(Pixel(60, 60), back_);
  Clear();
  DrawShadowBox(50, 50, 40, 30);
  EXPECT_EQ(Pixel(49, 60), 0u) << "the frame";
  EXPECT_EQ(Pixel(48, 60), 0u) << "the line two pixels left";
  EXPECT_EQ(Pixel(47, 60), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(60, 47), 0x00FFFFFFu);
  EXPECT_EQ(Pixel(60, 48), 0u) << "the line two pixels above";
  EXPECT_EQ(Pixel(48, 49), 0u) << "the line two pixels left";
}

TEST_F(WidgetRenderingTest, TriangleSizesAndTheSolidGlyph) {
  struct Case {
    int w, h, size;
  };
  const Case cases[] = {{8, 8, 2}, {5, 5, 1}, {6, 4, 1}, {12, 20, 4}, {30, 8, 3}};
  for (const Case& c : cases) EXPECT_EQ(TriangleSize(c.w, c.h), c.size) << c.w << "x" << c.h;
  // Solid, pointing down in an 8 x 8 box: lines of 4 and 2 pixels.
  Walk().drawing = 0;
  SolidGlyphFlag() = 1;
  DrawTriangle(10, 10, 8, 8, true);
  EXPECT_EQ(InkIn(0, 0, 40, 40), 6);
  EXPECT_EQ(CountColour(11, 13, 4, 1, 0), 4);
  EXPECT_EQ(CountColour(12, 14, 2, 1, 0), 2);
  // Pointing right: the same turned.
  Clear();
  DrawTriangle(10, 10, 8, 8, false);
  EXPECT_EQ(InkIn(0, 0, 40, 40), 6);
  EXPECT_EQ(CountColour(12, 12, 1, 4, 0), 4);
  // Outline: drawn while drawing fills the box with the background first.
  Clear();
  SolidGlyphFlag() = 0;
  Walk().drawing = 1;
  Port().textMode = kTextModeOpaque;
  DrawTriangle(10, 10, 16, 16, true);
  EXPECT_GT(CountColour(10, 10, 16, 16, 0), 0);
  // In reverse mode the pen is white.
  Clear();
  Port().reverse = 1;
  SolidGlyphFlag() = 1;
  Walk().drawing = 0;
  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
  DrawTriangle(10, 10, 8, 8, true);
  Port().reverse = 0;
  EXPECT_EQ(CountColour(0, 0, 40, 40, 0x00FFFFFF), 6);
}

TEST_F(WidgetRenderingTest, WholeAreaFillsNeedDrawingAndTheFrameLayerBit) {
  struct Case {
    uint8_t drawing;
    uint16_t flags;
    bool fills;
  };
  const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {1, 2, false}};
  for (const Case& c : cases) {
    Clear();
    Walk().drawing = c.drawing;
    RedrawParts() = c.flags;
    FillWindowStyle1();
    EXPECT_EQ(Pixel(100, 100) == back_, c.fills) << int(c.drawing) << "/" << c.flags;
  }
  RedrawParts() = 1;
  // The window area's texture: tiled over the whole area while drawing.
  ClearRecordedBitmapDraws();
  Walk().drawing = 0;
  EraseWindowArea();
  EXPECT_TRUE(RecordedBitmapDraws().empty());
  Walk().drawing = 1;
  EraseWindowArea();
  ASSERT_EQ(RecordedBitmapDraws().size(), 1u);
  EXPECT_EQ(RecordedBitmapDraws()[0].desc, &BackgroundTexture(0));
  EXPECT_EQ(RecordedBitmapDraws()[0].x, -10000);
  EXPECT_EQ(RecordedBitmapDraws()[0].w, 20000);
  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
  OrPatternBoxAt(10, 10, 20, 20);
  EXPECT_GT(CountColour(10, 10, 20, 20, 0x00FFFFFF), 0);
  EXPECT_GT(CountColour(10, 10, 20, 20, 0), 0) << "a pattern, not a fill";
  EXPECT_EQ(CountColour(30, 30, 20, 20, 0x00FFFFFF), 0);
}

}  // namespace
}  // namespace orvandel::testing
