// What a click asks of a field (long press, popup field, draggable field)
// and the message routine of a byte-valued 'W' field.
#include "forms/field_clicks.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "forms/byte_value_field.h"
#include "forms/field_click_handling.h"
#include "forms/field_values.h"
#include "forms/form_click_state.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "forms/value_lists.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/popup_choice.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

// The held field context, the panel state and the click routines back to
// the start.
void ResetFieldClickServices() {
  ResetFormClickStateForTesting();
  SetFieldClickRoutine(nullptr);
  SetFieldUnderMouseRoutine(nullptr);
}

// What OffersAndDrags answers when asked whether a drag may start. A test sets it to 0 to make the
// field refuse, and SetUp puts it back to 1.
int32_t g_clickFieldAnswer137 = 1;
// Stands in for a field that decides by itself: it offers a popup, and its limits of 5 and 9 give
// a range of 4.
int32_t OffersAndDrags(int message, int32_t, int32_t, SpecItem*, DataPtr) {
  switch (message) {
    case kMsgOffersPopup: return 1;
    case kMsgStartsDrag: return g_clickFieldAnswer137;
    case kMsgMinimum: return 5;
    case kMsgMaximum: return 9;
    default: return 0;
  }
}
// A byte field whose located message answers 7.
int32_t LocatedSeven(int message, int32_t a, int32_t b, SpecItem* item, DataPtr data) {
  if (message == kMsgLocated) return 7;
  return ByteValueFieldProc(message, a, b, item, data);
}
struct ChangeCall {
  int calls = 0;
  int32_t a = 0, b = 0;
} g_byteFieldChange;
// Notes the first two arguments and counts the calls, so a test can tell both that the change
// routine ran and with what.
int RecordByteFieldChange(int32_t a, int32_t b, int32_t) {
  ++g_byteFieldChange.calls;
  g_byteFieldChange.a = a;
  g_byteFieldChange.b = b;
  return 0;
}

class FieldClicksTest : public testing::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // Hit testing, the drag answer and the change record are global, so they are reset before each
    // test and no test depends on the one before.
    ResetHitTestingForTesting();
    g_clickFieldAnswer137 = 1;
    g_byteFieldChange = ChangeCall{};
  }
};

TEST_F(FieldClicksTest, ALongPressNeedsAButtonOtherThanTheRightAloneAndNoAlt) {
  struct Case {
    uint16_t buttons, modifiers;
    bool possible;
  };
  // The right button rules out a long press only when it is the sole button down; together with
  // the left it is allowed. Alt rules it out, Shift does not.
  const Case cases[] = {
      {kButtonLeft, 0, true},        {kButtonRight, 0, false}, {kButtonLeft | kButtonRight, 0, true},
      {kButtonMiddle, 0, true},      {0, 0, false},            {kButtonLeft, kModAlt, false},
      {kButtonLeft, kModShift, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.buttons << " " << c.modifiers);
    Input().buttons = c.buttons;
    Input().modifiers = c.modifiers;
    EXPECT_EQ(LongPressPossible(), c.possible);
  }
}

