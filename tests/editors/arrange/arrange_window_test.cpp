// The arrange window on the screen: its content procedure forces the view
// bytes and keeps the content width and height caches; the rows, the empty
// area and the corner handle are walked for hit tests; the ruler strip
// inverts the locator bands; catch scrolls the window on at the right edge;
// the corner drag's sizes; the boxes `arrange list` reports; dropped files.
#include "editors/arrange/arrange_window.h"
#include "editors/arrange/launch_boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editors/arrange/arrange_script.h"
#include "editors/arrange/arrange_updates.h"
#include "editors/arrange/outline_drag.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/draw_flags.h"
#include "editors/common/position_follow.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/time_axis.h"
#include "editors/common/window_views.h"
#include "forms/editor_frame.h"
#include "forms/hand_scroll.h"
#include "forms/walk_context.h"
#include "platform/arrange_window_record.h"
#include "platform/document_order.h"
#include "platform/window_types.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_header.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

namespace fs = std::filesystem;
constexpr int32_t kOneBar = 0xF0000;

class ArrangeWindowTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    folder = NewFolder(3);
    SequenceRef(GetSeqPtr(folder)).SetParent(root);
    SequenceRef(GetSeqPtr(folder)).SetLength(8 * kOneBar);
  }
  void CloseWindows() override {
    if (record) CloseWindowRecord(record);
    record = nullptr;
  }

  WindowRecord* Open(int32_t sequence) {
    record = OpenWindowOfType(WT_ARRANGE, sequence);
    EXPECT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    return record;
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  void Redraw() {
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
  }
  // A Launch of a new one-bar sequence at a bar of the folder, on a track.
  Ptr32 Place(int bar, int32_t track, const char* name) {
    const int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
    SequenceRef(GetSeqPtr(seq)).SetMarkedName(' ', name);
    SequenceRef(GetSeqPtr(seq)).SetLength(kOneBar);
    return CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset() + (bar - 1) * kOneBar, seq, track, false);
  }

  int32_t folder = 0;
  WindowRecord* record = nullptr;
};

TEST_F(ArrangeWindowTest, DrawingForcesTheViewAndKeepsTheCaches) {
  Open(folder);
  EditorWindowRef w(Window());
  for (int k = 1; k <= 4; ++k) w.SetViewByte(k, 0xFF);
  w.SetCachedWidth(0);
  Redraw();
  EXPECT_EQ(w.ViewByte(1), 0);
  EXPECT_EQ(w.ViewByte(2), 0);
  EXPECT_EQ(w.ViewByte(3), 4);
  EXPECT_EQ(w.ViewByte(4), 0x01) << "only the catch bit stays";
  // The width cache: the scroll plus the x of the folder's end.
  EXPECT_EQ(static_cast<int32_t>(w.CachedWidth()),
            w.ScrollX() + PositionToX(Window(), kBarOnePosition + 8 * kOneBar));
  // The height cache: the rows, one row more and 4 pixels.
  const int h = ArrangeRowHeight(Window());
  EXPECT_EQ(static_cast<int>(w.CachedHeight()), 3 * h + h + 4);
  EXPECT_EQ(ArrangeDrawFlags(), kDrawFlagsDefault);
  EXPECT_EQ(TrackToDraw(), -1);
  // A new window: the standard track list and ruler, and the saved second
  // view's defaults.
  EXPECT_EQ(EditorFrameRef(Window()).TrackListWidth(), kDefaultTrackListWidth);
  EXPECT_EQ(EditorFrameRef(Window()).HeaderHeight(), kDefaultRulerHeight);
  EXPECT_EQ(ArrangeWindowRef(Window()).SecondZoomV(), 13);
  EXPECT_EQ(ArrangeWindowRef(Window()).SecondTrackList(), 152);
}

TEST_F(ArrangeWindowTest, APlainSequenceGivesWayToTheRootFolder) {
  const int32_t plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  Open(folder);
  EditorWindowRef(Window()).SetSequence(static_cast<int16_t>(plain));
  Redraw();
  EXPECT_EQ(EditorWindowRef(Window()).Sequence(), root);
}

