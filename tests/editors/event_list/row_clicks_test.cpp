// Clicks in the event list's rows and list area: the column map of every
// kind, the tools of the kind column, the list area's clicks, the kind
// filter buttons' change routine and the header switches.
#include "editors/event_list/row_clicks.h"

#include <gtest/gtest.h>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_values.h"
#include "editors/event_list/event_list_view.h"
#include "forms/field_click_handling.h"
#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/text_edit_box.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/event_selection.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/editors/event_list/row_clicks_test_support.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

TEST_F(RowClicksTest, TheColumnsOfEveryKind) {
  const int32_t kinds = NewSeqWith({
      Note(kRowBar1, 60, 100), Length(kRowQuarter),                              // 0 note
      {static_cast<uint32_t>(kRowBar1) | 0xB3, 0x0740},                       // 1 control change
      {static_cast<uint32_t>(kRowBar1) | 0xC0, 0x0005},                       // 2 program change
      {static_cast<uint32_t>(kRowBar1) | 0xC0, 0x4005},                       // 3 program change, bit 6
      {static_cast<uint32_t>(kRowBar1) | 0xD0, 0x0040},                       // 4 channel pressure
      {static_cast<uint32_t>(kRowBar1) | 0xF0, 0x4110}, Continuation(0x1042),  // 5 SysEx
      {static_cast<uint32_t>(kRowBar1) | 0x70, 0x4000}, {0xFFFF1080, 0},      // 6 score line with a length
      {static_cast<uint32_t>(kRowBar1) | 0x70, 0x0A00},                       // 7 score symbol
  });
  struct Case {
    const char* what;
    int event;
    bool drums;
    int column;
    RowField field;
  };
  const Case cases[] = {
      {"position", 0, false, 0, RowField::kPosition},
      {"position's last column", 2, false, 13, RowField::kPosition},
      {"kind column", 0, false, 14, RowField::kKind},
      {"kind column even with drums", 0, true, 21, RowField::kKind},
      {"note channel", 0, false, 22, RowField::kChannel},
      {"note channel's last cell, where its digit stands", 0, false, 24, RowField::kChannel},
      {"note key", 0, false, 26, RowField::kData1},
      {"note velocity", 0, false, 30, RowField::kData2},
      {"note length", 0, false, 40, RowField::kLength},
      {"beyond the row", 0, false, 48, RowField::kNone},
      {"drum key by name", 0, true, 22, RowField::kDrumKey},
      {"drum velocity", 0, true, 29, RowField::kData2},
      {"drum length", 0, true, 47, RowField::kLength},
      {"controller number", 1, false, 25, RowField::kData1},
      {"controller without length", 1, false, 33, RowField::kNone},
      {"controller with drums: no drum names", 1, true, 22, RowField::kChannel},
      {"program with banks", 2, false, 27, RowField::kProgramBank},
      {"program over the velocity columns", 2, false, 30, RowField::kProgramBank},
      {"program with bit 6: no program field", 3, false, 27, RowField::kNone},
      {"program with bit 6: the channel", 3, false, 23, RowField::kChannel},
      {"channel pressure: no first byte", 4, false, 26, RowField::kNone},
      {"channel pressure: its value", 4, false, 31, RowField::kData2},
      {"SysEx: no channel", 5, false, 22, RowField::kNone},
      {"SysEx: its first byte", 5, false, 25, RowField::kData1},
      {"score line: its length", 6, false, 35, RowField::kLength},
      {"score symbol: no length", 7, false, 35, RowField::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RowFieldAtColumn(EventAt(kinds, c.event), c.column, c.drums), c.field);
  }
  // A continuation cell has no fields.
  EXPECT_EQ(RowFieldAtColumn(EventAt(kinds, 0) + kEventCellSize, 0, false), RowField::kNone);
}