TEST_F(FieldClicksTest, PopupAndDraggableFieldsByKindOptionsAndModifiers) {
  ValueItem number{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 127}};
  ValueItem popupNumber = number;
  popupNumber.options = 0x10;
  // A range of one step is too small to drag, so this field becomes draggable only with Alt held.
  ValueItem twoValues{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 1}};
  StringListItem list{};
  list.head.format = 0x0010;
  StringListItem plainList{};
  SwitchItem onOff{};
  MessageItem message{.routine = &OffersAndDrags};
  CustomValueType custom{.inner = number};
  TextItem text{};
  struct Case {
    const char* name;
    SpecItem* item;
    uint16_t modifiers;
    bool body;
    bool popup, draggable;
  };
  // For a custom type the inner item decides, and a 'W' item is asked through its routine. Alt
  // widens dragging to value items only: switches and fixed objects stay undraggable. A press on a
  // body rules out both answers.
  const Case cases[] = {
      {"a number", number.spec(), 0, false, false, true},
      {"a number with option 0x10", popupNumber.spec(), 0, false, true, true},
      {"two values are not dragged", twoValues.spec(), 0, false, false, false},
      {"with Alt every value item is", twoValues.spec(), kModAlt, false, false, true},
      {"a press on a body", number.spec(), 0, true, false, false},
      {"a string list with option 0x10", list.spec(), 0, false, true, false},
      {"a plain string list", plainList.spec(), 0, false, false, false},
      {"a switch", onOff.spec(), kModAlt, false, false, false},
      {"a 'W' item asks", message.spec(), 0, false, true, true},
      {"a custom type's inner item", custom.spec(), 0, false, false, true},
      {"a fixed object", text.spec(), kModAlt, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input().modifiers = c.modifiers;
    BodyFlag() = c.body;
    EXPECT_EQ(IsPopupField(c.item), c.popup);
    EXPECT_EQ(IsDraggableField(c.item), c.draggable);
  }
  // The body flag and the modifiers are global. They are cleared so that the refusal below can
  // come only from the routine's answer.
  BodyFlag() = false;
  Input().modifiers = 0;
  g_clickFieldAnswer137 = 0;
  EXPECT_FALSE(IsDraggableField(message.spec()));
  EXPECT_EQ(FieldRange(), 4) << "messages 133 and 134 set the range";
}

TEST_F(FieldClicksTest, TheByteFieldAnswersItsMessages) {
  uint8_t data = 42;
  MessageItem field{.routine = &ByteValueFieldProc};
  EXPECT_EQ(ByteValueFieldProc(kMsgGetValue, 0, 0, field.spec(), &data), 42);
  EXPECT_EQ(ByteValueFieldProc(kMsgPutValue, 99, 0, field.spec(), &data), 0);
  EXPECT_EQ(data, 99);
  EXPECT_EQ(ByteValueFieldProc(kMsgMinimum, 0, 0, field.spec(), &data), 0);
  EXPECT_EQ(ByteValueFieldProc(kMsgMaximum, 0, 0, field.spec(), &data), 127);
  EXPECT_EQ(ByteValueFieldProc(kMsgStartsDrag, 0, 0, field.spec(), &data), 1);

  // 132 changes the current field, clamped to 0..127; 136 runs the change
  // routine of the walk context.
  Walk().currentItem = field.spec();
  Walk().fieldData = &data;
  Walk().changeRoutine = &RecordByteFieldChange;
  Walk().changeIsClickFilter = false;
  // 99 + 100 would be 199, and the field holds it at 127.
  EXPECT_EQ(ByteValueFieldProc(kMsgChange, kSetRelative, 100, field.spec(), &data), 1);
  EXPECT_EQ(data, 127);
  // Counted from here because the change message above may already have run the routine; only the
  // call made by the next message is of interest.
  const int before = g_byteFieldChange.calls;
  ByteValueFieldProc(kMsgChanged, 5, 6, field.spec(), &data);
  EXPECT_EQ(g_byteFieldChange.calls, before + 1);
  EXPECT_EQ(g_byteFieldChange.a, 5);
  EXPECT_EQ(g_byteFieldChange.b, 6);

  // 128 draws the byte.
  testing::PortCanvas canvas(120, 40);
  SetFontSize(2);
  // The canvas must be blank beforehand, so that ink found afterwards can only come from the
  // field.
  EXPECT_EQ(canvas.InkIn(0, 0, 120, 40), 0);
  ByteValueFieldProc(kMsgDraw, 10, 20, field.spec(), &data);
  EXPECT_GT(canvas.InkIn(0, 0, 120, 40), 0);
}

