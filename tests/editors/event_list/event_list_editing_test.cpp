// Editing values in the event list on captured virtual ports: the preview
// of a clicked or changed event and its end, drags and typed entry over
// the selection with one undo image per column, the keys '+' and '-', and
// the default events the list learns.
#include "editors/event_list/event_list_editing.h"

#include <gtest/gtest.h>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_values.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/list_edit_commands.h"
#include "editors/event_list/row_clicks.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/positions.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/event_selection.h"
#include "song/event_value_changes.h"
#include "song/notice_codes.h"
#include "song/undo.h"
#include "tests/engine/playback_fixture.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

// Drives value edits and previews of event list rows against a real sequence and compares the MIDI
// bytes sent, the cells, the undo state and the learnt default events. Each test starts with three
// selected notes, a rest and a controller in a window that is made current. An edit changes the
// selected events, records undo and, unless it was typed or moved a position, plays the clicked
// event; a later notice pass ends the note. Mouse buttons, tool, current window, preview, undo and
// default events are program-wide state, so set-up and tear-down put them back.
class EventListEditTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetEventListEditingForTesting();
    ResetDefaultEvents();
    ResetUndoForTesting();
    Instrument(64, 0, 1);
    // Events are counted without their length cells: 0 to 2 are the selected notes with velocities
    // 100, 90 and 80, 3 is the rest and 4 is controller 7 at 100. The last two are not selected,
    // so edits of the selection pass them by.
    Ptr32 launch = Place({Note(kBar1, 60, 100, true), Length(kQuarter), Note(kBar1 + kQuarter, 62, 90, true),
                          Length(kQuarter), Note(kBar1 + 2 * kQuarter, 64, 80, true), Length(kQuarter),
                          Note(kBar1 + 3 * kQuarter, 67, 70), {0x80FE0000u | 0xFE, 0},  // a rest: marked 0xFE
                          Controller(kBar1 + 3 * kQuarter, 7, 100)},
                         4 * kBar, 1, kBar1, 64);
    seq_ = LaunchRef(launch).Sequence();
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_));
    // Previews depend on this bit of the window's byte 4; with the byte at zero a clicked note
    // sends nothing.
    window_->SetViewByte(4, kListThru);
    SetCurrentEditorWindow(window_->address());
    StartMidiTimer();
    // Emptied after the timer starts, so that the first Sent() of a test returns only what the
    // test itself caused.
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    start = host::ClockMicros();
    Input().buttons = 0;
  }
  void TearDown() override {
    Input().buttons = 0;
    PlaySelectedEvent(0, 0);
    // The current window is cleared before the window object goes, so that no address of a
    // destroyed window stays behind as the current one.
    SetCurrentEditorWindow(0);
    window_.reset();
    // The default events learnt from the edits are the program's: gone
    // with the test, so the next editor inserts the start defaults.
    ResetDefaultEvents();
    PlaybackFixture::TearDown();
  }
  // The channel messages port 1 sent, without their times.
  std::vector<std::vector<uint8_t>> Sent() {
    // Lets 20 ms pass, which is four ticks of 5 ms, so that queued messages reach the port. Time
    // therefore moves on with each call, and timed previews come closer to their end.
    Run(20'000);
    std::vector<std::vector<uint8_t>> out;
    for (const PortMessage& m : Log(1)) {
      // Status bytes from 0xF0 up are system messages and would mix with the notes and controllers
      // compared here.
      if (m.bytes[0] < 0xF0) out.push_back(m.bytes);
    }
    // Clearing the capture makes each call return only the messages since the call before.
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    return out;
  }
  std::vector<uint8_t> Velocities() {
    std::vector<uint8_t> v;
    for (int k = 0; k < 3; ++k) v.push_back(Data2OfWord(CellData(EventAt(seq_, k))));
    return v;
  }
  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> window_;
};

using Bytes = std::vector<std::vector<uint8_t>>;

TEST_F(EventListEditTest, AClickedNoteSoundsUntilTheReleaseAndEndsWithVelocityZero) {
  Input().buttons = kButtonLeft;
  PlaySelectedEvent(EventAt(seq_, 1), kPreviewUntilRelease);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 62, 90}}));
  EXPECT_TRUE(CurrentPreview().sounding);
  EXPECT_FALSE(EventPreviewDue()) << "held";
  Input().buttons = 0;
  EXPECT_TRUE(EventPreviewDue()) << "released";
  // The notice pass ends it.
  ProcessChangeNotices(FillBuffer());
  // The note is ended by a note-on with velocity 0, not by a 0x80 message, so the expected bytes
  // keep status 0x90.
  EXPECT_EQ(Sent(), (Bytes{{0x90, 62, 0}}));
  EXPECT_FALSE(CurrentPreview().sounding);
}

