// What the matrix's presses sound, on captured virtual ports with the
// engine running in virtual time: the pencil's new note (the default note
// of the event list's table, with what the table learned), the clicked
// note and the pitches of the keyboard column, each ended by a velocity-0
// note-on through the same instrument.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/matrix/matrix_clicks.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_note_drag.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/rubber_band.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/tick_clock.h"
#include "platform/window_types.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/sequences.h"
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

// The mouse of a scripted note drag: a row further down every four polls
// (one UI tick each), released after the last row.
struct RowWalk {
  int y0 = 0, step = 0, rows = 0;
  int polls = 0;
};
RowWalk& Walker() {
  static RowWalk w;
  return w;
}
void RowWalkPoll(InputState& in) {
  RowWalk& w = Walker();
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  const int row = std::min(w.rows, w.polls / 4);
  in.mouseY = static_cast<int16_t>(w.y0 + row * w.step);
  in.buttons = w.polls++ < 4 * w.rows + 3 ? kButtonLeft : 0;
}

TEST_F(MatrixPreviewTest, ANoteDraggedAcrossRowsIsHeardAtEachNewPitchOnce) {
  EditorWindowRef w(window_->address());
  w.SetZoomV(12);
  w.SetZoomH(12);
  // The y of pitch 62's row from the key axis itself; three rows down.
  int y = 0;
  while (PitchAtY(window_->address(), y) > 62) ++y;
  ASSERT_EQ(PitchAtY(window_->address(), y), 62);
  const int h = MatrixRowHeight(window_->address());
  y += h / 2;
  DeselectSeq(seq_, false);
  SetCellSelected(EventAt(seq_, 1), true);
  const std::vector<Cell> before = Cells(seq_);
  Input().mouseX = 300;
  Input().mouseY = static_cast<int16_t>(y);
  Input().modifiers = 0;
  Input().buttons = kButtonLeft;
  Walker() = RowWalk{y, h, 3, 0};
  SetMousePollRoutine(&RowWalkPoll);
  SetUndoName("");
  const bool moved = DragSelectedNotes(seq_, EventAt(seq_, 1) - SeqEvents(seq_));
  SetMousePollRoutine(nullptr);
  EXPECT_TRUE(moved);
  // Each new pitch once, the last one ended before the next, the last
  // ended with the drag.
  EXPECT_EQ(Sent(), (Bytes{{0x92, 61, 90}, {0x92, 61, 0}, {0x92, 60, 90}, {0x92, 60, 0}, {0x92, 59, 90},
                           {0x92, 59, 0}}));
  EXPECT_FALSE(CurrentPreview().sounding);
  EXPECT_EQ(Data1OfWord(CellData(EventAt(seq_, 1))), 59);
  EXPECT_EQ(Data1OfWord(CellData(EventAt(seq_, 0))), 60) << "an unselected note stays";
  EXPECT_STREQ(GetUndoName(), "Drag");
  DoUndo();
  EXPECT_EQ(Cells(seq_), before);
}

// The rubber band's pass: a note whose bar the band reaches is selected
// and heard at once, one the band leaves again is deselected and heard.
TEST_F(MatrixPreviewTest, TheRubberBandPlaysEachNoteItReachesOrLeaves) {
  EditorWindowPtr window = window_->address();
  EditorWindowRef w(window);
  w.SetZoomV(12);
  w.SetZoomH(12);
  DeselectSeq(seq_, false);
  FrameRect box;
  GetContentRect(window, &box, 0);
  const int x0 = PositionToX(window, kBar1), x1 = PositionToX(window, kBar1 + kQuarter);
  const int y60 = PitchRowY(window, box.y, 60), y62 = PitchRowY(window, box.y, 62);
  auto band = [](int l, int t, int r, int b) {
    return BandRect{BandPoint{static_cast<int16_t>(l), static_cast<int16_t>(t)},
                    BandPoint{static_cast<int16_t>(r), static_cast<int16_t>(b)}};
  };
  MatrixBand() = MatrixBandSelection{};
  MatrixBand().sequence = seq_;
  RubberBandState& b = RubberBand();
  // Over the first note's bar only (pitch 60, the first quarter).
  b.previous = band(x0 - 4, y60 + 1, x0 - 2, y60 + 2);
  b.current = band(x0 - 4, y60 + 1, x0 + 2, y60 + 2);
  MatrixBandPass(b);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 0)));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_EQ(MatrixBand().passChanged, 1);
  const Bytes first = Sent();
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), (std::vector<uint8_t>{0x92, 60, 100}));
  // Up over the second one's row and right over its bar: the second is
  // reached, the first stays inside.
  b.previous = b.current;
  b.current = band(x0 - 4, y62 + 1, x1 + 2, y60 + 2);
  MatrixBandPass(b);
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 0)));
  EXPECT_TRUE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_EQ(MatrixBand().passChanged, 1);
  EXPECT_EQ(MatrixBand().changed, 2);
  const Bytes second = Sent();
  ASSERT_FALSE(second.empty());
  EXPECT_NE(std::find(second.begin(), second.end(), std::vector<uint8_t>{0x92, 62, 90}), second.end());
  // Back to nothing: both are left, deselected and heard.
  b.previous = b.current;
  b.current = band(x0 - 4, y60 + 1, x0 - 2, y60 + 2);
  MatrixBandPass(b);
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 0)));
  EXPECT_FALSE(IsCellSelected(EventAt(seq_, 1)));
  EXPECT_EQ(MatrixBand().passChanged, 2);
  EXPECT_EQ(MatrixBand().changed, 99) << "a deselected note names none";
  const Bytes third = Sent();
  EXPECT_NE(std::find(third.begin(), third.end(), std::vector<uint8_t>{0x92, 62, 90}), third.end());
  EXPECT_NE(std::find(third.begin(), third.end(), std::vector<uint8_t>{0x92, 60, 100}), third.end());
}

}  // namespace
}  // namespace orvandel::testing
