// Typed entry on the event list's rows in a window on the screen: an
// insert (the pencil in the list area, a filter button with the pencil)
// and a paste open the new row's position in the in-place box over the
// row's position columns; the typed position moves the event, and the
// undo of the step gives back the exact cells.  A double click on a value
// of a row types a value that changes every selected event.
#include "editors/event_list/row_clicks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "editors/event_list/list_edit_commands.h"
#include "forms/text_edit_box.h"
#include "forms/value_entry.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/text_edit_fields.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/clipboard.h"
#include "song/event_cells.h"
#include "song/event_order.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/pending_sequence_update.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kEntryQuarter = 0xF0000 / 4;
constexpr int32_t kEntryBar = 4 * kEntryQuarter;

class RowEntryTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    ResetUndoForTesting();
    ResetClipboardForTesting();
    ResetDefaultEvents();
    ResetEventListEditingForTesting();
    CurrentTool() = kToolPointer;
    seq = NewSeqWith({Note(kPositionBar1 + kEntryBar, 64, 90), Length(kEntryQuarter),
                      Controller(kPositionBar1 + 2 * kEntryBar, 7, 100)});
    SequenceRef(GetSeqPtr(seq)).SetParent(root);
  }
  void CloseWindows() override {
    if (TextEditBoxWindow()) DropTextEditBox();
    CurrentTool() = kToolPointer;
    if (record && IsLiveWindowRecord(record)) CloseWindowRecord(record);
    record = nullptr;
  }
  void Open() {
    record = OpenWindowOfType(WT_EVENT_LIST, seq);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  // Types the text into the open box and closes it with its text.
  static void TypeAndClose(const char* typed) {
    ASSERT_NE(TextEditField(), 0u);
    TESetText(typed, TextEditField());
    CloseTextEditBox();
    host::automation::RunUntilIdle();
  }
  // The open box lies over the position columns (0 to 13) of the row of
  // `event`, in the window.
  void ExpectBoxOverPosition(Ptr32 event) {
    ASSERT_EQ(TextEditBoxWindow(), record) << "the box is open in the window";
    RowBox row;
    ASSERT_TRUE(EventListRowBox(Window(), event, &row)) << "the row is in view";
    const TextBoxRect box = TextEditBoxRect();
    EXPECT_GE(box.x, row.x);
    EXPECT_LT(box.x, row.x + 14 * row.charWidth) << "the box starts in the position columns";
    EXPECT_GE(box.y, row.y - 3);
    EXPECT_LE(box.y, row.y + 3) << "the box stands on the row";
  }
  // The first selected event of the window's sequence.
  Ptr32 FirstSelected() {
    for (int k = 0; Ptr32 e = EventAt(seq, k); ++k)
      if (IsCellSelected(e)) return e;
    return 0;
  }

  int32_t seq = 0;
  WindowRecord* record = nullptr;
};

// The list area below the rows, a click with the pencil: the default note
// at bar 1, its position open for typing; "3 1 1 1" moves it to bar 3.
TEST_F(RowEntryTest, ThePencilInTheListAreaOpensTheNewNotesPosition) {
  Open();
  EditorWindowRef(Window()).SetLeftButtonTool(kToolPencil);
  FrameRect content;
  ASSERT_TRUE(GetContentRect(Window(), &content, 0));
  host::automation::ClickClient(record->window, host::POINT{content.x + 40, content.y + content.h - 4});
  host::automation::RunUntilIdle();
  const Ptr32 inserted = EventAt(seq, 0);
  ASSERT_NE(inserted, 0u);
  ASSERT_EQ(CellWord(inserted), static_cast<uint32_t>(kPositionBar1) | 0x90u) << "the default note at bar 1";
  EXPECT_TRUE(IsCellSelected(inserted));
  ExpectBoxOverPosition(inserted);
  EXPECT_NE(std::string(EntryBuffer()).find('1'), std::string::npos) << EntryBuffer();
  TypeAndClose("3 1 1 1");
  EXPECT_EQ(TextEditBoxWindow(), nullptr);
  EXPECT_EQ(PendingSequenceUpdate(), seq) << "named for the idle poll's sort";
  // What the sequencer's idle poll does with it (this song is not the top
  // song the poll works on).
  FlushPendingSequenceUpdate(true);
  // The note stands at bar 3 now, behind the note of bar 2, with its length.
  const Ptr32 moved = FirstSelected();
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), kPositionBar1 + 2 * kEntryBar);
  EXPECT_EQ(Data1OfWord(CellData(moved)), 60);
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(seq, 0))), kPositionBar1 + kEntryBar) << "the bar 2 note first";
}

