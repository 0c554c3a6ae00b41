// The score window core: the refresh request of every notice, the refresh
// from its flags before to its flags after (and what it drew), the memory
// warning closing the window, the walk's regions and its empty window, the
// headroom drag's limits, the view switch and toggles, the menu query and
// the score colours.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>

#include "editors/common/window_sequences.h"
#include "forms/editor_frame.h"
#include "forms/frame_editor_calls.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/alerts.h"
#include "platform/colour_table.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/text.h"
#include "platform/window_types.h"
#include "score/draw/glyph_drawing.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_sequence.h"
#include "score/model/score_settings_forms.h"
#include "score/model/score_window_record.h"
#include "score/window/score_colors.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_view_commands.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/change_notices.h"
#include "song/environment_object.h"
#include "song/event_cell.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "tests/forms/outline_drag_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/score/layout/score_song_fixture.h"

namespace orvandel::testing {
namespace {

// Compares the three components one by one, so equality here means an exact match with no
// tolerance for rounding.
bool SameColour(const ColorRecord& a, const ColorRecord& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// The closer installed in SetUp captures nothing, so it reports through this function-local
// static. The list outlives each test, which is why SetUp empties it.
std::vector<EditorWindowPtr>& ClosedScoreWindows() {
  static std::vector<EditorWindowPtr> closed;
  return closed;
}
std::vector<uint32_t>& ScoreRedrawMasks() {
  static std::vector<uint32_t> masks;
  return masks;
}
// How often the test redrawer asks for the memory warning during each redraw. SetUp puts it back
// to 0, so a test that wants warnings must set it itself.
int& WarningsInRedraw() {
  static int n = 0;
  return n;
}

// Replaces the closing and redrawing of score windows with recorders, so the tests can check what
// a refresh asked for without a real redraw or close. Each test starts with one sequence, piano_,
// placed in the root folder and compiled into the arrangement.
class ScoreWindowCoreTest : public ScoreSongFixture {
 protected:
  void SetUp() override {
    ScoreSongFixture::SetUp();
    ClosedScoreWindows().clear();
    ScoreRedrawMasks().clear();
    WarningsInRedraw() = 0;
    // The closer only notes the window, so a test can go on reading a window's state after the
    // refresh has closed it.
    SetScoreWindowCloserForTesting([](EditorWindowPtr w) { ClosedScoreWindows().push_back(w); });
    SetScoreWindowRedrawerForTesting([](EditorWindowPtr, uint32_t mask) {
      ScoreRedrawMasks().push_back(mask);
      // The warnings are raised from inside the redraw because the refresh has to notice one that
      // appears while it is running.
      for (int i = 0; i < WarningsInRedraw(); ++i) WarnNotEnoughMemoryOnce(1000);
    });
    piano_ = Piano();
    // The notice table relies on this placement: a notice naming root reaches the window only
    // because root holds piano_.
    Place(root, piano_, 1, 0);
    CompileArrangement();
  }
  void TearDown() override {
    // The hooks and the current window are reset before the base fixture is torn down. The menu
    // test makes a local window current, and that object is already gone when this runs.
    SetScoreWindowCloserForTesting(nullptr);
    SetScoreWindowRedrawerForTesting(nullptr);
    SetCurrentEditorWindow(0);
    ScoreSongFixture::TearDown();
  }
  // A notice record of the current song.
  NoticeRef Notice(NoticeCode code, int32_t value, uint32_t first = 0) {
    // All notices share record_, so a returned reference is good only until the next call, which
    // overwrites it. Each use below passes the reference straight to the function under test.
    record_.fill(0);
    NoticeRef n(record_.data());
    n.setCode(code);
    // The 26 bytes fit in the 28 of record_, and the fill above leaves zero in whatever the
    // setters do not write.
    n.setSize(26);
    n.setSong(CurrentSong());
    n.setValue(value);
    n.setFirst(first);
    return n;
  }
  // A window on `shown`, its buffers made and served once.
  void Ready(TestEditorWindow& window) {
    // Preparing comes before refreshing, as the refresh works on what the preparation made. The
    // staff count check makes sure later expectations run on a window that really shows something.
    ASSERT_GE(PrepareScoreWindow(window.address(), false), 0);
    RefreshScoreWindow(window.address());
    ASSERT_GT(ScoreWindowRef(window.address()).StaffCount(), 0);
    // The first refresh draws the whole window, so its masks are dropped and a test sees only the
    // redraws it causes.
    ScoreRedrawMasks().clear();
  }
  int32_t piano_ = 0;
  std::array<uint8_t, 28> record_{};
};

TEST_F(ScoreWindowCoreTest, EveryNoticeMakesItsRefreshRequest) {
  const int32_t other = NewSequence();
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  // Each row gives a notice code, its value and the exact flags expected, so one surplus flag
  // fails the row as surely as a missing one. The value is a sequence number for some codes and a
  // set of flags for CN_SCORE_REFRESH and CN_SCORE_LAYOUT, which pass it through unchanged.
  struct Case {
    NoticeCode code;
    int32_t value;
    uint32_t flags;
  } cases[] = {
      {CN_EVENTS, piano_, kRefreshEventEdit},       // an edit in the shown sequence: layout only
      {CN_SEQUENCE_CONTENT, piano_, kRefreshEventEdit},
      {InterimForm(CN_EVENTS), piano_, kRefreshEventEdit},  // interim forms count as the base code
      {CN_EVENTS, -1, kRefreshFullRebuild},
      {CN_EVENTS, other, 0},                         // a sequence the window does not show
      {CN_OBJECT_GEOMETRY, root, kRefreshFullRebuild},  // the folder holding the shown sequence
      {CN_TRACKS, -1, kRefreshFullRebuild},
      {CN_TRACKS, root, kRefreshFullRebuild},
      {CN_TRACKS, other, 0},
      {CN_TRANSPORT_FIELDS, 0, kRefreshFullRebuild},
      {CN_SIGNATURE, 0, kRefreshFullRebuild},
      {CN_TEXT_STYLE, 0, kRefreshFullRebuild},
      {CN_SCORE_SYMBOLS, 0, kRefreshRelayout},
      {CN_SCORE_REFRESH, 0x2005, 0x2005},
      {CN_SCORE_LAYOUT, 0x0104, 0x0104},
      {CN_SELECTION, 0, kRefreshBoxAndStaves | kRefreshContent},
      {CN_SEQUENCE_NAME, piano_, kRefreshParameterBox},
      {CN_PRINT_SETTINGS, 0, 0},  // linear view
      {CN_LOCATORS, 0, 0},
      {CN_POSITION, 0, 0},
  };
  // The loop neither stores the flags in the window nor runs a refresh, so every row is asked of
  // the same window in its served state.
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreNoticeReactionFor(window.address(), Notice(c.code, c.value)).flags, c.flags)
        << "code " << c.code << " value " << c.value;
  }
  // A reaction holds more than flags. The table expects 0 for CN_LOCATORS and CN_POSITION, yet
  // here they ask for a locator redraw and for following the position, work that needs no refresh
  // request.
  EXPECT_TRUE(ScoreNoticeReactionFor(window.address(), Notice(CN_EVENTS, piano_)).rememberEvent);
  EXPECT_TRUE(ScoreNoticeReactionFor(window.address(), Notice(CN_SCORE_REFRESH, 0x2000)).freeLists);
  EXPECT_TRUE(ScoreNoticeReactionFor(window.address(), Notice(CN_LOCATORS, 0)).redrawLocators);
  EXPECT_TRUE(ScoreNoticeReactionFor(window.address(), Notice(CN_SOLO, 0)).redrawRuler);
  EXPECT_TRUE(ScoreNoticeReactionFor(window.address(), Notice(CN_BLINK, 0)).blink);
  EXPECT_TRUE(ScoreNoticeReactionFor(window.address(), Notice(CN_POSITION, 0)).followPosition);
  EXPECT_TRUE(ScoreNoticeReactionFor(window.address(), Notice(CN_SEQUENCE_NAME, 0)).retitle);
  // While a rebuild is pending the locators and the blink wait.
  ScoreWindowRef w(window.address());
  // These are the flags the window itself still has to serve, not those of a reaction. Setting the
  // bit by hand imitates a staff list that has not been rebuilt yet.
  w.SetRefreshFlags(w.RefreshFlags() | kRefreshStaffList);
  EXPECT_FALSE(ScoreNoticeReactionFor(window.address(), Notice(CN_LOCATORS, 0)).redrawLocators);
  EXPECT_FALSE(ScoreNoticeReactionFor(window.address(), Notice(CN_BLINK, 0)).blink);
  // The page view lays out again for its print settings and pages.
  EditorWindowRef(window.address()).SetViewFlags(kScoreViewPageView);
  // The same notice gave 0 in the table, where the window was in linear view, so the view flag
  // alone makes the difference.
  EXPECT_EQ(ScoreNoticeReactionFor(window.address(), Notice(CN_PRINT_SETTINGS, 0)).flags, kRefreshNewLayout);
  EXPECT_EQ(ScoreNoticeReactionFor(window.address(), Notice(CN_SCORE_PAGES, piano_)).flags, kRefreshNewLayout);
  EXPECT_EQ(ScoreNoticeReactionFor(window.address(), Notice(CN_SCORE_PAGES, other)).flags, 0u);
}

TEST_F(ScoreWindowCoreTest, DeletingTheShownSequenceClosesAnUnlinkedWindow) {
  const int32_t gone = NewSequence();
  TestEditorWindow window(static_cast<int16_t>(gone), WT_SCORE);
  // The window is prepared while the sequence still exists and is deliberately not refreshed, so
  // the deletion meets a window that still holds its first refresh flags.
  ASSERT_GE(PrepareScoreWindow(window.address(), false), 0);
  DeleteSequence(gone);
  const ScoreNoticeReaction r = ScoreNoticeReactionFor(window.address(), Notice(CN_EVENTS_REMOVED, gone));
  EXPECT_TRUE(r.closeWindow);
  EXPECT_EQ(r.flags, kRefreshFailed | kRefreshRelayoutPending);
  // A linked window shows the song's root instead.
  EditorWindowRef(window.address()).SetViewByte(4, 0x02);
  // The notice is the same as before and only view byte 4 has changed, so the link setting alone
  // decides between closing and showing another sequence.
  const ScoreNoticeReaction linked = ScoreNoticeReactionFor(window.address(), Notice(CN_EVENTS_REMOVED, gone));
  EXPECT_FALSE(linked.closeWindow);
  EXPECT_EQ(linked.showSequence, 0);
  // The failed window closes at its next refresh.
  ScoreWindowRef w(window.address());
  // The failed flag is added to the flags of a new window, which would otherwise build and draw
  // everything. The refresh has to close the window all the same.
  w.SetRefreshFlags(w.RefreshFlags() | kRefreshFailed);
  RefreshScoreWindow(window.address());
  ASSERT_EQ(ClosedScoreWindows().size(), 1u);
  EXPECT_EQ(ClosedScoreWindows()[0], window.address());
}

TEST_F(ScoreWindowCoreTest, RefreshFromFlagsBeforeToFlagsAfter) {
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  ASSERT_GE(PrepareScoreWindow(window.address(), false), 0);
  ScoreWindowRef w(window.address());
  // A new window: staff list, layout and the whole window with its frame.
  ASSERT_EQ(w.RefreshFlags(), kScoreRefreshNewWindow);
  RefreshScoreWindow(window.address());
  EXPECT_TRUE(LastScoreRefresh().staffListBuilt);
  EXPECT_TRUE(LastScoreRefresh().laidOut);
  // The sum is 0x6B05: the 0x6305 of a full rebuild in the table below plus 0x0800, the bit that
  // kRefreshExtent adds there when it turns 0x4005 into 0x4805.
  EXPECT_EQ(LastScoreRefresh().redrawMask, 0x4000u | 0x2000u | 0x0800u | 0x0200u | 0x0100u | 0x05u);
  EXPECT_EQ(w.RefreshFlags(), 0u);
  // One row is a complete refresh: the flags going in, the four kinds of work it may do, and the
  // flags left over. The masks build on each other: kRefreshContent gives 0x4004, kRefreshWindow
  // 0x4005, and kRefreshExtras adds 0x0100 for 0x4105. Staves and parameter box are drawn without
  // a mask, so their rows expect 0.
  struct Case {
    uint32_t before;
    uint32_t mask;  // the redraw's mask, 0 none
    bool staffList, layout, staves, box;
    uint32_t after;
  } cases[] = {
      // An event edit: the layout is made again, the staff list is not.
      {kRefreshEventEdit, 0x6205, false, true, false, true, 0},
      {kRefreshContent, 0x4004, false, false, false, false, 0},
      {kRefreshWindow, 0x4005, false, false, false, false, 0},
      {kRefreshWindow | kRefreshExtent, 0x4805, false, false, false, false, 0},
      {kRefreshWindow | kRefreshExtras, 0x4105, false, false, false, false, 0},
      {kRefreshStaves, 0, false, false, true, false, 0},
      {kRefreshBoxAndStaves, 0, false, false, true, true, 0},
      // A full rebuild adds the extras and the parameter box.
      {kRefreshFullRebuild, 0x6305, true, true, false, true, 0},
      {kRefreshShowEvent, 0, false, false, false, false, 0},
  };
  for (const Case& c : cases) {
    // The flags are replaced rather than added to, so a row cannot inherit a request that an
    // earlier one failed to clear.
    w.SetRefreshFlags(c.before);
    RefreshScoreWindow(window.address());
    const ScoreRefreshRecord& r = LastScoreRefresh();
    EXPECT_EQ(r.redrawMask, c.mask) << std::hex << c.before;
    EXPECT_EQ(r.staffListBuilt, c.staffList) << std::hex << c.before;
    EXPECT_EQ(r.laidOut, c.layout) << std::hex << c.before;
    EXPECT_EQ(r.stavesDrawn, c.staves) << std::hex << c.before;
    EXPECT_EQ(r.parameterBox, c.box) << std::hex << c.before;
    EXPECT_EQ(w.RefreshFlags(), c.after) << std::hex << c.before;
    EXPECT_FALSE(r.closed);
  }
  // A staff list that waits for style copies goes to the relayout pass.
  SequenceRef(GetSeqPtr(piano_)).SetStyleCopyLength(0);
  // With the style copy length at 0 the list cannot be built in this refresh. The request must
  // survive: the staff list bit stays set, the pending bit joins it, a relayout is requested and
  // nothing is drawn, hence mask 0.
  w.SetRefreshFlags(kRefreshFullRebuild | kRefreshStaffList);
  RefreshScoreWindow(window.address());
  EXPECT_NE(w.RefreshFlags() & kRefreshRelayoutPending, 0u);
  EXPECT_NE(w.RefreshFlags() & kRefreshStaffList, 0u);
  EXPECT_TRUE(ScoreRelayoutRequested());
  EXPECT_EQ(LastScoreRefresh().redrawMask, 0u);
}

TEST_F(ScoreWindowCoreTest, TheOneMemoryWarningClosesTheWindow) {
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  // Alerts from the setup are dropped so that the count below covers this one refresh.
  alerts().clear();
  WarningsInRedraw() = 2;  // asked twice, shown once
  // kRefreshWindow leads to a redraw, with mask 0x4005 in the table above, so the test redrawer
  // runs and raises its warnings while the refresh is under way.
  ScoreWindowRef(window.address()).SetRefreshFlags(kRefreshWindow);
  RefreshScoreWindow(window.address());
  EXPECT_EQ(alerts().size(), 1u);
  ASSERT_EQ(ClosedScoreWindows().size(), 1u);
  EXPECT_TRUE(LastScoreRefresh().closed);
  // Without a warning the window stays.
  WarningsInRedraw() = 0;
  ClosedScoreWindows().clear();
  // The same window is refreshed with the same request, so a warning shown during an earlier
  // refresh must not count against this one.
  ScoreWindowRef(window.address()).SetRefreshFlags(kRefreshWindow);
  RefreshScoreWindow(window.address());
  EXPECT_TRUE(ClosedScoreWindows().empty());
}

TEST_F(ScoreWindowCoreTest, TheUpdatePassServesTheBatchOrWaitsForTheRelayoutPass) {
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  ScoreWindowRef w(window.address());
  std::array<uint8_t, 64> buffer{};
  // Writes an 18-byte notice of the current song at the given offset. The rest of the buffer stays
  // zero, so the batch holds just what was put there.
  auto put = [&](size_t at, NoticeCode code, int32_t value) {
    NoticeRef n(buffer.data() + at);
    n.setCode(code);
    n.setSize(18);
    n.setSong(CurrentSong());
    n.setValue(value);
  };
  // A selection change is served at once.
  put(0, CN_SELECTION, 0);
  ScoreWindowNotices(window.address(), buffer.data());
  // The reaction asks for the box, the staves and the content. Only the content contributes to the
  // mask, so it is the same 0x4004 that kRefreshContent gives alone.
  EXPECT_EQ(LastScoreRefresh().redrawMask, 0x4004u);
  EXPECT_EQ(w.RefreshFlags(), 0u);
  // An event edit and a signature change wait for the relayout pass.
  for (NoticeCode code : {CN_EVENTS, CN_SIGNATURE}) {
    buffer.fill(0);
    put(0, code, piano_);
    ScoreWindowNotices(window.address(), buffer.data());
    EXPECT_NE(w.RefreshFlags() & kRefreshRelayoutPending, 0u) << code;
    EXPECT_TRUE(ScoreRelayoutRequested());
    // The test calls the relayout pass itself. Until then the window keeps its pending flag, and
    // afterwards no flag may be left.
    RelayoutScoreWindow(window.address());
    EXPECT_EQ(w.RefreshFlags(), 0u) << code;
    EXPECT_TRUE(LastScoreRefresh().laidOut) << code;
    // Both notices lead to a new layout, but an event edit keeps the staff list while a signature
    // change asks for a full rebuild, which makes the list again.
    EXPECT_EQ(LastScoreRefresh().staffListBuilt, code == CN_SIGNATURE) << code;
  }
  // Notices of another song are not read.
  buffer.fill(0);
  put(0, CN_SIGNATURE, 0);
  // Any value other than the current song will do. A signature change is used because it would
  // leave the relayout pending if it were read, so flags of 0 show that it was skipped.
  NoticeRef(buffer.data()).setSong(CurrentSong() + 8);
  ScoreWindowNotices(window.address(), buffer.data());
  EXPECT_EQ(w.RefreshFlags(), 0u);
}

TEST_F(ScoreWindowCoreTest, ASelectedEventIsRememberedAndShownFromAnotherWindow) {
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  Ptr32 cell = InsertEventCells(GetSeqPtr(piano_), 1, 0x960000 + 0x3C000, 0);
  ASSERT_NE(cell, 0u);
  // The position, 0x99C000 in sum, has a zero low byte, which leaves room for the status 0x90.
  // With the data bytes 60 and 100 this reads as a MIDI note-on.
  SetCellWord(cell, (0x960000u + 0x3C000u) | 0x90u);
  SetCellData(cell, static_cast<uint16_t>(60 << 8 | 100));
  SetCellSelected(cell, false);
  // An unselected event is refused with 0. Only the selection changes before the next call, which
  // accepts the same event.
  EXPECT_EQ(RememberEventToShow(window.address(), cell, piano_, 0), 0);
  SetCellSelected(cell, true);
  EXPECT_EQ(RememberEventToShow(window.address(), cell, piano_, 0), 1);
  ScoreWindowState* s = ScoreWindowStateOf(window.address());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->rememberedEvent, cell);
  EXPECT_EQ(s->positionToShow, 0);
  EXPECT_NE(ScoreWindowRef(window.address()).RefreshFlags() & kRefreshShowEvent, 0u);
  EXPECT_EQ(RememberEventToShow(window.address(), cell, piano_, 12345), 1);
  // The 12345 passed in is not kept. A position of 0 left positionToShow at 0, while this one
  // stores the event's own place: the sequence's absolute start plus 0x99C000.
  EXPECT_EQ(s->positionToShow, SequenceRef(GetSeqPtr(piano_)).AbsoluteStart() + 0x960000 + 0x3C000);
  // The refresh scrolls to it and looks for its frame.
  RefreshScoreWindow(window.address());
  EXPECT_TRUE(LastScoreRefresh().scrolledToShow);
  // Position and flag are both cleared once served, so a later refresh does not scroll back to the
  // event.
  EXPECT_EQ(s->positionToShow, 0);
  EXPECT_EQ(ScoreWindowRef(window.address()).RefreshFlags() & kRefreshShowEvent, 0u);
}

