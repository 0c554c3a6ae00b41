// Slurs and hairpins dropped from the palette and drawn: the palette's
// template inserted at a note of a staff, the staff interpreted, and its
// two-point object drawn alone on a 32-bit canvas at zoom steps 3, 5 and
// 8; its ends stand at the notes it spans at the drop's height, a slur bends to the side its
// entry names and a hairpin opens toward its louder end.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "editors/common/time_axis.h"
#include "editors/event_list/default_events.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/preferences.h"
#include "score/draw/chord_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/score_points.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "score/model/symbol_sets.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_insert.h"
#include "song/event_cells.h"
#include "song/undo.h"
#include "tests/host/gdi_test_util.h"
#include "tests/score/draw/display_list_drawing_support.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

constexpr int kCanvasW = 520, kCanvasH = 240, kTop = 100;
// The template's length: 41 quarters.
constexpr int kTemplateTicks = 0x99C000 / kTicks;

// 40 pixels left of bar 1, a quarter 10 pixels wide.
int32_t DropX(int32_t position) { return 40 + (position - kBar1) / (kTicks * 96); }

class TwoPointDropDrawingTest : public PageLayoutFixture {
 protected:
  void SetUp() override {
    PageLayoutFixture::SetUp();
    ResetPartboxForTesting();
    ResetPartboxInsertForTesting();
    ResetDefaultEvents();
    InitPartbox(0);
    ResetUndoForTesting();
    Preferences().SetUndoUnasked(true);
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    InitExtendedLayout(WorkingFormat());
    canvas_ = std::make_unique<host::gditest::DibCanvas>(kCanvasW, kCanvasH);
    savedDc_ = Port().dc;
    Port().dc = canvas_->dc;
    orvandel::Walk().clipRight = kCanvasW;
    orvandel::Walk().clipBottom = kCanvasH;
  }
  void TearDown() override {
    Port().dc = savedDc_;
    canvas_.reset();
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    Preferences().SetUndoUnasked(false);
    ResetUndoForTesting();
    ResetPartboxInsertForTesting();
    ResetPartboxForTesting();
    PageLayoutFixture::TearDown();
  }
  EditorWindowPtr W() { return window->address(); }

