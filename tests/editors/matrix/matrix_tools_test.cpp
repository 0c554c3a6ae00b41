// The matrix window's tools, one table over tool, modifiers and place: a
// press on a note or on the free content, short, held (with a move while
// held) or double, run in the window with scripted mouse input in virtual
// time.  Each case checks the notes afterwards, the undo name, and that
// Undo gives the sequence's bytes back.  Then glue, the pencil's insert,
// the velocity moves and the pitch selection of the keyboard column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/arrange/drag_outlines.h"
#include "editors/common/toolbox.h"
#include "editors/common/zoom.h"
#include "editors/event_list/default_events.h"
#include "editors/event_list/event_list_editing.h"
#include "editors/matrix/matrix_clicks.h"
#include "editors/matrix/matrix_note_drag.h"
#include "editors/matrix/matrix_notes.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/window_calls.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "platform/window_manager.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/sequences.h"
#include "song/snap_position.h"
#include "song/undo.h"
#include "tests/editors/matrix/matrix_fixture.h"

namespace orvandel::testing {
namespace {

constexpr int kBeatPixels = 12;  // zoom 12: 80 ticks a pixel

// Where the host's button goes up: a point no window covers.
constexpr host::POINT kNowhere{-30000, -30000};

// The scripted gesture, answered to every poll of the buttons: the mouse
// held at `at` for `moveAfter` ticks, then at `to`, released after
// `releaseAfter` ticks; one tick of virtual time a poll.
struct Gesture {
  host::POINT at{}, to{};
  int moveAfter = 1000;
  int releaseAfter = 2;
  uint32_t start = 0;
  bool released = false;
  host::HWND window = 0;
};
Gesture& G() {
  static Gesture g;
  return g;
}
void ScriptedPoll(InputState& in) {
  Gesture& g = G();
  host::AdvanceVirtualClock(kMsPerUiTick * 1000);
  const int elapsed = static_cast<int>(TickCount() - g.start);
  const host::POINT p = elapsed >= g.moveAfter ? g.to : g.at;
  in.mouseX = static_cast<int16_t>(p.x);
  in.mouseY = static_cast<int16_t>(p.y);
  // The host's cursor goes along (the idle work between polls reads it);
  // its messages are dropped, the script being the input.
  host::POINT screen = p;
  host::ClientToScreen(g.window, &screen);
  host::InjectMouseMove(screen);
  FlushMouseMessages();
  if (!g.released && elapsed >= g.releaseAfter) {
    host::InjectMouseButton(0, false, kNowhere);
    FlushMouseMessages();
    g.released = true;
  }
  in.buttons = g.released ? 0 : kButtonLeft;
}

// One press: on a note (its box is the walk's item box) or, without a
// note, on the free content.
struct Press {
  Ptr32 note = 0;
  FrameRect box;
  uint16_t modifiers = 0;
  int clicks = 1;
  uint8_t tool = kToolPointer;
};
Press& PressNow() {
  static Press p;
  return p;
}

// The pitches PlayPitch sounded.
std::vector<int>& PlayedPitches() {
  static std::vector<int> pitches;
  return pitches;
}
void NotePlayed(int pitch) { PlayedPitches().push_back(pitch); }

// A press in the keyboard column at the gesture's start.
void RunKeyboardDrag() {
  EditorWindowPtr window = CurrentEditorWindow();
  FrameRect box;
  GetContentRect(window, &box, 0);
  Input().eventKind = kEventMousePress;
  Input().mouseX = static_cast<int16_t>(G().at.x);
  Input().mouseY = static_cast<int16_t>(G().at.y);
  Input().modifiers = 0;
  Input().buttons = kButtonLeft;
  StampMouseDown();
  KeyboardDrag(window, box.y);
}

class MatrixToolsTest : public MatrixWindowFixture {
 protected:
  void SetUp() override {
    MatrixWindowFixture::SetUp();
    ResetUndoForTesting();
    // The pencil inserts the default note: the start one, not one an
    // earlier edit taught.
    ResetDefaultEvents();
    Preferences().SetUndoUnasked(true);
    MatrixRequests() = MatrixToolRequests{};
    PlayedPitches().clear();
    SetPitchObserver(&NotePlayed);
    seq = NewSeqWith({Note(Bar(1), 60, 80), Length(kBeat), Note(Bar(1) + 2 * kBeat, 62, 100), Length(kBeat),
                      Note(Bar(2), 60, 40), Length(kBeat)});
    Open(seq);
    EditorWindowRef w(Window());
    w.SetZoomV(12);
    w.SetZoomH(12);
    w.SetScrollX(0);
    w.SetScrollY(0);
    ScrollToPitch(Window(), 0, 61, false);
    Redraw();
  }
  void StopInput() override {
    SetPitchObserver(nullptr);
    SetMousePollRoutine(nullptr);
    if (host::GetCapture()) host::ReleaseCapture();
    Input().clickCount = 0;
    Input().modifiers = 0;
    Input().buttons = 0;
    host::InjectMouseButton(0, false, kNowhere);
    CurrentTool() = kToolPointer;
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
  }

