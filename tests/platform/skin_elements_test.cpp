// The skin elements drawn from their bitmaps: two-piece narrowing and
// lowering, masked drawing by mask blit and by its fallback, tile origins,
// the skin-off rule, the knob, the plates and the fader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "forms/bitmap_skins.h"
#include "forms/drawing_objects.h"
#include "forms/skin_elements.h"
#include "host/gdi.h"
#include "platform/brush_table.h"
#include "platform/preferences.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

class SkinElementsTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    // The palette is made anew: one an earlier test made at 8 bits per
    // pixel would map the texture's colours its own way.
    FreePalette();
    ReleaseAllBitmaps();
    ResetMaskBlits();
    host::SetMaskBltSupported(true);
    Preferences().SetDisplayOptions(0);
    Clear();
  }
  void TearDown() override {
    ReleaseAllBitmaps();
    ResetMaskBlits();
    host::SetMaskBltSupported(true);
    Preferences().SetDisplayOptions(0);
    BitmapDrawMode() = kDrawModeTexture;
    WidgetTest::TearDown();
  }
  // The pixel of a descriptor's bitmap.
  static host::COLORREF Source(BitmapDesc& d, int x, int y) {
    EXPECT_TRUE(LoadBitmapDesc(&d));
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return 0xFFFFFFFFu;
    host::HDC memory = host::CreateCompatibleDC(Port().dc);
    host::HGDIOBJ previous = host::SelectObject(memory, d.bitmap);
    const host::COLORREF c = host::GetPixel(memory, x, y) & 0x00FFFFFF;
    host::SelectObject(memory, previous);
    host::DeleteDC(memory);
    return c;
  }
  // The screen's pixels of a box, exactly.
  static std::vector<host::COLORREF> Pixels(int x, int y, int w, int h) {
    std::vector<host::COLORREF> out;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) out.push_back(Pixel(i, j));
    return out;
  }
  // Pixels of the whole box equal the descriptor's (sx, sy) region.
  static void ExpectShows(BitmapDesc& d, int x, int y, int w, int h, int sx, int sy, const std::string& what) {
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i)
        ASSERT_EQ(Pixel(x + i, y + j), Source(d, sx + i, sy + j)) << what << " at " << i << ", " << j;
  }
};

// A skin element 19 pixels wide with splits 4 drawn 10 wide shows its first
// 6 and its last 4 columns; the plain plate (right split 8) and the fader
// (bottom split 8) narrow and lower the same way at several sizes.
TEST_F(SkinElementsTest, NarrowAndLowElementsAreDrawnInTwoPieces) {
  SkinElement& kind32 = *SkinKind(32);
  DrawSkinFrame(SkinBox{20, 20, 10, 17}, nullptr, &kind32, 0);
  ExpectShows(kind32.image, 20, 20, 6, 17, 0, 0, "first 6 columns");
  ExpectShows(kind32.image, 26, 20, 4, 17, 15, 0, "last 4 columns");
  EXPECT_EQ(InkIn(30, 20, 10, 17), 0);
  for (int w : {20, 40, 67}) {
    Clear();
    DrawSkinPlate(10, 50, w, false);
    BitmapDesc& plate = SkinPlate(0).image;
    ExpectShows(plate, 10, 50, w - 8, kSkinPlateHeight, 0, 0, "plate's left piece w " + std::to_string(w));
    ExpectShows(plate, 10 + w - 8, 50, 8, kSkinPlateHeight, kSkinPlateWidth - 8, 0,
                "plate's right piece w " + std::to_string(w));
    EXPECT_EQ(InkIn(10 + w, 50, 20, kSkinPlateHeight), 0);
  }
  for (int h : {30, 100, 200}) {
    for (int index : {0, 1}) {
      Clear();
      DrawSkinFader(100, 10, h, 10, h, index);
      BitmapDesc& fader = SkinFaderDesc();
      const int sx = index * kSkinFaderWidth;
      ExpectShows(fader, 100, 10, kSkinFaderWidth, h - 8, sx, 0, "fader's top piece h " + std::to_string(h));
      ExpectShows(fader, 100, 10 + h - 8, kSkinFaderWidth, 8, sx, fader.height - 8, "fader's bottom caps");
      EXPECT_EQ(InkIn(100 + kSkinFaderWidth, 0, 20, kHeight), 0);
    }
  }
  // Clipped: only the clip's rows, the pieces still placed by the box.
  Clear();
  DrawSkinFader(100, 10, 100, 95, 20, 0);
  EXPECT_EQ(InkIn(0, 0, kWidth, 95), 0);
  EXPECT_EQ(InkIn(0, 115, kWidth, kHeight - 115), 0);
  ExpectShows(SkinFaderDesc(), 100, 102, kSkinFaderWidth, 8, 0, SkinFaderDesc().height - 8, "clipped caps");
}

