// The list windows' commands over a small song: the delete of the
// selection in each window type (with the arrange's track delete and its
// guard), moving events into another sequence, cut, copy and paste with
// their clipboard kinds, the inserts of the pencil and the kind filter
// buttons, and the undo of each step back to the exact bytes.
#include "editors/event_list/list_edit_commands.h"

#include <gtest/gtest.h>

#include <cstring>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/list_delete.h"
#include "editors/event_list/list_edit_menu.h"
#include "forms/form_tree.h"
#include "forms/mouse_tracking.h"
#include "platform/editor_windows.h"
#include "platform/key_command_routines.h"
#include "platform/window_types.h"
#include "song/clipboard.h"
#include "song/event_selection.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/tempo_list_marks.h"
#include "song/track_objects.h"
#include "song/undo.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Runs the list windows' edit commands on a small sequence and compares its cells before and
// after. Many of the commands take their target from the current editor window, so a test puts up
// a window of the wanted type and view bytes with Show before it calls them. Undo, clipboard, tool
// and default events are state outside the sequence, which is why the setup resets them. Where a
// step can be undone, the test saves the cells first and expects the same vector after the undo.
constexpr int32_t kListBar1 = 0x960000;
// The low byte of an event's first word holds its status, so positions and lengths count in steps
// of 256. A quarter is 960 * 256 = 245760 and a bar of four quarters 983040, which is 0xF0000.
constexpr int32_t kListQuarter = 960 * 256;
constexpr int32_t kListBar = 4 * kListQuarter;

class ListCommandsTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetUndoForTesting();
    ResetClipboardForTesting();
    ResetDefaultEvents();
    ResetEventListEditingForTesting();
    CurrentTool() = kToolPointer;
    // Three events in five cells: a note at bar 1, a controller one quarter later and a note two
    // quarters after bar 1. Both notes are selected and the controller is not, so deleting the
    // selection leaves one cell and copying it carries four. The counts in the tests below rest on
    // this.
    seq_ = NewSeqWith({Note(kListBar1, 60, 100, true), Length(kListQuarter), Controller(kListBar1 + kListQuarter, 7, 90),
                       Note(kListBar1 + 2 * kListQuarter, 64, 80, true), Length(kListQuarter)});
    Show(seq_, WT_EVENT_LIST);
  }
  void TearDown() override {
    CurrentTool() = kToolPointer;
    SetCurrentEditorWindow(0);
    window_.reset();
    ResetDefaultEvents();  // what the edits taught them
    ResetEventListEditingForTesting();
    EventSongFixture::TearDown();
  }
  // The current window is set to 0 before window_ is replaced, because the assignment destroys the
  // old window and its address must not stay current. The new one becomes current only after its
  // view bytes are set, so commands see the finished mode.
  void Show(int32_t sequence, uint16_t type, uint8_t view2 = 0, uint8_t view3 = 0) {
    SetCurrentEditorWindow(0);
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(sequence), type);
    window_->SetViewByte(2, view2);
    window_->SetViewByte(3, view3);
    SetCurrentEditorWindow(window_->address());
  }
  // Copies the raw cells, continuation cells included, up to the list's end word. The Holds test
  // comes first in the condition, so no word is read outside the span even if no end word turns
  // up.
  std::vector<Cell> TempoCells() {
    std::vector<Cell> out;
    Ptr32 list = ListItemEvents(song, kTempoList, 0);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; span.Holds(c) && !IsEndWord(CellWord(c)); c += kEventCellSize)
      out.push_back({CellWord(c), CellData(c)});
    return out;
  }
  // Returns a copy, so the bytes can still be compared after a later command has worked on the
  // clipboard. Without an image the result is empty.
  std::vector<uint8_t> ClipboardBytes() {
    Handle h = ClipboardImageHandle();
    if (!h) return {};
    const uint8_t* p = host::HostPtr(HandleData(h));
    return std::vector<uint8_t>(p, p + GetHandleSize(h));
  }
  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> window_;
};

TEST_F(ListCommandsTest, ClearDeletesTheSelectionAndUndoGivesBackTheBytes) {
  const std::vector<Cell> before = Cells(seq_);
  ClearListSelection();
  EXPECT_EQ(Cells(seq_), (std::vector<Cell>{Controller(kListBar1 + kListQuarter, 7, 90)}));
  EXPECT_STREQ(GetUndoName(), "Clear");
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq_), before);
}

