// The linear view places its objects by the column table: positions map to
// x through the table's columns (their x for chords, their left edges for
// what begins a column), the score window's walk registers every head at
// its column's x, and the first chord past the walked range still gets the
// tie that leads into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "editors/common/time_axis.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/signature_drawing.h"
#include "score/layout/column_record.h"
#include "score/layout/linear_columns.h"
#include "score/layout/score_position_map.h"
#include "score/model/symbol_sets.h"
#include "score/window/score_draw_pass.h"
#include "tests/host/gdi_test_util.h"
#include "tests/score/draw/display_list_drawing_support.h"
#include "tests/score/layout/notation_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int kMapCanvasW = 1400, kMapCanvasH = 600;

class ScorePositionMapTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    InitExtendedLayout(WorkingFormat());
  }
  void TearDown() override {
    if (canvas_) {
      Port().dc = savedDc_;
      Port().colorOutputSuppressed = false;
      canvas_.reset();
    }
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    NotationFixture::TearDown();
  }
  EditorWindowPtr W() const { return window->address(); }
  void Layout() {
    EditorWindowRef(W()).SetWidth(static_cast<int16_t>(kMapCanvasW));
    ScoreWindowRef(W()).SetLaidOutExtent(0);
    LayoutLinearColumns(W());
    ScoreWindowRef(W()).SetRefreshFlags(0);
  }
  std::vector<ColumnRef> Columns() const {
    std::vector<ColumnRef> all;
    const Handle table = ScoreWindowRef(W()).LayoutBlock();
    for (int i = 0; i < ColumnCount(W()); ++i) all.push_back(ColumnRef::At(HandleData(table), i));
    return all;
  }
  // The window position of a column and its x in pixels.
  int32_t Relative(ColumnRef c) const { return c.Position() - WindowSeqStartOf(W()); }
  int64_t Pixels(int64_t units) const { return (units * LinearLayoutPpi(W())) >> 10; }
  static void Clip(int right, int bottom) {
    orvandel::Walk().clipLeft = 0;
    orvandel::Walk().clipTop = 0;
    orvandel::Walk().clipRight = right;
    orvandel::Walk().clipBottom = bottom;
  }
  std::vector<RecordedRegion> NoteRegions(const RecordingSink& sink) const {
    std::vector<RecordedRegion> notes;
    for (const RecordedRegion& r : sink.regions)
      if (r.descriptor == &ScoreHitRegions().note.item) notes.push_back(r);
    return notes;
  }
  void UseCanvas() {
    canvas_ = std::make_unique<host::gditest::DibCanvas>(kMapCanvasW, kMapCanvasH);
    canvas_->Fill(0x00FFFFFF);
    savedDc_ = Port().dc;
    Port().dc = canvas_->dc;
    // No offscreen buffer and no paper: the walk draws onto the canvas.
    Port().colorOutputSuppressed = true;
  }
  bool Ink(int x, int y) const {
    if (x < 0 || y < 0 || x >= kMapCanvasW || y >= kMapCanvasH) return false;
    return (canvas_->At(x, y) & 0x00FFFFFF) != 0x00FFFFFF;
  }

  std::unique_ptr<host::gditest::DibCanvas> canvas_;
  host::HDC savedDc_ = 0;
};

TEST_F(ScorePositionMapTest, PositionsMapToXThroughTheColumnTable) {
  // Treble chords at 0, 960 and 1920; bass notes at 0, 480 and 1920.
  const int32_t n = Staff(Join({NoteAt(0, 72, 960), NoteAt(0, 48, 480), NoteAt(480, 50, 1440), NoteAt(960, 74, 960),
                                NoteAt(1920, 72, 1920), NoteAt(1920, 45, 1920)}),
                          1, 4);
  Show(n);
  Layout();
  const std::vector<ColumnRef> columns = Columns();
  ASSERT_EQ(columns.size(), 4u);
  ASSERT_TRUE(ScorePositionAxis(W()).map);
  EXPECT_EQ(ScorePositionAxis(W()).multiplier, LinearLayoutPpi(W()));
  const int64_t origin = TimeAxisOrigin(W());
  for (const ColumnRef& c : columns) {
    SCOPED_TRACE((c.Position() - kBar1) / kTicks);
    EXPECT_EQ(PositionToX(W(), Relative(c)), origin + Pixels(c.X()));
    EXPECT_EQ(PositionToXLeft(W(), Relative(c)), origin + Pixels(int64_t{c.X()} - c.Width()));
    // Back from x: the column's position lies in the pixel its x names.
    const int32_t x = static_cast<int32_t>(origin + Pixels(c.X()));
    EXPECT_LE(XToPosition(W(), x), Relative(c));
    EXPECT_GT(XToPosition(W(), x + 1), Relative(c));
  }
  // Between two columns the x is interpolated, whatever the time between:
  // half way from 480 to 960 lies half way between their x.
  const int32_t middle = (Relative(columns[1]) + Relative(columns[2])) / 2;
  EXPECT_NEAR(PositionToX(W(), middle), origin + Pixels((int64_t{columns[1].X()} + columns[2].X()) / 2), 1);
  // The columns are not linear in time: 480 ticks take less room than the
  // 960 that follow them only because of the duration space.
  EXPECT_NE(PositionToX(W(), Relative(columns[3])) - PositionToX(W(), Relative(columns[2])),
            2 * (PositionToX(W(), Relative(columns[2])) - PositionToX(W(), Relative(columns[1]))));
}

