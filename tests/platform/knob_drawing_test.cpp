// Knob, fader and switch drawing: the angle arithmetic, the value texts,
// the knob sizes and pictures, and the skin controls' geometry (read from
// the skin drawers' records and the pixels).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "forms/skin_elements.h"
#include "tests/platform/widget_test_support.h"

namespace orvandel::testing {
namespace {

class KnobDrawingTest : public WidgetTest {
 protected:
  // Keeps the order in which the pictures were drawn, so tests can tell a control's parts apart by
  // their index.
  static std::vector<BitmapDrawCall> Calls(BitmapDrawCall::Kind kind) {
    std::vector<BitmapDrawCall> out;
    for (const BitmapDrawCall& c : RecordedBitmapDraws())
      if (c.kind == kind) out.push_back(c);
    return out;
  }
};

TEST(KnobArithmetic, SineAndCosineFromTheTable) {
  struct Case {
    int degrees, sine;
  };
  // Sines are whole hundredths, rounded: 60 degrees is 0.866 and reads 87, 1 degree is 0.0175 and
  // reads 2. Angles outside one turn wrap either way, so 390 reads like 30 and -90 like 270.
  const Case cases[] = {{0, 0},     {30, 50},    {390, 50},   {360 + 30, 50}, {60, 87},   {90, 100},
                        {120, 87},  {150, 50},   {180, 0},    {210, -50},     {270, -100}, {300, -87},
                        {-90, -100}, {-30, -50}, {-720, 0},   {1, 2},         {89, 100}};
  for (const Case& c : cases) EXPECT_EQ(SinDeg(c.degrees), c.sine) << c.degrees;
  const Case cosines[] = {{0, 100}, {60, 50}, {90, 0}, {180, -100}, {-60, 50}, {300, 50}};
  for (const Case& c : cosines) EXPECT_EQ(CosDeg(c.degrees), c.sine) << c.degrees;
  // The table is indexed by whole degrees and holds hundredths as well.
  EXPECT_EQ(kCosineTable[60], 50);
  EXPECT_EQ(kCosineTable[90], 0);
}

TEST(KnobArithmetic, MulDivRoundRoundsWithTheDivisorsSignAndNeverDividesByZero) {
  struct Case {
    int32_t a, b, c, result;
  };
  // Half the divisor is added before a division that cuts towards zero. 7 / 2 becomes (7 + 1) / 2
  // = 4, but -7 / 2 becomes (-7 + 1) / 2 = -3, and 7 / -2 becomes (7 - 1) / -2 = -3. A divisor of
  // 0 gives 0 whatever the product. The last product, 4 * 10^18, fits in 64 bits; its quotient of
  // 4 * 10^9 does not fit in 32 and is limited.
  const Case cases[] = {
      {7, 1, 2, 4},     {-7, 1, 2, -3},  {7, 1, -2, -3},  {10, 3, 4, 8},    {100, 18, 80, 23},
      {5, 3, 0, 0},     {0, 0, 0, 0},    {-5, 7, 0, 0},
      {2000000000, 2000000000, 1000000000, INT32_MAX},  // held in 64 bits, then limited
  };
  for (const Case& c : cases) EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(KnobArithmetic, ValueTextsByFormat) {
  struct Case {
    bool withFormat;
    ValueFormat format;
    int32_t value;
    const char* text;
    int digits;
  };
  // Centred values are shown less 64, so 0..127 reads -64..63. Tenths divide by 48 and cut the
  // rest off: 100 / 48 is 2.08 and reads 2.0, 53 / 48 is 1.10 and reads 1.1. In the last three
  // cases the first field widens the text from 3 places to 4 or 5, padded on the left.
  const Case cases[] = {
      {false, {}, 64, "64", 3},
      {false, {}, -5, "-5", 3},
      {true, {0, 0, 127, kFormatCentred}, 64, "  0", 3},
      {true, {0, 0, 127, kFormatCentred}, 0, "-64", 3},
      {true, {0, 0, 127, 0x80 | kFormatCentred}, 127, " 63", 3},  // bit 7 is not part of the kind
      {true, {0, 0, 127, kFormatOffset50}, 0, " 50", 3},
      {true, {0, 0, 127, kFormatTenths}, 48, "1.0", 7},
      {true, {0, 0, 127, kFormatTenths}, 100, "2.0", 7},
      {true, {0, 0, 127, kFormatTenths}, 53, "1.1", 7},
      {true, {0, 0, 127, kFormatTenths}, -53, "-1.1", 7},
      {true, {1, 0, 127, 0}, 7, "   7", 4},
      {true, {30, 0, 127, 0}, 7, "   7", 4},
      {true, {31, 0, 127, 0}, 7, "    7", 5},
  };
  for (const Case& c : cases) {
    char buffer[16];
    // The result is a number of places and not the length of the text: without a format "64" still
    // returns 3, and the tenths return 7.
    EXPECT_EQ(FormatControlValue(buffer, sizeof(buffer), c.value, c.withFormat ? &c.format : nullptr), c.digits)
        << c.text;
    EXPECT_STREQ(buffer, c.text);
  }
  // Room for two characters and the terminator, so 12345 is cut to "12".
  char tiny[3];
  FormatControlValue(tiny, sizeof(tiny), 12345, nullptr);
  EXPECT_STREQ(tiny, "12") << "never past the buffer";
}

TEST(KnobArithmetic, AnglesAndScaledValuesOfEmptyRangesStayAtTheStart) {
  struct Case {
    int32_t value, start, end;
    int angle, scaled;
  };
  // The range is spread over 270 degrees from 13 to 283, and values outside it stop at the ends.
  // 64 in 0..128 is half way: 13 + 135 = 148. Its scaled value is 64 * 127 / 128 = 63.5, cut to
  // 63. A range whose end is not above its start gives 13 and 0, with no division by its length.
  const Case cases[] = {
      {0, 0, 127, 13, 0},   {127, 0, 127, 283, 127}, {64, 0, 128, 148, 63}, {-50, 0, 127, 13, 0},
      {500, 0, 127, 283, 127}, {5, 10, 10, 13, 0},      {5, 20, 10, 13, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KnobAngle(c.value, c.start, c.end), c.angle) << c.value << " in " << c.start << ".." << c.end;
    EXPECT_EQ(ScaledKnobValue(c.value, c.start, c.end), c.scaled) << c.value << " in " << c.start << ".." << c.end;
  }
  // Fader objects: the cap position over h - 19 pixels, 0 for an empty range.
  EXPECT_EQ(SkinFaderCapPosition(127, 147, 0, 127), 0);
  // The position is measured from the top, so the highest value gives 0. A height of 147 leaves a
  // travel of 128, and value 0 lands at 127, one short of the limit.
  EXPECT_EQ(SkinFaderCapPosition(0, 147, 0, 127), 127);
  EXPECT_EQ(SkinFaderCapPosition(5, 147, 10, 8), 0);
  // An end one below the start is a case of its own: end - start + 1 is exactly 0 here, which must
  // not become a divisor.
  EXPECT_EQ(SkinFaderCapPosition(5, 147, 10, 9), 0);
  EXPECT_EQ(SkinFaderCapPosition(-1000, 147, 0, 127), 128) << "limited to the travel";
}

// Angles grow clockwise with 150 pointing up, so 240 points right, 330 down and 60 left.
TEST(KnobArithmetic, PointersTurnFromUpwards) {
  struct Case {
    int angle;
    host::POINT to;
  };
  // Size index 10: a radius of 16.  The rounding half goes with the
  // divisor's sign, so negative products come out one short: -1600 / 100
  // gives (-1600 + 50) / 100 = -15.
  const Case cases[] = {{150, {50, 34}}, {240, {66, 50}}, {60, {35, 50}}, {330, {50, 65}}};
  for (const Case& c : cases) {
    KnobLine line = KnobPointer(50, 50, c.angle, 10);
    EXPECT_EQ(line.to.x, c.to.x) << c.angle;
    EXPECT_EQ(line.to.y, c.to.y) << c.angle;
  }
  KnobLine up = KnobPointer(50, 50, 150, 10);
  EXPECT_EQ(up.from.x, 50);
  // A third of the radius of 16 is 5 in whole pixels, which starts the line at 50 - 5 = 45.
  EXPECT_EQ(up.from.y, 45) << "from a third of the radius";
}

TEST_F(KnobDrawingTest, KnobSizesAreOddAndAtMost37) {
  struct Case {
    int w, h, size;
  };
  // The smaller side decides, so 100 by 20 and 20 by 100 give the same knob. The sizes fit that
  // side less 6, made odd: 20 gives 14 and then 15, 31 gives 25. 100 is held at 37, and boxes of
  // 12 and 14 get no knob at all, shown as 0.
  const Case cases[] = {{12, 12, 0}, {14, 14, 0}, {15, 15, 9}, {30, 30, 25}, {31, 40, 25}, {100, 100, 37},
                        {100, 20, 15}, {20, 100, 15}};
  for (const Case& c : cases) EXPECT_EQ(RoundKnobSize(c.w, c.h), c.size) << c.w << "x" << c.h;
}

TEST_F(KnobDrawingTest, ASmallKnobBoxDrawsOnlyItsFrame) {
  DrawRoundKnob(20, 20, 12, 12, 150, false);
  // With a size of 0 and no frame asked for, nothing may be drawn.
  EXPECT_EQ(InkIn(0, 0, 80, 80), 0);
  DrawRoundKnob(20, 20, 12, 12, 150, true);
  const std::string framedOnly = Snapshot(15, 15, 25, 25);
  EXPECT_NE(InkIn(15, 15, 25, 25), 0);
  // A knob that fits draws its pictures and pointer inside the frame.
  DrawRoundKnob(100, 20, 40, 40, 150, false);
  const int inside = InkIn(100, 20, 40, 40);
  EXPECT_GT(inside, 100) << "the knob picture";
  // The same centring as the drawing is expected to use; the strip from the box edge to kx must
  // stay blank.
  const int size = RoundKnobSize(40, 40), kx = 100 + (40 - size) / 2;
  EXPECT_EQ(InkIn(100, 20, kx - 100, 40), 0) << "centred: nothing left of the knob";
}

TEST_F(KnobDrawingTest, KnobPointersFollowTheAngle) {
  // The knob's centre column above the centre is the pointer's when it
  // points up, and not when it points right.
  const int size = RoundKnobSize(60, 60), kx = 20 + (60 - size) / 2, ky = 20 + (60 - size) / 2;
  // An odd size has one middle pixel: 37 / 2 = 18 leaves 18 pixels on each side.
  const int cx = kx + size / 2, cy = ky + size / 2;
  DrawRoundKnob(20, 20, 60, 60, 150, false);
  // Eight pixels straight above the centre, from cy - 10 to cy - 3. All of them are black only
  // when the pointer runs through them.
  int upBlack = CountColour(cx, cy - 10, 1, 8, 0);
  // Removes the first pointer, which would otherwise still fill the column counted below.
  Clear();
  DrawRoundKnob(20, 20, 60, 60, 240, false);
  int rightBlack = CountColour(cx + 3, cy, 8, 1, 0);
  int upAfter = CountColour(cx, cy - 10, 1, 8, 0);
  EXPECT_EQ(upBlack, 8);
  EXPECT_EQ(rightBlack, 8);
  // Less than 8 and not 0, because the knob picture may have dark pixels of its own in this
  // column.
  EXPECT_LT(upAfter, 8);
}

TEST_F(KnobDrawingTest, TheControlBackgroundIsTheObjectColourOrTheDefaultFill) {
  FillControlBackground(10, 10, 20, 20);
  const host::COLORREF plain = Pixel(15, 15);
  EXPECT_NE(plain, 0x00FFFFFFu);
  // ControlObjectColor keeps a pointer, so the record is static and outlives the test body.
  static const ColorRecord orange = ColorFromBytes(255, 128, 0);
  ControlObjectColor() = &orange;
  FillControlBackground(40, 10, 20, 20);
  EXPECT_EQ(Pixel(45, 15), Shown(Rgb(255, 128, 0)));
  EXPECT_EQ(Port().backColor, kPaletteWhite) << "the background colour put back";
  // A width of 0 must draw nothing, not even a single column.
  FillControlBackground(70, 10, 0, 20);
  EXPECT_EQ(InkIn(70, 10, 20, 20), 0);
}

TEST_F(KnobDrawingTest, SwitchesShowTheirState) {
  DrawSwitch(10, 10, 40, 30, true);
  // The inner box lies 6 pixels in from every side: 40 - 12 = 28 wide and 30 - 12 = 18 high.
  EXPECT_EQ(CountColour(16, 16, 28, 18, 0), 28 * 18) << "on: the inner box filled";
  Clear();
  DrawSwitch(10, 10, 40, 30, false);
  const host::COLORREF white = 0x00FFFFFF;
  // The inner box is 16..43 across: two light and two dark lines inside it.
  EXPECT_EQ(Pixel(15, 25), 0u) << "the inner frame";
  EXPECT_EQ(Pixel(16, 25), white) << "off: the light edge";
  EXPECT_EQ(Pixel(17, 25), white);
  EXPECT_EQ(Pixel(42, 25), 0u) << "off: the dark edge";
  EXPECT_EQ(Pixel(43, 25), 0u);
  EXPECT_NE(Pixel(30, 25), 0u);
  Clear();
  // Flat drawing leaves out the light and dark lines, so the pixels at both edges must match the
  // middle of the box.
  FlatControlDrawing() = true;
  DrawSwitch(10, 10, 40, 30, false);
  EXPECT_EQ(Pixel(16, 25), Pixel(30, 25)) << "flat: no edge";
  EXPECT_EQ(Pixel(43, 25), Pixel(30, 25));
}

TEST_F(KnobDrawingTest, VerticalFaderCapsAndTheirPlace) {
  struct Case {
    int h, cap;
  };
  // A height of 8 has no cap and 9 is the first with one. The caps listed are odd, 84 giving 11.
  const Case cases[] = {{8, 0}, {9, 1}, {40, 5}, {84, 11}};
  for (const Case& c : cases) EXPECT_EQ(VerticalFaderCap(c.h), c.cap) << c.h;
  // Gives the erased track a colour that differs from the cap fill; the checks against back_ need
  // that difference.
  UseDistinctColours();
  DrawVerticalFader(10, 10, 20, 40, 0);
  // The track is erased; the cap is in the control fill at the bottom.
  EXPECT_EQ(Pixel(13, 13), back_);
  // Inside a margin of 2 the fader is 36 high, from y 12 to 47. The cap of 5 pixels fills 43 to 47
  // for value 0, and this reads y 45.
  EXPECT_NE(Pixel(14, 10 + 2 + 36 - 3), back_);
  Clear();
  DrawVerticalFader(10, 10, 20, 40, 999);
  EXPECT_NE(Pixel(14, 10 + 2 + 2), back_) << "clamped to the top";
}

TEST_F(KnobDrawingTest, SliderMapsTheRangeOntoItsLengthLess36) {
  struct Case {
    int32_t value, start, end;
    int thumbX;
  };
  // A width of 200 leaves 164 for the thumb, which starts 6 pixels into the box at x 16. Half the
  // range moves it by 82. Values below the start and a range of no length both stay at 16.
  const Case cases[] = {{0, 0, 127, 16}, {127, 0, 127, 16 + 164}, {64, 0, 128, 16 + 82}, {-9, 0, 127, 16},
                        {5, 9, 9, 16}};
  for (const Case& c : cases) {
    // The records add up over calls, so each case starts from none; the count of two below depends
    // on it.
    ClearRecordedBitmapDraws();
    ControlField field{c.start, c.end, 0, 0};
    DrawSlider(c.value, 10, 10, 200, 20, nullptr, &field);
    EXPECT_EQ(field.drawnLength, 164);
    std::vector<BitmapDrawCall> sized = Calls(BitmapDrawCall::Sized);
    // The bar is drawn first and the thumb second, which the indexes below rely on.
    ASSERT_EQ(sized.size(), 2u);
    EXPECT_EQ(sized[0].desc, BitmapDescAt(4));
    EXPECT_EQ(sized[0].w, 200);
    EXPECT_EQ(sized[1].desc, BitmapDescAt(5));
    EXPECT_EQ(sized[1].x, c.thumbX) << c.value;
  }
  // The pictures are drawn: the thumb's marker line shows.
  EXPECT_GT(InkIn(16, 10, 24, 20), 0);
}

TEST_F(KnobDrawingTest, KnobTextIsLeftOutWhenItReadsZero) {
  static const ValueFormat centred{0, 0, 127, kFormatCentred};
  struct Case {
    int32_t value;
    const ValueFormat* format;
    int h;
    bool text;
    bool arc;
  };
  // What counts is the value as shown: 64 centred reads 0 and loses its text, while 100 centred
  // reads 36 and keeps it. At a height of 30 the small knob is used and there is no text for any
  // value listed.
  const Case cases[] = {{64, &centred, 40, false, false}, {100, &centred, 40, true, false},
                        {0, nullptr, 40, false, true},     {5, nullptr, 40, true, true},
                        {5, nullptr, 30, false, true}};
  for (const Case& c : cases) {
    Clear();
    ClearRecordedBitmapDraws();
    ControlField field;
    DrawKnob(c.value, 11, 10, 60, c.h, 3, c.format, &field);
    const std::string drawn = Snapshot(0, 0, 100, 100);
    // Copied before the knob is drawn again below, so that second drawing cannot change what is
    // checked.
    std::vector<BitmapDrawCall> knobs = Calls(BitmapDrawCall::Knob);
    ASSERT_EQ(knobs.size(), 1u);
    // The knob alone: the text is what differs.
    Clear();
    // Repeats the recorded knob with the same place, picture, arc and size on a cleared surface.
    // Any difference from the first snapshot must then be the text.
    DrawSkinKnob(knobs[0].x, knobs[0].y, -1, knobs[0].element, knobs[0].style >= 0, 3, knobs[0].size);
    EXPECT_GT(InkIn(0, 0, 100, 100), 0) << "the knob picture";
    EXPECT_EQ(Snapshot(0, 0, 100, 100) != drawn, c.text) << c.value << " h " << c.h;
    EXPECT_EQ(knobs[0].x % 2, 0) << "even x";
    EXPECT_EQ(knobs[0].w, c.h < 34 ? 17 : 34);
    // The picture number is the value scaled to 0..127, expected here for a field left at its
    // defaults.
    EXPECT_EQ(knobs[0].element, ScaledKnobValue(c.value, 0, 127));
    EXPECT_EQ(knobs[0].style >= 0, c.arc) << c.value;
    EXPECT_EQ(knobs[0].extra, -1) << "always drawn";
  }
}

TEST_F(KnobDrawingTest, RoundKnobsWithTextShowTheValueOnTheKnobUnlessItReadsZero) {
  static const ValueFormat centred{0, 0, 127, kFormatCentred};
  struct Case {
    int32_t value;
    const ValueFormat* format;
    int h;
    bool text;
  };
  const Case cases[] = {{64, &centred, 39, false}, {100, &centred, 39, true}, {0, nullptr, 39, false},
                        {5, nullptr, 39, true},    {5, nullptr, 30, false}};
  for (const Case& c : cases) {
    // The plain knob at the same angle: the text is what differs.
    Clear();
    // Uses the angle for the range 0..127, so the pointer agrees with the second drawing and
    // cannot cause a difference itself.
    DrawRoundKnob(10, 10, 34, c.h, KnobAngle(c.value, 0, 127), false);
    const std::string knob = Snapshot(10, 10, 34, c.h);
    Clear();
    DrawRoundKnobWithText(c.value, 10, 10, 34, c.h, c.format);
    EXPECT_EQ(Snapshot(10, 10, 34, c.h) != knob, c.text) << c.value << " h " << c.h;
    EXPECT_GT(InkIn(10, 10, 34, c.h), 100) << "the knob picture";
  }
}

TEST_F(KnobDrawingTest, FaderObjectsWithAnEmptyRangeDrawAtTheStart) {
  ControlField field{10, 10, 0, 0};
  DrawFaderObject(50, 10, 10, 40, 150, &field);
  // The box height of 150 less the 19 of the cap, stored in the field by the drawing.
  EXPECT_EQ(field.drawnLength, 131);
  std::vector<BitmapDrawCall> faders = Calls(BitmapDrawCall::Fader);
  ASSERT_EQ(faders.size(), 1u);
  EXPECT_EQ(faders[0].x, 10 + (40 - kSkinFaderWidth) / 2);
  std::vector<BitmapDrawCall> plates = Calls(BitmapDrawCall::Plate);
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates[0].y, 10) << "cap at the start";
  EXPECT_GT(InkIn(faders[0].x, 10, kSkinFaderWidth, 150), 0) << "the fader picture";
  // Narrower than 30 pixels: the plate as the cap, narrowed to the box,
  // and no text on it.
  ClearRecordedBitmapDraws();
  // A fresh field with a real range, because the empty one would hold the cap at the start for any
  // value.
  field = ControlField{0, 127, 0, 0};
  DrawFaderObject(0, 100, 10, 20, 150, &field);
  plates = Calls(BitmapDrawCall::Plate);
  ASSERT_EQ(plates.size(), 1u);
  EXPECT_EQ(plates[0].x, 100);
  EXPECT_EQ(plates[0].w, 20);
  const int capY = 10 + SkinFaderCapPosition(0, 150, 0, 127);
  EXPECT_EQ(plates[0].y, capY) << "value 0: the cap at the end";
  // The cap's pixels are read before the plate is drawn over the same place. Text on the cap would
  // be covered by that plate and show up as a difference.
  std::vector<host::COLORREF> drawn;
  for (int j = 0; j < kSkinPlateHeight; ++j)
    for (int i = 0; i < 20; ++i) drawn.push_back(Pixel(100 + i, capY + j));
  // Guards the comparison: the cap must have left some ink in the first place.
  EXPECT_GT(InkIn(100, capY, 20, kSkinPlateHeight), 0);
  DrawSkinPlate(100, capY, 20, false);
  int differing = 0;
  for (int j = 0; j < kSkinPlateHeight; ++j)
    for (int i = 0; i < 20; ++i) differing += drawn[static_cast<size_t>(j * 20 + i)] != Pixel(100 + i, capY + j);
  EXPECT_EQ(differing, 0) << "the plate alone, no text on it";
}

TEST_F(KnobDrawingTest, SkinKnobWithTextDrawsKnobPointerAndValue) {
  ControlField field{0, 127, 0, 0};
  DrawSkinKnobWithText(127, 10, 10, 60, 60, nullptr, &field);
  std::vector<BitmapDrawCall> sized = Calls(BitmapDrawCall::Sized);
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized[0].desc, BitmapDescAt(2));
  // A knob 34 pixels wide centred in a box of 60: (60 - 34) / 2 = 13.
  EXPECT_EQ(sized[0].x, 10 + 13);
  // The value goes into the 26 pixels that the knob leaves free at the bottom of the box.
  EXPECT_GT(InkIn(10, 10 + 34, 60, 26), 0) << "the value text under the knob";
}

TEST_F(KnobDrawingTest, ValueBoxesUseTheSmallFontInShortBoxes) {
  const int size = Port().fontSizeIndex;
  DrawValueBox(nullptr, 42, 10, 10, 60, 20);
  // The drawing may switch to the small font but has to put the old size back.
  EXPECT_EQ(Port().fontSizeIndex, size);
  EXPECT_EQ(Pixel(10, 15), 0u) << "framed";
  SetFontSize(0);
  // Measured in size 0, the size the box is expected to pick at this height, and the old size is
  // set again afterwards.
  const int t = TextWidth("42");
  SetFontSize(size);
  // Inside the frame the box is 58 wide from x 11. Centred text starts at (58 - t) / 2 and so ends
  // at (58 + t) / 2. The limits leave a few pixels for blank columns at the edge of the last
  // digit; text in a clearly larger font would end further right.
  const int right = RightmostInk(11, 11, 58, 18);
  EXPECT_LE(right, 11 + (58 + t) / 2 + 1);
  EXPECT_GE(right, 11 + (58 + t) / 2 - 3) << "centred in size 0";
}

}  // namespace
}  // namespace orvandel::testing
