// Notes dragged out of one matrix window into a second one on the screen
// showing another sequence of the song: while the mouse is over the
// second window the dotted outlines stand there (and go when the mouse
// leaves), and a release there moves the selected notes (Ctrl: copies
// them) into its sequence at the time and pitch under the mouse, in time
// order there, as one undo step that gives both sequences back.  Windows
// that take no notes (an event list, an arrange on a folder) leave the
// drag in its own window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/arrange/drag_outlines.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/matrix/matrix_clicks.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_note_drag.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "host/user/window_calls.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/port_switching.h"
#include "platform/preferences.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/clipboard.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/song/bar_positions.h"

namespace orvandel::testing::matrix_note_drop_test {
namespace {

// One poll at a time: the mouse goes to the next point of the path (screen
// coordinates), then the button comes up; the second window's pixels are
// counted at every poll against its clean picture.
struct Script {
  std::vector<host::POINT> path;
  size_t next = 0;
  bool released = false;
  WindowRecord* watched = nullptr;
  host::RECT box{};
  std::vector<host::COLORREF> clean;
  std::vector<int> changed;
  std::vector<std::string> infos;
  int polls = 0;
  int dropCaptureAt = -1;  // the poll at which the capture goes away
  int closeAt = -1;        // the poll at which `closing` closes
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
  if (++s.polls == s.dropCaptureAt) host::ReleaseCapture();
  if (s.polls == s.closeAt && s.closing) {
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

class MatrixNoteDropTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    Preferences().SetUndoUnasked(true);
    ResetUndoForTesting();
    S() = Script{};
    // The source: two selected notes a beat apart and an unselected one.
    source = NewSeqWith({Note(Bar(1), 60, 80, true), Length(kBeat), Note(Bar(1) + kBeat, 62, 90, true),
                         Length(kBeat), Note(Bar(2), 64, 100), Length(kBeat)});
    // The target: a note before and one after where the drop lands.
    target = NewSeqWith({Note(Bar(1), 50, 70), Length(kBeat), Note(Bar(3), 72, 70), Length(kBeat)});
    first = Place(OpenWindowOfType(WT_MATRIX, source), 0);
    second = Place(OpenWindowOfType(WT_MATRIX, target), 420);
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
    for (WindowRecord* r : {first, second, other})
      if (r && IsLiveWindowRecord(r)) CloseWindowRecord(r);
    first = second = other = nullptr;
  }

