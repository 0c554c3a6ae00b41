// Presses on a score window of several staves reaching the staff they land
// on: the form engine calls a region's click routine after the hit walk,
// when the staff current is the last one walked, so each routine makes its
// region's own staff line current again.  A note of the first, a middle and
// the last staff is selected alone and erased alone; a held note of the
// first staff is dragged and the others stay; a text of the first staff is
// edited on a double click; the empty part of the first staff selects its
// own sequence; the first staff's clef drags its stave by that staff's
// space; a global text of the page view is edited on a double click.
// With the last staff's note at the content's lower edge, a held press
// that never moves changes nothing and scrolls nothing, and a drag taken
// below the content scrolls the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "forms/editor_frame.h"
#include "forms/text_edit_box.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "host/user/window_calls.h"
#include "platform/editor_window_record.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/draw/text_object_drawing.h"
#include "score/edit/hit_region_clicks.h"
#include "score/edit/score_drag.h"
#include "score/edit/score_selection.h"
#include "score/edit/score_text_edit.h"
#include "score/edit/text_object_edit.h"
#include "score/layout/current_staff.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/model/global_format.h"
#include "score/model/score_style_record.h"
#include "score/model/score_styles.h"
#include "score/model/score_window_record.h"
#include "score/model/style_caches.h"
#include "score/model/text_event_record.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_view_commands.h"
#include "score/window/score_window_core.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/undo.h"
#include "tests/engine/windows/program_window_fixture.h"
#include "tests/score/model/text_event_support.h"

