// Clicks on signature regions: what the tools the signature routines do not
// handle themselves lead to (by tool, modifier, click kind and the song
// position line), and presses on a score window on the screen reaching
// the routines through the window's hit walk: a clef change selected on
// the staff it stands on, dragged with the selection and erased; a
// staff's own clef dragging its stave; the time signature selected,
// edited and erased; a bar line starting a rubber band, going up to the
// folder, dragging the linear view's song position line and erased.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "engine/locate.h"
#include "forms/editor_frame.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/signature_drawing.h"
#include "score/edit/score_selection.h"
#include "score/edit/signature_clicks.h"
#include "score/edit/signature_dialogs.h"
#include "score/edit/staff_clicks.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_relayout.h"
#include "score/model/global_format.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launches.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_events.h"
#include "song/signature_sequence.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {

// ---- What the routines hand on, watched ----

std::vector<std::string>* g_sigCalls = nullptr;
bool g_sigRunning = false;
void SigNote(const std::string& s) { g_sigCalls->push_back(s); }

class SignatureClickFallbackTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    part_ = Staff(NoteAt(0, 60, 960), 2);
    Show(part_);
    SetCurrentEditorWindow(window->address());
    ASSERT_EQ(SelectStaff(0), 1);
    g_sigCalls = &calls_;
    g_sigRunning = false;
    ResetSignatureClicksForTesting();
    SignatureClickServices& s = SignatureClicks();
    s.rubberBand = [](EditorWindowPtr) { SigNote("band"); };
    s.startText = [] { SigNote("text"); };
    s.insertPaletteObject = [] { SigNote("palette"); };
    s.dragPagePositionLine = [](EditorWindowPtr, bool follow) { SigNote(follow ? "page line, follow" : "page line"); };
    s.dragLinearPositionLine = [](bool follow) { SigNote(follow ? "linear line, follow" : "linear line"); };
    s.goUpToFolder = [](EditorWindowPtr) {
      SigNote("up");
      return 1;
    };
    s.dragStave = [](int kind) {
      SigNote("stave " + std::to_string(kind));
      return 0;
    };
    s.dragObject = [](Ptr32) {
      SigNote("drag");
      return 0;
    };
    s.clickHeld = [] { return false; };
    s.songRunning = [] { return g_sigRunning; };
  }
  void TearDown() override {
    ResetSignatureClicksForTesting();
    g_sigCalls = nullptr;
    CurrentTool() = kToolPointer;
    Input().modifiers = 0;
    Input().clickCount = 0;
    SetCurrentEditorWindow(0);
    NotationFixture::TearDown();
  }
  void Press(uint8_t tool, uint16_t modifiers, int clicks, int x = 300, int y = 300) {
    CurrentTool() = tool;
    Input().modifiers = modifiers;
    Input().clickCount = static_cast<int16_t>(clicks);
    Input().mouseX = static_cast<int16_t>(x);
    Input().mouseY = static_cast<int16_t>(y);
  }
  // The window's song position line at x 40, from y 20 over 30 pixels.
  void ShowLine(bool pageView) {
    EditorWindowRef w(window->address());
    const uint16_t flags = w.ViewFlags();
    w.SetViewFlags(static_cast<uint16_t>(pageView ? flags | kScoreViewPageView : flags & ~kScoreViewPageView));
    w.SetPositionLineShown(1);
    w.SetPositionLineX(40);
    w.SetPositionLineY(20);
    w.SetPositionLineHeight(30);
  }
  int32_t part_ = -1;
  std::vector<std::string> calls_;
};

