// The sample player window's layout and arithmetic without a window: the
// row's fields for each view, the texts, the waveform box's columns, the
// region's handles and limits, the zero-crossing snap and the one-bit
// picture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "media/windows/wave_picture.h"
#include "media/windows/wave_player_layout.h"

namespace orvandel {
namespace {

TEST(WavePlayerLayout, LeftColumnAndGroupsFollowTheViewSwitches) {
  constexpr int u = 7;
  struct Case {
    uint8_t switches;
    int leftWidth, noteX, fileX;
    std::vector<WaveField> groups;
  };
  const Case cases[] = {
      {kWaveViewKeyboard | kWaveViewParameters, 202, 48, 90,
       {WaveField::kTune, WaveField::kStart, WaveField::kLength, WaveField::kTrigger}},
      {kWaveViewParameters, 154, 0, 42, {WaveField::kTune, WaveField::kStart, WaveField::kLength, WaveField::kTrigger}},
      {kWaveViewFileInfo, 154, 0, 42,
       {WaveField::kFormat, WaveField::kChannels, WaveField::kSampleRate, WaveField::kSize, WaveField::kTrigger}},
      {kWaveViewWaveDisplay | kWaveViewKeyboard, 202, 48, 90, {WaveField::kWaveDisplay, WaveField::kTrigger}},
      {0, 154, 0, 42, {WaveField::kTrigger}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.switches));
    WavePlayerView view{c.switches, 1, 2};
    WaveRowLayout l = LayOutWaveRow(view, u, 0);
    EXPECT_EQ(l.leftWidth, c.leftWidth);
    EXPECT_EQ(l.Find(WaveField::kNote)->x, c.noteX);
    EXPECT_EQ(l.Find(WaveField::kNote)->w, 40);
    EXPECT_EQ(l.Find(WaveField::kFileName)->x, c.fileX);
    EXPECT_EQ(l.Find(WaveField::kFileName)->w, 108);
    EXPECT_EQ(l.Find(WaveField::kKeyboard) != nullptr, (c.switches & kWaveViewKeyboard) != 0);
    ASSERT_EQ(l.groups.size(), c.groups.size());
    int x = c.leftWidth;
    for (size_t i = 0; i < c.groups.size(); ++i) {
      EXPECT_EQ(l.groups[i].field, c.groups[i]);
      EXPECT_EQ(l.groups[i].x, x) << i;
      x += l.groups[i].w + (l.groups[i].field == WaveField::kWaveDisplay ? 8 : u);
    }
    EXPECT_EQ(l.contentWidth, x);
  }
  // Field widths in units, the File Info group 31 units with its gaps, the
  // waveform 1024 / (zoom + 1), the groups shifted by the scroll.
  WaveRowLayout all = LayOutWaveRow({0x0F, 3, 2}, u, 100);
  EXPECT_EQ(all.Find(WaveField::kTune)->w, 5 * u);
  EXPECT_EQ(all.Find(WaveField::kStart)->w, 8 * u);
  EXPECT_EQ(all.Find(WaveField::kLength)->w, 8 * u);
  EXPECT_EQ(all.Find(WaveField::kWaveDisplay)->x - all.Find(WaveField::kFormat)->x, 31 * u);
  EXPECT_EQ(all.Find(WaveField::kWaveDisplay)->w, 256);
  EXPECT_EQ(all.Find(WaveField::kTrigger)->w, 8 * u);
  EXPECT_EQ(all.Find(WaveField::kTune)->x, 202 - 100);
  EXPECT_EQ(all.Find(WaveField::kNote)->x, 48);  // the left column stays
}

TEST(WavePlayerLayout, HeaderLabelsStandOverTheirFields) {
  WaveRowLayout l = LayOutWaveRow({0x0F, 2, 2}, 6, 0);
  std::vector<WaveHeaderLabel> labels = WaveHeaderLabels(l);
  const std::pair<const char*, WaveField> expected[] = {
      {"Note", WaveField::kNote},          {"File Name", WaveField::kFileName},
      {"Tune", WaveField::kTune},          {"Start", WaveField::kStart},
      {"Length", WaveField::kLength},      {"Format", WaveField::kFormat},
      {"Sample Rate", WaveField::kSampleRate}, {"Size", WaveField::kSize},
      {"Wave Display", WaveField::kWaveDisplay}, {"Trigger", WaveField::kTrigger},
  };
  ASSERT_EQ(labels.size(), std::size(expected));
  for (size_t i = 0; i < labels.size(); ++i) {
    EXPECT_STREQ(labels[i].text, expected[i].first);
    EXPECT_EQ(labels[i].x, l.Find(expected[i].second)->x) << labels[i].text;
  }
  EXPECT_EQ(WaveHeaderLabels(LayOutWaveRow({kWaveViewKeyboard, 2, 2}, 6, 0)).size(), 3u);
}

TEST(WavePlayerLayout, RowsRunFromKey71DownTo60BelowTheHeader) {
  EXPECT_EQ(WaveRowTop(71, 16), 13);
  EXPECT_EQ(WaveRowTop(60, 16), 13 + 11 * 16);
  EXPECT_EQ(WaveRowTop(72, 16), -1);
  EXPECT_EQ(WaveRowTop(59, 16), -1);
  EXPECT_EQ(WaveKeyAt(12, 16), -1);
  EXPECT_EQ(WaveKeyAt(13, 16), 71);
  EXPECT_EQ(WaveKeyAt(13 + 16 * 11 + 15, 16), 60);
  EXPECT_EQ(WaveKeyAt(13 + 16 * 12, 16), -1);
}

TEST(WavePlayerLayout, FieldTexts) {
  const std::pair<int, const char*> notes[] = {{60, "C "}, {61, "C#"}, {64, "E "}, {70, "A#"}, {71, "B "}, {0, "C "}};
  for (const auto& [key, name] : notes) EXPECT_EQ(WaveNoteName(key), name) << key;
  const std::pair<const char*, const char*> names[] = {
      {"/home/u/waves/Kick.drum.wav", "Kick"}, {"C:\\SAMPLES\\SNARE.WAV", "SNARE"}, {"plain", "plain"}, {"", ""}};
  for (const auto& [path, name] : names) EXPECT_EQ(WaveFileDisplayName(path), name) << path;
  const std::pair<int32_t, const char*> rates[] = {
      {44100, " 44.1 kHz"}, {22050, " 22.0 kHz"}, {8000, "  8.0 kHz"}, {11025, " 11.0 kHz"}, {96000, " 96.0 kHz"}, {48999, " 48.9 kHz"}};
  for (const auto& [rate, text] : rates) EXPECT_EQ(WaveSampleRateText(rate), text) << rate;
  EXPECT_EQ(WaveSizeText(4410), "   4410");
  EXPECT_EQ(WaveSizeText(12345678), "9999999");
}

TEST(WavePlayerLayout, ClampRegionKeepsTheRegionInsideTheFile) {
  struct Case {
    int32_t frames, start, length, wantStart, wantLength;
  };
  const Case cases[] = {
      {1000, -5, 100, 0, 100}, {1000, 1200, 50, 1000, 0}, {1000, 900, 500, 900, 100}, {1000, 10, -3, 10, 0},
      {1000, 0, 1000, 0, 1000},
  };
  for (const Case& c : cases) {
    int32_t s = c.start, n = c.length;
    ClampWaveRegion(c.frames, &s, &n);
    EXPECT_EQ(s, c.wantStart) << c.start << " " << c.length;
    EXPECT_EQ(n, c.wantLength) << c.start << " " << c.length;
  }
}

TEST(WavePlayerRegion, ColumnsOfTheRegion) {
  // A file of 100 frames in a 204-pixel box: f = 256, the region ends in
  // column 0.
  WaveRegionColumns small = WaveRegionColumnsOf(100, 0, 100, 204);
  EXPECT_EQ(small.framesPerPixel, 256);
  EXPECT_EQ(small.start, 0);
  EXPECT_EQ(small.end, 0);
  // 200000 frames over 200 columns: 1000 frames each.
  WaveRegionColumns big = WaveRegionColumnsOf(200000, 50000, 100000, 204);
  EXPECT_EQ(big.framesPerPixel, 1000);
  EXPECT_EQ(big.start, 50);
  EXPECT_EQ(big.end, 150);
  EXPECT_EQ(WaveRegionColumnsOf(200000, 0, 200000, 204).end, 200);
}

TEST(WavePlayerRegion, HandlesAndMiddleHitAreas) {
  struct Case {
    int s, e;
    int w, startX, endX, middleX, middleW, inset;
  };
  // Inner height 30: narrow regions leave the top third (10 rows) free.
  const Case cases[] = {
      {50, 150, 10, 40, 140, 50, 100, 0},  // wide: w 10, full height
      {50, 70, 5, 40, 65, 50, 20, 10},     // 20 columns: w = (20 - 10) / 2
      {50, 54, 2, 40, 52, 47, 10, 10},     // 4 columns: a 10-column middle centred on it
      {50, 50, 1, 40, 49, 45, 10, 10},     // empty: w at least 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.e - c.s);
    WaveRegionColumns cols;
    cols.start = c.s;
    cols.end = c.e;
    WaveRegionHitAreas a = WaveRegionHitAreasOf(cols, 30);
    EXPECT_EQ(a.handleWidth, c.w);
    EXPECT_EQ(a.startX, c.startX);
    EXPECT_EQ(a.startW, c.w + 10);
    EXPECT_EQ(a.endX, c.endX);
    EXPECT_EQ(a.endW, c.w + 10);
    EXPECT_EQ(a.middleX, c.middleX);
    EXPECT_EQ(a.middleW, c.middleW);
    EXPECT_EQ(a.handleInset, c.inset);
  }
  WaveRegionColumns cols;
  cols.start = 50;
  cols.end = 150;
  WaveRegionHitAreas a = WaveRegionHitAreasOf(cols, 30);
  // The start handle is tested first, then the end handle, then the middle.
  EXPECT_EQ(WaveRegionPartAt(a, 30, 40, 0), WaveRegionPart::kStartHandle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 59, 29), WaveRegionPart::kStartHandle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 60, 5), WaveRegionPart::kMiddle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 139, 5), WaveRegionPart::kMiddle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 140, 5), WaveRegionPart::kEndHandle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 159, 5), WaveRegionPart::kEndHandle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 160, 5), WaveRegionPart::kNone);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 39, 5), WaveRegionPart::kNone);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 100, 30), WaveRegionPart::kNone);
  // A narrow region's handles leave the top third to the middle.
  cols.end = 70;
  a = WaveRegionHitAreasOf(cols, 30);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 52, 5), WaveRegionPart::kMiddle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 52, 10), WaveRegionPart::kStartHandle);
  EXPECT_EQ(WaveRegionPartAt(a, 30, 45, 5), WaveRegionPart::kNone);
}

