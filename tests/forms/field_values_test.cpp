// Field values: the bit-field encoding, clamping, the change path and its
// program-wide values, 'W' and 'T' items, and press confirmation.
#include "forms/field_values.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "forms/field_clicks.h"
#include "forms/field_press.h"
#include "forms/form_tree_check.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

using testing::FormTest;

// Drives field reading, writing and changing on small local buffers and checks both the stored
// bytes and the program-wide values left behind. SetFieldValueAt is the main entry: it makes the
// item and its data current in Walk(), works out the new value, stores it and notifies a change
// routine. SetFieldValueDirect acts on whatever Walk() already names, so a test must call
// SetFieldValueAt first or fill Walk() by hand. Static recorders stand in for change routines,
// item routines and mouse polling. Because they and the program-wide settings outlive a single
// test, each use starts by resetting what it depends on.
class FieldValuesTest : public FormTest {};

// ---- bit fields --------------------------------------------------------------

struct BitCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool odd;  // the field's data address is odd
  // Position counts bits from 1, and 0 stands for the whole byte. The width code is the width less
  // one: position 5 with code 3 is the four bits 4 to 7, so 0xF3 yields 15.
  uint8_t position, widthCode;
  // A negative minimum makes the read signed: the four bits 1111 read as -1 with minimum -8 but as
  // 15 with minimum 0. A one-bit field is the exception and reads 1, not -1.
  int32_t minimum;
  int32_t read;
  // May be wider than the field, since a write keeps just the low bits that fit: 0x1A into four
  // bits stores 0xA and turns 0xF3 into 0xA3.
  int32_t written;
  std::vector<uint8_t> after;
  FieldStorage storage;
};

// The storage unit follows from position, width and address parity. Twelve bits holding 0x123 lie
// as 01 23 on an odd address and as 23 01 on an even one, so the same item reads different bytes
// when its data moves by one. Sixteen bits at position 2 no longer fit a word, and 0x1234 is
// stored shifted by one as 0x2468.
TEST_F(FieldValuesTest, BitFieldsReadAndWriteTheirStorage) {
  const BitCase cases[] = {
      {"4 bits at 5, signed", {0xF3}, false, 5, 3, -8, -1, 7, {0x73}, FieldStorage::Byte},
      {"4 bits at 5, unsigned", {0xF3}, false, 5, 3, 0, 15, 0x1A, {0xA3}, FieldStorage::Byte},
      {"12 bits on an odd address, high byte first", {0x01, 0x23}, true, 1, 11, 0, 0x123, 0xABC, {0x0A, 0xBC},
       FieldStorage::WordHighFirst},
      {"12 bits on an even address, little-endian", {0x23, 0x01}, false, 1, 11, 0, 0x123, 0xABC, {0xBC, 0x0A},
       FieldStorage::Word},
      {"position + width code 17 on an even address is 32-bit", {0x00, 0x80, 0x01, 0x00}, false, 2, 15, 0, 0xC000,
       0x1234, {0x68, 0x24, 0x00, 0x00}, FieldStorage::DoubleWord},
      {"a field wider than 16 bits on an odd address is 32-bit", {0x56, 0x34, 0x12, 0x99}, true, 1, 23, 0, 0x123456,
       0xABCDEF, {0xEF, 0xCD, 0xAB, 0x99}, FieldStorage::DoubleWord},
      {"the whole byte, signed", {0xFE}, false, 0, 7, -1, -2, 0x1FF, {0xFF}, FieldStorage::WholeByte},
      {"the whole byte, unsigned", {0xFE}, false, 0, 7, 0, 254, 3, {0x03}, FieldStorage::WholeByte},
      {"a signed 32-bit word", {0xFF, 0xFF, 0xFF, 0xFF}, false, 1, 31, INT_MIN, -1, 5, {5, 0, 0, 0},
       FieldStorage::DoubleWord},
      {"an unsigned 32-bit word", {0xFF, 0xFF, 0xFF, 0x7F}, false, 1, 31, 0, INT_MAX, -2, {0xFE, 0xFF, 0xFF, 0xFF},
       FieldStorage::DoubleWord},
      {"a signed one-bit field reads 0 or 1", {0x04}, false, 3, 0, -1, 1, 0, {0x00}, FieldStorage::Byte},
      {"the top bit of a 32-bit word", {0, 0, 0, 0x80}, false, 32, 0, 0, 1, 0, {0, 0, 0, 0}, FieldStorage::DoubleWord},
      {"a position past the word reads 0 and writes nothing", {0xFF, 0xFF, 0xFF, 0xFF}, false, 33, 0, 0, 0, 0,
       {0xFF, 0xFF, 0xFF, 0xFF}, FieldStorage::DoubleWord},
  };
  for (const BitCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The alignment fixes the parity of the block's start, so adding 1 is certain to give an odd
    // address. The zero fill is what the check behind the field compares against.
    alignas(4) uint8_t block[8] = {};
    DataPtr data = block + (c.odd ? 1 : 0);
    std::memcpy(data, c.bytes.data(), c.bytes.size());
    ValueItem field{.head = {.item = {kKindNumber}, .minimum = c.minimum, .maximum = INT_MAX,
                             .bitPosition = c.position, .widthCode = c.widthCode}};
    EXPECT_EQ(FieldStorageOf(field.head, data), c.storage);
    EXPECT_EQ(GetFieldValue(field.spec(), data), c.read);
    // The raw write does not clamp: the unsigned 32-bit row stores -2 as FE FF FF FF although its
    // minimum is 0. Keeping to the range is left to the change path.
    PutFieldValue(field.spec(), data, c.written);
    EXPECT_EQ(std::vector<uint8_t>(data, data + c.after.size()), c.after);
    EXPECT_EQ(data[c.after.size()], 0) << "bytes past the field stay";
  }
}

