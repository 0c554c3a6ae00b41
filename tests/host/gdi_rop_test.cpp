/*
 * Draws through the host GDI with binary and ternary raster operations and compares the resulting
 * pixels with the bitwise formula of each operation. Expected values are computed on plain pixel
 * integers, while pens and brushes take a COLORREF, so operands pass through ColorrefFromPixel on
 * the way in. RunRop3 does one ternary blit on single-pixel canvases for the table of known codes;
 * a second test walks the 256 truth tables directly. The others cover a line drawn twice and the
 * extents of PatBlt and InvertRect.
 */
#include <gtest/gtest.h>

#include <functional>

#include "host/gdi.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;
using Fn2 = std::function<uint32_t(uint32_t, uint32_t)>;
using Fn3 = std::function<uint32_t(uint32_t, uint32_t, uint32_t)>;

// The expected-value lambdas complement whole 32-bit words, which sets the top byte; the mask cuts
// them back to 24 colour bits. ~0x3C9A5F is 0xFFC365A0 and compares as 0xC365A0.
constexpr uint32_t kMask = 0xFFFFFF;
// The number of entries must match the canvas width and the loop bounds of 6 below. Black and
// white already meet each pen bit with both a 0 and a 1.
const uint32_t kDst[] = {0x000000, 0xFFFFFF, 0x123456, 0xA5C3F0, 0x00FF00, 0x808080};

TEST(GdiRop2, EveryModeCombinesPenAndDestinationAsDefined) {
  struct Case {
    int mode;
    Fn2 fn;  // (pen, dst)
  } cases[] = {
      {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
      {R2_NOTMERGEPEN, [](uint32_t p, uint32_t d) { return ~(p | d); }},
      {R2_MASKNOTPEN, [](uint32_t p, uint32_t d) { return ~p & d; }},
      {R2_NOTCOPYPEN, [](uint32_t p, uint32_t) { return ~p; }},
      {R2_MASKPENNOT, [](uint32_t p, uint32_t d) { return p & ~d; }},
      {R2_NOT, [](uint32_t, uint32_t d) { return ~d; }},
      {R2_XORPEN, [](uint32_t p, uint32_t d) { return p ^ d; }},
      {R2_NOTMASKPEN, [](uint32_t p, uint32_t d) { return ~(p & d); }},
      {R2_MASKPEN, [](uint32_t p, uint32_t d) { return p & d; }},
      {R2_NOTXORPEN, [](uint32_t p, uint32_t d) { return ~(p ^ d); }},
      {R2_NOP, [](uint32_t, uint32_t d) { return d; }},
      {R2_MERGENOTPEN, [](uint32_t p, uint32_t d) { return ~p | d; }},
      {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
      {R2_MERGEPENNOT, [](uint32_t p, uint32_t d) { return p | ~d; }},
      {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return p | d; }},
      {R2_WHITE, [](uint32_t, uint32_t) { return 0xFFFFFFu; }},
  };
  const uint32_t pen = 0x3C9A5F;  // as a pixel
  HPEN hpen = CreatePen(PS_SOLID, 1, ColorrefFromPixel(pen));
  for (const Case& c : cases) {
    DibCanvas canvas(6, 1);
    for (int x = 0; x < 6; ++x) canvas.At(x, 0) = kDst[x];
    HGDIOBJ old = SelectObject(canvas.dc, hpen);
    // SetROP2 returns the mode it replaces, and a new DC starts with R2_COPYPEN, so this holds
    // because each mode gets its own canvas.
    EXPECT_EQ(SetROP2(canvas.dc, c.mode), R2_COPYPEN);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    // LineTo leaves out its end point, so ending at x 6 paints pixels 0 to 5, the whole canvas.
    LineTo(canvas.dc, 6, 0);
    for (int x = 0; x < 6; ++x)
      EXPECT_EQ(canvas.At(x, 0), c.fn(pen, kDst[x]) & kMask) << "mode " << c.mode << " x " << x;
    SelectObject(canvas.dc, old);
  }
  DeleteObject(hpen);
}

// NOTXOR undoes itself: ~(p ^ ~(p ^ d)) is d for any pen. With p and d both 0, the bit goes to 1
// and then back to 0.
TEST(GdiRop2, NotXorLineDrawnTwiceRestoresAtEveryDepth) {
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    HDC dc = CreateCompatibleDC(0);
    HBITMAP bm = CreateBitmap(12, 3, 1, UINT(bits), nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    for (int x = 0; x < 12; ++x) SetPixel(dc, x, 1, RGB(x * 20, 255 - x * 20, x * 7));
    std::vector<COLORREF> before;
    // Shallow depths cannot hold the colours just set, so the reference is what the bitmap reads
    // back, not the RGB values passed in.
    for (int x = 0; x < 12; ++x) before.push_back(GetPixel(dc, x, 1));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(200, 30, 90));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    SetROP2(dc, R2_NOTXORPEN);
    for (int pass = 0; pass < 2; ++pass) {
      MoveToEx(dc, 0, 1, nullptr);
      LineTo(dc, 12, 1);
    }
    for (int x = 0; x < 12; ++x) EXPECT_EQ(GetPixel(dc, x, 1), before[size_t(x)]) << bits << " bits, x " << x;
    SelectObject(dc, oldPen);
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteObject(bm);
    DeleteDC(dc);
  }
}

