// The zoom tests' fixture: a test song, the time axis and the magnifier's
// history put back around each test, and an editor frame of a known size
// and zoom.  The score's tests of a score window's zoom steps use it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "editors/common/time_axis.h"
#include "editors/common/zoom.h"
#include "forms/editor_frame.h"
#include "platform/current_editor_window.h"
#include "platform/editor_window_record.h"
#include "platform/input_state.h"
#include "platform/window_records.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {

inline constexpr int32_t kZBar1 = 0x960000;
inline constexpr int32_t kZBar = 0xF0000;

class ZoomTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTimeAxisForTesting();
    ResetMagnifierHistory();
  }
  void TearDown() override {
    SetCurrentWindowRecord(nullptr);
    SetCurrentEditorWindow(0);
    Input() = InputState{};
    ResetMagnifierHistory();
    ResetTimeAxisForTesting();
    EventSongFixture::TearDown();
  }
  static void Shape(EditorWindowPtr window, int zoomH, int zoomV) {
    EditorFrameRef w(window);
    w.SetWidth(800);
    w.SetHeight(400);
    w.SetHeaderHeight(20);
    w.SetZoomH(static_cast<uint8_t>(zoomH));
    w.SetZoomV(static_cast<uint8_t>(zoomV));
    // A content 5000 pixels high, so that the vertical scroll has room.
    w.SetFrameFlags(kFrameCachedExtent);
    w.SetCachedHeight(5000);
  }
  // The position at a window x.
  static int32_t At(EditorWindowPtr window, int x) { return XToPosition(window, x); }
};

}  // namespace orvandel::testing