// A switch reads as its masked bits, not shifted and not reduced to 1: with mask 0x06 a set switch
// reads 6. Writing sets or clears the mask bits together and keeps the others, so 0x81 becomes
// 0x87 and then 0x81 again.
TEST_F(FieldValuesTest, SwitchesReadAndWriteTheirMaskBits) {
  uint8_t data = 0x81;
  SwitchItem flag{.mask = 0x06};
  EXPECT_EQ(GetFieldValue(flag.spec(), &data), 0);
  PutFieldValue(flag.spec(), &data, 1);
  EXPECT_EQ(data, 0x87);
  EXPECT_EQ(GetFieldValue(flag.spec(), &data), 0x06);
  PutFieldValue(flag.spec(), &data, 0);
  EXPECT_EQ(data, 0x81);
}

// ---- clamping --------------------------------------------------------------

TEST_F(FieldValuesTest, ClampingWrapsTwoValueRangesAndAddsStepsInSixtyFourBits) {
  struct Row {
    const char* name;
    int32_t minimum, maximum;
    int mode;
    int32_t current, value, expected;
  };
  const Row rows[] = {
      {"0..1 stepped up from 1 wraps to 0", 0, 1, kSetRelative, 1, 1, 0},
      {"0..1 stepped down from 0 wraps to 1", 0, 1, kSetRelative, 0, -1, 1},
      {"0..127 stepped up from 127 stays", 0, 127, kSetRelative, 127, 1, 127},
      {"0..127 stepped down from 0 stays", 0, 127, kSetRelative, 0, -1, 0},
      {"absolute above the maximum", 0, 127, kSetAbsolute, 5, 200, 127},
      {"absolute inside", 0, 127, kSetAbsolute, 5, 100, 100},
      {"a press step is relative", -10, 10, kSetFromPress, 3, 4, 7},
      {"a step past the 32-bit range clamps", INT_MIN, INT_MAX, kSetRelative, INT_MAX, 1, INT_MAX},
      {"a step below the 32-bit range clamps", -10, 10, kSetRelative, -10, INT_MIN, -10},
      {"a one-value range wraps to itself", 4, 4, kSetRelative, 4, 1, 4},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ValueItem field{.head = {.item = {kKindNumber}, .minimum = r.minimum, .maximum = r.maximum}};
    // The current value matters for the relative modes, including a press step: 3 and 4 give 7. In
    // absolute mode the value is clamped alone, so 200 gives 127 whatever the field held.
    EXPECT_EQ(ClampFieldValue(r.mode, field.spec(), r.current, r.value), r.expected);
  }
}

