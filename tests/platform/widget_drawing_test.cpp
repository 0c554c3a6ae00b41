// Widget drawing: the face words of captions, the skinned square faces, the
// text captions, the small icons, the scroll bars, the frame glyphs and the
// zoom animation, read back from the recorded skin calls and the pixels.
#include "forms/widget_drawing.h"

#include <gtest/gtest.h>

#include "forms/small_icons.h"
#include "forms/text_styles.h"
#include "platform/drawing_primitives.h"
#include "platform/preferences.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

constexpr ColorRecord kRed = ColorFromBytes(255, 0, 0);
constexpr host::COLORREF kRedShown = 0x000000FFu;

class WidgetDrawingTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    ResetWidgetDrawingForTesting();
    host::SetDisplayBitsPixel(32);
    Preferences().SetDisplayOptions(0);
    Clear();
  }
  void TearDown() override {
    ResetWidgetDrawingForTesting();
    Preferences().SetDisplayOptions(0);
    WidgetTest::TearDown();
  }
  static void SkinsOff() { Preferences().SetDisplayOptions(0x08); }
  static const BitmapDrawCall* LastSkin() {
    const auto& calls = RecordedBitmapDraws();
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->kind == BitmapDrawCall::Skin) return &*it;
    return nullptr;
  }
  // The columns holding a pixel of the colour in the box: first and last.
  static std::pair<int, int> ColourColumns(int x, int y, int w, int h, host::COLORREF c) {
    int first = -1, last = -1;
    for (int i = x; i < x + w; ++i)
      for (int j = y; j < y + h; ++j)
        if (Pixel(i, j) == c) {
          if (first < 0) first = i;
          last = i;
          break;
        }
    return {first, last};
  }
};

TEST_F(WidgetDrawingTest, CaptionPrefixesSetTheirFaceWords) {
  struct Case {
    uint8_t prefix;
    char letter;
    int type;
    uint16_t word;
  };
  const Case cases[] = {
      {'~', 'A', 3, 0xA00}, {'~', 'D', 3, 0xA00}, {'~', 'E', 3, 0x100}, {'~', 'F', 0, 0x200},
      {'~', 'G', 3, 0x900}, {'~', 'J', 3, 0x900}, {'~', 'K', 3, 0x700}, {'~', 'L', 3, 0x300},
      {'~', 'L', 7, 0x600}, {'~', 'M', 3, 0},     {'}', 'G', 3, 0x200}, {'}', 'H', 3, 0x800},
      {'}', 'I', 3, 0},     {'}', 'J', 3, 0xA00}, {0xD9, 'A', 3, 0x100}, {0xD9, 'B', 3, 0xB00},
      {0xD9, 'C', 3, 0},    {0xD9, 'E', 3, 0x700}, {'{', 'A', 3, 0x900}, {'{', 'Z', 0, 0x900},
      {'x', 'A', 3, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CaptionFaceWord(c.prefix, c.letter, c.type), c.word) << c.prefix << c.letter << c.type;
  }
  const int variants[16] = {5, 1, 0, 6, 6, 5, 6, 3, 5, 4, 4, 2, 3, 3, 3, 3};
  for (int v = 0; v < 16; ++v) EXPECT_EQ(FaceVariantOf(static_cast<uint16_t>(v << 8 | 0xF3)), variants[v]) << v;
}