// A filter button with the pencil: "Create Event" saved, the controller
// inserted at the song position and its position open; the typed position
// moves it; one undo gives back the cells from before the insert.
TEST_F(RowEntryTest, AFilterButtonInsertOpensThePositionAndUndoGivesBackTheCells) {
  Open();
  const std::vector<Cell> before = Cells(seq);
  CurrentTool() = kToolPencil;
  const EditorWindowPtr window = Window();
  static EditorWindowPtr clicked;
  clicked = window;
  CallWindowHandler(record, [] { ClickFilterButton(clicked, 2); });
  host::automation::RunUntilIdle();
  EXPECT_STREQ(GetUndoName(), "Create Event");
  const Ptr32 inserted = FirstSelected();
  ASSERT_NE(inserted, 0u);
  EXPECT_EQ(CellStatus(inserted), 0xB0);
  ExpectBoxOverPosition(inserted);
  TypeAndClose("2 3 1 1");
  const Ptr32 moved = FirstSelected();
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), kPositionBar1 + kEntryBar + 2 * kEntryQuarter);
  EXPECT_STREQ(GetUndoName(), "Create Event") << "the typed position belongs to the insert's step";
  SetCurrentEditorWindow(window);
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq), before);
}

// A paste in the list: the first pasted event's position opens.
TEST_F(RowEntryTest, APasteOpensTheFirstPastedEventsPosition) {
  Open();
  const EditorWindowPtr window = Window();
  SetCellSelected(EventAt(seq, 1), true);  // the controller
  SetCurrentEditorWindow(window);
  CopyListSelection();
  static EditorWindowPtr clicked;
  clicked = window;
  CallWindowHandler(record, [] {
    SetCurrentEditorWindow(clicked);
    PasteIntoList();
  });
  host::automation::RunUntilIdle();
  EXPECT_STREQ(GetUndoName(), "Paste");
  const std::vector<Cell> pastedCells = Cells(seq);
  const Ptr32 pasted = FirstSelected();
  ASSERT_NE(pasted, 0u);
  EXPECT_EQ(CellStatus(pasted), 0xB0);
  EXPECT_EQ(PositionOfWord(CellWord(pasted)), kPositionBar1) << "at the song position";
  ExpectBoxOverPosition(pasted);
  TypeAndClose("4 1 1 1");
  const Ptr32 moved = FirstSelected();
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), kPositionBar1 + 3 * kEntryBar);
  // Unlike an insert's, the paste's typed position is a step of its own.
  EXPECT_STREQ(GetUndoName(), "Value Change");
  SetCurrentEditorWindow(window);
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq), pastedCells);
}

