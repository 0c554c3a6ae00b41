// Nine-part bitmap frames: the pieces and where in the bitmap each comes
// from, clip culling over a large panel, boxes smaller than the corners,
// and the program's own pictures loading at their sizes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/bitmap_skins.h"
#include "forms/drawing_objects.h"
#include "forms/skin_elements.h"
#include "platform/frame_bitmaps.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

// The expected colours are read from the loaded bitmap itself, so the tests check where each pixel
// comes from and don't depend on what the pictures show.
class FrameBitmapTest : public WidgetTest {
 protected:
  // The colour of a pixel of the frame's bitmap.
  static host::COLORREF BitmapPixel(FrameBitmapDesc& d, int x, int y) {
    LoadBitmapDesc(&d.bitmap);  // a drawing in mode 1 drops the bitmap
    // GetPixel reads through a device context, so the bitmap is selected into a temporary one.
    host::HDC memory = host::CreateCompatibleDC(Port().dc);
    host::HGDIOBJ previous = host::SelectObject(memory, d.bitmap.bitmap);
    host::COLORREF c = host::GetPixel(memory, x, y) & 0x00FFFFFF;
    // The bitmap must be out of the context before that is deleted, since GDI can't delete a
    // bitmap that is still selected somewhere.
    host::SelectObject(memory, previous);
    host::DeleteDC(memory);
    return c;
  }
  // Keeps the drawing order, which the tests rely on when they index the pieces.
  static std::vector<BitmapDrawCall> Tiles() {
    std::vector<BitmapDrawCall> out;
    for (const BitmapDrawCall& c : RecordedBitmapDraws())
      if (c.kind == BitmapDrawCall::Tiled) out.push_back(c);
    return out;
  }
};

// Just the resource id is set beforehand; loading must fill in the width and height.
TEST_F(FrameBitmapTest, ThePicturesLoadAtTheirSizes) {
  struct Case {
    uint16_t id;
    int w, h;
  };
  std::vector<Case> cases = {{kFrameABitmap, 64, 134}, {kFrameBBitmap, 64, 40}, {kSkinKnobBitmap, 34, 34},
                             {kSkinSliderTrackBitmap, 120, 20}, {kSkinSliderThumbBitmap, 24, 20},
                             {kSkinFaderBitmap, kSkinFaderWidth, 431}};
  // The step of 2 follows the knob sizes that exist. Each size n has a body and a shading picture,
  // both n by n, with n added to the base id.
  for (int n = kKnobSmallest; n <= kKnobLargest; n += 2) {
    cases.push_back({static_cast<uint16_t>(kKnobBodyBitmap + n), n, n});
    cases.push_back({static_cast<uint16_t>(kKnobShadingBitmap + n), n, n});
  }
  for (const Case& c : cases) {
    BitmapDesc d;
    d.resourceId = c.id;
    ASSERT_TRUE(LoadBitmapDesc(&d)) << c.id;
    EXPECT_EQ(d.width, c.w) << c.id;
    EXPECT_EQ(d.height, c.h) << c.id;
  }
  BitmapDesc missing;
  missing.resourceId = 3001;  // even knob sizes do not exist
  EXPECT_FALSE(LoadBitmapDesc(&missing));
}

// Releasing clears the handle and the remembered size, so the next drawing has to load and measure
// again. The snapshot strip of 80 rows covers all three drawings.
TEST_F(FrameBitmapTest, ReleasedBitmapsAreLoadedAgainAtTheirNextUse) {
  DrawFrameBitmapA(10, 10, 60, 60, kFrameAll);
  DrawSkinFader(100, 10, 60, 10, 60, 0);
  DrawRoundKnob(150, 10, 40, 40, 150, false);
  // Confirms that something was loaded, as the checks for zero after the release would otherwise
  // prove nothing.
  ASSERT_NE(FrameA().bitmap.bitmap, 0u);
  ASSERT_NE(SkinFaderDesc().bitmap, 0u);
  const std::string before = Snapshot(0, 0, kWidth, 80);
  ReleaseFrameBitmaps();
  ReleaseSkinBitmaps();
  ReleaseKnobBitmaps();
  EXPECT_EQ(FrameA().bitmap.bitmap, 0u);
  EXPECT_EQ(FrameA().bitmapWidth, 0);
  EXPECT_EQ(SkinFaderDesc().bitmap, 0u);
  EXPECT_EQ(SkinFaderDesc().width, 0);
  // Without wiping the window first, the old pixels would match the snapshot even if nothing were
  // drawn again.
  Clear();
  DrawFrameBitmapA(10, 10, 60, 60, kFrameAll);
  DrawSkinFader(100, 10, 60, 10, 60, 0);
  DrawRoundKnob(150, 10, 40, 40, 150, false);
  EXPECT_EQ(Snapshot(0, 0, kWidth, 80), before);
}

