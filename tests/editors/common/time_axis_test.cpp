// The time axis: positions to pixel columns and back over the zoom steps,
// scrolls and left widths, the clamps, the last x and the span's box width,
// and the map lookups (cursor, override, left edges, page view).
#include "editors/common/time_axis.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kAxisBar1 = 0x960000;
constexpr uint16_t kAxisArrange = 28745;
constexpr uint16_t kAxisOnlyType = 0x4000 | 40;  // a time axis without one sequence

class TimeAxisTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTimeAxisForTesting();
  }
  void TearDown() override {
    ResetTimeAxisForTesting();
    SetCurrentEditorWindow(0);
    EventSongFixture::TearDown();
  }
  static void Place(EditorWindowPtr w, int zoom, int32_t scroll, int16_t header, int16_t list) {
    EditorWindowRef r(w);
    r.SetZoomH(static_cast<uint8_t>(zoom));
    r.SetScrollX(scroll);
    r.SetLeftHeaderWidth(header);
    r.SetPaneSize76(list);
  }
};

TEST_F(TimeAxisTest, TicksPerPixelTableAndOutOfRangeSteps) {
  const int32_t expected[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 60, 80, 120, 160, 240, 320, 480, 640, 960, 1280, 1920};
  for (int s = 0; s < kTimeAxisZoomSteps; ++s) EXPECT_EQ(TicksPerPixel(s), expected[s]) << s;
  // A restored layout may hold any byte in the zoom step.
  EXPECT_EQ(TicksPerPixel(22), 1920);
  EXPECT_EQ(TicksPerPixel(255), 1920);
  EXPECT_EQ(TicksPerPixel(-3), 1);
  TestEditorWindow window(-1, kAxisOnlyType);
  Place(window.address(), 200, 0, 0, 0);
  EXPECT_EQ(PositionToX(window.address(), kAxisBar1 + 1920 * 256 * 3), 10 + 3);
}

// One table over zoom steps, scrolls and left widths: bar 1 at the origin,
// and PositionToX then XToPosition gives the position back cut to the
// pixel's span; the next pixel starts the next span.
TEST_F(TimeAxisTest, PositionsRoundTripThroughPixels) {
  struct Case {
    int zoom;
    int32_t scroll;
    int16_t header, list;
  };
  const Case cases[] = {{0, 0, 0, 0},     {21, 0, 0, 0},    {12, 0, 40, 120}, {12, 300, 40, 120},
                        {5, 4000, 0, 0},  {19, 17, 8, 0},   {1, 0, 200, 0},   {16, 123456, 30, 90}};
  TestEditorWindow window(-1, kAxisOnlyType);
  for (const Case& c : cases) {
    Place(window.address(), c.zoom, c.scroll, c.header, c.list);
    const int32_t tpp = TicksPerPixel(c.zoom);
    const int32_t origin = c.header + c.list - c.scroll + 10;
    const int32_t span = tpp * 256;
    if (c.scroll == 0) {
      EXPECT_EQ(PositionToX(window.address(), kAxisBar1), origin) << c.zoom;
      EXPECT_EQ(XToPosition(window.address(), origin), kAxisBar1) << c.zoom;
    }
    // Positions from bar 1 on, some on a span's edge, some inside.
    for (int64_t off : {int64_t{0}, int64_t{1} * 256, int64_t{span} - 256, int64_t{span} * 7 + 512,
                        int64_t{span} * 450 + 256 * 3, int64_t{span} * 5000}) {
      if (kAxisBar1 + off > kEndOfListPosition) continue;
      int32_t p = static_cast<int32_t>(kAxisBar1 + off);
      int32_t x = PositionToX(window.address(), p);
      if (x <= kTimeAxisLeastX || x >= kTimeAxisMostX) continue;  // clamped: no way back
      EXPECT_EQ(x, origin + off / span) << c.zoom << " " << c.scroll << " " << off;
      EXPECT_EQ(LastX(), x);
      int32_t cut = static_cast<int32_t>(kAxisBar1 + off / span * span);
      EXPECT_EQ(XToPosition(window.address(), x), cut) << c.zoom << " " << c.scroll << " " << off;
      EXPECT_EQ(XToPosition(window.address(), x + 1), cut + span) << c.zoom << " " << off;
    }
  }
}

