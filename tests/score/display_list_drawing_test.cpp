// The display-list walk's pass filter, staff lines and their regions, rests,
// tuplet brackets and the XOR selection feedback, drawn on a window port
// at several zoom steps.
#include <gtest/gtest.h>

#include <vector>

#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/selection_feedback.h"
#include "score/draw/staff_group_lines.h"
#include "score/draw/thick_lines.h"
#include "score/edit/hit_region_clicks.h"
#include "score/layout/staff_line_record.h"
#include "score/model/global_format.h"
#include "score/model/score_style_record.h"
#include "song/event_cells.h"
#include "tests/score/draw/display_list_drawing_support.h"

namespace orvandel::testing {
namespace {

// Scopes nest: each puts back the pass that was current when it was built, so leaving the inner
// one gives kPassRegions again and not kPassDraw.
TEST_F(DisplayListDrawingTest, ThePassIsRestoredAfterEachScope) {
  EXPECT_EQ(DrawingPass(), kPassDraw);
  {
    ScopedDrawingPass outer(kPassRegions);
    {
      ScopedDrawingPass inner(kPassBand);
      EXPECT_EQ(DrawingPass(), kPassBand);
    }
    EXPECT_EQ(DrawingPass(), kPassRegions);
  }
  EXPECT_EQ(DrawingPass(), kPassDraw);
}

// The drawing pass takes every object in the table. The move, show and hover passes look up the
// object's event offset, or for a chord its notes, among the selected events or against
// hoveredEvent, so an object that carries no event, such as the bar or the tuplet start, is left
// out of all three.
TEST_F(DisplayListDrawingTest, FeedbackAndHoverPassesTakeOnlyTheirObjects) {
  // Events at offsets 0, 8, 16, 24, 32; 0 and 24 selected; 8 hovered.
  Select(0);
  Select(24);
  ScoreDraw().hoveredEvent = 8;
  DisplayObjectRef symbolSelected = Add(kObjectSymbol, kSymbolObjectSize, 0);
  symbolSelected.SetEventOffset(0);
  DisplayObjectRef textHovered = Add(kObjectText, kTextObjectSize, 0);
  textHovered.SetEventOffset(8);
  DisplayObjectRef twoPoint = Add(kObjectTwoPoint, kTwoPointObjectSize, 0);
  twoPoint.SetTwoPointEvent(24);
  DisplayObjectRef bar = Add(kObjectBarNumber, kBarNumberObjectSize, 0);
  DisplayObjectRef tuplet = Add(kObjectTuplet, kTupletObjectSize, 0);
  DisplayObjectRef chordSelected = AddChord(0, 24);
  DisplayObjectRef chordHovered = AddChord(0, 8);
  // The event at 32 is neither selected nor hovered. With 0x11 the chord still passes the show
  // filter, but not the move filter, which is the one place in the table where an unselected chord
  // gets into feedback.
  DisplayObjectRef chordBeamed = AddChord(0, 32, 0x11);
  DisplayObjectRef clef = Add(kObjectClef, kClefObjectSize, 0);
  struct Case {
    const char* name;
    DisplayObjectRef object;
    bool draw, move, show, hover;
  };
  const Case cases[] = {
      {"selected symbol", symbolSelected, true, true, true, false},
      {"hovered text", textHovered, true, false, false, true},
      {"selected two-point object", twoPoint, true, true, true, false},
      {"bar", bar, true, false, false, false},
      {"tuplet start", tuplet, true, false, false, false},
      {"chord with a selected note", chordSelected, true, true, true, false},
      {"chord with the hovered note", chordHovered, true, false, false, true},
      {"beamed chord, nothing selected", chordBeamed, true, false, true, false},
      {"clef", clef, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ObjectPassesFilter(c.object, kPassDraw), c.draw);
    EXPECT_EQ(ObjectPassesFilter(c.object, kPassMoveFeedback), c.move);
    EXPECT_EQ(ObjectPassesFilter(c.object, kPassShowFeedback), c.show);
    EXPECT_EQ(ObjectPassesFilter(c.object, kPassHover), c.hover);
  }
  // With hoveredEvent at -1 no offset matches, so the text at offset 8 that passed a moment ago
  // drops out of the hover pass.
  ScoreDraw().hoveredEvent = -1;
  EXPECT_FALSE(ObjectPassesFilter(textHovered, kPassHover));
}

TEST_F(DisplayListDrawingTest, StaffLinesLieAtTheirRowsAtEachZoomStep) {
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    Clear();
    int s = UseZoomStep(step);
    // The probe between the lines sits s / 2 + 1 rows below a line. With s = 2 that would be row
    // 82, the next line itself; with s = 3 it is still row 82, while the next line is at 83.
    ASSERT_GT(s, 2);
    DrawStaffLines(0);
    for (int i = 0; i < 5; ++i) {
      int y = 80 + i * s;
      EXPECT_TRUE(Ink(100, y)) << "line " << i;
      if (i < 4) {
        EXPECT_FALSE(Ink(100, y + s / 2 + 1)) << "space below line " << i;
      }
    }
    EXPECT_FALSE(Ink(100, 79));
    EXPECT_FALSE(Ink(100, 80 + 4 * s + s / 2 + 1));
    // From the column at the first position to the one at the last.
    EXPECT_TRUE(Ink(20, 80));
    // Position 0 maps to column 20 and position 400 to column 420, so 19 and 421 are the first
    // columns that must stay blank on either side.
    EXPECT_FALSE(Ink(19, 80));
    EXPECT_FALSE(Ink(421, 80));
  }
}

TEST_F(DisplayListDrawingTest, AOnePixelSpaceDrawsThreeLinesTwoPixelsApart) {
  for (int lines : {1, 5, 6}) {
    SCOPED_TRACE(lines);
    Clear();
    // With a space of one pixel, five lines at their true rows would merge into a solid bar. The
    // same three rows, 80, 82 and 84, are expected whether the stave has 1, 5 or 6 lines.
    SetStaff(80, 1, lines);
    DrawStaffLines(0);
    for (int y = 78; y < 88; ++y) EXPECT_EQ(Ink(100, y), y == 80 || y == 82 || y == 84) << "row " << y;
  }
}

TEST_F(DisplayListDrawingTest, OnlyTheVisiblePartOfALineIsDrawnAndOnlyInsideTheClip) {
  ScoreDrawContext& c = ScoreDraw();
  // The line covers positions 100 to 300 and the view 150 to 250, so what is drawn is their
  // overlap, columns 170 to 270. The probes at 265 and 272 leave a little slack around the right
  // end.
  c.lineStart = 100;
  c.lineEnd = 300;
  c.visibleStart = 150;
  c.visibleEnd = 250;
  DrawStaffLines(0);
  EXPECT_FALSE(Ink(169, 80));
  EXPECT_TRUE(Ink(170, 80));
  EXPECT_TRUE(Ink(265, 80));
  EXPECT_FALSE(Ink(272, 80));
  Clear();
  c.visibleStart = 300;  // nothing of the line is visible
  DrawStaffLines(0);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  c.visibleStart = 150;
  // The visible range is valid again here, so a blank window now can come only from the clip,
  // which ends 40 rows above the staff's top line.
  SetWalkClip(0, 0, kWidth, 40);  // the clip lies above the staff
  DrawStaffLines(0);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  // Positions far off the window are clamped.
  c.toX = [](int32_t p) { return p * 1000 - 200000; };
  c.lineStart = c.visibleStart = 0;
  c.lineEnd = c.visibleEnd = 400;
  ScopedDrawingPass regions(kPassRegions);
  DrawStaffLines(0);
  ASSERT_EQ(sink_.regions.size(), 1u);
  // The ends map to -200000 and 200000. The region must start at -10000 and be 32000 wide, so it
  // ends at 22000 and its coordinates stay within 16 bits.
  EXPECT_EQ(sink_.regions[0].x, -10000);
  EXPECT_EQ(sink_.regions[0].w, 32000);
}

// The height is the distance from the first line to the last, (lines - 1) * space, raised to 8 if
// it is less, with the extra split above and below. One line gives 0 pixels, so the region starts
// 4 rows higher, at 76. The flag is 1 if the line begins at the visible start, or if it is a line
// of its own outside page view.
TEST_F(DisplayListDrawingTest, TheStaffRegionIsAtLeastEightPixelsHighAndCarriesItsFlag) {
  struct Case {
    int space, lines;
    int32_t lineStart;
    bool firstLinkEmpty, pageView;
    int y, h;
    uintptr_t flag;
  };
  const Case cases[] = {
      {10, 5, 0, true, false, 80, 40, 1},
      {1, 5, 0, true, false, 78, 8, 1},   // 4 pixels high: centred in 8
      {6, 1, 0, true, false, 76, 8, 1},   // a one-line staff
      {10, 5, 50, false, false, 80, 40, 0},  // continues another line after the visible start
      {10, 5, 50, true, true, 80, 40, 0},    // page view after the visible start
      {10, 5, 50, true, false, 80, 40, 1},   // linear view, a line of its own
      {10, 5, 0, false, true, 80, 40, 1},    // begins at the visible start
  };
  ScopedDrawingPass regions(kPassRegions);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.space << " " << c.lines << " " << c.lineStart);
    // The sink collects across calls, so it is emptied for each case to keep the count of one
    // region and the index 0 below meaningful.
    sink_.regions.clear();
    SetStaff(80, c.space, c.lines);
    ScoreDraw().lineStart = c.lineStart;
    ScoreDraw().firstLinkEmpty = c.firstLinkEmpty;
    ScoreDraw().pageView = c.pageView;
    DrawStaffLines(0);
    ASSERT_EQ(sink_.regions.size(), 1u);
    const RecordedRegion& r = sink_.regions[0];
    EXPECT_EQ(r.descriptor, &ScoreHitRegions().staff.item);
    EXPECT_EQ(As<RoutineItem>(r.descriptor)->click, &ClickStaffLines);
    EXPECT_EQ(r.x, 20 + c.lineStart);
    EXPECT_EQ(r.y, c.y);
    EXPECT_EQ(r.h, c.h);
    // The flag travels as a plain number in the region's data pointer; it is not an address and
    // must not be followed.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(r.data), c.flag);
  }
  // The regions pass only registers: after all the cases not one pixel of the window has been
  // touched.
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(DisplayListDrawingTest, TheBandTakesTheStaffOnlyWhenItLiesInside) {
  SetStaff(80, 10, 5);
  ScopedDrawingPass band(kPassBand);
  // The staff spans columns 20 to 420 and rows 80 to 120, which this band encloses. The second
  // band starts at row 90 and cuts through the staff, so the count stays at 1: overlapping is not
  // enough.
  ScoreDraw().band = {10, 70, 430, 130};
  DrawStaffLines(0);
  EXPECT_EQ(sink_.band.size(), 1u);
  ScoreDraw().band = {10, 90, 430, 130};
  DrawStaffLines(0);
  EXPECT_EQ(sink_.band.size(), 1u);
  EXPECT_TRUE(sink_.regions.empty());
}