TEST_F(WidgetDrawingTest, SquareFacesComeFromTheSkinBySize) {
  struct Case {
    int size;
    uint16_t word;
    int type;
    int kind, element;
    int face, faceH;
  };
  const Case cases[] = {
      {40, 0x200, 4, 15, 1, 42, 42},  // variant 0 pressed: a 42-pixel face
      {40, 0x000, 4, 16, 9, 42, 42},  // variant 5: element 21 comes from kind 16
      {40, 0x000, 3, 16, 8, 42, 42},
      {37, 0x100, 5, 15, 6, 42, 42},  // variant 1 lit
      {32, 0x600, 3, 14, 4, 32, 32},  // variant 6: element 24 -> kind 14, 4
      {27, 0x200, 5, 13, 2, 32, 32},
      {26, 0x700, 4, 12, 13, 25, 26},
      {21, 0x200, 3, 12, 0, 25, 26},
      {20, 0x200, 4, 19, 1, 21, 21},  // below 21: elements 0 and 1 only
      {17, 0x200, 3, 19, 0, 21, 21},
      {16, 0x200, 5, 18, 1, 17, 17},
      {13, 0x200, 3, 18, 0, 17, 17},
      {12, 0x200, 4, 17, 1, 13, 13},
      {8, 0x200, 3, 17, 0, 13, 13},
  };
  for (const Case& c : cases) {
    ClearRecordedBitmapDraws();
    ButtonFaceWord() = c.word;
    DrawButtonFace(50, 60, c.size, c.size, c.type);
    const BitmapDrawCall* skin = LastSkin();
    ASSERT_NE(skin, nullptr) << c.size;
    EXPECT_EQ(skin->skinKind, c.kind) << c.size << "/" << c.word;
    EXPECT_EQ(skin->element, c.element) << c.size << "/" << c.word;
    EXPECT_EQ(skin->w, c.face);
    EXPECT_EQ(skin->h, c.faceH);
    EXPECT_EQ(skin->x, 50 + (c.size - c.face) / 2);
    EXPECT_EQ(skin->y, 60 + (c.size - c.faceH) / 2);
  }
  // The 40-pixel face lies one pixel outside the box on each side.
  ButtonFaceWord() = 0x200;
  DrawButtonFace(50, 60, 40, 40, 4);
  EXPECT_EQ(LastSkin()->x, 49);
  // Without skins, or for a button that is not square, no skin is asked for.
  ClearRecordedBitmapDraws();
  DrawButtonFace(50, 60, 40, 20, 4);
  SkinsOff();
  DrawButtonFace(50, 60, 40, 40, 4);
  EXPECT_EQ(LastSkin(), nullptr);
}

TEST_F(WidgetDrawingTest, AnIconCaptionDrawsItsSetsIconOnItsFace) {
  // '~' 'E': icon 4 of set A on a coloured face of word 0x100 (variant 1).
  const OneBitImage icon = CaptionIcon(CaptionIconSet::A, 4);
  ASSERT_NE(icon.bits, nullptr);
  EXPECT_EQ(icon.width, 16);
  EXPECT_EQ(icon.height, 16);
  DrawButton("~E", 100, 100, 24, 24, 3);
  const BitmapDrawCall* skin = LastSkin();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->skinKind, 12);
  EXPECT_EQ(skin->element, 4) << "variant 1, up";
  EXPECT_EQ(ButtonFaceWord(), 0) << "cleared after the call";
  const std::string drawn = Snapshot(104, 104, 16, 16);
  // The face alone, then the icon over it.
  Clear();
  ButtonFaceWord() = 0x100;
  DrawButtonFace(100, 100, 24, 24, 3);
  ButtonFaceWord() = 0;
  SetTextColorRgb(kPaletteBlack);
  DrawBitmap(104, 104, 16, 16, icon.rowBytes, icon.bits, kRopSrcPaint);
  EXPECT_EQ(drawn, Snapshot(104, 104, 16, 16)) << "the icon, centred in the caption colour";
  // A face word left at -1 by the caller is cleared, not set.
  ButtonFaceWord() = 0xFFFF;
  ClearRecordedBitmapDraws();
  DrawButton("~E", 100, 100, 24, 24, 3);
  EXPECT_EQ(LastSkin()->element, 4 * 5) << "face word 0: variant 5";
  // Icon numbers outside a set draw the face alone.
  EXPECT_EQ(CaptionIcon(CaptionIconSet::A, 40).bits, nullptr);
  EXPECT_EQ(CaptionIcon(CaptionIconSet::C, -1).bits, nullptr);
  EXPECT_EQ(CaptionIcon(CaptionIconSet::D, 1).width, 16) << "set D's icon 1 is 16 x 32";
  EXPECT_EQ(CaptionIcon(CaptionIconSet::D, 1).height, 32);
  EXPECT_EQ(CaptionIcon(CaptionIconSet::E, 0).width, 28);
}

TEST_F(WidgetDrawingTest, IconButtonsPaintOrInvertTheirIcon) {
  SkinsOff();
  const OneBitImage icon = CaptionIcon(CaptionIconSet::B, 0);
  ASSERT_NE(icon.bits, nullptr);
  // Type 7 inverts: the icon's paper becomes ink.
  DrawIconButton16(CaptionIconSet::B, 0, 10, 10, 30, 30, 7);
  const std::string inverted = Snapshot(18, 18, 16, 16);
  Clear();
  DrawIconButton16(CaptionIconSet::B, 0, 10, 10, 30, 30, 6);
  const std::string painted = Snapshot(17, 17, 16, 16);
  EXPECT_NE(inverted, painted);
  // Pressed (type 7) moves the caption origin by one pixel.
  int inkCount = 0;
  for (char c : painted) inkCount += c == '#';
  EXPECT_GT(inkCount, 10) << "the icon's ink lies at the centre of the face";
}