TEST_F(FieldClicksTest, AClickMessageMakesTheFieldOfTheDataCurrentAndAnswersTheHook) {
  // The form's data. The first placement has its field at offset 0 and the second at offset 1, so
  // each field is known by its item together with its data address.
  static uint8_t bytes[2] = {1, 2};
  MessageItem first{.routine = &LocatedSeven};
  MessageItem second{.routine = &LocatedSeven};
  PlacementItem a{.head = {.item = {kKindPlacement}, .x = 10, .y = 10, .w = 30, .h = 12}, .child = first.spec()};
  PlacementItem b{.head = {.item = {kKindPlacement}, .data = 1, .x = 10, .y = 40, .w = 30, .h = 12},
                  .child = second.spec()};
  SpecItem* run[] = {a.spec(), b.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 640, .h = 480}, .count = 2, .run = ItemRun(run, 2)};
  // The click message searches the current form for its field, so the form, its root and its data
  // must be in place first.
  SetCurrentForm(root.spec());
  Walk().formRoot = root.spec();
  FormData() = bytes;
  // The search finds the second placement, makes its field current at y 40, and passes on the 7
  // that the field's own routine gives to the located message.
  EXPECT_EQ(ByteValueFieldProc(kMsgClick, 0, 0, second.spec(), bytes + 1), 7);
  EXPECT_EQ(Walk().currentItem, second.spec());
  EXPECT_EQ(Walk().y, 40);
  EXPECT_EQ(Locate().foundHook, nullptr) << "the hook is not left for other locates";
  // The address belongs to the first field but the item is the second's. Both have to match, so
  // nothing is found and the answer is 0.
  EXPECT_EQ(ByteValueFieldProc(kMsgClick, 0, 0, second.spec(), bytes), 0) << "no field of that data";
}

// A list routine gets the previous entry and answers the next one, with LIST_END both asking for
// the first entry and marking the end. This one yields 0, 2, 4, 6, 8, 10.
int32_t ClickFieldEvenValues(int32_t previous, SpecItem*) {
  if (previous == LIST_END) return 0;
  return previous < 10 ? previous + 2 : LIST_END;
}
int32_t g_choiceTaken = -1;
// A nonzero code is stored as -2, so a choice delivered with the wrong code cannot be mistaken for
// the value.
void TakeChoice(int32_t value, int32_t code, void*, int32_t, int32_t) { g_choiceTaken = code == 0 ? value : -2; }

TEST_F(FieldClicksTest, AListFieldStepsThroughItsListOrChangesDirectly) {
  CustomValueType t{.change = &StepOrPopupValue, .inner = ValueItem{.head = {.item = {kKindNumber}, .maximum = 10}}};
  struct Case {
    const char* name;
    int32_t limit;  // the list's entry limit (0: none)
    uint16_t mode;
    int32_t amount;
    uint8_t from, to;
  };
  // With an entry limit, a relative step moves along the even values, from 4 to 6 or 2, and stays
  // at 0 before the first. An absolute 7 is stored although it is not in the list. Without a limit
  // the step is plain addition, and 4 + 50 is held at the maximum of 10.
  const Case cases[] = {
      {"the next entry of the list", 6, kSetRelative, 1, 4, 6},
      {"the entry before", 6, kSetRelative, -1, 4, 2},
      {"before the first: the minimum", 6, kSetRelative, -1, 0, 0},
      {"an absolute value is set directly", 6, kSetAbsolute, 7, 4, 7},
      {"without a limit a relative step adds", 0, kSetRelative, 1, 4, 5},
      {"held in the range", 0, kSetRelative, 50, 4, 10},
  };
  SetListRoutine(&ClickFieldEvenValues);
  Input().eventKind = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t data = c.from;
    Walk().currentItem = t.spec();
    Walk().fieldData = &data;
    ListEntryLimit() = c.limit;
    SetFieldValue(c.mode, c.amount);
    EXPECT_EQ(data, c.to);
    EXPECT_EQ(t.change, &StepOrPopupValue) << "the change routine is put back";
  }
  // The limit and the list routine are global, and both are taken away so the direct change below
  // does not step through the list.
  ListEntryLimit() = 0;
  SetListRoutine(nullptr);

  // A pending choice takes the value; the field is left alone.
  uint8_t data = 3;
  Walk().currentItem = t.spec();
  Walk().fieldData = &data;
  g_choiceTaken = -1;
  SetListChoiceHandler(&TakeChoice);
  // The handler receives the 8 in place of the field, whose byte stays 3. The choice is used up by
  // this one value, so none is pending afterwards.
  EXPECT_EQ(SetFieldValue(kSetAbsolute, 8), 1);
  EXPECT_EQ(g_choiceTaken, 8);
  EXPECT_EQ(data, 3);
  EXPECT_FALSE(ListChoicePending());
}

