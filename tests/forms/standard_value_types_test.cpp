// The step-column rule, the fixed-point types and the range types: shown
// texts against values and back, mouse steps by column, and the two parts
// of a range kept in order.
#include "forms/standard_value_types.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/value_entry.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"

namespace orvandel {
namespace {

// The walk context, the parser state and the drawing port are shared by the whole program, so
// every test starts from a reset. The fixed character width of 8 lets the tests work out mouse
// columns in pixels.
class StandardValueTypesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWalkContextForTesting();
    ResetFieldValuesForTesting();
    ResetValueParserForTesting();
    ResetDrawingPortForTesting();
    Port().charWidth = 8;
    // The chosen range part and the applied flag persist between calls, and a leftover would
    // change how the range tests store their values.
    ExplicitRangePart() = 0;
    EntryValueApplied() = false;
  }
  void TearDown() override {
    ResetWalkContextForTesting();
    ResetDrawingPortForTesting();
  }
  // The type over the data is the current field at x 100; the mouse at
  // `mouseOffset` pixels from its left edge.
  static void MakeCurrent(CustomValueType* t, DataPtr data, int mouseOffset = 0) {
    Walk().currentItem = t->spec();
    Walk().fieldData = data;
    Walk().x = 100;
    Walk().w = 100;
    Walk().h = 16;
    // The mouse position is absolute, so the offset is added to the field's left edge at 100.
    Input().mouseX = static_cast<int16_t>(100 + mouseOffset);
  }
};