// A bar line without an event takes no tool itself: every press is the
// fallback's.
TEST_F(SignatureClickFallbackTest, TheToolsABarLineDoesNotTakeByModifierAndClickKind) {
  struct Case {
    uint8_t tool;
    uint16_t modifiers;
    int clicks;
    std::vector<std::string> calls;
    bool deselects;
  };
  const Case cases[] = {
      {kToolEraser, 0, 1, {"band"}, false},
      {kToolMagnifier, 0, 2, {"band"}, false},
      {30, 0, 1, {"band"}, false},
      {32, kModShift, 2, {"band"}, false},
      {33, 0, 1, {"band"}, false},  // beyond the magnifiers: the single click's band
      {kToolText, 0, 1, {"text"}, false},
      {kToolText, kModAlt, 1, {"band"}, false},  // Alt: no text
      {kToolText, kModAlt, 2, {"up"}, false},
      {kToolSolo, 0, 1, {"band"}, true},
      {kToolSolo, kModShift, 1, {"band"}, false},
      {kToolSolo, 0, 2, {"up"}, true},
      {kToolPencil, kModAlt, 1, {"palette"}, false},
      {kToolPointer, 0, 1, {"band"}, false},
      {kToolPointer, kModCtrl, 2, {"up"}, false},
      {kToolSignatureSelect, 0, 2, {"up"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tool " << int{c.tool} << " modifiers " << c.modifiers << " clicks "
                                      << c.clicks);
    calls_.clear();
    SetCellSelected(EventAt(part_, 0), true);
    Press(c.tool, c.modifiers, c.clicks);
    EXPECT_EQ(ClickBarLine(nullptr, 0, 0, nullptr), 1);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_EQ(IsCellSelected(EventAt(part_, 0)), !c.deselects) << "the solo tool deselects unless Shift";
  }
  // Without a score window nothing is taken.
  SetCurrentEditorWindow(0);
  calls_.clear();
  EXPECT_EQ(SignatureClickFallback(0), 0);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(SignatureClickFallbackTest, TheSongPositionLineIsDraggedWithinThreePixels) {
  struct Case {
    bool pageView;
    int x, y;
    int clicks;
    bool running;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // Linear view: the line runs down the window.
      {false, 43, 5, 1, false, {"linear line"}},
      {false, 37, 400, 2, false, {"linear line"}},  // before the double click's folder
      {false, 40, 25, 1, true, {"linear line, follow"}},
      {false, 44, 25, 1, false, {"band"}},
      {false, 36, 25, 2, false, {"up"}},
      // Page view: only inside the line's height.
      {true, 42, 20, 1, false, {"page line"}},
      {true, 38, 49, 1, true, {"page line, follow"}},
      {true, 40, 50, 1, false, {"band"}},
      {true, 40, 19, 2, false, {"up"}},
      {true, 44, 30, 1, false, {"band"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.pageView ? "page " : "linear ") << c.x << "," << c.y << " clicks "
                                      << c.clicks);
    ShowLine(c.pageView);
    g_sigRunning = c.running;
    calls_.clear();
    Press(kToolPointer, 0, c.clicks, c.x, c.y);
    ClickBarLine(nullptr, 0, 0, nullptr);
    EXPECT_EQ(calls_, c.calls);
  }
  // A hidden line is not dragged.
  EditorWindowRef(window->address()).SetPositionLineShown(0);
  calls_.clear();
  Press(kToolPointer, 0, 1, 40, 30);
  ClickBarLine(nullptr, 0, 0, nullptr);
  EXPECT_EQ(calls_, std::vector<std::string>{"band"});
  // The tools before the line keep their place.
  ShowLine(false);
  calls_.clear();
  Press(kToolPencil, 0, 1, 40, 30);
  ClickBarLine(nullptr, 0, 0, nullptr);
  EXPECT_EQ(calls_, std::vector<std::string>{"palette"});
}

// Each signature routine hands the tools it does not take to the same
// fallback, and takes its own.
TEST_F(SignatureClickFallbackTest, EveryRoutineFallsBackForTheToolsItDoesNotTake) {
  AddTimeSignature(0, kBar1 + 4 * kQ, 3, 2, 0, 0, false);
  SetBarLineEvent(0, kBar1 + 4 * kQ, 8, false);
  const Ptr32 signatures = ItemEventList(kSignatureList, 0);
  const CellSpan span = ListSpan(signatures);
  Ptr32 time = 0, key = 0, bar = 0;
  for (Ptr32 c = signatures; span.Holds(c); c += kEventCellSize) {
    if (CellWord(c) & 0x80000000u) continue;
    if (IsTimeSignatureEvent(c) && PositionOfWord(CellWord(c)) > kBar1) time = c;
    if (IsKeySignatureEvent(c)) key = c;
    if (IsBarLineEvent(c)) bar = c;
  }
  ASSERT_NE(time, 0u);
  ASSERT_NE(key, 0u);
  ASSERT_NE(bar, 0u);
  using Routine = int (*)(SpecItem*, int, int, DataPtr);
  struct Case {
    const char* name;
    Routine routine;
    Ptr32 event;
    uint8_t tool;
    int clicks;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"time", ClickTimeSignature, time, kToolText, 1, {"text"}},
      {"time", ClickTimeSignature, time, kToolMagnifier, 1, {"band"}},
      {"time", ClickTimeSignature, time, kToolPencil, 2, {"palette"}},
      {"time", ClickTimeSignature, time, kToolPointer, 2, {}},  // its own: the dialog
      {"key", ClickKeySignature, key, kToolSolo, 2, {"up"}},
      {"key", ClickKeySignature, key, kToolPointer, 1, {}},
      {"clef", ClickClef, 0, kToolText, 1, {"text"}},
      {"clef", ClickClef, 0, 31, 1, {"band"}},
      {"clef", ClickClef, 0, kToolPointer, 2, {}},  // its own: nothing to select, not held
      {"clef", ClickClef, 0, kToolEraser, 1, {}},   // nothing to clear
      {"bar", ClickBarLine, bar, kToolPointer, 2, {"up"}},
      {"bar", ClickBarLine, bar, kToolPencil, 1, {"palette"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.name << " tool " << int{c.tool} << " clicks " << c.clicks);
    calls_.clear();
    Press(c.tool, 0, c.clicks);
    c.routine(nullptr, 0, 0, c.event ? host::HostPtr(c.event) : nullptr);
    EXPECT_EQ(calls_, c.calls);
    CloseSignatureDialog();
  }
}

// A staff's own clef held drags its stave (from the clicked item); a held
// clef change drags with the selection; a short click drags nothing.
TEST_F(SignatureClickFallbackTest, AHeldClefDragsItsStaveOrItsChange) {
  static bool held = false;
  SignatureClicks().clickHeld = [] { return held; };
  const int32_t changed = Staff(Join({NoteAt(0, 60, 960), {{static_cast<uint32_t>(At(960)) | 0x70u, 80 << 8 | 1}}}), 2);
  Show(changed);
  ASSERT_EQ(SelectStaff(0), 1);
  const Ptr32 clef = EventAt(changed, 1);
  ASSERT_EQ(CellStatus(clef), 0x70);
  struct Case {
    Ptr32 event;
    bool held;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {0, true, {"stave 1"}},
      {0, false, {}},
      {clef, true, {"drag"}},
      {clef, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.event ? "change" : "own clef") << " held " << c.held);
    calls_.clear();
    held = c.held;
    SetCellSelected(clef, false);
    SetCellSelected(EventAt(changed, 0), true);
    Press(kToolPointer, 0, 1);
    EXPECT_EQ(ClickClef(nullptr, 0, 0, c.event ? host::HostPtr(c.event) : nullptr), 1);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_EQ(IsCellSelected(clef), c.event != 0) << "a change is selected, the own clef selects nothing";
    EXPECT_EQ(IsCellSelected(EventAt(changed, 0)), c.event == 0) << "selecting the change is exclusive";
  }
  // A cell of another sequence is no clef change of this staff.
  calls_.clear();
  held = true;
  Press(kToolPointer, 0, 1);
  ClickClef(nullptr, 0, 0, host::HostPtr(EventAt(part_, 0)));
  EXPECT_FALSE(IsCellSelected(EventAt(part_, 0)));
  EXPECT_EQ(calls_, std::vector<std::string>{"stave 1"});
  held = false;
}

// ---- Presses on the screen ----

struct SigRegion {
  SpecItem* descriptor;
  int x, y, w, h;
  DataPtr data;
  int staff;
};
class SigRegionRecorder : public ScoreWalkSink {
 public:
  void Region(SpecItem* d, int x, int y, int w, int h, DataPtr data) override {
    regions.push_back({d, x, y, w, h, data, CurrentStaff().index});
  }
  std::vector<struct SigRegion> regions;
};
SigRegionRecorder g_sigRecorder;
EditorWindowPtr g_sigWindow = 0;
// The window's regions over its whole content, as the hit walk meets them.
void WalkSigRegions() {
  SetCurrentEditorWindow(g_sigWindow);
  FrameRect box;
  GetContentRect(g_sigWindow, &box, 0);
  WalkContext& w = Walk();
  w.clipLeft = static_cast<int16_t>(box.x);
  w.clipTop = static_cast<int16_t>(box.y);
  w.clipRight = static_cast<int16_t>(box.x + box.w);
  w.clipBottom = static_cast<int16_t>(box.y + box.h);
  g_sigRecorder.regions.clear();
  ScoreDrawPassIn(g_sigWindow, kPassRegions, &g_sigRecorder);
}

constexpr int32_t kSigBar = 0xF0000;
constexpr uint32_t kSigBarOne = static_cast<uint32_t>(kBarOnePosition);
// A clef change to the bass clef (row 1) at bar 2 on stave 0.
constexpr Cell kBassAtBarTwo = {(kSigBarOne + kSigBar) | 0x70u, 80 << 8 | 1};

class SignatureClicksWindowTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    WorkingFormat().SetDisplayOptions(0);
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
    SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0);
    SequenceRef(GetSeqPtr(root)).SetLength(4 * kSigBar);
    ResetUndoForTesting();
    ResetSignatureClicksForTesting();
    SetBarLineEvent(0, kBarOnePosition + kSigBar, 8, false);
    AddTimeSignature(0, kBarOnePosition + kSigBar, 3, 2, 0, 0, false);
  }
  void StopInput() override {
    CurrentTool() = kToolPointer;
    CloseSignatureDialog();
    ResetSignatureClicksForTesting();
    ResetUndoForTesting();
  }
  void CloseWindows() override {
    if (record) CloseWindowRecord(record);
    record = nullptr;
  }
  void ResetWindowState() override {
    FreeAllScoreCaches();
    SetStyleCopiesMissing(false);
  }
  // A part of two bars on a track of the folder: a note in each bar and
  // the bass clef from bar 2.
  int32_t Part(int32_t folder, int track, int pitch) {
    const int32_t n = NewSeqWith({{kSigBarOne | 0x90u, static_cast<uint16_t>(pitch << 8 | 100)},
                                  {MakeNoteLengthCell(960 * 256, 0x80), 0},
                                  kBassAtBarTwo,
                                  {(kSigBarOne + kSigBar) | 0x90u, static_cast<uint16_t>((pitch - 12) << 8 | 100)},
                                  {MakeNoteLengthCell(960 * 256, 0x80), 0}});
    EXPECT_EQ(StyleToSeq(12, n), 1);
    SetSeqLength(GetSeqPtr(n), 2 * kSigBar);
    EXPECT_NE(CreateSeqOnTrack(folder, SongHeaderRef(song).StartOffset(), n, track, false), 0u);
    return n;
  }
  void Open(int32_t shown) {
    CompileArrangement();
    record = OpenWindowOfType(WT_SCORE, shown);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    RunScoreRelayoutPass();
    ScoreWindowRef sw(Window());
    sw.SetRefreshFlags(sw.RefreshFlags() | kRefreshFullRebuild);
    RefreshScoreWindow(Window());
    ASSERT_GT(sw.StaffCount(), 0);
    g_sigWindow = Window();
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  // The region of a kind on a staff line: the first, or the first with an
  // event (`event`) or without one.
  SigRegion Find(const RoutineItem& kind, int staff, bool event) {
    CallWindowHandler(record, WalkSigRegions);
    for (const SigRegion& r : g_sigRecorder.regions)
      if (r.descriptor == &kind.item && r.staff == staff && (r.data != nullptr) == event) return r;
    ADD_FAILURE() << "no region on staff " << staff;
    return SigRegion{};
  }
  static host::POINT Centre(const SigRegion& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
  host::POINT Screen(host::POINT client) const { return host::automation::ClientToScreenPoint(record->window, client); }
  // A press with the tool: released at once, or held and moved to `to`
  // (in steps) before the release.
  void Press(host::POINT at, uint8_t tool, bool held = false, host::POINT to = {}) {
    using namespace host::automation;
    EditorWindowRef(Window()).SetLeftButtonTool(tool);
    MouseMove(Screen(at));
    MouseDown(Button::Left, Screen(at));
    if (held) {
      for (int k = 1; k <= 4; ++k)
        MouseMove(Screen({at.x + (to.x - at.x) * k / 4, at.y + (to.y - at.y) * k / 4}), 300000 + k * 20000);
      MouseUp(Button::Left, Screen(to), 500000);
    } else {
      MouseUp(Button::Left, Screen(at));
    }
    RunUntilIdle();
  }
  // Two presses 120 ms apart, as a hand gives them (the host takes presses
  // that come at one instant as one).
  void DoublePress(host::POINT at) {
    using namespace host::automation;
    EditorWindowRef(Window()).SetLeftButtonTool(kToolPointer);
    const host::POINT p = Screen(at);
    MouseMove(p);
    MouseDown(Button::Left, p, 1000);
    MouseUp(Button::Left, p, 20000);
    MouseDown(Button::Left, p, 120000);
    MouseUp(Button::Left, p, 140000);
    RunFor(200000);
    RunUntilIdle();
  }
  static void RunUntilIdle() { host::automation::RunUntilIdle(); }
  // The clef-change event of a part (0 when it has none).
  static Ptr32 ClefChange(int32_t part) {
    const Ptr32 list = SeqEvents(part);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = list; span.Holds(c); c += kEventCellSize)
      if (!(CellWord(c) & 0x80000000u) && (CellStatus(c) & 0xF0) == 0x70 && Data1OfWord(CellData(c)) == 80) return c;
    return 0;
  }
  static std::vector<Ptr32> Signatures(uint8_t status) {
    std::vector<Ptr32> found;
    const Ptr32 first = ItemEventList(kSignatureList, 0);
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; span.Holds(c); c += kEventCellSize)
      if (!(CellWord(c) & 0x80000000u) && CellStatus(c) == status) found.push_back(c);
    return found;
  }
  static Ptr32 BarLine() {
    const Ptr32 first = ItemEventList(kSignatureList, 0);
    const CellSpan span = ListSpan(first);
    for (Ptr32 c = first; span.Holds(c); c += kEventCellSize)
      if (!(CellWord(c) & 0x80000000u) && IsBarLineEvent(c)) return c;
    return 0;
  }

  WindowRecord* record = nullptr;
};

