// The score's style fields as form items: the style name field with its
// popup of the song's styles in name order, its double click, and the
// half-step field's text.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "forms/field_values.h"
#include "forms/mouse_input.h"
#include "forms/popup_list_window.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "host/automation.h"
#include "host/user/control_constants.h"
#include "host/user/input.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "platform/cell_text.h"
#include "platform/deferred_calls.h"
#include "platform/drawing_port.h"
#include "platform/font_cache.h"
#include "platform/popup_choice.h"
#include "platform/port_switching.h"
#include "platform/window_manager.h"
#include "score/model/score_styles.h"
#include "score/model/style_fields.h"
#include "score/model/style_order.h"
#include "score/partbox/style_field_items.h"
#include "song/change_queue.h"
#include "song/notice_codes.h"
#include "tests/platform/editor_window_support.h"
#include "tests/platform/window_test_support.h"

namespace orvandel {
namespace {

namespace automation = host::automation;

// Counts the calls of CountChange. The walk context is handed the bare address of that function,
// so the count has to live outside the fixture; SetUp zeroes it before each test.
int g_changes = 0;
int CountChange(int32_t, int32_t, int32_t) {
  ++g_changes;
  return 0;
}

class StyleFieldItemsTest : public testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ResetFieldValuesForTesting();
    ResetValueListsForTesting();
    ResetPopupChoiceForTesting();
    ResetPopupListWindowForTesting();
    ResetStyleFieldItemsForTesting();
    g_changes = 0;
    record_ = Plain(0x20080008, 40, 10, 10, 400, 300);
    ASSERT_NE(record_, nullptr);
    MakeWindowPort(record_);
    SetCurrentWindowRecord(record_);
    SetFontSize(2);
  }
  void TearDown() override {
    ResetPopupListWindowForTesting();
    ResetPopupChoiceForTesting();
    ResetValueListsForTesting();
    ResetStyleFieldItemsForTesting();
    if (IsLiveWindowRecord(record_)) ForgetPortWindow(record_);
    WindowFixture::TearDown();
  }
  // Points the walk context at the field by hand, with a 160 by 14 box at (40, 200) and data_ as
  // both field and container data. The popup and click tests call this first. It also sets
  // currentWindow back to 0, so a test that needs a window there must set it afterwards.
  void MakeCurrent() {
    WalkContext& w = Walk();
    w.currentItem = field_.spec();
    w.fieldData = data_;
    w.containerData = data_;
    w.x = 40;
    w.y = 200;
    w.w = 160;
    w.h = 14;
    w.fontIndex = 2;
    w.currentWindow = 0;
    w.changeRoutine = &CountChange;
    w.changeIsClickFilter = false;
    w.activationRoutine = &NoActivation;
  }
  // Writes the number low byte first without going through PutFieldValue: 1024 (0x0400) becomes
  // the bytes 0x00, 0x04.
  void SetStyle(int32_t n) {
    data_[0] = static_cast<uint8_t>(n & 0xFF);
    data_[1] = static_cast<uint8_t>((n >> 8) & 0xFF);
  }
  int32_t Style() { return GetFieldValue(field_.spec(), data_); }
  // Follows NextStyleInOrder from -1 until it answers a negative number. The limit of 100 keeps an
  // order that loops back on itself from hanging the test.
  static std::vector<int32_t> Order() {
    std::vector<int32_t> order;
    for (int32_t n = NextStyleInOrder(-1); n >= 0 && order.size() < 100; n = NextStyleInOrder(n)) order.push_back(n);
    return order;
  }
  // Idles twice because the deferred calls run in between can leave new window messages behind.
  static void Settle() {
    automation::RunUntilIdle();
    RunDeferredCalls();
    automation::RunUntilIdle();
  }
  // Adds 1 for each notice that matches both code and value. Counting does not empty the buffer,
  // so notices of earlier steps in the same test still count.
  static int CountNotices(NoticeCode code, int32_t value) {
    int n = 0;
    ForEachNotice(FillBuffer(), [&](NoticeRef notice) { n += notice.code() == code && notice.value() == value; });
    return n;
  }

