// The transport window's measured size against its layout: at every size
// level the groups laid out in the measured area end inside it (the last
// group, the activity display and its switches included), the measure
// follows its formula for the level font's character width and line
// height, and the open window paints its last fields inside its client
// area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/transport_operations.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_layout.h"
#include "engine/windows/transport_strip.h"
#include "engine/windows/transport_window.h"
#include "host/gdi.h"
#include "host/user/paint.h"
#include "platform/font_cache.h"
#include "platform/window_manager.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/platform/window_test_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

constexpr int kOfferedLevels[] = {0, 1, 2, 17, 18, 19, 20, 21, 22, 23};

bool MeasuredBoxesOverlap(const TransportBox& a, const TransportBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The fields a layout must show for its flags and song state.
std::vector<F> MeasuredFieldsExpected(uint16_t flags, const TransportLayoutState& state) {
  std::vector<F> f = {F::kRecord,  F::kPause,       F::kPlay,         F::kStop,          F::kSmpteTime,
                      F::kBarPosition, F::kCycle,   F::kRewind,       F::kForward,       F::kLeftLocator,
                      F::kRightLocator, F::kTempo,  F::kNumerator,    F::kDenominator,   F::kDivision,
                      F::kActivity, F::kRecordRestart, F::kSolo,      F::kSync,          F::kPunch,
                      F::kToStartRight, F::kToStartLeft, F::kLeftLocatorButton, F::kRightLocatorButton,
                      F::kFreeEvents, F::kSongEnd};
  f.push_back(state.recording ? F::kClickRecord : F::kClickPlay);
  if (state.cycleAndPunch) {
    f.push_back(F::kPunchIn);
    f.push_back(F::kPunchOut);
  }
  if (flags & kTransportSlider) f.push_back(F::kPositionSlider);
  return f;
}

// Checks one layout in the area (x, y, w, h): every expected field shown,
// inside the area and apart from the others, the song end's label ending
// inside, and the icon with the song's name when the punch values do not
// show.
void ExpectEveryGroupInsideArea(const TransportLayout& l, int x, int y, int w, int h, uint16_t flags,
                            const TransportLayoutState& state, const std::string& what) {
  const std::vector<F> expected = MeasuredFieldsExpected(flags, state);
  for (F f : expected) EXPECT_TRUE(l.Of(f).shown) << what << " field " << static_cast<int>(f);
  int lastRight = 0;
  for (int i = 0; i < kTransportFieldCount; ++i) {
    const TransportBox& a = l.fields[static_cast<size_t>(i)];
    if (!a.shown) continue;
    lastRight = std::max(lastRight, a.x + a.w);
    EXPECT_GE(a.x, x) << what << " field " << i;
    EXPECT_GE(a.y, y) << what << " field " << i;
    EXPECT_LE(a.x + a.w, x + w) << what << " field " << i;
    EXPECT_LE(a.y + a.h, y + h) << what << " field " << i;
    for (int j = i + 1; j < kTransportFieldCount; ++j) {
      const TransportBox& b = l.fields[static_cast<size_t>(j)];
      if (!b.shown || i == static_cast<int>(F::kPositionSlider) || j == static_cast<int>(F::kPositionSlider))
        continue;
      EXPECT_FALSE(MeasuredBoxesOverlap(a, b)) << what << " fields " << i << " and " << j;
    }
  }
  EXPECT_LE(lastRight, x + w) << what << " the last group's right edge";
  // The activity display's switches lie under its lines, inside its column.
  const TransportBox& activity = l.Of(F::kActivity);
  for (F f : {F::kRecordRestart, F::kSolo, F::kSync, F::kPunch}) {
    EXPECT_GE(l.Of(f).y, activity.y + activity.h) << what;
    EXPECT_LT(l.Of(f).x + l.Of(f).w, l.Of(F::kToStartRight).x) << what << " before the last group";
  }
  if (state.cycleAndPunch) {
    EXPECT_FALSE(l.iconField.shown) << what;
  } else {
    ASSERT_TRUE(l.iconField.shown) << what;
    ASSERT_TRUE(l.songName.shown) << what;
    EXPECT_FALSE(MeasuredBoxesOverlap(l.iconField, l.songName)) << what;
    EXPECT_LE(l.songName.x + l.songName.w, x + w) << what;
    EXPECT_LE(l.songName.x + l.songName.w, l.Of(F::kSongEnd).x + l.Of(F::kSongEnd).w) << what;
    for (int i = 0; i < kTransportFieldCount; ++i) {
      const TransportBox& b = l.fields[static_cast<size_t>(i)];
      if (b.shown && i != static_cast<int>(F::kPositionSlider)) {
        EXPECT_FALSE(MeasuredBoxesOverlap(l.iconField, b)) << what << " icon and " << i;
        EXPECT_FALSE(MeasuredBoxesOverlap(l.songName, b)) << what << " name and " << i;
      }
    }
  }
  // With the legend, the song end's label ends at the field's right edge.
  if (flags & kTransportLegend) {
    bool found = false;
    for (int i = 0; i < l.labelCount; ++i) {
      const TransportLabel& label = l.labels[static_cast<size_t>(i)];
      if (std::string(label.text) != kTransportLabels[9]) continue;
      found = true;
      EXPECT_TRUE(label.endsAtX) << what;
      EXPECT_EQ(label.x, l.Of(F::kSongEnd).x + l.Of(F::kSongEnd).w) << what;
    }
    EXPECT_TRUE(found) << what;
  }
}

class TransportMeasureTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    TransportState() = TransportWindowState{};
  }
};

