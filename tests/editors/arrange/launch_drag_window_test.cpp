// A drag of a Launch from one arrange window on the screen into a second
// one showing another folder of the song: while the mouse is over the
// second window its outlines are drawn there (and taken away when the
// mouse leaves), and a release there moves the Launch into that folder on
// the row under the mouse, as one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/arrange/drag_outlines.h"
#include "editors/arrange/launch_boxes.h"
#include "editors/arrange/launch_drag.h"
#include "editors/arrange/track_rows.h"
#include "editors/common/time_axis.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/port_switching.h"
#include "platform/preferences.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/track_tables.h"
#include "song/undo.h"
#include "tests/engine/windows/program_window_fixture.h"

namespace orvandel::testing::launch_drag_window_test {
namespace {

// One poll at a time: the mouse goes to the next point of the path (screen
// coordinates), then the button comes up; the second window's pixels are
// taken at every poll.
struct Script {
  std::vector<host::POINT> path;
  size_t next = 0;
  bool released = false;
  WindowRecord* watched = nullptr;
  host::RECT box{};  // of the watched window's client area
  std::vector<int> changed;  // pixels of the box unlike `clean`, per poll
  std::vector<host::COLORREF> clean;
  std::vector<std::string> infos;
  int polls = 0;
  int closeAt = -1;          // the poll at which `closing` closes
  WindowRecord* closing = nullptr;
};
Script& S() {
  static Script s;
  return s;
}

std::vector<host::COLORREF> BoxPixels(WindowRecord* r, const host::RECT& box) {
  std::vector<host::COLORREF> out;
  host::HDC dc = host::GetDC(r->window);
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) out.push_back(host::GetPixel(dc, x, y));
  host::ReleaseDC(r->window, dc);
  return out;
}

void Poll() {
  Script& s = S();
  host::AdvanceVirtualClock(20'000);
  if (++s.polls == s.closeAt && s.closing) {
    CloseWindowRecord(s.closing);
    s.closing = nullptr;
  }
  if (s.watched && !s.clean.empty()) {
    const std::vector<host::COLORREF> now = BoxPixels(s.watched, s.box);
    int n = 0;
    for (size_t i = 0; i < now.size(); ++i) n += now[i] != s.clean[i];
    s.changed.push_back(n);
    s.infos.push_back(LastDragInfo());
  }
  if (s.next < s.path.size()) {
    host::InjectMouseMove(s.path[s.next++]);
  } else if (!s.released) {
    host::InjectMouseButton(0, false, s.path.back());
    s.released = true;
  }
}

class LaunchDragWindowTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    Preferences().SetUndoUnasked(true);
    ResetUndoForTesting();
    S() = Script{};
  }
  void StopInput() override {
    SetMousePollObserver(nullptr);
    if (host::GetCapture()) host::ReleaseCapture();
    host::InjectMouseButton(0, false, host::POINT{0, 0});
    Input().modifiers = 0;
    Input().clickCount = 0;
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    S() = Script{};
  }
  void CloseWindows() override {
    for (WindowRecord* r : {first, second})
      if (r && IsLiveWindowRecord(r)) CloseWindowRecord(r);
    first = second = nullptr;
  }

