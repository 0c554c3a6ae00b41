// The transport window's legend, its Record button and its first place: at
// every size level the title and every group label are laid out once, over
// (or under) their own fields, inside the area and apart from each other
// and from every field; the open window paints each label's text with
// nothing drawn over it and the Record button's symbol in the ink of the
// other main buttons; the first placement keeps the window's left and top
// edges on a screen smaller than the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/transport_operations.h"
#include "engine/windows/transport_drawing.h"
#include "engine/windows/transport_fields.h"
#include "engine/windows/transport_layout.h"
#include "engine/windows/transport_window.h"
#include "host/gdi.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "platform/cell_text.h"
#include "platform/drawing_primitives.h"
#include "platform/font_cache.h"
#include "platform/window_manager.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/platform/window_test_support.h"
#include "tests/song/song_fixture.h"

namespace orvandel {
namespace {

using F = TransportField;

constexpr int kLegendLevels[] = {0, 1, 2, 17, 18, 19, 20, 21, 22, 23};

bool LegendBoxesMeet(const TransportBox& a, const TransportBox& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The legend entry a label's text is, or -1.
int LegendEntryOf(const TransportLabel& label) {
  for (int i = 0; i < kTransportLegendCount; ++i)
    if (label.text && std::string(label.text) == TransportLegendString(i)) return i;
  return -1;
}

// The field a legend entry names, and whether the label lies under the
// group (the lower row's labels) rather than over it.
struct LegendOwner {
  F field;
  bool below;
};
LegendOwner OwnerOf(int entry, const TransportLayoutState& state) {
  switch (entry) {
    case kTransportLegendTitle: return {F::kRecord, false};
    case kTransportLegendPosition: return {F::kSmpteTime, false};
    case kTransportLegendCycle: return {F::kCycle, false};
    case kTransportLegendRewind: return {F::kRewind, true};
    case kTransportLegendForward: return {F::kForward, true};
    case kTransportLegendClick: return {state.recording ? F::kClickRecord : F::kClickPlay, false};
    case kTransportLegendLocator: return {F::kLeftLocator, false};
    case kTransportLegendTempo: return {F::kTempo, false};
    case kTransportLegendSignature: return {F::kDivision, true};
    case kTransportLegendActivity: return {F::kActivity, false};
    default: return {F::kSongEnd, false};
  }
}

// Every label of a layout in the area (x, y, w, h): inside it, apart from
// every other label and from every box the layout shows, over the columns
// of its own field, above it (or below the lowest box of its group).
// Answers the entries laid out.
std::set<int> ExpectLabelsApart(const TransportLayout& l, const TransportMetrics& m, int x, int y, int w, int h,
                                const TransportLayoutState& state, const std::string& what) {
  std::set<int> entries;
  std::vector<TransportBox> boxes;
  for (const TransportBox& b : l.fields)
    if (b.shown) boxes.push_back(b);
  for (const TransportBox& b : {l.iconField, l.songName})
    if (b.shown) boxes.push_back(b);
  for (int i = 0; i < l.labelCount; ++i) {
    const TransportLabel& label = l.labels[static_cast<size_t>(i)];
    const int entry = LegendEntryOf(label);
    EXPECT_GE(entry, 0) << what << " label " << i;
    if (entry < 0) continue;
    EXPECT_TRUE(entries.insert(entry).second) << what << " \"" << label.text << "\" twice";
    const TransportBox box = label.Box();
    const std::string name = what + " \"" + label.text + "\"";
    EXPECT_EQ(box.w, TransportLegendWidth(m, entry)) << name;
    EXPECT_GT(box.w, 0) << name;
    EXPECT_EQ(box.h, m.labelHeight) << name;
    EXPECT_GE(box.x, x) << name;
    EXPECT_GE(box.y, y) << name;
    EXPECT_LE(box.x + box.w, x + w) << name;
    EXPECT_LE(box.y + box.h, y + h) << name;
    for (int j = i + 1; j < l.labelCount; ++j)
      EXPECT_FALSE(LegendBoxesMeet(box, l.labels[static_cast<size_t>(j)].Box()))
          << name << " and \"" << l.labels[static_cast<size_t>(j)].text << "\"";
    for (const TransportBox& b : boxes)
      EXPECT_FALSE(LegendBoxesMeet(box, b)) << name << " over a field at " << b.x << "," << b.y;
    const LegendOwner owner = OwnerOf(entry, state);
    const TransportBox& field = l.Of(owner.field);
    EXPECT_TRUE(field.shown) << name << " without its field";
    if (!field.shown) continue;
    EXPECT_TRUE(box.x < field.x + field.w && field.x < box.x + box.w) << name << " off its field's columns";
    if (owner.below) {
      EXPECT_GE(box.y, field.y + field.h) << name << " under its group";
    } else {
      EXPECT_LE(box.y + box.h, field.y) << name << " over its group";
    }
  }
  return entries;
}

class TransportLegendLayoutTest : public testing::SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    TransportState() = TransportWindowState{};
  }
  void TearDown() override {
    host::SetVirtualMonitors({});
    TransportState() = TransportWindowState{};
    SongFixture::TearDown();
  }
};

TEST_F(TransportLegendLayoutTest, AtEveryLevelEveryLabelIsLaidOutOnceApartFromTheOthersAndTheFields) {
  const uint16_t optionSets[] = {kTransportLegend, kTransportLegend | kTransportSlider};
  const TransportLayoutState states[] = {{false, false}, {true, true}};
  for (int level : kLegendLevels) {
    const TransportMetrics m = TransportMetricsOf(level);
    for (uint16_t options : optionSets) {
      TransportWindowState s;
      s.sizeLevel = static_cast<int16_t>(level);
      s.options = options;
      MeasureTransport(s);
      const int w = s.clientWidth - 8, h = s.clientHeight - 6;
      const uint16_t flags = static_cast<uint16_t>(options | kTransportWindowLayout);
      for (const TransportLayoutState& state : states) {
        const std::string what = "level " + std::to_string(level) + " options " + std::to_string(options) +
                                 (state.recording ? " recording" : " plain");
        const TransportLayout l = LayoutTransport(4, 3, w, h, flags, m, state);
        const std::set<int> entries = ExpectLabelsApart(l, m, 4, 3, w, h, state, what);
        EXPECT_EQ(static_cast<int>(entries.size()), kTransportLegendCount) << what << ": every label";
        if (options & kTransportSlider) {
          EXPECT_TRUE(l.Of(F::kPositionSlider).shown) << what;
        }
      }
    }
  }
}

TEST_F(TransportLegendLayoutTest, LabelsThatWouldMeetMoveRightAndTheirTextsAreMeasured) {
  // Given widths: the label before reaches past the next label's place,
  // which then starts after it; a label ending at its field's right edge
  // that would meet the one before starts after it.
  TransportMetrics m{12, 6, 10, 5};
  for (int i = 0; i < kTransportLegendCount; ++i) m.legendWidths[static_cast<size_t>(i)] = 10;
  m.legendWidths[kTransportLegendCycle] = 40;
  const TransportMeasure size = TransportSizeFor(m, kTransportLegend);
  const uint16_t flags = kTransportLegend | kTransportWindowLayout;
  const TransportLayout l = LayoutTransport(0, 0, size.width, size.height, flags, m, {});
  ExpectLabelsApart(l, m, 0, 0, size.width, size.height, {}, "wide cycle label");
  const TransportLabel* cycle = nullptr;
  const TransportLabel* click = nullptr;
  for (int i = 0; i < l.labelCount; ++i) {
    const TransportLabel& label = l.labels[static_cast<size_t>(i)];
    if (LegendEntryOf(label) == kTransportLegendCycle) cycle = &label;
    if (LegendEntryOf(label) == kTransportLegendClick) click = &label;
  }
  ASSERT_NE(cycle, nullptr);
  ASSERT_NE(click, nullptr);
  EXPECT_EQ(cycle->Left(), l.Of(F::kCycle).x) << "at its field";
  EXPECT_GT(click->Left(), cycle->Left() + cycle->width) << "after the cycle label";
  EXPECT_GT(click->Left() + click->width, l.Of(F::kClickPlay).x + l.Of(F::kClickPlay).w)
      << "moved past the right edge it would end at";
  // Unmeasured texts take their length in the small font's character width;
  // measured ones their measure.
  const TransportMetrics plain{12, 6, 10, 5};
  EXPECT_EQ(TransportLegendWidth(plain, kTransportLegendClick), 9 * 5);
  EXPECT_EQ(TransportLegendWidth(plain, kTransportLegendTitle), 10 * 5);
  EXPECT_EQ(TransportLegendWidth(m, kTransportLegendCycle), 40);
  EXPECT_EQ(TransportLegendWidth(m, kTransportLegendCount), 0);
  EXPECT_EQ(TransportLegendString(kTransportLegendCount), nullptr);
  EXPECT_EQ(TransportLegendString(-1), nullptr);
}

TEST_F(TransportLegendLayoutTest, InANarrowerAreaOnlyTheLabelsOfShownFieldsAreLaidOut) {
  for (int level : {0, 2, 20}) {
    const TransportMetrics m = TransportMetricsOf(level);
    const TransportMeasure full = TransportSizeFor(m, kTransportLegend);
    const uint16_t flags = kTransportLegend | kTransportWindowLayout;
    for (int cut : {0, 40, 150, 300, 420}) {
      const int w = full.width - cut;
      const std::string what = "level " + std::to_string(level) + " cut " + std::to_string(cut);
      const TransportLayout l = LayoutTransport(0, 0, w, full.height, flags, m, {});
      const std::set<int> entries = ExpectLabelsApart(l, m, 0, 0, w, full.height, {}, what);
      EXPECT_EQ(entries.count(kTransportLegendPosition), l.Of(F::kSmpteTime).shown ? 1u : 0u) << what;
      EXPECT_EQ(entries.count(kTransportLegendSongEnd), l.Of(F::kSongEnd).shown ? 1u : 0u) << what;
      EXPECT_EQ(entries.count(kTransportLegendTitle), 1u) << what;
    }
  }
  // Without the legend no label, with it but too low for the lower line
  // only the upper line.
  const TransportMetrics m = TransportMetricsOf(2);
  const TransportMeasure full = TransportSizeFor(m, kTransportLegend);
  EXPECT_EQ(LayoutTransport(0, 0, full.width, full.height, kTransportWindowLayout, m, {}).labelCount, 0);
  const TransportLayout low =
      LayoutTransport(0, 0, full.width, full.height - m.labelHeight, kTransportLegend | kTransportWindowLayout, m, {});
  const std::set<int> entries = ExpectLabelsApart(low, m, 0, 0, full.width, full.height - m.labelHeight, {}, "low");
  EXPECT_EQ(entries.count(kTransportLegendRewind), 0u);
  EXPECT_EQ(entries.count(kTransportLegendSignature), 0u);
  EXPECT_EQ(entries.count(kTransportLegendCycle), 1u);
}

TEST_F(TransportLegendLayoutTest, TheFirstPlacementKeepsTheWindowOnTheScreensOrigin) {
  const int frame = host::GetSystemMetrics(host::SM_CXFRAME);
  TransportWindowState s;
  s.sizeLevel = 2;
  s.options = kTransportLegend;
  const TransportMeasure size = TransportSizeFor(TransportMetricsOf(2), s.options);
  struct Case {
    int screenW, screenH;
  };
  const Case cases[] = {
      {1280, 1024},                                   // room on both sides: centred at the bottom
      {size.width + 2 * frame - 40, 1024},            // narrower than the window
      {1280, size.height + 2 * frame - 30},           // lower than the window
      {size.width / 2, size.height / 2},              // both
      {size.width + 2 * frame, size.height + 2 * frame},  // just as large
  };
  for (const Case& c : cases) {
    host::SetVirtualMonitors({host::VirtualMonitor{host::RECT{0, 0, c.screenW, c.screenH}, host::RECT{}, true}});
    ForgetTransportPlacement();
    ASSERT_TRUE(MeasureTransport(s)) << "placed at the run's first measure";
    const int spareW = c.screenW - 2 * frame - size.width, spareH = c.screenH - 2 * frame - size.height;
    const std::string what = std::to_string(c.screenW) + "x" + std::to_string(c.screenH);
    EXPECT_GE(s.x, 0) << what;
    EXPECT_GE(s.y, 0) << what;
    if (spareW >= 0) {
      EXPECT_LE(std::abs(2 * s.x - spareW), 1) << what << ": centred";
    } else {
      EXPECT_EQ(s.x, 0) << what << ": at the left edge";
    }
    EXPECT_EQ(s.y, std::max(0, spareH)) << what << ": at the bottom, or the top when lower";
    // A later measure keeps the place.
    TransportWindowState later = s;
    later.x = later.y = -7;
    EXPECT_FALSE(MeasureTransport(later)) << what;
    EXPECT_EQ(later.x, -7) << what;
  }
}

// The open window as it paints its legend and main buttons.
class TransportLegendPaintTest : public testing::TransportWindowFixture {
 protected:
  void SetUp() override {
    TransportWindowFixture::SetUp();
    SetActiveSong(song);
  }
  using TransportWindowFixture::Pixels;
  static std::vector<host::COLORREF> Pixels(WindowRecord* r, const TransportBox& b) {
    return Pixels(r, b.x, b.y, b.w, b.h);
  }
  static host::COLORREF PixelAt(WindowRecord* r, int x, int y) { return Pixel(r, x, y); }
  // One label's text alone on the erased box, as the legend draws it.
  static inline TransportLabel alone{};
  static void DrawLabelAlone() {
    PushSmallFont();
    const TransportBox b = alone.Box();
    EraseBox(b.x, b.y, b.w, b.h);
    DrawTextAt(b.x, b.y, alone.text);
    PopFont();
  }
};

TEST_F(TransportLegendPaintTest, AtEveryLevelEachLabelShowsItsTextWithNothingDrawnOverIt) {
  WindowRecord* r = OpenWindowOfType(WT_TRANSPORT, 0);
  ASSERT_NE(r, nullptr);
  host::automation::RunUntilIdle();
  ASSERT_TRUE(TransportState().options & kTransportLegend) << "a new window shows its legend";
  for (int level : kLegendLevels) {
    TransportLevelMenuCommand(level);
    host::automation::RunUntilIdle();
    const TransportLayout l = TransportWindowLayout();
    ASSERT_EQ(l.labelCount, kTransportLegendCount) << level;
    for (int i = 0; i < l.labelCount; ++i) {
      const TransportLabel& label = l.labels[static_cast<size_t>(i)];
      const std::string what = "level " + std::to_string(level) + " \"" + label.text + "\"";
      const std::vector<host::COLORREF> painted = Pixels(r, label.Box());
      ASSERT_FALSE(painted.empty()) << what;
      EXPECT_GT(std::set<host::COLORREF>(painted.begin(), painted.end()).size(), 1u) << what << ": ink shows";
      // The text drawn alone on its erased box leaves the pixels the window
      // painted: the text is there, and no field or other label drew over it.
      alone = label;
      CallWindowHandler(r, &DrawLabelAlone);
      EXPECT_EQ(Pixels(r, label.Box()), painted) << what;
    }
  }
}

TEST_F(TransportLegendPaintTest, AtEveryLevelTheRecordButtonShowsItsSymbolInTheInkOfTheOthers) {
  WindowRecord* r = OpenWindowOfType(WT_TRANSPORT, 0);
  ASSERT_NE(r, nullptr);
  host::automation::RunUntilIdle();
  for (int level : kLegendLevels) {
    TransportLevelMenuCommand(level);
    host::automation::RunUntilIdle();
    const TransportLayout l = TransportWindowLayout();
    const TransportBox& record = l.Of(F::kRecord);
    const TransportBox& stop = l.Of(F::kStop);
    ASSERT_TRUE(record.shown && stop.shown) << level;
    // The stop symbol is a filled square in the button's middle: its ink.
    const host::COLORREF ink = PixelAt(r, stop.x + stop.w / 2, stop.y + stop.h / 2);
    auto inkIn = [&](const TransportBox& b) {
      const std::vector<host::COLORREF> px = Pixels(r, TransportBox{b.x + 2, b.y + 2, b.w - 4, b.h - 4, true});
      return static_cast<int>(std::count(px.begin(), px.end(), ink));
    };
    const int stopInk = inkIn(stop), recordInk = inkIn(record);
    ASSERT_GT(stopInk, 0) << level;
    EXPECT_EQ(PixelAt(r, record.x + record.w / 2, record.y + record.h / 2), ink) << level << ": the disc's middle";
    // A disc in the square of the stop symbol covers about 79% of it.
    EXPECT_GE(recordInk * 100, stopInk * 65) << level;
    // Its corners stay clear: a disc, not a square.
    EXPECT_LT(recordInk, stopInk) << level;
    EXPECT_NE(PixelAt(r, record.x + record.w / 2 - record.w / 4 + 1, record.y + record.h / 2 - record.h / 4 + 1), ink)
        << level << ": the symbol's corner";
  }
}

}  // namespace
}  // namespace orvandel