TEST_F(DisplayListDrawingTest, FormWalkSinkHandsTheRegionToTheContainerCallback) {
  // The callback below has no captures, so it can reach the vector only because that is static. It
  // therefore outlives the test body and has to be cleared first.
  static std::vector<RecordedRegion> seen;
  seen.clear();
  WalkContainerCallback() = [](SpecItem* item, int x, int y, DataPtr data) {
    // The callback gets only the corner as arguments. The width and height are in the shared walk
    // state and have to be read while the call is running.
    seen.push_back({item, x, y, Walk().w, Walk().h, data});
    return 0;
  };
  FormWalkSink sink;
  ScoreDraw().sink = &sink;
  SetStaff(80, 10, 5);
  ScopedDrawingPass regions(kPassRegions);
  DrawStaffLines(0);
  // The callback is global state, so it is taken out before the first ASSERT, which could leave
  // the test early and keep it installed for later tests.
  WalkContainerCallback() = nullptr;
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].descriptor->flags, kKindRoutineObject);
  EXPECT_EQ(seen[0].x, 20);
  EXPECT_EQ(seen[0].y, 80);
  EXPECT_EQ(seen[0].w, 400);
  EXPECT_EQ(seen[0].h, 40);
}

// The whole and half rests: filled boxes hanging from and resting on their
// line; a whole-bar rest centred before the next bar line.
TEST_F(DisplayListDrawingTest, WholeAndHalfRestsAreBoxesOnTheirLines) {
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    int s = UseZoomStep(step);
    int w = CurrentStaffMetrics().blackHeadWidth;
    // The boxes are s / 2 pixels high. At zero height the ink count below would be 0 == 0 and
    // prove nothing.
    ASSERT_GT(s / 2, 0);
    struct Case {
      uint8_t value;
      int boxX, boxY;
    };
    const int barX = TestX(300), restX = TestX(100), y = 80;
    const Case cases[] = {
        {80, (barX + restX - w) / 2, y + s + 1},  // a whole-bar rest, centred
        {81, restX, y + s + 1},                   // a dotted whole rest is not
        {88, restX, y + s + 1},                   // a breve
        {72, restX + w / 2, y + 2 * s - s / 2},   // half
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(int{c.value});
      Clear();
      // Rewinding the write position puts this case's rest at the head of the list with the bar
      // number right behind it, so the search for the next bar line cannot meet objects of an
      // earlier case.
      write_ = list_;
      DisplayObjectRef rest = AddRest(100, c.value);
      Add(kObjectBarNumber, kBarNumberObjectSize, 300);
      DrawRest(rest);
      // Ink equal to the whole area means a solid box; a frame or a box shifted by a pixel would
      // count less.
      EXPECT_EQ(InkIn(c.boxX, c.boxY, w, s / 2), w * (s / 2));
      EXPECT_FALSE(Ink(c.boxX - 2, c.boxY));
      if (c.value % 8 == 0) {
        EXPECT_FALSE(Ink(c.boxX + w + 1, c.boxY));  // (a dot stands there otherwise)
      }
      // Inside a five-line staff: no ledger line.
      EXPECT_FALSE(Ink(c.boxX - w / 4 - 1, c.boxY + (c.value >= 80 ? -1 : s / 2)));
    }
  }
}