  // A folder of two tracks, and a Launch of it in the root on track 2.
  int32_t NewFolder() {
    const int32_t f = NewSeqWith({});
    SequenceRef s(GetSeqPtr(f));
    s.SetFlags(s.Flags() | kSeqFlagFolder);
    s.SetLength(8 * kBar);
    for (int i = 0; i < 2; ++i) EXPECT_GT(InsertTrack(f, -1, 64), 0);
    EXPECT_NE(CreateSeqOnTrack(root, kPositionBar1 + 4 * kBar, f, 2, false), 0u);
    return f;
  }
  static host::POINT OnScreen(WindowRecord* r, int x, int y) {
    host::POINT p{x, y};
    host::ClientToScreen(r->window, &p);
    return p;
  }
  // Where row 1 of a window stands a bar and a half in (client pixels).
  static host::POINT RowPoint(WindowRecord* r, int32_t bars) {
    EditorWindowPtr w = FindEditorWindow(r);
    SetCurrentEditorWindow(w);
    return host::POINT{PositionToX(w, kBarOnePosition + bars * kBar + kBar / 2), GetTrackRowTop(w, 1) + 4};
  }
  // The press on the Launch in the first window, then the drag along the
  // path until the release.
  int32_t Drag(host::POINT press, const std::vector<host::POINT>& path) {
    EditorWindowPtr w = FindEditorWindow(first);
    MakeWindowPort(first);
    SetCurrentEditorWindow(w);
    Walk().currentWindow = w;
    S().path = path;
    S().next = 0;
    S().released = false;
    SetMousePollObserver(&Poll);
    host::InjectMouseButton(0, true, OnScreen(first, press.x, press.y));
    MouseButtons();
    Input().eventKind = kEventMousePress;
    StampMouseDown();
    Input().mouseX = static_cast<int16_t>(press.x);
    Input().mouseY = static_cast<int16_t>(press.y);
    Input().modifiers = 0;
    Input().clickCount = 1;
    const int32_t moved = DragSelectedLaunches(FindLaunchOfSeq(SeqEvents(root), plain), 0);
    SetMousePollObserver(nullptr);
    return moved;
  }

  // Each Launch of a sequence: its position word, track word and sequence
  // (what a move changes; the copied-from word an undo restore sets is
  // left out).
  static std::vector<int32_t> LaunchesOf(int32_t seq) {
    std::vector<int32_t> out;
    Ptr32 list = SeqEvents(seq);
    const CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
      LaunchRef l = LaunchRef::IfLaunch(e);
      if (!l) continue;
      out.push_back(static_cast<int32_t>(CellWord(e)));
      out.push_back(l.TrackWord());
      out.push_back(l.Sequence());
    }
    return out;
  }

  static constexpr int32_t kBar = 3840 << 8;
  WindowRecord* first = nullptr;
  WindowRecord* second = nullptr;
  int32_t plain = -1;
};

TEST_F(LaunchDragWindowTest, TheOutlinesGoIntoTheWindowUnderTheMouseAndSoDoesTheDrop) {
  ASSERT_GT(InsertTrack(root, -1, 64), 0);
  ASSERT_GT(InsertTrack(root, -1, 64), 0);
  const int32_t f = NewFolder();
  plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  SequenceRef(GetSeqPtr(plain)).SetLength(kBar);
  Ptr32 launch = CreateSeqOnTrack(root, kPositionBar1, plain, 1, false);
  ASSERT_NE(launch, 0u);
  first = OpenWindowOfType(WT_ARRANGE, root);
  // A second arrange window on the folder (the command brings the open one
  // forward, so the window is made from the type's template).
  second = CreateEditorWindow(WindowTypeTemplate(WT_ARRANGE), "Arrange", WT_ARRANGE & kWindowTypeIndexMask, 420, 0,
                              0x20080008, f);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  ASSERT_NE(FindEditorWindow(first), FindEditorWindow(second));
  // Side by side, each wide enough that a bar and a half in lies in its
  // content, left of the scroll bar.
  host::MoveWindow(first->window, 0, 0, 400, 260, true);
  host::MoveWindow(second->window, 420, 0, 400, 260, true);
  host::automation::RunUntilIdle();
  ASSERT_EQ(EditorWindowRef(FindEditorWindow(second)).Sequence(), f);
  DeselectSeq(root, false);
  SetCellSelected(FindLaunchOfSeq(SeqEvents(root), plain), true);
  host::automation::RunUntilIdle();

  const host::POINT press = RowPoint(first, 0);
  const host::POINT there = RowPoint(second, 1);
  host::RECT client{};
  host::GetClientRect(second->window, &client);
  S().watched = second;
  S().box = client;
  S().clean = BoxPixels(second, client);
  const host::POINT screenThere = OnScreen(second, there.x, there.y);
  const host::POINT screenHome = OnScreen(first, press.x, press.y);
  // Over the second window for three polls, then back home: nothing moves.
  EXPECT_EQ(Drag(press, {screenThere, screenThere, screenThere, screenHome, screenHome}), -1);
  ASSERT_GE(S().changed.size(), 4u);
  EXPECT_GT(S().changed[2], 20) << "the outlines stand in the second window";
  EXPECT_EQ(S().changed.back(), 0) << "and went when the mouse left it";
  EXPECT_EQ(BoxPixels(second, client), S().clean) << "its pixels as they were";
  EXPECT_EQ(Port().window, first->window) << "the dragged window is the port again";
  EXPECT_EQ(CurrentEditorWindow(), FindEditorWindow(first));
  EXPECT_STREQ(GetUndoName(), "");

  // Released over the second window: the Launch goes into its folder, on
  // the row under the mouse there, a bar later.
  const std::vector<int32_t> rootBefore = LaunchesOf(root);
  const std::vector<int32_t> folderBefore = LaunchesOf(f);
  S().watched = nullptr;
  const int32_t at = PositionOfWord(CellWord(FindLaunchOfSeq(SeqEvents(root), plain)));
  host::AdvanceVirtualClock(2'000'000);  // no double click
  host::automation::RunUntilIdle();
  EXPECT_EQ(Drag(press, {screenThere, screenThere}), f);
  EXPECT_EQ(FindLaunchOfSeq(SeqEvents(root), plain), 0u) << "out of the root";
  Ptr32 moved = FindLaunchOfSeq(SeqEvents(f), plain);
  ASSERT_NE(moved, 0u);
  EXPECT_EQ(LaunchRef(moved).Track(), 1);
  EXPECT_EQ(PositionOfWord(CellWord(moved)), at + kBar) << "pressed half a bar in, dropped a bar and a half in";
  EXPECT_STREQ(GetUndoName(), "Drag");
  DoUndo();
  EXPECT_EQ(LaunchesOf(root), rootBefore);
  EXPECT_EQ(LaunchesOf(f), folderBefore);
}