TEST_F(TimeAxisTest, ClampsAndLastX) {
  TestEditorWindow window(-1, kAxisOnlyType);
  Place(window.address(), 0, 0, 50, 0);
  // Far right: the answer is clamped, the last x is not.
  EXPECT_EQ(PositionToX(window.address(), kAxisBar1 + 256 * 50000), kTimeAxisMostX);
  EXPECT_EQ(LastX(), 60 + 50000);
  EXPECT_EQ(ClockToX(window.address(), kAxisBar1 - 256 * 30000), kTimeAxisLeastX);
  EXPECT_EQ(LastX(), 60 - 30000);
  // The 64-bit arithmetic: a scroll far left of any position.
  Place(window.address(), 0, -2147483647, 0, 0);
  EXPECT_EQ(PositionToX(window.address(), 0x7F000000), kTimeAxisMostX);
  EXPECT_EQ(LastX(), 2147483647);
  // Left of the origin positions stay at 0xF0000; far right is the end.
  Place(window.address(), 12, 0, 50, 0);
  // Left of the origin the ticks go below bar 1, down to 0xF0000.
  EXPECT_EQ(XToPosition(window.address(), 0), (38400 - 60 * 80) * 256);
  EXPECT_EQ(XToPosition(window.address(), -30000), kLeastPosition);
  EXPECT_EQ(XToClock(window.address(), -30000), kLeastPosition);
  EXPECT_EQ(XToPosition(window.address(), 60 + 8284672 / 80 + 1), kEndOfListPosition);
  EXPECT_EQ(XToPosition(window.address(), 60 + 8284672 / 80), kAxisBar1 + (8284672 / 80 * 80) * 256);
  Place(window.address(), 0, 0x7FFFFFFF, 0, 0);
  EXPECT_EQ(XToPosition(window.address(), 10000), kEndOfListPosition);
}

// Divisions truncate towards zero after an arithmetic shift: one tick
// before bar 1 lies at the origin at every zoom step above 0.
TEST_F(TimeAxisTest, JustBeforeBarOneTruncatesTowardsZero) {
  TestEditorWindow window(-1, kAxisOnlyType);
  for (int s = 0; s < kTimeAxisZoomSteps; ++s) {
    Place(window.address(), s, 0, 20, 0);
    EXPECT_EQ(PositionToX(window.address(), kAxisBar1 - 256), s == 0 ? 29 : 30) << s;
    // And the left-edge form counts from bar 1 plus 120 ticks.
    EXPECT_EQ(PositionToXLeft(window.address(), kAxisBar1 + 120 * 256), 30) << s;
  }
}

TEST_F(TimeAxisTest, SequenceStartShiftsClocksButNotLeftEdges) {
  Ptr32 header = GetSeqPtr(root);
  ASSERT_NE(header, 0u);
  SequenceRef(header).SetAbsoluteStart(256 * 9600 + 0x55);  // low 8 bits are dropped
  TestEditorWindow window(static_cast<int16_t>(root), kAxisArrange);
  Place(window.address(), 3, 0, 0, 100);  // 4 ticks per pixel
  EXPECT_EQ(WindowSeqStartOf(window.address()), 256 * 9600);
  EXPECT_EQ(ClockToX(window.address(), 256 * 9600 + kAxisBar1), 110);
  EXPECT_EQ(PositionToX(window.address(), kAxisBar1 + 256 * 400), 210);
  EXPECT_EQ(XToClock(window.address(), 110), 256 * 9600 + kAxisBar1);
  EXPECT_EQ(XToPosition(window.address(), 110), kAxisBar1);
  // The left edges of a window without map ignore the sequence start.
  EXPECT_EQ(ClockToXLeft(window.address(), 0x967800 + 256 * 40), 120);
  // The mouse position is relative to the sequence.
  Input().mouseX = 130;
  EXPECT_EQ(MousePosition(window.address()), kAxisBar1 + 20 * 4 * 256);
  Input().mouseX = -20000;
  EXPECT_EQ(MousePosition(window.address()), kLeastPosition);
  // A window without one sequence counts from 0.
  TestEditorWindow plain(static_cast<int16_t>(root), kAxisOnlyType);
  EXPECT_EQ(WindowSeqStartOf(plain.address()), 0);
}