// Keeps the regions in the order the draw pass reports them, so the test can check both their
// order and their geometry.
class WindowRegionRecorder : public ScoreWalkSink {
 public:
  void Region(SpecItem* descriptor, int x, int y, int w, int h, DataPtr) override {
    regions.push_back({descriptor, x, y, w, h});
    // The flag is sampled during the callbacks because the pass clears it again before returning.
    // Once seen set, it stays noted.
    drawingFlagSeen = drawingFlagSeen || ScoreDrawingFlag().load() != 0;
  }
  struct R {
    SpecItem* d;
    int x, y, w, h;
  };
  std::vector<R> regions;
  bool drawingFlagSeen = false;
};

TEST_F(ScoreWindowCoreTest, PassZeroRegistersTheThreeWindowRegionsAndTheStaves) {
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  ScoreWindowRef(window.address()).SetHeadroom(10);
  // No update event supplies a clip here, so the test sets one. The pass derives its time range
  // from it.
  Walk().clipLeft = 0;
  Walk().clipTop = 0;
  Walk().clipRight = 500;
  Walk().clipBottom = 400;
  WindowRegionRecorder sink;
  ScoreDrawPassIn(window.address(), kPassRegions, &sink);
  ASSERT_GE(sink.regions.size(), 3u);
  ScoreWindowRegions& r = ScoreWindowHitRegions();
  // The descriptors are compared by address, so the sink must receive the window's own region
  // records, and in this order: content, bottom line, headroom line.
  EXPECT_EQ(sink.regions[0].d, &r.content.item);
  EXPECT_EQ(sink.regions[1].d, &r.bottomLine.item);
  // The strip of 5 starting 2 above the line is centred on it: for a line at 100 it covers 98 to
  // 102. The headroom strip below starts 1 above and is 3 high, covering 99 to 101.
  EXPECT_EQ(sink.regions[1].y, LastScoreDrawPass().bottomY - 2);
  EXPECT_EQ(sink.regions[1].h, 5);
  EXPECT_EQ(sink.regions[2].d, &r.headroomLine.item);
  EXPECT_EQ(sink.regions[2].y, LastScoreDrawPass().headroomY - 1);
  EXPECT_EQ(sink.regions[2].h, 3);
  EXPECT_EQ(LastScoreDrawPass().staffLinesWalked, 2);
  EXPECT_TRUE(sink.drawingFlagSeen);
  // The pass must leave the shared flag at 0, or other code would still take a drawing to be under
  // way.
  EXPECT_EQ(ScoreDrawingFlag().load(), 0);
  // The range is whole bars around the clip, half a note wider.
  EXPECT_EQ(LastScoreDrawPass().rangeStart % kScoreTestBar, 0);
  EXPECT_EQ(LastScoreDrawPass().rangeEnd % kScoreTestBar, 0);
  // An empty range of 0 to 0 would pass both remainder checks, so the range must also be shown to
  // have a length.
  EXPECT_GT(LastScoreDrawPass().rangeEnd, LastScoreDrawPass().rangeStart);
}