// The hit walk leaves the last staff walked current; the press on the
// first staff's clef change still selects it there.
TEST_F(SignatureClicksWindowTest, AClefChangeIsSelectedOnTheStaffItStandsOn) {
  const int32_t a = Part(root, 1, 72);
  const int32_t b = Part(root, 2, 67);
  Open(root);
  const RoutineItem& clef = SignatureHitRegions().clef;
  Press(Centre(Find(clef, 0, true)), kToolPointer);
  EXPECT_TRUE(IsCellSelected(ClefChange(a)));
  EXPECT_FALSE(IsCellSelected(ClefChange(b)));
  Press(Centre(Find(clef, 1, true)), kToolPointer);
  EXPECT_TRUE(IsCellSelected(ClefChange(b)));
  EXPECT_FALSE(IsCellSelected(ClefChange(a))) << "alone";
  EXPECT_EQ(LastScoreRegionHit().line, 1);
  // The eraser clears the change of its own staff, with an undo step.
  Press(Centre(Find(clef, 0, true)), kToolEraser);
  EXPECT_EQ(ClefChange(a), 0u);
  EXPECT_NE(ClefChange(b), 0u);
  EXPECT_STREQ(GetUndoName(), "Clear");
  ASSERT_NE(EventAt(a, 1), 0u);
  EXPECT_EQ(CellStatus(EventAt(a, 1)) & 0xF0, 0x90) << "the notes stay";
}