TEST_F(ScorePositionMapTest, OnlyALinearScoreWindowWithAWholeTableHasAMap) {
  const int32_t n = Staff(NoteLine(0, 960, 4, 960, {72}));
  Show(n);
  // A layout block never laid out holds no end record.
  EXPECT_FALSE(ScorePositionAxis(W()).map);
  Layout();
  EXPECT_TRUE(ScorePositionAxis(W()).map);
  // The page view has its own tables.
  EditorWindowRef(W()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(W()).ViewFlags() | 0x0800));
  EXPECT_FALSE(ScorePositionAxis(W()).map);
  EditorWindowRef(W()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(W()).ViewFlags() & ~0x0800));
  EXPECT_TRUE(ScorePositionAxis(W()).map);
  // Another window type, and no window at all.
  TestEditorWindow arrange(static_cast<int16_t>(n), 8321);
  EXPECT_FALSE(ScorePositionAxis(arrange.address()).map);
  EXPECT_FALSE(ScorePositionAxis(0).map);
}

ScoreAxis NoMapButAScale(EditorWindowPtr) {
  ScoreAxis axis;
  axis.multiplier = 3;
  return axis;
}

// The time axis asks the score for the map of the window's view, nothing
// installed: the linear view's column table, none in the page view outside
// its walk (the page walk's own line map then), none for other windows.
TEST_F(ScorePositionMapTest, TheTimeAxisTakesTheMapOfTheScoreWindowsView) {
  const int32_t n = Staff(NoteLine(0, 960, 4, 960, {72}));
  Show(n);
  Layout();
  const ScoreAxis linear = ScoreAxisOf(W());
  ASSERT_TRUE(linear.map);
  EXPECT_EQ(linear.map.entries, ScorePositionAxis(W()).map.entries);
  EXPECT_EQ(linear.map.count, ScorePositionAxis(W()).map.count);
  EXPECT_EQ(linear.multiplier, LinearLayoutPpi(W()));
  EXPECT_EQ(linear.shift, 10);
  const std::vector<ColumnRef> columns = Columns();
  ASSERT_GE(columns.size(), 2u);
  EXPECT_EQ(PositionToX(W(), Relative(columns[1])), TimeAxisOrigin(W()) + Pixels(columns[1].X()));

  // The page view: no line is being drawn, so no map and the linear formula.
  EditorWindowRef(W()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(W()).ViewFlags() | 0x0800));
  EXPECT_FALSE(ScoreAxisOf(W()).map);
  const int32_t tpp = WindowTicksPerPixel(W());
  EXPECT_EQ(PositionToX(W(), kBar1 + 960 * 256), TimeAxisOrigin(W()) + 960 / tpp);
  EditorWindowRef(W()).SetViewFlags(static_cast<uint16_t>(EditorWindowRef(W()).ViewFlags() & ~0x0800));
  EXPECT_TRUE(ScoreAxisOf(W()).map);

  // Other windows have none, even with the page view's flag.
  TestEditorWindow list(static_cast<int16_t>(n), 8321);
  EditorWindowRef(list.address()).SetViewFlags(0x0800);
  EXPECT_FALSE(ScoreAxisOf(list.address()).map);
  EXPECT_FALSE(ScoreAxisOf(0).map);

  // A test's source answers for every window until it is taken away.
  SetScoreAxisSource(NoMapButAScale);
  EXPECT_FALSE(ScoreAxisOf(W()).map);
  EXPECT_EQ(ScoreAxisOf(W()).multiplier, 3);
  SetScoreAxisSource(nullptr);
  EXPECT_EQ(ScoreAxisOf(W()).map.entries, linear.map.entries);
}