TEST_F(TimeAxisTest, SpansStoreTheirWidthAndSetTheBox) {
  TestEditorWindow window(-1, kAxisOnlyType);
  Place(window.address(), 12, 0, 0, 0);  // 80 ticks per pixel
  SetCurrentEditorWindow(window.address());
  struct Case {
    int32_t position, length;
    int32_t x, width, box;
  };
  const Case cases[] = {
      {kAxisBar1, 80 * 256 * 100, 10, 100, 100},
      {kAxisBar1 + 80 * 256 * 5, 80 * 256 * 3, 15, 3, 8},     // narrower than 8: the box is 8
      {kAxisBar1, 0, 10, 0, 8},
      {kAxisBar1 + 80 * 256 * 9990, 80 * 256 * 100, 10000, 100, 8},  // both ends clamped
      {kAxisBar1 + 80 * 256 * 9900, 80 * 256 * 300, 9910, 300, 90},  // the end clamped
  };
  for (const Case& c : cases) {
    Walk().w = 1;
    EXPECT_EQ(PositionSpanToX(c.position, c.length), c.x) << c.position;
    EXPECT_EQ(LastSpanWidth(), c.width) << c.position;
    EXPECT_EQ(Walk().w, c.box) << c.position;
  }
  EXPECT_EQ(ClockSpanToX(kAxisBar1 + 80 * 256 * 2, 80 * 256 * 20), 12);
  EXPECT_EQ(LastX(), 12);
}

// A small score map: (left width, clock, x) in layout units.
struct AxisMapEntry {
  int16_t left;
  int32_t clock, x;
};
const std::vector<AxisMapEntry> kAxisScoreMap = {
    {0, kAxisBar1, 0},
    {6, kAxisBar1 + 3840 * 256, 100},
    {6, kAxisBar1 + 7680 * 256, 300},
    {10, kAxisBar1 + 8640 * 256, 300},  // shares its x with the one before
    {2, kAxisBar1 + 15360 * 256, 700},
    {0, kEndOfListPosition, 0x7FFFFFF},
};

struct AxisMapFixtureState {
  host::Addr32 map = 0;
  uint32_t bytes = 0;
  int32_t multiplier = 1;
  int shift = 0;
};
AxisMapFixtureState& AxisMapState() {
  static AxisMapFixtureState state;
  return state;
}
ScoreAxis AxisOfTestMap(EditorWindowPtr) {
  return ScoreAxis{PositionMapAt(AxisMapState().map, AxisMapState().bytes), AxisMapState().multiplier, AxisMapState().shift};
}