// A whole rest or breve needs the second line, at 80 + s, and a half rest the third, at 80 + 2 *
// s. Where the stave lacks that line, or the rest is moved off the staff, a ledger line twice the
// head width takes its place, reaching w / 2 past the box on each side.
TEST_F(DisplayListDrawingTest, RestsOutsideTheStaffOrOnShortStavesGetALedgerLine) {
  int s = UseZoomStep(5);
  int w = CurrentStaffMetrics().blackHeadWidth;
  struct Case {
    uint8_t value;
    int lines, restOffset;
    int ledgerX, ledgerY;
  };
  const int x = TestX(100);
  const Case cases[] = {
      {88, 1, 0, x - w / 2, 80 + s},        // one-line staff
      {72, 2, 0, x, 80 + 2 * s},            // two-line staff
      {88, 5, -3 * s, x - w / 2, 80 - 2 * s},  // above the staff
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.value});
    Clear();
    write_ = list_;
    SetStaff(80, s, c.lines);
    ScoreDraw().restOffset = c.restOffset;
    DrawRest(AddRest(100, c.value));
    // One probe just inside the left end, one just inside the right end and one just past it pin
    // the ledger's length to within a few pixels.
    EXPECT_TRUE(Ink(c.ledgerX + 1, c.ledgerY));
    EXPECT_TRUE(Ink(c.ledgerX + 2 * w - 2, c.ledgerY));
    EXPECT_FALSE(Ink(c.ledgerX + 2 * w + 2, c.ledgerY));
  }
}

