// Stepping the event list row by row on captured virtual ports: each step
// selects the event at the focus row and plays it; the note of the step
// before ends with its velocity-0 note-on as the next one starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "editors/event_list/event_list_editing.h"
#include "editors/event_list/event_list_scroll.h"
#include "editors/event_list/event_list_view.h"
#include "forms/mouse_input.h"
#include "platform/editor_windows.h"
#include "song/event_selection.h"
#include "tests/engine/playback_fixture.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

constexpr int kStepRow = 16;
constexpr uint8_t kKeys[] = {60, 62, 64, 65, 67, 69};

class ListStepPreviewTest : public PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    ResetEventListEditingForTesting();
    Instrument(64, 0, 1);
    std::vector<Cell> cells;
    for (size_t k = 0; k < std::size(kKeys); ++k) {
      cells.push_back(Note(kBar1 + static_cast<int32_t>(k) * kQuarter, kKeys[k], 100));
      cells.push_back(Length(kQuarter / 2));
    }
    Ptr32 launch = Place(cells, 4 * kBar, 1, kBar1, 64);
    seq_ = LaunchRef(launch).Sequence();
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_));
    window_->SetViewByte(4, kListThru);
    EventListWindowRef w(window_->address());
    w.SetHideContinuation(1);
    w.SetRowHeight(kStepRow);
    w.SetHeight(200);  // the focus row 64 pixels down
    w.SetScrollY(kStepRow - 64);  // the first event at the focus row
    SetCurrentEditorWindow(window_->address());
    StartMidiTimer();
    Input().buttons = 0;
    Sent();
  }
  void TearDown() override {
    Input().buttons = 0;
    PlaySelectedEvent(0, 0);
    SetCurrentEditorWindow(0);
    window_.reset();
    PlaybackFixture::TearDown();
  }
  // The channel messages port 1 sent since the last call.
  std::vector<std::vector<uint8_t>> Sent() {
    Run(20'000);
    std::vector<std::vector<uint8_t>> out;
    for (const PortMessage& m : Log(1))
      if (m.bytes[0] < 0xF0) out.push_back(m.bytes);
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    return out;
  }
  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> window_;
};

TEST_F(ListStepPreviewTest, EachStepPlaysTheSelectedRowAndEndsTheNoteBefore) {
  using Messages = std::vector<std::vector<uint8_t>>;
  struct Case {
    const char* name;
    int step;
    int selected;  // the event index selected afterwards
    Messages sent;
  };
  const Case cases[] = {
      {"down a row", 1, 1, {{0x90, 62, 100}}},
      {"down two rows", 2, 3, {{0x90, 62, 0}, {0x90, 65, 100}}},
      {"up a row", -1, 2, {{0x90, 65, 0}, {0x90, 64, 100}}},
      {"down past the end stops on the last", 50, 5, {{0x90, 64, 0}, {0x90, 69, 100}}},
      {"down at the end plays the last again", 1, 5, {{0x90, 69, 0}, {0x90, 69, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepListWhileHeld(window_->address(), c.step);
    for (size_t k = 0; k < std::size(kKeys); ++k)
      EXPECT_EQ(IsCellSelected(EventAt(seq_, static_cast<int>(k))), static_cast<int>(k) == c.selected) << k;
    EXPECT_EQ(Sent(), c.sent);
  }
  // The last one ends when the preview is ended.
  PlaySelectedEvent(0, 0);
  EXPECT_EQ(Sent(), (Messages{{0x90, 69, 0}}));
}

}  // namespace
}  // namespace orvandel::testing