TEST_F(EventListEditTest, APressOnARowPlaysItsEventAndTheReleaseEndsIt) {
  // Held in the kind column: sounding until the release.
  Input().buttons = kButtonLeft;
  SelectAndPreviewRow(window_->address(), EventAt(seq_, 2), 15, 0);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 2)));
  EXPECT_EQ(Sent(), (Bytes{{0x90, 64, 80}}));
  // An end tick of -1 means that no time limit is set and the release alone is awaited.
  EXPECT_EQ(CurrentPreview().endTick, -1);
  Input().buttons = 0;
  ProcessChangeNotices(FillBuffer());
  EXPECT_EQ(Sent(), (Bytes{{0x90, 64, 0}}));
  // Elsewhere on the row: the timed note.  The solo tool plays nothing.
  SelectAndPreviewRow(window_->address(), EventAt(seq_, 4), 30, 0);
  EXPECT_EQ(Sent(), (Bytes{{0xB0, 7, 100}}));
  CurrentTool() = kToolSolo;
  SelectAndPreviewRow(window_->address(), EventAt(seq_, 0), 30, 0);
  // The tool is shared by the whole program, so the pointer is put back before the check; a
  // failure then can't leave the solo tool to later tests.
  CurrentTool() = kToolPointer;
  EXPECT_EQ(Sent(), Bytes{});
}

TEST_F(EventListEditTest, ATimedNoteEndsAfterTwoHundredTicksAndTheNextPreviewEndsTheLast) {
  PlaySelectedEvent(EventAt(seq_, 0), 0);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 60, 100}}));
  // 190 ticks plus the four that passed in Sent() make 194, still short of the 200 at which the
  // note is due to end.
  Run(int64_t{kPreviewTicks - 10} * 5000);
  EXPECT_FALSE(EventPreviewDue());
  PlaySelectedEvent(EventAt(seq_, 2), 0);
  EXPECT_EQ(Sent(), (Bytes{{0x90, 60, 0}, {0x90, 64, 80}})) << "the sounding note ends first";
  Run(int64_t{kPreviewTicks} * 5000);
  EXPECT_TRUE(EventPreviewDue());
  // The engine's panic command ends it at the next pass, too.
  PlaySelectedEvent(EventAt(seq_, 0), kPreviewUntilRelease);
  // With the button held, the release can't be the reason why the preview becomes due below. The
  // call of Sent() only passes time and empties the capture.
  Input().buttons = kButtonLeft;
  Sent();
  PostEngineCommand(1);
  EXPECT_TRUE(EventPreviewDue());
}