TEST(WavePlayerRegion, DragsStopAtTheirLimits) {
  constexpr int32_t f = 1000, frames = 200000;
  struct Case {
    WaveRegionPart part;
    int pixels;
    int32_t start, length;
  };
  const WaveRegion r{50000, 100000};
  const Case cases[] = {
      {WaveRegionPart::kStartHandle, 10, 60000, 90000},
      // To the right it stops one pixel (f frames) before the end.
      {WaveRegionPart::kStartHandle, 500, 149000, 1000},
      {WaveRegionPart::kStartHandle, -500, 0, 150000},
      {WaveRegionPart::kEndHandle, 20, 50000, 120000},
      // Beyond the file's end it stops at the end.
      {WaveRegionPart::kEndHandle, 500, 50000, 150000},
      {WaveRegionPart::kEndHandle, -500, 50000, 1000},
      {WaveRegionPart::kMiddle, 30, 80000, 100000},
      {WaveRegionPart::kMiddle, 500, 100000, 100000},
      {WaveRegionPart::kMiddle, -500, 0, 100000},
      {WaveRegionPart::kNone, 30, 50000, 100000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.part) * 10000 + c.pixels);
    WaveRegion m = MoveWaveRegion(c.part, r, c.pixels, f, frames);
    EXPECT_EQ(m.start, c.start);
    EXPECT_EQ(m.length, c.length);
  }
}

