// Presses on fields and the drags they start, with the mouse scripted pass
// by pass in virtual time: one table over field kinds, buttons and
// modifiers, and the drags' own rules (restart, slide on, hidden cursor).
#include "forms/field_click_handling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "forms/field_values.h"
#include "forms/hit_testing.h"
#include "forms/mouse_input.h"
#include "forms/walk_context.h"
#include "tests/forms/form_test_support.h"
#include "tests/forms/notice_test_support.h"

namespace orvandel {
namespace {

// The mouse, one entry per poll; after the last the buttons are up.
struct ScriptedMouseStep {
  int16_t x, y;
  uint16_t buttons;
};
struct ScriptedMouse {
  std::vector<ScriptedMouseStep> steps;
  size_t next = 0;
  uint16_t modifiers = 0;
  static ScriptedMouse& Get() {
    static ScriptedMouse script;
    return script;
  }
  static void Poll(InputState& in) {
    ScriptedMouse& s = Get();
    if (s.next < s.steps.size()) {
      const ScriptedMouseStep& m = s.steps[s.next++];
      in.mouseX = m.x;
      in.mouseY = m.y;
      in.buttons = m.buttons;
    } else {
      in.buttons = 0;
    }
    in.modifiers = s.modifiers;
  }
};

// Moves from (x, y) by (dx, dy) in `steps` polls with the buttons down,
// then rests there for eight polls (a pass of uperiodic polls the mouse
// too).
std::vector<ScriptedMouseStep> MousePath(int x, int y, int dx, int dy, int steps, uint16_t buttons = kButtonLeft) {
  std::vector<ScriptedMouseStep> out;
  for (int i = 1; i <= steps; ++i)
    out.push_back({static_cast<int16_t>(x + dx * i / steps), static_cast<int16_t>(y + dy * i / steps), buttons});
  out.push_back(out.empty() ? ScriptedMouseStep{static_cast<int16_t>(x), static_cast<int16_t>(y), buttons} : out.back());
  for (int i = 0; i < 7; ++i) out.push_back(out.back());
  return out;
}

struct ClickChangeLog {
  int calls = 0;
  std::vector<int16_t> mouseX;  // the mouse x each change saw
  int32_t resetAt = -1;         // a change reaching it sets the value to 0, once
};
ClickChangeLog& ClickChanges() {
  static ClickChangeLog log;
  return log;
}
int LogClickChange(int32_t newValue, int32_t, int32_t) {
  ClickChangeLog& log = ClickChanges();
  ++log.calls;
  log.mouseX.push_back(Input().mouseX);
  if (log.resetAt >= 0 && newValue >= log.resetAt) {
    log.resetAt = -1;
    PutFieldValue(Walk().currentItem, Walk().fieldData, 0);
  }
  return 0;
}

class FieldClickHandlingTest : public testing::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ResetHitTestingForTesting();
    ResetFieldClickHandlingForTesting();
    ScriptedMouse::Get() = ScriptedMouse{};
    ClickChanges() = ClickChangeLog{};
    SetMousePollRoutine(&ScriptedMouse::Poll);
  }
  void TearDown() override {
    SetMousePollRoutine(nullptr);
    FormTest::TearDown();
  }
  // Presses the item at (x, y) (its box at bx, by, w, h) and runs the click
  // with the mouse following the script.
  static int Press(SpecItem* item, DataPtr data, int bx, int by, int w, int h, int x, int y, uint16_t buttons,
                   uint16_t modifiers, std::vector<ScriptedMouseStep> script, bool body = false, int clicks = 1) {
    WalkContext& c = Walk();
    c.currentItem = item;
    c.fieldData = data;
    c.x = static_cast<int16_t>(bx);
    c.y = static_cast<int16_t>(by);
    c.w = static_cast<int16_t>(w);
    c.h = static_cast<int16_t>(h);
    c.changeRoutine = &LogClickChange;
    c.changeIsClickFilter = false;
    InputState& in = Input();
    in.mouseX = static_cast<int16_t>(x);
    in.mouseY = static_cast<int16_t>(y);
    in.buttons = buttons;
    in.modifiers = modifiers;
    in.clickCount = static_cast<uint8_t>(clicks);
    in.eventKind = kEventMousePress;
    ScriptedMouse::Get().steps = std::move(script);
    ScriptedMouse::Get().next = 0;
    ScriptedMouse::Get().modifiers = modifiers;
    BodyFlag() = body;
    TextCellFlag() = false;
    return HandleFieldClick();
  }
};