TEST_F(EventListEditTest, WhatThePreviewSends) {
  struct Case {
    const char* what;
    int event;          // index of the event, -1 its continuation cell
    uint8_t catchByte;  // the window's catch-and-link byte
    Bytes sent;
  };
  const Case cases[] = {
      {"a controller", 4, kListThru, {{0xB0, 7, 100}}},
      {"a rest sends nothing", 3, kListThru, {}},
      {"thru off sends nothing", 0, 0, {}},
      {"a continuation cell sends nothing", -1, kListThru, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->SetViewByte(4, c.catchByte);
    // An event's second cell follows directly after its first, so adding one cell size to a note
    // gives its length cell.
    Ptr32 event = c.event < 0 ? EventAt(seq_, 0) + kEventCellSize : EventAt(seq_, c.event);
    PlaySelectedEvent(event, 0);
    EXPECT_EQ(Sent(), c.sent);
    // A controller is sent but leaves nothing to end, so even the first case must not count as
    // sounding.
    EXPECT_FALSE(CurrentPreview().sounding);
  }
}

TEST_F(EventListEditTest, DraggingTheVelocityOfThreeNotesSavesOneImageAndPlaysEachStep) {
  const std::vector<Cell> before = Cells(seq_);
  Input().buttons = kButtonLeft;
  const ListFieldChange velocity{ListField::kByte, kValueVelocity, false};
  Ptr32 clicked = EventAt(seq_, 1);
  for (int step = 0; step < 3; ++step) {
    // The difference of new and old value is what counts, here +1 each time, and it is added to
    // every selected note. After three steps 100, 90 and 80 have become 103, 93 and 83.
    EXPECT_EQ(ListValueChanged(clicked, velocity, 91, 90, 0), 1);
    clicked = EventAt(seq_, 1);
  }
  EXPECT_EQ(Velocities(), (std::vector<uint8_t>{103, 93, 83}));
  EXPECT_STREQ(GetUndoName(), "Value Change");
  EXPECT_EQ(UndoStepType(), kUndoSequence);
  EXPECT_EQ(UndoColumn(), kValueVelocity);
  // All three notes change, but only the clicked one is heard. Each step ends the sounding note
  // before it plays the new velocity, and the last one is still on because the button is held.
  EXPECT_EQ(Sent(), (Bytes{{0x90, 62, 91}, {0x90, 62, 0}, {0x90, 62, 92}, {0x90, 62, 0}, {0x90, 62, 93}}));
  const auto notices = NoticesOf(CN_SEQUENCE_CONTENT);
  ASSERT_FALSE(notices.empty());
  for (const Notice& n : notices) {
    EXPECT_EQ(n.value, seq_);
    EXPECT_EQ(n.first, EventAt(seq_, 1)) << "the clicked event";
  }
  EXPECT_EQ(EventListWindowRef(window_->address()).ClickedData() & 0xFF, 93);
  Input().buttons = 0;
  EXPECT_TRUE(EventPreviewDue());
  // The learnt velocity is the default note's.
  EXPECT_EQ(DefaultEvent(kDefaultEntryNote).data, 0x3C00 | 93);
  // Undo gives back the bytes of before the first step.
  UndoAndResetCreate();
  EXPECT_EQ(Cells(seq_), before);
  EXPECT_EQ(UndoColumn(), -1);
}

TEST_F(EventListEditTest, ShiftCtrlSetsTheValueAbsolutelyAndTypedEntryPlaysNothing) {
  const ListFieldChange velocity{ListField::kByte, kValueVelocity, false};
  EXPECT_EQ(ListValueChanged(EventAt(seq_, 0), velocity, 50, 100, kModShift | kModCtrl, kChangeTyped), 1);
  // Taken as a difference, 100 to 50 would have given 50, 40 and 30; with both modifiers every
  // selected note gets 50 itself.
  EXPECT_EQ(Velocities(), (std::vector<uint8_t>{50, 50, 50}));
  EXPECT_EQ(Sent(), Bytes{});
  // A typed position: every selected note moves by the difference.
  const ListFieldChange position{ListField::kPosition, 0, false};
  EXPECT_EQ(ListValueChanged(EventAt(seq_, 0), position, 960 + 10, 960, 0, kChangeTyped), 1);
  // Typed positions are 256 times coarser than the cell's: the difference of 10 moves the note by
  // 2560.
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(seq_, 0))), kBar1 + 10 * 256);
  EXPECT_EQ(Sent(), Bytes{}) << "a position change plays nothing";
  EXPECT_EQ(UndoColumn(), kValuePosition);
}

TEST_F(EventListEditTest, FieldCodes) {
  struct Case {
    const char* what;
    int event;
    ListFieldChange field;
    int code;
  };
  // The same field can give different codes: the first data byte depends on the kind of event, and
  // a program's code on the last flag, which says whether banks are shown.
  const Case cases[] = {
      {"a note's key", 0, {ListField::kByte, kValueData1, false}, kListCodeNoteKey},
      {"a controller number", 4, {ListField::kByte, kValueData1, false}, kValueData1},
      {"the channel", 4, {ListField::kByte, kValueChannel, false}, kValueChannel},
      {"a length", 0, {ListField::kLength, 0, false}, kValueLength},
      {"a program with banks", 3, {ListField::kProgram, 0, true}, kValueData1},
      {"a program", 3, {ListField::kProgram, 0, false}, kValueVelocity},
      {"the length switch", 0, {ListField::kLengthSwitch, 0, false}, kListCodeLengthSwitch},
      {"a typed data-cell byte", 3, {ListField::kTypedData, 7, false}, kValueSysExByte},
      {"a typed byte of the first cell", 3, {ListField::kTypedData, 5, false}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ListFieldCode(EventAt(seq_, c.event), c.field), c.code);
  }
  // The absolute flag passes through while the column beneath it is replaced by the note key's
  // code.
  EXPECT_EQ(NoteNumberCode(kValueData1 | kValueAbsolute, EventAt(seq_, 0)), kListCodeNoteKey | kValueAbsolute);
}