// One call has to reach both frames, the fader and the knob. The knob's bitmaps are not looked at
// directly here, so the final snapshot is what covers it.
TEST_F(FrameBitmapTest, ReleasingAllBitmapsReleasesTheFramesKnobsAndSkins) {
  DrawFrameBitmapA(10, 10, 60, 60, kFrameAll);
  DrawFrameBitmap(80, 10, 60, 60, &FrameB(), kFrameAll);
  DrawSkinFader(150, 10, 60, 10, 60, 0);
  DrawRoundKnob(170, 10, 40, 40, 150, false);
  ASSERT_NE(FrameA().bitmap.bitmap, 0u);
  ASSERT_NE(FrameB().bitmap.bitmap, 0u);
  ASSERT_NE(SkinFaderDesc().bitmap, 0u);
  const std::string before = Snapshot(0, 0, kWidth, 80);
  ReleaseAllBitmaps();
  EXPECT_EQ(FrameA().bitmap.bitmap, 0u);
  EXPECT_EQ(FrameB().bitmap.bitmap, 0u);
  EXPECT_EQ(SkinFaderDesc().bitmap, 0u);
  Clear();
  DrawFrameBitmapA(10, 10, 60, 60, kFrameAll);
  DrawFrameBitmap(80, 10, 60, 60, &FrameB(), kFrameAll);
  DrawSkinFader(150, 10, 60, 10, 60, 0);
  DrawRoundKnob(170, 10, 40, 40, 150, false);
  EXPECT_EQ(Snapshot(0, 0, kWidth, 80), before) << "each loaded again at its next use";
}