TEST_F(SkinElementsTest, OutOfRangeKindsIndexesAndValuesDrawNothingOutsideTheirBitmaps) {
  DrawSkinElement(10, 10, 33, 0);
  DrawSkinElement(10, 10, -1, 0);
  DrawSkinElement(10, 10, 17, 2);   // kind 17 holds elements 0 and 1
  DrawSkinElement(10, 10, 12, -1);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  DrawSkinElement(10, 10, 17, 1);
  EXPECT_GT(InkIn(10, 10, 13, 13), 0);
  // Knob values are held to 0..127.
  Clear();
  DrawSkinKnob(50, 50, -1, 127, true, 1, 0);
  const std::vector<host::COLORREF> top = Pixels(50, 50, kSkinKnobSize, kSkinKnobSize);
  Clear();
  DrawSkinKnob(50, 50, -1, 5000, true, 1, 0);
  EXPECT_EQ(Pixels(50, 50, kSkinKnobSize, kSkinKnobSize), top);
  EXPECT_EQ(InkIn(50 + kSkinKnobSize, 0, 40, kHeight), 0);
}

// Masked drawing: copied where the mask is black, ORed over the screen
// where it is white; the mask blit and the AND/OR fallback give the same
// pixels, and the fallback stays once taken.
TEST_F(SkinElementsTest, MaskBlitAndItsFallbackGiveTheSamePixels) {
  auto draw = [&] {
    host::RECT all{0, 0, kWidth, kHeight};
    host::HBRUSH brush = host::CreateSolidBrush(host::RGB(40, 90, 160));
    host::FillRect(Port().dc, &all, brush);
    host::DeleteObject(brush);
    DrawSkinPlate(10, 10, 68, true);
    DrawSkinKnob(100, 10, -1, 90, true, 2, 0);
    return Pixels(0, 0, 150, 50);
  };
  const std::vector<host::COLORREF> blitted = draw();
  EXPECT_TRUE(MaskBlitsAvailable());
  // The knob's corner lies outside its disc: the background ORed with the
  // image's (black) corner stays the background.
  EXPECT_EQ(Pixel(100, 10), Shown(host::RGB(40, 90, 160)));
  host::SetMaskBltSupported(false);
  const std::vector<host::COLORREF> fallback = draw();
  EXPECT_FALSE(MaskBlitsAvailable());
  EXPECT_EQ(fallback, blitted);
  host::SetMaskBltSupported(true);
  EXPECT_EQ(draw(), blitted);
  EXPECT_FALSE(MaskBlitsAvailable()) << "the fallback stays once taken";
}

// Mode 0 tiles line up across two boxes; modes 1 and 2 start at the box.
TEST_F(SkinElementsTest, TextureTilesLineUpAcrossBoxesAndSkinTilesStartAtTheBox) {
  BitmapDesc& texture = BackgroundTexture(0);
  ASSERT_TRUE(LoadBitmapDesc(&texture));
  const int tw = texture.width, th = texture.height;
  BitmapDrawMode() = kDrawModeTexture;
  DrawBitmapTiled(&texture, 10, 10, 50, 40, 3, 5);
  DrawBitmapTiled(&texture, 60, 10, 90, 40, 3, 5);
  for (int x : {10, 59, 60, 61, 149})
    for (int y : {10, 30, 49})
      ASSERT_EQ(Pixel(x, y), Source(texture, (x + 3) % tw, (y + 5) % th)) << x << ", " << y;
  for (int mode : {kDrawModeOnce, kDrawModeSkin}) {
    Clear();
    BitmapDrawMode() = mode;
    DrawBitmapTiled(&texture, 30, 70, 100, 80, 7, 9);
    BitmapDrawMode() = kDrawModeTexture;
    EXPECT_EQ(texture.bitmap == 0, mode == kDrawModeOnce) << "mode 1 drops the bitmap";
    for (int dx : {0, 1, tw - 8, 90})
      ASSERT_EQ(Pixel(30 + dx, 70), Source(texture, (7 + dx) % tw, 9)) << mode << " " << dx;
  }
  // FillTextured aligns the texture with the box's own corner.
  Clear();
  FillTextured(SkinBox{37, 41, 80, 80}, nullptr);
  ExpectShows(texture, 37, 41, 20, 20, 0, 0, "texture at the box");
  Clear();
  const SkinBox clip{50, 50, 10, 10};
  FillTextured(SkinBox{37, 41, 80, 80}, &clip);
  EXPECT_EQ(InkIn(0, 0, kWidth, 50), 0);
  ExpectShows(texture, 50, 50, 10, 10, 13, 9, "clipped, still aligned to the box");
}