// Events of one position (in the list's order: the program change first,
// then by status) with their continuation cells come back byte for byte
// after a clear of them all and its undo.
TEST_F(ListCommandsTest, ClearingEventsOfOnePositionAndUndoKeepsTheirOrder) {
  // Bit 15 of the data word marks an event as selected: 0x8500 is 0x0500 with that bit, and 0xC310
  // is 0x4310 with it. All four events are therefore selected, and the clear empties the list.
  const int32_t same = NewSeqWith({{kListBar1 | 0xC0u, 0x8500}, Note(kListBar1, 60, 100, true), Length(kListQuarter),
                                   Controller(kListBar1, 7, 100, true), {kListBar1 | 0xF0u, 0xC310},
                                   Continuation(0x4C00)});
  Show(same, WT_EVENT_LIST);
  const std::vector<Cell> before = Cells(same);
  ClearListSelection();
  EXPECT_TRUE(Cells(same).empty());
  UndoAndResetCreate();
  EXPECT_EQ(Cells(same), before);
}

TEST_F(ListCommandsTest, DeleteInEachWindowType) {
  struct Case {
    const char* what;
    uint16_t type;
    size_t cellsLeft;
  };
  // Each case starts from the same five cells. One cell left means that both selected notes went
  // with their length cells; five means that nothing was deleted.
  const Case cases[] = {
      {"event list", WT_EVENT_LIST, 1},
      {"matrix", WT_MATRIX, 1},
      // The score's own clear: a score window whose staves were never
      // built shows no staff, so nothing of the sequence goes.
      {"score: its own clear", WT_SCORE, 5},
      {"transport: nothing", WT_TRANSPORT, 5},
      {"hyper: nothing", WT_HYPER, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new sequence for each case, since the deletes are not undone between them.
    int32_t n = NewSeqWith({Note(kListBar1, 60, 100, true), Length(kListQuarter), Controller(kListBar1 + kListQuarter, 7, 90),
                            Note(kListBar1 + 2 * kListQuarter, 64, 80, true), Length(kListQuarter)});
    Show(n, c.type);
    EXPECT_EQ(ListDeleteCommand(n, c.type, 0), -1);
    EXPECT_EQ(Cells(n).size(), c.cellsLeft);
    EXPECT_STREQ(GetUndoName(), "Clear");
  }
  // A window that shows no sequence deletes nothing.
  Show(seq_, WT_EVENT_LIST);
  EXPECT_EQ(ListDeleteCommand(-4, WT_EVENT_LIST, 0), -1);
  EXPECT_EQ(Cells(seq_).size(), 5u);
}

// In an arrange window the command has two meanings: with a Launch selected it deletes the Launch
// and its sequence, with nothing selected it deletes the current track. The undo in the middle
// brings the Launch back, so the second half starts from the same folder and has to deselect it.
TEST_F(ListCommandsTest, TheArrangeDeletesSelectedLaunchesWithTheirSequencesOrTheTrack) {
  const int32_t folder = NewFolder(3);
  const int32_t start = SongHeaderRef(song).StartOffset();
  ASSERT_NE(CreateSeqOnTrack(folder, start + kListBar, seq_, 1, false), 0u);
  Show(folder, WT_ARRANGE);
  Ptr32 launch = EventAt(folder, 0);
  ASSERT_EQ(CellStatus(launch), kStatusLaunch);
  SetCellSelected(launch, true);
  const std::vector<Cell> folderBefore = Cells(folder);
  // The return value is the folder's start plus the Launch's position inside the folder, here one
  // bar after kListBar1. The track deletes below return -1 whether or not a track goes, so only
  // the track count tells them apart.
  EXPECT_EQ(ListDeleteCommand(folder, WT_ARRANGE, 0), GetSeqStart(folder) + kListBar1 + kListBar)
      << "the Launch's song position";
  EXPECT_EQ(EventAt(folder, 0), 0u);
  EXPECT_EQ(SequenceSlotState(seq_), kSlotFree) << "its sequence went with it";
  EXPECT_STREQ(GetUndoName(), "Clear");
  EXPECT_EQ(UndoStepType(), kUndoFolder);
  DoUndo();
  EXPECT_EQ(Cells(folder), folderBefore);
  // Drops anything the first half raised, so the check at the end speaks for the track deletes
  // alone.
  alerts().clear();

  // Nothing selected: the current track goes, but not while recording and
  // not under the guard.
  DeselectAll(Events(folder));
  const int32_t tracks = TrackCount(GetSeqPtr(folder));
  // The guard and the recording flag are tried one at a time, and each is lifted before the next
  // call. The last call, with neither in force, removes exactly one track, which shows that the
  // two earlier refusals came from them.
  RaiseTrackDeleteGuard();
  EXPECT_EQ(ListDeleteCommand(folder, WT_ARRANGE, 0), -1);
  LowerTrackDeleteGuard();
  EXPECT_EQ(TrackCount(GetSeqPtr(folder)), tracks);
  SongHeaderRef(song).SetRecording(1);
  EXPECT_EQ(ListDeleteCommand(folder, WT_ARRANGE, 0), -1);
  SongHeaderRef(song).SetRecording(0);
  EXPECT_EQ(TrackCount(GetSeqPtr(folder)), tracks);
  EXPECT_EQ(ListDeleteCommand(folder, WT_ARRANGE, 0), -1);
  EXPECT_EQ(TrackCount(GetSeqPtr(folder)), tracks - 1);
  EXPECT_TRUE(alerts().empty()) << (alerts().empty() ? "" : alerts()[0]);
}

TEST_F(ListCommandsTest, TheEraserInTheTempoListMarksItForTheSyncCheck) {
  ASSERT_NE(InsertTempoEvent(0, kListBar1 + kListBar, 1000000, true), 0u);
  // The view bit, not the sequence number 0, puts the window into tempo mode.
  Show(0, WT_TEMPO_LIST, 0, kListView3TempoList);
  const std::vector<Cell> before = TempoCells();
  // A tempo event takes three cells, so two events need at least six, and deleting the second
  // takes away three.
  ASSERT_GE(before.size(), 6u);
  Ptr32 list = ListItemEvents(song, kTempoList, 0);
  CellSpan span = ListSpan(list);
  Ptr32 second = NextEvent(span, SkipContinuations(span, list));
  ASSERT_FALSE(IsListEnd(span, second));
  // Cleared right before the delete, so that the 1 read afterwards can only come from the delete
  // and not from the insert above.
  ClearTempoChangedMark();
  DeleteClickedEvent(second, 0);
  EXPECT_EQ(TempoCells().size(), before.size() - 3);
  EXPECT_EQ(TempoChangedMark(), 1);
  EXPECT_STREQ(GetUndoName(), "Delete");
  EXPECT_EQ(UndoStepType(), kUndoTempo);
  DoUndo();
  EXPECT_EQ(TempoCells(), before);
}

TEST_F(ListCommandsTest, MovingTheSelectionIntoAnotherSequence) {
  const int32_t target = NewSeqWith({});
  // A move into the same sequence returns 0 and must leave the selection alone, because the next
  // call still needs it. That one moves two notes with their length cells, four cells in all.
  EXPECT_EQ(MoveSelectionIntoSeq(seq_, seq_), 0);
  EXPECT_EQ(MoveSelectionIntoSeq(seq_, target), 1);
  EXPECT_EQ(Cells(seq_), (std::vector<Cell>{Controller(kListBar1 + kListQuarter, 7, 90)}));
  EXPECT_EQ(Cells(target).size(), 4u);
  // A folder's selected Launch plays the target: the move would close a
  // circle.
  const int32_t folder = NewFolder(1);
  ASSERT_NE(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), target, 1, false), 0u);
  SetCellSelected(EventAt(folder, 0), true);
  const std::vector<Cell> folderBefore = Cells(folder);
  alerts().clear();
  EXPECT_EQ(MoveSelectionIntoSeq(folder, target), 0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("An Object cannot be put|into itself!"), std::string::npos);
  EXPECT_EQ(Cells(folder), folderBefore);
}

