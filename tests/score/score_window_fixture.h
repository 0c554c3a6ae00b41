// A score window of the test song opened over the program window fixture:
// the score's display options and style passes set as a new song has them,
// the root folder from 0, the window opened and its staves built as the
// first update pass builds them, and the score's caches freed after it
// closed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "host/automation.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/layout/score_relayout.h"
#include "score/model/global_format.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/window/score_window_core.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing {

class ScoreWindowFixture : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    WorkingFormat().SetDisplayOptions(0);
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
    SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0);
  }
  void CloseWindows() override {
    if (record) CloseWindowRecord(record);
    record = nullptr;
  }
  void ResetWindowState() override {
    FreeAllScoreCaches();
    SetStyleCopiesMissing(false);
  }

  // Opens the score window of the sequence `shown` and lets the queue run
  // and the dirty windows lay out.
  void OpenScoreWindowOf(int32_t shown) {
    record = OpenWindowOfType(WT_SCORE, shown);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    RunScoreRelayoutPass();
  }
  // The staff list built and laid out as the first update pass does it.
  void BuildTheStaves() {
    ScoreWindowRef sw(Window());
    sw.SetRefreshFlags(sw.RefreshFlags() | kRefreshFullRebuild);
    RefreshScoreWindow(Window());
    ASSERT_GT(sw.StaffCount(), 0);
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }

  WindowRecord* record = nullptr;
};

}  // namespace orvandel::testing