// The pencil on a selected row duplicates the selection, as a paste would:
// the copy comes selected (the original not) and its position opens for
// typing.
TEST_F(RowEntryTest, ThePencilOnASelectedRowDuplicatesAndOpensTheCopysPosition) {
  Open();
  SetCellSelected(EventAt(seq, 1), true);  // the controller of bar 3
  const size_t cells = Cells(seq).size();
  RowBox row;
  ASSERT_TRUE(EventListRowBox(Window(), EventAt(seq, 1), &row));
  EditorWindowRef(Window()).SetLeftButtonTool(kToolPencil);
  host::automation::ClickClient(record->window,
                                host::POINT{row.x + 16 * row.charWidth + row.charWidth / 2, row.y + row.h / 2});
  host::automation::RunUntilIdle();
  EXPECT_STREQ(GetUndoName(), "Duplicate");
  ASSERT_EQ(Cells(seq).size(), cells + 1);
  int selected = 0, controllers = 0;
  for (int k = 0; Ptr32 e = EventAt(seq, k); ++k) {
    if (CellStatus(e) != 0xB0) continue;
    ++controllers;
    selected += IsCellSelected(e) ? 1 : 0;
  }
  EXPECT_EQ(controllers, 2);
  EXPECT_EQ(selected, 1) << "the copy alone";
  const Ptr32 copy = FirstSelected();
  ASSERT_NE(copy, 0u);
  ExpectBoxOverPosition(copy);
  TypeAndClose("4 2 1 1");
  const Ptr32 moved = FirstSelected();
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(CellStatus(moved), 0xB0);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), kPositionBar1 + 3 * kEntryBar + kEntryQuarter);
}

// A double click on the velocity of a selected note with another note
// selected: the typed value sets the clicked one, the other moves by the
// same step, the controller stays; one "Value Change" step undoes both.
TEST_F(RowEntryTest, ATypedValueChangesEverySelectedEvent) {
  Append(seq, {Note(kPositionBar1 + 3 * kEntryBar, 67, 50, true), Length(kEntryQuarter)});
  SetCellSelected(EventAt(seq, 0), true);
  Open();
  const std::vector<Cell> before = Cells(seq);
  RowBox row;
  ASSERT_TRUE(EventListRowBox(Window(), EventAt(seq, 0), &row));
  const host::POINT velocity{row.x + 30 * row.charWidth + row.charWidth / 2, row.y + row.h / 2};
  host::automation::DoubleClick(host::automation::ClientToScreenPoint(record->window, velocity));
  host::automation::RunFor(300'000);
  ASSERT_EQ(TextEditBoxWindow(), record) << "the double click opens the box";
  TypeAndClose("100");
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq, 0))), 100);
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq, 2))), 60) << "the other selected note, 10 up as well";
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq, 1))), 100) << "the controller is not selected";
  EXPECT_STREQ(GetUndoName(), "Value Change");
  SetCurrentEditorWindow(Window());
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq), before);
}