// Window type and sequence are the same in all cases, so the kind follows from the view bytes
// alone. The last case sets both the cycle and the tempo bit and shows that cycle wins.
TEST_F(ListCommandsTest, ClipboardKindsByListMode) {
  struct Case {
    const char* what;
    uint8_t view2, view3;
    int kind;
  };
  const Case cases[] = {
      {"sequence", 0, 0, 1},
      {"tempo", 0, kListView3TempoList, 2},
      {"objects", kListView2Objects, 0, 6},
      {"cycle", kListView2Cycle, 0, 7},
      {"cycle over tempo", kListView2Cycle, kListView3TempoList, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(seq_, WT_EVENT_LIST, c.view2, c.view3);
    EXPECT_EQ(ListClipboardKind(), c.kind);
  }
}

TEST_F(ListCommandsTest, CutThenPasteAtTheSongPositionAndUndoEach) {
  const std::vector<Cell> before = Cells(seq_);
  CutListSelection();
  EXPECT_EQ(ClipboardKind(), kClipEvents);
  EXPECT_EQ(Cells(seq_).size(), 1u);
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq_), before);
  // Paste at bar 3.
  SongHeaderRef(song).SetPosition(kListBar1 + 2 * kListBar);
  const std::vector<Cell> beforePaste = Cells(seq_);
  // Undoing the cut gave the cells back but left the clipboard filled, and this paste depends on
  // that. It adds four cells, the two notes with their length cells; the controller was never
  // selected and so never cut.
  PasteIntoList();
  const std::vector<Cell> pasted = Cells(seq_);
  ASSERT_EQ(pasted.size(), before.size() + 4);
  // The sequence's own events all start in bar 1, so whatever starts at bar 3 or later was pasted.
  // The first note lands on bar 3 and the second two quarters after it.
  int atBar3 = 0;
  // A continuation word holds no position, so it is passed over before its bits could be read as
  // one.
  for (const Cell& c : pasted)
    if (!IsContinuationWord(c.word) && PositionOfWord(c.word) >= kListBar1 + 2 * kListBar) ++atBar3;
  EXPECT_EQ(atBar3, 2) << "both notes at and after the song position";
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq_), beforePaste);
  // Cut without a window: the alert.
  SetCurrentEditorWindow(0);
  alerts().clear();
  CutListSelection();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("No Window found"), std::string::npos);
}

