// Free symbols and two-point objects on a staff at zoom steps 3, 5 and 8:
// the glyph by meta type and symbol number, the offsets and size delta of
// the second cell, the pedal marks and their height, the hit region and
// band test, the move pass at the old and new offsets; slurs as curved
// bands along their control points, hairpins opening toward the louder
// end by their opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "host/mem/bytes.h"
#include "score/draw/display_list_drawing.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/draw/score_symbol_drawing.h"
#include "score/edit/hit_region_clicks.h"
#include "score/model/global_format.h"
#include "song/event_cells.h"
#include "tests/score/draw/display_list_drawing_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t kFreeEvent = 8;

class ScoreSymbolDrawingTest : public DisplayListDrawingTest {
 protected:
  // The event at offset 8: status, data bytes, and, when given, a second
  // cell with x offset, size delta and y offset.
  void Event(uint8_t status, uint8_t d1, uint8_t d2) {
    SetCellWord(events_ + kFreeEvent, status);
    SetCellData(events_ + kFreeEvent, static_cast<uint16_t>(d1 << 8 | d2));
    SetCellWord(events_ + kFreeEvent + 6, 0x7F000000u);  // no continuation
  }
  void SecondCell(int16_t x, int8_t size, int16_t y) {
    Ptr32 c = events_ + kFreeEvent + 6;
    SetCellWord(c, 0x80000000u);
    host::Store16(c, 0, static_cast<uint16_t>(x));
    host::Store8(c, 2, static_cast<uint8_t>(size));
    host::Store16(c, 4, static_cast<uint16_t>(y));
    SetCellWord(c + 6, 0x7F000000u);
  }
  DisplayObjectRef Symbol(int32_t position) {
    write_ = list_;
    DisplayObjectRef o = Add(kObjectSymbol, kSymbolObjectSize, position);
    o.SetEventOffset(kFreeEvent);
    return o;
  }
  static int Px(int sixteenths) {
    int64_t d = CurrentStaffMetrics().staffSpace;
    return static_cast<int>(((int64_t{sixteenths} * d * ScoreScale().ppi) >> 10) / 16);
  }
  std::vector<host::COLORREF> GlyphAt(int x, int y, uint16_t code, int size = 0) {
    Clear();
    DrawGlyphScaled(x, y, code, size, kGlyphAlignNormal);
    return Snapshot(kWidth, kHeight);
  }
  std::vector<host::COLORREF> Drawn(DisplayObjectRef o, int pass = kPassDraw) {
    Clear();
    ScopedDrawingPass p(pass);
    DrawDisplayObject(o);
    return Snapshot(kWidth, kHeight);
  }
};

TEST_F(ScoreSymbolDrawingTest, TheGlyphComesFromTheMetaTypeAndTheSymbolNumber) {
  struct Case {
    uint8_t type, number;
    uint16_t glyph;  // 0: nothing drawn
  };
  const Case cases[] = {
      {62, 3, 0x603}, {63, 1, 0xC01}, {66, 19, 0xD13}, {67, 0, 0x800}, {67, 24, 0xA0E},
      {78, 3, 0x403}, {67, 36, 0},    {67, 127, 0},    {60, 1, 0},     {64, 0, 0},
  };
  for (int step : {3, 5, 8}) {
    UseZoomStep(step);
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << step << " type " << int{c.type} << " number " << int{c.number});
      Event(0x70, c.type, c.number);
      DisplayObjectRef o = Symbol(100);
      std::vector<host::COLORREF> drawn = Drawn(o);
      if (c.glyph) {
        EXPECT_EQ(drawn, GlyphAt(TestX(100), 80, c.glyph));
      } else {
        Clear();
        EXPECT_EQ(drawn, Snapshot(kWidth, kHeight));
      }
    }
  }
}

TEST_F(ScoreSymbolDrawingTest, TheSecondCellMovesAndSizesTheSymbol) {
  for (int step : {3, 5, 8}) {
    UseZoomStep(step);
    SCOPED_TRACE(step);
    Event(0x70, 62, 2);
    // Two spaces right, one and a half up, three sixteenths larger.
    SecondCell(32, 3, 24);
    EXPECT_EQ(Drawn(Symbol(100)), GlyphAt(TestX(100) + Px(32), 80 - Px(24), 0x602, 3));
    // The size delta is held in -8..8.
    SecondCell(-16, 15, -40);
    EXPECT_EQ(Drawn(Symbol(100)), GlyphAt(TestX(100) + Px(-16), 80 - Px(-40), 0x602, 8));
  }
}