class TimeAxisMapTest : public TimeAxisTest {
 protected:
  void SetUp() override {
    TimeAxisTest::SetUp();
    Use(kAxisScoreMap, 1, 0);
  }
  void TearDown() override {
    if (handle_) DisposeHandle(handle_);
    AxisMapState() = AxisMapFixtureState{};
    TimeAxisTest::TearDown();
  }
  void Use(const std::vector<AxisMapEntry>& entries, int32_t multiplier, int shift) {
    if (handle_) DisposeHandle(handle_);
    uint32_t bytes = static_cast<uint32_t>(entries.size()) * PositionMapEntryRef::kSize;
    handle_ = NewHandleClear(bytes);
    HLock(handle_);
    host::Addr32 a = HandleData(handle_);
    for (size_t i = 0; i < entries.size(); ++i)
      PositionMapEntryRef(host::HostPtr(a + static_cast<uint32_t>(i) * PositionMapEntryRef::kSize))
          .Set(entries[i].left, entries[i].clock, entries[i].x);
    AxisMapState() = AxisMapFixtureState{a, bytes, multiplier, shift};
    ResetMapLookup();
    SetScoreAxisSource(AxisOfTestMap);
  }
  Handle handle_ = 0;
};

TEST_F(TimeAxisMapTest, ClockToXInterpolatesInAnyOrder) {
  TestEditorWindow window(-1, 28744);
  Place(window.address(), 5, 0, 30, 0);  // the zoom step does not matter with a map
  struct Case {
    int32_t clock;
    int32_t units;
  };
  const Case cases[] = {
      {kAxisBar1, 0},
      {kAxisBar1 + 1920 * 256, 50},                 // halfway to the second entry
      {kAxisBar1 + 3840 * 256, 100},                // on an entry
      {kAxisBar1 + 3840 * 256 + 0x7F, 100},         // low 8 bits cleared first
      {kAxisBar1 + 5760 * 256, 200},
      {kAxisBar1 + 8000 * 256, 300},                // between two entries of one x
      {kAxisBar1 + 12000 * 256, 300 + (3360 * 400 + 3360) / 6720},  // rounded to nearest
      {kAxisBar1 - 1920 * 256, -50},                // before the first: the first two extrapolate
  };
  // Fresh lookups, ascending walks and descending walks give one answer.
  std::vector<int> orders[3];
  for (int i = 0; i < 8; ++i) orders[1].push_back(i), orders[2].push_back(7 - i);
  for (int k = 0; k < 3; ++k) {
    for (int i : k == 0 ? orders[1] : orders[k]) {
      if (k == 0) ResetMapLookup();
      const Case& c = cases[i];
      EXPECT_EQ(ClockToX(window.address(), c.clock), 40 + c.units) << k << " " << i;
    }
  }
  // The score scale: pixels = units x multiplier >> shift; the relative
  // form adds the (absent) sequence start.
  Use(kAxisScoreMap, 3, 1);
  EXPECT_EQ(ClockToX(window.address(), kAxisBar1 + 7680 * 256), 40 + 450);
  EXPECT_EQ(PositionToX(window.address(), kAxisBar1 + 3840 * 256), 40 + 150);
  EXPECT_EQ(MapLookup().found, 1);
  EXPECT_EQ(MapLookup().before, 0);
}

TEST_F(TimeAxisMapTest, OverrideAndPageView) {
  TestEditorWindow window(-1, 28744);
  Place(window.address(), 12, 0, 0, 0);
  PositionMap map = AxisOfTestMap(window.address()).map;
  ASSERT_EQ(map.count, 6);
  // The score's page view converts linearly while no override is set.
  EditorWindowRef(window.address()).SetViewFlags(0x0800);
  EXPECT_EQ(ClockToX(window.address(), kAxisBar1 + 80 * 256 * 7), 17);
  // With the override from entry 2, a clock before it extrapolates entries 2 and 3.
  SetMapOverride(map, 2);
  EXPECT_EQ(ClockToX(window.address(), kAxisBar1 + 7680 * 256), 310);
  EXPECT_EQ(ClockToX(window.address(), kAxisBar1 + 15360 * 256), 710);
  EXPECT_EQ(XToClock(window.address(), 310 + 200), kAxisBar1 + 8640 * 256 + 6720 * 256 / 2);
  ResetMapLookup();
  EditorWindowRef(window.address()).SetViewFlags(0);
  EXPECT_EQ(ClockToX(window.address(), kAxisBar1 + 15360 * 256), 710);
}

