// Typed entry into a field over a real window: the text the box opens
// with, what the typed text does to the field when the box closes, the
// refusals, custom types' own texts and a field whose song went.
#include "forms/value_entry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/positions.h"
#include "forms/text_edit_box.h"
#include "forms/value_parser.h"
#include "forms/walk_context.h"
#include "host/mem/address_space.h"
#include "platform/preferences.h"
#include "platform/text_edit_fields.h"
#include "song/event_cells.h"
#include "song/open_songs.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

// Collects the calls of the change routine, so that a test can tell an entry that stored nothing
// from one that stored the same value again.
struct ChangeSeen {
  int calls = 0;
  int32_t newValue = 0, oldValue = 0;
};
ChangeSeen& Changes() {
  static ChangeSeen seen;
  return seen;
}
// MakeCurrent installs this as the field's change routine. It counts the calls and keeps only the
// latest pair of values.
int RecordChange(int32_t newValue, int32_t oldValue, int32_t) {
  ++Changes().calls;
  Changes().newValue = newValue;
  Changes().oldValue = oldValue;
  return 0;
}

// A custom type whose text routine writes "v=<value>" and parses the text
// after "v=", recording how it was asked.
struct TextRoutineSeen {
  int formats = 0;
  int parses = 0;
  int size = 0;
  // Copied during the parse, because the shared flag is already cleared again when the test gets
  // to look.
  bool relative = false;
  std::string parsed;
  int32_t answer = 0;  // what mode 0 answers when not 0
} g_text;
int32_t RecordingText(int mode, char* buffer, int size) {
  // Recorded in both modes: formatting is offered the whole buffer, while parsing after a sign
  // gets one byte less, as its text starts one character later.
  g_text.size = size;
  if (mode == 0) {
    ++g_text.formats;
    // A prepared answer is returned before anything is written, leaving the buffer as it was. The
    // width hint test uses this with -7.
    if (g_text.answer) return g_text.answer;
    // The routine is not given the field; it takes item and data from the walk context, so that
    // has to describe the field being entered.
    const int32_t v = GetFieldValue(Walk().currentItem, Walk().fieldData);
    return std::snprintf(buffer, static_cast<size_t>(size), "v=%d", v);
  }
  ++g_text.parses;
  g_text.relative = RelativeParse();
  g_text.parsed = buffer;
  // The prefix is optional because a relative entry arrives without it: typing +25 replaces the
  // whole text and hands over just 25.
  const char* p = std::strncmp(buffer, "v=", 2) == 0 ? buffer + 2 : buffer;
  return ValueFromText(p, 18, false);
}

// Runs typed entry against a real window record. SetUp clears the state that the form modules keep
// between calls, MakeCurrent stands in for the form walk that would find the field, and
// TypeAndClose ends the entry. The text is applied by closing the box, so the results are checked
// after that.
class ValueEntryTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetTextEditFieldsForTesting();
    ResetValueEntryForTesting();
    ResetValueParserForTesting();
    ResetHitTestingForTesting();
    ResetFieldValuesForTesting();
    Changes() = ChangeSeen{};
    g_text = TextRoutineSeen{};
    Preferences().SetNotesOctaveHigher(false);
    record_ = Plain(0x20080008, 40, 10, 10, 640, 200);
    // The port and window calls that follow need the record, so a failed creation ends the set-up
    // here.
    ASSERT_NE(record_, nullptr);
    MakeWindowPort(record_);
    SetCurrentWindowRecord(record_);
    SetFontSize(2);
  }
  void TearDown() override {
    // An open box belongs to the window, so it is closed before the entry state is reset and the
    // window goes.
    CloseTextEditBox();
    ResetTextEditFieldsForTesting();
    ResetValueEntryForTesting();
    ResetValueParserForTesting();
    // The port is told to forget the window only while the record is still a live one.
    if (IsLiveWindowRecord(record_)) ForgetPortWindow(record_);
    WindowFixture::TearDown();
  }
  // Makes the item with the data the current field at 20, 20.
  static void MakeCurrent(SpecItem* item, DataPtr data) {
    // The context keeps plain pointers to the item and the data, so both must stay alive until the
    // box is closed.
    WalkContext& w = Walk();
    w.currentItem = item;
    w.fieldData = data;
    w.containerData = data;
    w.x = 20;
    w.y = 20;
    w.w = 48;
    w.h = 16;
    w.fontIndex = 2;
    w.currentWindow = 0;
    // Routes changes of the field to Changes().
    w.changeRoutine = &RecordChange;
    w.changeIsClickFilter = false;
    w.activationRoutine = &NoActivation;
  }
  // Types the text into the open box and closes it with its text.
  static void TypeAndClose(const char* typed) {
    // A failed ASSERT leaves only this helper and not the calling test, so the tests also assert
    // that StartFieldEntry succeeded.
    ASSERT_NE(TextEditField(), 0u);
    // The text goes into the edit field and not into the entry buffer; closing the box carries it
    // over and completes the entry.
    TESetText(typed, TextEditField());
    CloseTextEditBox();
  }
  static std::string Shown() { return *TEGetText(TextEditField()); }

  WindowRecord* record_ = nullptr;
};