TEST_F(SignatureClicksWindowTest, AHeldClefChangeMovesWithTheSelection) {
  const int32_t a = Part(root, 1, 72);
  Open(root);
  const SigRegion r = Find(SignatureHitRegions().clef, 0, true);
  const int32_t before = PositionOfWord(CellWord(ClefChange(a)));
  const host::POINT at = Centre(r);
  Press(at, kToolPointer, true, {at.x + 40, at.y});
  ASSERT_NE(ClefChange(a), 0u);
  EXPECT_GT(PositionOfWord(CellWord(ClefChange(a))), before);
  EXPECT_TRUE(IsCellSelected(ClefChange(a)));
  EXPECT_STREQ(GetUndoName(), "Drag");
}

TEST_F(SignatureClicksWindowTest, AHeldOwnClefDragsItsStave) {
  Part(root, 1, 72);
  const int32_t b = Part(root, 2, 67);
  Open(root);
  const ScoreStyleRef style = GetScoreStyle(SequenceRef(GetSeqPtr(b)).ScoreStyle());
  const int above = style.Stave(0).SpaceAbove();
  const SigRegion r = Find(SignatureHitRegions().clef, 1, false);
  const host::POINT at = Centre(r);
  Press(at, kToolPointer, true, {at.x, at.y + 24});
  EXPECT_GT(style.Stave(0).SpaceAbove(), above) << "the stave moved down";
  // A short press moves nothing.
  const int moved = style.Stave(0).SpaceAbove();
  Press(at, kToolPointer);
  EXPECT_EQ(style.Stave(0).SpaceAbove(), moved);
}