TEST_F(ScoreWindowCoreTest, AnEmptyFolderShowsNothingToDisplay) {
  const int32_t folder = NewFolder(1);
  TestEditorWindow window(static_cast<int16_t>(folder), WT_SCORE);
  // A folder without staves is no failure: preparing and refreshing go through, and only the draw
  // pass finds nothing to walk.
  ASSERT_GE(PrepareScoreWindow(window.address(), false), 0);
  RefreshScoreWindow(window.address());
  EXPECT_EQ(ScoreWindowRef(window.address()).StaffCount(), 0);
  ScoreDrawPassIn(window.address(), kPassDraw, nullptr);
  EXPECT_TRUE(LastScoreDrawPass().nothingToDisplay);
  EXPECT_EQ(LastScoreDrawPass().staffLinesWalked, 0);
}

TEST_F(ScoreWindowCoreTest, HeadroomDragsStopAt0And255) {
  // The rows fit one step of headroom for four units: 10 with 40 gives 20, and 3 units are too few
  // to move it. 250 with 100 would reach 275 and stops at 255, while 5 with -100 would reach -20
  // and stops at 0.
  struct Case {
    int headroom;
    int32_t units;
    int after;
  } cases[] = {{10, 40, 20}, {10, 3, 10}, {250, 100, 255}, {255, 4000, 255}, {5, -100, 0}, {0, -4, 0}};
  for (const Case& c : cases) EXPECT_EQ(HeadroomAfterDrag(c.headroom, c.units), c.after) << c.headroom << " " << c.units;
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  ScoreWindowRef w(window.address());
  w.SetHeadroom(250);
  Input().mouseY = 100;
  ScriptOutlineDrag(1000);
  Input().clickCount = 1;
  DragDisplayHeadroom(window.address());
  EXPECT_EQ(w.Headroom(), 255);
  // A new headroom changes more than the drawing, so the drag has to leave a staff list request
  // behind.
  EXPECT_NE(w.RefreshFlags() & kRefreshStaffList, 0u);
  w.SetRefreshFlags(0);
  // A double click adjusts nothing (and drags nothing).
  Input().clickCount = 2;
  ScriptOutlineDrag(-1000);
  DragDisplayHeadroom(window.address());
  EXPECT_EQ(w.Headroom(), 255);
  // The scripted distance is still waiting, which proves that the double click never started a
  // drag. The single click below then uses this same script and takes the headroom from 255 down
  // to 0.
  EXPECT_EQ(ScriptedOutlineDy(), -1000) << "no drag ran";
  Input().clickCount = 1;
  DragDisplayHeadroom(window.address());
  EXPECT_EQ(w.Headroom(), 0);
  // The drag script and the input state are shared, so both are put back for the tests that
  // follow.
  EndScriptedOutlineDrag();
  Input().clickCount = 0;
}

