// The window link in an arrange window on the screen: switched to a plain
// sequence it shows the sequence's vertical view, and when its drawing
// puts the root folder back the folder's view comes back with it; a
// window whose sequence went takes the root folder with its view as it is.
#include <gtest/gtest.h>

#include "editors/arrange/arrange_window.h"
#include "editors/common/window_link.h"
#include "forms/editor_frame.h"
#include "platform/arrange_window_record.h"
#include "platform/window_types.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing::arrange_link_test {
namespace {

struct View {
  int32_t scrollY;
  int zoomV, side, list;
  friend bool operator==(const View&, const View&) = default;
};

class ArrangeLinkTest : public ProgramWindowFixture {
 protected:
  void CloseWindows() override {
    if (record) CloseWindowRecord(record);
    record = nullptr;
  }
  EditorWindowPtr Open() {
    record = OpenWindowOfType(WT_ARRANGE, root);
    EXPECT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    return record ? FindEditorWindow(record) : 0;
  }
  void Redraw() {
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
  }
  static View ViewOf(EditorWindowPtr window) {
    EditorFrameRef w(window);
    return View{w.ScrollY(), w.ZoomV(), w.LeftHeaderWidth(), w.TrackListWidth()};
  }
  WindowRecord* record = nullptr;
};

TEST_F(ArrangeLinkTest, TheFoldersViewComesBackWithTheRootFolder) {
  const int32_t plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  EditorWindowPtr window = Open();
  ASSERT_NE(window, 0u);
  const View folderView = ViewOf(window);
  ArrangeWindowRef saved(window);
  const View sequenceView{saved.SecondScrollY(), saved.SecondZoomV(), saved.SecondSideColumn(),
                          saved.SecondTrackList()};
  ASSERT_NE(folderView, sequenceView);
  ASSERT_EQ(LinkWindowToSeq(window, plain, false), 1);
  EXPECT_EQ(ViewOf(window), sequenceView);
  Redraw();
  EXPECT_EQ(EditorWindowRef(window).Sequence(), root);
  EXPECT_EQ(ViewOf(window), folderView);
  EXPECT_EQ((View{saved.SecondScrollY(), saved.SecondZoomV(), saved.SecondSideColumn(), saved.SecondTrackList()}),
            sequenceView);
}

TEST_F(ArrangeLinkTest, AWindowWhoseSequenceWentKeepsItsView) {
  EditorWindowPtr window = Open();
  ASSERT_NE(window, 0u);
  const View folderView = ViewOf(window);
  EditorWindowRef(window).SetSequence(4000);
  Redraw();
  EXPECT_EQ(EditorWindowRef(window).Sequence(), root);
  EXPECT_EQ(ViewOf(window), folderView);
}

}  // namespace
}  // namespace orvandel::testing::arrange_link_test