TEST_F(WidgetDrawingTest, TextCaptionsAreCentredAndBoldFromFourteenPixels) {
  SkinsOff();
  CaptionColor() = &kRed;
  for (int h : {13, 14, 20}) {
    Clear();
    SetFontForCell(h - 3, 0);
    const int plain = TextWidth("WWWW");
    BoldOn();
    const int bold = TextWidth("WWWW");
    BoldOff();
    DrawButton("WWWW", 20, 20, 120, h, 3);
    const int width = h >= 14 ? bold : plain;
    const int16_t expected = static_cast<int16_t>(20 + (120 - width - 2) / 2 + 1);  // the up face moves it by one
    EXPECT_EQ(CaptionOrigin().x, expected) << h;
    auto [first, last] = ColourColumns(20, 20, 120, h, kRedShown);
    ASSERT_GE(first, 0) << h;
    EXPECT_GE(first, expected - 1) << h;
    EXPECT_LE(last, expected + width) << h;
    if (bold > plain) {
      EXPECT_EQ(last - first + 1 > plain - 2, h >= 14) << "bold ink is wider, h " << h;
    }
    EXPECT_EQ(Port().fontStyle & kStyleBold, 0) << "bold is off afterwards";
    EXPECT_EQ(Port().textMode, kTextModeOpaque);
  }
  // A text too wide for the button starts at its left edge.
  DrawButton("WWWWWWWWWWWWWWWWWWWW", 20, 20, 30, 20, 3);
  EXPECT_EQ(CaptionOrigin().x, 21);
}

TEST_F(WidgetDrawingTest, EmptyCaptionsDrawADotOrASpinButton) {
  SkinsOff();
  CaptionColor() = &kRed;
  DrawButton("", 20, 20, 30, 30, 3);
  EXPECT_GT(CountColour(20, 20, 30, 15, kRedShown), 6) << "the triangle pointing up";
  EXPECT_GT(CountColour(20, 35, 30, 15, kRedShown), 6) << "and the one pointing down";
  Clear();
  DrawButton("", 20, 20, 12, 12, 3);
  EXPECT_EQ(CountColour(20, 20, 12, 12, kRedShown), 0) << "too small for a spin button";
  Clear();
  ButtonFaceWord() = 0x0F;  // solid in the text colour
  DrawButton("", 100, 100, 30, 30, 0);
  EXPECT_EQ(Pixel(115, 115), 0u) << "the dot in the centre";
  EXPECT_EQ(Pixel(114, 114), 0u);
  EXPECT_NE(Pixel(118, 115), 0u);
}

TEST_F(WidgetDrawingTest, SmallIconNumbersWalkTheStrips) {
  struct Case {
    int number, strip, index;
  };
  const Case cases[] = {
      {1, 0, 0},    {2, 1, 0},   {11, 1, 9},   {12, 1, -1}, {13, 2, 0},   {29, 2, 16},
      {30, 2, -1},  {31, 3, 0},  {308, 19, 1}, {324, 19, 17}, {0, -1, -1}, {325, -1, -1},
      {-3, -1, -1},
  };
  for (const Case& c : cases) {
    const SmallIconPlace p = SmallIconPlaceOf(c.number);
    EXPECT_EQ(p.strip, c.strip) << c.number;
    EXPECT_EQ(p.index, c.index) << c.number;
  }
  int total = 0;
  for (int s = 1; s <= kSmallIconStrips; ++s) total += SmallIconStripLength(s) + 1;
  EXPECT_EQ(1 + total, 327 + 1) << "the last strip runs three past 324";
}