TEST_F(ScoreSymbolDrawingTest, PedalMarksStandAtThePedalHeightUnlessTheyHaveTheirOwnPlace) {
  for (int step : {3, 5, 8}) {
    UseZoomStep(step);
    SCOPED_TRACE(step);
    WorkingFormat().SetSymbolMeasure(96);  // six spaces below the top line
    Event(0xB0, 64, 127);
    EXPECT_EQ(Drawn(Symbol(100)), GlyphAt(TestX(100), 80 - Px(-96), 0x700));
    Event(0xB0, 64, 0);
    EXPECT_EQ(Drawn(Symbol(100)), GlyphAt(TestX(100), 80 - Px(-96), 0x701));
    // With a second cell the pedal height is not used.
    SecondCell(16, 0, -32);
    EXPECT_EQ(Drawn(Symbol(100)), GlyphAt(TestX(100) + Px(16), 80 - Px(-32), 0x701));
    // A pedal height of 0: a mark without its own place is not drawn.
    WorkingFormat().SetSymbolMeasure(0);
    Event(0xB0, 64, 127);
    Clear();
    std::vector<host::COLORREF> blank = Snapshot(kWidth, kHeight);
    EXPECT_EQ(Drawn(Symbol(100)), blank);
    // Other controllers draw nothing.
    WorkingFormat().SetSymbolMeasure(96);
    Event(0xB0, 7, 100);
    EXPECT_EQ(Drawn(Symbol(100)), blank);
  }
}

TEST_F(ScoreSymbolDrawingTest, ASymbolRegistersItsGlyphBoxAndTakesPartInTheBand) {
  UseZoomStep(5);
  Event(0x70, 62, 1);
  SecondCell(16, 0, 16);
  DisplayObjectRef o = Symbol(100);
  Drawn(o, kPassRegions);
  EXPECT_EQ(InkIn(0, 0, kWidth, kHeight), 0);
  ASSERT_EQ(sink_.regions.size(), 1u);
  const RecordedRegion& r = sink_.regions[0];
  EXPECT_EQ(As<RoutineItem>(r.descriptor)->click, &ClickScoreSymbol);
  EXPECT_EQ(r.data, host::HostPtr(events_ + kFreeEvent));
  GlyphMetrics m;
  GetGlyphMetrics(0x601, &m);
  EXPECT_EQ(r.x, TestX(100) + Px(16) + m.x);
  EXPECT_EQ(r.y, 80 - Px(16) + m.y);
  EXPECT_EQ(r.w, m.width);
  ScoreDraw().band = {r.x - 1, r.y - 1, r.x + r.w + 1, r.y + r.h + 1};
  Drawn(o, kPassBand);
  ASSERT_EQ(sink_.band.size(), 1u);
  EXPECT_EQ(sink_.band[0], host::HostPtr(events_ + kFreeEvent));
  // A band that cuts the glyph does not take it.
  sink_.band.clear();
  ScoreDraw().band = {r.x + 1, r.y - 1, r.x + r.w + 1, r.y + r.h + 1};
  Drawn(o, kPassBand);
  EXPECT_TRUE(sink_.band.empty());
}

TEST_F(ScoreSymbolDrawingTest, TheMovePassDrawsTheSelectedSymbolAtTheOldAndTheNewOffsets) {
  UseZoomStep(5);
  Event(0x70, 62, 1);
  Select(kFreeEvent);
  DisplayObjectRef o = Symbol(100);
  ScoreDraw().oldOffsets = DragOffsets{16, 0, 10, 0, 0};
  ScoreDraw().newOffsets = DragOffsets{0, -32, 60, 0, 2};
  Clear();
  DrawGlyphScaled(TestX(110) + Px(16), 80, 0x601, 0, kGlyphAlignNormal);
  DrawGlyphScaled(TestX(160), 80 - Px(-32), 0x601, 2, kGlyphAlignNormal);
  std::vector<host::COLORREF> expected = Snapshot(kWidth, kHeight);
  EXPECT_EQ(Drawn(o, kPassMoveFeedback), expected);
  // Not selected: nothing; outside the visible range: nothing.
  Clear();
  std::vector<host::COLORREF> blank = Snapshot(kWidth, kHeight);
  SetCellSelected(events_ + kFreeEvent, false);
  EXPECT_EQ(Drawn(o, kPassMoveFeedback), blank);
  Select(kFreeEvent);
  ScoreDraw().visibleStart = 150;
  EXPECT_EQ(Drawn(o, kPassMoveFeedback), blank);
}

