// Fonts measure their glyphs when first asked: the width fields of the
// metrics, the advances and the ink come out the same whatever is asked
// first, and faces sharing a font file at different sizes keep their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "host/gdi.h"
#include "host/gdi/font.h"
#include "tests/host/gdi_test_util.h"

namespace host {
namespace {

using gditest::DibCanvas;

constexpr uint32_t kMetricsPaper = 0xFFFFFF;

// The rows [top, bottom) that hold ink.
std::pair<int, int> InkRows(DibCanvas& c) {
  int top = c.height, bottom = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (c.At(x, y) != kMetricsPaper) {
        top = std::min(top, y);
        bottom = std::max(bottom, y + 1);
      }
  return {top, bottom};
}

struct FontCase {
  const char* face;
  int height;
  int width;
  int weight;
  BYTE italic;
};

// Sizes and styles no other test of this executable uses, so each font
// meets its glyphs for the first time here.
const FontCase kCases[] = {
    {"Arial", -19, 0, FW_NORMAL, 0},          {"Arial", 27, 0, FW_BOLD, 0},
    {"Times New Roman", -17, 0, FW_NORMAL, 1}, {"Courier New", 21, 0, FW_NORMAL, 0},
    {"MS Sans Serif", -15, 9, FW_NORMAL, 0},   {"", 25, 4, FW_BOLD, 0},
};

HFONT Make(const FontCase& k, bool underline = false, bool strikeOut = false) {
  return CreateFont(k.height, k.width, 0, 0, k.weight, k.italic, underline, strikeOut, 0, 0, 0, 0, 0, k.face);
}

std::string Name(const FontCase& k) {
  return std::string(k.face) + " " + std::to_string(k.height) + " w" + std::to_string(k.width);
}

TEST(FontMetricsTest, WidthFieldsAreThoseOfTheCharacterAdvances) {
  DibCanvas c(4, 4);
  for (const FontCase& k : kCases) {
    HFONT font = Make(k);
    HGDIOBJ old = SelectObject(c.dc, font);
    // The metrics first, before any character was measured or drawn.
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(c.dc, &tm)) << Name(k);
    int widths[256];
    ASSERT_TRUE(GetCharWidth32(c.dc, 0, 255, widths));
    int widest = 0, sum = widths[' '];
    for (int ch = 0x20; ch <= 0xFF; ++ch)
      if (ch != 0x7F || k.width) widest = std::max(widest, widths[ch]);
    for (int ch = 'a'; ch <= 'z'; ++ch) sum += widths[ch];
    EXPECT_EQ(tm.tmMaxCharWidth, widest) << Name(k);
    if (k.width) EXPECT_EQ(tm.tmAveCharWidth, k.width) << Name(k);
    else EXPECT_EQ(tm.tmAveCharWidth, (sum + 27 / 2) / 27) << Name(k);
    SelectObject(c.dc, old);
    DeleteObject(font);
  }
}

TEST(FontMetricsTest, HeightsAndAverageAloneAgreeWithTheFullMetrics) {
  DibCanvas c(4, 4);
  for (const FontCase& k : kCases) {
    // Two fonts of one face (struck out, so that neither is the font of
    // the test above): one asked for its heights and average width first,
    // the other for its full metrics first.
    HFONT lazy = Make(k, false, true), full = Make(k, true, true);
    HGDIOBJ old = SelectObject(c.dc, lazy);
    FontHeights heights;
    ASSERT_TRUE(GetFontHeights(c.dc, &heights)) << Name(k);
    LONG average = GetAverageCharWidth(c.dc);
    TEXTMETRIC later;
    GetTextMetrics(c.dc, &later);
    SelectObject(c.dc, full);
    TEXTMETRIC tm;
    GetTextMetrics(c.dc, &tm);
    EXPECT_EQ(heights.height, tm.tmHeight) << Name(k);
    EXPECT_EQ(heights.ascent, tm.tmAscent) << Name(k);
    EXPECT_EQ(heights.descent, tm.tmDescent) << Name(k);
    EXPECT_EQ(heights.internalLeading, tm.tmInternalLeading) << Name(k);
    EXPECT_EQ(heights.externalLeading, tm.tmExternalLeading) << Name(k);
    EXPECT_EQ(average, tm.tmAveCharWidth) << Name(k);
    EXPECT_EQ(later.tmMaxCharWidth, tm.tmMaxCharWidth) << Name(k);
    SelectObject(c.dc, old);
    DeleteObject(lazy);
    DeleteObject(full);
  }
  FontHeights none;
  EXPECT_FALSE(GetFontHeights(0, &none));
  EXPECT_EQ(GetAverageCharWidth(0), 0);
}

TEST(FontMetricsTest, UnderlinedAndPlainFacesDrawTheSameGlyphs) {
  const FontCase k{"Arial", -23, 0, FW_NORMAL, 0};
  HFONT plain = Make(k, false), underlined = Make(k, true);
  DibCanvas a(120, 40), b(120, 40);
  a.Fill(kMetricsPaper);
  b.Fill(kMetricsPaper);
  SetBkMode(a.dc, TRANSPARENT);
  SetBkMode(b.dc, TRANSPARENT);
  SelectObject(a.dc, plain);
  SelectObject(b.dc, underlined);
  TextOut(a.dc, 2, 2, "Qjy", 3);
  TextOut(b.dc, 2, 2, "Qjy", 3);
  TEXTMETRIC tm;
  GetTextMetrics(a.dc, &tm);
  int differing = 0, outsideLine = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (a.At(x, y) != b.At(x, y)) {
        ++differing;
        // Only the underline, below the baseline, may differ.
        if (y <= 2 + tm.tmAscent) ++outsideLine;
      }
  EXPECT_GT(differing, 0);  // the underline is drawn
  EXPECT_EQ(outsideLine, 0);
  SelectObject(a.dc, GetStockObject(SYSTEM_FONT));
  SelectObject(b.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(plain);
  DeleteObject(underlined);
}

TEST(FontMetricsTest, TwoSizesOfOneFileKeepTheirOwnGlyphs) {
  // A small and a large size of one file, used in turn: each character the
  // small one meets after the large one was used is still its own size.
  HFONT small = CreateFont(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  HFONT large = CreateFont(-47, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Times New Roman");
  DibCanvas c(200, 80);
  SetBkMode(c.dc, TRANSPARENT);
  SelectObject(c.dc, small);
  int smallH = 0, smallAfter = 0, largeH = 0, largeM = 0;
  GetCharWidth32(c.dc, 'H', 'H', &smallH);
  SelectObject(c.dc, large);
  GetCharWidth32(c.dc, 'H', 'H', &largeH);
  GetCharWidth32(c.dc, 'M', 'M', &largeM);
  c.Fill(kMetricsPaper);
  TextOut(c.dc, 2, 2, "M", 1);
  auto [largeTop, largeBottom] = InkRows(c);
  SelectObject(c.dc, small);
  GetCharWidth32(c.dc, 'M', 'M', &smallAfter);
  TEXTMETRIC tm;
  GetTextMetrics(c.dc, &tm);
  c.Fill(kMetricsPaper);
  TextOut(c.dc, 2, 2, "M", 1);
  auto [smallTop, smallBottom] = InkRows(c);
  EXPECT_GT(largeH, 3 * smallH);
  EXPECT_GT(largeM, 3 * smallAfter);
  EXPECT_LE(smallBottom - smallTop, tm.tmHeight);
  EXPECT_GT(largeBottom - largeTop, 3 * (smallBottom - smallTop));
  SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(small);
  DeleteObject(large);
}

// Threads other than the user interface's measure text too: fonts first
// used on several threads at once measure what one thread measures.
TEST(FontThreads, FontsFirstMeasuredOnSeveralThreadsAgree) {
  struct Measured {
    TEXTMETRIC tm;
    int widths[256] = {};
    SIZE extent{};
    LONG average = 0;
  };
  const int kThreads = 4;
  std::vector<HFONT> fonts;
  for (int h : {-29, -31, 33}) fonts.push_back(CreateFont(h, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"));
  auto measure = [&](HFONT font, Measured* out) {
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, font);
    GetCharWidth32(dc, 0, 255, out->widths);
    out->average = GetAverageCharWidth(dc);
    GetTextMetrics(dc, &out->tm);
    GetTextExtentPoint32(dc, "Track 12: Bass", 14, &out->extent);
    SelectObject(dc, old);
    DeleteDC(dc);
  };
  std::vector<std::vector<Measured>> seen(kThreads, std::vector<Measured>(fonts.size()));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread takes the fonts in its own order.
      for (size_t i = 0; i < fonts.size(); ++i) {
        size_t f = (i + size_t(t)) % fonts.size();
        measure(fonts[f], &seen[size_t(t)][f]);
      }
    });
  for (std::thread& t : threads) t.join();
  for (size_t f = 0; f < fonts.size(); ++f) {
    Measured want;
    measure(fonts[f], &want);
    EXPECT_GT(want.extent.cx, 0);
    for (int t = 0; t < kThreads; ++t) {
      const Measured& got = seen[size_t(t)][f];
      EXPECT_EQ(got.tm.tmHeight, want.tm.tmHeight);
      EXPECT_EQ(got.tm.tmAveCharWidth, want.tm.tmAveCharWidth);
      EXPECT_EQ(got.tm.tmMaxCharWidth, want.tm.tmMaxCharWidth);
      EXPECT_EQ(got.average, want.average);
      EXPECT_EQ(got.extent.cx, want.extent.cx);
      EXPECT_TRUE(std::equal(std::begin(got.widths), std::end(got.widths), std::begin(want.widths))) << f << " " << t;
    }
  }
  for (HFONT f : fonts) DeleteObject(f);
}

}  // namespace
}  // namespace host