TEST_F(DisplayListDrawingTest, GlyphRestsDrawTheirValuesGlyphAndDots) {
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    int s = UseZoomStep(step);
    int w = CurrentStaffMetrics().blackHeadWidth;
    for (uint8_t value : {64, 56, 48, 40, 32, 66}) {
      SCOPED_TRACE(int{value});
      // Shorter values have higher glyph numbers: 64 gives 0x302, 56 gives 0x303 and 32 gives
      // 0x306. The integer division drops the dots, so 66 also gives 0x302.
      uint16_t glyph = static_cast<uint16_t>(0x30A - value / 8);
      const int x = TestX(100), y = 80;
      Clear();
      DrawGlyph(x, y, glyph);
      // The reference is the bare glyph drawn directly at the same point. An undotted rest must
      // match it pixel for pixel over the whole window, which also rules out stray dots or ledger
      // lines.
      std::vector<host::COLORREF> expected = Snapshot(kWidth, kHeight);
      Clear();
      write_ = list_;
      DrawRest(AddRest(100, value));
      std::vector<host::COLORREF> drawn = Snapshot(kWidth, kHeight);
      if (value % 8 == 0) {
        EXPECT_EQ(drawn, expected);
        continue;
      }
      // Two dots right of the head width, in the space below the rest line.
      EXPECT_NE(drawn, expected);
      Clear();
      // The dots go halfway between the second and third lines, rounded down: for s = 5 the row is
      // 80 + 8 = 88, between the lines at 85 and 90.
      DrawDots(x + w, y + (3 * s + 1) / 2, 2, 0);
      std::vector<host::COLORREF> dots = Snapshot(kWidth, kHeight);
      int dotPixels = 0;
      for (size_t i = 0; i < drawn.size(); ++i) {
        // Only pixels inked by the dots alone are compared, since the rest's picture also holds
        // the glyph. The count of such pixels keeps the loop from passing on an empty dot picture.
        if (dots[i] == 0x00FFFFFF) continue;
        ++dotPixels;
        ASSERT_NE(drawn[i], 0x00FFFFFFu) << "dot pixel " << i;
      }
      EXPECT_GT(dotPixels, 0);
    }
  }
}

TEST_F(DisplayListDrawingTest, RestsDrawOnlyInTheDrawingPassAndWhenTheStaveShowsThem) {
  DisplayObjectRef rest = AddRest(100, 64);
  for (int pass : {kPassRegions, kPassShowFeedback, kPassBand, kPassStaves, kPassHover}) {
    // The scope ends with each turn of the loop, so the pass is back at kPassDraw for the checks
    // that follow.
    ScopedDrawingPass p(pass);
    DrawDisplayObject(rest);
  }
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  ScoreDraw().restsShown = false;
  DrawDisplayObject(rest);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  ScoreDraw().restsShown = true;
  // The same object drawn with both conditions met shows that the blank windows before were the
  // filter's doing and not those of an unusable rest.
  DrawDisplayObject(rest);
  EXPECT_GT(InkIn(0, 0, kWidth, kHeight), 0);
}

// The tuplet expects three members but gets two, and ends at 200. The rest at 300 lies past both
// that end and the visible end at 250, so it is not drawn itself, yet handing it to the walk still
// draws the bracket over the two members and closes the tuplet.
TEST_F(DisplayListDrawingTest, ARestAtTheVisibleEndOnlyClosesTheTuplet) {
  DisplayObjectRef tuplet = Add(kObjectTuplet, kTupletObjectSize, 0);
  tuplet.SetEndPosition(200);
  tuplet.SetTupletCount(3);
  DrawDisplayObject(tuplet);
  NoteTupletMember(0, 30, 70, 90);
  NoteTupletMember(100, 80, 70, 90);
  ScoreDraw().visibleEnd = 250;
  DisplayObjectRef rest = AddRest(300, 64);
  DrawDisplayObject(rest);
  EXPECT_EQ(ScoreTuplet().open, 0);
  // The bracket is drawn; the rest is not.
  EXPECT_GT(InkIn(30, 0, 60, 80), 0);
  EXPECT_EQ(InkIn(TestX(300) - 5, 60, 40, 80), 0);
}