// The window under the mouse closes while the outlines stand in it: the
// drag goes on in the dragged window and a release there moves nothing.
TEST_F(LaunchDragWindowTest, AWindowClosedUnderTheDragGivesThePortBack) {
  ASSERT_GT(InsertTrack(root, -1, 64), 0);
  const int32_t f = NewFolder();
  plain = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  SequenceRef(GetSeqPtr(plain)).SetLength(kBar);
  ASSERT_NE(CreateSeqOnTrack(root, kPositionBar1, plain, 1, false), 0u);
  first = OpenWindowOfType(WT_ARRANGE, root);
  second = CreateEditorWindow(WindowTypeTemplate(WT_ARRANGE), "Arrange", WT_ARRANGE & kWindowTypeIndexMask, 420, 0,
                              0x20080008, f);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  host::MoveWindow(first->window, 0, 0, 400, 260, true);
  host::MoveWindow(second->window, 420, 0, 400, 260, true);
  host::automation::RunUntilIdle();
  DeselectSeq(root, false);
  SetCellSelected(FindLaunchOfSeq(SeqEvents(root), plain), true);
  const std::vector<int32_t> rootBefore = LaunchesOf(root);
  const host::POINT press = RowPoint(first, 0);
  const host::POINT there = RowPoint(second, 1);
  const host::POINT screenThere = OnScreen(second, there.x, there.y);
  const host::POINT screenHome = OnScreen(first, press.x, press.y);
  S().closeAt = 4;  // after two passes over the second window
  S().closing = second;
  second = nullptr;
  EXPECT_EQ(Drag(press, {screenThere, screenThere, screenThere, screenHome, screenHome}), -1);
  EXPECT_EQ(S().closing, nullptr) << "the window was closed during the drag";
  EXPECT_EQ(Port().window, first->window);
  EXPECT_EQ(CurrentEditorWindow(), FindEditorWindow(first));
  EXPECT_EQ(LaunchesOf(root), rootBefore);
  EXPECT_STREQ(GetUndoName(), "");
}

}  // namespace
}  // namespace orvandel::testing::launch_drag_window_test