namespace orvandel::testing {
namespace {

// A region the walk handed on, with the staff line it was registered on.
struct StaffRegion {
  SpecItem* descriptor = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  DataPtr data = nullptr;
  int staff = -1;
};
class StaffRegionRecorder : public ScoreWalkSink {
 public:
  void Region(SpecItem* d, int x, int y, int w, int h, DataPtr data) override {
    regions.push_back({d, x, y, w, h, data, CurrentStaff().index});
  }
  std::vector<StaffRegion> regions;
};
StaffRegionRecorder g_staffRecorder;
EditorWindowPtr g_staffWindow = 0;

// The window's regions over its whole content, as the hit walk meets them.
void WalkStaffRegions() {
  SetCurrentEditorWindow(g_staffWindow);
  FrameRect box;
  GetContentRect(g_staffWindow, &box, 0);
  WalkContext& w = Walk();
  w.clipLeft = static_cast<int16_t>(box.x);
  w.clipTop = static_cast<int16_t>(box.y);
  w.clipRight = static_cast<int16_t>(box.x + box.w);
  w.clipBottom = static_cast<int16_t>(box.y + box.h);
  g_staffRecorder.regions.clear();
  ScoreDrawPassIn(g_staffWindow, kPassRegions, &g_staffRecorder);
}

constexpr int32_t kRegionBar = 0xF0000;
constexpr uint32_t kRegionBarOne = static_cast<uint32_t>(kBarOnePosition);

class StaffRegionClicksTest : public ProgramWindowFixture {
 protected:
  void SetUp() override {
    ProgramWindowFixture::SetUp();
    WorkingFormat().SetDisplayOptions(0);
    SetStyleCopiesMissing(false);
    SetStylePassFlags(0);
    SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0);
    SequenceRef(GetSeqPtr(root)).SetLength(4 * kRegionBar);
    ResetUndoForTesting();
    ResetScoreClicksForTesting();
    ResetTextObjectEditForTesting();
    ResetScoreScaleForTesting();
    ScoreScale().ppi = 72;
    ScoreScale().sizePercent = 100;
  }
  void StopInput() override {
    CloseTextEditBox();
    ResetTextObjectEditForTesting();
    score::ResetScoreTextEditForTesting();
    CurrentTool() = kToolPointer;
    ResetScoreClicksForTesting();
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
  // A part of one bar on a track of the root folder: one note, after a
  // text when `text` is given.
  int32_t Part(int track, int pitch, const char* text = nullptr) {
    std::vector<Cell> cells;
    if (text) cells = TextEventCells({.kind = 60, .text = text}, kRegionBarOne >> 8);
    cells.push_back({kRegionBarOne | 0x90u, static_cast<uint16_t>(pitch << 8 | 100)});
    cells.push_back({MakeNoteLengthCell(960 * 256, 0x80), 0});
    const int32_t n = NewSeqWith(cells);
    EXPECT_EQ(StyleToSeq(12, n), 1);
    SetSeqLength(GetSeqPtr(n), kRegionBar);
    EXPECT_NE(CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), n, track, false), 0u);
    return n;
  }
  // Three parts, on tracks 1 to 3 (staves 0 to 2); the first with a text.
  void OpenThree() {
    parts_ = {Part(1, 72, "dolce"), Part(2, 67), Part(3, 60)};
    Open();
  }
  void Open() {
    CompileArrangement();
    record = OpenWindowOfType(WT_SCORE, root);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    // Tall enough for every staff to show.
    host::MoveWindow(record->window, 0, 0, 560, 480, true);
    host::automation::RunUntilIdle();
    RunScoreRelayoutPass();
    ScoreWindowRef sw(Window());
    sw.SetRefreshFlags(sw.RefreshFlags() | kRefreshFullRebuild);
    RefreshScoreWindow(Window());
    ASSERT_EQ(sw.StaffCount(), static_cast<int>(parts_.size()));
    g_staffWindow = Window();
  }
  EditorWindowPtr Window() const { return FindEditorWindow(record); }
  // The part's note (its first note-on cell) and its text.
  Ptr32 NoteOf(int32_t part) {
    const Ptr32 list = Events(part);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if ((CellStatus(c) & 0xF0) == 0x90) return c;
    return 0;
  }
  Ptr32 TextOf(int32_t part) {
    const Ptr32 list = Events(part);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c))
      if (TextEventHeaderRef::IsTextObject(span, c)) return c;
    return 0;
  }
  // The region of a descriptor with the data (any data when null) on a
  // staff line.
  StaffRegion Find(const SpecItem* descriptor, int staff, Ptr32 data) {
    // An edit leaves the window to be laid out again before it is walked.
    RunScoreRelayoutPass();
    RefreshScoreWindow(Window());
    CallWindowHandler(record, WalkStaffRegions);
    for (const StaffRegion& r : g_staffRecorder.regions)
      if (r.descriptor == descriptor && r.staff == staff && (!data || host::ToAddr32(r.data) == data)) return r;
    ADD_FAILURE() << "no region on staff " << staff;
    return StaffRegion{};
  }
  StaffRegion NoteRegion(int staff) { return Find(&ScoreHitRegions().note.item, staff, NoteOf(parts_[staff])); }
  static host::POINT Centre(const StaffRegion& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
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
    host::automation::RunUntilIdle();
  }
  // Two presses 120 ms apart, as a hand gives them.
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
  std::vector<bool> NotesSelected() {
    std::vector<bool> out;
    for (int32_t p : parts_) out.push_back(IsCellSelected(NoteOf(p)));
    return out;
  }

  std::vector<int32_t> parts_;
  WindowRecord* record = nullptr;
};

// Whichever staff is pressed, its note alone is selected, and the last
// staff walked is not the one the click is taken on.
TEST_F(StaffRegionClicksTest, ANoteOfAnyStaffIsSelectedAlone) {
  OpenThree();
  for (const int staff : {0, 1, 2, 0}) {
    SCOPED_TRACE(::testing::Message() << "staff " << staff);
    Press(Centre(NoteRegion(staff)), kToolPointer);
    std::vector<bool> want(parts_.size(), false);
    want[static_cast<size_t>(staff)] = true;
    EXPECT_EQ(NotesSelected(), want);
    EXPECT_EQ(LastScoreRegionHit().descriptor, &ScoreHitRegions().note.item);
    EXPECT_EQ(LastScoreRegionHit().line, staff);
  }
}

TEST_F(StaffRegionClicksTest, TheEraserClearsTheNoteOfTheStaffPressed) {
  OpenThree();
  Press(Centre(NoteRegion(1)), kToolEraser);
  EXPECT_NE(NoteOf(parts_[0]), 0u);
  EXPECT_EQ(NoteOf(parts_[1]), 0u) << "the middle staff's note goes";
  EXPECT_NE(NoteOf(parts_[2]), 0u);
  EXPECT_STREQ(GetUndoName(), "Clear");
  Press(Centre(NoteRegion(0)), kToolEraser);
  EXPECT_EQ(NoteOf(parts_[0]), 0u);
  EXPECT_NE(NoteOf(parts_[2]), 0u) << "the last staff keeps its note";
}

