// The toolbox in the side column of real arrange and matrix windows: a
// click on each cell, injected as mouse input and dispatched by the window
// layer through the hit walk of the window's form, gives that cell's tool
// to the button pressed, and leaves the other button's tool alone.
#include <gtest/gtest.h>

#include <cstdint>

#include "editors/common/toolbox.h"
#include "forms/hit_testing.h"
#include "host/user/window_calls.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing {
namespace {

using host::automation::Button;

class ToolboxClicksTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    folder = NewFolder(2);
    SequenceRef(GetSeqPtr(folder)).SetParent(root);
    SequenceRef(GetSeqPtr(folder)).SetLength(8 * 0xF0000);
    sequence = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
    SequenceRef(GetSeqPtr(sequence)).SetParent(root);
  }
  void CloseWindows() override {
    if (record && IsLiveWindowRecord(record)) CloseWindowRecord(record);
    record = nullptr;
  }
  EditorWindowRef Open(uint16_t type) {
    record = OpenWindowOfType(type, type == WT_ARRANGE ? folder : sequence);
    EXPECT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
    return EditorWindowRef(FindEditorWindow(record));
  }
  // A click on a toolbox cell of the window, where its form lays it out.
  void ClickCell(IconGrid& grid, int index, Button button) {
    IconGridPoint p;
    ASSERT_TRUE(ToolboxCellPoint(record, grid, index, &p)) << "the side column shows the toolbox";
    host::automation::ClickClient(record->window, host::POINT{p.x, p.y}, button);
    host::automation::RunFor(100'000);
  }

  int32_t folder = 0, sequence = 0;
  WindowRecord* record = nullptr;
};

TEST_F(ToolboxClicksTest, AClickOnEachCellPicksThatToolForTheButtonPressed) {
  struct Case {
    const char* name;
    uint16_t type;
    IconGrid& grid;
  };
  const Case cases[] = {{"arrange", WT_ARRANGE, ArrangeToolbox()}, {"matrix", WT_MATRIX, MatrixToolbox()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorWindowRef w = Open(c.type);
    ASSERT_TRUE(w.IsRecord());
    const int cells = c.grid.count & 0x7F;
    ASSERT_GT(cells, 1);
    w.SetLeftButtonTool(kToolPointer);
    w.SetRightButtonTool(kToolPointer);
    // Every cell from the second on, then the first again: each click
    // changes the tool.
    for (int k = 1; k <= cells; ++k) {
      const int index = k % cells;
      SCOPED_TRACE(::testing::Message() << "cell " << index);
      ClickCell(c.grid, index, Button::Left);
      EXPECT_EQ(w.LeftButtonTool(), c.grid.values[index]);
      EXPECT_EQ(w.RightButtonTool(), kToolPointer) << "the right button keeps its tool";
      EXPECT_EQ(FieldHit().context.currentItem, c.grid.spec()) << "the hit walk met the toolbox";
    }
    // The right button: its own slot only.
    ClickCell(c.grid, 2, Button::Right);
    EXPECT_EQ(w.RightButtonTool(), c.grid.values[2]);
    EXPECT_EQ(w.LeftButtonTool(), c.grid.values[0]);
    CloseWindows();
    host::automation::RunUntilIdle();
  }
}

}  // namespace
}  // namespace orvandel::testing
