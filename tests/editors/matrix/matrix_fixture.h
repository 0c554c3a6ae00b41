// A matrix window on a sequence of the test song: opened through the
// window layer, drawn through its content procedure, its content box and
// rows computed from the window's own layout.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "editors/common/time_axis.h"
#include "editors/matrix/matrix_key_axis.h"
#include "forms/editor_frame.h"
#include "host/user/paint.h"
#include "platform/colour_table.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/sequences.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/song/bar_positions.h"

namespace orvandel::testing {

class MatrixWindowFixture : public ProgramWindowFixture {
 protected:
  void CloseWindows() override {
    if (record && IsLiveWindowRecord(record)) CloseWindowRecord(record);
    record = nullptr;
  }
  WindowRecord* Open(int32_t sequence) {
    record = OpenWindowOfType(WT_MATRIX, sequence);
    EXPECT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    return record;
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  void Redraw() {
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
  }
  FrameRect Content() const {
    FrameRect box;
    GetContentRect(Window(), &box, 0);
    return box;
  }
  int RowY(int pitch) const { return PitchRowY(Window(), Content().y, pitch); }
  int XOf(int32_t position) const { return PositionToX(Window(), position); }
  static host::COLORREF Rgb(host::COLORREF c) { return c & 0x00FFFFFF; }
  static host::COLORREF EntryRgb(int entry) { return Rgb(ColourOfEntry(entry)); }
  host::COLORREF At(int x, int y) const { return Rgb(Pixel(record, x, y)); }

  WindowRecord* record = nullptr;
};

}  // namespace orvandel::testing
