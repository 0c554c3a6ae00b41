// The tempo list window: "Tempo List Editor..." opens the song's tempo list
// in the list window (one window, brought to the front when open again);
// it shows tempo rows with four decimals under the "Bar  Position"
// captions; its header holds the Create button in place of the filter
// buttons, and Create inserts a tempo event at the song position that the
// next check ties to its real time and that Undo takes away again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_script.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "editors/event_list/list_edit_commands.h"
#include "forms/form_tree.h"
#include "forms/walk_context.h"
#include "host/user/window_calls.h"
#include "platform/menu_bar_tree.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/list_items.h"
#include "song/song_header.h"
#include "song/tempo_list_check.h"
#include "song/tempo_list_marks.h"
#include "song/tempo_map.h"
#include "song/undo.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing::tempo_list_window_test {
namespace {

// One bar in position units: 0xF0000 is 983040, four quarters of 245760 each, so kPositionBar1 +
// kBar is the start of bar 2.
constexpr int32_t kBar = 0xF0000;
// Tempos are whole numbers with four decimals: 90 * kBpm is 900000, and its row reads "90.0000".
constexpr int32_t kBpm = 10000;

class TempoListWindowTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    EnsureSongTempoList();
    // With the event at kPositionBar1 the list now holds two, at bars 1 and 2; the tests' row
    // counts and position lists start from these.
    ASSERT_NE(InsertTempoEvent(0, kPositionBar1 + kBar, 90 * kBpm, false), 0u);
    // The mark and the undo are reset after the insert, so that a test's single undo step can only
    // be its own and the bar 2 event stays.
    ClearTempoChangedMark();
    ResetUndoForTesting();
  }
  void CloseWindows() override {
    // Looks the window up afresh after each close, because a closed record can't be used to step
    // to the next one. The loop ends once no tempo list window is left.
    for (WindowRecord* r = TempoWindow(); r; r = TempoWindow()) CloseWindowRecord(r);
  }
  void ResetWindowState() override { ResetUndoForTesting(); }

  static WindowRecord* TempoWindow() {
    for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
      EditorWindowPtr w = FindEditorWindow(r);
      // A record may have no editor window, so the pointer is tested before its type is read.
      if (w && EditorWindowRef(w).Type() == WT_TEMPO_LIST) return r;
    }
    return nullptr;
  }
  static int TempoWindows() {
    int n = 0;
    for (WindowRecord* r = FirstWindow(); r; r = NextWindow(r)) {
      EditorWindowPtr w = FindEditorWindow(r);
      if (w && EditorWindowRef(w).Type() == WT_TEMPO_LIST) ++n;
    }
    return n;
  }
  // The shown text of each row, in list order. Only lines that begin with "row " count, and the
  // text runs from the first quote to the last, so quotes inside it survive: row 1 "a"b" gives
  // a"b. A line with fewer than two quotes is left out.
  static std::vector<std::string> RowTexts(EditorWindowPtr window) {
    std::vector<std::string> out;
    for (const std::string& line : EventListLines(window, 0, 0)) {
      const size_t q1 = line.find('"'), q2 = line.rfind('"');
      if (line.rfind("row ", 0) == 0 && q1 != std::string::npos && q2 > q1) out.push_back(line.substr(q1 + 1, q2 - q1 - 1));
    }
    return out;
  }
  // Read from the cells in list order without sorting, so comparing the result checks the order of
  // the events as well as their positions.
  static std::vector<int32_t> TempoPositions() {
    std::vector<int32_t> out;
    Ptr32 list = ItemEventList(kTempoList, 0);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (IsTempoEventCell(c)) out.push_back(PositionOfWord(CellWord(c)));
    return out;
  }
};

// Every item the header's hit walk meets.
struct Met {
  SpecItem* item;
  int x, y, w, h;
};
std::vector<Met>& ItemsMet() {
  static std::vector<Met> met;
  return met;
}
// The callback gets only the item's corner; its size has to be read from the walk context during
// the call, before the walk moves on.
int NoteItem(SpecItem* item, int x, int y, DataPtr) {
  ItemsMet().push_back({item, x, y, Walk().w, Walk().h});
  return 0;
}
// Runs the header's own layout code as a hit walk and collects what it meets. The walk context and
// the end-item callback are shared state, so both are saved first and put back afterwards. The
// result is a copy, which the next call's clear() doesn't touch.
std::vector<Met> HeaderItems(EditorWindowPtr window, int x, int y) {
  WalkContext saved;
  SaveWalkContext(&saved);
  const EndItemCallback savedEnd = WalkEndItemCallback();
  WalkEndItemCallback() = NoteItem;
  Walk().drawing = 0;
  Walk().mode = WALK_HIT;
  // The clip is far larger than the header, so that no item is missed for lying outside it.
  Walk().clipLeft = 0, Walk().clipTop = 0, Walk().clipRight = 2000, Walk().clipBottom = 2000;
  ItemsMet().clear();
  DrawEventListHeader(window, x, y, nullptr);
  WalkEndItemCallback() = savedEnd;
  RestoreWalkContext(saved);
  return ItemsMet();
}