TEST(WavePlayerRegion, EndsSnapToZeroCrossingsInsideWhatWasRead) {
  // A sine of period 100 frames starting rising at frame 0: rising zero
  // crossings (value(p) > 0, value(p - 1) <= 0) at 1, 101, 201 ...; falling
  // ones (value(p) < 0, value(p + 1) >= 0) at 99, 199, ...
  auto value = [](int64_t p) {
    return static_cast<int16_t>(std::lround(10000 * std::sin(2 * M_PI * static_cast<double>(p) / 100.0)));
  };
  auto before = [&](int32_t start, int32_t frames) {
    const int32_t j = WaveSnapBackCount({start, 0}, frames);
    std::vector<int16_t> v;
    for (int64_t p = start - j; p <= start; ++p) v.push_back(value(p));
    return v;
  };
  auto after = [&](int32_t end, int32_t frames) {
    const int32_t n = WaveSnapForwardCount({end, 0}, frames);
    std::vector<int16_t> v;
    for (int64_t p = end; p < end + n; ++p) v.push_back(value(p));
    return v;
  };
  constexpr int32_t frames = 100000;
  struct Case {
    int32_t start, length, wantStart, wantLength;
  };
  const Case startCases[] = {
      {201, 1000, 201, 1000},    // on a rising crossing: stays
      {230, 1000, 201, 1029},    // in a positive half-wave: back to where it began
      {270, 1000, 201, 1069},    // in the negative half: back to the rising crossing before it
      {0, 1000, 0, 1000},        // nothing before the file's start
  };
  for (const Case& c : startCases) {
    SCOPED_TRACE(c.start);
    WaveRegion r = SnapWaveStart({c.start, c.length}, before(c.start, frames));
    EXPECT_EQ(r.start, c.wantStart);
    EXPECT_EQ(r.length, c.wantLength);
    EXPECT_EQ(r.start + r.length, c.start + c.length);  // the end stays
  }
  const Case endCases[] = {
      {0, 1099, 0, 1099},  // on a falling crossing: stays
      {0, 1020, 0, 1099},
      {0, 1060, 0, 1099},
      {0, frames, 0, frames},  // at the file's end nothing is read
  };
  for (const Case& c : endCases) {
    SCOPED_TRACE(c.length);
    WaveRegion r = SnapWaveEnd({c.start, c.length}, after(c.start + c.length, frames));
    EXPECT_EQ(r.start, c.wantStart);
    EXPECT_EQ(r.length, c.wantLength);
  }
  // The counts: at most 1023, the start's own distance, what is left.
  EXPECT_EQ(WaveSnapBackCount({5000, 0}, frames), 1023);
  EXPECT_EQ(WaveSnapBackCount({300, 0}, frames), 300);
  EXPECT_EQ(WaveSnapBackCount({99990, 0}, frames), 10);
  EXPECT_EQ(WaveSnapForwardCount({99000, 500}, frames), 500);
  EXPECT_LE(WaveSnapForwardCount({0, frames + 5}, frames), 0);
  // A scan given only two values looks at nothing beyond them.
  EXPECT_EQ(SnapWaveEnd({0, 10}, {-5, 5}).length, 10);
  EXPECT_EQ(SnapWaveStart({10, 10}, {-5, 5}).start, 10);
  EXPECT_EQ(SnapWaveStart({10, 10}, {}).start, 10);
}

