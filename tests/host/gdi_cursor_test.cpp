/*
 * Exercises cursors and icons from creation to drawing: images made from raw bit planes, shared
 * system images, and images decoded from resource bytes. CursorPlanes supplies the two planes for
 * CreateCursor, and CursorEntry builds the bytes that the resource test registers, loads and then
 * damages. Results are read from canvas pixels or from the decoded IconImage. The current cursor
 * and its show count outlive a call, so the first test puts both back before it destroys its
 * cursor.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gdi.h"
#include "host/kernel/resources.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;

// 32 x 32 planes, rows of 4 bytes: AND 1 keeps, XOR 1 inverts.
struct CursorPlanes {
  // 32 rows of 4 bytes make 128 for each plane.
  uint8_t andPlane[128];
  uint8_t xorPlane[128];
  // Starts wholly transparent (AND 1, XOR 0), so a test sets just the pixels it looks at.
  CursorPlanes() {
    std::memset(andPlane, 0xFF, sizeof(andPlane));
    std::memset(xorPlane, 0x00, sizeof(xorPlane));
  }
  // The leftmost pixel is the top bit of its byte: x = 10 in row 0 is byte 1, mask 0x20. Both x
  // and y must be 0 to 31, as nothing checks them.
  void Set(int x, int y, bool andBit, bool xorBit) {
    uint8_t bit = uint8_t(0x80 >> (x % 8));
    andPlane[y * 4 + x / 8] = andBit ? (andPlane[y * 4 + x / 8] | bit) : (andPlane[y * 4 + x / 8] & ~bit);
    xorPlane[y * 4 + x / 8] = xorBit ? (xorPlane[y * 4 + x / 8] | bit) : (xorPlane[y * 4 + x / 8] & ~bit);
  }
};

TEST(GdiCursor, CreatedCursorDrawsBlackWhiteTransparentAndInverted) {
  CursorPlanes p;
  p.Set(0, 0, false, false);  // black
  p.Set(1, 0, false, true);   // white
  p.Set(2, 0, true, true);    // inverted
  HCURSOR c = CreateCursor(0, 1, 0, 32, 32, p.andPlane, p.xorPlane);
  ASSERT_NE(c, 0u);
  DibCanvas canvas(40, 40);
  canvas.Fill(0x00FF8000);
  ASSERT_TRUE(DrawIcon(canvas.dc, 11, 10, c));  // the hot spot (1,0) lands on (11,10)
  EXPECT_EQ(canvas.At(10, 10), 0u);
  EXPECT_EQ(canvas.At(11, 10), 0xFFFFFFu);
  // Inverting flips the colour bits of the background: 0xFF8000 XOR 0xFFFFFF is 0x007FFF.
  EXPECT_EQ(canvas.At(12, 10), 0x00007FFFu);
  EXPECT_EQ(canvas.At(13, 10), 0x00FF8000u);
  // The same image on a screenshot copy, at the current cursor's place.
  HCURSOR before = SetCursor(c);
  EXPECT_EQ(GetCursor(), c);
  Surface screen(20, 20, 0x00FF8000);
  // The hot spot (1,0) goes to (5,5), so image column 0 lands on column 4. The drawing is done on
  // a copy, and screen keeps its colour.
  Surface shot = SurfaceWithCursor(screen, POINT{5, 5});
  EXPECT_EQ(shot.At(4, 5), 0u);
  EXPECT_EQ(shot.At(5, 5), 0xFFFFFFu);
  EXPECT_EQ(screen.At(4, 5), 0x00FF8000u);
  // ShowCursor keeps a count and returns the new value; the cursor is hidden while it is below
  // zero.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(IsCursorShown());
  EXPECT_EQ(SurfaceWithCursor(screen, POINT{5, 5}).At(4, 5), 0x00FF8000u);
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_EQ(SetCursor(before), c);
  EXPECT_TRUE(DestroyCursor(c));
  EXPECT_FALSE(DestroyCursor(c));
}

TEST(GdiCursor, SystemCursorsAreSharedAndDistinct) {
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  ASSERT_NE(arrow, 0u);
  EXPECT_EQ(LoadCursor(0, IDC_ARROW), arrow);
  HCURSOR wait = LoadCursor(0, IDC_WAIT), ibeam = LoadCursor(0, IDC_IBEAM), cross = LoadCursor(0, IDC_CROSS);
  EXPECT_NE(wait, arrow);
  EXPECT_NE(ibeam, cross);
  EXPECT_EQ(LoadCursor(0, MAKEINTRESOURCE(1)), 0u);
  IconImage a, w;
  ASSERT_TRUE(GetIconImage(arrow, &a));
  ASSERT_TRUE(GetIconImage(wait, &w));
  EXPECT_EQ(a.hotspot, (POINT{0, 0}));
  EXPECT_EQ(w.hotspot, (POINT{16, 16}));
  // Comparing the masks shows that the pictures differ, not just the handles.
  EXPECT_NE(a.mask.pixels, w.mask.pixels);
  EXPECT_TRUE(DestroyCursor(arrow));  // shared: stays usable
  EXPECT_TRUE(GetIconImage(arrow, &a));
  SetCursor(wait);
  EXPECT_EQ(SetCursor(arrow), wait);
}

TEST(GdiCursor, SystemIconsDrawInsideTheirSquare) {
  HICON stop = LoadIcon(0, IDI_HAND);
  ASSERT_NE(stop, 0u);
  DibCanvas c(48, 48);
  c.Fill(0x00808080);
  ASSERT_TRUE(DrawIcon(c.dc, 8, 8, stop));
  int changed = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      bool inside = x >= 8 && x < 40 && y >= 8 && y < 40;
      if (!inside) {
        ASSERT_EQ(c.At(x, y), 0x00808080u) << x << "," << y;
      }
      changed += c.At(x, y) != 0x00808080u;
    }
  EXPECT_GT(changed, 300);
  // Canvas (24,10) is icon point (16,2), as the icon starts at (8,8). At double size the same
  // point is (32,4).
  EXPECT_EQ(c.At(24, 10), 0xFF0000u);  // red disc near its top
  // DrawIconEx scales.
  DibCanvas big(64, 64);
  big.Fill(0x00808080);
  DrawIconEx(big.dc, 0, 0, stop, 64, 64, 0, 0, DI_NORMAL);
  EXPECT_EQ(big.At(32, 4), 0xFF0000u);
  EXPECT_NE(LoadIcon(0, IDI_QUESTION), stop);
}

// A cursor resource: group directory and one 32 x 32 monochrome entry.
std::vector<uint8_t> CursorEntry(int hotX, int hotY) {
  // Hot spot (4 bytes), header (40), two colour entries (8), then the XOR and AND planes of 128
  // bytes each: 308 in all.
  std::vector<uint8_t> e(4 + 40 + 8 + 128 + 128, 0);
  e[0] = uint8_t(hotX);
  e[2] = uint8_t(hotY);
  BITMAPINFOHEADER h;
  h.biWidth = 32;
  // The height covers both planes, so a 32-row image says 64.
  h.biHeight = 64;
  h.biBitCount = 1;
  std::memcpy(e.data() + 4, &h, 40);
  e[4 + 40 + 4] = 0xFF, e[4 + 40 + 5] = 0xFF, e[4 + 40 + 6] = 0xFF;  // table entry 1 white
  uint8_t* xorBits = e.data() + 4 + 40 + 8;
  uint8_t* andBits = xorBits + 128;
  std::memset(andBits, 0xFF, 128);
  // Top row (stored last): pixel 0 black.
  andBits[31 * 4] = 0x7F;
  return e;
}

TEST(GdiCursor, ProgramCursorResourcesLoadThroughFindResource) {
  // Static storage outlives the test, so the pointers given to RegisterResource stay valid after
  // it returns.
  static std::vector<uint8_t> entry = CursorEntry(3, 4);
  // The 6-byte directory header says type 2 (cursor) and one entry; the 14 bytes after it describe
  // that entry, ending with its id at offset 18.
  static uint8_t group[6 + 14] = {0, 0, 2, 0, 1, 0};
  group[6] = 32;
  group[8] = 64;
  group[10] = 1;
  group[12] = 1;
  uint32_t size = uint32_t(entry.size());
  std::memcpy(group + 14, &size, 4);
  group[18] = 7;  // entry id 7
  RegisterResource(RT_CURSOR, ResName::Id(7), entry.data(), uint32_t(entry.size()));
  RegisterResource(RT_GROUP_CURSOR, ResName::Id(300), group, sizeof(group));
  HCURSOR c = LoadCursor(kProgramModule, MAKEINTRESOURCE(300));
  ASSERT_NE(c, 0u);
  EXPECT_EQ(LoadCursor(kProgramModule, MAKEINTRESOURCE(300)), c);
  IconImage img;
  ASSERT_TRUE(GetIconImage(c, &img));
  EXPECT_EQ(img.hotspot, (POINT{3, 4}));
  EXPECT_EQ(img.mask.At(0, 0), 0u);
  EXPECT_EQ(img.mask.At(1, 0), 0xFFFFFFu);
  // Truncated or lying entries are refused.
  EXPECT_EQ(CreateIconFromResourceEx(entry.data(), DWORD(entry.size() - 1), FALSE, 0x30000, 0, 0, 0), 0u);
  // The damage goes into a copy because the bytes of entry itself are registered.
  std::vector<uint8_t> bad = entry;
  bad[4 + 8] = 0xFF;  // height of 255 rows
  bad[4 + 9] = 0x7F;
  EXPECT_EQ(CreateIconFromResourceEx(bad.data(), DWORD(bad.size()), FALSE, 0x30000, 0, 0, 0), 0u);
  // An id without a cursor group (the program's own cursors 300-310 are
  // resources, so one outside them).
  EXPECT_EQ(LoadCursor(kProgramModule, MAKEINTRESOURCE(29999)), 0u);
}

}  // namespace
}  // namespace host