// Above, the bracket's ends lie one space over the highest top. Below, they lie one space under
// the lowest bottom or the staff's last line, whichever is lower: bottoms at 70 are above the
// staff's end, so staffBottom decides, while a top at staffBottom + 20 has its bottom at
// staffBottom + 30 and decides itself.
TEST_F(DisplayListDrawingTest, TupletBracketsFollowTheirMembersAndMoveClearOfThem) {
  int s = UseZoomStep(5);
  int w = CurrentStaffMetrics().blackHeadWidth;
  struct Case {
    const char* name;
    uint8_t placement;
    std::vector<int> tops;  // per member, bottoms are tops + 10
    int lineY;              // where the bracket's ends lie after moving
  };
  // Staff from 80 to 80 + 4s.
  const int staffBottom = 80 + 4 * s;
  const Case cases[] = {
      {"above, straight", 0, {60, 60, 60}, 60 - s},
      {"above, the middle member higher", 0, {60, 40, 60}, 40 - s},
      {"below, clear of the staff", kTupletBelow, {60, 60, 60}, staffBottom + s},
      {"below, the middle member lower", kTupletBelow, {60, staffBottom + 20, 60}, staffBottom + 30 + s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear();
    write_ = list_;
    DisplayObjectRef tuplet = Add(kObjectTuplet, kTupletObjectSize, 0);
    tuplet.SetEndPosition(300);
    tuplet.SetTupletCount(3);
    tuplet.SetTupletNormal(2);
    tuplet.SetTupletBracket(c.placement);
    BeginTuplet(tuplet);
    for (size_t i = 0; i < c.tops.size(); ++i) NoteTupletMember(static_cast<int32_t>(i) * 100, 40 + 60 * static_cast<int>(i), c.tops[i], c.tops[i] + 10);
    ASSERT_EQ(ScoreTuplet().members, 3);
    // A note at the end position is not a member. It is the signal that draws the bracket and sets
    // open to 0, so the member count has to be checked before this call.
    NoteTupletMember(300, 300, 60, 70);  // at the end: closes it
    EXPECT_EQ(ScoreTuplet().open, 0);
    // The sign of h points from the bracket line to the members, so one set of checks serves both
    // placements: above, the line is at lineY - s and the hooks run down to lineY; below, it is at
    // lineY + s and they run up.
    int h = c.placement ? -s : s;
    // The bracket starts at the first member's x and ends a head width past the last member's x,
    // 40 + 2 * 60 = 160.
    int x0 = 40, x1 = 160 + w;
    // The hooks run from the members' side to the bracket line.
    EXPECT_TRUE(Ink(x0, c.lineY - h / 2));
    EXPECT_TRUE(Ink(x1, c.lineY - h / 2));
    EXPECT_FALSE(Ink(x0, c.lineY + h / 2 + (h > 0 ? 1 : -1)));
    // Each hook ends on the members' row itself, never one row short or
    // beyond, above the notes as below them.
    const int inward = h > 0 ? 1 : -1;
    for (int x : {x0, x1}) {
      EXPECT_TRUE(Ink(x, c.lineY)) << x;
      EXPECT_FALSE(Ink(x, c.lineY + inward)) << x;
    }
    // The bracket line at y - h near both ends, and the mark between.
    EXPECT_GT(InkIn(x0 + 1, c.lineY - h - 1, 3, 3), 0);
    EXPECT_GT(InkIn(x1 - 3, c.lineY - h - 1, 3, 3), 0);
    EXPECT_GT(InkIn(x0 + w + 2, c.lineY - h - 3 * s, x1 - x0 - 2 * w - 4, 6 * s), 0);
  }
}

TEST_F(DisplayListDrawingTest, ATupletSpanningNoWidthDrawsNothingAndStaysOpen) {
  DisplayObjectRef tuplet = Add(kObjectTuplet, kTupletObjectSize, 0);
  tuplet.SetEndPosition(300);
  tuplet.SetTupletCount(3);
  BeginTuplet(tuplet);
  int w = CurrentStaffMetrics().blackHeadWidth;
  NoteTupletMember(0, 100, 60, 70);
  // The right end is the last member's x plus the head width, here 100 - w - 5 + w = 95, which
  // lies left of the start at 100.
  NoteTupletMember(100, 100 - w - 5, 60, 70);
  DrawTupletBracket();
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  // While a tuplet is open, this field holds its count and not just a yes or no; the new tuplet
  // below brings it to 5.
  EXPECT_EQ(ScoreTuplet().open, 3);
  // A new tuplet at or after the old one's end replaces it.
  DisplayObjectRef next = Add(kObjectTuplet, kTupletObjectSize, 300);
  next.SetEndPosition(400);
  next.SetTupletCount(5);
  BeginTuplet(next);
  EXPECT_EQ(ScoreTuplet().open, 5);
  // The new start equals the old end, 300, which is the earliest position that may replace a
  // tuplet still open. Its member list starts empty.
  EXPECT_EQ(ScoreTuplet().start, 300);
  EXPECT_EQ(ScoreTuplet().members, 0);
}

TEST_F(DisplayListDrawingTest, ATupletRecordsNoMoreMembersThanItsArraysHold) {
  DisplayObjectRef tuplet = Add(kObjectTuplet, kTupletObjectSize, 0);
  // The end is put far off so that the positions 0, 1, 2 and so on noted below do not close the
  // tuplet before its arrays are full.
  tuplet.SetEndPosition(100000);
  tuplet.SetTupletCount(255);
  BeginTuplet(tuplet);
  for (int i = 0; i < 3 * kTupletMemberCapacity; ++i) NoteTupletMember(i, i, 60, 70);
  EXPECT_EQ(ScoreTuplet().members, kTupletMemberCapacity);
  // Member i was given x = i, so the last slot holding capacity - 1 shows that the first members
  // are kept and later ones dropped, with no slot overwritten.
  EXPECT_EQ(ScoreTuplet().x[kTupletMemberCapacity - 1], kTupletMemberCapacity - 1);
  // Members before the start are not recorded; the reset closes it.
  ResetBeamState();
  EXPECT_EQ(ScoreTuplet().open, 0);
  EXPECT_EQ(ScoreBeam().end, -9999);
  EXPECT_FALSE(ScoreBeam().open);
  tuplet.SetPosition(50);
  BeginTuplet(tuplet);
  NoteTupletMember(10, 10, 60, 70);
  EXPECT_EQ(ScoreTuplet().members, 0);
}

TEST_F(DisplayListDrawingTest, ASequenceBoxIsAFramedNameRegisteredAsItsRegion) {
  SetScoreResolution(256);
  ScoreDrawContext& c = ScoreDraw();
  c.lineStart = 20;
  c.lineEnd = 220;
  // At resolution 256 four layout units make one pixel, so 80 units give 20 pixels. Horizontally
  // the box runs from column 40 to 240, and its frame's last column is 239.
  c.boxHeight = 80;  // 20 pixels
  c.boxName = "Strings";
  DrawSequenceBox(false);
  const int x = 40, y = 80, w = 200, h = 20;
  EXPECT_TRUE(Ink(x, y + h / 2));
  EXPECT_TRUE(Ink(x + w - 1, y + h / 2));
  EXPECT_TRUE(Ink(x + w / 2, y));
  EXPECT_TRUE(Ink(x + w / 2, y + h - 1));
  EXPECT_FALSE(Ink(x + w + 1, y + h / 2));
  EXPECT_GT(InkIn(x + 2, y + 2, 60, h - 4), 0);  // the name
  const int framed = InkIn(0, 0, kWidth, kHeight);
  {
    ScopedDrawingPass regions(kPassRegions);
    DrawSequenceBox(false);
    // The line is now 99980 pixels long, and the registered width must stop at 30000. The ink
    // count taken before shows that neither region call drew anything.
    c.lineEnd = 100000;  // at most 30000 pixels wide
    DrawSequenceBox(false);
  }
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), framed);
  ASSERT_EQ(sink_.regions.size(), 2u);
  EXPECT_EQ(sink_.regions[0].descriptor, &ScoreHitRegions().sequenceBox.item);
  EXPECT_EQ(As<RoutineItem>(sink_.regions[0].descriptor)->click, &ClickSequenceBox);
  EXPECT_EQ(sink_.regions[0].x, x);
  EXPECT_EQ(sink_.regions[0].y, y);
  EXPECT_EQ(sink_.regions[0].w, w);
  EXPECT_EQ(sink_.regions[0].h, h);
  EXPECT_EQ(sink_.regions[1].w, 30000);
  // A box without height draws nothing.
  Clear();
  // The end goes back to 220 so that the zero height alone is the reason nothing is drawn.
  c.lineEnd = 220;
  c.boxHeight = 0;
  DrawSequenceBox(true);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