TEST_F(WidgetDrawingTest, SmallIconsDrawImagesEmptyCellsAndEmptyBoxes) {
  UseDistinctColours();
  // A free number fills the cell with the background.
  DrawSmallIcon(10, 10, 12, 0);
  EXPECT_EQ(CountColour(10, 10, 25, 16, back_), 25 * 16);
  // 325 and 0 draw the empty box (21 x 12 at 2, 2).
  Clear();
  DrawSmallIcon(10, 40, 325, 0);
  const std::string box325 = Snapshot(10, 40, 25, 16);
  Clear();
  DrawBox(12, 42, 21, 12, 0x6001);
  EXPECT_EQ(box325, Snapshot(10, 40, 25, 16));
  Clear();
  DrawSmallIcon(10, 40, 0, 0);
  EXPECT_EQ(box325, Snapshot(10, 40, 25, 16));
  // Two numbers draw different images; a copy covers the cell, painting
  // over keeps what was under the paper.
  Clear();
  SetTextColorRgb(kPaletteBlack);
  SetBackColorRgb(kPaletteWhite);
  DrawSmallIcon(10, 70, 2, 0);
  DrawSmallIcon(40, 70, 3, 0);
  EXPECT_NE(Snapshot(10, 70, 25, 16), Snapshot(40, 70, 25, 16));
  EXPECT_GT(CountColour(10, 70, 25, 16, 0), 40);
  Clear();
  host::RECT red{70, 70, 95, 86};
  host::HBRUSH brush = host::CreateSolidBrush(0x0000FF);
  host::FillRect(Port().dc, &red, brush);
  DrawSmallIcon(70, 70, 2, 1);
  EXPECT_GT(CountColour(70, 70, 25, 16, kRedShown), 100) << "painted over";
  host::FillRect(Port().dc, &red, brush);
  DrawSmallIcon(70, 70, 2, 0);
  EXPECT_EQ(CountColour(70, 70, 25, 16, kRedShown), 0) << "copied";
  host::DeleteObject(brush);
  // In text mode 1 the image is inverted.
  Clear();
  DrawSmallIcon(10, 70, 2, 0);
  const std::string copied = Snapshot(10, 70, 25, 16);
  Walk().textMode = 1;
  DrawSmallIcon(10, 70, 2, 0);
  const std::string inverted = Snapshot(10, 70, 25, 16);
  Walk().textMode = 0;
  ASSERT_EQ(copied.size(), inverted.size());
  int flipped = 0;
  for (size_t i = 0; i < copied.size(); ++i) flipped += copied[i] != inverted[i];
  EXPECT_GT(flipped, 25 * 16 - 10);
}

TEST_F(WidgetDrawingTest, AShortScrollBarIsAPlainPanel) {
  SkinsOff();
  // 20 pixels with 16-pixel arrows: no room for arrows and thumb.
  PaintVScrollBar(50, 50, 16, 20, 0, 16);
  const std::string shortBar = Snapshot(50, 50, 16, 20);
  // The same panel whatever the thumb says: no arrows, no track.
  for (int thumb : {0, 1, 30}) {
    Clear();
    PaintVScrollBar(50, 50, 16, 20, 7, thumb);
    EXPECT_EQ(Snapshot(50, 50, 16, 20), shortBar) << thumb;
  }
  // A raised panel inset by one pixel, its frame on the bar's edge: light
  // at the top and left, dark at the bottom and right, one colour inside.
  EXPECT_EQ(Pixel(65, 60), 0u);
  EXPECT_EQ(Pixel(58, 69), 0u);
  EXPECT_NE(Pixel(50, 60), 0u);
  EXPECT_NE(Pixel(58, 50), 0u);
  EXPECT_EQ(CountColour(52, 52, 12, 16, Pixel(58, 60)), 12 * 16) << "no arrow glyph inside";
  // A bar long enough shows the arrow faces instead.
  Clear();
  PaintVScrollBar(50, 50, 16, 40, 0, 4);
  EXPECT_NE(Snapshot(50, 50, 16, 20), shortBar);
  Clear();
  PaintHScrollBar(50, 50, 20, 16, 3, 16);
  EXPECT_EQ(CountColour(52, 52, 16, 12, Pixel(60, 58)), 16 * 12) << "the horizontal bar likewise";
  EXPECT_EQ(ScrollTrackNesting(), 0);
}