  // A matrix window at `x` on the screen, zoom 12 both ways, pitch 61 in
  // the middle.
  WindowRecord* Place(WindowRecord* r, int x) {
    EXPECT_NE(r, nullptr);
    if (!r) return nullptr;
    host::MoveWindow(r->window, x, 0, 400, 420, true);
    host::automation::RunUntilIdle();
    EditorWindowPtr w = FindEditorWindow(r);
    EditorWindowRef ref(w);
    ref.SetZoomV(12);
    ref.SetZoomH(12);
    ref.SetScrollX(0);
    ref.SetScrollY(0);
    ScrollToPitch(w, 0, 61, false);
    host::InvalidateRect(r->window, nullptr, host::FALSE);
    host::UpdateWindow(r->window);
    host::automation::RunUntilIdle();
    return r;
  }
  static host::POINT OnScreen(WindowRecord* r, host::POINT p) {
    host::ClientToScreen(r->window, &p);
    return p;
  }
  // The client point of a pitch's row a little right of a position.
  static host::POINT At(WindowRecord* r, int32_t position, int pitch) {
    EditorWindowPtr w = FindEditorWindow(r);
    SetCurrentEditorWindow(w);
    FrameRect content;
    GetContentRect(w, &content, 0);
    return host::POINT{PositionToX(w, position) + 1, PitchRowY(w, content.y, pitch) + 1};
  }
  // The press on the first note of the source in the first window, then
  // the drag along the path (screen points) until the release.
  bool Drag(const std::vector<host::POINT>& path, uint16_t modifiers = 0) {
    const host::POINT press = At(first, Bar(1), 60);
    EditorWindowPtr w = FindEditorWindow(first);
    MakeWindowPort(first);
    SetCurrentEditorWindow(w);
    Walk().currentWindow = w;
    S().path = path;
    S().next = 0;
    S().released = false;
    SetMousePollObserver(&Poll);
    host::InjectMouseButton(0, true, OnScreen(first, press));
    MouseButtons();
    Input().eventKind = kEventMousePress;
    StampMouseDown();
    Input().mouseX = static_cast<int16_t>(press.x);
    Input().mouseY = static_cast<int16_t>(press.y);
    Input().modifiers = modifiers;
    Input().clickCount = 1;
    const bool moved = DragSelectedNotes(source, EventAt(source, 0) - SeqEvents(source), 0);
    SetMousePollObserver(nullptr);
    host::AdvanceVirtualClock(2'000'000);  // no double click with the next press
    host::automation::RunUntilIdle();
    return moved;
  }
  // The same gesture through the pointer's click routine on the note: the
  // press is held in place past 250 ms before the mouse goes on its path.
  void PressAndDrag(std::vector<host::POINT> path) {
    const host::POINT press = At(first, Bar(1), 60);
    const host::POINT screen = OnScreen(first, press);
    path.insert(path.begin(), 20, screen);
    EditorWindowPtr w = FindEditorWindow(first);
    MakeWindowPort(first);
    SetCurrentEditorWindow(w);
    Walk().currentWindow = w;
    FrameRect content;
    GetContentRect(w, &content, 0);
    Ptr32 note = EventAt(source, 0);
    WalkContext& walk = Walk();
    walk.x = static_cast<int16_t>(PositionToX(w, Bar(1)));
    walk.y = static_cast<int16_t>(PitchRowY(w, content.y, 60));
    walk.w = static_cast<int16_t>(PositionToX(w, Bar(1) + kBeat) - walk.x);
    walk.h = static_cast<int16_t>(MatrixRowHeight(w));
    S().path = path;
    S().next = 0;
    S().released = false;
    SetMousePollObserver(&Poll);
    host::InjectMouseButton(0, true, screen);
    MouseButtons();
    Input().eventKind = kEventMousePress;
    StampMouseDown();
    Input().mouseX = static_cast<int16_t>(press.x);
    Input().mouseY = static_cast<int16_t>(press.y);
    Input().modifiers = 0;
    Input().clickCount = 1;
    CurrentTool() = kToolPointer;
    MatrixNoteClick(note, walk.x, walk.y);
    SetMousePollObserver(nullptr);
    host::AdvanceVirtualClock(2'000'000);
    host::automation::RunUntilIdle();
  }
  // Pitch, ticks from bar 1 and the selected bit of each note, in list order.
  std::vector<std::vector<int>> NotesOf(int32_t n) {
    std::vector<std::vector<int>> out;
    for (int k = 0; Ptr32 e = EventAt(n, k); ++k)
      out.push_back({Data1OfWord(CellData(e)), (PositionOfWord(CellWord(e)) - Bar(1)) / 256, IsCellSelected(e) ? 1 : 0});
    return out;
  }

