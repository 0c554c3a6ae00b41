// The event list's layout: the kind filter with its sign-widened meta
// bits, the list font by zoom step, kind names and captions, counting and
// skipping rows (with and without an event, stopping at the selection, a
// filter hiding notes), the focus offset, the scroll limits and the
// deselection of hidden events.
#include "editors/event_list/event_list_layout.h"

#include <gtest/gtest.h>

#include "editors/event_list/event_list_view.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kLayoutBar1 = 0x960000;
constexpr int32_t kLayoutBeat = 0x3C000;

TEST(EventListFilter, BitsByStatusAndTheSignForMetaKinds) {
  struct Case {
    int16_t filter;
    uint8_t status;
    bool hidden;
  };
  const Case cases[] = {
      {0, 0x90, false},          {kFilterNotes, 0x90, true},  {kFilterNotes, 0x80, true},
      {kFilterNotes, 0xB0, false}, {kFilterControl, 0xB5, true}, {kFilterProgram, 0xC0, true},
      {kFilterPitchBend, 0xE0, true}, {kFilterChannelPressure, 0xD0, true}, {kFilterPolyPressure, 0xA0, true},
      {0x0080, 0xF0, true},     {0x7FFF, 0x20, false},       {0x7FFF, 0x60, false},
      {static_cast<int16_t>(0x8000), 0x20, true}, {static_cast<int16_t>(0x8000), 0x70, true},
      {static_cast<int16_t>(0x8000), 0x90, false}, {kMatrixFilterMask, 0x90, false},
      {kMatrixFilterMask, 0x80, false}, {kMatrixFilterMask, 0xB0, true}, {kMatrixFilterMask, 0x20, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KindHidden(c.filter, c.status), c.hidden) << std::hex << c.filter << " " << int{c.status};
}

TEST(EventListFonts, FontByZoomStep) {
  const int expected[] = {100, 11, 13, 15, 16, 17, 18, 19, 20, 21};
  for (int step = 0; step < 10; ++step) EXPECT_EQ(ListFontForZoom(step), expected[step]) << step;
  EXPECT_EQ(ListFontForZoom(13), 16);
}

TEST(EventListNames, KindNamesAndTheHexSysExName) {
  EXPECT_EQ(ListKindName(0x90, false), " Note  ");
  EXPECT_EQ(ListKindName(0x00, false), "Unused ");
  EXPECT_EQ(ListKindName(0xE3, false), "PitchBd");
  EXPECT_EQ(ListKindName(0xF0, false), "SysEx  ");
  EXPECT_EQ(ListKindName(0xF0, true), "   $F0");
  for (int s = 0; s < 256; s += 16) EXPECT_EQ(ListKindName(static_cast<uint8_t>(s), false).size(), 7u) << s;
}

TEST(EventListCaptions, SetsAndTheirColumns) {
  EXPECT_EQ(CaptionSetOf(WT_TEMPO_LIST, false, false), CaptionSet::kTempo);
  EXPECT_EQ(CaptionSetOf(WT_EVENT_LIST, true, true), CaptionSet::kFolderEnd);
  EXPECT_EQ(CaptionSetOf(WT_EVENT_LIST, false, true), CaptionSet::kEventsEnd);
  const std::vector<CaptionSegment> events = SplitCaption(CaptionText(CaptionSet::kEvents));
  ASSERT_EQ(events.size(), 7u);
  const std::pair<const char*, int> want[] = {{"", 0},     {" Position", 2}, {" Status", 15}, {" Cha", 22},
                                              {" Num", 27}, {" Val", 31},     {" Length/Info", 35}};
  for (size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].text, want[i].first);
    EXPECT_EQ(events[i].column, want[i].second);
  }
  const std::vector<CaptionSegment> tempo = SplitCaption(CaptionText(CaptionSet::kTempo));
  ASSERT_EQ(tempo.size(), 3u);
  EXPECT_EQ(tempo[1].text, " Bar  Position");
  EXPECT_EQ(tempo[2].column, 23);
  EXPECT_EQ(SplitCaption(CaptionText(CaptionSet::kFolderEnd)).back().text, " End Position");
  // A width byte that is itself '@' advances one character.
  std::string odd = "A@@B@";
  odd += '\x03';
  const std::vector<CaptionSegment> s = SplitCaption(odd);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[1].column, 1);
}

class EventListRowsTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    seq_ = NewSeqWith({Note(kLayoutBar1, 60, 100), Length(61440), Controller(kLayoutBar1, 7, 1),
                       Note(kLayoutBar1 + kLayoutBeat, 62, 90, true), Length(61440), Controller(kLayoutBar1 + kLayoutBeat, 10, 64),
                       Note(kLayoutBar1 + 2 * kLayoutBeat, 64, 80), Length(61440)});
    list_ = Events(seq_);
  }
  int32_t seq_ = -1;
  Ptr32 list_ = 0;
};