// For a switch a relative step of any tested nonzero amount flips the state, so 1 and -1 act
// alike, and a step of 0 keeps it. Absolute mode sets the state the value asks for.
TEST_F(FieldValuesTest, SwitchesAreSteppedByTheirState) {
  struct Row {
    uint8_t before;
    int mode;
    int32_t value;
    uint8_t after;
  };
  const Row rows[] = {
      {0x00, kSetRelative, 0, 0x00}, {0x04, kSetRelative, 0, 0x04}, {0x00, kSetRelative, 1, 0x04},
      {0x04, kSetRelative, 1, 0x00}, {0x00, kSetRelative, -1, 0x04}, {0x04, kSetRelative, -1, 0x00},
      {0x00, kSetAbsolute, 1, 0x04}, {0x04, kSetAbsolute, 0, 0x00},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(::testing::PrintToString(std::vector<int>{r.before, r.mode, r.value}));
    uint8_t data = r.before;
    SwitchItem flag{.mask = 0x04};
    int changed = SetFieldValueAt(static_cast<uint16_t>(r.mode), r.value, flag.spec(), &data, 0, 0, 10, 10, nullptr,
                                  nullptr);
    EXPECT_EQ(data, r.after);
    // The answer reports a real change of state, not merely that the call was made.
    EXPECT_EQ(changed, r.before != r.after ? 1 : 0);
  }
}

// The call also leaves maximum less minimum in FieldRange(), here 100 - 10 = 90. A switch answers
// its masked bits without being held to a range.
TEST_F(FieldValuesTest, GetClampedFieldValueStoresTheRange) {
  uint8_t data = 200;
  ValueItem field{.head = {.item = {kKindNumber}, .minimum = 10, .maximum = 100}};
  EXPECT_EQ(GetClampedFieldValue(field.spec(), &data), 100);
  EXPECT_EQ(FieldRange(), 90);
  data = 3;
  EXPECT_EQ(GetClampedFieldValue(field.spec(), &data), 10);
  SwitchItem flag{.mask = 0xFF};
  data = 0x30;
  EXPECT_EQ(GetClampedFieldValue(flag.spec(), &data), 0x30);
}

// ---- the change path -------------------------------------------------------

struct ChangeLog {
  // Has the signature of a context change routine. It reads the field again through Walk() during
  // the call, which shows whether the new value was stored before or after the notification.
  static int Record(int32_t newValue, int32_t oldValue, int32_t zero) {
    Get().calls.push_back({newValue, oldValue, zero});
    Get().fieldSeen = GetFieldValue(Walk().currentItem, Walk().fieldData);
    return 0;
  }
  static ChangeLog& Get() {
    static ChangeLog log;
    return log;
  }
  std::vector<std::vector<int32_t>> calls;
  int32_t fieldSeen = 0;
};

class ChangePathTest : public FieldValuesTest {
 protected:
  void SetUp() override {
    FieldValuesTest::SetUp();
    // The log is a static that outlives the test, so calls recorded earlier must be dropped here.
    ChangeLog::Get() = ChangeLog{};
  }
  int Set(uint16_t mode, int32_t value) {
    return SetFieldValueAt(mode, value, field.spec(), data, 0, 0, 40, 12, &ChangeLog::Record, nullptr);
  }
  uint8_t data[2] = {5, 0};
  ValueItem field{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 99}};
};

// 5 stepped by 3 gives 8. The routine gets the new value, the old value and 0, and finds 8 already
// in the field, so the store comes before the notification.
TEST_F(ChangePathTest, AChangeStoresNotifiesAndAnswersOne) {
  FieldValueSet() = 0;
  EXPECT_EQ(Set(kSetRelative, 3), 1);
  EXPECT_EQ(data[0], 8);
  EXPECT_EQ(LastFieldValue(), 8);
  EXPECT_EQ(FieldValueSet(), 1);
  EXPECT_EQ(ChangeLog::Get().calls, (std::vector<std::vector<int32_t>>{{8, 5, 0}}));
  EXPECT_EQ(ChangeLog::Get().fieldSeen, 8);
}