// With the skin-off bit or an 8-bit screen, texture fills become plain
// boxes while buttons and knobs keep their bitmaps.
TEST_F(SkinElementsTest, WithoutSkinsTextureFillsArePlainBoxesAndElementsKeepTheirBitmaps) {
  struct Case {
    bool skinsOff;
    int bits;
    bool textured;
  };
  for (Case c : {Case{false, 32, true}, Case{true, 32, false}, Case{false, 8, true}, Case{false, 4, false}}) {
    Preferences().SetDisplayOptions(c.skinsOff ? 0x08 : 0);
    host::SetDisplayBitsPixel(c.bits);
    Clear();
    FillTextured(SkinBox{10, 10, 40, 40}, nullptr);
    const std::vector<host::COLORREF> fill = Pixels(10, 10, 40, 40);
    // A plain box is one colour; the texture has grain.
    bool uniform = true;
    for (host::COLORREF p : fill) uniform = uniform && p == fill[0];
    if (c.textured) {
      Clear();
      DrawBox(10, 10, 40, 40, 8);
      EXPECT_NE(Pixels(10, 10, 40, 40), fill) << c.bits << ": the texture, not a plain box";
    } else {
      EXPECT_TRUE(uniform) << c.skinsOff << " " << c.bits;
    }
    EXPECT_NE(fill[0], 0x00FFFFFFu) << "drawn";
    Clear();
    DrawSkinElement(100, 10, 19, 0);
    DrawSkinKnob(150, 10, -1, 30, true, 1, 0);
    ExpectShows(SkinKind(19)->image, 100, 10, 21, 21, 0, 0, "button face");
    EXPECT_GT(InkIn(150, 10, kSkinKnobSize, kSkinKnobSize), 200) << "knob";
  }
}

// The knob: the 64 positions run clockwise from the lower left through the
// points the table names; values on one position draw once; the dot sits
// at the point; arc and no-arc differ in what the arc element covers.
TEST_F(SkinElementsTest, TheKnobShowsItsValueAndSkipsValuesOnTheSamePosition) {
  struct Anchor {
    int value, x, y;
  };
  for (Anchor a : {Anchor{0, 11, 26}, Anchor{16, 4, 21}, Anchor{32, 2, 13}, Anchor{48, 6, 5}, Anchor{64, 14, 2},
                   Anchor{80, 22, 4}, Anchor{96, 27, 12}, Anchor{112, 26, 20}, Anchor{126, 20, 26}}) {
    EXPECT_EQ(KnobPoint(a.value, false).x, a.x) << a.value;
    EXPECT_EQ(KnobPoint(a.value, false).y, a.y) << a.value;
    EXPECT_EQ(KnobPoint(a.value, true).x, a.x * 8 / 17) << a.value;
  }
  // Every point lies inside the knob, and neighbours are at most 2 apart.
  for (int v = 0; v < 126; v += 2) {
    const host::POINT p = KnobPoint(v, false), q = KnobPoint(v + 2, false);
    EXPECT_LE(std::abs(p.x - q.x) + std::abs(p.y - q.y), 3) << v;
    EXPECT_TRUE(p.x >= 0 && p.y >= 0 && p.x + 4 < kSkinKnobSize && p.y + 4 < kSkinKnobSize) << v;
  }
  // 40 and 41 share a position: the second call draws nothing.
  DrawSkinKnob(20, 20, -1, 40, true, 1, 0);
  const std::vector<host::COLORREF> at40 = Pixels(20, 20, kSkinKnobSize, kSkinKnobSize);
  Clear();
  DrawSkinKnob(20, 20, 40, 41, true, 1, 0);
  EXPECT_EQ(InkIn(20, 20, kSkinKnobSize, kSkinKnobSize), 0);
  DrawSkinKnob(20, 20, 40, 42, true, 1, 0);
  EXPECT_GT(InkIn(20, 20, kSkinKnobSize, kSkinKnobSize), 0);
  // The dot through its mask at the point; the values of a table differ.
  struct Drawn {
    int value;
    bool arc;
    int small;
  };
  std::vector<std::vector<host::COLORREF>> seen;
  for (Drawn d : {Drawn{0, true, 0}, Drawn{20, true, 0}, Drawn{50, true, 0}, Drawn{80, true, 0}, Drawn{110, true, 0},
                  Drawn{10, false, 0}, Drawn{40, false, 0}, Drawn{62, false, 0}, Drawn{70, false, 0},
                  Drawn{100, false, 0}, Drawn{20, true, 1}, Drawn{100, false, 1}}) {
    Clear();
    DrawSkinKnob(20, 20, -1, d.value, d.arc, 1, d.small);
    const int size = d.small ? kSmallSkinKnobSize : kSkinKnobSize;
    const host::POINT p = KnobPoint(d.value, d.small);
    SkinElement& dot = KnobDot(d.small);
    EXPECT_EQ(Pixel(20 + p.x + 1, 20 + p.y + 1), Source(dot.image, 1, 1)) << d.value;
    EXPECT_EQ(InkIn(20 + size, 0, 40, kHeight), 0) << "nothing beside the knob";
    seen.push_back(Pixels(20, 20, size, size));
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
      if (seen[i].size() == seen.back().size()) {
        EXPECT_NE(seen[i], seen.back()) << d.value << " " << d.arc;
      }
    }
  }
}