ValueItem ClickNumber(int32_t minimum, int32_t maximum) {
  return ValueItem{.head = {.item = {kKindNumber}, .minimum = minimum, .maximum = maximum}};
}
SliderItem ClickSlider(int16_t style, int32_t maximum = 200, int16_t travel = 100) {
  SliderItem s{.head = {{kKindSlider}, 0, maximum, 0, 0, 7}};
  s.style = style;
  s.travel = travel;
  s.bodyX = 0;
  s.bodyY = 10;
  s.bodyW = 20;
  s.bodyH = 100;
  return s;
}

TEST_F(FieldClickHandlingTest, PressesAndDragsChangeTheFieldByItsKindButtonsAndModifiers) {
  testing::NoticeWorld world;
  struct Case {
    const char* name;
    char kind;  // 'n' number 0..127, 'b' number 0..1, 's' slider 0..200 (travel 100)
    int16_t style;
    uint16_t buttons, modifiers;
    int dx, dy;  // the drag after the press
    bool body;
    uint8_t from;
    int32_t to;
  };
  const Case cases[] = {
      {"Alt and left steps up", 'n', 0, kButtonLeft, kModAlt, 0, 0, false, 50, 51},
      {"Alt and right steps down", 'n', 0, kButtonRight, kModAlt | kModRightButton, 0, 0, false, 50, 49},
      {"Alt and both buttons step ten times", 'n', 0, kButtonLeft | kButtonRight, kModAlt | kModRightButton, 0, 0,
       false, 50, 60},
      {"a two-valued field steps by the button", 'b', 0, kButtonLeft, 0, 0, 0, false, 0, 1},
      {"a hidden-cursor drag up by 10 pixels", 'n', 0, kButtonLeft, 0, 0, -10, false, 50, 55},
      {"a hidden-cursor drag down by 20 pixels", 'n', 0, kButtonLeft, 0, 0, 20, false, 50, 40},
      {"a hidden-cursor drag with Ctrl counts 8 pixels a step", 'n', 0, kButtonLeft, kModCtrl, 0, -16, false, 50, 52},
      {"a hidden-cursor drag is held in the range", 'n', 0, kButtonLeft, 0, 0, -40, false, 120, 127},
      {"a vertical slider body up by 30", 's', 0x40, kButtonLeft, 0, 0, -30, true, 50, 110},
      {"the same with Alt: one unit a pixel", 's', 0x40, kButtonLeft, kModAlt, 0, -30, true, 50, 80},
      {"reversed", 's', 0x140, kButtonLeft, 0, 0, -20, true, 50, 10},
      {"horizontal, to the right", 's', 0x80, kButtonLeft, 0, 30, 0, true, 50, 110},
      {"horizontal ignores vertical moves", 's', 0x80, kButtonLeft, 0, 0, -30, true, 50, 50},
      {"jump to the pressed point", 's', 0x60, kButtonLeft, 0, 0, 0, true, 120, 50},
      {"no jump with Alt", 's', 0x60, kButtonLeft, kModAlt, 0, 0, true, 120, 120},
      {"style 0: a button to the minimum", 's', 0, kButtonLeft, 0, 0, 0, true, 50, 0},
      {"style 0: from the minimum to the maximum", 's', 0, kButtonLeft, 0, 0, 0, true, 0, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t data[4] = {c.from, 0, 0, 0};
    ValueItem number = ClickNumber(0, 127);
    ValueItem binary = ClickNumber(0, 1);
    SliderItem slider = ClickSlider(c.style);
    SpecItem* item = c.kind == 'n' ? number.spec() : c.kind == 'b' ? binary.spec() : slider.spec();
    // The slider at (100, 50): its body from y 60 to 160; the press at the
    // body's y 135 (25 above its bottom).
    const int x = 110, y = c.kind == 's' ? 135 : 100;
    Input().lastStep = 1;
    Press(item, data, 100, 50, 20, c.kind == 's' ? 120 : 14, x, y, c.buttons, c.modifiers,
          MousePath(x, y, c.dx, c.dy, 5, c.buttons), c.body);
    EXPECT_EQ(GetFieldValue(item, data), c.to);
    EXPECT_FALSE(ValueDragFlag()) << "the drag flag is down after the release";
  }
}

TEST_F(FieldClickHandlingTest, TheHiddenCursorDragHoldsTheMouseXAtItsStart) {
  testing::NoticeWorld world;
  uint8_t data[4] = {50, 0, 0, 0};
  ValueItem number = ClickNumber(0, 127);
  // The mouse wanders sideways while it moves up.
  Press(number.spec(), data, 100, 50, 40, 14, 110, 100, kButtonLeft, 0, MousePath(110, 100, 60, -12, 6));
  EXPECT_EQ(GetFieldValue(number.spec(), data), 56);
  ASSERT_FALSE(ClickChanges().mouseX.empty());
  for (int16_t seen : ClickChanges().mouseX) EXPECT_EQ(seen, 110);
}

TEST_F(FieldClickHandlingTest, AChangeRoutineThatAltersTheValueRestartsTheBodyDrag) {
  testing::NoticeWorld world;
  uint8_t data[4] = {50, 0, 0, 0};
  SliderItem slider = ClickSlider(0x40);
  ClickChanges().resetAt = 100;
  // Up 30 (to 110, which the change routine turns into 0), then 10 more.
  std::vector<ScriptedMouseStep> script = MousePath(110, 135, 0, -30, 3);
  const std::vector<ScriptedMouseStep> more = MousePath(110, 105, 0, -10, 2);
  script.insert(script.end(), more.begin(), more.end());
  Press(slider.spec(), data, 100, 50, 20, 120, 110, 135, kButtonLeft, 0, script, true);
  EXPECT_EQ(GetFieldValue(slider.spec(), data), 20) << "10 pixels above where the drag restarted, from 0";
}

TEST_F(FieldClickHandlingTest, ASlideOnBodyDragMovesOnToTheSliderUnderTheMouse) {
  testing::NoticeWorld world;
  // Two vertical sliders with the slide-on bit side by side: A at x 100,
  // B at x 140, each a body 20 wide from y 60 to 160.
  SliderItem a = ClickSlider(0x42), b = ClickSlider(0x42);
  PlacementItem atA{.head = {.item = {kKindPlacement}, .data = 0, .x = 100, .y = 50, .w = 20, .h = 120},
                    .child = a.spec()};
  PlacementItem atB{.head = {.item = {kKindPlacement}, .data = 1, .x = 140, .y = 50, .w = 20, .h = 120},
                    .child = b.spec()};
  SpecItem* const run[] = {atA.spec(), atB.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 400, .h = 300}, .run = run};
  uint8_t data[4] = {50, 80, 0, 0};
  Walk().formRoot = root.spec();
  FormData() = data;
  // Across into B, then up by 20 there.
  std::vector<ScriptedMouseStep> script = MousePath(110, 135, 40, 0, 4);
  const std::vector<ScriptedMouseStep> up = MousePath(150, 135, 0, -20, 4);
  script.insert(script.end(), up.begin(), up.end());
  Press(a.spec(), data, 100, 50, 20, 120, 110, 135, kButtonLeft, 0, script, true);
  EXPECT_EQ(data[0], 50) << "A moved only horizontally: unchanged";
  EXPECT_EQ(data[1], 120) << "B follows the mouse from where the drag came in";
  // With Alt held the drag stays on A (and counts a unit a pixel).
  data[0] = 50;
  data[1] = 80;
  Press(a.spec(), data, 100, 50, 20, 120, 110, 135, kButtonLeft, kModAlt, script, true);
  EXPECT_EQ(data[1], 80);
  EXPECT_EQ(data[0], 70);
}