TEST_F(ListCommandsTest, LocateAfterPasteMovesOnByTheSelectionsSpan) {
  SongHeaderRef(song).SetPosition(kListBar1 + kListBar);
  LocateAfterPaste(seq_, 0);
  // The selection runs from bar 1 to the end of its second note (3 quarters).
  EXPECT_EQ(SongHeaderRef(song).Position(), SnapPosition(kListBar1 + kListBar + 3 * kListQuarter, seq_, 0));
  SongHeaderRef(song).SetPlaying(1);
  SongHeaderRef(song).SetPosition(kListBar1);
  LocateAfterPaste(seq_, 0);
  EXPECT_EQ(SongHeaderRef(song).Position(), kListBar1) << "not while playing";
  SongHeaderRef(song).SetPlaying(0);
}

TEST_F(ListCommandsTest, DuplicateCopiesThroughItsOwnImage) {
  Ptr32 first = EventAt(seq_, 0);
  DeselectAll(Events(seq_));
  // The controller goes onto the clipboard and a note is duplicated afterwards. Because the two
  // differ, a duplicate that went through the user's clipboard would change the bytes compared
  // below.
  SetCellSelected(EventAt(seq_, 1), true);
  CopyListSelection();
  const std::vector<uint8_t> clip = ClipboardBytes();
  ASSERT_FALSE(clip.empty());
  DeselectAll(Events(seq_));
  SetCellSelected(first, true);
  SongHeaderRef(song).SetPosition(kListBar1 + kListBar);
  const std::vector<Cell> before = Cells(seq_);
  DuplicateOrCreateNote();
  EXPECT_STREQ(GetUndoName(), "Duplicate");
  const std::vector<Cell> after = Cells(seq_);
  ASSERT_EQ(after.size(), before.size() + 2);
  EXPECT_EQ(ClipboardBytes(), clip) << "the clipboard is the user's";
  // One event and not two: the note and its copy are not both left selected.
  EXPECT_EQ(CountSelected(Events(seq_)), 1);
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq_), before);
  // Nothing selected: the default note at bar 1.
  DeselectAll(Events(seq_));
  DuplicateOrCreateNote();
  EXPECT_EQ(Cells(seq_).size(), before.size() + 2);
  // The sequence already has a note 60 at bar 1, and the new one is expected in front of it. The
  // data word tells them apart: 0x3C50 is note 60 with velocity 80, while the old note has
  // velocity 100.
  Ptr32 note = EventAt(seq_, 0);
  EXPECT_TRUE(IsCellSelected(note));
  EXPECT_EQ(CellData(note) & 0x7FFF, 0x3C50);
}

