// The values a field offers as a list: index and value each way with the
// default and an own list routine, the entry limit, and the step of the
// current field to its neighbouring entries.
#include "forms/value_lists.h"

#include <gtest/gtest.h>

#include <climits>

#include "forms/field_values.h"
#include "forms/walk_context.h"

namespace orvandel {
namespace {

// Called with LIST_END it gives the first value, then the next after each one passed in: 0, 2, 4,
// 6, 8, 10, six entries in all.
int32_t EvenValues(int32_t previous, SpecItem*) {
  if (previous == LIST_END) return 0;
  return previous < 10 ? previous + 2 : LIST_END;
}
// Answers a minimum of 1 and a maximum of 3, so a message item offers the entries 1, 2 and 3.
int32_t OneToThree(int message, int32_t, int32_t, SpecItem*, DataPtr) {
  return message == kMsgMinimum ? 1 : message == kMsgMaximum ? 3 : 0;
}

// List routine, entry limit and current field are shared state, and the tests set them without
// putting them back themselves, so the fixture resets them.
class ValueListsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetValueListsForTesting();
    ResetWalkContextForTesting();
    ResetFieldValuesForTesting();
  }
  void TearDown() override {
    ResetValueListsForTesting();
    ResetWalkContextForTesting();
  }
};

ValueItem Range(int32_t minimum, int32_t maximum, int16_t offset = 0) {
  ValueItem v{.head = {.item = {kKindNumber}, .minimum = minimum, .maximum = maximum, .format = 11}};
  v.displayOffset = offset;
  return v;
}

TEST_F(ValueListsTest, IndexAndValueConvertEachWay) {
  ValueItem number = Range(10, 20);
  CustomValueType custom{.inner = Range(-3, 3)};
  MessageItem message{.routine = &OneToThree};
  // This range has 2 to the power of 32 values, so a count worked out as maximum - minimum + 1
  // would not fit an int32_t.
  ValueItem huge = Range(INT32_MIN, INT32_MAX);
  struct Case {
    const char* name;
    SpecItem* item;
    ListValueRoutine routine;
    int32_t limit;
    int32_t count;
    int32_t index, value;  // an entry
    int32_t outsideValue;  // a value that is no entry
  };
  // The range 10 to 20 has 20 - 10 + 1 = 11 entries, and index 5 is 15. A limit of 4 leaves 10 to
  // 13, so 14 is no longer an entry. An own routine replaces the item's range: index 3 is 6, and
  // the odd 5 is not found.
  const Case cases[] = {
      {"a number", number.spec(), nullptr, 0, 11, 5, 15, 21},
      {"its last entry", number.spec(), nullptr, 0, 11, 10, 20, 9},
      {"a custom type lists its inner item", custom.spec(), nullptr, 0, 7, 0, -3, 4},
      {"a message item asks its routine", message.spec(), nullptr, 0, 3, 2, 3, 0},
      {"the entry limit", number.spec(), nullptr, 4, 4, 3, 13, 14},
      {"an own routine", number.spec(), &EvenValues, 6, 6, 3, 6, 5},
      {"the widest range is held to 32767 entries", huge.spec(), nullptr, 0, kMostListEntries, 2, INT32_MIN + 2,
       INT32_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetListRoutine(c.routine);
    ListEntryLimit() = c.limit;
    EXPECT_EQ(ListEntryCount(c.item), c.count);
    EXPECT_EQ(ListValueAt(c.item, c.index), c.value);
    EXPECT_EQ(ListIndexOfValue(c.item, c.value), c.index);
    EXPECT_EQ(ListIndexOfValue(c.item, c.outsideValue), -1);
    // The indexes just before the first entry and just after the last one both answer the
    // sentinel, which in turn has no index of its own.
    EXPECT_EQ(ListValueAt(c.item, -1), LIST_END);
    EXPECT_EQ(ListValueAt(c.item, c.count), LIST_END);
    EXPECT_EQ(ListIndexOfValue(c.item, LIST_END), -1);
  }
}

TEST_F(ValueListsTest, TheCurrentFieldStepsToItsNeighbouringEntries) {
  struct Case {
    const char* name;
    int32_t limit;
    int16_t offset;
    uint8_t value;
    int direction;
    int32_t step;
  };
  // Limit 3 offers 10, 11 and 12, so 15 is no entry. The step then answers the value shown as 0,
  // which with a display offset of 1 is 0 - 1 = -1.
  const Case cases[] = {
      {"the next entry", 0, 0, 15, 1, 16},
      {"the entry before", 0, 0, 15, -1, 14},
      {"direction 0 goes back", 0, 0, 15, 0, 14},
      {"the last entry stays", 0, 0, 20, 1, 20},
      {"before the first: the sentinel", 0, 0, 10, -1, LIST_END},
      {"outside the limit: the value shown as 0", 3, 1, 15, 1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueItem number = Range(10, 20, c.offset);
    uint8_t data = c.value;
    Walk().currentItem = number.spec();
    Walk().fieldData = &data;
    ListEntryLimit() = c.limit;
    EXPECT_EQ(StepListValue(c.direction), c.step);
  }
  // The last case left the limit at 3, and clearing it offers the whole range again.
  ListEntryLimit() = 0;
  ValueItem number = Range(10, 20);
  uint8_t data = 10;
  Walk().currentItem = number.spec();
  Walk().fieldData = &data;
  // Stepping back from the first entry gives the sentinel. Passing it straight on is harmless,
  // because setting an absolute value holds it within the item's range.
  SetFieldValue(kSetAbsolute, StepListValue(-1));
  EXPECT_EQ(data, 10) << "the sentinel is clamped to the minimum";
}

}  // namespace
}  // namespace orvandel
