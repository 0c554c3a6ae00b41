#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/gdi.h"
#include "host/gdi/pixel_rows.h"
#include "host/kernel/errors.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;

// A 16 x 2 monochrome bitmap: row 0 alternates 1 0 1 0 ..., row 1 all 0.
HBITMAP Mono16x2() {
  const uint8_t bits[] = {0xAA, 0xAA, 0x00, 0x00};  // rows padded to 16 bits
  return CreateBitmap(16, 2, 1, 1, bits);
}

TEST(GdiBlit, MonochromeSourceTakesTextAndBackgroundColours) {
  DibCanvas dst(16, 2);
  dst.Fill(0x777777);
  HDC src = CreateCompatibleDC(0);
  HBITMAP mono = Mono16x2();
  HGDIOBJ old = SelectObject(src, mono);
  SetTextColor(dst.dc, RGB(255, 0, 0));
  SetBkColor(dst.dc, RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(dst.dc, 0, 0, 16, 2, src, 0, 0, SRCCOPY));
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(dst.At(x, 0), (x % 2 == 0) ? 0x0000FFu : 0xFF0000u) << x;  // set bits: background
    EXPECT_EQ(dst.At(x, 1), 0xFF0000u) << x;
  }
  // SRCAND with black text over white background keeps the destination where
  // bits are set and blackens it where they are clear.
  dst.Fill(0x336699);
  SetTextColor(dst.dc, RGB(0, 0, 0));
  SetBkColor(dst.dc, RGB(255, 255, 255));
  BitBlt(dst.dc, 0, 0, 16, 2, src, 0, 0, SRCAND);
  EXPECT_EQ(dst.At(0, 0), 0x336699u);
  EXPECT_EQ(dst.At(1, 0), 0u);
  SelectObject(src, old);
  DeleteObject(mono);
  DeleteDC(src);
}

TEST(GdiBlit, ColourSourceIntoMonochromeComparesWithTheSourceBackground) {
  DibCanvas src(4, 1);
  src.At(0, 0) = 0x00FF00;
  src.At(1, 0) = 0xFFFFFF;
  src.At(2, 0) = 0x00FF00;
  src.At(3, 0) = 0x000000;
  SetBkColor(src.dc, RGB(0, 255, 0));
  HDC dst = CreateCompatibleDC(0);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(dst, mono);
  BitBlt(dst, 0, 0, 4, 1, src.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst, 2, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dst, 3, 0), RGB(0, 0, 0));
  uint8_t bits[2] = {};
  EXPECT_EQ(GetBitmapBits(mono, 2, bits), 2);
  EXPECT_EQ(bits[0], 0xA0);
  SelectObject(dst, old);
  DeleteObject(mono);
  DeleteDC(dst);
}

TEST(GdiBlit, OverlappingCopyWithinOneSurfaceAndClippedSource) {
  DibCanvas c(8, 1);
  for (int x = 0; x < 8; ++x) c.At(x, 0) = uint32_t(x + 1);
  BitBlt(c.dc, 2, 0, 6, 1, c.dc, 0, 0, SRCCOPY);
  const uint32_t want[] = {1, 2, 1, 2, 3, 4, 5, 6};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(c.At(x, 0), want[x]) << x;
  // Pixels whose source lies outside the source bitmap stay as they were.
  BitBlt(c.dc, 0, 0, 4, 1, c.dc, 6, 0, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), 5u);
  EXPECT_EQ(c.At(1, 0), 6u);
  EXPECT_EQ(c.At(2, 0), 1u);
}

TEST(GdiBlit, ASourceReachingPastItsBitmapGivesOnlyThePixelsItHas) {
  // From one bitmap into another (the source is read where it lies), the
  // source rectangle reaching past each edge in turn; both ways of drawing.
  struct Case {
    int xs, ys;
  } cases[] = {{-2, -1}, {3, 2}, {-1, 2}, {2, -2}};
  for (bool rows : {true, false}) {
    SetRowFastPaths(rows);
    for (const Case& k : cases) {
      DibCanvas src(5, 4), dst(7, 6);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) src.At(x, y) = uint32_t(0x010000 * (y + 1) + x + 1);
      dst.Fill(0x777777);
      ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 5, 4, src.dc, k.xs, k.ys, SRCCOPY));
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
          int sx = x - 1 + k.xs, sy = y - 1 + k.ys;
          bool inBox = x >= 1 && x < 6 && y >= 1 && y < 5;
          bool onSource = sx >= 0 && sx < 5 && sy >= 0 && sy < 4;
          uint32_t want = inBox && onSource ? uint32_t(0x010000 * (sy + 1) + sx + 1) : 0x777777u;
          EXPECT_EQ(dst.At(x, y), want) << rows << " " << k.xs << "," << k.ys << " at " << x << "," << y;
        }
    }
  }
  SetRowFastPaths(true);
}