TEST_F(RowClicksTest, LaunchAndTempoRows) {
  const int32_t folder = NewFolder(1);
  ASSERT_NE(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), seq_, 1, false), 0u);
  Ptr32 launch = EventAt(folder, 0);
  EXPECT_EQ(RowFieldAtColumn(launch, 40, false), RowField::kLaunchLength);
  EXPECT_EQ(RowFieldAtColumn(launch, 22, false), RowField::kNone);
  ASSERT_NE(InsertTempoEvent(0, kRowBar1 + 4 * kRowQuarter, 1000000, true), 0u);
  Ptr32 tempo = ListItemEvents(song, kTempoList, 0);
  tempo = SkipContinuations(ListSpan(tempo), tempo);
  EXPECT_EQ(RowFieldAtColumn(tempo, 25, false), RowField::kTempo);
  EXPECT_EQ(RowFieldAtColumn(tempo, 31, false), RowField::kNone);
}

TEST_F(RowClicksTest, APointerClickSelectsTheRowAndRemembersIt) {
  Input().modifiers = 0;
  ClickEventRow(window_->address(), EventAt(seq_, 1), 30, 0);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 2))) << "a plain click selects the row alone";
  EXPECT_EQ(EventListWindowRef(window_->address()).ClickedWord(), CellWord(EventAt(seq_, 1)));
  // Shift extends.
  ClickEventRow(window_->address(), EventAt(seq_, 0), 0, kModShift);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 0)));
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1)));
  // The catch comes back as it was.
  window_->SetViewByte(4, kListCatch);
  ClickEventRow(window_->address(), EventAt(seq_, 0), 3, 0);
  EXPECT_EQ(EventListWindowRef(window_->address()).CatchAndLink() & kListCatch, kListCatch);
  // A continuation cell's row takes nothing.
  EXPECT_EQ(ClickEventRow(window_->address(), EventAt(seq_, 0) + kEventCellSize, 15, 0), 0);
}

TEST_F(RowClicksTest, TheToolsOfTheKindColumn) {
  // The eraser deletes the clicked event (with the selection) as "Delete".
  const std::vector<Cell> before = Cells(seq_);
  CurrentTool() = kToolEraser;
  EXPECT_EQ(ClickEventRow(window_->address(), EventAt(seq_, 1), 30, 0), 0) << "outside the kind column";
  EXPECT_EQ(Cells(seq_), before);
  EXPECT_EQ(ClickEventRow(window_->address(), EventAt(seq_, 1), 16, 0), 1);
  EXPECT_EQ(Cells(seq_), (std::vector<Cell>{Note(kRowBar1, 60, 100), Length(kRowQuarter)}));
  EXPECT_STREQ(GetUndoName(), "Delete");
  DoUndo();
  EXPECT_EQ(Cells(seq_), before);
  // The text tool renames Launches only: a note opens no box; the pencil
  // duplicates.
  CurrentTool() = kToolText;
  EXPECT_EQ(ClickEventRow(window_->address(), EventAt(seq_, 0), 14, 0), 1);
  EXPECT_EQ(TextEditBoxWindow(), nullptr);
  EXPECT_STRNE(GetUndoName(), "Renaming");
  CurrentTool() = kToolPencil;
  DeselectAll(Events(seq_));
  ClickEventRow(window_->address(), EventAt(seq_, 0), 14, 0);
  EXPECT_STREQ(GetUndoName(), "Duplicate");
  EXPECT_EQ(Cells(seq_).size(), before.size() + 2);
}

TEST_F(RowClicksTest, TheListAreaClearsTheSelectionOrInsertsWithThePencil) {
  ListContentClick(window_->address(), kModShift);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 2))) << "Shift keeps it";
  ListContentClick(window_->address(), 0);
  EXPECT_EQ(CountSelected(Events(seq_)), 0);
  EXPECT_EQ(NoticesOf(CN_SELECTION).size(), 1u);
  CurrentTool() = kToolPencil;
  const size_t cells = Cells(seq_).size();
  ListContentClick(window_->address(), 0);
  EXPECT_EQ(Cells(seq_).size(), cells + 2) << "the default note with its length";
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(seq_, 0))), kRowBar1);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 0)));
}