TEST_F(TimeAxisMapTest, XToClockAndLeftEdges) {
  TestEditorWindow window(-1, 28744);
  Place(window.address(), 0, 20, 0, 10);  // origin 0
  struct Case {
    int32_t x;
    int32_t clock;
  };
  const Case cases[] = {
      {0, kAxisBar1},
      {50, kAxisBar1 + 1920 * 256},
      {300, kAxisBar1 + 7680 * 256},  // the entry before shares the x: its clock
      {500, kAxisBar1 + 8640 * 256 + 3360 * 256},
      {-100000, kLeastPosition},
  };
  for (const Case& c : cases) EXPECT_EQ(XToClock(window.address(), c.x), c.clock) << c.x;
  EXPECT_EQ(XToPosition(window.address(), 50), kAxisBar1 + 1920 * 256);
  // Left edges: 0, 94, 294, 290, 698.
  EXPECT_EQ(ClockToXLeft(window.address(), kAxisBar1 + 3840 * 256), 94);
  EXPECT_EQ(ClockToXLeft(window.address(), kAxisBar1 + 1920 * 256), 47);
  EXPECT_EQ(leftxtogclock(window.address(), 47), (kAxisBar1 + 1920 * 256) & ~0xFF);
  EXPECT_EQ(leftxtogclock(window.address(), 194), kAxisBar1 + 3840 * 256 + 1920 * 256);
  EXPECT_TRUE(alerts().empty());
  // The map's first two entries share a left edge (a clef before the first
  // note): left of it the alert shows and the second entry's clock answers.
  Use({{0, kAxisBar1, 0}, {0, kAxisBar1 + 960 * 256 + 0x40, 0}, {0, kAxisBar1 + 1920 * 256, 100},
       {0, kEndOfListPosition, 0x7FFFFFF}},
      1, 0);
  EXPECT_EQ(leftxtogclock(window.address(), 50), kAxisBar1 + 1440 * 256);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(leftxtogclock(window.address(), 0), kAxisBar1 + 960 * 256);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][dx = 0 in leftxtogclock][Oh]");
}

TEST_F(TimeAxisMapTest, AMapWithoutEndEntryStaysInsideItsBlock) {
  Use({{0, kAxisBar1, 0}, {0, kAxisBar1 + 3840 * 256, 100}}, 1, 0);
  TestEditorWindow window(-1, 28744);
  Place(window.address(), 0, 0, 0, 0);
  EXPECT_EQ(AxisOfTestMap(window.address()).map.count, 2);
  EXPECT_EQ(ClockToX(window.address(), kAxisBar1 + 7680 * 256), 10 + 200);
  EXPECT_EQ(XToClock(window.address(), 10 + 200), kAxisBar1 + 7680 * 256);
}

TEST_F(TimeAxisTest, LinearPseudoMapFollowsTheZoom) {
  TestEditorWindow window(-1, kAxisOnlyType);
  Place(window.address(), 19, 0, 0, 0);  // 960 ticks per pixel
  PositionMap m = LinearPseudoMap(window.address());
  ASSERT_EQ(m.count, 3);
  EXPECT_EQ(m.Entry(0).Clock(), kAxisBar1);
  EXPECT_EQ(m.Entry(0).X(), 0);
  EXPECT_EQ(m.Entry(1).Clock(), 0x7E630000);
  EXPECT_EQ(m.Entry(1).X(), ((0x7E630000 - kAxisBar1) >> 8) / 960);
  EXPECT_EQ(m.Entry(2).Clock(), kEndOfListPosition);
  EXPECT_EQ(m.Entry(2).X(), 0x7FFFFFFF);
  Place(window.address(), 0, 0, 0, 0);
  EXPECT_EQ(LinearPseudoMap(window.address()).Entry(1).X(), (0x7E630000 - kAxisBar1) >> 8);
}

}  // namespace
}  // namespace orvandel::testing