TEST_F(WidgetDrawingTest, ScrollBarsDrawArrowsTrackAndThumb) {
  SkinsOff();
  FillScrollTrack(0, 0, 4, 4);
  const host::COLORREF track = Pixel(1, 1);
  ASSERT_NE(track, 0x00FFFFFFu);
  Clear();
  // 100 long, 16-pixel arrows: a track of 68; the thumb at 20, 10 long.
  PaintVScrollBar(40, 40, 16, 100, 20, 10);
  EXPECT_EQ(CountColour(40, 56, 16, 20, track), 16 * 20) << "the track above the thumb";
  EXPECT_EQ(CountColour(40, 76, 16, 10, track), 0) << "the thumb";
  EXPECT_EQ(CountColour(40, 86, 16, 38, track), 16 * 38) << "the track below";
  EXPECT_EQ(CountColour(40, 40, 16, 16, track), 0) << "the arrow";
  // A negative position counts as 0; a thumb past the track is shortened.
  Clear();
  PaintVScrollBar(40, 40, 16, 100, -5, 10);
  EXPECT_EQ(CountColour(40, 56, 16, 10, track), 0);
  EXPECT_EQ(CountColour(40, 66, 16, 58, track), 16 * 58);
  Clear();
  PaintVScrollBar(40, 40, 16, 100, 60, 30);
  EXPECT_EQ(CountColour(40, 56, 16, 60, track), 16 * 60);
  EXPECT_EQ(CountColour(40, 116, 16, 8, track), 0) << "the thumb runs to the track's end";
  EXPECT_EQ(CountColour(40, 124, 16, 16, track), 0) << "and not into the arrow";
  // The horizontal bar moves a thumb far from the start back to end at the
  // track's end, and shortens one near the start.
  Clear();
  PaintHScrollBar(40, 40, 100, 16, 60, 20);
  EXPECT_EQ(CountColour(56, 40, 48, 16, track), 48 * 16) << "track before the moved thumb";
  EXPECT_EQ(CountColour(104, 40, 20, 16, track), 0) << "the thumb ends at the track's end";
  Clear();
  PaintHScrollBar(40, 40, 100, 16, 30, 60);
  EXPECT_EQ(CountColour(56, 40, 30, 16, track), 30 * 16);
  EXPECT_EQ(CountColour(86, 40, 38, 16, track), 0) << "shortened to the track";
  // With skins on, the thumb is a box of style 0x5007: the raised frame
  // glyph around the thumb's place.  Drawing that box over the bar again
  // changes no pixel, and the frame is what a plain bar does not show.
  Clear();
  PaintVScrollBar(40, 40, 16, 100, 20, 10);
  const std::string plain = Snapshot(36, 72, 24, 18);
  Preferences().SetDisplayOptions(0);
  Clear();
  PaintVScrollBar(40, 40, 16, 100, 20, 10);
  const std::string skinned = Snapshot(36, 72, 24, 18);
  DrawBox(40, 76, 16, 10, 0x5007);
  EXPECT_EQ(Snapshot(36, 72, 24, 18), skinned) << "the thumb is the 0x5007 box";
  EXPECT_NE(skinned, plain);
}

TEST_F(WidgetDrawingTest, FrameGlyphsDrawByTheHighNibble) {
  std::string drawn[16];
  for (int n = 0; n < 16; ++n) {
    Clear();
    DrawFrameGlyph(100, 100, 20, 20, static_cast<uint16_t>(n << 12 | 0x07));
    drawn[n] = Snapshot(97, 97, 26, 26);
    EXPECT_EQ(Snapshot(100, 100, 20, 20), Snapshot(0, 0, 20, 20)) << "the inside is left alone, nibble " << n;
  }
  Clear();
  const std::string empty = Snapshot(97, 97, 26, 26);
  for (int n = 0; n < 16; ++n) {
    const bool frames = n == 1 || n == 3 || n == 5 || n == 7 || n == 9;
    EXPECT_EQ(drawn[n] != empty, frames) << n;
  }
  for (int a : {1, 3, 5, 7, 9})
    for (int b : {1, 3, 5, 7, 9})
      if (a != b) {
        EXPECT_NE(drawn[a], drawn[b]) << a << " " << b;
      }
  // The box drawer hands frame-glyph styles over.
  Clear();
  DrawBox(100, 100, 20, 20, 0x5000);
  EXPECT_EQ(Snapshot(97, 97, 26, 26), drawn[5]);
}

TEST_F(WidgetDrawingTest, TheZoomAnimationLeavesTheScreenAsItWas) {
  const std::string before = Snapshot(0, 0, kWidth, kHeight);
  host::RECT box{20, 20, 60, 50};
  EXPECT_EQ(ZoomRectAnimation(box, box, 0), 1) << "equal boxes: one frame";
  EXPECT_EQ(Snapshot(0, 0, kWidth, kHeight), before);
  host::RECT far{100, 120, 220, 230};
  const int frames = ZoomRectAnimation(box, far, 0);
  EXPECT_GT(frames, 5);
  EXPECT_LE(frames, 15);
  EXPECT_EQ(Snapshot(0, 0, kWidth, kHeight), before);
  host::RECT near{22, 21, 61, 52};
  EXPECT_LE(ZoomRectAnimation(box, near, 0), 3) << "one-pixel steps reach a near box at once";
  EXPECT_EQ(Snapshot(0, 0, kWidth, kHeight), before);
}

}  // namespace
}  // namespace orvandel::testing