TEST_F(RowClicksTest, TheFilterButtonsChangeRoutineAndTheHeaderSwitches) {
  EventListWindowRef w(window_->address());
  // A plain click: the new mask stays and hides the notes' selection.
  w.SetFilterMask(kFilterNotes);
  EXPECT_EQ(KindFilterChanged(kFilterNotes, 0, 0), 1);
  EXPECT_EQ(w.FilterMask(), kFilterNotes);
  EXPECT_EQ(CountSelected(Events(seq_)), 0);
  // With the pencil: the control change inserted, the mask put back.
  CurrentTool() = kToolPencil;
  w.SetFilterMask(kFilterNotes | kFilterControl);
  EXPECT_EQ(KindFilterChanged(kFilterNotes | kFilterControl, kFilterNotes, 0), 1);
  EXPECT_EQ(w.FilterMask(), kFilterNotes);
  EXPECT_EQ(CreateKind(), 11);
  EXPECT_EQ(CountSelected(Events(seq_)), 1);
  // The catch toggles and posts the position notice; the link cycles.
  w.SetCatchAndLink(0);
  CatchSwitchClicked(window_->address());
  EXPECT_EQ(w.CatchAndLink() & kListCatch, kListCatch);
  CatchSwitchClicked(window_->address());
  EXPECT_EQ(w.CatchAndLink() & kListCatch, 0);
  EXPECT_EQ(NoticesOf(CN_POSITION).size(), 2u);
  // The link button's routine after the button set both link bits: bit
  // 0x04 alone; other bytes stay as they are.
  const uint8_t links[][2] = {{kListLinkSelection | kListLinkPlaying, kListLinkPlaying},
                              {kListLinkSelection | kListLinkPlaying | kListCatch, kListLinkPlaying | kListCatch},
                              {kListLinkPlaying, kListLinkPlaying},
                              {kListLinkSelection, kListLinkSelection},
                              {0, 0}};
  for (const auto& link : links) {
    w.SetCatchAndLink(link[0]);
    CycleLinkBits(window_->address());
    EXPECT_EQ(w.CatchAndLink(), link[1]) << int(link[0]);
  }
}

// The field under the column takes the click: the click handling sees the
// field's data in the clicked event, and its change (as a drag step makes
// it) goes to every selected event once.
struct SeenField {
  int calls = 0;
  DataPtr data = nullptr;
  int32_t step = 0;
};
SeenField seenField;
void StepTheField(SpecItem* field) {
  WalkContext& w = Walk();
  ++seenField.calls;
  seenField.data = w.fieldData;
  const int32_t old = GetFieldValue(field, w.fieldData);
  PutFieldValue(field, w.fieldData, old + seenField.step);
  if (w.changeRoutine) w.changeRoutine(old + seenField.step, old, 0);
}

TEST_F(RowClicksTest, AFieldClickChangesTheValueOfEverySelectedEvent) {
  SetFieldClickRoutine(&StepTheField);
  Walk().x = 0;
  Walk().y = 0;
  Input().mouseX = 30;
  Input().mouseY = 4;
  SetCellSelected(EventAt(seq_, 0), true);
  // The velocity column of the first note, 5 up.
  seenField = SeenField{};
  seenField.step = 5;
  EXPECT_EQ(ClickEventRow(window_->address(), EventAt(seq_, 0), 30, 0), 1);
  EXPECT_EQ(seenField.calls, 1);
  EXPECT_EQ(seenField.data, host::HostPtr(EventAt(seq_, 0) + 4)) << "the second data byte";
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq_, 0))), 105);
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq_, 2))), 85);
  EXPECT_EQ(Data2OfWord(CellData(EventAt(seq_, 1))), 90) << "the controller is not selected";
  EXPECT_STREQ(GetUndoName(), "Value Change");
  // The position column: both notes 10 ticks later.
  seenField = SeenField{};
  seenField.step = 10;
  Input().mouseX = 5;
  const int32_t first = PositionOfWord(CellWord(EventAt(seq_, 0)));
  EXPECT_EQ(ClickEventRow(window_->address(), EventAt(seq_, 0), 5, 0), 1);
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(seq_, 0))), first + 10 * 256);
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(seq_, 2))), kRowBar1 + 2 * kRowQuarter + 10 * 256);
  // A column without a field (past the row's last) takes nothing.
  seenField = SeenField{};
  EXPECT_EQ(ClickEventRow(window_->address(), EventAt(seq_, 0), 48, 0), 0);
  EXPECT_EQ(seenField.calls, 0);
  SetFieldClickRoutine(nullptr);
}

