// The event list's scrolling by its keys, in a window on the screen: the
// page keys move by the visible height within the list's limits (the first
// row no lower than the focus row, the last no higher), switching the catch
// off; "Scroll To Selection" brings the first selected row to the focus
// row; the list's scroll routine refreshes a list that got shorter.
#include "editors/event_list/event_list_scroll.h"

#include <gtest/gtest.h>

#include <vector>

#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "forms/editor_frame.h"
#include "forms/form_tree.h"
#include "forms/scrolling.h"
#include "host/automation.h"
#include "host/user/input.h"
#include "platform/editor_windows.h"
#include "platform/key_command_routines.h"
#include "platform/key_commands.h"
#include "platform/song_pointers.h"
#include "platform/window_commands.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_selection.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kKeysQuarter = 0xF0000 / 4;
constexpr int kKeysNotes = 80;

class ListScrollKeysTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    std::vector<Cell> cells;
    for (int k = 0; k < kKeysNotes; ++k) {
      cells.push_back(Note(kPositionBar1 + k * kKeysQuarter, 60 + k % 12, 90, k == 60));
      cells.push_back(Length(kKeysQuarter / 2));
    }
    seq = NewSeqWith(cells);
    SequenceRef(GetSeqPtr(seq)).SetParent(root);
  }
  void CloseWindows() override {
    if (record && IsLiveWindowRecord(record)) CloseWindowRecord(record);
    record = nullptr;
    SetCurrentEditorWindow(0);
  }
  // The note the key's selection previewed, still sounding, is forgotten:
  // its end would go to the next test's instrument.
  void ResetWindowState() override { ResetEventListEditingForTesting(); }
  void Open() {
    record = OpenWindowOfType(WT_EVENT_LIST, seq);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    SetCurrentEditorWindow(Window());
  }

 public:
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  EventListWindowRef W() const { return EventListWindowRef(Window()); }
  int Row() const { return ListRowHeight(Window()); }
  int Focus() const { return ListFocusOffset(Window()); }
  int Visible() const {
    EditorFrameRef f(Window());
    return f.Height() - f.HeaderHeight() - NonContentHeight(Window());
  }
  // The row (the start line is row 0) that stands at the focus offset.
  int32_t FocusRow() const { return (W().ScrollY() + Focus()) / Row(); }
  // The list's scroll limits as the frame holds them: the first event's
  // row at the focus offset, the last event's row there too at the most.
  int32_t Least() const { return Row() - Focus(); }
  // The bar's largest position, as the frame computes it for the list.
  int32_t Most() const {
    UpdateScrollRanges(Window());
    return reinterpret_cast<const ValueHead*>(FrameVScrollBarItem())->maximum;
  }

 protected:

  int32_t seq = 0;
  WindowRecord* record = nullptr;
};

// Page Down and Page Up move by the visible height; End pulls the last row
// up to the focus row (not to the bottom), Home brings the first one down
// to it; each vertical page key switches the catch off.
TEST_F(ListScrollKeysTest, PageKeysMoveByTheVisibleHeightWithinTheList) {
  Open();
  ASSERT_GT(Row(), 0);
  ASSERT_GT(Visible(), 4 * Row()) << "a window of several rows";
  ASSERT_LT(Visible(), kKeysNotes * Row()) << "shorter than the list";
  W().SetScrollY(0);
  W().SetCatchAndLink(static_cast<uint8_t>(W().CatchAndLink() | kListCatch));

  struct Step {
    const char* name;
    int code;  // the page key's code of the view commands
    int32_t (*expected)(const ListScrollKeysTest&, int32_t before);
  };
  const Step steps[] = {
      {"page down", 5, [](const ListScrollKeysTest& t, int32_t y) { return y + t.Visible(); }},
      {"page down again", 5, [](const ListScrollKeysTest& t, int32_t y) { return y + t.Visible(); }},
      {"page up", 4, [](const ListScrollKeysTest& t, int32_t y) { return y - t.Visible(); }},
      {"page bottom", 9, [](const ListScrollKeysTest& t, int32_t) { return t.Most(); }},
      {"page down at the bottom", 5, [](const ListScrollKeysTest& t, int32_t) { return t.Most(); }},
      {"page top", 8, [](const ListScrollKeysTest& t, int32_t) { return t.Least(); }},
      {"page up at the top", 4, [](const ListScrollKeysTest& t, int32_t) { return t.Least(); }},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    const int32_t before = W().ScrollY();
    EXPECT_EQ(ViewKeyCommand(s.code), 0);
    host::automation::RunUntilIdle();
    EXPECT_EQ(W().ScrollY(), s.expected(*this, before));
    EXPECT_EQ(W().CatchAndLink() & kListCatch, 0) << "the catch is off";
    W().SetCatchAndLink(static_cast<uint8_t>(W().CatchAndLink() | kListCatch));
  }
  W().SetScrollY(Most());
  EXPECT_EQ(FocusRow(), kKeysNotes) << "at the bottom the last event stands at the focus row";
}