  int32_t source = -1, target = -1;
  WindowRecord* first = nullptr;
  WindowRecord* second = nullptr;
  WindowRecord* other = nullptr;
};

TEST_F(MatrixNoteDropTest, TheOutlinesStandInTheWindowUnderTheMouseAndGoWhenItLeaves) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  host::RECT client{};
  host::GetClientRect(second->window, &client);
  S().watched = second;
  S().box = client;
  S().clean = BoxPixels(second, client);
  const std::vector<Cell> sourceBefore = Cells(source), targetBefore = Cells(target);
  const host::POINT there = OnScreen(second, At(second, Bar(2), 64));
  const host::POINT home = OnScreen(first, At(first, Bar(1), 60));
  EXPECT_FALSE(Drag({there, there, there, home, home}));
  ASSERT_GE(S().changed.size(), 4u);
  EXPECT_GT(S().changed[2], 20) << "the outlines stand in the second window";
  EXPECT_EQ(S().changed.back(), 0) << "and went when the mouse left it";
  EXPECT_EQ(BoxPixels(second, client), S().clean) << "its pixels as they were";
  EXPECT_EQ(S().infos[2].rfind("Move Objects ", 0), 0u) << S().infos[2];
  EXPECT_EQ(Port().window, first->window) << "the dragged window is the port again";
  EXPECT_EQ(CurrentEditorWindow(), FindEditorWindow(first));
  EXPECT_EQ(Cells(source), sourceBefore);
  EXPECT_EQ(Cells(target), targetBefore);
  EXPECT_STREQ(GetUndoName(), "");
}

// Released over the second window: moved, or copied with Ctrl; the grabbed
// note lands at bar 2 on pitch 65 there, the other selected one keeps its
// distance (a beat later, two keys higher); Undo gives both back.
TEST_F(MatrixNoteDropTest, TheReleaseMovesOrCopiesTheSelectedNotesIntoTheOtherSequence) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  struct Case {
    const char* what;
    uint16_t modifiers;
    const char* undo;
    std::vector<std::vector<int>> source, target;  // pitch, ticks from bar 1, selected
  };
  const Case cases[] = {
      {"a move", 0, "Drag", {{64, 3840, 0}}, {{50, 0, 0}, {65, 3840, 1}, {67, 4800, 1}, {72, 7680, 0}}},
      {"a copy with Ctrl", kModCtrl, "Copy and Drag", {{60, 0, 0}, {62, 960, 0}, {64, 3840, 0}},
       {{50, 0, 0}, {65, 3840, 1}, {67, 4800, 1}, {72, 7680, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<Cell> sourceBefore = Cells(source), targetBefore = Cells(target);
    SetUndoName("");
    const host::POINT there = OnScreen(second, At(second, Bar(2), 65));
    if (c.modifiers & kModCtrl) host::InjectKey(host::VK_CONTROL, true);
    EXPECT_TRUE(Drag({there, there}, c.modifiers));
    if (c.modifiers & kModCtrl) host::InjectKey(host::VK_CONTROL, false);
    EXPECT_EQ(NotesOf(source), c.source);
    EXPECT_EQ(NotesOf(target), c.target);
    // The target's bytes: the moved notes keep their velocities and lengths.
    EXPECT_EQ(Cells(target), (std::vector<Cell>{Note(Bar(1), 50, 70), Length(kBeat), Note(Bar(2), 65, 80, true),
                                                Length(kBeat), Note(Bar(2) + kBeat, 67, 90, true), Length(kBeat),
                                                Note(Bar(3), 72, 70), Length(kBeat)}));
    EXPECT_EQ(Port().window, first->window);
    EXPECT_STREQ(GetUndoName(), c.undo);
    DoUndo();
    EXPECT_EQ(Cells(source), sourceBefore) << "the source's bytes back";
    EXPECT_EQ(Cells(target), targetBefore) << "the target's bytes back";
    // The next case starts from the same selection.
    for (int k = 0; k < 2; ++k) SetCellSelected(EventAt(source, k), true);
  }
}

// Windows that take no notes: an event list of the target (its type takes
// no drop) and an arrange window on the root folder (notes never go into a
// folder).  Released over them, the notes move in their own sequence by
// the mouse's place in the dragged window's axes, or not at all.
TEST_F(MatrixNoteDropTest, WindowsThatTakeNoNotesLeaveTheDragAtHome) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  CloseWindowRecord(second);
  second = nullptr;
  for (uint16_t type : {WT_EVENT_LIST, WT_ARRANGE}) {
    SCOPED_TRACE(type);
    other = OpenWindowOfType(type, type == WT_ARRANGE ? -1 : target);
    ASSERT_NE(other, nullptr);
    host::MoveWindow(other->window, 420, 0, 400, 420, true);
    host::automation::RunUntilIdle();
    const std::vector<Cell> targetBefore = Cells(target);
    host::RECT client{};
    host::GetClientRect(other->window, &client);
    S().watched = other;
    S().box = client;
    S().clean = BoxPixels(other, client);
    const host::POINT there = OnScreen(other, host::POINT{client.right / 2, client.bottom / 2});
    Drag({there, there});
    for (int n : S().changed) EXPECT_EQ(n, 0) << "no outline in a window that takes no notes";
    EXPECT_EQ(Cells(target), targetBefore);
    EXPECT_EQ(Port().window, first->window);
    EXPECT_EQ(CurrentEditorWindow(), FindEditorWindow(first));
    if (GetUndoName()[0]) {
      EXPECT_STREQ(GetUndoName(), "Drag");
      DoUndo();
    }
    EXPECT_EQ(NotesOf(source).size(), 3u);
    S() = Script{};
    CloseWindowRecord(other);
    other = nullptr;
    host::automation::RunUntilIdle();
    for (int k = 0; k < 2; ++k) SetCellSelected(EventAt(source, k), true);
  }
}

// The pointer held on a note, then moved over the second window and
// released there: the click routine's drag takes the notes across.
TEST_F(MatrixNoteDropTest, APointerHeldOnANoteDragsItIntoTheOtherWindow) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const std::vector<Cell> sourceBefore = Cells(source), targetBefore = Cells(target);
  const host::POINT there = OnScreen(second, At(second, Bar(2), 65));
  PressAndDrag({there, there});
  EXPECT_EQ(NotesOf(source), (std::vector<std::vector<int>>{{64, 3840, 0}}));
  EXPECT_EQ(NotesOf(target), (std::vector<std::vector<int>>{{50, 0, 0}, {65, 3840, 1}, {67, 4800, 1}, {72, 7680, 0}}));
  EXPECT_STREQ(GetUndoName(), "Drag");
  DoUndo();
  EXPECT_EQ(Cells(source), sourceBefore);
  EXPECT_EQ(Cells(target), targetBefore);
}

// The capture taken away while the outlines stand in the second window:
// the drag stops there, nothing moves and both windows are as they were.
TEST_F(MatrixNoteDropTest, ACaptureLostOverTheOtherWindowMovesNothing) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  host::RECT client{};
  host::GetClientRect(second->window, &client);
  S().watched = second;
  S().box = client;
  S().clean = BoxPixels(second, client);
  S().dropCaptureAt = 3;
  const std::vector<Cell> sourceBefore = Cells(source), targetBefore = Cells(target);
  const host::POINT there = OnScreen(second, At(second, Bar(2), 65));
  EXPECT_FALSE(Drag({there, there, there, there, there}));
  EXPECT_LT(S().polls, 6) << "the drag stopped before the release";
  EXPECT_EQ(BoxPixels(second, client), S().clean) << "no outline left behind";
  EXPECT_EQ(Cells(source), sourceBefore);
  EXPECT_EQ(Cells(target), targetBefore);
  EXPECT_EQ(Port().window, first->window);
  EXPECT_STREQ(GetUndoName(), "");
}