ValueItem NumberItem(int32_t minimum, int32_t maximum, int16_t offset = 0, uint16_t format = 11) {
  ValueItem v{.head = {.item = {kKindNumber}, .minimum = minimum, .maximum = maximum, .format = format}};
  // The offset is added for display only: a stored 7 with offset 1 is shown as 8.
  v.displayOffset = offset;
  return v;
}

TEST_F(ValueEntryTest, TypedTextChangesTheFieldAbsolutelyOrRelatively) {
  struct Case {
    const char* name;
    int32_t minimum, maximum;
    int16_t offset;
    int8_t start;
    const char* typed;
    int8_t after;
  };
  // A plus is relative, and a minus is too unless the shown minimum is below 0. From 100, -5 gives
  // 95, but on a field from -64 to 63 it sets -5. With offset -64 the shown minimum is -64, so -5
  // is absolute and stored as -5 + 64 = 59. The four-character box cuts 10+5-3 to 10+5, hence 15.
  // Results outside the range are brought to its nearer end.
  const Case cases[] = {
      {"a number", 0, 127, 0, 100, "64", 64},
      {"'-' on a field of positive range lowers", 0, 127, 0, 100, "-5", 95},
      {"'-' on a signed field sets", -64, 63, 0, 10, "-5", -5},
      {"'+' raises", 0, 127, 0, 100, "+12", 112},
      {"'+' is clamped to the maximum", 0, 127, 0, 120, "+12", 127},
      {"'-' is clamped to the minimum", 0, 127, 0, 3, "-12", 0},
      {"a note name", 0, 127, 0, 0, "C3", 60},
      {"an expression", 0, 127, 0, 0, "3*4", 12},
      {"the box holds four characters", 0, 127, 0, 0, "10+5-3", 15},
      {"above the maximum", 0, 127, 0, 0, "999", 127},
      {"the display offset is taken off", 0, 127, 1, 0, "5", 4},
      {"a shown minimum below 0 makes '-' absolute", 0, 127, -64, 64, "-5", 59},
      {"blanks give 0", 0, 127, 0, 50, "   ", 0},
      {"'!' cancels", 0, 127, 0, 50, "!12", 50},
      {"an empty text cancels", 0, 127, 0, 50, "", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ValueItem item = NumberItem(c.minimum, c.maximum, c.offset);
    // Signed, so that a stored -5 compares as -5 and not as 251.
    int8_t data = c.start;
    MakeCurrent(item.spec(), reinterpret_cast<DataPtr>(&data));
    ASSERT_TRUE(StartFieldEntry());
    TypeAndClose(c.typed);
    EXPECT_EQ(data, c.after);
  }
}

TEST_F(ValueEntryTest, TheBoxOpensWithTheShownValue) {
  struct Case {
    const char* name;
    ValueItem item;
    uint8_t value;
    const char* buffer;
    int width;  // characters of the box
  };
  // Numbers are padded to two cells less than the box: a box of four gives two cells, and one of
  // eight gives six. 100 does not fit two cells and is written whole. A list entry gets neither
  // padding nor extra room.
  const Case cases[] = {
      {"a number right-aligned in two cells", NumberItem(0, 127), 7, " 7", 4},
      {"wider numbers are written whole", NumberItem(0, 127), 100, "100", 4},
      {"with its display offset", NumberItem(0, 127, 1), 7, " 8", 4},
      {"a range above 999: eight cells", NumberItem(0, 16383), 7, "     7", 8},
      {"a note name", NumberItem(0, 127, 0, 214), 60, "C3", 4},
      {"a list entry", NumberItem(0, 3, 0, 449), 1, "Up", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases are const, and the entry needs an item it can address as a changeable one, so each
    // round works on a copy.
    ValueItem item = c.item;
    uint8_t data = c.value;
    MakeCurrent(item.spec(), &data);
    ASSERT_TRUE(StartFieldEntry());
    EXPECT_STREQ(EntryBuffer(), c.buffer);
    // The box is measured in pixels; dividing by the digit width gives its size in characters.
    EXPECT_EQ(TextEditBoxRect().w / Port().charWidth, c.width);
    CloseTextEditBox();
    EXPECT_EQ(data, c.value) << "the text closed unchanged keeps the value";
  }
}

TEST_F(ValueEntryTest, AListEntryIsMatchedAndAnUnmatchedOneChangesNothing) {
  ValueItem item = NumberItem(0, 3, 0, 449);
  uint8_t data = 0;
  MakeCurrent(item.spec(), &data);
  ASSERT_TRUE(StartFieldEntry());
  TypeAndClose("up");
  EXPECT_EQ(data, 1);
  EXPECT_EQ(Changes().calls, 1);
  ASSERT_TRUE(StartFieldEntry());
  // The character occurs in no entry, so the match yields no index. The count of changes staying
  // at 1 shows that the old value was not simply stored again.
  TypeAndClose("#");
  EXPECT_EQ(data, 1) << "no entry shares a character";
  EXPECT_EQ(Changes().calls, 1);
}

TEST_F(ValueEntryTest, FieldsThatRefuseEntryOpenNoBox) {
  // Four reasons to refuse: an option bit on the item, a range of only two values, a switch, and a
  // text item. The number item further down uses the same data and does open, so the data is not
  // the cause.
  ValueItem locked = NumberItem(0, 127);
  locked.options = 0x8000;
  ValueItem twoValues = NumberItem(0, 1);
  SwitchItem onOff{};
  TextItem text{};
  uint8_t data = 0;
  for (SpecItem* item : {locked.spec(), twoValues.spec(), onOff.spec(), text.spec()}) {
    MakeCurrent(item, &data);
    EXPECT_FALSE(StartFieldEntry());
    EXPECT_EQ(TextEditField(), 0u);
  }
  ValueItem number = NumberItem(0, 127);
  MakeCurrent(number.spec(), &data);
  BodyFlag() = true;
  EXPECT_FALSE(StartFieldEntry()) << "a press on a slider's body";
  // The flag is shared state. With it cleared, the same item opens its box, which shows that the
  // flag alone caused the refusal.
  BodyFlag() = false;
  EXPECT_TRUE(StartFieldEntry());
  // Closed while its field still exists: closing completes the entry
  // through the field.
  CloseTextEditBox();
}

int g_routineClicks = 0;
// Receives 0, 0 and not the field's 20, 20. Its result is never 0, yet StartFieldEntry still
// answers false, since no box was opened.
int CountingClick(SpecItem*, int x, int y, DataPtr) {
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  return ++g_routineClicks;
}

TEST_F(ValueEntryTest, ARoutineObjectRunsItsClickRoutineInstead) {
  RoutineItem routine{.click = &CountingClick};
  g_routineClicks = 0;
  // There is no data behind this item, so the routine has to run without a field value being read
  // first.
  MakeCurrent(routine.spec(), nullptr);
  EXPECT_FALSE(StartFieldEntry());
  EXPECT_EQ(g_routineClicks, 1);
  EXPECT_EQ(TextEditField(), 0u);
}

TEST_F(ValueEntryTest, ACustomTypeFormatsAndParsesItsOwnText) {
  CustomValueType t{.text = &RecordingText, .inner = NumberItem(0, 1000)};
  t.inner.head.bitPosition = 1;  // a 16-bit word
  t.inner.head.widthCode = 15;
  uint16_t data = 500;
  MakeCurrent(t.spec(), reinterpret_cast<DataPtr>(&data));
  ASSERT_TRUE(StartFieldEntry());
  EXPECT_STREQ(EntryBuffer(), "v=500");
  EXPECT_EQ(Shown(), "v=500");
  EXPECT_EQ(g_text.size, kEntryBufferBytes);
  // The text keeps its prefix, has no leading sign and is therefore parsed as an absolute value.
  TypeAndClose("v=250");
  EXPECT_EQ(data, 250);
  EXPECT_EQ(g_text.parsed, "v=250");
  EXPECT_FALSE(g_text.relative);

  ASSERT_TRUE(StartFieldEntry());
  // The sign is taken off before the routine sees the text. It answers 25 and the caller adds that
  // to the stored 250, giving 275; the routine itself does no adding.
  TypeAndClose("+25");
  EXPECT_EQ(data, 275);
  EXPECT_EQ(g_text.parsed, "25") << "the text after the sign";
  EXPECT_TRUE(g_text.relative);
  EXPECT_FALSE(RelativeParse()) << "the flag lasts for the parse only";
  EXPECT_EQ(g_text.size, kEntryBufferBytes - 1);

  ASSERT_TRUE(StartFieldEntry());
  TypeAndClose("-75");
  EXPECT_EQ(data, 200) << "a minimum of 0: '-' is relative";
}

TEST_F(ValueEntryTest, ANegativeTextAnswerIsAWidthHintForTheGenericText) {
  CustomValueType t{.text = &RecordingText, .inner = NumberItem(0, 127)};
  // A negative answer means the routine wrote nothing and asks for the generic text in a box of
  // that many characters. 7 characters leave 5 cells, so 42 gets three blanks in front.
  g_text.answer = -7;
  uint8_t data = 42;
  MakeCurrent(t.spec(), &data);
  ASSERT_TRUE(StartFieldEntry());
  EXPECT_STREQ(EntryBuffer(), "   42") << "in 7 - 2 cells";
  EXPECT_EQ(TextEditBoxRect().w / Port().charWidth, 7);
  TypeAndClose("43");
  EXPECT_EQ(data, 43);
  EXPECT_EQ(g_text.parses, 1) << "the routine parses what it left to the generic text";

  g_text.answer = 0;
  g_text.formats = 0;
  // An answer of 0 gives neither a text nor a width, and the entry is refused.
  CustomValueType refusing{.text = [](int, char*, int) -> int32_t { return 0; }, .inner = NumberItem(0, 127)};
  MakeCurrent(refusing.spec(), &data);
  EXPECT_FALSE(StartFieldEntry());
}

TEST_F(ValueEntryTest, ParseOnlyAnswersTheValueAndLeavesTheField) {
  ValueItem item = NumberItem(0, 127);
  uint8_t data = 10;
  MakeCurrent(item.spec(), &data);
  ASSERT_TRUE(StartFieldEntry());
  // The text is put straight into the entry buffer and EntryDone is called directly, without
  // closing the box. $20 is hexadecimal, so the answer is 32.
  std::strcpy(EntryBuffer(), "$20");
  ParseOnly() = true;
  EXPECT_EQ(EntryDone(), 32);
  EXPECT_EQ(data, 10);
  EXPECT_FALSE(ParseOnly()) << "cleared by the completion";
  EXPECT_EQ(Changes().calls, 0);
  std::strcpy(EntryBuffer(), "40");
  // The first completion used the entry up, so the second text is not even parsed into an answer,
  // although it is a valid number and the box was not closed.
  EXPECT_EQ(EntryDone(), NO_VALUE) << "one completion per entry";
  EXPECT_EQ(data, 10);
}

TEST_F(ValueEntryTest, AFieldInASongThatWentChangesNothing) {
  // The field lies inside the memory of an open song. The entry looks at the list of open songs
  // when it completes, which is why the song is registered first.
  AddOpenSong(song);
  const uint32_t offset = 0x2000;
  ValueItem item = NumberItem(0, 127);
  MakeCurrent(item.spec(), host::HostPtr(song + offset));
  *host::HostPtr(song + offset) = 5;
  ASSERT_TRUE(StartFieldEntry());
  TypeAndClose("9");
  EXPECT_EQ(*host::HostPtr(song + offset), 9) << "the song is there: the field changes";

  MakeCurrent(item.spec(), host::HostPtr(song + offset));
  ASSERT_TRUE(StartFieldEntry());
  // Removed between opening and closing, the moment at which the data pointer of a waiting entry
  // loses its song.
  RemoveOpenSong(song);
  TypeAndClose("11");
  EXPECT_EQ(*host::HostPtr(song + offset), 9) << "the song went: nothing changes";
  // Only the first entry reported a change; the second ended without calling the change routine.
  EXPECT_EQ(Changes().calls, 1);
}

TEST_F(ValueEntryTest, EditFieldValueFindsTheFieldOfTheDataAndOpensTheBox) {
  ValueItem item = NumberItem(0, 127);
  static uint8_t data = 33;
  // The item is only a child of this placement, so EditFieldValue has to search the form for it.
  // Root, form and data are set first because no earlier walk has made the field current.
  PlacementItem root{.head = {.item = {kKindPlacement}, .x = 10, .y = 30, .w = 100, .h = 20}, .child = item.spec()};
  SetCurrentForm(root.spec());
  Walk().formRoot = root.spec();
  FormData() = &data;
  EditFieldValue(item.spec(), &data);
  ASSERT_NE(TextEditField(), 0u);
  // The search leaves the found item as the current one, and the entry then works on it as on a
  // clicked field.
  EXPECT_EQ(Walk().currentItem, item.spec());
  TypeAndClose("34");
  EXPECT_EQ(data, 34);
}

TEST_F(ValueEntryTest, APositionFieldTakesATypedBarAndARelativeBarCount) {
  const host::Addr32 cell = host::SpaceAlloc(16, true);
  ASSERT_NE(cell, 0u);
  // Bar 1 begins at 0x960000 and a bar is 0xF0000 long, so this is the start of bar 2. A beat is
  // 0x3C000, a quarter of a bar.
  constexpr uint32_t kBar2 = 0x960000 + 0xF0000;
  // The low byte of the cell is not part of the position; the checks below expect 0x90 to survive
  // each change.
  SetCellWord(cell, kBar2 | 0x90);
  CustomValueType type = EventPositionType();
  MakeCurrent(type.spec(), host::HostPtr(cell));
  ASSERT_TRUE(StartFieldEntry());
  EXPECT_EQ(Shown(), "   2  1  1   1");
  // A bar alone means the start of that bar: bar 4 lies three bars after bar 1.
  TypeAndClose("4");
  EXPECT_EQ(CellWord(cell), (0x960000u + 3 * 0xF0000u) | 0x90) << "bar 4";
  ASSERT_TRUE(StartFieldEntry());
  TypeAndClose("-2");
  EXPECT_EQ(CellWord(cell), kBar2 | 0x90) << "two bars back";
  ASSERT_TRUE(StartFieldEntry());
  // The numbers after a sign are distances: no bars and two beats, so 2 * 0x3C000 is added and
  // nothing is counted from 1.
  TypeAndClose("+0 2");
  EXPECT_EQ(CellWord(cell), (kBar2 + 2 * 0x3C000u) | 0x90) << "two beats on";
  // Freed after the last box has closed, so no waiting entry still refers to the cell.
  host::SpaceFree(cell);
}

}  // namespace
}  // namespace orvandel