  // Two notes at pitch 72, at tick 0 and where the template ends, in the
  // linear view.
  void ShowNotes() {
    n_ = Staff(Join({NoteAt(0, 72, 960), NoteAt(kTemplateTicks, 72, 960)}), 12);
    Show(n_);
    ScoreWindowRef(W()).SetHeadroom(250);
    ASSERT_EQ(BuildStaffList(W()), 0);
    EditorWindowRef w(W());
    w.SetToolbarHeight(0);
    w.SetBoxY(0);
    w.SetScrollY(0);
    w.SetScrollX(0);
    w.SetCachedHeight(100000);
    InterpretStaff(0, 0x7F000000, 0);
  }
  // The window row `halves` half staff spaces below the staff's top line.
  int Y(int halves) {
    EXPECT_EQ(SelectStaff(0), 1);
    const int ppi = ScoreScale().ppi;
    const int s = std::max(1, CurrentStaff().staffSpace * ppi / 1024);
    return static_cast<int>(int64_t{Line(0).Y()} * ppi / 1024) + halves * s / 2;
  }
  // Drops entry `entry` of the slurs and hairpins at the first note, one
  // and a half staff spaces below the top line; point_ is where the drop's
  // point lies.
  void DropAtTheFirstNote(int entry) {
    PartboxTemplate t = BuildPartboxTemplate(W(), 8, entry, false);
    const int x = ClockToX(W(), At(0)), y = Y(3);
    ASSERT_EQ(ScorePointFromWindow(W(), x + t.offsetX, y + t.offsetY, &point_, -1, t.grid, t.placing), 1);
    ASSERT_LT(point_.yOffset, -16) << "below the staff's second line";
    const PartboxPlace p = PlacePartboxTemplate(W(), t, x, y);
    ASSERT_TRUE(p.found);
    ASSERT_EQ(CommitPartboxInsert(W(), t, p), 1);
    // What the edit's notice does: the staff is interpreted again.
    ClearDisplayListsOfSequence(n_);
  }
  // Interprets the staff at a zoom step and draws its two-point objects
  // alone (staff lines and notes would hide what they draw).
  void DrawTwoPointObjects(int step) {
    SetScoreResolution(ZoomStepPpi(step));
    SetStaffSizeMetrics(10);
    Interpret(n_);
    ASSERT_EQ(SelectStaff(0), 1);
    ScoreDrawContext& c = ScoreDraw();
    c.top = kTop;
    c.space = CurrentStaffMetrics().pixelSpace;
    c.lines = 5;
    c.height = 4 * c.space;
    c.firstEvent = CurrentStaff().firstEvent;
    c.lineStart = CurrentStaff().start;
    c.lineEnd = CurrentStaff().end;
    c.visibleStart = c.lineStart;
    c.visibleEnd = c.lineEnd;
    c.toX = DropX;
    c.sink = &regions_;
    canvas_->Fill(0x00FFFFFF);
    ScopedDrawingPass p(kPassDraw);
    int objects = 0;
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next()) {
      if (o.Kind() != kObjectTwoPoint) continue;
      DrawDisplayObject(o);
      ++objects;
    }
    EXPECT_EQ(objects, 1);
  }
  // The heads' x ranges of the staff's chords, in order.
  std::vector<std::pair<int, int>> Heads() {
    std::vector<std::pair<int, int>> out;
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next()) {
      if (o.Kind() != kObjectChord) continue;
      const ChordGeometry g = MeasureChord(o);
      out.push_back({g.HeadX(o.Note(0)), g.HeadX(o.Note(0)) + g.w});
    }
    return out;
  }
  bool Ink(int x, int y) const {
    if (x < 0 || y < 0 || x >= kCanvasW || y >= kCanvasH) return false;
    return (canvas_->At(x, y) & 0x00FFFFFF) != 0x00FFFFFF;
  }
  int InkIn(int x, int y, int w, int h) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += Ink(i, j);
    return n;
  }
  // The first and last columns with ink, -1 when none.
  std::pair<int, int> InkColumns() const {
    int first = -1, last = -1;
    for (int x = 0; x < kCanvasW; ++x)
      if (InkIn(x, 0, 1, kCanvasH) > 0) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }
  // The rows with ink in column x.
  std::pair<int, int> InkRows(int x) const {
    int first = -1, last = -1;
    for (int y = 0; y < kCanvasH; ++y)
      if (Ink(x, y)) {
        if (first < 0) first = y;
        last = y;
      }
    return {first, last};
  }

  // The drop's offsets as pixels at the drawing's staff space.
  int DropRow() const { return kTop - point_.yOffset * ScoreDraw().space / 16; }
  int DropShift() const { return point_.xOffset * ScoreDraw().space / 16; }

  int32_t n_ = 0;
  ScorePoint point_{};
  std::unique_ptr<host::gditest::DibCanvas> canvas_;
  host::HDC savedDc_ = 0;
  RecordingSink regions_;
};