// The keys themselves reach the list through the key dispatcher: Page
// Down (PGDN) pages, Down (301) steps one row and selects it.
TEST_F(ListScrollKeysTest, TheKeysReachTheListThroughTheDispatcher) {
  SetActiveSong(song);
  ReloadDefaultKeys();
  Open();
  W().SetScrollY(0);
  ASSERT_EQ(TranslateKey(host::VK_NEXT, 0x100), 1);  // the extended Page Down key
  EXPECT_EQ(HandleKeyCommand(record), 0);
  EXPECT_EQ(W().ScrollY(), Visible());
  ASSERT_EQ(TranslateKey(host::VK_DOWN, 0x100), 1);
  EXPECT_EQ(HandleKeyCommand(record), 0);
  EXPECT_EQ(W().ScrollY() % Row(), (Row() - Focus() % Row()) % Row()) << "aligned: a row at the focus offset";
  const Ptr32 focused = EventAt(seq, FocusRow() - 1);
  ASSERT_NE(focused, 0u);
  EXPECT_TRUE(IsCellSelected(focused)) << "the row at the focus offset is selected";
}

// "Scroll To Selection": the selected note (row 61) comes to the focus row
// and is drawn; once in view nothing moves; while the song plays the
// catch goes off first.  Other windows go on to the editors' own command.
TEST_F(ListScrollKeysTest, ScrollToSelectionBringsTheSelectedRowToTheFocusRow) {
  Open();
  W().SetScrollY(0);
  const uint32_t passes = LastListPass().passes;
  EXPECT_EQ(SelectionKeyCommand(2), 0);
  host::automation::RunUntilIdle();
  EXPECT_EQ(W().ScrollY(), 61 * Row() - Focus());
  EXPECT_EQ(FocusRow(), 61);
  EXPECT_GT(LastListPass().passes, passes) << "the rows drawn again";
  EXPECT_EQ(ScrollToSelectionCurrent(), 0) << "in view: nothing to do";

  W().SetScrollY(0);
  W().SetCatchAndLink(static_cast<uint8_t>(W().CatchAndLink() | kListCatch));
  SongHeaderRef(song).SetPlaying(1);
  EXPECT_EQ(ScrollToSelectionCurrent(), 1);
  SongHeaderRef(song).SetPlaying(0);
  EXPECT_EQ(W().CatchAndLink() & kListCatch, 0);
  EXPECT_EQ(FocusRow(), 61);

  // Nothing selected: the selection counts as in view.
  DeselectAll(SeqEvents(seq));
  W().SetScrollY(0);
  EXPECT_EQ(ScrollToSelectionCurrent(), 0);
  EXPECT_EQ(W().ScrollY(), 0);

  SetCurrentEditorWindow(0);
  EXPECT_EQ(ScrollToSelectionCurrent(), -2) << "no list window";
  EXPECT_EQ(EventListPageKey(1), -2);
}

// The list's scroll routine: positions set within the limits; the refresh
// (0, 0, no window) sets the current positions again within the limits of
// the moment, so a list that lost most of its rows pulls its end back.
TEST_F(ListScrollKeysTest, TheScrollRoutineHoldsTheListsLimits) {
  Open();
  ScrollListTo(0, 10 * Row(), Window());
  EXPECT_EQ(W().ScrollY(), 10 * Row());
  ScrollListTo(0, -100000, Window());
  EXPECT_EQ(W().ScrollY(), Least());
  ScrollListTo(0, 0x7FFFFFFF, Window());
  EXPECT_EQ(W().ScrollY(), Most());

  // The list is cut to its first ten notes.
  const Ptr32 events = SeqEvents(seq);
  for (int k = 10; k < kKeysNotes; ++k) SetCellSelected(EventAt(seq, k), true);
  for (int k = 0; k < 10; ++k) SetCellSelected(EventAt(seq, k), false);
  ASSERT_NE(events, 0u);
  DeleteSelectedEvents(kSequenceList, seq, 0);
  ASSERT_EQ(CountAllRows(SeqEvents(seq), WindowRowFilter(Window())), 10);
  W().SetCachedHeight(0);
  ScrollListTo(0, 0, 0);
  EXPECT_EQ(W().ScrollY(), Most()) << "pulled back to the end of ten rows";
  EXPECT_EQ(FocusRow(), 10) << "the last of ten rows at the focus row";
  const int32_t shortEnd = W().ScrollY();

  // A window that is no list stays as it is.
  EditorWindowRef(Window()).SetType(WT_ARRANGE);
  ScrollListTo(0, 5 * Row(), Window());
  EditorWindowRef(Window()).SetType(WT_EVENT_LIST);
  EXPECT_EQ(W().ScrollY(), shortEnd);
}

}  // namespace
}  // namespace orvandel::testing