TEST_F(ScoreWindowCoreTest, SwitchingTheViewSavesAndRestoresTheHeaderHeight) {
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  EditorFrameRef f(window.address());
  ScoreWindowRef w(window.address());
  f.SetHeaderHeight(36);
  f.SetScrollX(40);
  // The view flag is changed first and the switch called afterwards: SwitchScoreView adapts the
  // window to the view its flags already name.
  f.SetViewFlags(kScoreViewPageView);
  SwitchScoreView(window.address());
  EXPECT_EQ(f.HeaderHeight(), 0);
  EXPECT_EQ(f.ScrollX(), 0);
  EXPECT_EQ(w.LaidOutExtent(), 0);
  // All the bits of 0x111C must be set. Others may be set too, which is why the flags are masked
  // before comparing.
  EXPECT_EQ(w.RefreshFlags() & 0x111Cu, 0x111Cu);
  f.SetViewFlags(0);
  f.SetTrackListWidth(-5);
  SwitchScoreView(window.address());
  // The 36 was saved when the first switch set the height to 0, so the order of the two switches
  // matters. The track list width of -5 is brought up to 0 on the way back.
  EXPECT_EQ(f.HeaderHeight(), 36);
  EXPECT_EQ(f.TrackListWidth(), 0);
}

TEST_F(ScoreWindowCoreTest, MenuQueryAndTheViewToggles) {
  const int32_t folder = NewFolder(1);
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  // The answer is 1 for a sequence in linear view and 0 for the page view or a folder. The arrange
  // window below gets 1 although it shows the root folder, so the folder rule is not applied to
  // it.
  EXPECT_EQ(ScoreMenuQuery(window.address()), 1);
  EditorWindowRef(window.address()).SetViewFlags(kScoreViewPageView);
  EXPECT_EQ(ScoreMenuQuery(window.address()), 0);
  EditorWindowRef(window.address()).SetViewFlags(0);
  window.Show(folder);
  EXPECT_EQ(ScoreMenuQuery(window.address()), 0);
  window.Show(piano_);
  TestEditorWindow arrange(static_cast<int16_t>(root), WT_ARRANGE);
  EXPECT_EQ(ScoreMenuQuery(arrange.address()), 1);

  // The toggles take no window argument and act on the current one, so it has to be set before the
  // first call.
  SetCurrentEditorWindow(window.address());
  // An argument of 0x200 only asks for the check mark, and 0 carries out the command. Asking
  // before and after shows that the query itself changes nothing.
  EXPECT_EQ(ToggleDiatonicInsert(0x200), 0);
  ToggleDiatonicInsert(0);
  EXPECT_EQ(ToggleDiatonicInsert(0x200), 1);
  EXPECT_NE(EditorWindowRef(window.address()).ViewFlags() & kScoreViewDiatonicInsert, 0);
  EXPECT_EQ(ToggleScoreWhiteBackground(0x200), 0);
  ToggleScoreWhiteBackground(0);
  EXPECT_EQ(ToggleScoreWhiteBackground(0x200), 1);
  EXPECT_TRUE(ScoreWhiteBackground(window.address()));
  // The toolbox is shown: checked; hiding it clears the mark.
  EXPECT_EQ(ToggleToolbox(0x200), 1);
  ToggleToolbox(0);
  EXPECT_EQ(ToggleToolbox(0x200), 0);
  // The stored bit means hidden, the reverse of the menu's check mark, so it is set when the mark
  // is gone.
  EXPECT_NE(EditorWindowRef(window.address()).ViewByte(1) & kScoreViewByteToolboxHidden, 0);
  // The settings entries are enabled while a song is active, never
  // checked, and labelled from the text tables.
  EXPECT_EQ(OpenScoreSettingsDialog(0x100 | 3), IsSong(ActiveSong()) ? 1 : 0);
  EXPECT_EQ(OpenScoreSettingsDialog(0x200 | 3), 0);
  EXPECT_STREQ(ResolveTextID(ScoreSettingsMenuText(3)), "Score: Clefs && Signatures");
  EXPECT_EQ(ScoreSettingsMenuText(6), 0u);
  EXPECT_NE(ScoreMenuBar(), nullptr);
}