TEST_F(TwoPointDropDrawingTest, ADroppedSlurRunsFromNoteToNoteBendingToItsSide) {
  ShowNotes();
  struct Case {
    int entry;
    int side;  // -1 up, 1 down (window rows grow downward)
  };
  const Case cases[] = {{2, 1}, {3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "entry " << c.entry);
    const std::vector<uint8_t> before = [&] {
      const Ptr32 list = SeqEvents(n_);
      const uint8_t* p = host::HostPtr(list);
      return std::vector<uint8_t>(p, p + ::orvandel::ListBytes(list) + kEventCellSize);
    }();
    DropAtTheFirstNote(c.entry);
    for (int step : {3, 5, 8}) {
      SCOPED_TRACE(step);
      DrawTwoPointObjects(step);
      ASSERT_FALSE(HasFatalFailure());
      const int s = ScoreDraw().space;
      const std::vector<std::pair<int, int>> heads = Heads();
      ASSERT_EQ(heads.size(), 2u);
      // Its ends: at the first and the last note, within a staff space.
      const auto [left, right] = InkColumns();
      ASSERT_GE(left, 0) << "the slur draws";
      EXPECT_LE(std::abs(left - DropX(At(0)) - DropShift()), 2);
      EXPECT_LE(std::abs(right - DropX(At(kTemplateTicks)) - DropShift()), 2);
      EXPECT_GE(left, heads[0].first - s);
      EXPECT_LE(left, heads[0].second + s);
      EXPECT_GE(right, heads[1].first - s);
      EXPECT_LE(right, heads[1].second + s);
      // Both ends at the drop's height, below the top line.
      const int row = DropRow();
      EXPECT_GT(row, kTop + s);
      EXPECT_GT(InkIn(left, row - 2, 2, 5), 0);
      EXPECT_GT(InkIn(right - 1, row - 2, 2, 5), 0);
      EXPECT_EQ(InkIn(0, kTop - 1, kCanvasW, 3), 0) << "nothing on the top line";
      // The middle bends 3/4 of a staff space to its side, the rest of the
      // curve stays on that side of the line between its ends.
      const int middle = (left + right) / 2;
      const auto [top, bottom] = InkRows(middle);
      const int bend = c.side > 0 ? bottom - row : row - top;
      EXPECT_GE(bend, 3 * s / 4 - 2);
      EXPECT_LE(bend, 3 * s / 4 + s / 4 + 3);
      if (c.side > 0) EXPECT_EQ(InkIn(0, 0, kCanvasW, row - 2), 0);
      else EXPECT_EQ(InkIn(0, row + 3, kCanvasW, kCanvasH - row - 3), 0);
    }
    DoUndo();
    const Ptr32 list = SeqEvents(n_);
    const uint8_t* p = host::HostPtr(list);
    EXPECT_EQ(std::vector<uint8_t>(p, p + ::orvandel::ListBytes(list) + kEventCellSize), before);
  }
}

TEST_F(TwoPointDropDrawingTest, ADroppedHairpinOpensFromTheFirstNoteToTheLast) {
  ShowNotes();
  for (int entry : {0, 1}) {
    SCOPED_TRACE(entry ? "decrescendo" : "crescendo");
    DropAtTheFirstNote(entry);
    for (int step : {3, 5, 8}) {
      SCOPED_TRACE(step);
      DrawTwoPointObjects(step);
      ASSERT_FALSE(HasFatalFailure());
      const int s = ScoreDraw().space;
      const auto [left, right] = InkColumns();
      ASSERT_GE(left, 0) << "the hairpin draws";
      EXPECT_LE(std::abs(left - DropX(At(0)) - DropShift()), 2);
      EXPECT_LE(std::abs(right - DropX(At(kTemplateTicks)) - DropShift()), 2);
      // Closed at the softer end at the drop's height; open by half a
      // staff space to both sides at the louder end.
      const int row = DropRow();
      EXPECT_GT(row, kTop + s);
      const int closed = entry ? right : left, open = entry ? left : right;
      const auto [closedTop, closedBottom] = InkRows(closed);
      EXPECT_LE(closedBottom - closedTop, std::max(3, s / 4));
      EXPECT_LE(std::abs((closedTop + closedBottom) / 2 - row), 2);
      const auto [openTop, openBottom] = InkRows(open);
      EXPECT_GE(openBottom - openTop, s - 3);
      EXPECT_LE(openBottom - openTop, s + 4);
      EXPECT_LE(std::abs((openTop + openBottom) / 2 - row), 2) << "around the drop's height";
      EXPECT_FALSE(Ink(open, (openTop + openBottom) / 2)) << "open between its lines";
    }
    DoUndo();
  }
}

}  // namespace
}  // namespace orvandel::testing