TEST_F(EventListEditTest, PlusAndMinusStepTheTypedEntryColumn) {
  KeyAssignment plus{'+', 0, {}, 0};
  // The result -2 means that the key was not used, as also for a right-button assignment or
  // another character; 0 means that the value was stepped.
  EXPECT_EQ(NudgeValueByKey(plus), -2) << "no value changed yet";
  const ListFieldChange key{ListField::kByte, kValueData1, false};
  // This edit is needed first, since the keys step the column that was changed last.
  ASSERT_EQ(ListValueChanged(EventAt(seq_, 0), key, 61, 60, 0), 1);
  EXPECT_EQ(TypedEntryColumn(), kListCodeNoteKey);
  KeyAssignment shiftPlus{'+', kKeyModShift, {}, 0};
  EXPECT_EQ(NudgeValueByKey(shiftPlus), 0);
  EXPECT_EQ(Data1OfWord(CellData(EventAt(seq_, 0))), 61 + 12) << "an octave up";
  KeyAssignment minus{'-', 0, {}, 0};
  // Without shift the step is one: 60 was edited to 61, went up an octave to 73 and now comes down
  // to 72.
  EXPECT_EQ(NudgeValueByKey(minus), 0);
  EXPECT_EQ(Data1OfWord(CellData(EventAt(seq_, 0))), 72);
  EXPECT_EQ(NudgeValueByKey(KeyAssignment{'+', kKeyModRightButton, {}, 0}), -2);
  EXPECT_EQ(NudgeValueByKey(KeyAssignment{'a', 0, {}, 0}), -2);
  // The position column steps by the clicked column: a beat.
  const ListFieldChange position{ListField::kPosition, 0, false};
  ASSERT_EQ(ListValueChanged(EventAt(seq_, 0), position, 1, 0, 0, kChangeTyped), 1);
  // Read after the edit, which has itself moved the note by one unit, so that the key's step is
  // measured alone.
  const int32_t at = PositionOfWord(CellWord(EventAt(seq_, 0)));
  PositionStepColumn() = 1;
  EXPECT_EQ(NudgeValueByKey(plus), 0);
  EXPECT_EQ(PositionOfWord(CellWord(EventAt(seq_, 0))), at + 960 * 256);
}

TEST_F(EventListEditTest, TheDefaultEventsLearnFromTheChanges) {
  // These are the start values that the set-up restored: key 60 with velocity 80 for the note,
  // controller 7 with value 127 for the control change.
  EXPECT_EQ(DefaultEvent(8), (DefaultEventCell{0x00960090, 0x3C50}));
  EXPECT_EQ(DefaultEvent(9), (DefaultEventCell{0xFFFF1080, 0x0000}));
  EXPECT_EQ(DefaultEvent(11), (DefaultEventCell{0x009600B0, 0x077F}));
  EXPECT_EQ(DefaultEvent(16), (DefaultEventCell{0x80000000, 0x0080}));
  EXPECT_EQ(DefaultEvent(17), DefaultEventCell{});
  // A length change makes the next inserted note that long.
  const ListFieldChange length{ListField::kLength, 0, false};
  ASSERT_EQ(ListValueChanged(EventAt(seq_, 0), length, 2 * 960, 960, 0), 1);
  EXPECT_EQ(NoteLengthOfCell(DefaultEvent(kDefaultEntryNoteLength).word), 2 * kQuarter);
  ASSERT_EQ(CreateKind(), kDefaultEntryNote);
  Ptr32 inserted = InsertDefaultEvent(kBar1 + kBar);
  ASSERT_NE(inserted, 0u);
  // The start velocity was 80, so the 100 comes from the note whose length was changed: a length
  // edit teaches the velocity too. The mask drops the top bit of both data bytes.
  EXPECT_EQ(CellData(inserted) & 0x7F7F, 0x3C00 | 100) << "key 60, the learnt velocity";
  EXPECT_EQ(NoteLengthOfCell(CellWord(inserted + kEventCellSize)), 2 * kQuarter);
  EXPECT_TRUE(IsCellSelected(inserted));
  EXPECT_EQ(UndoColumn(), 1);
  // A controller's value goes into the control change's entry.
  const ListFieldChange value{ListField::kByte, kValueVelocity, false};
  // The three notes and the inserted one are still selected and would change along with the
  // controller. The inserted note lies a bar after kBar1, behind the controller, so index 4 still
  // finds it.
  DeselectAll(Events(seq_));
  SetCellSelected(EventAt(seq_, 4), true);
  ASSERT_EQ(ListValueChanged(EventAt(seq_, 4), value, 90, 100, 0), 1);
  // 0x075A is controller 7 with value 90, the new value of the edit.
  EXPECT_EQ(DefaultEvent(11).data, 0x075A);
  // A template: the note with its length cell, then the end marker.
  Ptr32 t = DefaultEventTemplate(kDefaultEntrySysEx);
  ASSERT_NE(t, 0u);
  EXPECT_EQ(CellWord(t), 0x009600F0u);
  EXPECT_EQ(CellWord(t + kEventCellSize), 0x80000000u);
  EXPECT_TRUE(IsEndWord(CellWord(t + 2 * kEventCellSize)));
  // The length entry is the second cell of a note and not an event of its own, so it yields no
  // template.
  EXPECT_EQ(DefaultEventTemplate(kDefaultEntryNoteLength), 0u);
}

}  // namespace
}  // namespace orvandel::testing
