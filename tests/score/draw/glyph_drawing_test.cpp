// The score's drawing scale, the choice of symbol set, the staff metrics
// and the drawing of plain and composite glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "host/gdi/surface.h"
#include "platform/bitmap_drawing.h"
#include "platform/editor_window_record.h"
#include "platform/font_cache.h"
#include "tests/score/draw/score_drawing_support.h"

namespace orvandel::testing {
namespace {

using GlyphDrawingTest = ScoreDrawingTest;

// The window's pixels as a vector, to compare two drawings.
std::vector<host::COLORREF> GlyphSnapshot(int w = 200, int h = 160) {
  std::vector<host::COLORREF> out;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.push_back(host::GetPixel(Port().dc, x, y) & 0x00FFFFFF);
  return out;
}

TEST_F(GlyphDrawingTest, SetChoiceAtEveryPixelSizeUpTo25) {
  struct Row {
    int set, numerator, denominator;
  };
  const Row expected[26] = {
      {0, 1, 2}, {0, 1, 2},  {0, 1, 1},   {1, 1, 1},   {2, 1, 1},   {3, 1, 1},   {4, 1, 1},
      {4, 1, 1}, {5, 8, 12}, {5, 9, 12},  {5, 10, 12}, {5, 11, 12}, {5, 1, 1},   {5, 1, 1},
      {5, 14, 12}, {6, 15, 20}, {6, 16, 20}, {6, 17, 20}, {6, 18, 20}, {6, 1, 1}, {6, 1, 1},
      {6, 21, 20}, {6, 22, 20}, {6, 23, 20}, {6, 24, 20}, {6, 25, 20},
  };
  for (int s = 0; s <= 25; ++s) {
    SCOPED_TRACE(s);
    // 32 layout units x 32 s ppi >> 10 = s pixels; 16 ppi gives 0.
    SetScoreResolution(s == 0 ? 16 : s * 32);
    SetStaffSizeMetrics(0);
    const ScoreScaleState& st = ScoreScale();
    EXPECT_EQ(st.set, expected[s].set);
    EXPECT_EQ(st.scaleNumerator, expected[s].numerator);
    EXPECT_EQ(st.scaleDenominator, expected[s].denominator);
    EXPECT_EQ(CurrentStaffMetrics().pixelSpace, s == 0 ? 1 : s);
    EXPECT_TRUE(IsSymbolSetIndexed(st.set));
  }
}

TEST_F(GlyphDrawingTest, StaffMetricsFollowTheStaffSizeTableAndPercentage) {
  const int table[11] = {32, 36, 41, 48, 56, 62, 65, 71, 76, 82, 94};
  SetScoreResolution(144);
  for (int index = -2; index <= 12; ++index) {
    SCOPED_TRACE(index);
    SetStaffSizeMetrics(index);
    int d = table[std::clamp(index, 0, 10)];
    const StaffMetrics& m = CurrentStaffMetrics();
    EXPECT_EQ(m.staffSpace, d);
    EXPECT_EQ(m.halfSpace, d / 2);
    EXPECT_EQ(m.spaceAndHalf, d * 6 / 4);
    EXPECT_EQ(m.pixelSpace, d * 144 >> 10);
    EXPECT_EQ(m.halfPixelSpace, m.pixelSpace / 2);
    EXPECT_EQ(ScoreScale().staffSizeIndex, std::clamp(index, 0, 10));
  }
  // The percentage is applied before the resolution, rounding down first.
  SetScoreScalePercent(75);
  SetStaffSizeMetrics(2);  // 41 x 75 / 100 = 30; 30 x 144 >> 10 = 4
  EXPECT_EQ(CurrentStaffMetrics().pixelSpace, 4);
}

TEST_F(GlyphDrawingTest, HeadWidthsAreMeasuredFromTheHeads) {
  UsePixelSpace(12);
  const StaffMetrics& m = CurrentStaffMetrics();
  for (int i = 0; i < 3; ++i) {
    GlyphMetrics g;
    GetGlyphMetrics(static_cast<uint16_t>(0x200 + i), &g);
    EXPECT_EQ(m.headWidth[i], g.x + g.width);
    EXPECT_EQ(m.wideHeadWidth[i], (3 * m.headWidth[i] + 1) / 2);
  }
  EXPECT_EQ(m.blackHeadWidth, m.headWidth[2]);
  EXPECT_GE(m.blackHeadWidth, 12);
  EXPECT_LE(m.blackHeadWidth, 16);
}

TEST_F(GlyphDrawingTest, MetricsAreRecomputedOnlyOnAChange) {
  SetScoreResolution(72);
  EXPECT_EQ(SetStaffSizeMetrics(3), 1);
  int n = StaffMetricsComputations();
  EXPECT_EQ(SetStaffSizeMetrics(3), 0);
  EXPECT_EQ(StaffMetricsComputations(), n);
  EXPECT_EQ(SetScoreResolution(72), 0);
  EXPECT_EQ(SetStaffSizeMetrics(3), 0);
  EXPECT_EQ(SetScoreResolution(90), 1);
  EXPECT_EQ(SetStaffSizeMetrics(3), 1);
  EXPECT_EQ(SetScoreScalePercent(100), 0);
  EXPECT_EQ(SetScoreScalePercent(80), 1);
  EXPECT_EQ(SetStaffSizeMetrics(3), 1);
  EXPECT_EQ(ResetScoreScalePercent(), 1);
  EXPECT_EQ(SetStaffSizeMetrics(4), 1);
  EXPECT_EQ(StaffMetricsComputations(), n + 3);
}

TEST_F(GlyphDrawingTest, ResolutionZoomStepsAndTheHighResolutionFlag) {
  EXPECT_EQ(SetScoreResolution(180), 1);
  EXPECT_FALSE(ScoreScale().highResolution);
  EXPECT_EQ(SetScoreResolution(181), 1);
  EXPECT_TRUE(ScoreScale().highResolution);
  struct Case {
    int ppi, step;
  };
  for (Case c : {Case{361, 10}, Case{360, 9}, Case{301, 9}, Case{300, 8}, Case{73, 4}, Case{72, 3}, Case{25, 1},
                 Case{24, 0}, Case{17, 0}, Case{16, 0}, Case{0, 0}})
    EXPECT_EQ(ZoomStepForValue(c.ppi), c.step) << c.ppi;
  for (int step = 0; step <= 10; ++step) EXPECT_EQ(ZoomStepForValue(ZoomStepPpi(step) + 1), step);
}

TEST_F(GlyphDrawingTest, ZoomFromTheWindowClampsItsStepUnlessPrinting) {
  host::Addr32 window = host::SpaceAlloc(512, true);
  EditorWindowRef w(window);
  w.SetZoomH(5);
  SetScoreZoom(window);
  EXPECT_EQ(ScoreScale().ppi, 90);
  w.SetZoomH(200);
  SetScoreZoom(window);
  EXPECT_EQ(w.ZoomH(), 10);
  EXPECT_EQ(ScoreScale().ppi, 360);
  ScoreScale().printing = true;
  w.SetZoomH(0);
  SetScoreZoom(window);
  EXPECT_EQ(ScoreScale().ppi, 360);
  host::SpaceFree(window);
}

TEST_F(GlyphDrawingTest, ScaleBySixteenths) {
  struct Case {
    int a, k, result;
  };
  for (Case c : {Case{16, 0, 16}, Case{16, -4, 13}, Case{10, 8, 15}, Case{12, -16, 1}, Case{7, 16, 14},
                 Case{100, -3, 82}})
    EXPECT_EQ(ScaleBySixteenths(c.a, c.k), c.result) << c.a << " " << c.k;
}

TEST_F(GlyphDrawingTest, CompositeMetrics) {
  UsePixelSpace(12);
  GlyphMetrics zero, sig, other;
  GetGlyphMetrics(0x500, &zero);
  GetGlyphMetrics(0x8200 | 3 << 5 | 6, &sig);
  EXPECT_EQ(sig.x, zero.x);
  EXPECT_EQ(sig.width, zero.width);
  EXPECT_EQ(sig.height, 2 * zero.height + 1);
  GetGlyphMetrics(0x8308, &other);
  EXPECT_EQ(other.x, 0);
  EXPECT_EQ(other.y, 0);
  EXPECT_EQ(other.width, 12);
  EXPECT_EQ(other.height, 12);
  // Metrics at a scaled set shrink with the scale.
  UsePixelSpace(9);  // set 5 at 9/12
  GlyphMetrics small;
  GetGlyphMetrics(0x500, &small);
  EXPECT_EQ(small.width, zero.width * 9 / 12);
}

TEST_F(GlyphDrawingTest, NumbersDrawTheirDigitsSideBySide) {
  UsePixelSpace(12);
  struct Case {
    int n;
    std::vector<int> digits;
  };
  for (const Case& c : {Case{7, {7}}, Case{12, {1, 2}}, Case{64, {6, 4}}, Case{127, {1, 2, 7}}}) {
    SCOPED_TRACE(c.n);
    Clear();
    DrawGlyphNumber(20, 30, c.n);
    std::vector<host::COLORREF> number = GlyphSnapshot();
    Clear();
    int x = 20;
    for (int d : c.digits) {
      DrawGlyph(x, 30, static_cast<uint16_t>(0x500 + d));
      GlyphMetrics m;
      GetGlyphMetrics(static_cast<uint16_t>(0x500 + d), &m);
      x += m.width;
    }
    EXPECT_EQ(GlyphSnapshot(), number);
    EXPECT_GT(InkIn(0, 0, 200, 160), 0);
  }
}

TEST_F(GlyphDrawingTest, TimeSignatureCompositesDrawFiguresOrSymbols) {
  UsePixelSpace(12);
  Clear();
  DrawGlyph(20, 10, 0x8200 | 3 << 5 | 6);  // 6/8
  std::vector<host::COLORREF> composite = GlyphSnapshot();
  Clear();
  DrawGlyph(20, 10, 0x506);
  DrawGlyph(20, 10 + 24, 0x508);
  EXPECT_EQ(GlyphSnapshot(), composite);

  struct Case {
    uint16_t composite, plain;
  };
  for (Case c : {Case{0x8200 | 7 << 5, 0x50A}, Case{0x8200 | 7 << 5 | 1, 0x50B}}) {
    Clear();
    DrawGlyph(20, 10, c.composite);
    std::vector<host::COLORREF> drawn = GlyphSnapshot();
    Clear();
    DrawGlyph(20, 10, c.plain);
    EXPECT_EQ(GlyphSnapshot(), drawn);
  }
  for (uint16_t nothing : {uint16_t(0x8200 | 7 << 5 | 2), uint16_t(0x8308), uint16_t(0xFFFF)}) {
    Clear();
    DrawGlyph(20, 10, nothing);
    EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0) << std::hex << nothing;
  }
}

TEST_F(GlyphDrawingTest, RightAlignmentAndSizeDeltaAreResetAfterTheGlyph) {
  UsePixelSpace(12);
  host::Addr32 record = CurrentGlyphRecord(0x403);
  IconRecordView v(host::HostPtr(record));
  Clear();
  DrawGlyphScaled(100, 60, 0x403, 0, kGlyphAlignRight);
  std::vector<host::COLORREF> right = GlyphSnapshot();
  Clear();
  DrawGlyph(100 - (v.OffsetX() + v.Width()), 60, 0x403);
  EXPECT_EQ(GlyphSnapshot(), right);
  EXPECT_EQ(ScoreScale().alignMode, kGlyphAlignNormal);

  // A delta of +8 sixteenths draws at 1.5 times the resolution: the
  // 18-pixel choice (set 6 at 18/20), and the 12-pixel state comes back.
  Clear();
  DrawGlyphScaled(40, 60, 0x202, 8, kGlyphAlignNormal);
  std::vector<host::COLORREF> larger = GlyphSnapshot();
  EXPECT_EQ(ScoreScale().glyphSizeDelta, 0);
  EXPECT_EQ(ScoreScale().ppi, 12 * 32);
  EXPECT_EQ(ScoreScale().set, 5);
  EXPECT_EQ(CurrentStaffMetrics().pixelSpace, 12);
  Clear();
  UsePixelSpace(18);
  DrawGlyph(40, 60, 0x202);
  EXPECT_EQ(GlyphSnapshot(), larger);
  // The delta is clamped to 16 sixteenths (twice the size).
  UsePixelSpace(6);
  Clear();
  DrawGlyphScaled(40, 60, 0x202, 40, kGlyphAlignNormal);
  std::vector<host::COLORREF> clamped = GlyphSnapshot();
  UsePixelSpace(12);
  Clear();
  DrawGlyph(40, 60, 0x202);
  EXPECT_EQ(GlyphSnapshot(), clamped);
}

TEST_F(GlyphDrawingTest, XorGlyphsUndoThemselvesAndPaintingFollowsTheTextColour) {
  UsePixelSpace(12);
  Clear();
  DrawGlyphXor(50, 50, 0x100);
  EXPECT_GT(InkIn(0, 0, 200, 160), 0);
  DrawGlyphXor(50, 50, 0x100);
  EXPECT_EQ(InkIn(0, 0, 200, 160), 0);
  EXPECT_EQ(ScoreScale().rasterMode, kGlyphRopPaint);

  // The ink is ORed in the text colour: red shows on black paper.
  host::RECT all{0, 0, kWidth, kHeight};
  host::FillRect(Port().dc, &all, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
  SetTextColorRgb(0x02000000u | Rgb(200, 0, 0));
  DrawGlyph(50, 50, 0x202);
  bool red = false;
  for (int y = 40; y < 60; ++y)
    for (int x = 45; x < 70; ++x) red |= Pixel(x, y) == Shown(Rgb(200, 0, 0));
  EXPECT_TRUE(red);
}

TEST_F(GlyphDrawingTest, NothingIsDrawnWithoutADeviceContext) {
  UsePixelSpace(12);
  host::HDC dc = Port().dc;
  Port().dc = 0;
  DrawGlyph(50, 50, 0x202);
  DrawGlyphNumber(50, 50, 99);
  Port().dc = dc;
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(GlyphDrawingTest, FontSizeBeforeScoreDrawingComesBack) {
  SetFontSize(3);
  ResetScoreGlyphState();
  EXPECT_EQ(ScoreScale().textFont, -1);
  SetFontSize(5);
  RestoreScoreFontSize();
  EXPECT_EQ(Port().fontSizeIndex, 3);
}

// The codes of the current set that have records of their own.
std::vector<uint16_t> GlyphsOfCurrentSet() {
  std::vector<uint16_t> codes;
  const host::Addr32 missing = MissingGlyph();
  for (int group = 0; group < 16; ++group)
    for (int index = 0; index < 64; ++index) {
      auto code = static_cast<uint16_t>(group << 8 | index);
      if (CurrentGlyphRecord(code) != missing) codes.push_back(code);
    }
  return codes;
}

// Glyphs drawn through the cache of drawn images until the end of a scope,
// or drawn from their records anew.
struct IconCacheChoice {
  explicit IconCacheChoice(bool cached) { SetIconImageCacheForTesting(cached); }
  ~IconCacheChoice() { SetIconImageCacheForTesting(true); }
};

// Every pixel of a glyph drawn from the cache is the one drawing it from its
// record gives: each glyph of the set at sizes that shrink, keep and enlarge
// the records, painted in the default and in another text colour, XORed
// over ink, under each stretch mode of the port, each drawn twice (the
// second time from the cache).
TEST_F(GlyphDrawingTest, CachedGlyphImagesGiveThePixelsOfTheRecords) {
  EnterOffscreen(kWidth, kHeight);
  enum Ink { kPaint, kColoured, kXor };
  auto draw = [&](bool cached, int space, int ink, int mode) {
    IconCacheChoice choice(cached);
    Clear();
    // Ink under the glyphs, for the XOR feedback to cross.
    for (int y = 0; y < kHeight; y += 7) {
      host::RECT band{0, y, kWidth, y + 2};
      host::FillRect(Port().dc, &band, static_cast<host::HBRUSH>(host::GetStockObject(host::BLACK_BRUSH)));
    }
    host::SetStretchBltMode(Port().dc, mode);
    UsePixelSpace(space);
    SetTextColorRgb(ink == kColoured ? 0x02000000u | Rgb(200, 0, 0) : kPaletteBlack);
    const std::vector<uint16_t> codes = GlyphsOfCurrentSet();
    for (int pass = 0; pass < 2; ++pass)
      for (size_t k = 0; k < codes.size(); ++k) {
        const int x = 10 + static_cast<int>(k * 37 + pass * 11) % (kWidth - 80);
        const int y = 50 + static_cast<int>(k * 53) % (kHeight - 100);
        if (ink == kXor) DrawGlyphXor(x, y, codes[k]);
        else DrawGlyph(x, y, codes[k]);
      }
    EXPECT_GT(codes.size(), 40u);
    EXPECT_EQ(IconImagesCached() > 0, cached);
    return OffscreenSurface()->pixels;
  };
  // 3-7: sets 1-4 at their own size; 9, 11: set 5 shrunk; 14: enlarged;
  // 16: set 6 shrunk; 19: its own size; 27: enlarged.
  for (int space : {3, 5, 7, 9, 11, 14, 16, 19, 27})
    for (int ink : {kPaint, kColoured, kXor})
      for (int mode : {host::BLACKONWHITE, host::WHITEONBLACK, host::COLORONCOLOR}) {
        SCOPED_TRACE(::testing::Message() << "space " << space << ", ink " << ink << ", stretch mode " << mode);
        const host::PixelBuffer fresh = draw(false, space, ink, mode);
        const host::PixelBuffer cached = draw(true, space, ink, mode);
        EXPECT_TRUE(fresh == cached);
      }
  SetTextColorRgb(kPaletteBlack);
  host::SetStretchBltMode(Port().dc, host::BLACKONWHITE);
}

// The cache keeps the bytes an image was made from: a record whose bytes
// change at the same address is drawn as it is now.
TEST_F(GlyphDrawingTest, ARecordChangedAtItsAddressIsDrawnAsItNowIs) {
  // The count below is of this record's images alone: the cache starts empty.
  SetIconImageCacheForTesting(true);
  EnterOffscreen(kWidth, kHeight);
  // Eight rows of one word, 16 pixels wide, no offsets; clear bits are ink.
  std::vector<uint8_t> record(12 + 8 * 2, 0xFF);
  const uint8_t header[12] = {8, 0, 1, 0, 0, 0, 16, 0, 0, 0, 0, 0};
  std::copy(std::begin(header), std::end(header), record.begin());
  auto ink = [&](int from, int to) {
    std::fill(record.begin() + 12, record.end(), 0xFF);
    for (int row = from; row < to; ++row) record[12 + row * 2] = record[12 + row * 2 + 1] = 0;
  };
  auto draw = [&] {
    Clear();
    DrawIconRecord(20, 20, record.data(), kGlyphRopPaint, 384);  // 1.5 times
    return OffscreenSurface()->pixels;
  };
  ink(0, 3);
  const host::PixelBuffer before = draw();
  ink(5, 8);
  const host::PixelBuffer after = draw();
  EXPECT_EQ(IconImagesCached(), 1);
  host::PixelBuffer fresh;
  {
    IconCacheChoice choice(false);
    fresh = draw();
  }
  EXPECT_FALSE(before == after);
  EXPECT_TRUE(after == fresh);
}

}  // namespace
}  // namespace orvandel::testing