TEST(GdiBlit, StretchBltScalesMirrorsAndKeepsInkWhenShrinking) {
  DibCanvas src(4, 2), dst(8, 4);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) src.At(x, y) = uint32_t(0x100000 * (x + 1) + y);
  SetStretchBltMode(dst.dc, COLORONCOLOR);
  StretchBlt(dst.dc, 0, 0, 8, 4, src.dc, 0, 0, 4, 2, SRCCOPY);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.At(x, y), src.At(x / 2, y / 2)) << x << "," << y;
  dst.Fill(0);
  StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 3, 0, -4, 2, SRCCOPY);  // mirrored
  for (int x = 0; x < 4; ++x) EXPECT_EQ(dst.At(x, 0), src.At(3 - x, 0)) << x;
  // Shrinking a one-pixel black line in BLACKONWHITE mode keeps it.
  DibCanvas line(8, 8);
  line.Fill(0xFFFFFF);
  for (int x = 0; x < 8; ++x) line.At(x, 5) = 0;
  DibCanvas small(2, 2);
  SetStretchBltMode(small.dc, BLACKONWHITE);
  StretchBlt(small.dc, 0, 0, 2, 2, line.dc, 0, 0, 8, 8, SRCCOPY);
  EXPECT_EQ(small.At(0, 1), 0u);
  EXPECT_EQ(small.At(0, 0), 0xFFFFFFu);
}

// MaskBlt against one-pixel blits with the operation its mask bit picks:
// a patterned mask met at an offset (its outside counts as clear), a
// clipped destination, and pairs of operations with and without the
// destination.
TEST(GdiBlit, MaskBltGivesThePixelsOfOnePixelBlitsPickedByTheMask) {
  constexpr int kW = 30, kH = 16, kMaskW = 20, kMaskH = 10;
  auto bit = [](int x, int y) { return ((x * 7 + y * 13 + (x * y) % 5) % 3) == 0; };
  std::vector<uint8_t> maskBits(size_t(kMaskH) * 4, 0);  // rows padded to 32 bits
  for (int y = 0; y < kMaskH; ++y)
    for (int x = 0; x < kMaskW; ++x)
      if (bit(x, y)) maskBits[size_t(y) * 4 + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  HBITMAP mask = CreateBitmap(kMaskW, kMaskH, 1, 1, maskBits.data());
  DibCanvas src(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) src.At(x, y) = uint32_t(x * 8) << 16 | uint32_t(y * 15) << 8 | uint32_t((x ^ y) * 9);
  const DWORD ops[] = {MAKEROP4(SRCCOPY, SRCPAINT), MAKEROP4(SRCINVERT, 0x00AA0029), MAKEROP4(NOTSRCCOPY, SRCAND)};
  for (DWORD rop4 : ops) {
    DibCanvas fast(kW, kH), slow(kW, kH);
    for (DibCanvas* c : {&fast, &slow}) {
      for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) c->At(x, y) = uint32_t(y * 16) << 16 | uint32_t(x * 8);
      IntersectClipRect(c->dc, 3, 2, 26, 14);
    }
    constexpr int kX = 2, kY = 1, kBw = 24, kBh = 13, kXs = 4, kYs = 2, kXm = 3, kYm = 1;
    ASSERT_TRUE(MaskBlt(fast.dc, kX, kY, kBw, kBh, src.dc, kXs, kYs, mask, kXm, kYm, rop4));
    const DWORD fore = rop4 & 0x00FFFFFF, back = (rop4 >> 8) & 0x00FF0000;
    for (int j = 0; j < kBh; ++j)
      for (int i = 0; i < kBw; ++i) {
        const int mx = kXm + i, my = kYm + j;
        const bool set = mx < kMaskW && my < kMaskH && bit(mx, my);
        BitBlt(slow.dc, kX + i, kY + j, 1, 1, src.dc, kXs + i, kYs + j, set ? fore : back);
      }
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) EXPECT_EQ(fast.At(x, y), slow.At(x, y)) << std::hex << rop4 << " " << x << "," << y;
  }
  DeleteObject(mask);
}