TEST_F(SignatureClicksWindowTest, TheTimeSignatureIsSelectedEditedAndErased) {
  Part(root, 1, 72);
  Open(root);
  ASSERT_EQ(Signatures(kStatusTimeSignature).size(), 2u);
  const Ptr32 first = Signatures(kStatusTimeSignature)[0];
  // The region of the change (the second time signature on the staff).
  CallWindowHandler(record, WalkSigRegions);
  SigRegion change{};
  for (const SigRegion& r : g_sigRecorder.regions)
    if (r.descriptor == &SignatureHitRegions().time.item && r.staff == 0 &&
        host::ToAddr32(r.data) == Signatures(kStatusTimeSignature)[1])
      change = r;
  ASSERT_NE(change.descriptor, nullptr);
  SetCellSelected(first, true);
  SetCellSelected(Signatures(kStatusTimeSignature)[1], false);
  Press(Centre(change), kToolPointer);
  EXPECT_TRUE(IsCellSelected(Signatures(kStatusTimeSignature)[1]));
  EXPECT_FALSE(IsCellSelected(first)) << "selected alone";
  EXPECT_FALSE(SignatureDialog().open);
  DoublePress(Centre(change));
  ASSERT_TRUE(SignatureDialog().open);
  EXPECT_STREQ(SignatureDialog().title, "Edit Time Signature");
  EXPECT_EQ(SignatureDialog().numerator, 3);
  CloseSignatureDialog();
  Press(Centre(change), kToolEraser);
  EXPECT_EQ(Signatures(kStatusTimeSignature).size(), 1u);
  EXPECT_STREQ(GetUndoName(), "Clear");
}