// A ternary operation on one pixel, with solid pattern p, source s and
// destination d (as pixels).
uint32_t RunRop3(DWORD rop, uint32_t p, uint32_t s, uint32_t d) {
  DibCanvas dst(1, 1), src(1, 1);
  dst.At(0, 0) = d;
  src.At(0, 0) = s;
  HBRUSH brush = CreateSolidBrush(ColorrefFromPixel(p));
  HGDIOBJ old = SelectObject(dst.dc, brush);
  BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, rop);
  SelectObject(dst.dc, old);
  DeleteObject(brush);
  return dst.At(0, 0);
}

TEST(GdiRop3, NamedAndProgramCodesMatchTheirDefinitions) {
  struct Case {
    DWORD rop;
    const char* name;
    Fn3 fn;  // (p, s, d)
  } cases[] = {
      {SRCCOPY, "SRCCOPY", [](uint32_t, uint32_t s, uint32_t) { return s; }},
      {SRCPAINT, "SRCPAINT", [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {SRCAND, "SRCAND", [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
      {SRCINVERT, "SRCINVERT", [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
      {SRCERASE, "SRCERASE", [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
      {NOTSRCCOPY, "NOTSRCCOPY", [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
      {NOTSRCERASE, "NOTSRCERASE", [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
      {MERGECOPY, "MERGECOPY", [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
      {MERGEPAINT, "MERGEPAINT", [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {PATCOPY, "PATCOPY", [](uint32_t p, uint32_t, uint32_t) { return p; }},
      {PATPAINT, "PATPAINT", [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
      {PATINVERT, "PATINVERT", [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
      {DSTINVERT, "DSTINVERT", [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
      {BLACKNESS, "BLACKNESS", [](uint32_t, uint32_t, uint32_t) { return 0u; }},
      {WHITENESS, "WHITENESS", [](uint32_t, uint32_t, uint32_t) { return 0xFFFFFFu; }},
      {0x00EE0086, "DSo", [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
      {0x00990066, "DSxn", [](uint32_t, uint32_t s, uint32_t d) { return ~(s ^ d); }},
      {0x00BB0226, "DSno", [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
      {0x00FA0089, "DPo", [](uint32_t p, uint32_t, uint32_t d) { return p | d; }},
      {0x00DD0228, "SDno", [](uint32_t, uint32_t s, uint32_t d) { return s | ~d; }},
      {0x007700E6, "DSan", [](uint32_t, uint32_t s, uint32_t d) { return ~(s & d); }},
      {0x00220326, "DSna", [](uint32_t, uint32_t s, uint32_t d) { return d & ~s; }},
      {0x00AA0029, "D", [](uint32_t, uint32_t, uint32_t d) { return d; }},
      {0x00B8074A, "PSDPxax", [](uint32_t p, uint32_t s, uint32_t d) { return ((d ^ p) & s) ^ p; }},
      {0x00E20746, "DSPDxax", [](uint32_t p, uint32_t s, uint32_t d) { return ((p ^ d) & s) ^ d; }},
  };
  // The top bytes 0xF0, 0x5A and 0x3C line up all eight combinations of p, s and d bits, so one
  // pixel exercises a whole truth table. PSDPxax gives ((0x3C ^ 0xF0) & 0x5A) ^ 0xF0 = 0xB8 there.
  const uint32_t p = 0xF0CC0F, s = 0x5AA533, d = 0x3C69C3;
  for (const Case& c : cases) EXPECT_EQ(RunRop3(c.rop, p, s, d), c.fn(p, s, d) & kMask) << c.name;
}

// Bits 16 to 23 of a ternary code are its truth table: bit i is the result for input i. In 0xCC,
// binary 11001100, bits 2, 3, 6 and 7 are set, exactly the inputs whose source bit is 1, so it
// copies the source.
TEST(GdiRop3, EveryCodeFollowsItsTruthTable) {
  // Pixel i carries input combination i: pattern bit 2, source bit 1,
  // destination bit 0, each as black or white.
  for (int code = 0; code < 256; ++code) {
    DibCanvas dst(8, 1), src(8, 1);
    HBITMAP pattern = CreateBitmap(8, 8, 1, 32, nullptr);
    HDC pdc = CreateCompatibleDC(0);
    HGDIOBJ pold = SelectObject(pdc, pattern);
    for (int i = 0; i < 8; ++i) {
      dst.At(i, 0) = (i & 1) ? 0xFFFFFF : 0;
      src.At(i, 0) = (i & 2) ? 0xFFFFFF : 0;
      // The eight rows of the pattern are alike, so the column alone decides the pattern bit.
      for (int y = 0; y < 8; ++y) SetPixel(pdc, i, y, (i & 4) ? RGB(255, 255, 255) : 0);
    }
    SelectObject(pdc, pold);
    DeleteDC(pdc);
    HBRUSH brush = CreatePatternBrush(pattern);
    HGDIOBJ old = SelectObject(dst.dc, brush);
    // The low word stays 0, so the result has to follow from the table byte, not from matching a
    // complete named code such as SRCCOPY.
    BitBlt(dst.dc, 0, 0, 8, 1, src.dc, 0, 0, DWORD(code) << 16);
    for (int i = 0; i < 8; ++i)
      ASSERT_EQ(dst.At(i, 0), ((code >> i) & 1) ? 0xFFFFFFu : 0u) << "code " << code << " input " << i;
    SelectObject(dst.dc, old);
    DeleteObject(brush);
    DeleteObject(pattern);
  }
}

TEST(GdiRop3, PatBltRefusesSourceOperationsAndInvertRectInverts) {
  DibCanvas c(4, 4);
  c.Fill(0x102030);
  EXPECT_FALSE(PatBlt(c.dc, 0, 0, 4, 4, SRCCOPY));
  EXPECT_TRUE(PatBlt(c.dc, 0, 0, 2, 4, DSTINVERT));
  // 0xFFFFFF - 0x102030 is 0xEFDFCF. The blit was two columns wide, so x 1 is inverted and x 2 is
  // not.
  EXPECT_EQ(c.At(1, 3), 0xEFDFCFu);
  EXPECT_EQ(c.At(2, 3), 0x102030u);
  RECT r{2, 0, 4, 2};
  InvertRect(c.dc, &r);
  EXPECT_EQ(c.At(3, 1), 0xEFDFCFu);
  EXPECT_EQ(c.At(3, 2), 0x102030u);
  // Negative extents cover the same pixels as positive ones.
  c.Fill(0);
  // Going back 2 from 4 covers 2 and 3 on both axes; the starting edge 4 itself lies outside.
  PatBlt(c.dc, 4, 4, -2, -2, WHITENESS);
  EXPECT_EQ(c.At(2, 2), 0xFFFFFFu);
  EXPECT_EQ(c.At(3, 3), 0xFFFFFFu);
  EXPECT_EQ(c.At(1, 1), 0u);
}

}  // namespace
}  // namespace host
