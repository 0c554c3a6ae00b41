// The arrange window's track rows: the rows met by the clip, the row under
// the mouse (none for a folder without tracks, the last below the rows),
// row tops by zoom step and scroll, and the saved second view.
#include "editors/arrange/track_rows.h"

#include <gtest/gtest.h>

#include <vector>

#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "platform/arrange_window_record.h"
#include "platform/editor_windows.h"
#include "platform/window_types.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// Checks how the arrange window's rows are walked, hit by the mouse and placed, and what a second
// view starts with. ForEachTrackRow reports through a plain callback, so NoteRow stores each row
// number and top in this function's static vector, which outlives a single test. It must be
// cleared between walks, and TearDown clears it between tests. The mouse and row-top tests instead
// pass their input through the current editor window, the window's zoom and scroll, and the shared
// Input() and Walk() state.
std::vector<std::pair<int, int>>& RowsSeen() {
  static std::vector<std::pair<int, int>> rows;
  return rows;
}
void NoteRow(int32_t row, int y, Ptr32 entry, Ptr32 first) {
  EXPECT_NE(entry, 0u);
  EXPECT_NE(first, 0u);
  RowsSeen().push_back({row, y});
}

class TrackRowsTest : public EventSongFixture {
 protected:
  void TearDown() override {
    // The test's window is a local and already gone here, so the global must not keep its address.
    SetCurrentEditorWindow(0);
    Input() = InputState{};
    RowsSeen().clear();
    EventSongFixture::TearDown();
  }
};

TEST_F(TrackRowsTest, RowsMeetingTheClip) {
  const int32_t folder = NewFolder(6);
  Walk().h = 20;
  Walk().clipTop = 45;
  Walk().clipBottom = 100;
  // The result is the y below the last row, 130, although row 6 (110 .. 130) lies under the clip
  // and is not reported.
  EXPECT_EQ(ForEachTrackRow(10, folder, NoteRow, -1), 10 + 6 * 20);
  // Rows 2 (30 .. 50), 3, 4 and 5 (90 .. 110) meet 45 .. 100.
  EXPECT_EQ(RowsSeen(), (std::vector<std::pair<int, int>>{{2, 30}, {3, 50}, {4, 70}, {5, 90}}));
  RowsSeen().clear();
  // A row number as last argument limits the walk to that row, while -1 takes every row meeting
  // the clip. Row 4 starts at 10 + 3 * 20 = 70.
  ForEachTrackRow(10, folder, NoteRow, 4);
  EXPECT_EQ(RowsSeen(), (std::vector<std::pair<int, int>>{{4, 70}}));
  RowsSeen().clear();
  const int32_t empty = NewFolder(0);
  EXPECT_EQ(ForEachTrackRow(10, empty, NoteRow, -1), 10);
  EXPECT_TRUE(RowsSeen().empty());
}

TEST_F(TrackRowsTest, RowUnderTheMouseAndRowTops) {
  const int32_t folder = NewFolder(4);
  TestEditorWindow window(static_cast<int16_t>(folder), WT_ARRANGE);
  EditorWindowRef w(window.address());
  w.SetWidth(800);
  w.SetHeight(440);
  EditorFrameRef(window.address()).SetHeaderHeight(30);
  SetCurrentEditorWindow(window.address());
  FrameRect content;
  GetContentRect(window.address(), &content, kContentKeepTopRuler);
  struct Case {
    uint8_t zoom;
    int32_t scroll;
    int height;
  };
  const Case cases[] = {{17, 0, 21}, {18, 0, 27}, {19, 0, 28}, {19, 40, 28}};
  for (const Case& c : cases) {
    w.SetZoomV(c.zoom);
    w.SetScrollY(c.scroll);
    const int top = content.y + 30 - c.scroll;
    EXPECT_EQ(GetTrackRowTop(window.address(), 3), top + 2 * c.height) << int(c.zoom);
    Walk().clipBottom = 10000;
    struct At {
      int dy;
      int32_t row;
    };
    // A row owns its top pixel but not the next row's: with height 21, offset 20 is row 1 and 21
    // is row 2. Offset 68 falls in row 4 (63 .. 83), and 9000 clamps to it.
    for (At at : {At{0, 1}, At{c.height - 1, 1}, At{c.height, 2}, At{3 * c.height + 5, 4}, At{9000, 4}}) {
      Input().mouseY = static_cast<int16_t>(top + at.dy);
      EXPECT_EQ(GetTrackRowAtMouse(), at.row) << int(c.zoom) << " " << at.dy;
      EXPECT_EQ(Walk().h, c.height);
    }
  }
  // A folder without tracks.
  const int32_t empty = NewFolder(0);
  window.Show(empty);
  // The mouse still stands far below the rows from the last probe, yet there is no last row to
  // clamp to, so 0 means none.
  EXPECT_EQ(GetTrackRowAtMouse(), 0);
}

TEST_F(TrackRowsTest, SecondViewDefaults) {
  TestEditorWindow window(static_cast<int16_t>(root), WT_ARRANGE);
  SetSecondViewDefaults(window.address());
  ArrangeWindowRef a(window.address());
  EXPECT_EQ(a.SecondScrollY(), 0);
  EXPECT_EQ(a.SecondZoomV(), 13);
  EXPECT_EQ(a.SecondSideColumn(), 96);
  EXPECT_EQ(a.SecondTrackList(), 152);
  // They lie in the view block a window layout keeps.
  uint8_t block[EditorWindowRef::kLayoutViewBlockBytes];
  EditorWindowRef(window.address()).ReadLayoutViewBlock(block);
  EXPECT_EQ(block[22], 13);
  EXPECT_EQ(block[26], 152);
}

}  // namespace
}  // namespace orvandel::testing