class TwoPointDrawingTest : public ScoreSymbolDrawingTest {
 protected:
  struct Point {
    int x, y;
  };
  // The head and length cells of a two-point object from `from` to `to`;
  // answers the length cell.
  Ptr32 Head(uint8_t type, uint8_t variant, int32_t from, int32_t to) {
    SetCellWord(events_ + kFreeEvent, 0x70);
    SetCellData(events_ + kFreeEvent, static_cast<uint16_t>(type << 8 | variant));
    Ptr32 c = events_ + kFreeEvent + 6;
    SetCellWord(c, MakeNoteLengthCell(to - from, 0));
    SetCellWord(c + 6, 0x7F000000u);
    return c;
  }
  // Continuation cell `c` from its word's halves and its data word; the end
  // word behind it.
  static void ShapeCell(Ptr32 c, uint16_t low, uint16_t high, uint16_t data) {
    SetCellWord(c, 0x80000000u | static_cast<uint32_t>(high) << 16 | low);
    SetCellData(c, data);
    SetCellWord(c + 6, 0x7F000000u);
  }
  static uint16_t Biased(int v) { return static_cast<uint16_t>(0x8000 | ((v + 0x4000) & 0x7FFF)); }
  DisplayObjectRef Object(int32_t from, int32_t to) {
    write_ = list_;
    DisplayObjectRef o = Add(kObjectTwoPoint, kTwoPointObjectSize, from);
    o.SetEndPosition(to);
    o.SetTwoPointEvent(kFreeEvent);
    return o;
  }
  // A hairpin: its points plain in cells 2 and 3, its opening in cell 3's
  // high half.
  DisplayObjectRef Hairpin(uint8_t variant, int32_t from, int32_t to, Point start, Point end, int opening = 8) {
    Ptr32 c = Head(65, variant, from, to);
    ShapeCell(c + 6, static_cast<uint16_t>(start.x), 0x8000, static_cast<uint16_t>(start.y));
    ShapeCell(c + 12, static_cast<uint16_t>(end.x), static_cast<uint16_t>(0x8000 | opening), static_cast<uint16_t>(end.y));
    return Object(from, to);
  }
  // A slur: its start point biased in the high halves of cells 2 and 3,
  // its control points (place, height) in their low halves and data, its
  // end point plain in cell 4.
  DisplayObjectRef Slur(uint8_t variant, int32_t from, int32_t to, Point start, Point end, Point control0,
                        Point control1) {
    Ptr32 c = Head(64, variant, from, to);
    ShapeCell(c + 6, static_cast<uint16_t>(control0.x), Biased(start.x), static_cast<uint16_t>(control0.y));
    ShapeCell(c + 12, static_cast<uint16_t>(control1.x), Biased(start.y), static_cast<uint16_t>(control1.y));
    ShapeCell(c + 18, static_cast<uint16_t>(end.x), Biased(0), static_cast<uint16_t>(end.y));
    return Object(from, to);
  }
};

TEST_F(TwoPointDrawingTest, AHairpinOpensTowardTheLouderEndByItsOpening) {
  for (int step : {3, 5, 8}) {
    int s = UseZoomStep(step);
    SCOPED_TRACE(step);
    int y = 80 - Px(-96);
    for (int opening : {8, 16}) {
      const int half = Px(opening);
      for (uint8_t variant : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << (variant ? "decrescendo" : "crescendo") << " opening " << opening);
        // Six spaces below the top line, from x 60 to x 320.
        Drawn(Hairpin(variant, 40, 300, {0, -96}, {0, -96}, opening));
        int closed = variant ? 319 : 61, open = variant ? 61 : 319;
        EXPECT_TRUE(Ink(closed, y));
        EXPECT_EQ(InkIn(closed, y - s / 2 + 1, 1, s / 2 - 1), 0);
        EXPECT_GT(InkIn(open, y - half - 1, 1, 3), 0);
        EXPECT_GT(InkIn(open, y + half - 1, 1, 3), 0);
        EXPECT_EQ(InkIn(open, y - half / 2, 1, half), 0) << "open between the lines";
        // Nothing beyond its ends.
        EXPECT_EQ(InkIn(0, 0, 58, kHeight), 0);
        EXPECT_EQ(InkIn(323, 0, kWidth - 323, kHeight), 0);
      }
    }
    // The end point's own offsets: the open end one space higher.
    Drawn(Hairpin(0, 40, 300, {0, -96}, {0, -80}));
    EXPECT_GT(InkIn(319, 80 - Px(-80) - Px(8) - 1, 1, 3), 0);
    EXPECT_EQ(InkIn(319, 80 - Px(-96) + Px(8) - 1, 1, 3), 0);
  }
}