TEST_F(ListCommandsTest, TheKindFilterButtonsInsertWithThePencilOrBit20AndFilterOtherwise) {
  EventListWindowRef w(window_->address());
  SongHeaderRef(song).SetPosition(SongHeaderRef(song).StartOffset() + kListBar);
  struct Case {
    const char* what;
    uint8_t tool;
    int modifiers;
    int16_t button;
    uint8_t status;
    uint16_t data;
  };
  // The data word holds the two data bytes, the first one high: 0x077F is controller 7 with value
  // 127, 0x0040 is a pitch bend of 0 and 64, the centre, and 0x3C50 is note 60 with velocity 80.
  const Case cases[] = {
      {"pencil on control", kToolPencil, 0, kFilterControl, 0xB0, 0x077F},
      {"bit 0x20 on pitch bend", kToolPointer, 0x20, kFilterPitchBend, 0xE0, 0x0040},
      {"pencil on notes", kToolPencil, 0, kFilterNotes, 0x90, 0x3C50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CurrentTool() = c.tool;
    const std::vector<Cell> before = Cells(seq_);
    // Set by hand because KindFilterClick is called directly and expects the bit to have changed
    // already. On an insert it has to take that change back, which is why the mask reads 0
    // afterwards.
    w.SetFilterMask(c.button);  // the button's own toggle
    KindFilterClick(window_->address(), c.button, 0, c.modifiers);
    EXPECT_EQ(w.FilterMask(), 0) << "the filter is put back";
    EXPECT_STREQ(GetUndoName(), "Create Event");
    EXPECT_EQ(CreateKind(), CreateKindOfFilter(c.button));
    Ptr32 made = 0;
    // The loop keeps the last selected event it meets; the status, data and position checks that
    // follow confirm that this is the inserted one.
    for (int k = 0; EventAt(seq_, k); ++k)
      if (IsCellSelected(EventAt(seq_, k))) made = EventAt(seq_, k);
    ASSERT_NE(made, 0u);
    EXPECT_EQ(CellStatus(made), c.status);
    EXPECT_EQ(CellData(made) & 0x7FFF, c.data);
    // Events store their position relative to their sequence, so the song position is converted
    // before it is compared.
    EXPECT_EQ(PositionOfWord(CellWord(made)), EventPositionInSequence(SongHeaderRef(song).Position(), seq_));
    UndoAndResetCreate();
    EXPECT_EQ(Cells(seq_), before);
  }
  // A plain click filters: the hidden notes are deselected.
  CurrentTool() = kToolPointer;
  // The inserts and undos above may have posted notices of their own; they are dropped so that the
  // count of one belongs to this click. The last undo also left both notes selected, which gives
  // the filter something to deselect.
  ResetChangeNotices();
  w.SetFilterMask(kFilterNotes);
  KindFilterClick(window_->address(), kFilterNotes, 0, 0);
  EXPECT_EQ(w.FilterMask(), kFilterNotes);
  EXPECT_EQ(CountSelected(Events(seq_)), 0);
  EXPECT_EQ(NoticesOf(CN_SELECTION).size(), 1u);
  // A folder refuses the insert.
  Show(root, WT_EVENT_LIST);
  CurrentTool() = kToolPencil;
  alerts().clear();
  KindFilterClick(window_->address(), kFilterControl, 0, 0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("Can't insert MIDI Events|at Song Level."), std::string::npos);
}

TEST_F(ListCommandsTest, ClearingTheSongsObjectsIsOneUndoableStep) {
  const int32_t start = SongHeaderRef(song).StartOffset();
  ASSERT_NE(CreateSeqOnTrack(root, start, seq_, 1, false), 0u);
  const std::vector<Cell> before = Cells(root);
  // The window from the setup still shows seq_ and no Launch is selected by hand, so it is the
  // sequence number 0 that directs the delete to the song's own objects in root.
  ListDeleteCommand(0, WT_EVENT_LIST, 0);
  EXPECT_EQ(EventAt(root, 0), 0u);
  EXPECT_EQ(SequenceSlotState(seq_), kSlotFree);
  DoUndo();
  EXPECT_EQ(Cells(root), before);
}

TEST_F(ListCommandsTest, LinkBitsCatchAndTheTempoListCommand) {
  // A click with a link bit set clears both link bits, and a click with neither set turns on
  // kListLinkPlaying. The catch and thru bits pass through unchanged.
  EXPECT_EQ(LinkBitsAfterClick(0), kListLinkPlaying);
  EXPECT_EQ(LinkBitsAfterClick(kListLinkPlaying), 0);
  EXPECT_EQ(LinkBitsAfterClick(kListLinkPlaying | kListLinkSelection), 0);
  EXPECT_EQ(LinkBitsAfterClick(kListCatch | kListThru), kListCatch | kListThru | kListLinkPlaying);
  EXPECT_EQ(OpenEventFloatCmd(kEventFloatQuery), 1);
  // The query answers 0 without a current song. The song is made current again afterwards so that
  // the teardown runs with it in place.
  SetCurrentSong(0);
  EXPECT_EQ(OpenEventFloatCmd(kEventFloatQuery), 0);
  SetCurrentSong(song);
}

TEST_F(ListCommandsTest, TheWindowsEditMenuRunsTheListCommands) {
  // These casts are not checked at run time, so the bar's size and the labels are compared before
  // any command is run through them.
  auto* bar = reinterpret_cast<MenuContainerItem*>(EventListMenuBar());
  ASSERT_EQ(bar->children.size(), 1u);
  auto* edit = reinterpret_cast<ButtonItem*>(bar->children[0]);
  EXPECT_STREQ(edit->label.c_str(), "&Edit ");
  std::vector<std::string> labels;
  for (SpecItem* item : edit->menu) labels.push_back(reinterpret_cast<MenuCommandItem*>(item)->label.c_str());
  EXPECT_EQ(labels, (std::vector<std::string>{"Undo|^Z|Undoes the last action", "-",
                                              "Cut|^X|Cuts the selection and moves it on the Clipboard",
                                              "Copy|^C|Copies the selection to the Clipboard", "Paste",
                                              "Clear|BS|Deletes the selection", "-",
                                              "Select &All|^A|Selects all Objects or text"}));
  // The index counts separators too, so Clear is 5 and Select All is 7; an entry added to the menu
  // shifts the numbers used below. A failed ASSERT_NE leaves only this lambda, and the test goes
  // on.
  auto run = [&](size_t index) {
    auto* entry = reinterpret_cast<MenuCommandItem*>(edit->menu[index]);
    ASSERT_NE(entry->command, nullptr);
    entry->command(entry->value);
  };
  const std::vector<Cell> before = Cells(seq_);
  run(5);  // Clear
  EXPECT_EQ(Cells(seq_).size(), 1u);
  run(0);  // Undo
  EXPECT_EQ(Cells(seq_), before);
  run(7);  // Select All
  // Three events, although the list has five cells: length cells are not counted.
  EXPECT_EQ(CountSelected(Events(seq_)), 3);
  run(3);  // Copy
  EXPECT_EQ(ClipboardKind(), kClipEvents);
}

TEST_F(ListCommandsTest, TheSharedSelectionKeys) {
  EXPECT_EQ(SelectionKeyCommand(1), 0);  // Toggle Selection
  EXPECT_EQ(CountSelected(Events(seq_)), 1) << "the controller alone";
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_EQ(SelectionKeyCommand(0), 0);  // Deselect All
  EXPECT_EQ(CountSelected(Events(seq_)), 0);
  // Note Force Legato: the first note reaches the second.
  const int32_t n = NewSeqWith({Note(kListBar1, 60, 100, true), Length(kListQuarter / 2),
                                Note(kListBar1 + kListQuarter, 62, 100, true), Length(kListQuarter / 2)});
  Show(n, WT_EVENT_LIST);
  EXPECT_EQ(SelectionKeyCommand(4), 0);
  const int32_t length = NoteLengthOfCell(CellWord(EventAt(n, 0) + kEventCellSize));
  EXPECT_GT(length, kListQuarter / 2) << "lengthened towards the next note";
  EXPECT_LE(length, kListQuarter) << "not over it";
}

}  // namespace
}  // namespace orvandel::testing
