// The score window on the screen in the linear view: the song position line
// moves with the song position (drawn twice it leaves the pixels as they
// were), and a locator change redraws the ruler inside the range it
// touches.
#include <gtest/gtest.h>

#include <vector>

#include "editors/common/position_follow.h"
#include "editors/common/position_line.h"
#include "editors/common/time_axis.h"
#include "editors/common/window_sequences.h"
#include "forms/editor_frame.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/layout/score_relayout.h"
#include "score/model/global_format.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "tests/score/score_window_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kOneBar = 0xF0000;

// What runs inside the window's drawing context, as the update pass runs it.
struct PendingCall {
  EditorWindowPtr window = 0;
  bool follow = false;
  bool erase = false;
  int code = -1;  // >= 0: the ruler redrawn for this code
  int32_t oldStart = 0, oldEnd = 0;
};
PendingCall& Pending() {
  static PendingCall pending;
  return pending;
}
void RunPending() {
  const PendingCall& p = Pending();
  SetCurrentEditorWindow(p.window);
  if (p.code >= 0) RedrawScoreRuler(p.window, p.code, p.oldStart, p.oldEnd);
  else if (p.erase) EraseSongPositionLine(p.window);
  else MoveScorePositionLine(p.window, p.follow);
}

class ScoreWindowFollowTest : public ScoreWindowFixture {
 protected:
  void SetUp() override {
    ScoreWindowFixture::SetUp();
    folder = root;
    SequenceRef(GetSeqPtr(folder)).SetLength(8 * kOneBar);
    piano = NewSequence();
    ASSERT_EQ(StyleToSeq(4, piano), 1);
    SetSeqLength(GetSeqPtr(piano), kOneBar);
    ASSERT_NE(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), piano, 1, false), 0u);
    CompileArrangement();
  }
  void Open() {
    ASSERT_NO_FATAL_FAILURE(OpenScoreWindowOf(folder));
    Redraw();
    ASSERT_NO_FATAL_FAILURE(BuildTheStaves());
    // A ruler strip above the staves, as a stored layout gives it.
    if (EditorFrameRef(Window()).HeaderHeight() <= 0) EditorFrameRef(Window()).SetHeaderHeight(24);
    Redraw();
  }
  void Redraw() {
    host::InvalidateRect(record->window, nullptr, host::FALSE);
    host::UpdateWindow(record->window);
  }
  void Run(PendingCall call) {
    call.window = Window();
    Pending() = call;
    CallWindowHandler(record, RunPending);
  }
  // The song position set and the line moved (without following).
  void MoveTo(int32_t position, bool follow = false) {
    SongHeaderRef(song).SetPosition(position);
    Run(PendingCall{0, follow});
  }
  FrameRect Content() {
    FrameRect box;
    GetContentRect(Window(), &box, 0);
    return box;
  }
  // The column of content pixels at a client x.
  std::vector<host::COLORREF> Column(int x) {
    const FrameRect box = Content();
    return Pixels(record, x, box.y + 2, 1, box.h - 4);
  }

  int32_t folder = 0;
  int32_t piano = 0;
};

TEST_F(ScoreWindowFollowTest, TheLinearViewsLineMovesWithTheSongPosition) {
  Open();
  EditorWindowPtr window = Window();
  EditorWindowRef w(window);
  ASSERT_EQ(w.ViewFlags() & kScoreViewPageView, 0);
  const int32_t p1 = kBarOnePosition + kOneBar / 4, p2 = kBarOnePosition + kOneBar / 2;
  ASSERT_NE(w.CachedWidth(), 0u);
  const int x1 = ClockToX(window, p1), x2 = ClockToX(window, p2);
  const FrameRect box = Content();
  ASSERT_GT(x2, x1);
  ASSERT_LT(x2, box.x + box.w - 1) << "both places lie in the content";
  const std::vector<host::COLORREF> before1 = Column(x1), before2 = Column(x2);

  MoveTo(p1);
  EXPECT_EQ(w.PositionLineShown(), 1);
  EXPECT_EQ(w.PositionLineX(), SongPositionLineX(window, p1));
  EXPECT_NE(Column(x1), before1) << "the line is drawn at the first place";
  EXPECT_EQ(Column(x2), before2);

  MoveTo(p2);
  EXPECT_EQ(w.PositionLineX(), SongPositionLineX(window, p2));
  EXPECT_EQ(Column(x1), before1) << "the line left the first place";
  EXPECT_NE(Column(x2), before2) << "and is drawn at the second";

  // The same place again changes nothing; the line drawn a second time
  // takes it away and leaves the pixels as they were.
  MoveTo(p2);
  EXPECT_NE(Column(x2), before2);
  Run(PendingCall{0, false, true});
  EXPECT_EQ(w.PositionLineShown(), 0);
  EXPECT_EQ(Column(x2), before2);
  EXPECT_EQ(Column(x1), before1);
}

TEST_F(ScoreWindowFollowTest, ALocatorChangeRedrawsTheRulersRange) {
  SequenceRef(GetSeqPtr(folder)).SetLength(3 * kOneBar);
  SongHeaderRef engine(song);
  SongBlockRef(song).Display().SetCycle(1);
  engine.SetLeftLocator(kBarOnePosition);
  engine.SetRightLocator(kBarOnePosition + 2 * kOneBar);
  Open();
  EditorWindowPtr window = Window();
  FrameRect strip;
  GetContentRect(window, &strip, kContentKeepTopRuler);
  ASSERT_GT(EditorFrameRef(window).HeaderHeight(), 0);
  const int y = strip.y + 4;
  auto patch = [&](int bar) {
    return Pixels(record, ClockToX(window, kBarOnePosition + (bar - 1) * kOneBar) + 2, y, 3, 2);
  };
  // A bar beyond the folder's end that still shows in the window.
  const int beyondBar = 6;
  ASSERT_LT(ClockToX(window, kBarOnePosition + beyondBar * kOneBar), strip.x + strip.w - 8)
      << "the window shows bar " << beyondBar;
  const std::vector<host::COLORREF> inRange = patch(4), beyond = patch(beyondBar);
  // The right locator moves from bar 3 to bar 5, and the folder grows past
  // the far bar (a whole redraw would change it).
  engine.SetRightLocator(kBarOnePosition + 4 * kOneBar);
  SequenceRef(GetSeqPtr(folder)).SetLength(20 * kOneBar);
  Run(PendingCall{0, false, false, CN_LOCATORS, kBarOnePosition, kBarOnePosition + 2 * kOneBar});
  EXPECT_NE(patch(4), inRange) << "bar 4 lies in the cycle band now";
  EXPECT_EQ(patch(beyondBar), beyond) << "outside the changed range nothing is drawn";
  // The whole strip (code 0) is drawn again.
  Run(PendingCall{0, false, false, 0});
  EXPECT_NE(patch(beyondBar), beyond);
}

}  // namespace
}  // namespace orvandel::testing