TEST_F(FieldClickHandlingTest, AVerticalScrollBarStepsByItsArrowsAndPagesAroundItsThumb) {
  testing::NoticeWorld world;
  // The bar at (300, 20), 16 wide and 200 high; its data: total 1000,
  // thumb 20, position 100 (the thumb from y 50 to 70).  The whole bar is
  // its body.
  ValueItem bar{.head = {.item = {kKindVScrollBar}, .minimum = 0, .maximum = 1000, .bitPosition = 1,
                         .widthCode = 31}};
  struct Case {
    const char* name;
    int y;
    int32_t step;
  };
  const Case cases[] = {
      {"the top 16 pixels: a line up", 25, -8},
      {"the bottom 16 pixels: a line down", 212, 8},
      {"between the up arrow and the thumb: a page up", 45, -ScrollStepAmount(1)},
      {"below the thumb: a page down", 120, ScrollStepAmount(1)},
  };
  EXPECT_EQ(ScrollStepAmount(1), 16) << "no window: the smallest page";
  EXPECT_EQ(ScrollStepAmount(0), -16);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    uint8_t block[12] = {};
    const int32_t total = 1000, position = 100;
    const int16_t thumb = 20;
    std::memcpy(block, &total, 4);
    std::memcpy(block + 4, &thumb, 2);
    std::memcpy(block + 6, &position, 4);
    Press(bar.spec(), block + 6, 300, 20, 16, 200, 305, c.y, kButtonLeft, 0, MousePath(305, c.y, 0, 0, 1), true);
    int32_t after = 0;
    std::memcpy(&after, block + 6, 4);
    EXPECT_EQ(after, position + c.step);
    EXPECT_EQ(ScrollPartPressed(), 0) << "shown unpressed after the step";
  }
}