// The row of a SysEx data cell: each byte the cell holds is a typed byte
// of the SysEx.  A click on the third byte of the first data cell selects
// the SysEx (without playing it) and steps that byte of every selected
// SysEx, the bytes around it and the marks in bit 7 as they were; the
// second cell holds three bytes (its count mark), so its fifth column takes
// nothing.  One "Value Change" step undoes it to the exact cells.
TEST_F(RowClicksTest, TheDataBytesOfASysExCellAreTypedBytesOfTheEvent) {
  const uint32_t at = static_cast<uint32_t>(kRowBar1) | 0xF0;
  const int32_t n = NewSeqWith({{at, 0x4110}, Continuation(), Continuation(), {at + 0x100, 0x4110}, Continuation()});
  window_->Show(n);
  const Ptr32 sysex = EventAt(n, 0);
  const Ptr32 other = EventAt(n, 1);
  ASSERT_EQ(other, sysex + 3 * kEventCellSize);
  // The data bytes 1, 2, 3, ... in each cell's six bytes; the second cell's
  // sixth byte counts three bytes.
  auto fill = [](Ptr32 cell, int from) {
    EventCellRef c(cell);
    for (uint32_t k = 0; k < 6; ++k) c.SetByte(k, static_cast<uint8_t>((c.Byte(k) & 0x80) | (from + k)));
  };
  fill(sysex + kEventCellSize, 1);
  fill(sysex + 2 * kEventCellSize, 7);
  EventCellRef(sysex + 2 * kEventCellSize).SetByte(5, 0x83);
  fill(other + kEventCellSize, 21);
  SetCellSelected(sysex, true);
  SetCellSelected(other, true);
  const Ptr32 list = SeqEvents(n);
  EXPECT_EQ(SysExOfDataCell(list, sysex + kEventCellSize), sysex);
  EXPECT_EQ(SysExOfDataCell(list, sysex + 2 * kEventCellSize), sysex);
  EXPECT_EQ(SysExOfDataCell(list, sysex), 0u) << "the event itself";
  EXPECT_EQ(SysExOfDataCell(list, sysex + kEventCellSize + 2), 0u) << "inside a cell";
  EXPECT_EQ(SysExOfDataCell(SeqEvents(seq_), EventAt(seq_, 0) + kEventCellSize), 0u) << "a note's length cell";
  EXPECT_EQ(SysExOfDataCell(list + kEventCellSize, list + kEventCellSize), 0u)
      << "a list that starts with a data cell has no SysEx before it";
  EXPECT_EQ(DataCellByteCount(sysex + kEventCellSize), 6);
  EXPECT_EQ(DataCellByteCount(sysex + 2 * kEventCellSize), 3);

  // The fields of the two cells' rows.
  RowFieldSpan spans[8];
  EXPECT_EQ(RowFieldSpans(sysex + kEventCellSize, false, spans, 8), 0) << "no event fields";
  ASSERT_EQ(DataCellFieldSpans(list, sysex + kEventCellSize, spans, 8), 6);
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(spans[k].field, RowField::kDataByte);
    EXPECT_EQ(spans[k].first, 14 + 4 * k);
    EXPECT_EQ(spans[k].last, 17 + 4 * k);
  }
  ASSERT_EQ(DataCellFieldSpans(list, sysex + 2 * kEventCellSize, spans, 8), 3) << "the count mark";
  EXPECT_EQ(spans[2].last, 25);
  EXPECT_EQ(DataCellFieldSpans(SeqEvents(seq_), EventAt(seq_, 0) + kEventCellSize, spans, 8), 0);

  const std::vector<Cell> before = Cells(n);
  std::vector<uint8_t> bytesBefore;
  for (uint32_t b = 0; b < 5 * kEventCellSize; ++b) bytesBefore.push_back(EventCellRef(sysex).Byte(b));
  SetFieldClickRoutine(&StepTheField);
  Walk().x = 0;
  Walk().y = 0;
  Input().mouseX = 22;
  Input().mouseY = 4;
  seenField = SeenField{};
  seenField.step = 5;
  const Ptr32 cell = sysex + kEventCellSize;
  EXPECT_EQ(ClickEventRow(window_->address(), cell, 23, 0), 1);
  EXPECT_EQ(seenField.calls, 1);
  EXPECT_EQ(seenField.data, host::HostPtr(cell + 2)) << "the third byte of the cell";
  EXPECT_TRUE(IsCellSelected(sysex)) << "the clicked SysEx";
  EXPECT_TRUE(IsCellSelected(other)) << "a click on a selected event keeps the selection";
  // Byte 2 of each selected SysEx's first data cell went 5 up, nothing else.
  for (int index = 0; index < 5; ++index) {
    SCOPED_TRACE(index);
    const Ptr32 c = sysex + static_cast<uint32_t>(index) * kEventCellSize;
    for (uint32_t k = 0; k < 6; ++k) {
      const uint8_t was = bytesBefore[static_cast<size_t>(index) * kEventCellSize + k];
      const bool stepped = (index == 1 || index == 4) && k == 2;
      EXPECT_EQ(EventCellRef(c).Byte(k), stepped ? static_cast<uint8_t>(was + 5) : was) << k;
    }
  }
  EXPECT_STREQ(GetUndoName(), "Value Change");
  // Past the second cell's count nothing takes the click.
  seenField = SeenField{};
  EXPECT_EQ(ClickEventRow(window_->address(), sysex + 2 * kEventCellSize, 31, 0), 0);
  EXPECT_EQ(seenField.calls, 0);
  SetFieldClickRoutine(nullptr);
  DoUndo();
  EXPECT_EQ(Cells(n), before);
}