  WindowRecord* record_ = nullptr;
  StyleNameFieldItem field_ = StyleNameField();
  uint8_t data_[2] = {0, 0};
};

TEST_F(StyleFieldItemsTest, TheFieldHoldsASigned16BitStyleNumber) {
  SpecItem* item = field_.spec();
  // Covers the lowest value, zero, a one-byte number, 1024, which needs the high byte, and the
  // highest value.
  for (int32_t v : {kStyleAutomaticChoice, 0, 4, 1024, 32764}) {
    SCOPED_TRACE(v);
    PutFieldValue(item, data_, v);
    EXPECT_EQ(Style(), v);
    EXPECT_EQ(StyleNameFieldProc(kMsgGetValue, 0, 0, item, data_), v);
  }
  EXPECT_EQ(StyleNameFieldProc(kMsgMinimum, 0, 0, item, data_), kStyleAutomaticChoice);
  EXPECT_EQ(StyleNameFieldProc(kMsgMaximum, 0, 0, item, data_), 32764);
}

// The popup lists every style once, in name order, and the list routine of
// the caller is back when it has opened; Down and Return choose the next
// style in name order, which the field takes with its change routine.
TEST_F(StyleFieldItemsTest, ThePopupChoosesAmongTheStylesInNameOrder) {
  CreateStyle("apple", 1);
  CreateStyle("Zither", 2);
  const std::vector<int32_t> order = Order();
  ASSERT_GE(order.size(), 6u);
  EXPECT_EQ(StyleMenuCount(), static_cast<int32_t>(order.size()));
  // The routine hands the styles in that order and ends after the last.
  std::vector<int32_t> listed;
  // LIST_END plays two parts here: passed in, it asks for the first style; returned, it says that
  // there are no more.
  for (int32_t v = StyleListValue(LIST_END, nullptr); v != LIST_END && listed.size() < 100;
       v = StyleListValue(v, nullptr))
    listed.push_back(v);
  EXPECT_EQ(listed, order);

  // Starting on the second style makes the selection check meaningful, since row 1 cannot be
  // confused with a list that simply opens on row 0. Down then leads to order[2].
  SetStyle(order[1]);
  MakeCurrent();
  const ListValueRoutine before = CurrentListRoutine();
  // The call answers the style the field already holds. The choice comes later, from the keys, and
  // reaches the field only after the popup has returned to its caller.
  EXPECT_EQ(StylePopup(field_.spec(), 40, 200, data_), order[1]);
  automation::RunUntilIdle();
  ASSERT_TRUE(IsPopupListOpen());
  EXPECT_EQ(CurrentListRoutine(), before) << "the caller's list routine is back";
  EXPECT_EQ(host::SendMessageA(PopupListBox(), host::LB_GETCOUNT, 0, 0), static_cast<host::LRESULT>(order.size()));
  EXPECT_EQ(host::SendMessageA(PopupListBox(), host::LB_GETCURSEL, 0, 0), 1) << "the field's style is selected";
  automation::KeyPress(host::VK_DOWN);
  automation::KeyPress(host::VK_RETURN);
  Settle();
  EXPECT_FALSE(IsPopupListOpen());
  EXPECT_EQ(Style(), order[2]);
  // One change for two keys: moving the selection and confirming it together run the change
  // routine a single time.
  EXPECT_EQ(g_changes, 1);
}

TEST_F(StyleFieldItemsTest, TheMenuIsAsWideAsTheLongestName) {
  const int narrow = MeasureStyleMenu();
  EXPECT_GE(narrow, 64 + Port().charWidth);
  // The name has to measure more than 64 pixels and more than the names already there, or the menu
  // would not grow and the last check would fail.
  const char* longName = "A long style name xy";  // within the 23 characters a name keeps
  CreateStyle(longName, 1);
  const int wide = MeasureStyleMenu();
  EXPECT_EQ(wide, std::max(64, TextWidth(longName)) + Port().charWidth);
  EXPECT_GT(wide, narrow);
}