// A held press on the first staff's note drags that note; the notes of
// the other staves stay where they were.
TEST_F(StaffRegionClicksTest, ADragFromTheFirstStaffMovesItsNote) {
  OpenThree();
  std::vector<int32_t> before;
  for (int32_t p : parts_) before.push_back(PositionOfWord(CellWord(NoteOf(p))));
  const host::POINT at = Centre(NoteRegion(0));
  Press(at, kToolPointer, true, {at.x + 40, at.y});
  ASSERT_NE(NoteOf(parts_[0]), 0u);
  EXPECT_GT(PositionOfWord(CellWord(NoteOf(parts_[0]))), before[0]) << "the first staff's note moved later";
  EXPECT_EQ(PositionOfWord(CellWord(NoteOf(parts_[1]))), before[1]);
  EXPECT_EQ(PositionOfWord(CellWord(NoteOf(parts_[2]))), before[2]);
  EXPECT_TRUE(IsCellSelected(NoteOf(parts_[0])));
  EXPECT_FALSE(IsCellSelected(NoteOf(parts_[2])));
  EXPECT_STREQ(GetUndoName(), "Drag");
}

// A double click on the first staff's text opens the edit of that text.
TEST_F(StaffRegionClicksTest, ADoubleClickOnTheFirstStaffsTextEditsIt) {
  OpenThree();
  const Ptr32 text = TextOf(parts_[0]);
  ASSERT_NE(text, 0u);
  const StaffRegion r = Find(&TextObjectRegion().item, 0, text);
  ASSERT_NE(r.descriptor, nullptr);
  DoublePress(Centre(r));
  EXPECT_EQ(LastScoreRegionHit().line, 0);
  ASSERT_TRUE(score::ScoreTextEditOpen());
  EXPECT_EQ(TextBeingEdited(), TextOf(parts_[0]));
  EXPECT_TRUE(IsCellSelected(TextOf(parts_[0])));
  EXPECT_FALSE(IsCellSelected(NoteOf(parts_[2])));
}

// The empty part of the first staff selects the first staff's sequence.
TEST_F(StaffRegionClicksTest, APressOnTheFirstStaffSelectsItsSequence) {
  OpenThree();
  const StaffRegion r = Find(&ScoreHitRegions().staff.item, 0, 0);
  ASSERT_NE(r.descriptor, nullptr);
  const StaffRegion note = NoteRegion(0);
  // Right of the note and clear of it, in the staff's region.
  host::POINT at{note.x + note.w + 30, r.y + r.h / 2};
  ASSERT_LT(at.x, r.x + r.w);
  Press(at, kToolPointer);
  ASSERT_EQ(LastScoreRegionHit().descriptor, &ScoreHitRegions().staff.item) << "the press was the staff's";
  EXPECT_EQ(LastScoreRegionHit().line, 0);
  EXPECT_TRUE(IsSeqLaunchSelected(parts_[0]));
  EXPECT_FALSE(IsSeqLaunchSelected(parts_[1]));
  EXPECT_FALSE(IsSeqLaunchSelected(parts_[2]));
}

int g_firstStaffSpace = 0;
void ReadFirstStaffSpace() {
  PrepareScoreWindow(g_staffWindow, false);
  g_firstStaffSpace = SelectStaff(0) == 1 ? CurrentStaffMetrics().pixelSpace : 0;
}

// A held press on the first staff's own clef moves its stave by the
// pixels dragged in sixteenths of that staff's space.
TEST_F(StaffRegionClicksTest, TheFirstStaffsClefDragsItsStaveByItsOwnSpace) {
  OpenThree();
  CallWindowHandler(record, ReadFirstStaffSpace);
  ASSERT_GT(g_firstStaffSpace, 1);
  const ScoreStyleRef style = GetScoreStyle(SequenceRef(GetSeqPtr(parts_[0])).ScoreStyle());
  const int above = style.Stave(0).SpaceAbove();
  const StaffRegion clef = Find(&SignatureHitRegions().clef.item, 0, 0);
  ASSERT_NE(clef.descriptor, nullptr);
  ASSERT_EQ(clef.data, nullptr) << "the staff's own clef";
  const host::POINT at = Centre(clef);
  constexpr int kDown = 24;
  Press(at, kToolPointer, true, {at.x, at.y + kDown});
  EXPECT_EQ(LastScoreRegionHit().line, 0);
  EXPECT_EQ(style.Stave(0).SpaceAbove(), above + kDown * 16 / g_firstStaffSpace);
}