// ---- selection feedback ----

struct FeedbackCall {
  int pass;
  DragOffsets oldOffsets, newOffsets;
  bool xorMode;
};
// The walk is passed as a plain function, so its record is kept at namespace scope, and every case
// has to clear it.
std::vector<FeedbackCall> g_feedbackCalls;
// Notes the pass, offsets and raster mode as they stand during the walk. They have to be caught
// here because the pass and raster mode are back at their normal values once SetSelectionFeedback
// returns.
void RecordFeedbackWalk(void*) {
  g_feedbackCalls.push_back(
      {DrawingPass(), ScoreDraw().oldOffsets, ScoreDraw().newOffsets, ScoreScale().rasterMode == kGlyphRopXor});
}

TEST_F(DisplayListDrawingTest, FeedbackModesActAndStoreTheirOffsets) {
  const DragOffsets given{16, -8, 240, 2, 4};
  const DragOffsets before{3, 3, 3, 3, 3};
  struct Case {
    int mode;
    bool shown;
    DragOffsets offsets;
    bool acts;
    int pass;
    bool xorMode;
    bool shownAfter;
    DragOffsets storedAfter;
  };
  // A mode acts only if it changes something: 2 and 6 need hidden feedback, 1 and 5 need it shown,
  // 4 toggles, 3 moves or shows, and 7 does nothing. Hiding uses XOR and leaves the stored offsets
  // alone. Showing by 2 or 6 resets them to zero, and 3 stores the ones given.
  const Case cases[] = {
      {1, true, given, true, kPassShowFeedback, true, false, before},   // hide
      {1, false, given, false, 0, false, false, before},
      {2, false, given, true, kPassShowFeedback, false, true, {}},      // show normally
      {2, true, given, false, 0, false, true, before},
      {3, true, given, true, kPassMoveFeedback, true, true, given},     // move
      {3, true, before, false, 0, false, true, before},                 // same offsets: nothing
      {3, false, given, true, kPassShowFeedback, false, true, given},
      {4, true, given, true, kPassShowFeedback, true, false, before},
      {4, false, given, true, kPassShowFeedback, false, true, before},
      {5, true, given, true, kPassShowFeedback, true, false, before},
      {5, false, given, false, 0, false, false, before},
      {6, false, given, true, kPassShowFeedback, true, true, {}},       // show in XOR
      {6, true, given, false, 0, false, true, before},
      {7, true, given, false, 0, false, true, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.mode << (c.shown ? " shown" : " hidden"));
    g_feedbackCalls.clear();
    SelectionFeedbackState state{c.shown, before};
    SetSelectionFeedback(state, true, c.mode, c.offsets, RecordFeedbackWalk, nullptr);
    // This must be an ASSERT, because the first record is read below. Cases that do not act have
    // none and leave through the continue.
    ASSERT_EQ(g_feedbackCalls.size(), c.acts ? 1u : 0u);
    EXPECT_EQ(state.shown, c.shownAfter);
    EXPECT_EQ(state.stored, c.storedAfter);
    EXPECT_EQ(DrawingPass(), kPassDraw);
    EXPECT_EQ(ScoreScale().rasterMode, kGlyphRopPaint);
    if (!c.acts) continue;
    const FeedbackCall& call = g_feedbackCalls[0];
    EXPECT_EQ(call.pass, c.pass);
    EXPECT_EQ(call.xorMode, c.xorMode);
    // Only a move hands the walk both places, the stored offsets as old and the given ones as new.
    // Showing by mode 3 stores the given offsets, yet its walk still sees zeros.
    if (c.pass == kPassMoveFeedback) {
      EXPECT_EQ(call.oldOffsets, before);
      EXPECT_EQ(call.newOffsets, given);
    } else {
      EXPECT_EQ(call.oldOffsets, DragOffsets{});
      EXPECT_EQ(call.newOffsets, DragOffsets{});
    }
  }
  // Mode 0 resets without drawing; a window without staff lines does nothing.
  g_feedbackCalls.clear();
  // The state starts hidden with offsets set, so that shown and zeroed offsets afterwards are both
  // real changes.
  SelectionFeedbackState state{false, before};
  SetSelectionFeedbackMode(state, true, 0, RecordFeedbackWalk, nullptr);
  EXPECT_TRUE(state.shown);
  EXPECT_EQ(state.stored, DragOffsets{});
  SelectionFeedbackState none{true, before};
  // Mode 4 would act on any state, so the empty record here is owed to the false argument alone.
  SetSelectionFeedback(none, false, 4, given, RecordFeedbackWalk, nullptr);
  EXPECT_TRUE(g_feedbackCalls.empty());
  EXPECT_EQ(none.stored, before);
}