// The pointer's press on a bar line goes on as a rubber band.
TEST_F(SignatureClicksWindowTest, APressOnABarLineStartsABand) {
  const int32_t a = Part(root, 1, 72);
  Open(root);
  const SigRegion bar = Find(SignatureHitRegions().bar, 0, true);
  const Ptr32 note = EventAt(a, 2);
  ASSERT_EQ(CellStatus(note) & 0xF0, 0x90);
  ASSERT_FALSE(IsCellSelected(note));
  CallWindowHandler(record, WalkSigRegions);
  SigRegion head{};
  for (const SigRegion& r : g_sigRecorder.regions)
    if (r.descriptor == &ScoreHitRegions().note.item && host::ToAddr32(r.data) == note) head = r;
  ASSERT_NE(head.descriptor, nullptr);
  ASSERT_GT(head.x, bar.x + bar.w) << "the second bar's note stands right of its bar line";
  // From the bar line to beyond the second bar's note.
  const host::POINT from = Centre(bar);
  const int beyond = head.y + head.h / 2 < from.y ? head.y - 4 : head.y + head.h + 4;
  Press(from, kToolPointer, true, {head.x + head.w + 4, beyond});
  EXPECT_EQ(LastScoreRegionHit().descriptor, &SignatureHitRegions().bar.item) << "the press was the bar line's";
  EXPECT_TRUE(IsCellSelected(note));
  EXPECT_FALSE(IsCellSelected(EventAt(a, 0))) << "the first bar's note lies outside";
  EXPECT_NE(BarLine(), 0u) << "the pointer does not delete";
}