TEST_F(FieldClickHandlingTest, FixedObjectsAndRefusedClicks) {
  testing::NoticeWorld world;
  struct Seen {
    static int Click(SpecItem*, int, int, DataPtr) {
      ++count();
      return 0;
    }
    static int& count() {
      static int n = 0;
      return n;
    }
    static int32_t ClaimsTheClick(int message, int32_t, int32_t, SpecItem*, DataPtr data) {
      if (message == kMsgClick) return 1;
      if (message == kMsgGetValue) return data[0];
      if (message == kMsgMaximum) return 127;
      return 0;
    }
    static int Refuse(SpecItem*) { return 0; }
  };
  Seen::count() = 0;
  uint8_t data[4] = {50, 0, 0, 0};
  // A menu entry pressed is chosen; a disabled one is not.
  MenuCommandItem entry{};
  EXPECT_EQ(Press(entry.spec(), data, 0, 0, 60, 14, 5, 5, kButtonLeft, 0, {}), 1);
  EXPECT_EQ(ChosenMenuEntry(), entry.spec());
  ChosenMenuEntry() = nullptr;
  entry.value = kMenuDisabled;
  EXPECT_EQ(Press(entry.spec(), data, 0, 0, 60, 14, 5, 5, kButtonLeft, 0, {}), 0);
  EXPECT_EQ(ChosenMenuEntry(), nullptr);
  // A routine object runs its click routine.
  RoutineItem routine{.click = &Seen::Click};
  Press(routine.spec(), data, 0, 0, 60, 14, 5, 5, kButtonLeft, 0, {});
  EXPECT_EQ(Seen::count(), 1);
  // A 'W' item claiming the click (144), and a click filter refusing it,
  // leave the value alone (both would step it by the button otherwise).
  MessageItem claimed{.routine = &Seen::ClaimsTheClick};
  Press(claimed.spec(), data, 0, 0, 60, 14, 5, 5, kButtonLeft, kModAlt, MousePath(5, 5, 0, 0, 1));
  EXPECT_EQ(data[0], 50);
  ValueItem number = ClickNumber(0, 127);
  Walk().clickFilter = &Seen::Refuse;
  WalkContext& c = Walk();
  c.currentItem = number.spec();
  c.fieldData = data;
  c.changeIsClickFilter = true;
  Input().buttons = kButtonLeft;
  Input().modifiers = kModAlt;
  ScriptedMouse::Get().steps = MousePath(5, 5, 0, 0, 1);
  HandleFieldClick();
  EXPECT_EQ(data[0], 50);
  c.changeIsClickFilter = false;
  Press(number.spec(), data, 0, 0, 60, 14, 5, 5, kButtonLeft, kModAlt, MousePath(5, 5, 0, 0, 1));
  EXPECT_EQ(data[0], 51) << "without the filter the press steps";
  // A text cell takes no click.
  TextCellFlag() = true;
  EXPECT_EQ(HandleFieldClick(), 0);
  EXPECT_EQ(data[0], 51);
  EXPECT_EQ(ClickNesting(), 0);
}

}  // namespace
}  // namespace orvandel
