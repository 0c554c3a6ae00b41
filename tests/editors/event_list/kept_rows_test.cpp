// The rows an event list window keeps (its row count and the first event
// it drew with the rows before it): every redraw and hit stepped from them
// shows what a count from the list's first event shows, after scrolls up
// and down, a filter or hide-flag change, and edits before and after the
// first row shown.
#include <gtest/gtest.h>

#include <vector>

#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "editors/event_list/row_marks.h"
#include "forms/editor_frame.h"
#include "host/user/paint.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/change_notices.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kEventGap = 0xF0000 / 4;

class KeptRowsTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    // Notes (two cells), controllers (one) and SysEx events (four), three
    // hundred events in all.
    std::vector<Cell> cells;
    for (int k = 0; k < 300; ++k) {
      const int32_t at = kPositionBar1 + k * kEventGap;
      switch (k % 3) {
        case 0:
          cells.push_back(Note(at, 40 + k % 50, 100));
          cells.push_back(Length(kEventGap / 2));
          break;
        case 1: cells.push_back(Controller(at, 7, k % 128)); break;
        default:
          cells.push_back({static_cast<uint32_t>(at) | 0xF0u, 0x4110});
          for (int c = 0; c < 3; ++c) cells.push_back({kContinuationBit | 0x00424344u, 0x4546});
      }
    }
    seq = NewSeqWith(cells);
    SequenceRef(GetSeqPtr(seq)).SetParent(root);
    record = OpenWindowOfType(WT_EVENT_LIST, seq);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    Redraw();
  }
  void CloseWindows() override {
    if (record && IsLiveWindowRecord(record)) CloseWindowRecord(record);
    record = nullptr;
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  EventListWindowRef W() const { return EventListWindowRef(Window()); }
  void Redraw() {
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
  }
  std::vector<host::COLORREF> Content() {
    FrameRect box;
    GetContentRect(Window(), &box, 0);
    return Pixels(record, box.x, box.y, box.w, box.h);
  }
  // The content drawn from the kept rows, and drawn again after the window
  // forgot them (a count from the first event); the height cache cleared
  // both times.
  struct Pictures {
    std::vector<host::COLORREF> kept, counted;
    int32_t keptFirst = 0, countedFirst = 0;
  };
  Pictures Both() {
    Pictures p;
    W().SetCachedHeight(0);
    Redraw();
    p.kept = Content();
    p.keptFirst = W().FirstShownOffset();
    MarkSongEdited();
    W().SetCachedHeight(0);
    Redraw();
    p.counted = Content();
    p.countedFirst = W().FirstShownOffset();
    return p;
  }
  void ScrollToRow(int row) { W().SetScrollY(row * ListRowHeight(Window())); }

  int32_t seq = 0;
  WindowRecord* record = nullptr;
};

TEST_F(KeptRowsTest, RedrawsSteppedFromTheKeptRowShowWhatACountShows) {
  std::vector<host::COLORREF> previous;
  // Down to the middle, further down, back up, to the top, to the end.
  for (int row : {150, 190, 120, 118, 0, 295, 200}) {
    SCOPED_TRACE(row);
    ScrollToRow(row);
    const Pictures p = Both();
    EXPECT_EQ(p.keptFirst, p.countedFirst);
    EXPECT_EQ(p.kept, p.counted);
    EXPECT_NE(p.kept, previous) << "each place shows other rows";
    previous = p.kept;
  }
  // The row count the window keeps is the list's.
  EXPECT_EQ(W().CachedHeight(), static_cast<uint32_t>((300 + 2) * ListRowHeight(Window())));
}

TEST_F(KeptRowsTest, AFilterOrHideFlagChangeCountsTheRowsAfresh) {
  ScrollToRow(150);
  Both();
  struct Case {
    const char* what;
    int16_t filter;
    uint8_t hide;
  };
  const Case cases[] = {{"controllers hidden", kFilterControl, 1},
                        {"continuation cells shown", 0, 0},
                        {"both", kFilterControl, 0},
                        {"as at first", 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drawn once with the old rows kept, then with the new settings.
    ScrollToRow(140);
    Redraw();
    W().SetFilterMask(c.filter);
    W().SetHideContinuation(c.hide);
    ScrollToRow(160);
    const Pictures p = Both();
    EXPECT_EQ(p.keptFirst, p.countedFirst);
    EXPECT_EQ(p.kept, p.counted);
    EXPECT_EQ(WindowListRows(Window(), SeqEvents(seq), WindowRowFilter(Window())),
              CountAllRows(SeqEvents(seq), WindowRowFilter(Window())));
    // Stepped back and on from the row kept under the new settings.
    for (int row : {120, 117, 175}) {
      SCOPED_TRACE(row);
      ScrollToRow(160);
      Redraw();
      ScrollToRow(row);
      const Pictures q = Both();
      EXPECT_EQ(q.keptFirst, q.countedFirst);
      EXPECT_EQ(q.kept, q.counted);
    }
  }
}

TEST_F(KeptRowsTest, EditsBeforeAndAfterTheFirstRowShownKeepTheRowsRight) {
  ScrollToRow(150);
  Both();
  Redraw();
  // Ten events before the first row shown deleted, through the edit.
  const Ptr32 events = SeqEvents(seq);
  const RowFilter filter = WindowRowFilter(Window());
  for (int row = 20; row < 30; ++row) SetCellSelected(EventOfRow(events, row, filter), true);
  ASSERT_TRUE(DeleteSelectedEvents(kSequenceList, seq, kDeleteNotify));
  Pictures p = Both();
  EXPECT_EQ(p.keptFirst, p.countedFirst);
  EXPECT_EQ(p.kept, p.counted);
  EXPECT_EQ(W().CachedHeight(), static_cast<uint32_t>((290 + 2) * ListRowHeight(Window())));
  // A controller before the first row becomes poly pressure, in place, with its
  // notice; then hidden by the filter.
  Redraw();
  Ptr32 controller = 0;
  for (int row = 30; row < 40 && !controller; ++row) {
    const Ptr32 e = EventOfRow(SeqEvents(seq), row, filter);
    if ((CellStatus(e) & 0xF0) == 0xB0) controller = e;
  }
  ASSERT_NE(controller, 0u);
  SetCellWord(controller, (CellWord(controller) & ~0xFFu) | 0xA0u);
  PostChangeNotice(CN_EVENTS, 0, seq, 0, controller, 0);
  W().SetFilterMask(kFilterPolyPressure);
  p = Both();
  EXPECT_EQ(p.keptFirst, p.countedFirst);
  EXPECT_EQ(p.kept, p.counted);
  // A hit below the first row shown, stepped from the kept row, names the
  // event a count names.
  Redraw();
  for (int row : {140, 150, 165}) {
    EXPECT_EQ(WindowEventOfRow(Window(), SeqEvents(seq), row, WindowRowFilter(Window())),
              EventOfRow(SeqEvents(seq), row, WindowRowFilter(Window())))
        << row;
  }
}

}  // namespace
}  // namespace orvandel::testing