TEST_F(EventListRowsTest, CountListRowsWithAndWithoutAnEvent) {
  const RowFilter all{0, true};
  EXPECT_EQ(CountListRows(list_, kLayoutBar1, all, 0, false), 0);
  EXPECT_EQ(CountListRows(list_, kLayoutBar1 + 1, all, 0, false), 2);
  EXPECT_EQ(CountListRows(list_, kLayoutBar1 + kLayoutBeat, all, 0, false), 2);
  EXPECT_EQ(CountAllRows(list_, all), 5);
  // Up to a given event among those at its position.
  EXPECT_EQ(CountListRows(list_, kLayoutBar1 + kLayoutBeat, all, EventAt(seq_, 3), false), 3);
  EXPECT_EQ(CountListRows(list_, kLayoutBar1, all, EventAt(seq_, 1), false), 1);
  // Stopping at the first selected event; -1 when none before the position.
  EXPECT_EQ(CountListRows(list_, 0x7F000000, all, 0, true), 2);
  EXPECT_EQ(CountListRows(list_, kLayoutBar1 + 1, all, 0, true), -1);
  // Continuation cells count with the hide flag clear.
  EXPECT_EQ(CountAllRows(list_, {0, false}), 8);
  // A filter that hides notes hides their length cells too.
  EXPECT_EQ(CountAllRows(list_, {kFilterNotes, true}), 2);
  EXPECT_EQ(CountAllRows(list_, {kFilterNotes, false}), 2);
  EXPECT_EQ(EventOfRow(list_, 1, {kFilterNotes, true}), EventAt(seq_, 3));
  EXPECT_EQ(EventOfRow(list_, 2, {kFilterNotes, true}), 0u);
  // An empty list.
  const int32_t empty = NewSequence();
  EXPECT_EQ(CountAllRows(Events(empty), all), 0);
}

TEST_F(EventListRowsTest, SkipListRowsStopsOnTheRowHoldingTheOffset) {
  const RowFilter all{0, true};
  RowSkip s = SkipListRows(list_, 0, 16, all);
  EXPECT_EQ(s.cursor, EventAt(seq_, 0));
  EXPECT_EQ(s.offset, 0);
  s = SkipListRows(list_, 16 * 2 + 5, 16, all);
  EXPECT_EQ(s.cursor, EventAt(seq_, 2));
  EXPECT_EQ(s.offset, 5);
  EXPECT_EQ(s.lastEvent, EventAt(seq_, 2));
  // Hidden rows take no height.
  s = SkipListRows(list_, 16, 16, {kFilterNotes, true});
  EXPECT_EQ(s.cursor, EventAt(seq_, 3));
  // Past the end: the cursor is the end marker, the offset what is left.
  s = SkipListRows(list_, 16 * 9, 16, all);
  EXPECT_EQ(s.cursor, EndMarkerOf(seq_));
  EXPECT_EQ(s.offset, 16 * 4);
  EXPECT_EQ(s.lastEvent, EventAt(seq_, 4));
}

TEST_F(EventListRowsTest, FocusOffsetAndScrollLimits) {
  TestEditorWindow window(static_cast<int16_t>(seq_));
  EventListWindowRef w(window.address());
  w.SetHeight(300);
  w.SetRowHeight(0);
  // 150 - 32 = 118, snapped to rows of 16 (the row height 0 became 16).
  EXPECT_EQ(ListFocusOffset(window.address()), 112);
  EXPECT_EQ(w.RowHeight(), 16);
  w.SetRowHeight(13);
  EXPECT_EQ(ListFocusOffset(window.address()), 117);
  w.SetHeight(20);
  EXPECT_EQ(ListFocusOffset(window.address()), -26);
  w.SetView2(kListView2Bare);
  EXPECT_EQ(ListFocusOffset(window.address()), 0);
  // Limits: least one row minus the focus; most raised by the visible
  // height less two rows and the focus, plus 1; never below 0.
  const ListScrollRange r = ListScrollRangeFor(500, 300, 20, 16, 16, 112);
  EXPECT_EQ(r.least, 16 - 112);
  EXPECT_EQ(r.most, 500 + (300 - 20 - 16) - 32 - 112 + 1);
  EXPECT_EQ(ListScrollRangeFor(0, 10, 20, 16, 16, 112).most, 0);
}

TEST_F(EventListRowsTest, DeselectHiddenEventsClearsOnlyHiddenKinds) {
  // Select a controller too, then hide controllers.
  SetCellSelected(EventAt(seq_, 3), true);
  TestEditorWindow window(static_cast<int16_t>(seq_));
  EventListWindowRef(window.address()).SetFilterMask(kFilterControl);
  ResetChangeNotices();
  EXPECT_TRUE(DeselectHiddenEvents(window.address()));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 3)));
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 2)));
  EXPECT_EQ(NoticesOf(CN_SELECTION).size(), 1u);
  EXPECT_FALSE(DeselectHiddenEvents(window.address()));
  // The matrix hides everything but notes.
  SetCellSelected(EventAt(seq_, 1), true);
  TestEditorWindow matrix(static_cast<int16_t>(seq_), WT_MATRIX);
  EXPECT_TRUE(DeselectHiddenEvents(matrix.address()));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 2)));
  // Other windows change nothing.
  SetCellSelected(EventAt(seq_, 1), true);
  TestEditorWindow arrange(static_cast<int16_t>(seq_), WT_ARRANGE);
  EXPECT_FALSE(DeselectHiddenEvents(arrange.address()));
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1)));
}

TEST_F(EventListRowsTest, WindowFontResetsAStored13) {
  TestEditorWindow window(static_cast<int16_t>(seq_));
  EventListWindowRef w(window.address());
  w.SetZoomV(13);
  EXPECT_EQ(ListFontOfWindow(window.address()), 16);
  EXPECT_EQ(w.ZoomV(), 4);
}

}  // namespace
}  // namespace orvandel::testing