// Damaged lists, one fault each: every column clicked with the pointer and
// the pencil reads nothing outside the list (the sanitizer build watches).
TEST_F(RowClicksTest, DamagedRowsAreClickedInEveryColumn) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
  };
  const Case cases[] = {
      {"a note without its length cell", {Note(kRowBar1, 60, 100, true), Controller(kRowBar1, 7, 1)}},
      {"the last note without its length cell", {Note(kRowBar1, 60, 100, true)}},
      {"a SysEx with a count byte of 6", {{static_cast<uint32_t>(kRowBar1) | 0xF0, 0x4110}, Continuation(0x0600)}},
      {"a SysEx with a count byte of 7", {{static_cast<uint32_t>(kRowBar1) | 0xF0, 0x4110}, Continuation(0x0007)}},
      {"a score symbol beyond its table", {{static_cast<uint32_t>(kRowBar1) | 0x70, 0x7F7F}}},
      {"a Launch of a deleted sequence", {{static_cast<uint32_t>(kRowBar1) | 0x20, 0}, Continuation(), Continuation()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t n = NewSeqWith(c.cells);
    window_->Show(n);
    for (uint8_t tool : {kToolPointer, kToolPencil}) {
      CurrentTool() = tool;
      for (int column = 0; column < 48; ++column) {
        Ptr32 event = EventAt(n, 0);
        ASSERT_NE(event, 0u);
        ClickEventRow(window_->address(), event, column, 0);
        PlaySelectedEvent(event, 0);
      }
    }
    CurrentTool() = kToolPointer;
    SetCellSelected(EventAt(n, 0), true);
    const ListFieldChange length{ListField::kLength, 0, false};
    ListValueChanged(EventAt(n, 0), length, 100, 50, 0);
    LearnDefaultEvent(EventAt(n, 0));
    PlaySelectedEvent(0, 0);
  }
}

}  // namespace
}  // namespace orvandel::testing