TEST_F(TwoPointDrawingTest, ASlurBendsToTheSideOfItsControlPoints) {
  for (int step : {3, 5, 8}) {
    UseZoomStep(step);
    SCOPED_TRACE(step);
    const int y = 80 - Px(-32);  // two spaces below the top line
    for (int height : {-16, 16, 32}) {
      SCOPED_TRACE(height);
      Drawn(Slur(0, 40, 300, {0, -32}, {0, -32}, {384, height}, {16000, height}));
      // The middle of the curve stands 3/4 of the height off the line.
      const int middle = y - Px(height) * 3 / 4;
      EXPECT_GT(InkIn(188, middle - 2, 5, 5), 0);
      EXPECT_GT(InkIn(59, y - 1, 3, 3), 0);
      EXPECT_GT(InkIn(318, y - 1, 3, 3), 0);
      EXPECT_FALSE(Ink(190, y)) << "nothing on the straight line between";
      // Nothing on the other side of the line, nothing beyond the ends.
      if (height > 0) EXPECT_EQ(InkIn(0, y + 2, kWidth, kHeight - y - 2), 0);
      else EXPECT_EQ(InkIn(0, 0, kWidth, y - 1), 0);
      EXPECT_EQ(InkIn(0, 0, 57, kHeight), 0);
      EXPECT_EQ(InkIn(323, 0, kWidth - 323, kHeight), 0);
    }
    // The end point's offsets: the end one space lower and two right.
    Drawn(Slur(0, 40, 300, {0, -32}, {32, -48}, {384, 16}, {16000, 16}));
    EXPECT_GT(InkIn(318 + Px(32), 80 - Px(-48) - 1, 3, 3), 0);
    EXPECT_EQ(InkIn(318, y - 1, 3, 3), 0);
  }
}

TEST_F(TwoPointDrawingTest, ASlurWithoutItsCellsBendsToTheSideItsDataByteNames) {
  UseZoomStep(5);
  const int y = 80;  // no offsets: on the top line
  for (uint8_t variant : {0, 1}) {
    SCOPED_TRACE(variant ? "up" : "down");
    Head(64, variant, 40, 300);
    Drawn(Object(40, 300));
    EXPECT_GT(InkIn(59, y - 1, 3, 3), 0);
    EXPECT_GT(InkIn(318, y - 1, 3, 3), 0);
    const int middle = variant ? y - Px(16) * 3 / 4 : y + Px(16) * 3 / 4;
    EXPECT_GT(InkIn(188, middle - 2, 5, 5), 0);
  }
}

TEST_F(TwoPointDrawingTest, TwoPointObjectsTakePartInTheHitWalkAndTheFeedback) {
  UseZoomStep(5);
  DisplayObjectRef o = Slur(0, 40, 300, {0, -32}, {0, -32}, {384, -16}, {16000, -16});
  Drawn(o, kPassRegions);
  ASSERT_EQ(sink_.regions.size(), 1u);
  const RecordedRegion& r = sink_.regions[0];
  EXPECT_EQ(As<RoutineItem>(r.descriptor)->click, &ClickScoreSymbol);
  EXPECT_EQ(r.data, host::HostPtr(events_ + kFreeEvent));
  EXPECT_EQ(r.x, 60);
  EXPECT_EQ(r.x + r.w, 321);
  ScoreDraw().band = {0, 0, kWidth, kHeight};
  Drawn(o, kPassBand);
  EXPECT_EQ(sink_.band.size(), 1u);
  // Pass 4 draws it only when its event is selected.
  Clear();
  std::vector<host::COLORREF> blank = Snapshot(kWidth, kHeight);
  EXPECT_EQ(Drawn(o, kPassShowFeedback), blank);
  Select(kFreeEvent);
  std::vector<host::COLORREF> drawn = Drawn(o, kPassDraw);
  EXPECT_EQ(Drawn(o, kPassShowFeedback), drawn);
  // The move pass draws the old and the new place.
  ScoreDraw().oldOffsets = DragOffsets{0, 0, 0, 0, 0};
  ScoreDraw().newOffsets = DragOffsets{0, -64, 0, 0, 0};
  Drawn(o, kPassMoveFeedback);
  EXPECT_GT(InkIn(59, 80 - Px(-32) - 1, 3, 3), 0);
  EXPECT_GT(InkIn(59, 80 - Px(-96) - 1, 3, 3), 0);
}

}  // namespace
}  // namespace orvandel::testing