TEST_F(ScorePositionMapTest, TheWalkRegistersEveryHeadAtItsColumnsX) {
  // One bar of quarters C5 E5 G5 C6 and a bar of a half and two quarters.
  const int32_t n = Staff(Join({NoteLine(0, 960, 4, 960, {72, 76, 79, 84}), NoteAt(3840, 74, 1920),
                                NoteAt(5760, 71, 960), NoteAt(6720, 72, 960)}),
                          2);
  Show(n);
  Layout();
  Clip(kMapCanvasW, kMapCanvasH);
  RecordingSink sink;
  ScoreDrawPassIn(W(), kPassRegions, &sink);
  const std::vector<RecordedRegion> heads = NoteRegions(sink);
  const std::vector<ColumnRef> columns = Columns();
  ASSERT_EQ(columns.size(), 7u);
  ASSERT_EQ(heads.size(), columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(heads[i].x, PositionToX(W(), Relative(columns[i])));
    if (i > 0) {
      EXPECT_GT(heads[i].x, heads[i - 1].x + heads[i - 1].w);
    }
  }
  // The clef stands in the first column's room, left of its head; the
  // staff's lines begin at that column's left edge.
  const RecordedRegion* clef = nullptr;
  const RecordedRegion* staff = nullptr;
  for (const RecordedRegion& r : sink.regions) {
    if (r.descriptor == &SignatureHitRegions().clef.item && !clef) clef = &r;
    if (r.descriptor == &ScoreHitRegions().staff.item && !staff) staff = &r;
  }
  ASSERT_NE(clef, nullptr);
  ASSERT_NE(staff, nullptr);
  EXPECT_GE(clef->x, PositionToXLeft(W(), Relative(columns[0])) - 1);
  EXPECT_LE(clef->x + clef->w, heads[0].x);
  EXPECT_EQ(staff->x, PositionToXLeft(W(), Relative(columns[0])));
}

TEST_F(ScorePositionMapTest, TheChordPastTheRangeGetsTheTieIntoIt) {
  // Quarters on beats 1 to 3 and a half note from beat 4 over the bar line:
  // a quarter tied to a quarter at bar 2.
  const int32_t n = Staff(Join({NoteLine(0, 960, 3, 960, {72}), NoteAt(2880, 72, 1920), NoteAt(4800, 72, 960),
                                NoteAt(5760, 72, 1920)}),
                          2);
  Show(n);
  Layout();
  const std::vector<ColumnRef> columns = Columns();
  ASSERT_GE(columns.size(), 5u);
  ASSERT_EQ(columns[4].Position(), At(3840));
  // A clip ending at beat 2 walks bar 1 only: the range ends at bar 2.
  const int clipRight = PositionToX(W(), Relative(columns[1]));
  Clip(clipRight, kMapCanvasH);
  RecordingSink sink;
  ScoreDrawPassIn(W(), kPassRegions, &sink);
  ASSERT_EQ(LastScoreDrawPass().rangeEnd, At(3840));
  const std::vector<RecordedRegion> heads = NoteRegions(sink);
  ASSERT_EQ(heads.size(), 4u) << "the four chords of bar 1";
  EXPECT_EQ(LastScoreDrawPass().pastEndPosition, At(3840));
  const RecordedRegion& last = heads.back();
  UseCanvas();
  ScoreDrawPassIn(W(), kPassDraw, nullptr);
  // Between the last head of bar 1 and the left edge of bar 2's column
  // only the tie stands off the staff lines.
  const int left = last.x + last.w + 1, right = PositionToXLeft(W(), Relative(columns[4])) - 1;
  ASSERT_GT(right, left + 4);
  const int s = last.h;
  const int mid = last.y + last.h / 2;
  int tieInk = 0;
  for (int y = mid - 3 * s; y <= mid + 3 * s; ++y) {
    // Rows of staff lines hold ink all along; leave them out.
    bool line = true;
    for (int x = left; x < right && line; ++x) line = Ink(x, y);
    if (line) continue;
    for (int x = left; x < right; ++x) tieInk += Ink(x, y);
  }
  EXPECT_GT(tieInk, (right - left) / 2) << "the tie into bar 2 is drawn";
}

}  // namespace
}  // namespace orvandel::testing