// Asking for no parts loads the bitmap and fills in its size without drawing, which other tests
// here use as a first step. The width is zeroed because an earlier drawing may already have set
// it.
TEST_F(FrameBitmapTest, PartsZeroOnlyLearnsTheBitmapSize) {
  FrameBitmapDesc& a = FrameA();
  a.bitmapWidth = 0;
  DrawFrameBitmap(10, 10, 100, 100, &a, 0);
  EXPECT_EQ(a.bitmapWidth, 64);
  EXPECT_EQ(a.bitmapHeight, 134);
  EXPECT_TRUE(RecordedBitmapDraws().empty());
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

// Corners are 7 pixels and the middle tile is 50 by 120, centred in the 64 by 134 bitmap at (64 -
// 50) / 2 = 7 and (134 - 120) / 2 = 7. The inner area starts at 20 + 7 = 27 and repeats every 50
// across and 120 down, so window column 27 + 50 + 4 shows bitmap column 11 again.
TEST_F(FrameBitmapTest, EveryPieceComesFromItsPartOfTheBitmap) {
  FrameBitmapDesc& a = FrameA();
  DrawFrameBitmapA(20, 20, 150, 180, kFrameAll);
  const int bw = a.bitmapWidth, bh = a.bitmapHeight;
  struct Case {
    const char* what;
    int x, y;    // window pixel
    int sx, sy;  // bitmap pixel
  };
  const Case cases[] = {
      {"top-left corner", 20, 20, 0, 0},
      {"top-right corner", 169, 21, bw - 1, 1},
      {"bottom-left corner", 22, 199, 2, bh - 1},
      {"bottom-right corner", 169, 199, bw - 1, bh - 1},
      {"top edge", 27 + 3, 22, (bw - 50) / 2 + 3, 2},
      {"top edge, second tile", 27 + 50 + 4, 20, (bw - 50) / 2 + 4, 0},
      {"bottom edge", 27 + 10, 196, (bw - 50) / 2 + 10, bh - 4},
      {"left edge", 21, 27 + 5, 1, (bh - 120) / 2 + 5},
      {"right edge, second band", 168, 27 + 120 + 2, bw - 2, (bh - 120) / 2 + 2},
      {"middle", 27 + 60, 27 + 30, (bw - 50) / 2 + 10, (bh - 120) / 2 + 30},
  };
  for (const Case& c : cases) EXPECT_EQ(Pixel(c.x, c.y), BitmapPixel(a, c.sx, c.sy)) << c.what;
  EXPECT_EQ(Pixel(19, 19), 0x00FFFFFFu) << "nothing outside the box";
  EXPECT_EQ(Pixel(170, 200), 0x00FFFFFFu);
}

// The full panel would need about 400 by 167 middle tiles, so pieces outside the clip have to be
// skipped before drawing and not just cut off by the clip.
TEST_F(FrameBitmapTest, ASmallClipOverALargePanelDrawsOnlyThePiecesItTouches) {
  FrameBitmapDesc& a = FrameA();
  DrawFrameBitmap(0, 0, 100, 100, &a, 0);  // learn the size
  ClipTo(100, 100, 10, 10);
  DrawFrameBitmap(0, 0, 20000, 20000, &a, kFrameAll);
  // Middle tiles start at 7, 57, 107 ... across and 7, 127 ... down: the
  // clip meets the tiles at 57 and 107 of the first band.
  std::vector<BitmapDrawCall> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].x, 57);
  EXPECT_EQ(tiles[1].x, 107);
  for (const BitmapDrawCall& t : tiles) {
    EXPECT_EQ(t.y, 7);
    EXPECT_EQ(t.w, 50);
    EXPECT_EQ(t.h, 120);
  }
  const int mx = (a.bitmapWidth - 50) / 2, my = (a.bitmapHeight - 120) / 2;
  // Pixel 105 lies 105 - 57 = 48 into the first tile and 105 - 7 = 98 down. Pixel 108 falls in the
  // second tile, 108 - 107 = 1 across.
  EXPECT_EQ(Pixel(105, 105), BitmapPixel(a, mx + 48, my + 98));
  EXPECT_EQ(Pixel(108, 109), BitmapPixel(a, mx + 1, my + 102));
  EXPECT_EQ(InkIn(0, 0, kWidth, 100), 0) << "nothing outside the clip";

  // A clip over the top-left corner draws that corner alone.
  ClearRecordedBitmapDraws();
  ClipTo(0, 0, 5, 5);
  DrawFrameBitmap(0, 0, 20000, 20000, &a, kFrameAll);
  tiles = Tiles();
  ASSERT_EQ(tiles.size(), 1u);
  // The piece keeps its full 7 pixels although the clip is 5 wide: pieces are chosen whole and the
  // clip trims the pixels.
  EXPECT_EQ(tiles[0].w, 7);
  EXPECT_EQ(tiles[0].offsetX, 0);
}

// A corner side is 7 pixels, or half the box where the box is under 14. At 10 by 40 the corners
// are 5 by 7 and the remaining 40 - 14 = 26 rows add a left and a right edge, making six pieces.
// At 14 by 14 the corners just meet and nothing is left between them.
TEST_F(FrameBitmapTest, ABoxSmallerThanTwoCornersDrawsHalfCornersAndNoEdges) {
  struct Case {
    int w, h;
    size_t pieces;
    int cw, ch;
  };
  const Case cases[] = {{10, 10, 4, 5, 5}, {10, 40, 6, 5, 7}, {14, 14, 4, 7, 7}};
  for (const Case& c : cases) {
    ClearRecordedBitmapDraws();
    DrawFrameBitmapB(30, 30, c.w, c.h, kFrameAll);
    std::vector<BitmapDrawCall> tiles = Tiles();
    EXPECT_EQ(tiles.size(), c.pieces) << c.w << "x" << c.h;
    // EXPECT doesn't stop the test, so an empty result must not reach the indexing below.
    if (tiles.empty()) continue;
    EXPECT_EQ(tiles[0].w, c.cw);
    EXPECT_EQ(tiles[0].h, c.ch);
    // The top-right corner is taken from the bitmap's right side.
    EXPECT_EQ(tiles[1].x, 30 + c.w - c.cw);
    EXPECT_EQ(tiles[1].offsetX, FrameB().bitmapWidth - c.cw);
  }
}