// An unchanged value normally ends the call with 0 and no notification. A force value of 1 stays
// in effect for both calls, while 255 is used up by the first and drops to 0, which is why the
// second answers 0 again.
TEST_F(ChangePathTest, TheSameValueAnswersZeroUnlessAChangeIsForced) {
  struct Row {
    const char* name;
    uint8_t force;
    int first, second;
    uint8_t forceAfter;
    size_t notified;
  };
  const Row rows[] = {
      {"not forced", 0, 0, 0, 0, 0},
      {"forced", 1, 1, 1, 1, 2},
      {"forced once", 255, 1, 0, 0, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ChangeLog::Get() = ChangeLog{};
    data[0] = 5;
    ForceFieldChange() = r.force;
    EXPECT_EQ(Set(kSetAbsolute, 5), r.first);
    EXPECT_EQ(Set(kSetAbsolute, 5), r.second);
    EXPECT_EQ(LastFieldValue(), 5);
    EXPECT_EQ(ForceFieldChange(), r.forceAfter);
    EXPECT_EQ(ChangeLog::Get().calls.size(), r.notified);
  }
  // Program-wide, so a value left set would make later tests see changes where nothing changed.
  ForceFieldChange() = 0;
}

// With this flag the change path skips the store: the routine is called with 9 and 5 while the
// field holds 5, and it still holds 5 afterwards. Storing the new value is then up to the routine,
// yet the call answers 1.
TEST_F(ChangePathTest, Flag2000LeavesTheOldValueForTheChangeRoutine) {
  field.head.item.flags |= kItemKeepOldValue;
  EXPECT_EQ(Set(kSetAbsolute, 9), 1);
  EXPECT_EQ(ChangeLog::Get().fieldSeen, 5);
  EXPECT_EQ(data[0], 5);
  EXPECT_EQ(ChangeLog::Get().calls, (std::vector<std::vector<int32_t>>{{9, 5, 0}}));
}

TEST_F(ChangePathTest, OwnChangeRoutinesReplaceTheContextsRoutine) {
  // Keeps just the latest pair of new and old value, so each comparison below speaks for the call
  // directly above it.
  struct Own {
    static int Change(int32_t n, int32_t o, int32_t) {
      seen() = {n, o};
      return 0;
    }
    static std::vector<int32_t>& seen() {
      static std::vector<int32_t> s;
      return s;
    }
  };
  ValueItem own{.head = {.item = {kKindNumberOwnChange}, .maximum = 99}, .ownChange = &Own::Change};
  SetFieldValueAt(kSetAbsolute, 7, own.spec(), data, 0, 0, 4, 4, &ChangeLog::Record, nullptr);
  EXPECT_EQ(Own::seen(), (std::vector<int32_t>{7, 5}));
  StringListItem list{.head = {.item = {kKindStringListOwnChange}, .maximum = 99}, .ownChange = &Own::Change};
  // Works on the data the number item has just written, hence the old value 7 rather than 5.
  SetFieldValueAt(kSetAbsolute, 2, list.spec(), data, 0, 0, 4, 4, &ChangeLog::Record, nullptr);
  EXPECT_EQ(Own::seen(), (std::vector<int32_t>{2, 7}));
  uint8_t bits = 0;
  SwitchItem sw{.item = {kKindSwitchOwnChange}, .mask = 1, .ownChange = &Own::Change};
  SetFieldValueAt(kSetRelative, 1, sw.spec(), &bits, 0, 0, 4, 4, &ChangeLog::Record, nullptr);
  EXPECT_EQ(Own::seen(), (std::vector<int32_t>{1, 0}));
  // The context's routine was passed in all three calls and must not run in addition to the item's
  // own.
  EXPECT_TRUE(ChangeLog::Get().calls.empty());
}

TEST_F(ChangePathTest, TheRedrawFilterHoldsBackTheRedrawAndClearsItsMark) {
  // The top bit makes the filter good for one change: after it the whole value is 0. Without that
  // bit, as in 0x01 below, the filter stays active. The change itself goes through and answers 1
  // either way.
  RedrawFilter() = RedrawFilterState{0x81, nullptr, nullptr};
  EXPECT_EQ(Set(kSetAbsolute, 9), 1);
  EXPECT_EQ(RedrawFilter().active, 0);
  RedrawFilter() = RedrawFilterState{0x01, nullptr, nullptr};
  EXPECT_EQ(Set(kSetAbsolute, 10), 1);
  EXPECT_EQ(RedrawFilter().active, 1);
  EXPECT_TRUE(RedrawFilterExcludes());
  ValueItem formRoot{};
  // The filter compares its form with this root and its item with the current item, which is still
  // the field from the last Set call.
  Walk().formRoot = formRoot.spec();
  RedrawFilter() = RedrawFilterState{0x81, formRoot.spec(), field.spec()};
  EXPECT_FALSE(RedrawFilterExcludes()) << "the named item itself is redrawn";
  // Names the field's own item as the form, which differs from the current root, so the filter
  // does not apply.
  RedrawFilter() = RedrawFilterState{0x81, &field.head.item + 0, nullptr};
  EXPECT_FALSE(RedrawFilterExcludes()) << "another form is not the current form";
  RedrawFilter() = RedrawFilterState{};
}

// ---- 'W' and 'T' items -------------------------------------------------------

struct Messages {
  // Plays an item that keeps its value in one byte with range 10 to 20. kMsgChange answers 42
  // without touching the data, so the test can tell whether that answer is passed on.
  static int32_t Routine(int message, int32_t a, int32_t b, SpecItem*, DataPtr data) {
    Get().log.push_back({message, a, b});
    switch (message) {
      case kMsgGetValue: return data[0];
      case kMsgPutValue: data[0] = static_cast<uint8_t>(a); return 0;
      case kMsgMinimum: return 10;
      case kMsgMaximum: return 20;
      case kMsgDisplayOffset: return -3;
      case kMsgChange: return 42;
      default: return 0;
    }
  }
  static Messages& Get() {
    static Messages m;
    return m;
  }
  std::vector<std::vector<int32_t>> log;
};

TEST_F(FieldValuesTest, MessageItemsAnswerThroughTheirRoutine) {
  Messages::Get() = Messages{};
  uint8_t data[1] = {15};
  MessageItem item{.routine = &Messages::Routine};
  // The whole change is handed to the routine and its answer comes back as it is. The value is
  // read afterwards for LastFieldValue(), which stays 15 because the routine stored nothing.
  EXPECT_EQ(SetFieldValueAt(kSetRelative, 2, item.spec(), data, 0, 0, 9, 9, nullptr, nullptr), 42);
  EXPECT_EQ(LastFieldValue(), 15);
  EXPECT_EQ(Messages::Get().log, (std::vector<std::vector<int32_t>>{{kMsgChange, kSetRelative, 2}, {kMsgGetValue, 0, 0}}));

  Messages::Get() = Messages{};
  // Relies on the call above having left this item and its data in Walk(). 15 + 9 = 24 is clamped
  // to the routine's maximum of 20.
  EXPECT_EQ(SetFieldValueDirect(kSetRelative, 9), 1);
  EXPECT_EQ(data[0], 20);
  // The order matters: the old value and both limits are asked for before the store, and the
  // change is announced last with the new and the old value.
  EXPECT_EQ(Messages::Get().log, (std::vector<std::vector<int32_t>>{{kMsgGetValue, 0, 0},
                                                                    {kMsgMinimum, 0, 0},
                                                                    {kMsgMaximum, 0, 0},
                                                                    {kMsgPutValue, 20, 0},
                                                                    {kMsgChanged, 20, 15}}));
  EXPECT_EQ(GetDisplayOffset(item.spec()), -3);
  // Checks against the current item's limits of 10 and 20: 2 means above, 1 below and 0 inside,
  // with the limit itself counting as inside.
  EXPECT_EQ(FieldRangeCheck(21), 2);
  EXPECT_EQ(FieldRangeCheck(9), 1);
  EXPECT_EQ(FieldRangeCheck(10), 0);
}

struct Custom {
  // Runs inside SetFieldValueAt and calls back into SetFieldValueDirect, which must store directly
  // and not call this routine again. The factor of 10 shows that the stored value came through
  // here.
  static int Change(int mode, int32_t amount) {
    Get().changes.push_back({mode, amount});
    return SetFieldValueDirect(static_cast<uint16_t>(mode), amount * 10);
  }
  static Custom& Get() {
    static Custom c;
    return c;
  }
  std::vector<std::vector<int32_t>> changes;
};

TEST_F(FieldValuesTest, CustomTypesChangeThroughTheirRoutineAndStoreThroughTheirInnerItem) {
  Custom::Get() = Custom{};
  uint8_t data[2] = {0x30, 0};
  CustomValueType type{.change = &Custom::Change,
                       .inner = {.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 12, .bitPosition = 1,
                                          .widthCode = 3},
                                 .displayOffset = 1}};
  FieldValueSet() = 0;
  // The amount 1 becomes 10 in the routine and goes into the low four bits named by the inner
  // item; the high half of 0x30 is kept, giving 0x3A.
  EXPECT_EQ(SetFieldValueAt(kSetAbsolute, 1, type.spec(), data, 0, 0, 9, 9, nullptr, nullptr), 1);
  EXPECT_EQ(Custom::Get().changes, (std::vector<std::vector<int32_t>>{{kSetAbsolute, 1}}));
  EXPECT_EQ(data[0], 0x3A);
  EXPECT_EQ(LastFieldValue(), 10);
  EXPECT_EQ(FieldValueSet(), 1);
  EXPECT_EQ(GetInnerFieldValue(type.spec(), data), 10);
  PutInnerFieldValue(type.spec(), data, 2);
  EXPECT_EQ(data[0], 0x32);
  EXPECT_EQ(GetDisplayOffset(type.spec()), 1);

  // Without a change routine the generic one clamps through the inner item.
  CustomValueType plain{.inner = type.inner};
  FieldValueSet() = 0;
  // The field holds 2 from the inner write above, and 2 + 50 is clamped to the inner maximum of
  // 12, which gives 0x3C.
  EXPECT_EQ(SetFieldValueAt(kSetRelative, 50, plain.spec(), data, 0, 0, 9, 9, nullptr, nullptr), 1);
  EXPECT_EQ(data[0], 0x3C);
  EXPECT_EQ(FieldValueSet(), 1);
}

