// The event list's row click tests' fixture: a sequence of a note, a
// controller and a selected note shown in an event list window that is the
// current one, the tool, the click count, the undo and what the edits teach
// the default events put back around each test.  The score's tests of the
// selection of like events use it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "editors/common/toolbox.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "forms/mouse_tracking.h"
#include "platform/current_editor_window.h"
#include "platform/input_state.h"
#include "song/undo.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

inline constexpr int32_t kRowBar1 = 0x960000;
inline constexpr int32_t kRowQuarter = 960 * 256;

class RowClicksTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetUndoForTesting();
    ResetDefaultEvents();
    ResetEventListEditingForTesting();
    CurrentTool() = kToolPointer;
    Input().buttons = 0;
    Input().clickCount = 1;
    seq_ = NewSeqWith({Note(kRowBar1, 60, 100), Length(kRowQuarter), Controller(kRowBar1 + kRowQuarter, 7, 90),
                       Note(kRowBar1 + 2 * kRowQuarter, 64, 80, true), Length(kRowQuarter)});
    window_ = std::make_unique<TestEditorWindow>(static_cast<int16_t>(seq_));
    SetCurrentEditorWindow(window_->address());
  }
  void TearDown() override {
    CurrentTool() = kToolPointer;
    Input().clickCount = 0;
    SetCurrentEditorWindow(0);
    window_.reset();
    ResetDefaultEvents();  // what the edits taught them
    ResetEventListEditingForTesting();
    EventSongFixture::TearDown();
  }
  int32_t seq_ = -1;
  std::unique_ptr<TestEditorWindow> window_;
};

}  // namespace orvandel::testing