// A sequence shown anew is shown from where its first event plays, or from
// the song position when the window follows the song.
TEST_F(ScoreWindowCoreTest, ANewSequenceIsShownFromItsFirstEventOrTheSongPosition) {
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  Ready(window);
  ScoreWindowState* s = ScoreWindowStateOf(window.address());
  ASSERT_NE(s, nullptr);
  const int32_t other = NewSequence();
  Ptr32 cell = InsertEventCells(GetSeqPtr(other), 1, 0x3C000, 0);
  ASSERT_NE(cell, 0u);
  SetCellWord(cell, 0x3C000u | 0x90u);
  SetCellData(cell, static_cast<uint16_t>(60 << 8 | 100));
  // The song position is set before the first switch, so the expectation that follows also shows
  // that it is ignored while the window does not follow the song.
  SongHeaderRef(CurrentSong()).SetPosition(0x78000);
  SetScoreSequence(window.address(), other);
  EXPECT_EQ(s->positionToShow, SequenceRef(GetSeqPtr(other)).AbsoluteStart() + 0x3C000);
  EditorWindowRef ew(window.address());
  ew.SetViewByte(4, static_cast<uint8_t>(ew.ViewByte(4) | kLinkCatch));
  SetScoreSequence(window.address(), piano_);
  // The song position is taken as it is, with no sequence start added, unlike the event position
  // above.
  EXPECT_EQ(s->positionToShow, 0x78000);
}