// FieldValueSet() is raised by the SetFieldValueAt path, not by the direct store. Code that calls
// SetFieldValueDirect on a custom type by itself cannot rely on it.
TEST_F(FieldValuesTest, ABypassingCallOnACustomTypeLeavesFieldValueSetAlone) {
  uint8_t data[1] = {0};
  CustomValueType type{.inner = {.head = {.item = {kKindNumber}, .maximum = 9}}};
  Walk().currentItem = type.spec();
  Walk().fieldData = data;
  FieldValueSet() = 0;
  EXPECT_EQ(SetFieldValueDirect(kSetAbsolute, 4), 1);
  EXPECT_EQ(data[0], 4);
  EXPECT_EQ(FieldValueSet(), 0);
}

// ---- arithmetic and the mouse ----------------------------------------------

TEST_F(FieldValuesTest, MulDivShortTakesSixteenBitOperands) {
  struct Row {
    int32_t a, b, c, quotient, remainder;
  };
  const Row rows[] = {
      {100, 50, 7, 714, 2},        {-3, 5, 2, -7, -1},   {0x12345, 2, 1, 0x468A, 0},
      {5, 5, 0, 0, 0},             {5, 5, 0x10000, 0, 0}, {-32768, -32768, -1, -1073741824, 0},
      {64, 100, 127, 50, 50},
  };
  for (const Row& r : rows) {
    MulDivResult result = MulDivShort(r.a, r.b, r.c);
    EXPECT_EQ(result.quotient, r.quotient) << r.a << " " << r.b << " " << r.c;
    EXPECT_EQ(result.remainder, r.remainder) << r.a << " " << r.b << " " << r.c;
  }
}