// A double click outside the style window opens the style window on the
// field's style, inside it edits the name in place; either way notice 1035
// names the style.
TEST_F(StyleFieldItemsTest, ADoubleClickOpensTheStyleWindow) {
  const std::vector<int32_t> order = Order();
  ASSERT_FALSE(order.empty());
  SetStyle(order[0]);
  MakeCurrent();
  Input().clickCount = 2;
  EXPECT_EQ(StyleNameFieldProc(kMsgClick, 0, 0, field_.spec(), data_), 1);
  // The two requests are told apart by their recorded style; -1 means that none was made since the
  // last reset.
  EXPECT_EQ(LastStyleWindowRequest(), order[0]);
  EXPECT_EQ(LastStyleNameEditRequest(), -1);
  EXPECT_EQ(CountNotices(CN_SEQUENCE_SCORE, order[0]), 1);
  EXPECT_FALSE(IsPopupListOpen());
  // In the style window the name is edited in place.
  ResetStyleFieldItemsForTesting();
  testing::TestEditorWindow styleWindow(0, kStyleWindowType);
  MakeCurrent();
  // Set after MakeCurrent, which would put 0 back. This address is what turns the same double
  // click into an edit in place.
  Walk().currentWindow = styleWindow.address();
  EXPECT_EQ(StyleNameFieldProc(kMsgClick, 0, 0, field_.spec(), data_), 1);
  EXPECT_EQ(LastStyleNameEditRequest(), order[0]);
  EXPECT_EQ(LastStyleWindowRequest(), -1);
  // The notice of the first double click is still in the buffer, so the second one brings the
  // count to 2.
  EXPECT_EQ(CountNotices(CN_SEQUENCE_SCORE, order[0]), 2);
  Walk().currentWindow = 0;
  // A single click opens the popup instead.
  Input().clickCount = 1;
  EXPECT_EQ(StyleNameFieldProc(kMsgClick, 0, 0, field_.spec(), data_), 1);
  automation::RunUntilIdle();
  EXPECT_TRUE(IsPopupListOpen());
}

TEST_F(StyleFieldItemsTest, HalfStepsShowAndReadHalves) {
  CustomValueType steps = HalfStepsType(-96, 96, 8);
  uint8_t byte = 0;
  // The text routine gets no field as an argument; it finds the value through the walk context's
  // current item and field data, so both must be set before it is called.
  Walk().currentItem = steps.spec();
  Walk().fieldData = &byte;
  struct Shown {
    int8_t value;
    const char* text;
  };
  // The byte counts halves: 5 shows as 2.5 and -3 as -1.5, while an even count such as 24 shows as
  // 12 with no decimals. The routine answers the length of the text.
  for (const Shown& s : {Shown{5, "2.5"}, Shown{-3, "-1.5"}, Shown{0, "0"}, Shown{24, "12"}}) {
    SCOPED_TRACE(s.text);
    PutFieldValue(steps.spec(), &byte, s.value);
    char buffer[8] = {};
    EXPECT_EQ(HalfStepsTextRoutine(0, buffer, sizeof buffer), static_cast<int32_t>(std::strlen(s.text)));
    EXPECT_STREQ(buffer, s.text);
  }
  struct Typed {
    const char* text;
    int32_t value;
  };
  // With 1 as its first argument the routine reads the text and answers the count of halves: 1.5
  // gives 3 and -2 gives -4. A comma works as the decimal sign, and text that is no number gives
  // NO_VALUE.
  for (const Typed& t : {Typed{"1.5", 3}, Typed{"-2", -4}, Typed{"0,5", 1}, Typed{"x", NO_VALUE}}) {
    SCOPED_TRACE(t.text);
    char buffer[8] = {};
    std::strncpy(buffer, t.text, sizeof buffer - 1);
    EXPECT_EQ(HalfStepsTextRoutine(1, buffer, sizeof buffer), t.value);
  }
  // -7 is stored as the byte 0xF9, which would come back as 249 if the field read it unsigned.
  PutFieldValue(steps.spec(), &byte, -7);
  EXPECT_EQ(GetFieldValue(steps.spec(), &byte), -7) << "a negative minimum makes the byte signed";
}

}  // namespace
}  // namespace orvandel