TEST_F(TransportMeasureTest, AtEveryLevelEveryGroupEndsInsideTheMeasuredWindow) {
  const uint16_t optionSets[] = {0, kTransportLegend, kTransportSlider, kTransportLegend | kTransportSlider};
  const TransportLayoutState states[] = {{false, false}, {true, true}};
  for (int level : kOfferedLevels) {
    for (uint16_t options : optionSets) {
      TransportWindowState s;
      s.sizeLevel = static_cast<int16_t>(level);
      s.options = options;
      MeasureTransport(s);
      // The window draws in its client area less 8 by 6, at (4, 3).
      const int w = s.clientWidth - 8, h = s.clientHeight - 6;
      const uint16_t flags = static_cast<uint16_t>(options | kTransportWindowLayout);
      for (const TransportLayoutState& state : states) {
        const std::string what = "level " + std::to_string(level) + " options " + std::to_string(options) +
                                 (state.cycleAndPunch ? " punch" : " plain");
        ExpectEveryGroupInsideArea(LayoutTransport(4, 3, w, h, flags, TransportMetricsOf(level), state), 4, 3, w, h,
                               flags, state, what);
      }
    }
  }
}

TEST_F(TransportMeasureTest, TheMeasureFollowsTheFormulaForTheFontsWidthAndHeight) {
  // The level fonts themselves: 51 W + 9 H + 10 w + 72 wide for the
  // level's character width and line height and the legend font's width.
  for (int level : kOfferedLevels) {
    const FontMetrics f = FontMetricsOf(level), small = FontMetricsOf(100);
    const int H = std::max(12, static_cast<int>(f.lineHeight)), W = f.charWidth, w = small.charWidth;
    TransportWindowState s;
    s.sizeLevel = static_cast<int16_t>(level);
    s.options = kTransportLegend;
    MeasureTransport(s);
    EXPECT_EQ(s.clientWidth, 51 * W + 9 * H + 10 * w + 72 + 8) << level;
    EXPECT_EQ(s.clientHeight, 4 * H + 7 + 2 * small.lineHeight - 1 + 6) << level;
  }
  // Metrics given.  The switches under the activity lines widen its column
  // when the lines are the narrower (a line, the solo switch and a gap).
  struct Case {
    TransportMetrics m;
    uint16_t options;
    int32_t width, height;
  };
  const Case cases[] = {
      {{16, 8, 10, 5}, 0, 51 * 8 + 9 * 16 + 10 * 5 + 72, 4 * 16 + 7},
      {{12, 6, 10, 5}, kTransportSlider, 51 * 6 + 9 * 12 + 10 * 5 + 72, 4 * 12 + 7 + 12},
      {{23, 12, 10, 5}, kTransportLegend, 51 * 12 + 9 * 23 + 10 * 5 + 72, 4 * 23 + 7 + 19},
      {{9, 6, 10, 5}, 0, 51 * 6 + 9 * 12 + 10 * 5 + 72, 4 * 12 + 7},  // a line at least 12 high
      {{16, 8, 10, 7}, 0, 51 * 8 + 9 * 16 + 10 * 7 + 72, 4 * 16 + 7},
      {{16, 8, 10, 2}, 0, 51 * 8 + 9 * 16 + (16 + 2 + 16) + 63, 4 * 16 + 7},
  };
  for (const Case& c : cases) {
    const TransportMeasure m = TransportSizeFor(c.m, c.options);
    EXPECT_EQ(m.width, c.width) << c.m.lineHeight << "/" << c.m.charWidth;
    EXPECT_EQ(m.height, c.height) << c.m.lineHeight << "/" << c.m.charWidth;
    EXPECT_EQ(m.clientWidth, c.width + 8);
    EXPECT_EQ(m.clientHeight, c.height + 6);
    // The measured area holds the whole layout for those metrics too.
    const uint16_t flags = static_cast<uint16_t>(c.options | kTransportWindowLayout);
    ExpectEveryGroupInsideArea(LayoutTransport(0, 0, m.width, m.height, flags, c.m, {}), 0, 0, m.width, m.height, flags,
                           {}, "metrics " + std::to_string(c.m.lineHeight) + "/" + std::to_string(c.m.charWidth));
  }
}

