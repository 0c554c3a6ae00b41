// The bar ruler: which bars get numbers and full-height lines by their
// width, beat ticks, signatures at their changes, the left and right limits
// and the step limit, the staff rulers' tick lengths, and the pixels drawn.
#include "editors/common/bar_ruler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editors/common/time_axis.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/editor_windows.h"
#include "song/signature_sequence.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kRulerBar1 = 0x960000;
constexpr int32_t kRulerBarLength = 3840 * 256;

struct RulerRecorder final : RulerSink {
  void Mark(const RulerMark& m) override { marks.push_back(m); }
  std::vector<RulerMark> Of(RulerMarkKind k) const {
    std::vector<RulerMark> out;
    for (const RulerMark& m : marks)
      if (m.kind == k) out.push_back(m);
    return out;
  }
  std::vector<RulerMark> marks;
};

class BarRulerTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTimeAxisForTesting();
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(root), uint16_t{28745});
  }
  void TearDown() override {
    window_.reset();
    ResetTimeAxisForTesting();
    EventSongFixture::TearDown();
  }
  EditorWindowPtr W() const { return window_->address(); }
  RulerRecorder Walk(int zoom, int h = 24, int clipLeft = 0, int clipRight = 790) {
    EditorWindowRef(W()).SetZoomH(static_cast<uint8_t>(zoom));
    RulerRecorder r;
    WalkBarRuler(W(), RulerBox{0, 0, 800, h, clipLeft, clipRight}, nullptr, r);
    return r;
  }
  std::unique_ptr<TestEditorWindow> window_;
};

// Bars of each width: which are numbered with a full-height line, which get
// a 7-pixel line, and whether beats are ticked.
TEST_F(BarRulerTest, BarWidthDecidesNumbersLinesAndBeats) {
  struct Case {
    int zoom;        // 3840 / ticks per pixel = the bar width
    int numberedEvery;
    bool beats;
  };
  const Case cases[] = {
      {12, 1, true},    // 48 px
      {13, 4, true},    // 32 px: not above 32
      {15, 4, false},   // 16 px
      {17, 8, false},   // 8 px: multiples of 4 need more than 8
      {18, 8, false},   // 6 px: the bars 8, 16, 24 ...
      {19, 16, false},  // 4 px
  };
  for (const Case& c : cases) {
    RulerRecorder r = Walk(c.zoom);
    const int width = 3840 / TicksPerPixel(c.zoom);
    // The bars before bar 1 that reach into the left limit (clip left -
    // 24) come first: the walk starts in the bar in force there.
    std::vector<RulerMark> all = r.Of(RulerMarkKind::BarLine);
    ASSERT_GT(all.size(), 10u) << c.zoom;
    EXPECT_LE(all[0].x, -24) << c.zoom;
    EXPECT_GT(all[0].x + width, -24) << c.zoom;
    for (size_t i = 0; i < all.size(); ++i) {
      const int bar = static_cast<int>(i) + 1 + (all[0].x - 10) / width;
      EXPECT_EQ(all[i].x, 10 + (bar - 1) * width) << c.zoom << " bar " << bar;
      EXPECT_EQ(all[i].y, 23);
      EXPECT_EQ(all[i].length, bar % c.numberedEvery == 0 ? 24 : 7) << c.zoom << " bar " << bar;
    }
    std::vector<RulerMark> numbers = r.Of(RulerMarkKind::BarNumber);
    ASSERT_FALSE(numbers.empty());
    for (const RulerMark& n : numbers) {
      EXPECT_EQ(n.number % c.numberedEvery, 0) << c.zoom;
      EXPECT_EQ(n.x, 10 + (n.number - 1) * width + 2);
    }
    std::vector<RulerMark> beats = r.Of(RulerMarkKind::BeatTick);
    if (c.beats) {
      ASSERT_EQ(beats.size(), all.size() * 3) << c.zoom;
      EXPECT_EQ(beats[0].x, all[0].x + width / 4);
      EXPECT_EQ(beats[0].length, 3);
    } else {
      EXPECT_TRUE(beats.empty()) << c.zoom;
    }
    // A new song's 4/4 stands at position 0, far left of the view.
    EXPECT_TRUE(r.Of(RulerMarkKind::Numerator).empty());
  }
}