// The field spans x 10 to 39 and y 20 to 24. The inclusive form also accepts 40 and 25, one past
// the last column and row, so neighbouring fields can both claim a shared edge.
TEST_F(FieldValuesTest, MouseInFieldExcludesOrIncludesTheRightAndBottomEdges) {
  Walk().x = 10;
  Walk().y = 20;
  Walk().w = 30;
  Walk().h = 5;
  struct Row {
    int16_t x, y;
    bool excluded, included;
  };
  const Row rows[] = {{10, 20, true, true}, {39, 24, true, true}, {40, 24, false, true},
                      {39, 25, false, true}, {9, 20, false, false}, {41, 26, false, false}};
  for (const Row& r : rows) {
    Input().mouseX = r.x;
    Input().mouseY = r.y;
    EXPECT_EQ(MouseInField(), r.excluded) << r.x << "," << r.y;
    EXPECT_EQ(MouseInFieldInclusive(), r.included) << r.x << "," << r.y;
  }
}

// ---- press confirmation ------------------------------------------------------

struct PressScript {
  struct Step {
    uint8_t buttons;
    int16_t x, y;
  };
  // Each poll plays one step, and the last step repeats once the script is used up, so it should
  // be a release or a press loop would not end. The script must hold at least one step, since the
  // index is taken from its size less one.
  static void Poll(InputState& in) {
    PressScript& s = Get();
    const Step& step = s.steps[std::min(s.at, s.steps.size() - 1)];
    ++s.at;
    in.buttons = step.buttons;
    in.mouseX = step.x;
    in.mouseY = step.y;
  }
  static PressScript& Get() {
    static PressScript p;
    return p;
  }
  std::vector<Step> steps;
  // Counts polls and not steps, so it runs past the script's size if polling goes on after the
  // release.
  size_t at = 0;
};