// Draws the same shapes on every call and keeps no state. The XOR test depends on that: a pixel
// inverted k times while showing is inverted k times more while hiding, and 2k inversions cancel
// even where shapes overlap.
void DrawSomeSelection(void*) {
  DrawGlyph(120, 100, 0x302);
  DrawThickHLine(60, 96, 150, 0);
  DrawThickVLine(90, 60, 80, 12);
  FillSignedBox(140, 90, 30, 12);
}

TEST_F(DisplayListDrawingTest, ShowingAndHidingTheXorFeedbackLeavesEveryPixel) {
  for (int step : {3, 5, 8}) {
    SCOPED_TRACE(step);
    Clear();
    UseZoomStep(step);
    DrawStaffLines(0);  // something under the feedback
    std::vector<host::COLORREF> before = Snapshot(260, 180);
    SelectionFeedbackState state;
    SetSelectionFeedbackMode(state, true, 6, DrawSomeSelection, nullptr);
    EXPECT_TRUE(state.shown);
    // Without this check the test would also pass if the feedback drew nothing at all.
    EXPECT_NE(Snapshot(260, 180), before);
    SetSelectionFeedbackMode(state, true, 5, DrawSomeSelection, nullptr);
    EXPECT_FALSE(state.shown);
    EXPECT_EQ(Snapshot(260, 180), before);
  }
}

// ---- staves joined by group lines ----

// A style of stave entries (flag byte, group byte) and one staff line per
// entry, 100 layout units apart; the current line is the last.
class StaffGroupLinesTest : public DisplayListDrawingTest {
 protected:
  void SetUp() override {
    DisplayListDrawingTest::SetUp();
    // Both blocks have room for eight staves, so UseStyle must not be given more entries than
    // that.
    style_ = host::SpaceAlloc(kStyleHeaderSize + 8 * kStaveEntrySize, true);
    lines_ = host::SpaceAlloc(8 * kStaffLineSize, true);
    SetScoreResolution(256);  // 100 layout units = 25 pixels
    SetStaffSizeMetrics(10);
  }
  // Undoes SetUp in reverse: the blocks of this class are freed before the base class takes down
  // what it set up first.
  void TearDown() override {
    host::SpaceFree(style_);
    host::SpaceFree(lines_);
    DisplayListDrawingTest::TearDown();
  }
  // Entries of (flags, group); the current stave is `current`, its top 200,
  // a staff space of 4 pixels.
  void UseStyle(std::vector<std::pair<uint8_t, uint8_t>> entries, int current) {
    ScoreDrawContext& c = ScoreDraw();
    c.styleCopy = style_;
    c.staveCount = static_cast<int>(entries.size());
    c.staveIndex = current;
    c.staffLines = lines_;
    c.staffLineCount = static_cast<int>(entries.size());
    c.currentLine = current;
    // Line i belongs to stave i, so the same index serves for the current stave and the current
    // line. The layout positions matter only by their distance; the pixel position of the current
    // stave comes from SetStaff below.
    for (size_t i = 0; i < entries.size(); ++i) {
      StaveEntryRef e = ScoreStyleRef::CopyStave(style_, static_cast<int>(i));
      e.SetFlags(entries[i].first);
      e.SetBracketBits(entries[i].second);
      StaffLineRef line = StaffLineRef::At(lines_, static_cast<int>(i));
      line.SetStaveIndex(static_cast<int8_t>(i));
      line.SetY(static_cast<int32_t>(1000 + 100 * i));
    }
    SetStaff(200, 4, 5);
  }
  host::Addr32 style_ = 0, lines_ = 0;
};

TEST_F(StaffGroupLinesTest, StaveOffsetIsTheDistanceBetweenTopLines) {
  UseStyle({{0x04, 0}, {0x04, 0}, {0x04, 0}, {0x04, 0}}, 2);
  // Two staves up is 200 layout units, 50 pixels at this resolution. With stave 2 of four current,
  // steps of 2 and -3 lead to indexes 4 and -1, outside the style, and give 0.
  EXPECT_EQ(StaveOffset(-2), -50);
  EXPECT_EQ(StaveOffset(-1), -25);
  EXPECT_EQ(StaveOffset(1), 25);
  EXPECT_EQ(StaveOffset(2), 0);  // no such stave
  EXPECT_EQ(StaveOffset(-3), 0);
  EXPECT_EQ(StaveOffset(0), 0);
}