TEST_F(SkinElementsTest, PlatesLitAndUnlitAtTheirWidths) {
  struct Case {
    int w;
    bool lit;
    int plate;  // the descriptor shown
  };
  for (Case c : {Case{68, false, 0}, Case{32, true, 1}, Case{34, true, 2}, Case{68, true, 3}, Case{50, true, 3}}) {
    Clear();
    DrawSkinPlate(10, 10, c.w, c.lit);
    BitmapDesc& image = SkinPlate(c.plate).image;
    // The plate's frame is copied in every form.
    EXPECT_EQ(Pixel(10, 10), Source(image, 0, 0)) << c.w << " " << c.lit;
    EXPECT_EQ(Pixel(10 + c.w - 1, 10 + kSkinPlateHeight - 1), Source(image, image.width - 1, kSkinPlateHeight - 1))
        << c.w;
    EXPECT_EQ(InkIn(10 + c.w, 10, 20, kSkinPlateHeight), 0) << c.w;
    EXPECT_EQ(InkIn(10, 10 + kSkinPlateHeight, c.w, 10), 0) << c.w;
  }
  // Lit over white: the body ORed over the screen shows white.
  Clear();
  DrawSkinPlate(10, 10, 68, true);
  EXPECT_EQ(Pixel(40, 19), 0x00FFFFFFu);
  Clear();
  DrawSkinPlate(10, 10, 68, false);
  EXPECT_NE(Pixel(40, 17), 0x00FFFFFFu);
}

TEST_F(SkinElementsTest, BevelBoxesFrameATextureAlignedToTheScrollOrTheBox) {
  DrawBevelBoxAt(20, 20, 60, 40, kBevelTableColours);
  BitmapDesc& texture = BackgroundTexture(0);
  ExpectShows(texture, 22, 22, 10, 10, 0, 0, "texture at the box");
  EXPECT_NE(Pixel(20, 20), Pixel(79, 59)) << "light and dark edges";
  Clear();
  DrawBevelBox(20, 20, 60, 40, kBevelTableColours);
  ExpectShows(texture, 22, 22, 10, 10, 22 % texture.width, 22 % texture.height, "texture at the window");
  SkinBox out;
  EXPECT_FALSE(IntersectBoxes(&out, SkinBox{0, 0, 10, 10}, SkinBox{10, 0, 10, 10}));
  EXPECT_TRUE(IntersectBoxes(&out, SkinBox{0, 0, 10, 10}, SkinBox{5, 6, 10, 10}));
  EXPECT_EQ(out.x, 5);
  EXPECT_EQ(out.w, 5);
  EXPECT_EQ(out.h, 4);
}

}  // namespace
}  // namespace orvandel::testing