TEST_F(StandardValueTypesTest, TheStepIsThatOfTheFirstColumnBeyondTheMouse) {
  const uint8_t boundaries[] = {10, 210 + 2, 0};  // 10 pixels, then two digit cells (16 pixels)
  // Steps belong to the boundaries in order, and a mouse beyond the last boundary gets step 1.
  const int32_t steps[] = {100, 10};
  struct Case {
    int offset;
    int32_t step;
    int column;
  };
  // A boundary belongs to the column after it: 9 is still in column 0 with step 100, 10 begins
  // column 1 with step 10, and 16 lies past both. Offsets left of the field count as column 0.
  const Case cases[] = {{-5, 100, 0}, {0, 100, 0}, {9, 100, 0}, {10, 10, 1}, {15, 10, 1}, {16, 1, 2}, {500, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(StepForColumn(c.offset, boundaries, steps), c.step);
    EXPECT_EQ(LastStepColumn(), c.column);
  }
  const uint8_t none[] = {0};
  EXPECT_EQ(StepForColumn(0, none, steps), 1);
}

TEST_F(StandardValueTypesTest, FixedPointTextsReadTheFractionAwayFromZero) {
  CustomValueType t = FixedPoint34Type();
  MakeCurrent(&t, nullptr);
  struct Case {
    const char* typed;
    int32_t value;
  };
  // Values are ten-thousandths, so 1.5 is 15000. For "-0.5" the integer part is 0 and cannot carry
  // the sign, which has to come from the text. A comma works as the point, empty text gives 0, and
  // too large a number is held at the int32_t limits.
  const Case cases[] = {
      {"1.5", 15000},   {"-1.5", -15000}, {"-0.5", -5000},         {"12", 120000},       {"0.0001", 1},
      {" 3,25", 32500}, {"", 0},          {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The text routine takes a writable buffer, so the literal is copied first.
    char buffer[24];
    std::strcpy(buffer, c.typed);
    EXPECT_EQ(FixedPointText(1, buffer, sizeof buffer), c.value);
  }
}

TEST_F(StandardValueTypesTest, EveryFixedPointTypeReadsItsShownTextBack) {
  CustomValueType types[] = {FixedPoint24Type(), FixedPoint34Type(), FixedPoint44Type(), UnitFixedPointType()};
  const int lengths[] = {7, 8, 9, 8};
  for (int i = 0; i < 4; ++i) {
    CustomValueType& t = types[i];
    // The odd step of 3331 changes all four decimals on the way, without trying every value.
    for (int32_t v = t.inner.head.minimum; v <= t.inner.head.maximum; v += 3331) {
      int32_t data = v;
      MakeCurrent(&t, reinterpret_cast<DataPtr>(&data));
      char buffer[21];
      // Message 0 writes the field's value as text into the buffer, and message 1 reads that same
      // buffer back.
      ASSERT_EQ(FixedPointText(0, buffer, sizeof buffer), lengths[i]);
      ASSERT_EQ(FixedPointText(1, buffer, sizeof buffer), v) << '"' << buffer << '"';
    }
  }
}

TEST_F(StandardValueTypesTest, FixedPointMouseStepsCountFromTheIntegerPart) {
  struct Case {
    const char* name;
    CustomValueType type;
    int mouseCells;  // from the field's left edge
    int32_t step;
  };
  // Columns count from the integer part, so cells 0, 1 and 2 of the three formats all give 10000.
  // For 2.4 with the mouse at cell 3, the amount 2 at step 100 changes the data from 0 to 200.
  const Case cases[] = {
      {"2.4, integer", FixedPoint24Type(), 0, 10000},
      {"2.4, first decimal", FixedPoint24Type(), 3, 100},
      {"3.4 is shifted by a cell", FixedPoint34Type(), 1, 10000},
      {"3.4, last decimal", FixedPoint34Type(), 5, 10},
      {"4.4 is shifted by two", FixedPoint44Type(), 2, 10000},
      {"unit range: two cells", UnitFixedPointType(), 4, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CustomValueType t = c.type;
    int32_t data = 0;
    // One extra pixel puts the mouse inside the cell and not on its edge.
    MakeCurrent(&t, reinterpret_cast<DataPtr>(&data), c.mouseCells * 8 + 1);
    SetFieldValue(kSetFromPress, 2);
    EXPECT_EQ(data, 2 * c.step);
  }
}

TEST_F(StandardValueTypesTest, TheTwoPartsOfARangeStayInOrder) {
  CustomValueType t = NumberRangeType();
  struct Case {
    const char* name;
    uint8_t lower, upper;
    uint16_t mode;
    int mouse;
    int32_t amount;
    uint8_t lowerAfter, upperAfter;
  };
  // Offset 10 picks the lower part and offset 40 the upper. 20 - 15 = 5 falls below the lower 10,
  // so both become 5; 10 + 30 = 40 passes the upper 20, so both become 40. The relative case
  // depends on the press before it, which chose the lower part, so the order of the cases matters.
  const Case cases[] = {
      {"the lower part by the mouse", 10, 20, kSetFromPress, 10, 5, 15, 20},
      {"the upper part right of 32 pixels", 10, 20, kSetFromPress, 40, 5, 10, 25},
      {"the upper part below the lower drags it along", 10, 20, kSetFromPress, 40, -15, 5, 5},
      {"the lower part above the upper pushes it", 10, 20, kSetFromPress, 10, 30, 40, 40},
      {"held at the maximum", 10, 20, kSetFromPress, 40, 500, 10, 127},
      {"held at the minimum", 10, 20, kSetFromPress, 10, -500, 0, 20},
      {"a relative step changes the part chosen last", 10, 20, kSetRelative, 0, 1, 11, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t data[2] = {c.lower, c.upper};
    MakeCurrent(&t, data, c.mouse);
    SetFieldValue(c.mode, c.amount);
    EXPECT_EQ(data[0], c.lowerAfter);
    EXPECT_EQ(data[1], c.upperAfter);
  }
  // A relative change of 0 answers 0, which tells the caller that nothing was changed.
  uint8_t data[2] = {7, 7};
  MakeCurrent(&t, data, 10);
  EXPECT_EQ(SetFieldValue(kSetRelative, 0), 0) << "unchanged";
}

TEST_F(StandardValueTypesTest, RangeTextsWriteBothPartsAndStoreThemItself) {
  CustomValueType t = NumberRangeType();
  uint8_t data[2] = {3, 90};
  MakeCurrent(&t, data);
  char buffer[21];
  EXPECT_EQ(RangeText(0, buffer, sizeof buffer), 11);
  EXPECT_STREQ(buffer, "  3     90");
  std::strcpy(buffer, "12 64");
  // The text holds two values and one result cannot carry both, so the routine stores them itself
  // and answers 0.
  EXPECT_EQ(RangeText(1, buffer, sizeof buffer), 0);
  EXPECT_EQ(data[0], 12);
  EXPECT_EQ(data[1], 64);
  EXPECT_TRUE(EntryValueApplied()) << "value entry stores nothing more";
  // The explicitly chosen part is back at 0, so a later change does not keep hitting the part
  // stored last.
  EXPECT_EQ(ExplicitRangePart(), 0);
  std::strcpy(buffer, "100 20");
  RangeText(1, buffer, sizeof buffer);
  EXPECT_EQ(data[0], 20) << "the upper part typed below the lower takes it along";
  EXPECT_EQ(data[1], 20);
}

TEST_F(StandardValueTypesTest, TheWideRangeKeepsItsHighByteBeforeTheData) {
  uint8_t bytes[3] = {0, 0, 0};
  // The pointer goes to the middle byte because the high byte is stored one before it: 0x012345
  // puts 01 at data[-1], 45 at data[0] and 23 at data[1]. Data used this way needs a byte of room
  // in front.
  SetByteTriple(nullptr, bytes + 1, 0x012345);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x45);
  EXPECT_EQ(bytes[2], 0x23);
  EXPECT_EQ(GetByteTriple(nullptr, bytes + 1), 0x012345);
  uint8_t pair[2] = {0, 0};
  SetBytePair(nullptr, pair, 0x1234);
  EXPECT_EQ(pair[0], 0x34);
  EXPECT_EQ(GetBytePair(nullptr, pair), 0x1234);
}

}  // namespace
}  // namespace orvandel