// The corners go outside the given box: the top-left one starts at 50 - 7 = 43 and the
// bottom-right one at 50 + 40 = 90, where the box ends.
TEST_F(FrameBitmapTest, TheGrowBitWidensTheBoxByTheCorners) {
  DrawFrameBitmapA(50, 50, 40, 40, kFrameTopLeft | kFrameBottomRight | kFrameGrow);
  std::vector<BitmapDrawCall> tiles = Tiles();
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ(tiles[0].x, 43);
  EXPECT_EQ(tiles[0].y, 43);
  EXPECT_EQ(tiles[1].x, 90);
  EXPECT_EQ(tiles[1].y, 90);
}

// In modes 1 and 2 the offset names the bitmap pixel shown at the box's corner and wraps round the
// bitmap: bw + 5 acts as 5, and -3 as bw - 3. In mode 0 the window position is added, so
// neighbouring boxes continue one pattern.
TEST_F(FrameBitmapTest, TileOffsetsAreBitmapPositionsInSkinModeAndLineUpInTextureMode) {
  FrameBitmapDesc& b = FrameB();
  DrawFrameBitmap(0, 0, 100, 100, &b, 0);
  const int bw = b.bitmapWidth, bh = b.bitmapHeight;
  struct Case {
    int mode;
    int x, y, offsetX, offsetY;
    int sx, sy;  // the bitmap pixel shown at the box's top-left
  };
  const Case cases[] = {
      {2, 30, 40, 5, 6, 5, 6},
      {1, 30, 40, bw + 5, 6, 5, 6},
      {2, 30, 40, -3, 0, bw - 3, 0},
      {0, 30, 40, 0, 0, 30 % bw, 40 % bh},  // aligned to the window, not the box
      {0, 30, 40, 7, 2, (30 + 7) % bw, (40 + 2) % bh},
  };
  for (const Case& c : cases) {
    Clear();
    // The mode is global, so it is changed for this one drawing and then put back.
    const int saved = BitmapDrawMode();
    BitmapDrawMode() = c.mode;
    DrawBitmapTiled(&b.bitmap, c.x, c.y, 150, 90, c.offsetX, c.offsetY);
    BitmapDrawMode() = saved;
    EXPECT_EQ(Pixel(c.x, c.y), BitmapPixel(b, c.sx, c.sy)) << "mode " << c.mode << " offset " << c.offsetX;
    // Tiles repeat with the bitmap's size.
    EXPECT_EQ(Pixel(c.x + bw, c.y + bh), Pixel(c.x, c.y));
    EXPECT_NE(Pixel(c.x + 149, c.y + 89), 0x00FFFFFFu);
    EXPECT_EQ(Pixel(c.x + 150, c.y + 10), 0x00FFFFFFu) << "nothing past the box";
  }
}

// The picture is 431 rows high and is shortened without scaling: in a 100 row box, rows 0 to 91
// come from its top and rows 92 to 99 from its last 8 rows, 423 to 430. This keeps both ends
// intact at any of the box heights used here.
TEST_F(FrameBitmapTest, TheFaderIsLoweredToItsBoxAndClipped) {
  BitmapDesc& fader = SkinFaderDesc();
  ASSERT_TRUE(LoadBitmapDesc(&fader));
  FrameBitmapDesc view;
  // BitmapPixel takes a frame descriptor, so the fader's descriptor is copied into one.
  view.bitmap = fader;
  DrawSkinFader(20, 10, 100, 10, 100, 0);
  // The top rows from the picture's top, the last 8 rows from its bottom.
  EXPECT_EQ(Pixel(22, 10), BitmapPixel(view, 2, 0));
  EXPECT_EQ(Pixel(22, 10 + 50), BitmapPixel(view, 2, 50));
  EXPECT_EQ(Pixel(22, 10 + 99), BitmapPixel(view, 2, fader.height - 1));
  EXPECT_EQ(Pixel(22, 10 + 92), BitmapPixel(view, 2, fader.height - 8));
  EXPECT_EQ(InkIn(20 + kSkinFaderWidth, 0, 20, kHeight), 0) << "14 pixels wide";
  // Clipped to the clip rows.
  Clear();
  // The box still covers rows 10 to 109, but just clip rows 40 to 49 may be drawn. The last check
  // makes sure that something was drawn there.
  DrawSkinFader(20, 10, 100, 40, 10, 0);
  EXPECT_EQ(InkIn(0, 0, kWidth, 40), 0);
  EXPECT_EQ(InkIn(0, 50, kWidth, 100), 0);
  EXPECT_GT(InkIn(20, 40, kSkinFaderWidth, 10), 0);
}

}  // namespace
}  // namespace orvandel::testing