constexpr int32_t kRegionGlobalTexts = 16;  // the global text item of the global object list

// In the page view the global texts are walked after every staff, outside
// the staff list: a double click on one still edits that text.
TEST_F(StaffRegionClicksTest, ADoubleClickOnAGlobalTextOfThePageViewEditsIt) {
  OpenThree();
  // A title on every page.
  ASSERT_NE(GetOrCreateObject(kGlobalObjectList, kRegionGlobalTexts, 0), 0u);
  const std::vector<Cell> title = TextEventCells({.kind = 60, .text = "Title"});
  dirty();
  ASSERT_EQ(InsertEventSpace(ListEndMarker(ListSpan(ItemEventList(kGlobalObjectList, kRegionGlobalTexts))),
                             static_cast<int32_t>(title.size())),
            0);
  EndSongEdit();
  const Ptr32 list = ItemEventList(kGlobalObjectList, kRegionGlobalTexts);
  for (size_t i = 0; i < title.size(); ++i) {
    SetCellWord(list + i * kEventCellSize, title[i].word);
    SetCellData(list + i * kEventCellSize, title[i].data);
  }
  host::Store8(list, 15, 0x80 | 4 << 4 | 4);
  host::Store8(list, 20, 5);
  EditorWindowRef w(Window());
  w.SetViewFlags(static_cast<uint16_t>(w.ViewFlags() | kScoreViewPageView));
  SwitchScoreView(Window());
  const StaffRegion r = Find(&TextObjectRegion().item, kSelectGlobalTexts, list);
  ASSERT_NE(r.descriptor, nullptr);
  // The title stands at the page's top edge: pressed on its part inside
  // the content.
  FrameRect box;
  GetContentRect(Window(), &box, 0);
  const host::POINT at{r.x + r.w / 2, std::max(r.y + r.h / 2, box.y + 1)};
  ASSERT_LT(at.y, r.y + r.h) << "part of the title shows";
  DoublePress(at);
  EXPECT_EQ(LastScoreRegionHit().descriptor, &TextObjectRegion().item) << "the press was the title's";
  ASSERT_TRUE(score::ScoreTextEditOpen());
  EXPECT_EQ(TextBeingEdited(), ItemEventList(kGlobalObjectList, kRegionGlobalTexts));
  EXPECT_EQ(CurrentStaff().index, kSelectGlobalTexts);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// Every cell of the three parts, to tell that a press changed no byte.
std::vector<Cell> CellsOf(const std::vector<int32_t>& parts) {
  std::vector<Cell> out;
  for (int32_t p : parts) {
    const Ptr32 list = SeqEvents(p);
    const CellSpan span = ListSpan(list);
    for (Ptr32 c = list; span.Holds(c); c += kEventCellSize) {
      out.push_back({CellWord(c), CellData(c)});
      if (IsListEnd(span, c)) break;
    }
  }
  return out;
}

// The window as the program first opens it, with the last staff's note at
// the content's lower edge: the window is made just tall enough for the
// head's lowest row to be the content's last.
class LowerEdgeDragTest : public StaffRegionClicksTest {
 protected:
  void OpenAtLowerEdge() {
    parts_ = {Part(1, 72), Part(2, 67), Part(3, 64)};
    CompileArrangement();
    record = OpenWindowOfType(WT_SCORE, root);
    ASSERT_NE(record, nullptr);
    host::automation::RunUntilIdle();
    g_staffWindow = Window();
    host::RECT outer{};
    host::GetWindowRect(record->window, &outer);
    const StaffRegion head = NoteRegion(2);
    GetContentRect(Window(), &first_, 0);
    const int grow = head.y + head.h - (first_.y + first_.h);
    host::MoveWindow(record->window, 0, 0, outer.right - outer.left, outer.bottom - outer.top + grow, true);
    host::automation::RunUntilIdle();
    RunScoreRelayoutPass();
    RefreshScoreWindow(Window());
    head_ = NoteRegion(2);
    GetContentRect(Window(), &content_, 0);
    ASSERT_EQ(head_.y + head_.h, content_.y + content_.h) << "the head ends on the content's last row";
  }
  // A press at `at` held while the mouse rests there (moves to the same
  // point, 100 ms apart), then moved to `to` and rested there the same way
  // before the release.
  void HoldAndRest(host::POINT at, host::POINT to, int rests) {
    using namespace host::automation;
    EditorWindowRef(Window()).SetLeftButtonTool(kToolPointer);
    MouseMove(Screen(at));
    MouseDown(Button::Left, Screen(at));
    int64_t t = 0;
    for (int k = 0; k < rests; ++k) MouseMove(Screen(at), t += 100000);
    if (to.x != at.x || to.y != at.y)
      for (int k = 0; k < rests; ++k) MouseMove(Screen(to), t += 100000);
    MouseUp(Button::Left, Screen(to), t + 100000);
    RunFor(t + 200000);
    RunUntilIdle();
  }
  StaffRegion head_;
  FrameRect first_;  // the content at the window's first size
  FrameRect content_;
};

// A press on the head's last row, held without moving, is a drag that
// changes nothing: no byte of the song, no scroll position, no undo step.
TEST_F(LowerEdgeDragTest, AHeldPressThatNeverMovesLeavesTheNoteAndTheScroll) {
  OpenAtLowerEdge();
  const host::POINT at{head_.x + head_.w / 2, content_.y + content_.h - 1};
  // Selected first by a plain click, so that the held press has nothing to
  // select either.
  Press(at, kToolPointer);
  ASSERT_TRUE(IsCellSelected(NoteOf(parts_[2])));
  host::automation::RunFor(1000000);  // the next press is no double click
  // Without a pane state, and with the one a drawing of the window at its
  // first size left behind (its bottom above the mouse).
  for (const bool leftOver : {false, true}) {
    SCOPED_TRACE(leftOver ? "a pane left behind" : "no pane state");
    ResetUndoForTesting();
    const std::string undoBefore = GetUndoName() ? GetUndoName() : "";
    const std::vector<Cell> before = CellsOf(parts_);
    const EditorWindowRef w(Window());
    const int32_t scrollX = w.ScrollX(), scrollY = w.ScrollY();
    ResetScoreDragForTesting();
    CurrentPane() = leftOver ? PaneState{first_.y, first_.h} : PaneState{};
    HoldAndRest(at, at, 8);
    CurrentPane() = PaneState{};
    EXPECT_EQ(LastScoreRegionHit().descriptor, &ScoreHitRegions().note.item);
    EXPECT_EQ(LastScoreRegionHit().line, 2);
    ASSERT_TRUE(LastScoreDrag().started) << "the held press dragged";
    EXPECT_GT(LastScoreDrag().passes, 4) << "the drag saw the mouse rest";
    EXPECT_FALSE(LastScoreDrag().last.Any());
    EXPECT_EQ(w.ScrollX(), scrollX);
    EXPECT_EQ(w.ScrollY(), scrollY);
    const std::vector<Cell> after = CellsOf(parts_);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(after[i].word, before[i].word) << "cell " << i;
      EXPECT_EQ(after[i].data, before[i].data) << "cell " << i;
    }
    EXPECT_EQ(Data1OfWord(CellData(NoteOf(parts_[2]))), 64) << "still E4";
    EXPECT_EQ(GetUndoName() ? std::string(GetUndoName()) : "", undoBefore) << "no undo step";
    host::automation::RunFor(1000000);
  }
}

// The same press taken below the content and rested there scrolls the
// window down: the drag's auto-scroll still runs beyond the edge.
TEST_F(LowerEdgeDragTest, ADragThatLeavesTheContentScrolls) {
  OpenAtLowerEdge();
  const host::POINT at{head_.x + head_.w / 2, content_.y + content_.h - 1};
  const EditorWindowRef w(Window());
  const int32_t scrollY = w.ScrollY();
  ResetScoreDragForTesting();
  HoldAndRest(at, {at.x, content_.y + content_.h + 10}, 8);
  ASSERT_TRUE(LastScoreDrag().started);
  EXPECT_GT(w.ScrollY(), scrollY) << "scrolled down while the mouse rested below the content";
}

}  // namespace
}  // namespace orvandel::testing