// Hands the item to ClickCreate, which takes no arguments and so can be passed as a plain function
// to CallWindowHandler. It must be set before the click.
SpecItem*& CreateItem() {
  static SpecItem* item = nullptr;
  return item;
}
void ClickCreate() {
  // The cast holds only for an item that really is a RoutineItem, here the Create button picked
  // from the header walk.
  auto* routine = reinterpret_cast<RoutineItem*>(CreateItem());
  routine->click(CreateItem(), 5, 83, nullptr);
}

TEST_F(TempoListWindowTest, TheMenuCommandOpensOneTempoListWindowAndBringsItBack) {
  EXPECT_EQ(OpenEventFloatCmd(kEventFloatQuery), 1) << "a song is open";
  EXPECT_EQ(TempoWindows(), 0) << "the query opens nothing";
  EXPECT_EQ(OpenEventFloatCmd(0), 1);
  host::automation::RunUntilIdle();
  ASSERT_EQ(TempoWindows(), 1);
  EXPECT_EQ(OpenEventFloatCmd(0), 1);
  host::automation::RunUntilIdle();
  EXPECT_EQ(TempoWindows(), 1) << "open already: brought to the front";
  EXPECT_EQ(KeyCommandOfMenuItem(OpenEventFloatCmd, 0), 39) << "the item shows the tempo list's key";

  const EditorWindowPtr window = FindEditorWindow(TempoWindow());
  EventListWindowRef w(window);
  EXPECT_TRUE(w.View3() & kListView3TempoList);
  EXPECT_EQ(WindowSongList(window), kTempoList);
  // The count is taken before the repaint; UpdateWindow paints at once, so a higher count
  // afterwards comes from this window's drawing.
  const uint32_t passes = LastListPass().passes;
  host::InvalidateRect(TempoWindow()->window, nullptr, host::FALSE);
  host::UpdateWindow(TempoWindow()->window);
  EXPECT_GT(LastListPass().passes, passes) << "the list window draws its rows";
  const std::vector<std::string> rows = RowTexts(window);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0].find("Tempo"), std::string::npos) << rows[0];
  EXPECT_NE(rows[1].find("90.0000"), std::string::npos) << rows[1];
  EXPECT_EQ(CaptionSetOf(EditorWindowRef(window).Type(), false, false), CaptionSet::kTempo);
}

TEST_F(TempoListWindowTest, TheHeaderHoldsTheCreateButtonWhichInsertsAtTheSongPosition) {
  ASSERT_EQ(OpenEventFloatCmd(0), 1);
  host::automation::RunUntilIdle();
  WindowRecord* record = TempoWindow();
  ASSERT_NE(record, nullptr);
  const EditorWindowPtr window = FindEditorWindow(record);
  EventListWindowRef(window).SetLeftHeaderWidth(70);
  const std::vector<Met> met = HeaderItems(window, 0, 20);
  // Step buttons, catch, then the Create button in its box; no filters.
  ASSERT_GE(met.size(), 4u);
  // Indexes 0 to 2 are the step buttons and catch; the size check above keeps index 3 in range.
  const Met& create = met[3];
  EXPECT_EQ(create.x, kCatchX);
  EXPECT_EQ(create.y, 20 + kTempoFieldsY);
  EXPECT_EQ(create.w, kTempoFieldsW);
  EXPECT_EQ(create.h, kTempoFieldsH);
  // The band from kFilterButtonsY to the toolbox top must be empty. The header was walked at y 20,
  // so 20 is subtracted on the left, while ToolboxTop(20) already includes it.
  for (const Met& m : met) EXPECT_TRUE(m.y - 20 < kFilterButtonsY || m.y >= ToolboxTop(20)) << "no filter buttons";

  SongHeaderRef header(song);
  // Create takes both the place and the tempo from the song header, so they are set before the
  // click: bar 3 and 1000000, which the new row shows as "100.0000".
  header.SetPosition(kPositionBar1 + 2 * kBar);
  header.SetTempo(100 * kBpm);
  CreateItem() = create.item;
  CallWindowHandler(record, ClickCreate);
  EXPECT_EQ(TempoPositions(), (std::vector<int32_t>{kPositionBar1, kPositionBar1 + kBar, kPositionBar1 + 2 * kBar}));
  EXPECT_TRUE(TempoListMarked()) << "checked at the next idle poll";
  // Called directly instead of waiting for the idle poll, so the mark can be seen to go before the
  // window is given time to redraw.
  CheckTempoList();
  EXPECT_FALSE(TempoListMarked());
  host::automation::RunUntilIdle();
  const std::vector<std::string> rows = RowTexts(window);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_NE(rows[2].find("100.0000"), std::string::npos) << rows[2];

  DoUndo();
  EXPECT_EQ(TempoPositions(), (std::vector<int32_t>{kPositionBar1, kPositionBar1 + kBar})) << "one undo step";
}

}  // namespace
}  // namespace orvandel::testing::tempo_list_window_test