TEST(GdiBlit, MaskBltUsesForegroundWhereMaskIsSetAndCanReportNotImplemented) {
  DibCanvas dst(4, 1), src(4, 1);
  dst.Fill(0x111111);
  src.Fill(0xABCDEF);
  const uint8_t maskBits[] = {0x50, 0x00};  // 0 1 0 1
  HBITMAP mask = CreateBitmap(4, 1, 1, 1, maskBits);
  ASSERT_TRUE(MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(dst.At(0, 0), 0x111111u);
  EXPECT_EQ(dst.At(1, 0), 0xABCDEFu);
  EXPECT_EQ(dst.At(2, 0), 0x111111u);
  EXPECT_EQ(dst.At(3, 0), 0xABCDEFu);
  SetMaskBltSupported(false);
  SetLastError(0);
  EXPECT_FALSE(MaskBlt(dst.dc, 0, 0, 4, 1, src.dc, 0, 0, mask, 0, 0, MAKEROP4(SRCCOPY, 0x00AA0029)));
  EXPECT_EQ(GetLastError(), 120u);
  SetMaskBltSupported(true);
  DeleteObject(mask);
}

TEST(GdiBlit, DibBitsRoundTripAtEveryDepth) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 5, 3);
    // 24-bit source pixels, bottom-up.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * 4, 0);
    auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
    bmi->bmiHeader.biSize = 40;
    bmi->bmiHeader.biWidth = 5;
    bmi->bmiHeader.biHeight = 3;
    bmi->bmiHeader.biBitCount = 24;
    std::vector<uint8_t> pixels(DibRowBytes(5, 24) * 3, 0);
    pixels[0] = 0xFF;                       // bottom-left blue
    pixels[DibRowBytes(5, 24) * 2 + 2] = 0xFF;  // top-left red
    ASSERT_EQ(SetDIBits(screen, bm, 0, 3, pixels.data(), bmi, DIB_RGB_COLORS), 3);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, bm);
    EXPECT_EQ(GetPixel(mem, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(mem, 0, 2), RGB(0, 0, 255));
    SelectObject(mem, old);
    // Read back at the asked depth.
    bmi->bmiHeader.biBitCount = WORD(bits);
    std::vector<uint8_t> out(DibRowBytes(5, bits) * 3, 0xCC);
    ASSERT_EQ(GetDIBits(screen, bm, 0, 3, out.data(), bmi, DIB_RGB_COLORS), 3) << bits;
    EXPECT_EQ(bmi->bmiHeader.biSizeImage, DibRowBytes(5, bits) * 3);
    HBITMAP again = CreateCompatibleBitmap(screen, 5, 3);
    SetDIBits(screen, again, 0, 3, out.data(), bmi, DIB_RGB_COLORS);
    SelectObject(mem, again);
    COLORREF topLeft = GetPixel(mem, 0, 0), bottomLeft = GetPixel(mem, 0, 2);
    if (bits == 1) {
      EXPECT_EQ(topLeft, RGB(0, 0, 0)) << bits;  // red and blue are dark
    } else {
      EXPECT_EQ(topLeft, RGB(255, 0, 0)) << bits;
      EXPECT_EQ(bottomLeft, RGB(0, 0, 255)) << bits;
    }
    SelectObject(mem, old);
    DeleteObject(again);
    DeleteObject(bm);
    DeleteDC(mem);
    DeleteDC(screen);
  }
}

