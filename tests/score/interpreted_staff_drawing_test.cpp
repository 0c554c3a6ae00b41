// Staves made by interpretation and drawn by the display-list walk on a
// 32-bit canvas at zoom steps 3, 5 and 8: one walk registers a note region
// at each head that hands ClickNote its note's event, draws each head at
// the row its pitch gives, and draws the rest that fills the bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/hit_region_clicks.h"
#include "score/draw/symbol_sets.h"
#include "tests/host/gdi_test_util.h"
#include "tests/score/display_list_drawing_support.h"
#include "tests/score/notation_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int kCanvasW = 480, kCanvasH = 240, kTop = 100;

// 40 pixels left of bar 1, a quarter 60 pixels wide.
int32_t StaffX(int32_t position) { return 40 + (position - kBar1) / (kTicks * 16); }

class InterpretedStaffDrawingTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreScaleForTesting();
    FreeSymbolSetsForTesting();
    ResetScoreDrawingForTesting();
    ResetWalkContextForTesting();
    InitExtendedLayout(WorkingFormat());
    canvas_ = std::make_unique<host::gditest::DibCanvas>(kCanvasW, kCanvasH);
    canvas_->Fill(0x00FFFFFF);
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
    NotationFixture::TearDown();
  }

  // Interprets the staff and walks its display list once in `pass`.
  void WalkStaff(int32_t n, int pass) {
    Interpret(n);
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
    c.toX = StaffX;
    c.sink = &regions_;
    ScopedDrawingPass p(pass);
    ResetBeamState();
    DrawStaffLines(0);
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next()) DrawDisplayObject(o);
  }
  static void UseZoomStep(int step) {
    SetScoreResolution(ZoomStepPpi(step));
    SetStaffSizeMetrics(10);
  }
  bool Ink(int x, int y) const { return (canvas_->At(x, y) & 0x00FFFFFF) != 0x00FFFFFF; }

  std::unique_ptr<host::gditest::DibCanvas> canvas_;
  host::HDC savedDc_ = 0;
  RecordingSink regions_;
};

// Staff positions in the treble clef, from the top line (F5) down.
int TreblePosition(int pitch) {
  switch (pitch) {
    case 77: return 0;
    case 76: return -1;
    case 74: return -2;
    case 72: return -3;
    case 71: return -4;
    case 67: return -6;
    case 64: return -8;
    case 60: return -10;
    default: return 99;
  }
}

TEST_F(InterpretedStaffDrawingTest, EachHeadIsANoteRegionWithItsEventAtThePitchesRow) {
  const int32_t n = Staff(NoteLine(0, 960, 4, 960, {60, 64, 72, 77}));
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    regions_.regions.clear();
    WalkStaff(n, kPassRegions);
    ASSERT_FALSE(HasFatalFailure());
    const int s = ScoreDraw().space;
    const int pitches[] = {60, 64, 72, 77};
    int notes = 0;
    for (const RecordedRegion& r : regions_.regions) {
      if (r.descriptor != &ScoreHitRegions().note.item) continue;
      ASSERT_LT(notes, 4);
      EXPECT_EQ(As<RoutineItem>(r.descriptor)->click, &ClickNote);
      // The region's event is the note at that place.
      Ptr32 cell = CurrentStaff().firstEvent + static_cast<uint32_t>(r.data - host::HostPtr(CurrentStaff().firstEvent));
      EXPECT_EQ(Data1OfWord(CellData(cell)), pitches[notes]);
      EXPECT_EQ(PositionOfWord(CellWord(cell)), At(960 * notes));
      // Its box is centred on the row of the pitch.
      EXPECT_EQ(r.y + r.h / 2, kTop - TreblePosition(pitches[notes]) * s / 2);
      EXPECT_EQ(r.h, s);
      EXPECT_EQ(r.x, StaffX(At(960 * notes)));
      ++notes;
    }
    EXPECT_EQ(notes, 4);
    for (int y = 0; y < kCanvasH; ++y)
      for (int x = 0; x < kCanvasW; ++x) ASSERT_FALSE(Ink(x, y)) << "pass 0 drew at " << x << "," << y;
  }
}

TEST_F(InterpretedStaffDrawingTest, HeadsStemsLedgerLineAndTheRestAreDrawn) {
  // G4, C5 and C4 quarters; a quarter rest fills the bar.
  const int32_t n = Staff(NoteLine(0, 960, 3, 960, {67, 72, 60}));
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    canvas_->Fill(0x00FFFFFF);
    WalkStaff(n, kPassDraw);
    ASSERT_FALSE(HasFatalFailure());
    const int s = ScoreDraw().space;
    const int w = CurrentStaffMetrics().blackHeadWidth;
    const int pitches[] = {67, 72, 60};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(pitches[i]);
      int x = StaffX(At(960 * i)), y = kTop - TreblePosition(pitches[i]) * s / 2;
      EXPECT_TRUE(Ink(x + w / 2, y)) << "head centre";
      // Stems: G4 below the middle line up on the right, C5 above it down on the left.
      if (pitches[i] == 67) {
        EXPECT_TRUE(Ink(x + w - 1, y - 2 * s));
      }
      if (pitches[i] == 72) {
        EXPECT_TRUE(Ink(x, y + 2 * s));
      }
    }
    // C4's ledger line one space below the bottom line, left of its head.
    const int c4 = StaffX(At(1920));
    const int wide = CurrentStaffMetrics().wideHeadWidth[2];
    EXPECT_TRUE(Ink(c4 - (wide - w) / 2 + 1, kTop + 5 * s));
    EXPECT_FALSE(Ink(c4 - (wide - w) / 2 - 3, kTop + 5 * s));
    // The quarter rest at the bar's last beat.
    const int rest = StaffX(At(2880));
    int restInk = 0;
    for (int y = kTop; y < kTop + 4 * s; ++y)
      for (int x = rest; x < rest + 2 * w; ++x) restInk += Ink(x, y) && !Ink(rest - 3, y);
    EXPECT_GT(restInk, s);
  }
}

}  // namespace
}  // namespace orvandel::testing
