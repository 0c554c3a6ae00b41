/*
 * Checks how colours given as plain RGB, palette-relative RGB or palette index come out on 8-, 16-
 * and 32-bit displays, and what the palette calls return at their limits. The display depth is
 * state shared by the whole process: a test sets it before creating its screen context and puts 32
 * back at the end. MakePalette supplies both the palette and the list of colours that results are
 * compared with.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/gdi.h"

namespace host {
namespace {

// A logical palette of n entries of colours the static palette lacks.
HPALETTE MakePalette(int n, std::vector<COLORREF>* colors) {
  // Four bytes of version and count, then four per entry, so 10 entries take 44 bytes.
  std::vector<uint8_t> buffer(4 + 4 * size_t(n));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(n);
  for (int i = 0; i < n; ++i) {
    // Entry 3 is (34, 66, 94). Red stays within a byte up to i = 34.
    BYTE r = BYTE(13 + i * 7), g = BYTE(57 + i * 3), b = BYTE(91 + i);
    lp->palPalEntry[i] = PALETTEENTRY{r, g, b, 0};
    colors->push_back(RGB(r, g, b));
  }
  return CreatePalette(lp);
}

TEST(GdiPalette, EightBitsMapThroughTheRealisedPalette) {
  SetDisplayBitsPixel(8);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_TRUE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
  std::vector<COLORREF> colors;
  HPALETTE pal = MakePalette(10, &colors);
  HPALETTE old = SelectPalette(screen, pal, FALSE);
  EXPECT_EQ(old, HPALETTE(GetStockObject(DEFAULT_PALETTE)));
  COLORREF want = colors[3];
  // The high byte 2 asks for the closest match in the selected logical palette.
  COLORREF paletteRgb = 0x02000000u | want;
  // Not realised yet: the colour shows as the nearest one the system palette holds.
  EXPECT_NE(SetPixel(screen, 0, 0, paletteRgb), want);
  EXPECT_EQ(RealizePalette(screen), 10u);
  EXPECT_EQ(RealizePalette(screen), 0u);  // nothing changes the second time
  EXPECT_EQ(SetPixel(screen, 0, 0, paletteRgb), want);
  EXPECT_EQ(GetPixel(screen, 0, 0), want);
  EXPECT_EQ(SetPixel(screen, 1, 0, PALETTEINDEX(5)), colors[5]);
  // A plain RGB value takes the nearest static colour.
  COLORREF plain = SetPixel(screen, 2, 0, want);
  EXPECT_NE(plain, want);
  bool isStatic = false;
  for (uint32_t s : StaticColors()) isStatic |= ColorrefFromPixel(s) == plain;
  EXPECT_TRUE(isStatic);
  // One more in each channel turns (62, 78, 98) into (63, 79, 99), still closer to entry 7 than to
  // entry 8, (69, 81, 99).
  EXPECT_EQ(GetNearestPaletteIndex(pal, colors[7] + 0x010101), 7u);
  EXPECT_EQ(GetNearestColor(screen, paletteRgb), want);
  // Bitmaps compatible with the 8-bit screen map the same way.
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateCompatibleBitmap(screen, 4, 4);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  SelectPalette(mem, pal, FALSE);
  EXPECT_EQ(SetPixel(mem, 0, 0, paletteRgb), want);
  SelectObject(mem, oldBm);
  DeleteDC(mem);
  DeleteObject(bm);
  // The palette must be out of the screen context before it is deleted below.
  SelectPalette(screen, old, FALSE);
  DeleteDC(screen);
  EXPECT_TRUE(DeleteObject(pal));
  SetDisplayBitsPixel(32);
}

TEST(GdiPalette, DirectColourAboveEightBits) {
  for (int bits : {16, 32}) {
    SetDisplayBitsPixel(bits);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    std::vector<COLORREF> colors;
    HPALETTE pal = MakePalette(4, &colors);
    HPALETTE old = SelectPalette(screen, pal, FALSE);
    EXPECT_EQ(RealizePalette(screen), 0u);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    // At 5-6-5, 13 keeps 1 and gives 8, 57 keeps 14 and gives 56, 91 keeps 11 and gives 88 + 2 =
    // 90.
    COLORREF odd = RGB(13, 57, 91);
    COLORREF got = SetPixel(screen, 0, 0, odd);
    if (bits == 32) {
      EXPECT_EQ(got, odd);
      EXPECT_EQ(SetPixel(screen, 1, 0, 0x02000000u | odd), odd);
    } else {
      // 5-6-5: the low bits are refilled from the high ones.
      EXPECT_EQ(got, RGB(8, 56, 90));
    }
    EXPECT_EQ(SetPixel(screen, 2, 0, PALETTEINDEX(2)), bits == 32 ? colors[2] : GetNearestColor(screen, colors[2]));
    SelectPalette(screen, old, FALSE);
    DeleteDC(screen);
    DeleteObject(pal);
  }
  SetDisplayBitsPixel(32);
}

TEST(GdiPalette, EntriesAndUnsoundCalls) {
  std::vector<COLORREF> colors;
  HPALETTE pal = MakePalette(3, &colors);
  PALETTEENTRY e[3];
  EXPECT_EQ(GetPaletteEntries(pal, 0, 3, e), 3u);
  EXPECT_EQ(RGB(e[1].peRed, e[1].peGreen, e[1].peBlue), colors[1]);
  // Nine are asked for from index 2 of 3, so just the last is copied.
  EXPECT_EQ(GetPaletteEntries(pal, 2, 9, e), 1u);
  EXPECT_EQ(GetPaletteEntries(pal, 5, 1, e), 0u);
  WORD count = 0;
  // For a palette, GetObject yields its entry count as a two-byte WORD.
  EXPECT_EQ(GetObject(pal, sizeof(count), &count), 2);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(CreatePalette(nullptr), 0u);
  EXPECT_EQ(SelectPalette(0x12345678u, pal, FALSE), 0u);
  DeleteObject(pal);
}

}  // namespace
}  // namespace host