TEST(GdiBlit, StretchDibitsCountsSourceRowsFromTheBottom) {
  DibCanvas dst(2, 2);
  std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER), 0);
  auto* bmi = reinterpret_cast<BITMAPINFO*>(info.data());
  bmi->bmiHeader.biSize = 40;
  bmi->bmiHeader.biWidth = 2;
  bmi->bmiHeader.biHeight = 4;  // bottom-up
  bmi->bmiHeader.biBitCount = 32;
  const uint32_t rows[4][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};  // memory order: bottom row first
  EXPECT_EQ(StretchDIBits(dst.dc, 0, 0, 2, 2, 0, 0, 2, 2, rows, bmi, DIB_RGB_COLORS, SRCCOPY), 4);
  EXPECT_EQ(dst.At(0, 1), 1u);  // bottom row of the DIB at the bottom
  EXPECT_EQ(dst.At(0, 0), 3u);
  EXPECT_EQ(dst.At(1, 0), 4u);
}

TEST(GdiBlit, CreateBitmapRefusesUnsoundSizes) {
  EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), 0u);
  BITMAP bm;
  HBITMAP empty = CreateBitmap(0, 0, 1, 32, nullptr);
  ASSERT_EQ(GetObject(empty, sizeof(bm), &bm), int(sizeof(bm)));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HBITMAP b = CreateBitmap(10, 3, 1, 8, nullptr);
  GetObject(b, sizeof(bm), &bm);
  EXPECT_EQ(bm.bmWidthBytes, 10);
  EXPECT_EQ(bm.bmBitsPixel, 8);
  DeleteObject(b);
  // A packed DIB whose colour count runs past the data is refused.
  BITMAPINFOHEADER h;
  h.biWidth = 4;
  h.biHeight = 4;
  h.biBitCount = 8;
  h.biClrUsed = 200;
  std::vector<uint8_t> data(sizeof(h) + 16, 0);
  std::memcpy(data.data(), &h, sizeof(h));
  EXPECT_EQ(CreateBitmapFromPackedDib(0, data.data(), data.size()), 0u);
  h.biClrUsed = 2;
  data.assign(sizeof(h) + 8 + 16, 0);
  std::memcpy(data.data(), &h, sizeof(h));
  data[sizeof(h) + 4] = 0xFF;  // entry 1 blue
  data[sizeof(h) + 8] = 1;     // first pixel of the bottom row: entry 1
  HBITMAP ok = CreateBitmapFromPackedDib(0, data.data(), data.size());
  ASSERT_NE(ok, 0u);
  Surface px;
  ASSERT_TRUE(GetBitmapPixels(ok, &px));
  EXPECT_EQ(px.At(0, 3), 0x0000FFu);
  EXPECT_EQ(CreateBitmapFromPackedDib(0, data.data(), data.size() - 1), 0u);
  DeleteObject(ok);
}