// What a walk that does not draw meets below the rows.
struct MetBox {
  int x = 0, y = 0, w = 0, h = 0;
  int count = 0;
};
MetBox& BelowRowsMet() {
  static MetBox seen;
  return seen;
}
// Notes the empty-area items offered with the open-ended size of the area
// below the rows (each row offers its own, row-sized, with its boxes).
int NoteBelowRows(SpecItem* item, int x, int y, DataPtr) {
  if (item != EmptyAreaItem() || Walk().h != 9999) return 0;
  MetBox& s = BelowRowsMet();
  s = MetBox{x, y, Walk().w, Walk().h, s.count + 1};
  return 0;
}

TEST_F(ArrangeWindowTest, TheAreaBelowTheRowsIsTheEmptyAreaItem) {
  Open(folder);
  EditorWindowPtr window = Window();
  const int32_t empty = NewFolder(0);
  struct Case {
    int32_t sequence;
    int rows;
    int32_t scroll;
  };
  for (Case c : {Case{folder, 3, 0}, Case{folder, 3, 7}, Case{empty, 0, 0}}) {
    EditorWindowRef(window).SetSequence(static_cast<int16_t>(c.sequence));
    EditorWindowRef(window).SetScrollY(c.scroll);
    WalkContext saved;
    SaveWalkContext(&saved);
    const EndItemCallback savedEnd = WalkEndItemCallback();
    WalkEndItemCallback() = NoteBelowRows;
    Walk().drawing = 0;
    Walk().mode = WALK_HIT;
    Walk().clipTop = 0;
    Walk().clipBottom = 2000;
    Walk().w = 500;
    Walk().h = 300;
    BelowRowsMet() = MetBox{};
    DrawArrangeContent(window, 100, 50, nullptr);
    WalkEndItemCallback() = savedEnd;
    RestoreWalkContext(saved);
    const int h = ArrangeRowHeight(window);
    EXPECT_EQ(BelowRowsMet().count, 1);
    EXPECT_EQ(BelowRowsMet().x, 100);
    EXPECT_EQ(BelowRowsMet().y, std::max(50, 50 - c.scroll + c.rows * h)) << c.rows;
    EXPECT_EQ(BelowRowsMet().w, 9999);
    EXPECT_EQ(BelowRowsMet().h, 9999);
  }
}

// Every item a walk that does not draw meets, in order.
std::vector<std::pair<SpecItem*, MetBox>>& ColumnItemsMet() {
  static std::vector<std::pair<SpecItem*, MetBox>> met;
  return met;
}
int NoteColumnItem(SpecItem* item, int x, int y, DataPtr data) {
  ColumnItemsMet().push_back({item, MetBox{x, y, Walk().w, Walk().h, data ? 1 : 0}});
  return 0;
}

TEST_F(ArrangeWindowTest, TheSideColumnOffersTheCatchSwitchAndTheToolbox) {
  Open(folder);
  EditorWindowPtr window = Window();
  EditorFrameRef w(window);
  struct Case {
    int16_t width;
    int32_t sequence;
    size_t items;  // the catch switch, then the toolbox (the parameter box's rows follow)
  };
  const int32_t plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  for (Case c : {Case{96, folder, 2}, Case{11, folder, 1}, Case{96, plain, 1}}) {
    w.SetLeftHeaderWidth(c.width);
    w.SetSequence(static_cast<int16_t>(c.sequence));
    WalkContext saved;
    SaveWalkContext(&saved);
    const EndItemCallback savedEnd = WalkEndItemCallback();
    WalkEndItemCallback() = NoteColumnItem;
    Walk().drawing = 0;
    Walk().mode = WALK_HIT;
    Walk().clipLeft = 0;
    Walk().clipTop = 0;
    Walk().clipRight = 2000;
    Walk().clipBottom = 2000;
    ColumnItemsMet().clear();
    DrawEditorSideColumn(window, 0, 20, nullptr);
    WalkEndItemCallback() = savedEnd;
    RestoreWalkContext(saved);
    ASSERT_GE(ColumnItemsMet().size(), c.items) << c.width;
    // What follows (the toolbox's further buttons, the parameter box)
    // lies no higher.
    for (size_t i = c.items; i < ColumnItemsMet().size(); ++i)
      EXPECT_GE(ColumnItemsMet()[i].second.y, ColumnItemsMet()[c.items - 1].second.y) << c.width << " item " << i;
    EXPECT_EQ(ColumnItemsMet()[0].first, CatchSwitchItem());
    EXPECT_EQ(ColumnItemsMet()[0].second.x, 4);
    EXPECT_EQ(ColumnItemsMet()[0].second.y, 24);
    EXPECT_EQ(ColumnItemsMet()[0].second.w, 21);
    EXPECT_EQ(ColumnItemsMet()[0].second.h, 21);
    if (c.items > 1) {
      EXPECT_GE(ColumnItemsMet()[1].second.y, 20 + w.HeaderHeight()) << "the toolbox lies below the header";
    }
  }
}