TEST_F(SignatureClicksWindowTest, ADoubleClickOnABarLineShowsTheFolderAbove) {
  const int32_t folder = NewFolder(1);
  ASSERT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), folder, 1, false), 0u);
  SequenceRef(GetSeqPtr(folder)).SetLength(4 * kSigBar);
  Part(folder, 1, 72);
  Open(folder);
  const SigRegion bar = Find(SignatureHitRegions().bar, 0, true);
  DoublePress(Centre(bar));
  EXPECT_EQ(LastScoreRegionHit().descriptor, &SignatureHitRegions().bar.item);
  EXPECT_EQ(EditorWindowRef(Window()).Sequence(), root);
}

// In the linear view a held press on a bar line within 3 pixels of the
// song position line drags the song position along the time axis.
TEST_F(SignatureClicksWindowTest, ABarLineUnderTheLinearPositionLineDragsTheSongPosition) {
  Part(root, 1, 72);
  Open(root);
  const SigRegion bar = Find(SignatureHitRegions().bar, 0, true);
  const host::POINT at = Centre(bar);
  EditorWindowRef w(Window());
  ASSERT_EQ(w.ViewFlags() & kScoreViewPageView, 0);
  w.SetPositionLineShown(1);
  w.SetPositionLineX(static_cast<int16_t>(at.x - 3));
  w.SetPositionLineY(static_cast<int16_t>(bar.y));
  // Held in place, then moved right: the song position follows the mouse.
  SetLastLocateTarget(0);
  Press(at, kToolPointer, true, at);
  const int32_t still = LastLocateTarget();
  EXPECT_GE(still, kBarOnePosition);
  w.SetPositionLineShown(1);
  Press(at, kToolPointer, true, {at.x + 40, at.y});
  EXPECT_GT(LastLocateTarget(), still);
  // Four pixels off the line the press is a band: nothing is located.
  SetLastLocateTarget(0);
  w.SetPositionLineShown(1);
  w.SetPositionLineX(static_cast<int16_t>(at.x - 4));
  Press(at, kToolPointer, true, {at.x + 40, at.y});
  EXPECT_EQ(LastLocateTarget(), 0);
}

TEST_F(SignatureClicksWindowTest, TheEraserDeletesABarLine) {
  Part(root, 1, 72);
  Open(root);
  ASSERT_NE(BarLine(), 0u);
  Press(Centre(Find(SignatureHitRegions().bar, 0, true)), kToolEraser);
  EXPECT_EQ(BarLine(), 0u);
  EXPECT_EQ(Signatures(kStatusTimeSignature).size(), 2u) << "only the bar line goes";
}

}  // namespace
}  // namespace orvandel::testing