// Just the position at the release decides. The box starts at 10,10 and is 16 wide and high, so a
// pointer that strays to x 200 and is released at 12,12 still sets it, while a release at 200
// leaves the data at 0 and answers 0.
TEST_F(FieldValuesTest, ACheckBoxPressStandsOnlyWhenReleasedInside) {
  struct Row {
    const char* name;
    std::vector<PressScript::Step> steps;
    uint8_t after;
    int answer;
  };
  const Row rows[] = {
      {"released inside", {{1, 15, 15}, {0, 15, 15}}, 0x01, 1},
      {"released outside", {{1, 15, 15}, {1, 200, 15}, {0, 200, 15}}, 0x00, 0},
      {"dragged out and back in", {{1, 200, 15}, {1, 12, 12}, {0, 12, 12}}, 0x01, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    PressScript::Get() = PressScript{r.steps, 0};
    SetMousePollRoutine(&PressScript::Poll);
    // Confirmation runs for press events only; with another event kind the change would stand
    // without polling.
    Input().eventKind = kEventMousePress;
    Input().mouseX = 15;
    Input().mouseY = 15;
    uint8_t data = 0;
    SwitchItem box{.style = 0x40, .mask = 0x01};
    EXPECT_EQ(SetFieldValueAt(kSetFromPress, 1, box.spec(), &data, 10, 10, 16, 16, nullptr, nullptr), r.answer);
    EXPECT_EQ(data, r.after);
    EXPECT_EQ(PressScript::Get().at, r.steps.size()) << "the loop runs until the release";
  }
}

TEST_F(FieldValuesTest, OnlyPressesOnCheckBoxesAndFramesAreConfirmed) {
  // The script releases far outside the field. Had a confirmation run for either row, the change
  // would have been dropped and the data would be 0.
  PressScript::Get() = PressScript{{{0, 500, 500}}, 0};
  SetMousePollRoutine(&PressScript::Poll);
  Input().mouseX = 500;
  struct Row {
    const char* name;
    uint8_t eventKind;
    bool checkBox;
    uint8_t after;
  };
  const Row rows[] = {
      {"a check box outside a press event", 3, true, 1},
      {"a plain switch", kEventMousePress, false, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Input().eventKind = r.eventKind;
    uint8_t data = 0;
    SwitchItem box{.style = static_cast<uint8_t>(r.checkBox ? 0x40 : 0), .mask = 1};
    SetFieldValueAt(kSetFromPress, 1, box.spec(), &data, 0, 0, 10, 10, nullptr, nullptr);
    EXPECT_EQ(data, r.after);
  }
  EXPECT_EQ(PressScript::Get().at, 0u) << "no press loop ran";

  Input().eventKind = kEventMousePress;
  FrameItem frame{.textFlags = 0};
  // A frame press released outside keeps the old value of the current field.
  Walk().currentItem = frame.spec();
  Walk().x = 0;
  Walk().w = 10;
  Walk().h = 10;
  // Takes the new value first and the old one second: the release at 500,500 lies outside the
  // frame and gives back 3. With kFrameNoPressConfirm set, the new value 7 stands.
  EXPECT_EQ(ConfirmFieldPress(7, 3), 3);
  frame.textFlags = kFrameNoPressConfirm;
  EXPECT_EQ(ConfirmFieldPress(7, 3), 7);
}

TEST_F(FieldValuesTest, ASwitchWithAPressStyleShowsThePressAndChangesOnce) {
  PressScript::Get() = PressScript{{{0, 0, 0}}, 0};
  SetMousePollRoutine(&PressScript::Poll);
  ChangeLog::Get() = ChangeLog{};
  // The counter is program-wide and keeps running, so the count before the presses is the base for
  // the comparison at the end.
  int resets = DigitEntryResets();
  for (uint8_t style : {uint8_t(0x02), uint8_t(0x82)}) {
    SCOPED_TRACE(style);
    ChangeLog::Get() = ChangeLog{};
    uint8_t data = 0;
    SwitchItem sw{.style = style, .mask = 1};
    SetFieldValueAt(kSetRelative, 1, sw.spec(), &data, 0, 0, 10, 10, &ChangeLog::Record, nullptr);
    EXPECT_EQ(data, 1);
    EXPECT_EQ(ChangeLog::Get().calls.size(), 1u);
    // The item is marked as gated while the press is shown. A mark left behind would stay on the
    // item after the change, so it must be cleared by the time the call returns.
    EXPECT_EQ(sw.item.flags & kItemGated, 0) << "the press mark is gone after the release";
  }
  EXPECT_EQ(DigitEntryResets(), resets + 2);
}

// ---- trees -------------------------------------------------------------------

TEST_F(FieldValuesTest, TheTreeCheckFindsWideFieldsOnOddAddresses) {
  ValueItem wide{.head = {.item = {kKindNumber}, .maximum = INT_MAX, .bitPosition = 1, .widthCode = 23}};
  ValueItem narrow{.head = {.item = {kKindNumber}, .maximum = 9, .bitPosition = 1, .widthCode = 11}};
  struct Row {
    const char* name;
    int32_t listOffset;
    int16_t dataStep;
    size_t found;
  };
  const Row rows[] = {
      {"even offsets", 4, 2, 0},
      {"an odd offset", 3, 2, 1},
      {"an odd data step puts every other cell on an odd address", 4, 3, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ArrayItem array{.head = {.item = {kKindHArray}}, .step = 8, .dataStep = r.dataStep, .child = wide.spec()};
    SpecItem* const run[] = {narrow.spec(), array.spec()};
    ListItem list{.head = {.item = {kKindList}, .data = r.listOffset}, .run = run};
    std::vector<OddWideField> found = FindOddWideFields(list.spec());
    ASSERT_EQ(found.size(), r.found);
    if (r.found) {
      EXPECT_EQ(found[0].item, wide.spec());
    }
  }
}

// Guards the form definitions themselves: a new or moved field in a program tree that puts a wide
// bit field on an odd address fails here.
TEST_F(FieldValuesTest, NoTreeOfTheProgramBindsAWideFieldToAnOddAddress) {
  for (SpecItem* tree : ProgramFormTrees()) EXPECT_TRUE(FindOddWideFields(tree).empty());
}

}  // namespace
}  // namespace orvandel
