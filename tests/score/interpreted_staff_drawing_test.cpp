// Staves made by interpretation and drawn by the display-list walk on a
// 32-bit canvas at zoom steps 3, 5 and 8: one walk registers a note region
// at each head that hands ClickNote its note's event, draws each head at
// the row its pitch gives, and draws the rest that fills the bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "score/draw/chord_drawing.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/selection_feedback.h"
#include "score/edit/hit_region_clicks.h"
#include "score/model/symbol_sets.h"
#include "tests/host/gdi_test_util.h"
#include "tests/score/draw/display_list_drawing_support.h"
#include "tests/score/layout/notation_test_support.h"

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
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> all;
    for (int y = 0; y < kCanvasH; ++y)
      for (int x = 0; x < kCanvasW; ++x) all.push_back(canvas_->At(x, y) & 0x00FFFFFF);
    return all;
  }
  // The walk of the staff interpreted last, in the current pass.
  static void WalkAgain(void*) {
    ResetBeamState();
    DrawStaffLines(0);
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next()) DrawDisplayObject(o);
  }
  // The chords of the staff's list, in order.
  static std::vector<DisplayObjectRef> Chords() {
    std::vector<DisplayObjectRef> all;
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next())
      if (o.Kind() == kObjectChord) all.push_back(o);
    return all;
  }
  // Where the ink of a stem column ends, walking from y away from the head.
  int StemEnd(int x, int y, bool up) const {
    int step = up ? -1 : 1;
    while (Ink(x, y + step)) y += step;
    return y;
  }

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

TEST_F(InterpretedStaffDrawingTest, BeamsJoinTheStemsOfEachGroupAndNoOther) {
  // Four eighths G A B C, then a half note: one group of four.
  const int32_t n = Staff(Join({NoteLine(0, 480, 4, 480, {67, 69, 71, 72}), NoteAt(1920, 67, 1920)}));
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    canvas_->Fill(0x00FFFFFF);
    WalkStaff(n, kPassDraw);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<DisplayObjectRef> chords = Chords();
    ASSERT_EQ(chords.size(), 5u);
    for (int i = 0; i < 4; ++i) ASSERT_NE(chords[static_cast<size_t>(i)].BeamCounts(), 0) << i;
    EXPECT_EQ(chords[4].BeamCounts(), 0);
    // Each stem reaches the beam; at the middle between two stems the beam
    // line lies between their ends.
    std::vector<int> stemX, ends;
    for (int i = 0; i < 4; ++i) {
      ChordGeometry g = MeasureChord(chords[static_cast<size_t>(i)]);
      stemX.push_back(g.StemX());
      ends.push_back(StemEnd(g.StemX(), g.NoteY(g.up ? g.lowest : g.highest), g.up));
      // The stem is at least the default length of 3.5 spaces.
      EXPECT_GE(std::abs(ends.back() - g.NoteY(g.up ? g.lowest : g.highest)), 7 * g.s / 2 - 1) << i;
    }
    for (int i = 0; i < 3; ++i) {
      int mid = (stemX[static_cast<size_t>(i)] + stemX[static_cast<size_t>(i) + 1]) / 2;
      int y = (ends[static_cast<size_t>(i)] + ends[static_cast<size_t>(i) + 1]) / 2;
      EXPECT_GT(InkIn(mid, y - 2, 1, 5), 0) << "beam between chords " << i << " and " << i + 1;
    }
    // Nothing joins the last eighth to the half note.
    ChordGeometry half = MeasureChord(chords[4]);
    int gap = (stemX[3] + half.x) / 2;
    EXPECT_EQ(InkIn(gap, ends[3] - 2, 1, 5), 0);
  }
}

