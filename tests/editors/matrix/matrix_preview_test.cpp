// What the matrix's presses sound, on captured virtual ports with the
// engine running in virtual time: the pencil's new note (the default note
// of the event list's table, with what the table learned), the clicked
// note and the pitches of the keyboard column, each ended by a velocity-0
// note-on through the same instrument.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/matrix/matrix_clicks.h"
#include "forms/change_queue.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/mouse_input.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/undo.h"
#include "tests/engine/playback_fixture.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

using Bytes = std::vector<std::vector<uint8_t>>;

class MatrixPreviewTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetEventListEditingForTesting();
    ResetDefaultEvents();
    ResetUndoForTesting();
    Instrument(64, 2, 1);
    Ptr32 launch = Place({Note(kBar1, 60, 100), Length(kQuarter), Note(kBar1 + kQuarter, 62, 90), Length(kQuarter)},
                         4 * kBar, 1, kBar1, 64);
    seq_ = LaunchRef(launch).Sequence();
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_), WT_MATRIX);
    SetCurrentEditorWindow(window_->address());
    StartMidiTimer();
    Sent();
    Input().buttons = kButtonLeft;
  }
  void TearDown() override {
    Input().buttons = 0;
    Input().clickCount = 0;
    CurrentTool() = kToolPointer;
    PlaySelectedEvent(0, 0);
    ResetDefaultEvents();
    SetCurrentEditorWindow(0);
    window_.reset();
    PlaybackFixture::TearDown();
  }
  // The channel messages port 1 sent since the last call.
  Bytes Sent() {
    Run(20'000);
    Bytes out;
    for (const PortMessage& m : Log(1))
      if (m.bytes[0] < 0xF0) out.push_back(m.bytes);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    return out;
  }
  // The release: the notice pass ends the sounding preview.
  Bytes Release() {
    Input().buttons = 0;
    ProcessChangeNotices(FillBuffer());
    return Sent();
  }
  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> window_;
};

TEST_F(MatrixPreviewTest, ThePencilsNoteSoundsOnTheInstrumentsChannelUntilTheRelease) {
  Ptr32 note = InsertPencilNote(seq_, 67, kBar1 + 2 * kQuarter);
  ASSERT_NE(note, 0u);
  EXPECT_EQ(Sent(), (Bytes{{0x92, 67, 80}}));
  EXPECT_TRUE(CurrentPreview().sounding);
  EXPECT_EQ(Release(), (Bytes{{0x92, 67, 0}}));
  EXPECT_FALSE(CurrentPreview().sounding);
}

TEST_F(MatrixPreviewTest, ThePencilTakesWhatTheDefaultTableLearned) {
  // An edited note teaches its velocity and its length cell.
  SetCellData(EventAt(seq_, 1), static_cast<uint16_t>(62 << 8 | 111));
  LearnDefaultEvent(EventAt(seq_, 1));
  const DefaultEventCell learned = DefaultEvent(kDefaultEntryNote);
  Ptr32 note = InsertPencilNote(seq_, 50, kBar1 + 3 * kQuarter);
  ASSERT_NE(note, 0u);
  EXPECT_EQ(Data1OfWord(CellData(note)), 50);
  EXPECT_EQ(Data2OfWord(CellData(note)), 111);
  EXPECT_EQ(NoteLengthOfCell(CellWord(note + kEventCellSize)), kQuarter);
  EXPECT_EQ(PositionOfWord(CellWord(note)), kBar1 + 3 * kQuarter);
  EXPECT_TRUE(IsCellSelected(note));
  EXPECT_EQ(DefaultEvent(kDefaultEntryNote), learned) << "the table keeps its pitch";
  EXPECT_EQ(Data1OfWord(learned.data), 60);
  EXPECT_EQ(Sent(), (Bytes{{0x92, 50, 111}}));
  EXPECT_STREQ(GetUndoName(), "Create Event");
}

TEST_F(MatrixPreviewTest, AClickedNoteIsSelectedAndHeard) {
  Ptr32 note = EventAt(seq_, 1);
  WalkContext& walk = Walk();
  walk.x = 100, walk.y = 50, walk.w = 40, walk.h = 8;
  Input().mouseX = 104;
  Input().mouseY = 54;
  Input().modifiers = 0;
  Input().clickCount = 1;
  Input().buttons = 0;  // a short click: released at once
  CurrentTool() = kToolPointer;
  MatrixNoteClick(note, 100, 50);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 0)));
  const Bytes sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), (std::vector<uint8_t>{0x92, 62, 90}));
  EXPECT_EQ(Release().size() + sent.size(), 2u) << "one note-on, one end";
}

TEST_F(MatrixPreviewTest, EachKeyboardPitchEndsTheLastOneBeforeItSounds) {
  PlayPitch(64);
  EXPECT_EQ(Sent(), (Bytes{{0x92, 64, 80}}));
  PlayPitch(65);
  EXPECT_EQ(Sent(), (Bytes{{0x92, 64, 0}, {0x92, 65, 80}}));
  PlayPitch(200);  // held to the last key
  EXPECT_EQ(Sent(), (Bytes{{0x92, 65, 0}, {0x92, 127, 80}}));
  EXPECT_EQ(Release(), (Bytes{{0x92, 127, 0}}));
}

}  // namespace
}  // namespace orvandel::testing