  Ptr32 NoteN(int k) { return EventAt(seq, k); }
  // The bar box of a note as the window draws it.
  FrameRect BoxOf(Ptr32 note) {
    const int32_t position = PositionOfWord(CellWord(note));
    const int32_t length = NoteLengthOfCell(CellWord(note + 6));
    FrameRect b;
    b.x = XOf(position);
    b.w = XOf(position + length) - b.x;
    b.y = RowY(Data1OfWord(CellData(note)));
    b.h = MatrixRowHeight(Window());
    return b;
  }

  // One press run in the window: the walk's item box is the note's (none
  // for the free content), the gesture scripted, the click routine called
  // as the hit walk would.
  static void RunPress() {
    Press& p = PressNow();
    WalkContext& walk = Walk();
    walk.x = static_cast<int16_t>(p.box.x);
    walk.y = static_cast<int16_t>(p.box.y);
    walk.w = static_cast<int16_t>(p.box.w);
    walk.h = static_cast<int16_t>(p.box.h);
    Input().eventKind = kEventMousePress;
    Input().mouseX = static_cast<int16_t>(G().at.x);
    Input().mouseY = static_cast<int16_t>(G().at.y);
    Input().modifiers = p.modifiers;
    Input().clickCount = static_cast<int16_t>(p.clicks);
    Input().buttons = kButtonLeft;
    CurrentTool() = p.tool;
    StampMouseDown();
    if (p.note) MatrixNoteClick(p.note, p.box.x, p.box.y);
    else MatrixEmptyClick(G().at.x, G().at.y);
  }
  void Run(const Press& p, host::POINT at, host::POINT to, int moveAfter, int releaseAfter) {
    G() = Gesture{at, to, moveAfter, releaseAfter, TickCount(), false, record->window};
    PressNow() = p;
    host::POINT screen = at;
    host::ClientToScreen(record->window, &screen);
    host::InjectMouseButton(0, true, screen);
    FlushMouseMessages();
    SetMousePollRoutine(&ScriptedPoll);
    CallWindowHandler(record, &RunPress);
    SetMousePollRoutine(nullptr);
  }