TEST_F(BarRulerTest, SignatureChangesRestartTheBars) {
  ASSERT_NE(AddTimeSignature(0, kRulerBar1 + 4 * kRulerBarLength, 3, 2, 0, 0, false), 0u);
  ASSERT_NE(AddTimeSignature(0, kRulerBar1 + 4 * kRulerBarLength + 2 * 2880 * 256, 7, 3, 0, 0, false), 0u);
  RulerRecorder r = Walk(12);  // 80 ticks per pixel
  std::vector<RulerMark> all = r.Of(RulerMarkKind::BarLine);
  ASSERT_GT(all.size(), 9u);
  std::vector<RulerMark> lines(all.begin() + 1, all.end());  // from bar 1
  // Four bars of 48, two of 36 (3/4), then 7/8 bars of 42.
  const int expected[] = {10, 58, 106, 154, 202, 238, 274, 316, 358};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(lines[i].x, expected[i]) << i;
  std::vector<RulerMark> num = r.Of(RulerMarkKind::Numerator), den = r.Of(RulerMarkKind::Denominator);
  ASSERT_EQ(num.size(), 2u);
  ASSERT_EQ(den.size(), 2u);
  EXPECT_EQ(num[0].number, 3);
  EXPECT_EQ(den[0].number, 4);
  EXPECT_EQ(num[1].number, 7);
  EXPECT_EQ(den[1].number, 8);
  // Two character widths left of the bar line, the denominator below.
  const FontMetrics small = FontMetricsOf(100);
  EXPECT_EQ(num[0].x, 202 - 2 * small.charWidth);
  EXPECT_EQ(den[0].y, num[0].y + small.lineHeight);
  // Bar numbers run on through the changes.
  std::vector<RulerMark> numbers = r.Of(RulerMarkKind::BarNumber);
  ASSERT_GT(numbers.size(), 9u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(numbers[i].number, i);
  // A 7/8 bar gets six beat ticks.
  int beatsIn7 = 0;
  for (const RulerMark& b : r.Of(RulerMarkKind::BeatTick))
    if (b.x > 274 && b.x < 316) ++beatsIn7;
  EXPECT_EQ(beatsIn7, 6);
}

TEST_F(BarRulerTest, LimitsAndStepLimit) {
  // Scrolled: the walk starts at the bar in force at clip left - 24.
  EditorWindowRef(W()).SetScrollX(48 * 100 + 5);
  RulerRecorder r = Walk(12, 24, 100, 300);
  std::vector<RulerMark> lines = r.Of(RulerMarkKind::BarLine);
  ASSERT_FALSE(lines.empty());
  EXPECT_GE(lines.front().x, 100 - 24 - 48);
  EXPECT_LE(lines.front().x, 100 - 24);
  EXPECT_LE(lines.back().x, 300 + 10);
  std::vector<RulerMark> numbers = r.Of(RulerMarkKind::BarNumber);
  ASSERT_FALSE(numbers.empty());
  EXPECT_EQ(numbers.front().x - 2, 10 - (48 * 100 + 5) + (numbers.front().number - 1) * 48);
  // From the least position (bar -8) the walk ends at the end of the list;
  // with bars of a sixteenth it stops after 3000 bars.
  EditorWindowRef(W()).SetScrollX(0);
  EditorWindowRef(W()).SetZoomH(21);
  RulerRecorder long4;
  WalkBarRuler(W(), RulerBox{0, 0, 800, 24, 0, 30000}, nullptr, long4);
  EXPECT_EQ(long4.Of(RulerMarkKind::BarLine).size(), size_t{(0x7F000000 - 0xF0000 + kRulerBarLength - 1) / kRulerBarLength});
  ASSERT_NE(AddTimeSignature(0, kRulerBar1, 1, 4, 0, 0, false), 0u);
  RulerRecorder all;
  WalkBarRuler(W(), RulerBox{0, 0, 800, 24, 0, 30000}, nullptr, all);
  EXPECT_EQ(all.Of(RulerMarkKind::BarLine).size(), 3000u);
}

TEST_F(BarRulerTest, TickLengthsByRulerKind) {
  RulerTicks plain = RulerTickLengths(W(), 16, nullptr);
  EXPECT_EQ(plain.numberedBar, 16);
  EXPECT_EQ(plain.bar, 7);
  EXPECT_EQ(plain.beat, 3);
  EXPECT_EQ(plain.numberFont, 100);
  EXPECT_EQ(RulerTickLengths(W(), 25, nullptr).numberFont, 1);
  EXPECT_EQ(RulerTickLengths(W(), 30, nullptr).numberFont, 2);
  struct Case {
    int mode, zoom;
    bool white;
    int bar, beat, grid;
  };
  const Case cases[] = {
      {0, 5, false, 6, 4, 3}, {1, 5, false, 16, 16, 16}, {2, 5, true, 16, 16, 16},
      {2, 5, false, 16, 16, 0}, {2, 8, true, 16, 16, 0},   {2, 15, true, 16, 0, 0},
  };
  for (const Case& c : cases) {
    StaffRuler staff;
    staff.displayMode = c.mode;
    EditorWindowRef(W()).SetZoomH(static_cast<uint8_t>(c.zoom));
    EditorWindowRef(W()).SetViewByte(3, c.white ? 0x10 : 0);
    RulerTicks t = RulerTickLengths(W(), 16, &staff);
    EXPECT_EQ(t.bar, c.bar) << c.mode << " " << c.zoom;
    EXPECT_EQ(t.beat, c.beat) << c.mode << " " << c.zoom;
    EXPECT_EQ(t.grid, c.grid) << c.mode << " " << c.zoom;
  }
}

TEST_F(BarRulerTest, StaffRulerDrawsGridInWideBarsOnly) {
  StaffRuler staff;
  staff.displayMode = 0;
  staff.gridTicks = true;
  staff.quantize = 5;
  EditorWindowRef(W()).SetZoomH(12);  // 48 px bars
  RulerRecorder r;
  WalkBarRuler(W(), RulerBox{0, 0, 800, 16, 0, 200}, &staff, r);
  std::vector<RulerMark> grid = r.Of(RulerMarkKind::GridTick);
  ASSERT_FALSE(grid.empty());
  EXPECT_TRUE(r.Of(RulerMarkKind::BarNumber).empty());
  for (const RulerMark& g : grid) {
    EXPECT_EQ(g.length, 3);
    EXPECT_FALSE(g.marker);
  }
  // Ticks more than 2 pixels apart, never at or past a bar's end - 2.
  for (size_t i = 1; i < grid.size(); ++i)
    if (grid[i].x > grid[i - 1].x) {
      EXPECT_GT(grid[i].x - grid[i - 1].x, 2);
    }
  // Mode 1 needs bars wider than 67.
  staff.displayMode = 1;
  RulerRecorder narrow;
  WalkBarRuler(W(), RulerBox{0, 0, 800, 16, 0, 200}, &staff, narrow);
  EXPECT_TRUE(narrow.Of(RulerMarkKind::GridTick).empty());
  EditorWindowRef(W()).SetZoomH(10);  // 80 px bars
  RulerRecorder wide;
  WalkBarRuler(W(), RulerBox{0, 0, 800, 16, 0, 200}, &staff, wide);
  ASSERT_FALSE(wide.Of(RulerMarkKind::GridTick).empty());
  EXPECT_TRUE(wide.Of(RulerMarkKind::GridTick)[0].marker);
}

TEST_F(BarRulerTest, PageViewScoreDrawsNoMarks) {
  TestEditorWindow score(static_cast<int16_t>(root), 28744);
  EditorWindowRef(score.address()).SetViewFlags(0x0800);
  RulerRecorder r;
  WalkBarRuler(score.address(), RulerBox{0, 0, 800, 24, 0, 790}, nullptr, r);
  EXPECT_TRUE(r.marks.empty());
}

}  // namespace
}  // namespace orvandel::testing