// A copy of the walk context as it was when the click routine ran. It has to be copied there,
// because the context is put back before ClickFieldAt returns.
struct SubFieldClick {
  SpecItem* item = nullptr;
  DataPtr data = nullptr;
  int x = 0, y = 0, w = 0, h = 0;
  FieldChangeRoutine change = nullptr;
  int calls = 0;
} g_subFieldClick;
void RecordSubFieldClick(SpecItem* field) {
  const WalkContext& w = Walk();
  // The old count is read before the assignment replaces the record, so the number of calls
  // carries on from one click to the next.
  g_subFieldClick = SubFieldClick{field, w.fieldData, w.x, w.y, w.w, w.h, w.changeRoutine, g_subFieldClick.calls + 1};
}

TEST_F(FieldClicksTest, ASubBoxOfTheFieldIsClickedAsAFieldOfItsOwn) {
  ResetFieldClickServices();
  SetFieldClickRoutine(&RecordSubFieldClick);
  // Fixes the cell width that negative box widths are measured in: -5 stands for 5 * 8 = 40
  // pixels.
  Port().charWidth = 8;
  ValueItem outer{.head = {.item = {kKindNumber}, .maximum = 9}};
  ValueItem inner{.head = {.item = {kKindNumber}, .maximum = 99}};
  uint8_t outerData = 0, innerData = 0;
  struct Case {
    const char* name;
    int mouseX, mouseY;
    int w;
    bool inside;
  };
  // The field starts at (100, 100) and the box at offset (20, 2), so it covers x from 120 up to
  // but not including 140 and y from 102 up to but not including 112. With a width of -5 it
  // reaches to 160, so 154 is inside and 160 is not.
  const Case cases[] = {
      {"inside", 125, 105, 20, true},
      {"the right edge is outside", 140, 105, 20, false},
      {"the left edge is inside", 120, 102, 20, true},
      {"the bottom edge is outside", 125, 112, 20, false},
      {"a negative width counts cells", 154, 105, -5, true},
      {"past the cells", 160, 105, -5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each row, so that a click outside the box shows as a count of 0 and not as the
    // record of the row before.
    g_subFieldClick = SubFieldClick{};
    WalkContext& w = Walk();
    w.currentItem = outer.spec();
    w.fieldData = &outerData;
    w.x = 100;
    w.y = 100;
    w.w = 80;
    w.h = 16;
    w.changeRoutine = &NoFieldChange;
    Input().mouseX = static_cast<int16_t>(c.mouseX);
    Input().mouseY = static_cast<int16_t>(c.mouseY);
    EXPECT_EQ(ClickFieldAt(20, 2, c.w, 10, inner.spec(), &innerData, &RecordByteFieldChange, -1), c.inside);
    EXPECT_EQ(g_subFieldClick.calls, c.inside ? 1 : 0);
    if (c.inside) {
      EXPECT_EQ(g_subFieldClick.item, inner.spec());
      EXPECT_EQ(g_subFieldClick.data, &innerData);
      EXPECT_EQ(g_subFieldClick.x, 120);
      EXPECT_EQ(g_subFieldClick.y, 102);
      EXPECT_EQ(g_subFieldClick.h, 10);
      EXPECT_EQ(g_subFieldClick.change, &RecordByteFieldChange);
    }
    EXPECT_EQ(Walk().currentItem, outer.spec()) << "the walk context comes back";
    EXPECT_EQ(Walk().x, 100);
    EXPECT_EQ(Walk().changeRoutine, &NoFieldChange);
  }
  Input().mouseX = 125;
  Input().mouseY = 105;
  g_subFieldClick = SubFieldClick{};
  // Takes the same box but no data change routine, so the one already in the walk context stays in
  // force during the click.
  EXPECT_TRUE(ClickField(20, 2, 20, 10, inner.spec(), &innerData));
  EXPECT_EQ(g_subFieldClick.change, &NoFieldChange) << "no change routine given: the field's own";
  // Takes the recording click routine out again, so that clicks in later tests do not reach it.
  ResetFieldClickServices();
}

}  // namespace
}  // namespace orvandel