TEST_F(ScoreWindowCoreTest, ScoreColours) {
  EXPECT_TRUE(SameColour(PaleColor(ColorRecord{0, 0, 0}), ColorRecord{45874, 45874, 45874}));
  // Each component x 0.3 + 45874.5, the fraction cut off.
  EXPECT_TRUE(SameColour(PaleColor(ColorRecord{65535, 0, 10000}), ColorRecord{65535, 45874, 48874}));
  // These values catch rounding instead of cutting: 2 gives 45875.1, 5 gives 45876.0, and 65534
  // gives 65534.7, which must become 65534 and not 65535.
  EXPECT_TRUE(SameColour(PaleColor(ColorRecord{2, 5, 65534}), ColorRecord{45875, 45876, 65534}));
  TestEditorWindow window(static_cast<int16_t>(piano_), WT_SCORE);
  SequenceRef seq(GetSeqPtr(piano_));
  // The sequence's own instrument is kept and put back after the search, since the loop assigns
  // others to it.
  const int16_t instrument = seq.Instrument();
  seq.SetInstrument(0);
  SetPaperColor(window.address(), piano_);
  EXPECT_TRUE(SameColour(ScoreColors().paper, kScorePaper));
  // A sequence shown with an instrument: its colour made pale.
  bool tried = false;
  // Stops at the first object from 1 to 63 that exists and holds a colour index. The numbers
  // without one are skipped, as they have no colour to compare.
  for (int16_t n = 1; n < 64 && !tried; ++n) {
    const Ptr32 object = GetEnvObject(n);
    if (!object || !EnvObjectRef(object).HoldsColorIndex()) continue;
    seq.SetInstrument(n);
    SetPaperColor(window.address(), piano_);
    ColorRecord own;
    ColourRecordFromRgb(&own, ColourOfEntry(EnvObjectRef(object).ColorIndex() & 0x7F));
    EXPECT_TRUE(SameColour(ScoreColors().paper, PaleColor(own))) << n;
    // Without this check an object whose pale colour equals the default paper would pass even if
    // the instrument were ignored.
    EXPECT_FALSE(SameColour(ScoreColors().paper, kScorePaper)) << n;
    tried = true;
  }
  // A loop that finds no suitable object would check nothing and still pass, so finding one is
  // itself an expectation.
  EXPECT_TRUE(tried) << "the new song has an object with a colour";
  seq.SetInstrument(instrument);
  SetBackgroundColor(window.address());
  EXPECT_TRUE(SameColour(ScoreColors().background, kScoreBackground));
  window.SetViewByte(1, kScoreViewByteWhiteBackground);
  SetPaperColor(window.address(), piano_);
  SetBackgroundColor(window.address());
  EXPECT_TRUE(SameColour(ScoreColors().paper, kScoreWhite));
  EXPECT_TRUE(SameColour(ScoreColors().background, kScoreWhite));
  // The same argument is tried with and without the white background: first the default foreground
  // is used, then kPageFore1 once the view byte is cleared.
  SetPageForeColor(window.address(), 1);
  EXPECT_TRUE(ScoreColors().defaultFore);
  window.SetViewByte(1, 0);
  SetPageForeColor(window.address(), 1);
  EXPECT_TRUE(SameColour(ScoreColors().fore, kPageFore1));
  SetStaffForeColor(1);
  EXPECT_TRUE(SameColour(ScoreColors().fore, kScoreOtherStaff));
  // Nothing changes while a page is printed.
  ScoreScale().printing = true;
  SetStaffForeColor(0);
  SetPaperColor(window.address(), piano_);
  // The flag is shared, so it is cleared at once and does not reach the tests that follow.
  ScoreScale().printing = false;
  EXPECT_TRUE(SameColour(ScoreColors().fore, kScoreOtherStaff));
  EXPECT_TRUE(SameColour(ScoreColors().paper, kScoreWhite));
}

}  // namespace
}  // namespace orvandel::testing