// Beside the catch switch: nothing in the arrange window, the hyper view
// and windows without a time axis; the link switch in the other windows
// with a time axis whose third view byte has bit 4 (30 pixels on in the
// matrix, 27 elsewhere); the transport display in those without it.
TEST_F(ArrangeWindowTest, TheSideColumnsCornerFollowsTheWindowType) {
  Open(folder);
  EditorWindowPtr window = Window();
  EditorFrameRef w(window);
  w.SetLeftHeaderWidth(96);
  struct Case {
    uint16_t type;
    uint8_t view3;
    uint16_t viewWord;
    SideColumnCorner corner;
    int linkX;  // where a walk meets the link switch (0: not met)
  };
  const Case cases[] = {
      {WT_ARRANGE, 4, 0, SideColumnCorner::kCatchOnly, 0},
      {WT_MATRIX, 4, 0, SideColumnCorner::kLinkSwitch, 34},
      {WT_MATRIX, 0x84, 0, SideColumnCorner::kLinkSwitch, 34},
      {WT_MATRIX, 0, 0, SideColumnCorner::kTransport, 0},
      {WT_MATRIX, 4, WT_HYPER, SideColumnCorner::kCatchOnly, 0},
      {WT_HYPER, 4, 0, SideColumnCorner::kCatchOnly, 0},
      {WT_SCORE, 4, 0, SideColumnCorner::kLinkSwitch, 31},
      {WT_SCORE, 0x10, 0, SideColumnCorner::kTransport, 0},
      {WT_EVENT_LIST, 4, 0, SideColumnCorner::kCatchOnly, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    w.SetType(c.type);
    w.SetViewByte(3, c.view3);
    w.SetViewWord(c.viewWord);
    EXPECT_EQ(SideColumnCornerOf(window), c.corner);
    WalkContext saved;
    SaveWalkContext(&saved);
    const EndItemCallback savedEnd = WalkEndItemCallback();
    WalkEndItemCallback() = NoteColumnItem;
    Walk().drawing = 0;
    Walk().mode = WALK_HIT;
    Walk().clipLeft = 0;
    Walk().clipTop = 0;
    Walk().clipRight = 2000;
    Walk().clipBottom = 2000;
    ColumnItemsMet().clear();
    DrawEditorSideColumn(window, 0, 20, nullptr);
    WalkEndItemCallback() = savedEnd;
    RestoreWalkContext(saved);
    ASSERT_FALSE(ColumnItemsMet().empty());
    EXPECT_EQ(ColumnItemsMet()[0].first, CatchSwitchItem());
    const auto link = std::find_if(ColumnItemsMet().begin(), ColumnItemsMet().end(),
                                   [](const auto& met) { return met.first == LinkSwitchItem(); });
    if (c.linkX == 0) {
      EXPECT_EQ(link, ColumnItemsMet().end());
    } else {
      ASSERT_NE(link, ColumnItemsMet().end());
      EXPECT_EQ(link->second.x, c.linkX);
      EXPECT_EQ(link->second.y, 24);
      EXPECT_EQ(link->second.w, kLinkSwitchSize);
      EXPECT_EQ(link->second.h, kLinkSwitchSize);
    }
  }
  w.SetType(WT_ARRANGE);
  w.SetViewWord(0);
}

// A click on the link switch steps through no link, the arrange selection
// and the playing sequence, and keeps the catch bit.
TEST_F(ArrangeWindowTest, TheLinkSwitchStepsThroughTheLinks) {
  struct Case {
    uint8_t before, after;
  };
  for (Case c : {Case{0x00, 0x02}, Case{0x02, 0x04}, Case{0x04, 0x00}, Case{0x06, 0x00}, Case{0x01, 0x03},
                 Case{0x13, 0x15}, Case{0x05, 0x01}}) {
    // A window of its own (the arrange window's drawing keeps only the
    // catch bit).
    TestEditorWindow matrix(static_cast<int16_t>(folder), WT_MATRIX);
    EditorWindowRef w(matrix.address());
    w.SetViewByte(4, c.before);
    WalkContext saved;
    SaveWalkContext(&saved);
    Walk().currentWindow = matrix.address();
    auto* item = reinterpret_cast<RoutineItem*>(LinkSwitchItem());
    EXPECT_EQ(item->click(LinkSwitchItem(), 0, 0, w.ViewByteField(4)), 1);
    RestoreWalkContext(saved);
    EXPECT_EQ(w.ViewByte(4), c.after) << std::hex << int{c.before};
  }
}

TEST_F(ArrangeWindowTest, TheCornerDragHoldsItsSizes) {
  Open(folder);
  EditorFrameRef w(Window());
  w.SetTrackListWidth(100);
  w.SetHeaderHeight(30);
  struct Case {
    bool folderShown;
    int dx, dy;
    int16_t list, header;
  };
  const Case cases[] = {
      {true, 10, 5, 110, 35},   {true, -95, -25, 8, 8},  {true, -46, 0, 54, 30},
      {false, -46, 0, 50, 30},  {false, -49, 0, 50, 30}, {false, -43, 0, 50, 30},
      {false, -42, 0, 58, 30},  {false, -50, 0, 50, 30},
  };
  for (const Case& c : cases) {
    w.SetSequence(static_cast<int16_t>(c.folderShown ? folder : NewSeqWith({})));
    const CornerSizes s = CornerDragSizes(Window(), c.dx, c.dy);
    EXPECT_EQ(s.trackList, c.list) << c.folderShown << " " << c.dx;
    EXPECT_EQ(s.header, c.header) << c.dx << " " << c.dy;
  }
  // The handle: 7 x 7, 6 pixels in from the corner of the list's header.
  w.SetSequence(static_cast<int16_t>(folder));
  const CornerBox box = TrackListCornerBox(Window(), 96, 20);
  EXPECT_EQ(box.x, 96 + 100 - 6 - 7);
  EXPECT_EQ(box.y, 20 + 30 - 6 - 7);
}

TEST_F(ArrangeWindowTest, TheRulerInvertsTheLocatorBands) {
  Open(folder);
  EditorWindowPtr window = Window();
  EditorFrameRef w(window);
  w.SetHeaderHeight(30);
  SongHeaderRef engine(song);
  engine.SetLeftLocator(kBarOnePosition + kOneBar);
  engine.SetRightLocator(kBarOnePosition + 3 * kOneBar);
  engine.SetPunchIn(kBarOnePosition + 2 * kOneBar);
  engine.SetPunchOut(kBarOnePosition + 4 * kOneBar);
  SongHeaderRef display = SongBlockRef(song).Display();
  const RulerBands f = RulerBandsOf(30);
  EXPECT_EQ(f.f, 7);  // (90 - 15) / 10
  EXPECT_EQ(f.g, 15);
  struct Case {
    uint8_t cycle, drop;
    bool cycleShown, dropShown;
    int cycleH, dropY, dropH;
  };
  const Case cases[] = {
      {0, 0, false, false, 0, 0, 0}, {1, 0, true, false, 15, 0, 0}, {0, 1, false, true, 0, 7, 7},
      {1, 1, true, true, 6, 7, 7},
  };
  for (const Case& c : cases) {
    display.SetCycle(c.cycle);
    display.SetPunch(c.drop);
    const RulerLocatorBands b = LocatorBandsOf(window, 0, 100, 30);
    EXPECT_EQ(b.cycle.shown, c.cycleShown);
    EXPECT_EQ(b.drop.shown, c.dropShown);
    if (c.cycleShown) {
      EXPECT_EQ(b.cycle.x, ClockToX(window, kBarOnePosition + kOneBar));
      EXPECT_EQ(b.cycle.w, ClockToX(window, kBarOnePosition + 3 * kOneBar) - b.cycle.x);
      EXPECT_EQ(b.cycle.y, 100);
      EXPECT_EQ(b.cycle.h, c.cycleH);
    }
    if (c.dropShown) {
      EXPECT_EQ(b.drop.y, 100 + c.dropY);
      EXPECT_EQ(b.drop.h, c.dropH);
      // Only the drop display: the range between the locators.
      const int32_t start = c.cycle ? kBarOnePosition + 2 * kOneBar : kBarOnePosition + kOneBar;
      EXPECT_EQ(b.drop.x, ClockToX(window, start));
    }
  }
  // A skip cycle (right before left) is 3 pixels high.
  display.SetCycle(1);
  display.SetPunch(0);
  engine.SetRightLocator(kBarOnePosition);
  EXPECT_EQ(LocatorBandsOf(window, 0, 100, 30).cycle.h, 3);
  // On the screen: the band's pixels change when the cycle comes on, the
  // pixels beside it do not.
  engine.SetRightLocator(kBarOnePosition + 3 * kOneBar);
  display.SetCycle(0);
  Redraw();
  FrameRect strip;
  GetContentRect(window, &strip, kContentKeepTopRuler);
  const int inside = ClockToX(window, kBarOnePosition + 2 * kOneBar) + 3;
  const int outside = ClockToX(window, kBarOnePosition + 5 * kOneBar) + 3;
  const int y = strip.y + 4;
  const host::COLORREF insideOff = Pixel(record, inside, y), outsideOff = Pixel(record, outside, y);
  display.SetCycle(1);
  Redraw();
  EXPECT_NE(Pixel(record, inside, y), insideOff);
  EXPECT_EQ(Pixel(record, outside, y), outsideOff);
}

// The strip redrawn after a locator change, inside the window's drawing
// context, as the update pass does it.
struct StripRedrawRequest {
  EditorWindowPtr window = 0;
  int code = 0;
  int32_t oldStart = 0, oldEnd = 0;
};
StripRedrawRequest& PendingStripRedraw() {
  static StripRedrawRequest pending;
  return pending;
}
void RunStripRedraw() {
  const StripRedrawRequest& p = PendingStripRedraw();
  SetCurrentEditorWindow(p.window);
  DrawLocatorRange(p.code, p.oldStart, p.oldEnd);
}

TEST_F(ArrangeWindowTest, ALocatorChangeRedrawsOnlyTheRangeItTouches) {
  Open(folder);
  EditorWindowPtr window = Window();
  SongHeaderRef engine(song);
  SongBlockRef(song).Display().SetCycle(1);
  engine.SetLeftLocator(kBarOnePosition);
  engine.SetRightLocator(kBarOnePosition + 2 * kOneBar);
  Redraw();
  FrameRect strip;
  GetContentRect(window, &strip, kContentKeepTopRuler);
  const int y = strip.y + 4;
  auto barX = [&](int bar) { return ClockToX(window, kBarOnePosition + (bar - 1) * kOneBar) + kOneBar / 256 / 80 / 2; };
  auto patch = [&](int bar) { return Pixels(record, barX(bar), y, 4, 2); };
  const std::vector<host::COLORREF> inRange = patch(4), beyond = patch(11);
  ASSERT_LT(barX(11) + 4, EditorWindowRef(window).Width() - 16) << "both patches lie in the window";
  // The right locator moves from bar 3 to bar 5, and the folder grows past
  // bar 11 (a whole redraw would take the grey away there).
  engine.SetRightLocator(kBarOnePosition + 4 * kOneBar);
  SequenceRef(GetSeqPtr(folder)).SetLength(20 * kOneBar);
  PendingStripRedraw() = StripRedrawRequest{window, CN_LOCATORS, kBarOnePosition, kBarOnePosition + 2 * kOneBar};
  CallWindowHandler(record, RunStripRedraw);
  EXPECT_NE(patch(4), inRange) << "bar 4 lies in the cycle band now";
  EXPECT_EQ(patch(11), beyond) << "outside the changed range nothing is drawn";
  // The whole strip (code 0) takes the grey away too.
  PendingStripRedraw() = StripRedrawRequest{window, 0, 0, 0};
  CallWindowHandler(record, RunStripRedraw);
  EXPECT_NE(patch(11), beyond);
}

TEST_F(ArrangeWindowTest, CatchScrollsOnAtTheRightEdge) {
  // A folder long enough to scroll through.
  SequenceRef(GetSeqPtr(folder)).SetLength(400 * kOneBar);
  Open(folder);
  EditorWindowPtr window = Window();
  EditorWindowRef w(window);
  Redraw();
  ASSERT_NE(w.CachedWidth(), 0u);
  FrameRect content;
  GetContentRect(window, &content, 0);
  // The bar whose line falls within 24 pixels of the right edge.
  int bar = 1;
  while (SongPositionLineX(window, kBarOnePosition + bar * kOneBar) < content.x + content.w - 24) ++bar;
  const int32_t position = kBarOnePosition + bar * kOneBar;
  struct Case {
    bool catchOn;
    bool scrolls;
  };
  for (Case c : {Case{false, false}, Case{true, true}}) {
    w.SetScrollX(0);
    w.SetPositionLineShown(0);
    w.SetViewByte(4, c.catchOn ? 0x01 : 0x00);
    FollowSongPosition(window, position);
    EXPECT_EQ(w.ScrollX() != 0, c.scrolls);
    const int x = SongPositionLineX(window, position);
    EXPECT_EQ(w.PositionLineX(), x);
    EXPECT_EQ(w.PositionLineShown(), 1);
    if (c.scrolls) {
      EXPECT_EQ(x, content.x + 10) << "10 pixels right of the content's left edge";
    }
  }
  // The same place again moves nothing.
  const int32_t scroll = w.ScrollX();
  FollowSongPosition(window, position);
  EXPECT_EQ(w.ScrollX(), scroll);
  EXPECT_EQ(w.PositionLineShown(), 1);
  // While the hand tool drags the window, the follow neither scrolls it nor
  // moves its line; another window being dragged changes nothing.
  const int16_t lineX = w.PositionLineX();
  {
    const HandScrollScope dragging(window);
    FollowSongPosition(window, kBarOnePosition + 300 * kOneBar);
    EXPECT_EQ(w.ScrollX(), scroll);
    EXPECT_EQ(w.PositionLineX(), lineX);
  }
  EXPECT_EQ(HandScrolledWindow(), 0u);
  {
    const HandScrollScope dragging(window + 4);
    FollowSongPosition(window, kBarOnePosition + 300 * kOneBar);
    EXPECT_NE(w.ScrollX(), scroll) << "the catch scrolls a window the hand tool is not dragging";
  }
}

TEST_F(ArrangeWindowTest, TheListNamesEachLaunchWithItsBox) {
  Place(1, 1, "Intro");
  Ptr32 second = Place(3, 2, "Verse");
  SetCellSelected(second, true);
  Place(200, 3, "Far");
  Open(folder);
  Redraw();
  EditorWindowPtr window = Window();
  const std::vector<std::string> lines = ArrangeListLines(window, 1000, 2000);
  ASSERT_EQ(lines.size(), 3u);
  const int h = ArrangeRowHeight(window);
  const int x1 = PositionToX(window, kBarOnePosition), x2 = PositionToX(window, kBarOnePosition + kOneBar);
  EXPECT_EQ(lines[0], "launch \"Intro\" track 1 bar 1 tick 0 length 3840 selected 0 muted 0 looped 0 box " +
                          std::to_string(1000 + x1) + " " + std::to_string(2000 + GetTrackRowTop(window, 1)) + " " +
                          std::to_string(x2 - x1) + " " + std::to_string(h));
  EXPECT_EQ(lines[1].rfind("launch \"Verse\" track 2 bar 3 tick 0 length 3840 selected 1 muted 0 looped 0 box ", 0), 0u)
      << lines[1];
  EXPECT_EQ(lines[2], "launch \"Far\" track 3 bar 200 tick 0 length 3840 selected 0 muted 0 looped 0 box none");
}

TEST_F(ArrangeWindowTest, ALaunchOutsideTheTracksHasNoBox) {
  Ptr32 launch = Place(1, 1, "Lost");
  Open(folder);
  LaunchRef(launch).SetTrack(9);  // the folder has 3 tracks
  EXPECT_FALSE(LaunchBoxOf(Window(), launch).visible);
  LaunchRef(launch).SetTrack(1);
  LaunchRef(launch).SetSequence(4000);  // no such sequence
  EXPECT_FALSE(LaunchBoxOf(Window(), launch).visible);
}

TEST_F(ArrangeWindowTest, DroppedFilesPasteOnlyWhatTheReadersTake) {
  Open(folder);
  SetCurrentEditorWindow(Window());
  const fs::path dir = fs::temp_directory_path() / ("orvandel-drop-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).string();
  };
  // A format-1 file of one track with one note.
  const std::string track = std::string("\x00\x90\x3C\x64\x83\x60\x80\x3C\x00\x00\xFF\x2F\x00", 13);
  const std::string midi = std::string("MThd\x00\x00\x00\x06\x00\x01\x00\x01\x01\xE0", 14) + "MTrk" +
                           std::string("\x00\x00\x00", 3) + static_cast<char>(track.size()) + track;
  struct Case {
    std::string path;
    int result;
    bool changed;
    bool alerted;
  };
  const std::string big = (dir / "big.MID").string();
  { std::ofstream(big, std::ios::binary) << "MThd"; }
  fs::resize_file(big, kMostDroppedFileBytes + 1);
  const Case cases[] = {
      {write("text.MID", "just some text"), -1, false, true},
      {write("empty.MID", ""), -1, false, true},
      {(dir / "missing.MID").string(), -1, false, true},
      {big, -1, false, true},
      {write("short.MID", "MThd\x00\x00"), -1, false, true},
      {write("tune.MID", midi), 0, true, false},
  };
  for (const Case& c : cases) {
    ClearDocChanged();
    alerts().clear();
    EXPECT_EQ(PasteDroppedFile(c.path.c_str()), c.result) << c.path;
    EXPECT_EQ(DocChanged() != 0, c.changed) << c.path;
    EXPECT_EQ(!alerts().empty(), c.alerted) << c.path;
  }
  fs::remove_all(dir);
  alerts().clear();
}

void RunInstrumentRefresh() {
  SetCurrentEditorWindow(FindEditorWindow(CurrentWindowRecord()));
  RefreshInstrumentDisplay();
}

TEST_F(ArrangeWindowTest, TheInstrumentRefreshTakesTheDisplayWordsBits) {
  Open(folder);
  RefillMasterpointerPool();
  const Ptr32 slot = AllocEnvironmentObject(0, -1, 68, 0);
  ASSERT_NE(slot, 0u);
  const host::Addr32 instrument = host::Load32(slot);
  SongHeaderRef(song).SetRecordInputObject(instrument);
  InstrumentPartRef part(instrument);
  struct Case {
    uint32_t word;
    uint32_t after;
    bool changed;
  };
  const Case cases[] = {
      {0x00000000, 0x00000000, false},
      {0x00000010, 0x00000010, false},  // no display bit: left alone
      {0x00000001, 0x00010000, true},   // the low half moves up: the first value field
      {0x00000101, 0x01010000, true},   // and the program field
      {0x00020002, 0x00020002, true},   // at or above 65536 nothing moves
  };
  for (const Case& c : cases) {
    part.SetChangeFlags(c.word);
    ObjectDisplayChanged() = false;
    CallWindowHandler(record, RunInstrumentRefresh);
    EXPECT_EQ(part.ChangeFlags(), c.after) << std::hex << c.word;
    EXPECT_EQ(ObjectDisplayChanged(), c.changed) << std::hex << c.word;
  }
  EXPECT_EQ(ArrangeDrawFlags(), kDrawFlagsDefault);
  EXPECT_EQ(TrackToDraw(), -1);
  SongHeaderRef(song).SetRecordInputObject(0);
  ClearMasterpointerPool();
}

// The mapped instrument's word lies at +4224, the instrument's at +128,
// each only in a record whose fixed part reaches past it.
TEST_F(ArrangeWindowTest, TheInstrumentRefreshReadsEachTypesWordWhereItLies) {
  Open(folder);
  struct Case {
    const char* what;
    int type;
    int16_t fixed;
    uint32_t offset;
    bool read;
  };
  const Case cases[] = {
      {"instrument", 0, 132, 128, true},
      {"instrument too short", 0, 131, 128, false},
      {"mapped instrument", 5, 4228, 4224, true},
      {"mapped instrument too short", 5, 4227, 4224, false},
      {"mapped instrument's word is not at +128", 5, 4228, 128, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefillMasterpointerPool();
    const Ptr32 slot = AllocEnvironmentObject(c.type, -1, 72, 4240);
    ASSERT_NE(slot, 0u);
    const host::Addr32 object = host::Load32(slot);
    EnvObjectRef(object).SetFixedSize(c.fixed);
    SongHeaderRef(song).SetRecordInputObject(object);
    host::Store32(object, c.offset, 0x00000101);  // program field and first value field
    ObjectDisplayChanged() = false;
    CallWindowHandler(record, RunInstrumentRefresh);
    EXPECT_EQ(ObjectDisplayChanged(), c.read);
    EXPECT_EQ(host::Load32(object, c.offset), c.read ? 0x01010000u : 0x00000101u) << "the low half moved up";
    EXPECT_EQ(ArrangeDrawFlags(), kDrawFlagsDefault);
    EXPECT_EQ(TrackToDraw(), -1);
    SongHeaderRef(song).SetRecordInputObject(0);
    ClearMasterpointerPool();
  }
}

// The sample player has no display word: the value fields of its box are
// drawn again at every refresh (the walk that draws them passes the side
// column, which notes the record instrument's type as it goes); an
// instrument's box without display bits is left as drawn.
TEST_F(ArrangeWindowTest, TheSamplePlayersValuesAreDrawnAtEveryRefresh) {
  Open(folder);
  struct Case {
    int type;
    int16_t drawnType;  // -1: not drawn
  };
  for (Case c : {Case{21, 21}, Case{0, -1}}) {
    RefillMasterpointerPool();
    const Ptr32 slot = AllocEnvironmentObject(c.type, -1, 76, 0);
    ASSERT_NE(slot, 0u);
    SongHeaderRef(song).SetRecordInputObject(host::Load32(slot));
    ArrangeStateOf(Window())->recordInstrumentType = -1;
    CallWindowHandler(record, RunInstrumentRefresh);
    EXPECT_EQ(ArrangeStateOf(Window())->recordInstrumentType, c.drawnType) << c.type;
    SongHeaderRef(song).SetRecordInputObject(0);
    ClearMasterpointerPool();
  }
}

TEST(CrosshairTest, FollowsAndForgets) {
  Crosshair(0, 0, kCrosshairForget);
  EXPECT_FALSE(CrosshairShown().shown);
  EXPECT_TRUE(CrosshairShown().horizontal);
  Crosshair(10, 20, kCrosshairFollow);
  EXPECT_TRUE(CrosshairShown().shown);
  EXPECT_EQ(CrosshairShown().x, 10);
  Crosshair(15, 25, 3);
  EXPECT_EQ(CrosshairShown().y, 25);
  Crosshair(0, 0, kCrosshairErase);
  EXPECT_FALSE(CrosshairShown().shown);
  Crosshair(0, 0, kCrosshairForgetVertical);
  EXPECT_FALSE(CrosshairShown().horizontal);
  EXPECT_EQ(CrosshairShown().x, -32767);
}

TEST_F(ArrangeWindowTest, ResettingTheViewClearsTheCachesAndTheParentOnlyForAScore) {
  Open(folder);
  EditorWindowRef w(Window());
  SetCurrentEditorWindow(Window());
  w.SetCachedWidth(500);
  w.SetCachedHeight(300);
  w.SetRedrawStateByte(0, 0x5A);
  w.SetRedrawStateByte(1, 0xA5);
  w.SetPositionLineShown(1);
  ResetWindowView(static_cast<int16_t>(kResetViewNoRedraw));
  EXPECT_EQ(w.RedrawStateByte(0), 0);
  EXPECT_EQ(w.RedrawStateByte(1), 0);
  EXPECT_EQ(w.PositionLineShown(), 1) << "the line's flag before them is kept";
  // The arrange window measures its width again (type bit 0x40); its
  // height is no list's (no bit 0x80).
  EXPECT_EQ(w.CachedWidth(), 0u);
  EXPECT_EQ(w.CachedHeight(), 300u);
  EXPECT_FALSE(ShowParentFolder(Window())) << "an arrange window has no parent folder step";
}

}  // namespace
}  // namespace orvandel::testing