TEST_F(InterpretedStaffDrawingTest, TiedNotesAreJoinedByArcsAgainstTheStem) {
  // A G4 from the second eighth over the bar line: an eighth, a dotted half
  // and a dotted quarter, tied.
  const int32_t n = Staff(NoteAt(480, 67, 4800), 2);
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    canvas_->Fill(0x00FFFFFF);
    WalkStaff(n, kPassStaves);
    std::vector<uint32_t> lines = Pixels();
    canvas_->Fill(0x00FFFFFF);
    WalkStaff(n, kPassDraw);
    ASSERT_FALSE(HasFatalFailure());
    // Ink of the box that is not the staff lines'.
    auto offLines = [&](int x, int y, int w, int h) {
      int ink = 0;
      for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) ink += Ink(i, j) && lines[static_cast<size_t>(j * kCanvasW + i)] == 0x00FFFFFF;
      return ink;
    };
    std::vector<DisplayObjectRef> chords = Chords();
    ASSERT_GE(chords.size(), 3u);
    int ties = 0;
    for (size_t i = 1; i < chords.size(); ++i) {
      if (!(chords[i].Note(0).HeadKind() & 0x80)) continue;
      ++ties;
      ChordGeometry from = MeasureChord(chords[i - 1]), to = MeasureChord(chords[i]);
      int s = to.s;
      int mid = (from.x + from.w + to.x) / 2;
      int y = to.NoteY(chords[i].Note(0).StaffPosition());
      // Stems up: the tie lies below the heads, within two spaces and a half.
      ASSERT_TRUE(to.up);
      EXPECT_GT(offLines(mid - 1, y + 1, 3, 5 * s / 2), 0) << "tie into chord " << i;
      EXPECT_EQ(offLines(mid - 1, y - 2 * s, 3, 2 * s - s / 2), 0) << "nothing above, chord " << i;
    }
    EXPECT_EQ(ties, 2);
  }
}

TEST_F(InterpretedStaffDrawingTest, ATripletGetsItsBracketAboveTheNotes) {
  const int32_t n = Staff(NoteLine(0, 320, 3, 320, {72, 74, 76}));
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    canvas_->Fill(0x00FFFFFF);
    WalkStaff(n, kPassDraw);
    ASSERT_FALSE(HasFatalFailure());
    bool tuplet = false;
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next())
      tuplet = tuplet || o.Kind() == kObjectTuplet;
    ASSERT_TRUE(tuplet);
    EXPECT_EQ(ScoreTuplet().open, 0);
    std::vector<DisplayObjectRef> chords = Chords();
    ASSERT_EQ(chords.size(), 3u);
    ChordGeometry first = MeasureChord(chords[0]), last = MeasureChord(chords[2]);
    int s = first.s;
    // Above everything the chords reach, over the whole span: the hooks at
    // both ends and the mark in the middle.
    int top = kTop;
    for (DisplayObjectRef c : chords) {
      ChordGeometry g = MeasureChord(c);
      top = std::min(top, g.up ? StemEnd(g.StemX(), g.NoteY(g.lowest), true) : g.NoteY(g.highest) - s / 2);
    }
    int x0 = first.x, x1 = last.x + last.w;
    EXPECT_GT(InkIn(x0, top - 3 * s, 2, 2 * s + s / 2), 0) << "left hook";
    EXPECT_GT(InkIn(x1 - 1, top - 3 * s, 2, 2 * s + s / 2), 0) << "right hook";
    EXPECT_GT(InkIn((x0 + x1) / 2 - s, top - 4 * s, 2 * s, 3 * s), 0) << "mark";
  }
}

TEST_F(InterpretedStaffDrawingTest, EveryRestValueDrawsInkAtItsPlace) {
  // Rests of a sixteenth, an eighth, quarters, a dotted eighth ... and a
  // whole bar of rest in bar 2.
  const int32_t n = Staff(Join({NoteAt(240, 72, 240), NoteAt(3600, 74, 240)}), 3);
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    canvas_->Fill(0x00FFFFFF);
    WalkStaff(n, kPassDraw);
    ASSERT_FALSE(HasFatalFailure());
    const int s = ScoreDraw().space, w = CurrentStaffMetrics().blackHeadWidth;
    std::vector<int> values;
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next()) {
      if (o.Kind() != kObjectRest) continue;
      int r = o.RestValue();
      values.push_back(r);
      int x = StaffX(o.Position());
      if (r == 80) continue;  // centred in its bar: below
      // The staff lines themselves are not counted: only ink off them.
      int ink = 0;
      for (int y = kTop - s; y < kTop + 5 * s; ++y)
        for (int i = x; i < x + 2 * w; ++i) ink += Ink(i, y) && !Ink(x - 3, y);
      EXPECT_GT(ink, 2) << "rest value " << r << " at " << x;
    }
    EXPECT_NE(std::find(values.begin(), values.end(), 48), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), 56), values.end());
    EXPECT_NE(std::find(values.begin(), values.end(), 64), values.end());
    // The whole bar of rest hangs from the fourth line in the middle of bar 2.
    auto whole = std::find(values.begin(), values.end(), 80);
    ASSERT_NE(whole, values.end());
    int middle = (StaffX(At(3840)) + StaffX(At(7680)) - w) / 2;
    EXPECT_GT(InkIn(middle + 1, kTop + s + 2, w - 2, s / 2 - 1), 0);
    EXPECT_EQ(InkIn(StaffX(At(3840)) + w, kTop + s + 2, w, s / 2 - 1), 0);
  }
}