TEST_F(TransportMeasureTest, TheGroupsKeepTheirWidthsInCharacters) {
  const TransportMetrics m{16, 8, 10, 5};
  const TransportLayout l = LayoutTransport(0, 0, 2000, 200, kTransportWindowLayout, m, {true, true});
  struct Case {
    F field;
    int width;
  };
  const Case cases[] = {
      {F::kSmpteTime, 14 * 8 + 4}, {F::kLeftLocator, 14 * 8 + 4}, {F::kPunchIn, 14 * 8 + 4},
      {F::kPunchOut, 14 * 8 + 4},  {F::kTempo, 9 * 8 + 4},        {F::kSongEnd, 3 * 8 + 4},
      {F::kActivity, 10 * 5 + 9},  {F::kRecord, 2 * 16 - 3},      {F::kCycle, 2 * 16 - 3},
  };
  for (const Case& c : cases) EXPECT_EQ(l.Of(c.field).w, c.width) << static_cast<int>(c.field);
  // The punch values lie under the free events, the song end ends where
  // they end.
  EXPECT_EQ(l.Of(F::kPunchIn).x, l.Of(F::kFreeEvents).x);
  EXPECT_GT(l.Of(F::kPunchIn).y, l.Of(F::kFreeEvents).y);
  EXPECT_EQ(l.Of(F::kSongEnd).x + l.Of(F::kSongEnd).w, l.Of(F::kPunchIn).x + l.Of(F::kPunchIn).w);
  // A narrower area still leaves out what does not fit and keeps the rest
  // inside.
  const TransportMeasure full = TransportSizeFor(m, 0);
  for (int cut : {1, 30, 120}) {
    const int w = full.width - cut;
    const TransportLayout narrow = LayoutTransport(0, 0, w, full.height, kTransportWindowLayout, m, {});
    EXPECT_FALSE(narrow.Of(F::kSongEnd).shown) << cut;
    for (const TransportBox& b : narrow.fields) {
      if (b.shown) { EXPECT_LE(b.x + b.w, w) << cut; }
    }
  }
}

TEST_F(TransportMeasureTest, AStripRedrawnWithTheFullLayoutFitsTheWindowsMeasure) {
  // An editor's strip draws the compact layout in its own tool area; its
  // redraw of a notice lays the fields out with the full layout and the
  // activity display, with the narrower gaps and rows, which the window's
  // measure at the same level holds.
  for (int level : kOfferedLevels) {
    const TransportMetrics m = TransportMetricsOf(level);
    const TransportMeasure window = TransportSizeFor(m, kTransportLegend);
    const TransportLayout l =
        LayoutTransport(0, 0, window.width, window.height, kTransportStripRedraw, m, {false, false});
    ExpectEveryGroupInsideArea(l, 0, 0, window.width, window.height, kTransportStripRedraw, {false, false},
                           "strip level " + std::to_string(level));
    EXPECT_LE(TransportColumnsFor(m, kTransportStripRedraw).fullWidth, window.width) << level;
  }
}

// The open window at its measured size.
class TransportMeasureWindowTest : public testing::TransportWindowFixture {
 protected:
  void SetUp() override {
    TransportWindowFixture::SetUp();
    SetActiveSong(song);
  }
  static std::set<host::COLORREF> Colours(WindowRecord* r, const TransportBox& b) {
    std::set<host::COLORREF> out;
    host::HDC dc = host::GetDC(r->window);
    for (int j = b.y; j < b.y + b.h; ++j)
      for (int i = b.x; i < b.x + b.w; ++i) out.insert(host::GetPixel(dc, i, j));
    host::ReleaseDC(r->window, dc);
    return out;
  }
};

TEST_F(TransportMeasureWindowTest, TheOpenWindowPaintsItsLastFieldsInsideItsClientArea) {
  WindowRecord* r = OpenWindowOfType(WT_TRANSPORT, 0);
  ASSERT_NE(r, nullptr);
  host::automation::RunUntilIdle();
  host::RECT client{};
  host::GetClientRect(r->window, &client);
  EXPECT_EQ(client.right, TransportState().clientWidth) << "the window has its measured size";
  const TransportLayout& l = TransportWindowLayout();
  // The erased margin right of the last group is one colour; each of the
  // last fields shows its frame and face in more than that.
  const TransportBox margin{client.right - 3, 0, 3, client.bottom, true};
  EXPECT_EQ(Colours(r, margin).size(), 1u);
  for (F f : {F::kActivity, F::kSync, F::kPunch, F::kFreeEvents, F::kSongEnd, F::kRightLocatorButton}) {
    const TransportBox& b = l.Of(f);
    ASSERT_TRUE(b.shown) << static_cast<int>(f);
    EXPECT_LE(b.x + b.w, client.right - 4) << static_cast<int>(f);
    EXPECT_LE(b.y + b.h, client.bottom - 3) << static_cast<int>(f);
    EXPECT_GT(Colours(r, b).size(), 1u) << static_cast<int>(f);
  }
}

}  // namespace
}  // namespace orvandel