// The picture computed here from the pairs, column by column, for as many
// blocks as columns: the pixel rows c - max c / 128 and c - min c / 128
// (held inside) and all between, then the centre row.
std::vector<bool> ExpectedWavePicture(const std::vector<int8_t>& pairs, int columns, int w, int h) {
  std::vector<bool> px(static_cast<size_t>(w * h), false);
  const int c = h / 2;
  for (int x = 0; x < columns; ++x) {
    const size_t b = static_cast<size_t>(x) * (pairs.size() / 2) / static_cast<size_t>(columns);
    int top = std::clamp(c - pairs[2 * b + 1] * c / 128, 0, h - 1);
    int bottom = std::clamp(c - pairs[2 * b] * c / 128, 0, h - 1);
    for (int y = top; y <= bottom; ++y) px[static_cast<size_t>(y * w + x)] = true;
    px[static_cast<size_t>(c * w + x)] = true;
  }
  return px;
}

TEST(WavePicture, ColumnsSpanTheirBlocksMinimumToMaximum) {
  constexpr int w = 40, h = 20;
  std::vector<int8_t> pairs;
  for (int b = 0; b < 30; ++b) {
    const int v = static_cast<int>(std::lround(127 * std::sin(b / 4.0)));
    pairs.push_back(static_cast<int8_t>(-std::abs(v)));
    pairs.push_back(static_cast<int8_t>(std::abs(v)));
  }
  // -128 reaches the picture's last row, not beyond it.
  pairs[2 * 5] = -128;
  std::vector<uint8_t> bits(WavePictureBytes(w, h), 0xFF);
  EXPECT_EQ(WavePictureStride(w), 8u);
  RenderWavePicture({pairs.data(), 30}, 30, w, h, bits);
  std::vector<bool> want = ExpectedWavePicture(pairs, 30, w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(WavePixel(bits, w, x, y), want[static_cast<size_t>(y * w + x)]) << x << "," << y;
  EXPECT_TRUE(WavePixel(bits, w, 5, h - 1));

  // More blocks than columns: each column the extremes of its share.
  std::vector<int8_t> many;
  for (int b = 0; b < 40; ++b) {
    many.push_back(static_cast<int8_t>(b % 4 == 1 ? -100 : -10));
    many.push_back(static_cast<int8_t>(b % 4 == 2 ? 100 : 10));
  }
  RenderWavePicture({many.data(), 40}, 10, w, h, bits);
  for (int x = 0; x < 10; ++x) {
    // Each of the 10 columns takes 4 blocks and so both peaks.
    EXPECT_TRUE(WavePixel(bits, w, x, std::clamp(10 - 100 * 10 / 128, 0, h - 1))) << x;
    EXPECT_TRUE(WavePixel(bits, w, x, std::clamp(10 + 100 * 10 / 128, 0, h - 1))) << x;
  }
  for (int y = 0; y < h; ++y) EXPECT_FALSE(WavePixel(bits, w, 10, y));  // columns beyond those drawn stay clear
}

TEST(WavePicture, OutsideTheRegionIsDimmedWithTheDotPattern) {
  constexpr int w = 32, h = 4;
  std::vector<uint8_t> bits(WavePictureBytes(w, h), 0xFF);
  DimWavePicture(8, 16, false, w, h, bits);
  // Rows alternately 0xDD and 0x77 outside columns 8..15.
  EXPECT_EQ(bits[0], 0xDD);
  EXPECT_EQ(bits[1], 0xFF);
  EXPECT_EQ(bits[2], 0xDD);
  EXPECT_EQ(bits[4], 0x77);
  EXPECT_EQ(bits[5], 0xFF);
  // While dragging, solid lines in columns s - 1 and e.
  std::vector<uint8_t> none(WavePictureBytes(w, h), 0);
  DimWavePicture(8, 16, true, w, h, none);
  for (int y = 0; y < h; ++y) {
    EXPECT_TRUE(WavePixel(none, w, 7, y));
    EXPECT_TRUE(WavePixel(none, w, 16, y));
    EXPECT_FALSE(WavePixel(none, w, 8, y));
  }
}

}  // namespace
}  // namespace orvandel