// Packed DIBs (the resource pictures) decode row by row at every depth:
// bottom-up rows, widths that leave padding, indexes past the colour table
// (black), and runs of equal pixels.
TEST(GdiBlit, PackedDibsDecodeEveryDepth) {
  const uint32_t table[4] = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF};
  // The indexes of the two rows, top row first; 7 lies past the table.
  const int indexes[2][5] = {{0, 1, 1, 2, 3}, {3, 3, 7, 0, 1}};
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    int colours = bits <= 8 ? (bits == 1 ? 2 : 4) : 0;
    size_t rowBytes = DibRowBytes(5, bits);
    std::vector<uint8_t> data(40 + size_t(colours) * 4 + rowBytes * 2, 0);
    BITMAPINFOHEADER h;
    h.biWidth = 5;
    h.biHeight = 2;
    h.biBitCount = WORD(bits);
    h.biClrUsed = DWORD(colours);
    std::memcpy(data.data(), &h, sizeof h);
    for (int i = 0; i < colours; ++i) {
      data[40 + size_t(i) * 4] = uint8_t(table[i]);
      data[40 + size_t(i) * 4 + 1] = uint8_t(table[i] >> 8);
      data[40 + size_t(i) * 4 + 2] = uint8_t(table[i] >> 16);
    }
    uint8_t* bitsStart = data.data() + 40 + size_t(colours) * 4;
    for (int y = 0; y < 2; ++y) {
      uint8_t* row = bitsStart + rowBytes * size_t(1 - y);  // bottom-up
      for (int x = 0; x < 5; ++x) {
        int index = bits == 1 ? indexes[y][x] & 1 : indexes[y][x];
        uint32_t rgb = table[index & 3];
        if (bits <= 8) {
          int bitPos = x * bits;
          row[bitPos / 8] |= uint8_t(index << (8 - bits - bitPos % 8));
        } else if (bits == 16) {
          uint32_t v = ((rgb >> 19) & 0x1F) << 10 | ((rgb >> 11) & 0x1F) << 5 | ((rgb >> 3) & 0x1F);
          row[x * 2] = uint8_t(v);
          row[x * 2 + 1] = uint8_t(v >> 8);
        } else {
          int step = bits / 8;
          row[x * step] = uint8_t(rgb);
          row[x * step + 1] = uint8_t(rgb >> 8);
          row[x * step + 2] = uint8_t(rgb >> 16);
          if (step == 4) row[x * step + 3] = 0xEE;  // the unused byte is not colour
        }
      }
    }
    HBITMAP bitmap = CreateBitmapFromPackedDib(0, data.data(), data.size());
    ASSERT_NE(bitmap, 0u) << bits;
    Surface px;
    ASSERT_TRUE(GetBitmapPixels(bitmap, &px));
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 5; ++x) {
        int index = indexes[y][x];
        uint32_t want = table[index & 3];
        if (bits == 1) want = (index & 1) ? 0xFFFFFF : 0;  // entry 1 is white in a monochrome bitmap
        else if (bits <= 8 && index >= colours) want = 0;
        else if (bits == 16) want = ((want & 0xF8F8F8) | ((want & 0xE0E0E0) >> 5));
        EXPECT_EQ(px.At(x, y), want) << bits << " bits at " << x << "," << y;
      }
    DeleteObject(bitmap);
  }
}

// A pixel is read where drawing may go and nowhere else: inside the bitmap,
// the clip region (two boxes less a hole) and through the viewport origin,
// the same points a one-pixel fill reaches.
TEST(GdiPixels, GetPixelAnswersInsideTheClipAndNowhereElse) {
  HDC mem = CreateCompatibleDC(0);
  HBITMAP bitmap = CreateCompatibleBitmap(mem, 24, 16);
  HGDIOBJ old = SelectObject(mem, bitmap);
  RECT all{0, 0, 24, 16};
  HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  FillRect(mem, &all, white);
  HRGN clip = CreateRectRgn(2, 2, 12, 10);
  HRGN other = CreateRectRgn(14, 4, 22, 14);
  HRGN hole = CreateRectRgn(4, 4, 6, 6);
  CombineRgn(clip, clip, other, RGN_OR);
  CombineRgn(clip, clip, hole, RGN_DIFF);
  SelectClipRgn(mem, clip);
  SetViewportOrgEx(mem, 3, -2, nullptr);
  // What may be drawn: a black fill of every logical pixel, then read
  // without the clip.
  RECT logical{-5, -5, 30, 30};
  FillRect(mem, &logical, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  std::vector<bool> drawable;
  {
    HDC reader = CreateCompatibleDC(0);
    HGDIOBJ held = SelectObject(mem, old);
    HGDIOBJ prev = SelectObject(reader, bitmap);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) drawable.push_back(GetPixel(reader, x, y) == RGB(0, 0, 0));
    SelectObject(reader, prev);
    DeleteDC(reader);
    SelectObject(mem, held);
  }
  int inside = 0;
  for (int y = -4; y < 20; ++y) {
    for (int x = -5; x < 28; ++x) {
      const int dx = x + 3, dy = y - 2;  // the device point of the logical one
      const bool in = dx >= 0 && dy >= 0 && dx < 24 && dy < 16 && drawable[static_cast<size_t>(dy * 24 + dx)];
      const COLORREF c = GetPixel(mem, x, y);
      EXPECT_EQ(c != CLR_INVALID, in) << x << "," << y;
      if (in) {
        EXPECT_EQ(c, RGB(0, 0, 0)) << x << "," << y;
        ++inside;
      }
    }
  }
  EXPECT_EQ(inside, 10 * 8 - 4 + 8 * 10) << "both boxes, less the hole";
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteObject(clip);
  DeleteObject(other);
  DeleteObject(hole);
  DeleteDC(mem);
}

}  // namespace
}  // namespace host