// The rows of a folder: the text tool in a Launch's kind column opens the
// arrange's rename box on the row's name column with the sequence's name;
// the typed name goes to the sequence ("Renaming", undone back).  A double
// click there with the pointer shows the Launch's sequence in the window.
TEST_F(RowEntryTest, ALaunchRowIsRenamedWithTheTextToolAndOpenedByADoubleClick) {
  const int32_t folder = NewFolder(1);
  SequenceRef(GetSeqPtr(folder)).SetParent(root);
  SequenceRef(GetSeqPtr(seq)).SetMarkedName(' ', "Lead");
  const Ptr32 made = CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), seq, 1, false);
  ASSERT_NE(made, 0u);
  const int32_t played = LaunchRef(made).Sequence();
  // The window opens on a sequence; it is then shown the folder.
  Open();
  EventListWindowRef(Window()).SetSequence(static_cast<int16_t>(folder));
  EventListWindowRef(Window()).SetCachedHeight(0);
  host::InvalidateRect(record->window, nullptr, host::FALSE);
  host::UpdateWindow(record->window);
  Ptr32 launch = EventAt(folder, 0);
  ASSERT_EQ(CellStatus(launch), kStatusLaunch);
  RowBox row;
  ASSERT_TRUE(EventListRowBox(Window(), launch, &row));
  const host::POINT kind{row.x + 16 * row.charWidth + row.charWidth / 2, row.y + row.h / 2};
  ResetUndoForTesting();
  EditorWindowRef(Window()).SetLeftButtonTool(kToolText);
  host::automation::ClickClient(record->window, kind);
  host::automation::RunUntilIdle();
  ASSERT_EQ(TextEditBoxWindow(), record) << "the rename box";
  const TextBoxRect box = TextEditBoxRect();
  EXPECT_GE(box.x, row.x + 14 * row.charWidth - 3);
  EXPECT_LE(box.x, row.x + 14 * row.charWidth + 24) << "over the name column";
  EXPECT_GE(box.y, row.y - 3);
  EXPECT_LE(box.y, row.y + 3);
  EXPECT_EQ(*TEGetText(TextEditField()), std::string("Lead"));
  EXPECT_STREQ(GetUndoName(), "Renaming");
  EXPECT_TRUE(IsCellSelected(EventAt(folder, 0))) << "the clicked Launch is the one renamed";
  TypeAndClose("Bass");
  EXPECT_EQ(SequenceRef(GetSeqPtr(played)).Name().substr(1), "Bass");
  SetCurrentEditorWindow(Window());
  UndoAndResetCreate();
  EXPECT_EQ(SequenceRef(GetSeqPtr(LaunchRef(EventAt(folder, 0)).Sequence())).Name().substr(1), "Lead");

  EditorWindowRef(Window()).SetLeftButtonTool(kToolPointer);
  host::automation::RunFor(600'000);
  ASSERT_TRUE(EventListRowBox(Window(), EventAt(folder, 0), &row));
  const int32_t shown = LaunchRef(EventAt(folder, 0)).Sequence();
  host::automation::DoubleClick(host::automation::ClientToScreenPoint(record->window, kind));
  host::automation::RunFor(300'000);
  EXPECT_EQ(EditorWindowRef(Window()).Sequence(), shown) << "the window shows the Launch's sequence";
}

// A sort that moves the event while its box is open: the typed value goes
// to that event where it stands now, not to the one at its old place.
TEST_F(RowEntryTest, ATypedValueFollowsItsEventMovedByASort) {
  Open();
  SetCellSelected(EventAt(seq, 0), true);  // the note of bar 2
  static EditorWindowPtr window;
  static Ptr32 note;
  window = Window();
  note = EventAt(seq, 0);
  static bool opened;
  CallWindowHandler(record, [] { opened = StartRowFieldEntry(window, note, RowField::kData2); });
  ASSERT_TRUE(opened);
  EXPECT_NE(std::string(EntryBuffer()).find("90"), std::string::npos) << EntryBuffer();
  // The controller of bar 3 moved to bar 1 and the list sorted: the note
  // now stands behind it.
  ShiftEvent(EventAt(seq, 1), -2 * kEntryBar);
  RestoreSequenceEventOrder(seq);
  ASSERT_EQ(CellStatus(EventAt(seq, 1)), 0x90);
  TypeAndClose("77");
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq, 1))), 77) << "the note";
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq, 0))), 100) << "the controller at the note's old place";
  EXPECT_STREQ(GetUndoName(), "Value Change");
}

// No box opens for a row out of view, a continuation cell or a field the
// row has not.
TEST_F(RowEntryTest, NoBoxWithoutARowOrItsField) {
  Open();
  const EditorWindowPtr window = Window();
  CallWindowHandler(record, [] {});
  EXPECT_FALSE(StartRowFieldEntry(window, EventAt(seq, 0) + kEventCellSize, RowField::kPosition))
      << "a length cell";
  EXPECT_FALSE(StartRowFieldEntry(window, EventAt(seq, 1), RowField::kLength)) << "a controller has no length";
  EXPECT_FALSE(StartRowFieldEntry(window, 0, RowField::kPosition));
  EventListWindowRef(window).SetScrollY(100000);
  EXPECT_FALSE(StartRowFieldEntry(window, EventAt(seq, 0), RowField::kPosition)) << "scrolled out of view";
  EXPECT_EQ(TextEditBoxWindow(), nullptr);
}

}  // namespace
}  // namespace orvandel::testing