TEST_F(InterpretedStaffDrawingTest, TheFeedbackShownAndHiddenOrMovedAndBackLeavesEveryPixel) {
  // Beamed eighths, a tied half, a triplet, a symbol and a slur.
  std::vector<Cell> symbol = {{static_cast<uint32_t>(At(0)) | 0x70u, static_cast<uint16_t>(62 << 8 | 2)},
                              {0x80000000u | 0x10u, static_cast<uint16_t>(24)}};
  std::vector<Cell> slur = {{static_cast<uint32_t>(At(960)) | 0x70u, static_cast<uint16_t>(64 << 8)},
                            Length(960 * kTicks)};
  const int32_t n = Staff(Join({symbol, NoteLine(0, 480, 4, 480, {67, 69, 71, 72}), slur, NoteAt(1920, 67, 1440),
                                NoteLine(3840, 320, 3, 320, {72, 74, 76})}),
                          2);
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    UseZoomStep(step);
    canvas_->Fill(0x00FFFFFF);
    WalkStaff(n, kPassDraw);
    ASSERT_FALSE(HasFatalFailure());
    // The hit walk of the same staff: the region holding each head's centre
    // is that note's, handed to ClickNote.
    regions_.regions.clear();
    {
      ScopedDrawingPass hit(kPassRegions);
      WalkAgain(nullptr);
    }
    int heads = 0;
    for (DisplayObjectRef c : Chords()) {
      ChordGeometry g = MeasureChord(c);
      for (int i = 0; i < c.NoteCount(); ++i) {
        ChordNoteRef note = c.Note(i);
        int cx = g.HeadX(note) + g.w / 2, cy = g.NoteY(note.StaffPosition());
        std::vector<const RecordedRegion*> hits;
        for (const RecordedRegion& r : regions_.regions)
          if (r.descriptor == &ScoreHitRegions().note.item && cx >= r.x && cx < r.x + r.w && cy >= r.y &&
              cy < r.y + r.h)
            hits.push_back(&r);
        ASSERT_EQ(hits.size(), 1u) << "head " << heads;
        EXPECT_EQ(As<RoutineItem>(hits[0]->descriptor)->click, &ClickNote);
        EXPECT_EQ(hits[0]->data, host::HostPtr(ScoreEventAt(note.EventOffset())));
        ++heads;
      }
    }
    EXPECT_EQ(heads, 8);  // four eighths, the dotted quarter, the triplet
    std::vector<uint32_t> before = Pixels();
    int kinds[32] = {};
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next()) ++kinds[o.Kind() & 31];
    ASSERT_EQ(kinds[kObjectSymbol], 1);
    ASSERT_EQ(kinds[kObjectTwoPoint], 1);
    ASSERT_EQ(kinds[kObjectTuplet], 1);
    // Select every second note and the slur.
    int k = 0;
    for (DisplayObjectRef c : Chords())
      for (int i = 0; i < c.NoteCount(); ++i)
        if (k++ % 2 == 0) SetCellSelected(ScoreEventAt(c.Note(i).EventOffset()), true);
    for (DisplayObjectRef o(HandleData(CurrentStaff().list)); o.Size() != 0; o = o.Next())
      if (o.Kind() == kObjectTwoPoint) SetCellSelected(ScoreEventAt(o.TwoPointEvent()), true);
    SelectionFeedbackState state;
    SetSelectionFeedbackMode(state, true, 0, WalkAgain, nullptr);
    // Hidden in XOR and shown in XOR again.
    SetSelectionFeedbackMode(state, true, 5, WalkAgain, nullptr);
    EXPECT_FALSE(state.shown);
    EXPECT_NE(Pixels(), before);
    SetSelectionFeedbackMode(state, true, 6, WalkAgain, nullptr);
    EXPECT_TRUE(state.shown);
    EXPECT_EQ(Pixels(), before);
    // Moved by a drag (later, a tone up, further right) and moved back.
    SetSelectionFeedback(state, true, 3, DragOffsets{8, 16, 240 * kTicks, 2, 0}, WalkAgain, nullptr);
    EXPECT_NE(Pixels(), before);
    SetSelectionFeedback(state, true, 3, DragOffsets{}, WalkAgain, nullptr);
    EXPECT_EQ(Pixels(), before);
  }
}

}  // namespace
}  // namespace orvandel::testing
