// Keys on the current field: '+' and '-' steps with and without
// modifiers, digits typed across the digit-entry time, the arrow keys' move
// to the nearest field, and the field-tracking word the key dispatcher
// asks.
#include "forms/field_keys.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "forms/field_clicks.h"
#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "host/kernel/clock.h"
#include "host/user/input.h"
#include "platform/key_command_routines.h"
#include "platform/preferences.h"
#include "platform/window_commands.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

// A form of number fields placed at their boxes, over one data block.
struct NavigationForm {
  ValueItem fields[4];
  PlacementItem places[4];
  SpecItem* run[4];
  ListItem list;
  uint8_t data[4] = {0, 0, 0, 0};

  NavigationForm(const ItemBox (&boxes)[4]) {
    for (int i = 0; i < 4; ++i) {
      fields[i] = ValueItem{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 127, .format = 11}};
      places[i] = PlacementItem{
          .head = {.item = {kKindPlacement}, .data = i, .x = boxes[i].x, .y = boxes[i].y, .w = boxes[i].w,
                   .h = boxes[i].h},
          .child = fields[i].spec()};
      run[i] = places[i].spec();
    }
    list = ListItem{.head = {.item = {kKindList}, .w = 640, .h = 480}, .count = 4, .run = ItemRun(run, 4)};
  }
  SpecItem* root() { return list.spec(); }
};

class FieldKeysTest : public testing::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    host::UseVirtualClock();
    // No key command is assigned: a digit or '+' is the field's, not the
    // command an assignment left by an earlier test gives it.
    ClearPreferencesRecord();
    ResetFieldKeysForTesting();
    ResetHitTestingForTesting();
    ResetWindowCommandsForTesting();
  }
  void TearDown() override {
    ResetFieldKeysForTesting();
    host::UseRealClock();
    FormTest::TearDown();
  }
  // Makes field i of the form current, as a hit would.
  static void MakeCurrent(NavigationForm& form, int i) {
    SetCurrentForm(form.root());
    Walk().formRoot = form.root();
    FormData() = form.data;
    ASSERT_TRUE(SelectField(form.fields[i].spec(), form.data + i));
  }
  static int Key(uint32_t virtualKey) {
    EXPECT_EQ(TranslateKey(virtualKey, 0), 1);
    return FieldKeyDown();
  }
};

constexpr ItemBox kRow[4] = {{10, 10, 40, 12}, {10, 30, 40, 12}, {60, 25, 40, 12}, {200, 200, 40, 12}};

TEST_F(FieldKeysTest, PlusAndMinusStepTheCurrentFieldByOneOrTenWithAModifier) {
  NavigationForm form(kRow);
  form.data[0] = 50;
  MakeCurrent(form, 0);
  struct Case {
    uint32_t key;
    uint16_t modifiers;
    uint8_t after;
  };
  const Case cases[] = {
      {host::VK_ADD, 0, 51},          {host::VK_SUBTRACT, 0, 50},       {host::VK_ADD, kModShift, 60},
      {host::VK_SUBTRACT, kModCtrl, 50}, {host::VK_ADD, kModAlt, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.key << " modifiers " << c.modifiers);
    Input().modifiers = c.modifiers;
    EXPECT_EQ(Key(c.key), 0);
    EXPECT_EQ(form.data[0], c.after);
  }
  Input().modifiers = kModRightButton;
  EXPECT_EQ(Key(host::VK_ADD), -2) << "the right button held as a modifier";
  EXPECT_EQ(form.data[0], 60);
  Input().modifiers = 0;
  EXPECT_EQ(Key('X'), -2) << "another key is not used";
}

TEST_F(FieldKeysTest, DigitsBuildANumberWhileTheEntryTimeRuns) {
  NavigationForm form(kRow);
  MakeCurrent(form, 0);
  struct Step {
    uint32_t key;
    int64_t waitMicros;  // before the key
    uint8_t after;
  };
  const Step steps[] = {
      {'1', 0, 1},
      {'2', 1'000'000, 12},
      {'7', 3'900'000, 127},
      {'3', 0, 127},  // 1273 is above the maximum: clamped, and the number ends
      {'5', 0, 5},
      {'6', 4'100'000, 6},  // after four seconds a new number starts
      {'0', 0, 60},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << static_cast<char>(s.key));
    host::AdvanceVirtualClock(s.waitMicros);
    EXPECT_EQ(Key(s.key), 0);
    EXPECT_EQ(form.data[0], s.after);
  }
}

TEST_F(FieldKeysTest, DigitsCountTheDisplayOffset) {
  NavigationForm form(kRow);
  form.fields[0].displayOffset = 1;  // shown from 1
  MakeCurrent(form, 0);
  EXPECT_EQ(Key('9'), 0);
  EXPECT_EQ(form.data[0], 8);
}

TEST_F(FieldKeysTest, ArrowKeysMoveToTheNearestFieldInTheirDirection) {
  NavigationForm form(kRow);
  struct Case {
    const char* name;
    int from;
    int key;
    int to;  // -1: none
  };
  const Case cases[] = {
      {"down prefers the field straight below", 0, kNavigateDown, 1},
      {"up from below", 1, kNavigateUp, 0},
      {"right to the field beside", 1, kNavigateRight, 2},
      {"left back", 2, kNavigateLeft, 1},
      {"nothing above the top field", 0, kNavigateUp, -1},
      {"down from the last row", 3, kNavigateDown, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeCurrent(form, c.from);
    const bool moved = KeyNavigate(c.key);
    EXPECT_EQ(moved, c.to >= 0);
    EXPECT_EQ(Walk().currentItem, form.fields[c.to >= 0 ? c.to : c.from].spec());
  }
  MakeCurrent(form, 0);
  EXPECT_FALSE(KeyNavigate(kNavigateReturn)) << "Return takes no value field";
  EXPECT_FALSE(KeyNavigate(0x1234));
}

TEST_F(FieldKeysTest, ATrackedPressMakesTheDispatcherLeaveKeysAlone) {
  EXPECT_FALSE(FieldInteractionInProgress());
  ++FieldTrackingWord();
  EXPECT_TRUE(FieldInteractionInProgress());
  --FieldTrackingWord();
  EXPECT_FALSE(FieldInteractionInProgress());
}

}  // namespace
}  // namespace orvandel