TEST_F(StaffGroupLinesTest, APianoStaveGetsItsBraceAndBarLine) {
  UseStyle({{0x07, 0}, {0x07 | kJoinBrace | kJoinBar, kJoinBrace}}, 1);
  // The first stave is 25 pixels above the current one, at 175, and the current one ends four
  // spaces of 4 pixels below 200, at 216.
  const int x = 100, s = 4, firstTop = 175, bottom = 216;
  EXPECT_EQ(DrawStaffGroupLines(x), 1);
  // The bar line from the first stave's top to this stave's bottom.
  EXPECT_TRUE(Ink(x, firstTop + 1));
  EXPECT_TRUE(Ink(x, bottom - 2));
  EXPECT_FALSE(Ink(x, firstTop - 3));
  EXPECT_FALSE(Ink(x, bottom + 3));
  // The brace in the 3s/2 before x, nothing further left.
  EXPECT_GT(InkIn(x - 3 * s / 2, firstTop, 3 * s / 2, bottom - firstTop), 0);
  EXPECT_EQ(InkIn(0, 0, x - 3 * s / 2 - 1, kHeight), 0);
  // The first stave of a style draws nothing.
  Clear();
  // Only the stave index changes, so the entry's place in the style, and not its line, is what
  // makes the call return 0.
  ScoreDraw().staveIndex = 0;
  EXPECT_EQ(DrawStaffGroupLines(x), 0);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(StaffGroupLinesTest, ABracketAndABraceBesideItAreDrawnApart) {
  // Violin; piano right hand bracketed to it; left hand braced to the right.
  UseStyle({{0x07, 0}, {0x07 | kJoinBracket, kJoinBracket}, {0x07 | kJoinBrace, kJoinBrace}}, 2);
  const int x = 100, s = 4;
  EXPECT_EQ(DrawStaffGroupLines(x), 1);
  // Moved s further left by the bracket of the stave it starts at.
  EXPECT_GT(InkIn(0, 0, x - 3 * s / 2 - 1, kHeight), 0);
  Clear();
  // The bracket closes at the right hand: from the violin's top, at x - s.
  ScoreDraw().staveIndex = 1;
  ScoreDraw().currentLine = 1;
  // The right hand is now the current stave. Its top is 25 pixels higher than the left hand's,
  // which puts the violin's top, where the bracket begins, at row 150.
  SetStaff(175, s, 5);
  EXPECT_EQ(DrawStaffGroupLines(x), 1);
  EXPECT_GT(InkIn(x - s, 150, s / 2, 40), 0);
  // This stave has no kJoinBar, so column x itself is blank between the hooks as well.
  EXPECT_EQ(InkIn(x - s / 2 + 1, 160, 20, 20), 0);  // right of the bar, between the hooks
  EXPECT_GT(InkIn(x, 140, s, 20), 0);               // the top hook, 2s long
  EXPECT_EQ(InkIn(x + s + 2, 0, kWidth - x - s - 2, kHeight), 0);
  // A group bit the group byte lacks draws nothing.
  Clear();
  // The flag byte still has kJoinBracket; clearing the group byte alone suppresses the bracket.
  // The call returns 1 all the same, so its result does not tell whether anything was drawn.
  ScoreStyleRef::CopyStave(style_, 1).SetBracketBits(0);
  EXPECT_EQ(DrawStaffGroupLines(x), 1);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
}

TEST_F(StaffGroupLinesTest, JoinedVoicesStretchTheLinesOverTheFollowingEntries) {
  // The bar line, unlike the bracket, is drawn with a group byte of 0. The last entry has flags
  // 0x03, without the 0x04 bit of the two before it, and is the one the joined view stretches the
  // line over.
  UseStyle({{0x07, 0}, {0x07 | kJoinBar, 0}, {0x03, 0}}, 1);
  ScoreDraw().viewOptions = kViewJoinedVoices;
  const int x = 100;
  DrawStaffGroupLines(x);
  EXPECT_TRUE(Ink(x, 200 + 25 + 16 - 2));  // the bottom of the entry below
  Clear();
  ScoreDraw().viewOptions = 0;
  DrawStaffGroupLines(x);
  EXPECT_FALSE(Ink(x, 200 + 25 + 16 - 2));
  // Without the option the line still reaches the bottom of the current stave, at 216, so only the
  // stretch is gone and not the whole line.
  EXPECT_TRUE(Ink(x, 200 + 16 - 2));
}

TEST_F(StaffGroupLinesTest, StaffLinesDrawTheGroupLinesOnlyAtALineOfTheirOwn) {
  UseStyle({{0x07, 0}, {0x07 | kJoinBar, 0}}, 1);
  ScoreDraw().firstLinkEmpty = false;
  DrawStaffLines(0);
  // Row 180 lies between the first stave's top at 175 and the current stave's at 200. Only the
  // joining bar line can put ink there, as this call draws the current stave's own lines from 200
  // down.
  EXPECT_FALSE(Ink(20, 180));
  ScoreDraw().firstLinkEmpty = true;
  DrawStaffLines(0);
  EXPECT_TRUE(Ink(20, 180));
  Clear();
  ScopedDrawingPass staves(kPassStaves);
  DrawStaffLines(0);
  EXPECT_FALSE(Ink(20, 180));
  // In the staves pass the staff line at row 200 is still drawn, while the group lines are left
  // out although firstLinkEmpty is true.
  EXPECT_TRUE(Ink(30, 200));
}

}  // namespace
}  // namespace orvandel::testing