  int32_t seq = 0;
};

// The cells without their selection bits: the press selects before the
// tool saves its undo image, so Undo gives back the events as they were
// and the selection the press made.
std::vector<Cell> Unselected(std::vector<Cell> cells) {
  for (Cell& c : cells)
    if (!IsContinuationWord(c.word)) c.data = static_cast<uint16_t>(c.data & ~kSelectedBit);
  return cells;
}

enum class Target { kNote0, kNote1, kNote2, kEmpty };
enum class Hold { kShort, kHeld, kDouble };

struct ToolCase {
  const char* name;
  uint8_t tool;
  Target target;
  int dx, dy;           // the spot in the note's box (from its top left) or, for the free content, x and pitch
  uint16_t modifiers;
  Hold hold;
  int moveX, moveY;     // the move while held (pixels)
  std::vector<int> preselected;
  const char* undo;     // "" none
  // What the notes are afterwards: pitch, position offset from bar 1 (in
  // beats x 4: sixteenths), length in sixteenths, velocity; -1 leaves a
  // field unchecked.
  std::vector<std::vector<int>> notes;
  MatrixToolRequests requests;
};

MatrixToolRequests Req(int open, int band, int length, int drag) {
  MatrixToolRequests r;
  r.openList = open;
  r.rubberBand = band;
  r.length = length;
  r.drag = drag;
  return r;
}

constexpr int kSixteenth = kBeat / 4;

const ToolCase kToolCases[] = {
    {"EraserDeletesThePressedNote", kToolEraser, Target::kNote1, 20, 8, 0, Hold::kShort, 0, 0, {}, "Delete",
     {{60, 0, 4, 80}, {60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"EraserWithShiftKeepsTheSelectionAndDeletesIt", kToolEraser, Target::kNote1, 20, 8, kModShift, Hold::kShort, 0, 0,
     {0}, "Delete", {{60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"GlueJoinsTheSelectedNotesOfAPitch", kToolGlue, Target::kNote0, 4, 8, kModShift, Hold::kShort, 0, 0, {2},
     "Glue Notes", {{60, 0, 20, 80}, {62, 8, 4, 100}}, Req(0, 0, 0, 0)},
    {"PencilDoubleClickErases", kToolPencil, Target::kNote1, 4, 8, 0, Hold::kDouble, 0, 0, {}, "Delete",
     {{60, 0, 4, 80}, {60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"PointerDoubleClickOpensTheEventList", kToolPointer, Target::kNote0, 4, 8, 0, Hold::kDouble, 0, 0, {}, "",
     {{60, 0, 4, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}, Req(1, 0, 0, 0)},
    {"PointerShortOnlySelects", kToolPointer, Target::kNote2, 4, 8, 0, Hold::kShort, 0, 0, {0}, "",
     {{60, 0, 4, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"PointerRightZoneChangesTheLength", kToolPointer, Target::kNote0, 10, 8, 0, Hold::kHeld, kBeatPixels, 0, {},
     "Length Change", {{60, 0, 8, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}, Req(0, 0, 1, 0)},
    {"LengthToolFollowsTheMouse", kToolLength, Target::kNote2, 4, 8, 0, Hold::kHeld, 3 * kBeatPixels, 0, {},
     "Length Change", {{60, 0, 4, 80}, {62, 8, 4, 100}, {60, 16, 16, 40}}, Req(0, 0, 1, 0)},
    {"VelocityUpMovesTheSelection", kToolVelocity, Target::kNote1, 4, 8, 0, Hold::kHeld, 0, -10, {}, "Velocity Change",
     {{60, 0, 4, 80}, {62, 8, 4, 110}, {60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"VelocityShiftCtrlSetsThePressedValueOnAll", kToolVelocity, Target::kNote0, 4, 8, kModShift | kModCtrl,
     Hold::kHeld, 0, -7, {0, 1}, "Velocity Change", {{60, 0, 4, 87}, {62, 8, 4, 87}, {60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"VelocityAbsoluteStopsAtOne", kToolVelocity, Target::kNote0, 4, 8, kModShift | kModCtrl, Hold::kHeld, 0, 200, {0, 1},
     "Velocity Change", {{60, 0, 4, 1}, {62, 8, 4, 1}, {60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"ScissorsDivideThePressedNoteAtTheSnappedClick", kToolScissors, Target::kNote0, 7, 8, 0, Hold::kShort, 0, 0, {},
     "Divide", {{60, 0, 2, 80}, {60, 2, 2, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}, Req(0, 0, 0, 0)},
    {"ScissorsCutWhereTheButtonGoesUp", kToolScissors, Target::kNote2, 2, 8, 0, Hold::kHeld, 8, 0, {},
     "Divide", {{60, 0, 4, 80}, {62, 8, 4, 100}, {60, 16, 3, 40}, {60, 19, 1, 40}}, Req(0, 0, 0, 0)},
    {"MagnifierOnANoteIsTheRubberBand", kToolMagnifier, Target::kNote0, 4, 8, 0, Hold::kShort, 0, 0, {1}, "",
     {{60, 0, 4, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}, Req(0, 1, 0, 0)},
};

class MatrixToolPress : public MatrixToolsTest, public ::testing::WithParamInterface<ToolCase> {};

TEST_P(MatrixToolPress, ChangesTheNotesAndUndoGivesThemBack) {
  const ToolCase& tc = GetParam();
  DeselectSeq(seq, false);
  for (int k : tc.preselected) SetCellSelected(NoteN(k), true);
  const std::vector<Cell> before = Cells(seq);
  Press p;
  p.tool = tc.tool;
  p.modifiers = tc.modifiers;
  p.clicks = tc.hold == Hold::kDouble ? 2 : 1;
  host::POINT at{};
  if (tc.target == Target::kEmpty) {
    at = {XOf(Bar(1)) + tc.dx, RowY(tc.dy) + 4};
  } else {
    p.note = NoteN(static_cast<int>(tc.target));
    p.box = BoxOf(p.note);
    at = {p.box.x + tc.dx, p.box.y + tc.dy};
  }
  const host::POINT to{at.x + tc.moveX, at.y + tc.moveY};
  const bool held = tc.hold == Hold::kHeld;
  Run(p, at, to, held ? 60 : 1000, held ? 80 : 2);

  const MatrixToolRequests& r = MatrixRequests();
  EXPECT_EQ(r.openList, tc.requests.openList);
  EXPECT_EQ(r.rubberBand, tc.requests.rubberBand);
  EXPECT_EQ(r.length, tc.requests.length);
  EXPECT_EQ(r.drag, tc.requests.drag);
  std::vector<std::vector<int>> got;
  for (int k = 0; Ptr32 n = NoteN(k); ++k) {
    got.push_back({Data1OfWord(CellData(n)), (PositionOfWord(CellWord(n)) - Bar(1)) / kSixteenth,
                   NoteLengthOfCell(CellWord(n + 6)) / kSixteenth, Data2OfWord(CellData(n))});
  }
  EXPECT_EQ(got, tc.notes);
  EXPECT_STREQ(GetUndoName(), tc.undo);
  if (*tc.undo) {
    DoUndo();
    EXPECT_EQ(Unselected(Cells(seq)), Unselected(before)) << "undo gives the events back";
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, MatrixToolPress, ::testing::ValuesIn(kToolCases),
                         [](const ::testing::TestParamInfo<ToolCase>& info) { return std::string(info.param.name); });

TEST_F(MatrixToolsTest, ThePencilInsertsTheDefaultNoteAtTheSnappedPositionAndPitch) {
  struct Case {
    int x;       // pixels right of bar 1
    int pitch;
    bool held;
    int moveX;
  };
  const Case cases[] = {{3 * kBeatPixels + 5, 67, false, 0}, {5 * kBeatPixels + 1, 55, false, 0},
                        {6 * kBeatPixels + 2, 64, true, 2 * kBeatPixels}};
  for (const Case& c : cases) {
    const std::vector<Cell> before = Cells(seq);
    const int32_t raw = XToPosition(Window(), XOf(Bar(1)) + c.x);
    const int32_t snapped = SnapPosition(raw, seq, kPencilSnap);
    Press p;
    p.tool = kToolPencil;
    const host::POINT at{XOf(Bar(1)) + c.x, RowY(c.pitch) + 3};
    Run(p, at, {at.x + c.moveX, at.y}, c.held ? 60 : 1000, c.held ? 80 : 2);
    EXPECT_STREQ(GetUndoName(), "Create Event");
    // The new note is the one selected: the template's pitch replaced.
    Ptr32 made = 0;
    for (int k = 0; Ptr32 n = NoteN(k); ++k)
      if (IsCellSelected(n)) made = n;
    ASSERT_NE(made, 0u) << c.x;
    EXPECT_EQ(Data1OfWord(CellData(made)), c.pitch);
    EXPECT_EQ(Data2OfWord(CellData(made)), 80);
    EXPECT_EQ(PositionOfWord(CellWord(made)), snapped);
    EXPECT_LE(snapped, raw);
    if (c.held) {
      const int32_t end = SnapPosition(XToPosition(Window(), at.x + c.moveX), seq, kPencilSnap);
      EXPECT_EQ(NoteLengthOfCell(CellWord(made + 6)), end - snapped) << "the length follows the held mouse";
    } else {
      EXPECT_EQ(NoteLengthOfCell(CellWord(made + 6)), kDefaultNoteLength);
    }
    EXPECT_EQ(Data1OfWord(CellData(PencilNoteTemplate())), 60) << "the template keeps its pitch";
    DoUndo();
    EXPECT_EQ(Cells(seq), before);
  }
}

TEST_F(MatrixToolsTest, ClosingTheWindowEndsTheNoteItsPressSounds) {
  struct Case {
    const char* what;
    bool fromMatrix;
  };
  for (const Case c : {Case{"a key of the keyboard column", true}, Case{"another window's preview", false}}) {
    SCOPED_TRACE(c.what);
    if (!record) Open(seq);
    SetCurrentEditorWindow(Window());
    Input().buttons = kButtonLeft;
    if (c.fromMatrix) PlayPitch(64);
    else PlaySequenceEvent(NoteN(0), seq, kPreviewUntilRelease);
    ASSERT_TRUE(CurrentPreview().sounding);
    CloseWindows();
    host::automation::RunUntilIdle();
    EXPECT_EQ(CurrentPreview().sounding, !c.fromMatrix) << "only the matrix's own note ends with it";
    PlaySequenceEvent(0, seq, 0);
    Input().buttons = 0;
  }
}

// A window tall enough for every row (zoom 5: 128 rows of 3 pixels), so
// that nothing scrolls under the mouse while it drags.
class MatrixDragTest : public MatrixToolsTest {
 protected:
  void SetUp() override {
    MatrixToolsTest::SetUp();
    host::RECT r{};
    host::GetWindowRect(record->window, &r);
    host::MoveWindow(record->window, 0, 0, 700, 640, host::TRUE);
    host::automation::RunUntilIdle();
    EditorWindowRef w(Window());
    w.SetZoomV(5);
    w.SetScrollY(0);
    Redraw();
  }
};

TEST_F(MatrixDragTest, PointerDragsTheSelectedNotesBySnapAndRow) {
  ASSERT_GE(Content().h, 128 * 3) << "every row visible";
  struct Case {
    uint16_t modifiers;
    std::vector<int> preselected;
    int moveX, rows;  // rows up
    std::vector<std::vector<int>> notes;
  };
  const Case cases[] = {
      {0, {}, kBeatPixels, 1, {{61, 4, 4, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}},
      {kModShift, {2}, 2 * kBeatPixels, 0, {{60, 8, 4, 80}, {62, 8, 4, 100}, {60, 24, 4, 40}}},
      // Down two rows and a beat left: a quarter before bar 1 is allowed.
      {0, {}, -kBeatPixels, -2, {{58, -4, 4, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}},
      // A note drag snaps one step finer than a Launch drag (a sixteenth
      // here, 3 pixels): one pixel stays under it, two take the next step.
      {0, {}, 1, 0, {{60, 0, 4, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}},
      {0, {}, 2, 0, {{60, 1, 4, 80}, {62, 8, 4, 100}, {60, 16, 4, 40}}},
  };
  for (const Case& c : cases) {
    DeselectSeq(seq, false);
    for (int k : c.preselected) SetCellSelected(NoteN(k), true);
    const std::vector<Cell> before = Cells(seq);
    SetUndoName("");
    Press p;
    p.tool = kToolPointer;
    p.modifiers = c.modifiers;
    p.note = NoteN(0);
    p.box = BoxOf(p.note);
    const host::POINT at{p.box.x + 1, p.box.y + 1};
    Run(p, at, {at.x + c.moveX, at.y - 3 * c.rows}, 60, 80);
    std::vector<std::vector<int>> got;
    for (int k = 0; Ptr32 n = NoteN(k); ++k)
      got.push_back({Data1OfWord(CellData(n)), (PositionOfWord(CellWord(n)) - Bar(1)) / kSixteenth,
                     NoteLengthOfCell(CellWord(n + 6)) / kSixteenth, Data2OfWord(CellData(n))});
    EXPECT_EQ(got, c.notes) << c.moveX << " " << c.rows;
    const bool moved = got != c.notes || Unselected(Cells(seq)) != Unselected(before);
    if (moved) {
      EXPECT_STREQ(GetUndoName(), "Drag");
      DoUndo();
      EXPECT_EQ(Unselected(Cells(seq)), Unselected(before));
    }
  }
}

// The live note drag by preference and modifiers: the one-direction lock,
// Ctrl's copy and the fine move of Shift with Alt; positions in ticks from
// bar 1 (a sixteenth is 240).
TEST_F(MatrixDragTest, NoteDragsByLockCopyAndFineMove) {
  struct Case {
    const char* what;
    bool lock;
    uint16_t modifiers;
    int moveX, moveY;
    const char* undo;
    std::vector<std::vector<int>> notes;  // pitch, ticks from bar 1, selected
  };
  const Case cases[] = {
      {"the lock keeps the time of a mostly vertical move", true, 0, 4, -9, "Drag",
       {{63, 0, 1}, {62, 1920, 0}, {60, 3840, 0}}},
      {"the lock keeps the pitch of a mostly horizontal move", true, 0, 12, -6, "Drag",
       {{60, 960, 1}, {62, 1920, 0}, {60, 3840, 0}}},
      {"without the lock a slant move takes both", false, 0, 4, -9, "Drag",
       {{63, 240, 1}, {62, 1920, 0}, {60, 3840, 0}}},
      {"Ctrl moves copies and leaves the originals", false, kModCtrl, 12, 0, "Copy and Drag",
       {{60, 0, 0}, {60, 960, 1}, {62, 1920, 0}, {60, 3840, 0}}},
      {"Shift with Alt moves a tick a pixel and keeps the pitch", false, kModShift | kModAlt, 5, -9, "Drag",
       {{60, 5, 1}, {62, 1920, 0}, {60, 3840, 0}}},
      // Past the next note the list is in time order again.
      {"a move past another note keeps the list in time order", false, 0, 3 * kBeatPixels, 0, "Drag",
       {{62, 1920, 0}, {60, 2880, 1}, {60, 3840, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Preferences().SetLimitDragOneDirection(c.lock);
    DeselectSeq(seq, false);
    const std::vector<Cell> before = Cells(seq);
    SetUndoName("");
    Press p;
    p.tool = kToolPointer;
    p.modifiers = c.modifiers;
    p.note = NoteN(0);
    p.box = BoxOf(p.note);
    const host::POINT at{p.box.x + 1, p.box.y + 1};
    // The keys are held on the host's keyboard for the whole gesture.
    std::vector<host::UINT> keys;
    if (c.modifiers & kModShift) keys.push_back(host::VK_SHIFT);
    if (c.modifiers & kModCtrl) keys.push_back(host::VK_CONTROL);
    if (c.modifiers & kModAlt) keys.push_back(host::VK_MENU);
    for (host::UINT key : keys) host::InjectKey(key, true);
    Run(p, at, {at.x + c.moveX, at.y + c.moveY}, 60, 80);
    for (host::UINT key : keys) host::InjectKey(key, false);
    Preferences().SetLimitDragOneDirection(false);
    std::vector<std::vector<int>> got;
    for (int k = 0; Ptr32 n = NoteN(k); ++k)
      got.push_back({Data1OfWord(CellData(n)), (PositionOfWord(CellWord(n)) - Bar(1)) / 256, IsCellSelected(n) ? 1 : 0});
    EXPECT_EQ(got, c.notes);
    EXPECT_STREQ(GetUndoName(), c.undo);
    // The info line named the drag with the grabbed note's position.
    const std::string info = LastDragInfo();
    EXPECT_EQ(info.rfind((c.modifiers & kModCtrl) ? "Copy Objects " : "Move Objects ", 0), 0u) << info;
    DoUndo();
    EXPECT_EQ(Unselected(Cells(seq)), Unselected(before));
  }
}

TEST_F(MatrixDragTest, ANoteDragEndsWhenTheCaptureIsLostAndMovesNothing) {
  DeselectSeq(seq, false);
  const std::vector<Cell> before = Cells(seq);
  // Held for 200 ticks, moved a beat right and up after 5; another window
  // takes the mouse after 12.
  struct Lost {
    static void Poll(InputState& in) {
      ScriptedPoll(in);
      const int elapsed = static_cast<int>(TickCount() - G().start);
      if (elapsed >= 12 && host::GetCapture()) host::ReleaseCapture();
    }
  };
  Press p;
  p.tool = kToolPointer;
  p.note = NoteN(0);
  p.box = BoxOf(p.note);
  const host::POINT at{p.box.x + 1, p.box.y + 1};
  G() = Gesture{at, {at.x + kBeatPixels, at.y - 9}, 5, 200, TickCount(), false, record->window};
  PressNow() = p;
  host::POINT screen = at;
  host::ClientToScreen(record->window, &screen);
  host::InjectMouseButton(0, true, screen);
  FlushMouseMessages();
  SetUndoName("");
  SetMousePollRoutine(&Lost::Poll);
  const uint32_t started = TickCount();
  CallWindowHandler(record, &RunPress);
  SetMousePollRoutine(nullptr);
  EXPECT_LT(TickCount() - started, 150u) << "the drag did not wait for the release";
  EXPECT_EQ(MatrixRequests().drag, 1);
  EXPECT_EQ(Unselected(Cells(seq)), Unselected(before));
  EXPECT_STREQ(GetUndoName(), "");
  EXPECT_FALSE(CurrentPreview().sounding) << "the note the drag sounded ended";
}

// The outlines of the dragged notes: drawn they change pixels, drawn again
// at the same deltas they are gone; a pitch beyond the key axis is skipped.
struct OutlineRun {
  int32_t sequence = 0;
  uint32_t grabbed = 0;
  NoteDragDeltas deltas;
  int drawn = -1;
};
OutlineRun& Outlines() {
  static OutlineRun run;
  return run;
}
void DrawOutlinesInHandler() {
  OutlineRun& r = Outlines();
  r.drawn = DrawNoteDragOutlines(r.sequence, r.grabbed, r.deltas);
}

TEST_F(MatrixDragTest, NoteDragOutlinesInvertAndEraseThemselves) {
  DeselectSeq(seq, false);
  SetCellSelected(NoteN(0), true);
  SetCellSelected(NoteN(2), true);
  Redraw();
  const FrameRect box = Content();
  auto pixels = [&] {
    std::vector<host::COLORREF> all;
    for (int y = box.y; y < box.y + box.h; y += 1)
      for (int x = box.x; x < box.x + box.w; x += 2) all.push_back(At(x, y));
    return all;
  };
  const std::vector<host::COLORREF> clean = pixels();
  auto draw = [&](NoteDragDeltas d) {
    Outlines() = OutlineRun{seq, static_cast<uint32_t>(NoteN(0) - SeqEvents(seq)), d, -1};
    CallWindowHandler(record, &DrawOutlinesInHandler);
    return Outlines().drawn;
  };
  const NoteDragDeltas moved{kBeat, 2};
  EXPECT_EQ(draw(moved), 2);
  EXPECT_NE(pixels(), clean);
  // The grabbed note's outline: its top edge one pixel below its row's top.
  const Ptr32 grabbed = NoteN(0);
  const int x = XOf(PositionOfWord(CellWord(grabbed)) + kBeat) + 4;
  const int y = RowY(62);
  EXPECT_NE(At(x, y), At(x, y - 3)) << "the outline's top edge";
  EXPECT_EQ(draw(moved), 2);
  EXPECT_EQ(pixels(), clean);
  // Up by 66 rows: note 0 (60) would stand at 126, note 2 (60) too; by 68
  // both leave the axis.
  EXPECT_EQ(draw(NoteDragDeltas{0, 68}), 0);
  EXPECT_EQ(pixels(), clean);
}

TEST_F(MatrixDragTest, KeyboardDragPlaysAndSelectsEachPitchOnce) {
  // Across the keyboard column from pitch 63 down to 59: five keys.
  const int keyX = Content().x - 20;
  Press p;
  p.tool = kToolPointer;
  G() = Gesture{};
  DeselectSeq(seq, false);
  host::POINT at{keyX, RowY(63) + 1};
  // The gesture moves one row every 5 ticks.
  struct Steps {
    static void Poll(InputState& in) {
      ScriptedPoll(in);
      const int elapsed = static_cast<int>(TickCount() - G().start);
      in.mouseY = static_cast<int16_t>(G().at.y + 3 * std::min(4, elapsed / 5));
    }
  };
  G() = Gesture{at, at, 1000, 40, TickCount(), false, record->window};
  host::InjectMouseButton(0, true, at);
  FlushMouseMessages();
  SetMousePollRoutine(&Steps::Poll);
  CallWindowHandler(record, &RunKeyboardDrag);
  SetMousePollRoutine(nullptr);
  EXPECT_TRUE(IsCellSelected(NoteN(0))) << "pitch 60";
  EXPECT_TRUE(IsCellSelected(NoteN(1))) << "pitch 62";
  EXPECT_TRUE(IsCellSelected(NoteN(2))) << "pitch 60 again";
  const std::vector<int> expected = {63, 62, 61, 60, 59};
  EXPECT_EQ(PlayedPitches(), expected);
}

TEST_F(MatrixDragTest, AKeyboardDragShowsThePointingHandAndGivesTheCursorBack) {
  const host::POINT at{Content().x - 20, RowY(63) + 1};
  struct Shapes {
    static std::vector<uint32_t>& Seen() {
      static std::vector<uint32_t> seen;
      return seen;
    }
    static void Poll(InputState& in) {
      ScriptedPoll(in);
      Seen().push_back(CurrentCursorShape());
    }
  };
  Shapes::Seen().clear();
  SetCursorShape(kCursorCross);
  G() = Gesture{at, at, 1000, 10, TickCount(), false, record->window};
  host::InjectMouseButton(0, true, at);
  FlushMouseMessages();
  SetMousePollRoutine(&Shapes::Poll);
  CallWindowHandler(record, &RunKeyboardDrag);
  SetMousePollRoutine(nullptr);
  ASSERT_FALSE(Shapes::Seen().empty());
  for (uint32_t shape : Shapes::Seen()) EXPECT_EQ(shape, kCursorPointingHand);
  EXPECT_EQ(CurrentCursorShape(), kCursorCross);
  SetCursorShape(kCursorArrow);
}

TEST_F(MatrixDragTest, AKeyboardDragEndsItsKeyWhenTheCaptureIsLost) {
  const int keyX = Content().x - 20;
  const host::POINT at{keyX, RowY(63) + 1};
  // Held for 200 ticks, one row down every 5 ticks; another window takes
  // the mouse after 12 ticks.
  struct Lost {
    static void Poll(InputState& in) {
      ScriptedPoll(in);
      const int elapsed = static_cast<int>(TickCount() - G().start);
      in.mouseY = static_cast<int16_t>(G().at.y + 3 * std::min(8, elapsed / 5));
      if (elapsed >= 12 && host::GetCapture()) host::ReleaseCapture();
    }
  };
  G() = Gesture{at, at, 1000, 200, TickCount(), false, record->window};
  host::InjectMouseButton(0, true, at);
  FlushMouseMessages();
  SetMousePollRoutine(&Lost::Poll);
  const uint32_t started = TickCount();
  CallWindowHandler(record, &RunKeyboardDrag);
  SetMousePollRoutine(nullptr);
  EXPECT_LT(TickCount() - started, 100u) << "the drag did not wait for the release";
  const std::vector<int> expected = {63, 62, 61};
  EXPECT_EQ(PlayedPitches(), expected);
  EXPECT_FALSE(CurrentPreview().sounding) << "the last key ended with the drag";
}

TEST_F(MatrixDragTest, AKeyboardDragAboveTheContentScrollsThePitchesIn) {
  EditorWindowRef w(Window());
  w.SetZoomV(12);
  w.SetScrollY(PitchRowOffset(Window(), 80));
  Redraw();
  const FrameRect box = Content();
  const int keyX = box.x - 20;
  const int32_t scrolled = w.ScrollY();
  DeselectSeq(seq, false);
  // Pressed on the top row (80), then held 10 pixels above the content.
  const host::POINT at{keyX, RowY(80) + 2};
  const host::POINT above{keyX, box.y - 10};
  G() = Gesture{at, above, 5, 200, TickCount(), false, record->window};
  host::InjectMouseButton(0, true, at);
  FlushMouseMessages();
  // The mouse rests above the content once it got there.
  struct Resting {
    static void Poll(InputState& in) {
      ScriptedPoll(in);
      in.moved = 0;
    }
  };
  SetMousePollRoutine(&Resting::Poll);
  CallWindowHandler(record, &RunKeyboardDrag);
  SetMousePollRoutine(nullptr);
  EXPECT_LT(w.ScrollY(), scrolled) << "the rows above came in";
  const std::vector<int>& played = PlayedPitches();
  ASSERT_GE(played.size(), 3u);
  EXPECT_EQ(played.front(), 80);
  // Each pitch once, climbing, up to the row the mouse ends above.
  for (size_t k = 1; k < played.size(); ++k) EXPECT_GT(played[k], played[k - 1]) << k;
  EXPECT_EQ(played.back(), PitchAtY(Window(), box.y, above.y));
  EXPECT_GT(played.back(), 80);
}

TEST_F(MatrixDragTest, TheRubberBandSelectsTheNotesInItsTimeAndRows) {
  SetCellSelected(NoteN(2), true);
  Press p;
  p.tool = kToolPointer;
  // From left of bar 1 on row 63 down to row 61, two beats and a half on:
  // note 0 (60) lies below, note 1 (62) inside.
  const host::POINT at{XOf(Bar(1)) - 2, RowY(63) + 2};
  Run(p, at, {XOf(Bar(1)) + 2 * kBeatPixels + 6, RowY(61) + 2}, 10, 30);
  EXPECT_EQ(MatrixRequests().rubberBand, 1);
  EXPECT_FALSE(IsCellSelected(NoteN(0)));
  EXPECT_TRUE(IsCellSelected(NoteN(1)));
  EXPECT_FALSE(IsCellSelected(NoteN(2))) << "a press without modifiers clears the selection first";
}

// The largest key-row step whose rows hold `rows` rows in `height` pixels.
int StepHolding(double rows, int height) {
  const int heights[] = {3, 4, 5, 6, 7, 8, 10, 16};
  for (int step = 12; step > 5; --step)
    if (rows * heights[step - 5] <= height) return step;
  return 5;
}

TEST_F(MatrixDragTest, TheMagnifierAndAltZoomToTheBandInsteadOfSelecting) {
  struct Case {
    const char* what;
    uint8_t tool;
    uint16_t modifiers;
  };
  const Case cases[] = {{"magnifier", kToolMagnifier, 0}, {"pointer with Alt", kToolPointer, kModAlt},
                        {"eraser with Alt", kToolEraser, kModAlt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetMagnifierHistory();
    EditorWindowRef w(Window());
    w.SetZoomV(5);
    w.SetZoomH(12);
    w.SetScrollX(0);
    w.SetScrollY(0);
    Redraw();
    DeselectSeq(seq, false);
    SetCellSelected(NoteN(0), true);
    const std::vector<Cell> before = Cells(seq);
    MatrixRequests() = MatrixToolRequests{};
    // Twelve rows from the top of row 72's down, two bars wide.
    const FrameRect content = Content();
    const host::POINT at{XOf(Bar(1)), RowY(72)};
    const host::POINT to{XOf(Bar(3)), RowY(60)};
    const int32_t span = XToPosition(Window(), to.x) - XToPosition(Window(), at.x);
    Press p;
    p.tool = c.tool;
    p.modifiers = c.modifiers;
    Run(p, at, to, 10, 30);
    EXPECT_EQ(MatrixRequests().rubberBand, 1);
    EXPECT_EQ(Cells(seq), before) << "the band selects nothing";
    EXPECT_EQ(MagnifierHistory().count, 1);
    EXPECT_EQ(w.ZoomH(), ZoomForSpan(content.w, span));
    EXPECT_EQ(w.ZoomV(), StepHolding(12.0, content.h));
    EXPECT_EQ(PitchAtY(Window(), content.y), 72) << "the band's top row stands at the content's top";
  }
}

// ---- the operations ----

TEST_F(MatrixToolsTest, GlueOfThreeSelectedNotesKeepsAnUnselectedOneBetween) {
  const int32_t c3 = NewSeqWith({Note(Bar(1), 48, 90, true), Length(kBeat), Note(Bar(1) + kBeat, 48, 70), Length(kBeat),
                                 Note(Bar(1) + 2 * kBeat, 48, 80, true), Length(kBeat), Note(Bar(2), 48, 60, true),
                                 Length(2 * kBeat), Note(Bar(2), 50, 60, true), Length(kBeat)});
  const std::vector<Cell> before = Cells(c3);
  EXPECT_EQ(GlueNotes(c3), 2);
  EXPECT_STREQ(GetUndoName(), "Glue Notes");
  const std::vector<Cell> expected = {Note(Bar(1), 48, 90, true), Length(kBar + 2 * kBeat), Note(Bar(1) + kBeat, 48, 70),
                                      Length(kBeat), Note(Bar(2), 50, 60, true), Length(kBeat)};
  EXPECT_EQ(Cells(c3), expected);
  DoUndo();
  EXPECT_EQ(Cells(c3), before);
}

TEST_F(MatrixToolsTest, VelocityMovesRelativeAndAbsolute) {
  struct Case {
    int d;
    bool absolute;
    int pressed, other;  // velocities afterwards (pressed 80, other 100 before)
  };
  // A relative move that would take one note out of 1..127 is limited for
  // all of them (the spacing stays); an absolute one is held to 1..127.
  const Case cases[] = {{5, false, 85, 105}, {-90, false, 1, 21}, {40, false, 107, 127},
                        {7, true, 87, 87},   {-200, true, 1, 1},  {100, true, 127, 127}};
  for (const Case& c : cases) {
    EventCellRef(NoteN(0)).SetData(static_cast<uint16_t>((60 << 8) | 80 | kSelectedBit));
    EventCellRef(NoteN(1)).SetData(static_cast<uint16_t>((62 << 8) | 100 | kSelectedBit));
    EXPECT_EQ(VelocityMove(seq, 0, c.d, c.absolute), c.pressed) << c.d;
    EXPECT_EQ(Data2OfWord(CellData(NoteN(1))), c.other) << c.d;
    EXPECT_EQ(Data2OfWord(CellData(NoteN(2))), 40) << "not selected";
  }
  EXPECT_EQ(VelocityMove(seq, 3, 1, false), -1) << "no note at that offset";
  EXPECT_EQ(VelocityInfoText(87), "Velocity 87");
}

TEST_F(MatrixToolsTest, SelectingAPitchCountsOnlyNewlySelectedNotes) {
  DeselectSeq(seq, false);
  SetCellSelected(NoteN(2), true);
  const PitchSelection s = SelectPitchNotes(seq, 60);
  EXPECT_EQ(s.added, 1);
  EXPECT_EQ(s.first, NoteN(0));
  EXPECT_TRUE(IsCellSelected(NoteN(0)));
  EXPECT_FALSE(IsCellSelected(NoteN(1)));
  EXPECT_EQ(SelectPitchNotes(seq, 60).added, 0);
  EXPECT_EQ(SelectPitchNotes(seq, 61).added, 0);
}

}  // namespace
}  // namespace orvandel::testing