// The window under the mouse closes while the outlines stand in it: the
// drag goes on in the dragged window and a release back there on the
// press point moves nothing.
TEST_F(MatrixNoteDropTest, AWindowClosedUnderTheDragGivesThePortBack) {
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  const std::vector<Cell> sourceBefore = Cells(source), targetBefore = Cells(target);
  const host::POINT there = OnScreen(second, At(second, Bar(2), 65));
  const host::POINT home = OnScreen(first, At(first, Bar(1), 60));
  S().closeAt = 4;  // after two passes over the second window
  S().closing = second;
  second = nullptr;
  EXPECT_FALSE(Drag({there, there, there, home, home}));
  EXPECT_EQ(S().closing, nullptr) << "the window was closed during the drag";
  EXPECT_EQ(Port().window, first->window);
  EXPECT_EQ(CurrentEditorWindow(), FindEditorWindow(first));
  EXPECT_EQ(Cells(source), sourceBefore);
  EXPECT_EQ(Cells(target), targetBefore);
  EXPECT_STREQ(GetUndoName(), "");
}

// The drop of a note drag into a sequence of another song: copies come in
// there at the deltas, selected and in time order, the source and the
// user's clipboard stay, and the target's song is current with the step
// "Copy and Drag", whose Undo gives the target's bytes back.
TEST_F(MatrixNoteDropTest, ADropIntoAnotherSongCopiesTheNotesThere) {
  constexpr uint32_t kSongBytes = 512 * 1024;
  const Handle block = NewHandleClear(kSongBytes);
  ASSERT_NE(block, 0u);
  HLock(block);
  const SongPtr song2 = HandleData(block);
  SongHeaderRef(song2).SetBlockEnd(song2 + kSongBytes - kBlockEndGap);
  SetCurrentSong(song2);
  InitNewSongInBlock();
  const int32_t there = NewSeqWith({Note(Bar(1), 50, 70), Length(kBeat), Note(Bar(3), 72, 70), Length(kBeat)});
  const std::vector<Cell> thereBefore = Cells(there);
  SetCurrentSong(song);
  const std::vector<Cell> sourceBefore = Cells(source);
  NoteDrop drop;
  drop.song = song;
  drop.source = source;
  drop.targetSong = song2;
  drop.target = there;
  drop.timeDelta = 3840;  // a bar
  drop.pitchDelta = 5;
  const auto clipboardBefore = ClipboardKind();
  EXPECT_EQ(ApplyNoteDrop(drop), there);
  EXPECT_EQ(CurrentSong(), song2) << "the target's song is current";
  EXPECT_EQ(NotesOf(there), (std::vector<std::vector<int>>{{50, 0, 0}, {65, 3840, 1}, {67, 4800, 1}, {72, 7680, 0}}));
  EXPECT_STREQ(GetUndoName(), "Copy and Drag");
  EXPECT_EQ(ClipboardKind(), clipboardBefore) << "the drop's own image is gone, the user's clipboard back";
  DoUndo();
  EXPECT_EQ(Cells(there), thereBefore);
  SetCurrentSong(song);
  EXPECT_EQ(Cells(source), sourceBefore) << "the source stays";
  // Into a folder of the other song nothing comes.
  SetCurrentSong(song2);
  const int32_t root2 = SongHeaderRef(song2).RootFolder();
  SetCurrentSong(song);
  drop.target = root2;
  EXPECT_EQ(ApplyNoteDrop(drop), -1);
  EXPECT_EQ(CurrentSong(), song);
  SetCurrentSong(song2);
  EXPECT_EQ(Cells(there), thereBefore);
  SetCurrentSong(song);
  ResetClipboardForTesting();
  DisposeHandle(block);
}

}  // namespace
}  // namespace orvandel::testing::matrix_note_drop_test
