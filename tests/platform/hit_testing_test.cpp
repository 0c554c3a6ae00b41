// Hit testing: the field under the mouse, its fast path, arrays entered at
// one cell, disabled containers and window objects, the point test that
// leaves the current field, locating a field by its data, the found hook,
// the current form and the hover walk's highlight.
#include "forms/hit_testing.h"

#include <gtest/gtest.h>

#include <vector>

#include "forms/editor_window_fields.h"
#include "forms/field_values.h"
#include "forms/hover_walk.h"
#include "forms/mouse_tracking.h"
#include "song/change_queue.h"
#include "tests/forms/form_test_support.h"
#include "tests/forms/notice_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel {
namespace {

using testing::FormTest;

// Builds small forms from local item structs, places the mouse by writing the input state, and
// checks which item the walk picks. HitAt marks the stored hit stale first, so a full walk runs;
// the fast-path test moves the mouse itself and calls FieldUnderMouse directly. Results land in
// shared state: Walk() holds the current field's context, FieldHit() the last hit's box and value,
// and Locate() the search filters. The fixture resets hit testing before and after each test,
// since the forms are locals that are gone once a test returns. The last two tests drive the hover
// pass instead.
ValueItem Number(uint16_t flags = kKindNumber) {
  return ValueItem{.head = {.item = {flags}, .minimum = 0, .maximum = 255}};
}

// A placement gives its child a position and size. The child is held by pointer, so the item
// passed in must outlive the placement.
PlacementItem At(int16_t x, int16_t y, int16_t w, int16_t h, SpecItem* child) {
  return PlacementItem{.head = {.item = {kKindPlacement}, .x = x, .y = y, .w = w, .h = h}, .child = child};
}

class HitTestingTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    ResetHitTestingForTesting();
  }
  void TearDown() override {
    // Runs before the base class tears down, the reverse of the order in SetUp.
    ResetHitTestingForTesting();
    FormTest::TearDown();
  }
  static void Mouse(int x, int y) {
    Input().mouseX = static_cast<int16_t>(x);
    Input().mouseY = static_cast<int16_t>(y);
  }
  static void UseForm(SpecItem* root, DataPtr data = nullptr) {
    // Sets the form root without going through SetCurrentForm, so the current field and the pane
    // values stay as they were.
    Walk().formRoot = root;
    FormData() = data;
  }
  // The hit test as a click makes it: a fresh walk.
  static SpecItem* HitAt(int x, int y) {
    Mouse(x, y);
    // Without the stale mark a point inside the current field would be answered from the stored
    // hit, and the item tree would not be walked.
    FieldHitStale() = 1;
    return FieldUnderMouse();
  }
};

// A value item ends the search at once, while a fixed object is remembered and the walk goes on.
// That is why a beats b at (30, 20), yet d beats c at (120, 20).
TEST_F(HitTestingTest, TheFirstValueItemMetWinsAndLaterFixedObjectsReplaceEarlierOnes) {
  ValueItem a = Number(), b = Number();
  ColorBoxItem c{}, d{};
  PlacementItem pa = At(10, 10, 50, 20, a.spec()), pb = At(20, 15, 50, 20, b.spec());
  PlacementItem pc = At(100, 10, 50, 20, c.spec()), pd = At(110, 15, 50, 20, d.spec());
  SpecItem* const run[] = {pa.spec(), pb.spec(), pc.spec(), pd.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 300, .h = 100}, .run = run};
  UseForm(root.spec());
  struct Case {
    int x, y;
    SpecItem* current;
    int32_t hitX;
  } cases[] = {
      {30, 20, a.spec(), 10},   // inside both: a is met first
      {60, 30, a.spec(), 10},   // a's right and bottom edges are inside it
      {65, 20, b.spec(), 20},   // inside b only
      {120, 20, d.spec(), 110}, // inside both fixed objects: the later one
      {105, 12, c.spec(), 100},
      {5, 5, nullptr, kNoFieldHit},
      {250, 80, nullptr, kNoFieldHit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    EXPECT_EQ(HitAt(c.x, c.y), c.current);
    EXPECT_EQ(Walk().currentItem, c.current);
    EXPECT_EQ(FieldHit().x, c.hitX);
    // The mark is cleared after a miss too, so a point with no field still counts as a finished
    // walk.
    EXPECT_EQ(FieldHitStale(), 0);
  }
}

TEST_F(HitTestingTest, AHitReadsTheValueAndTheFastPathSkipsTheWalkInsideTheCurrentField) {
  uint8_t data[4] = {17, 0, 0, 0};
  ValueItem a = Number();
  PlacementItem pa = At(10, 10, 50, 20, a.spec());
  UseForm(pa.spec(), data);
  ASSERT_EQ(HitAt(20, 20), a.spec());
  EXPECT_EQ(FieldHit().value, 17);
  EXPECT_EQ(Walk().fieldData, data);
  EXPECT_EQ(Walk().mode, WALK_NAVIGATE);
  // The data changes behind the stored hit. From here a value of 99 proves that a walk read the
  // data again, and a value still at -1 proves that none did.
  data[0] = 99;
  struct Case {
    // The box runs from x 10 to 10 + 50 = 60. At 59 and 10 the stored hit answers; at 60 the fast
    // path gives up, and the walk, which counts the edge as inside, finds the same field.
    int x;
    bool walked;
  } cases[] = {{59, false}, {60, true}, {10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    FieldHit().value = -1;
    Mouse(c.x, 20);
    EXPECT_EQ(FieldUnderMouse(), a.spec()) << "the edge belongs to the box of the walk";
    EXPECT_EQ(FieldHit().value, c.walked ? 99 : -1) << "the fast path excludes the right edge";
  }
  FieldHitStale() = 1;
  FieldHit().value = -1;
  Mouse(20, 20);
  EXPECT_EQ(FieldUnderMouse(), a.spec());
  EXPECT_EQ(FieldHit().value, 99) << "a stale hit walks again";
}

TEST_F(HitTestingTest, AnArrayIsEnteredOnlyAtTheCellUnderTheMouse) {
  struct Probe {
    // Records the position and data the array hands to its child, so the test sees which cells
    // were entered. Returning 0 reports no hit.
    static int Routine(SpecItem*, int x, int, DataPtr data) {
      calls().push_back({x, data});
      return 0;
    }
    struct Call {
      int x;
      DataPtr data;
    };
    static std::vector<Call>& calls() {
      // A local struct may not have static data members, so the list lives in a static function
      // variable.
      static std::vector<Call> c;
      return c;
    }
  };
  uint8_t block[64] = {};
  RoutineContainerItem probe{.routine = &Probe::Routine};
  // 320 / 20 gives 16 cells, each 2 bytes of data apart. Mouse x 105 is 65 into the array, so cell
  // 65 / 20 = 3 is entered at x 100 with data block + 6.
  ArrayItem array{.head = {.item = {kKindHArray}, .x = 40, .y = 10, .w = 320, .h = 16},
                  .step = 20, .dataStep = 2, .child = probe.spec()};
  UseForm(array.spec(), block);
  struct Case {
    int x;
    int cell;  // -1: none
  } cases[] = {{40 + 65, 3}, {40, 0}, {40 + 319, 15}, {39, -1}, {40 + 320, -1}};
  // Unlike a field's box, the array leaves out its right edge: 359 is still in cell 15, but 360
  // enters nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    Probe::calls().clear();
    HitAt(c.x, 12);
    if (c.cell < 0) {
      EXPECT_TRUE(Probe::calls().empty());
      continue;
    }
    // One call means the other fifteen cells were skipped rather than visited and rejected.
    ASSERT_EQ(Probe::calls().size(), 1u);
    EXPECT_EQ(Probe::calls()[0].x, 40 + c.cell * 20);
    EXPECT_EQ(Probe::calls()[0].data, block + c.cell * 2);
  }
  array.step = 0;
  Probe::calls().clear();
  EXPECT_EQ(HitAt(50, 12), nullptr) << "a step of 0 has no cells (and no division)";
  EXPECT_TRUE(Probe::calls().empty());
}

TEST_F(HitTestingTest, NothingInsideADisabledContainerOrWindowObjectIsHit) {
  testing::TestEditorWindow window(1);
  WindowObjectItem object{.window = window.address()};
  ValueItem inside = Number();
  PlacementItem greyed = At(0, 0, 100, 50, inside.spec());
  // The placement is greyed, not the number in it, so the walk has to stop at the container.
  greyed.head.item.flags |= kItemGrey;
  SpecItem* const run[] = {object.spec(), greyed.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 200, .h = 100}, .run = run};
  UseForm(root.spec());
  Mouse(20, 20);
  EXPECT_EQ(ObjectUnderMouse(), window.address());
  EXPECT_EQ(FieldHit().objectW, 200) << "a zero size is the parent's";
  // The disabled flag is set on the window, not on the item that refers to it, so the walk must
  // look through the item to the window's own flags.
  SetWindowItemFlags(window.address(), static_cast<uint16_t>(WindowItemFlags(window.address()) | kItemDisabled));
  EXPECT_EQ(ObjectUnderMouse(), 0u);
  EXPECT_EQ(FieldHit().objectX, kNoObjectHit);
  EXPECT_EQ(HitAt(20, 20), nullptr) << "nor the greyed placement's field";
  greyed.head.item.flags &= static_cast<uint16_t>(~kItemGrey);
  // The window object is still disabled here, and it does not keep the walk from reaching the
  // field that follows it in the list.
  EXPECT_EQ(HitAt(20, 20), inside.spec());
}

TEST_F(HitTestingTest, FieldAtPointFindsTheFieldAndLeavesTheCurrentOne) {
  ValueItem a = Number(), b = Number();
  PlacementItem pa = At(10, 10, 40, 20, a.spec()), pb = At(100, 10, 40, 20, b.spec());
  SpecItem* const run[] = {pa.spec(), pb.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 300, .h = 100}, .run = run};
  UseForm(root.spec());
  // Gives the walk a current field first, so the later checks can tell a restored context from an
  // empty one.
  ASSERT_EQ(HitAt(20, 20), a.spec());
  EXPECT_TRUE(FieldAtPoint(110, 20));
  // The field found is reported through FieldHit().context, while Walk() goes back to a. A caller
  // that wants b has to read the hit, not the walk state.
  EXPECT_EQ(FieldHit().context.currentItem, b.spec());
  EXPECT_EQ(FieldHit().x, 100);
  EXPECT_EQ(Walk().currentItem, a.spec());
  EXPECT_EQ(Walk().x, 10);
  EXPECT_EQ(Input().mouseX, 20) << "the mouse position is put back";
  EXPECT_EQ(FieldActivation(), 1);
  EXPECT_FALSE(FieldAtPoint(200, 90));
  EXPECT_EQ(Walk().currentItem, a.spec());
}

TEST_F(HitTestingTest, SelectFieldPicksTheAppearanceBoundToTheData) {
  uint8_t block[16] = {0, 0, 0, 0, 5, 0, 0, 0, 9};
  ValueItem cell = Number();
  // Four cells of height 20 share one child item, so the item pointer alone cannot tell them
  // apart. Data offset 8 is cell 8 / 4 = 2, which lies at y 40 + 2 * 20 = 80.
  ArrayItem column{.head = {.item = {kKindVArray}, .x = 30, .y = 40, .w = 60, .h = 80},
                   .step = 20, .dataStep = 4, .child = cell.spec()};
  ValueItem other = Number();
  SpecItem* const run[] = {column.spec(), other.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 300, .h = 200}, .run = run};
  UseForm(root.spec(), block);
  struct Case {
    int offset;
    int y;
  } cases[] = {{4, 60}, {8, 80}, {0, 40}, {12, 100}};
  // The checks after the loop rely on its last case: offset 12 is the field that must stay current
  // when the next search fails.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_TRUE(SelectField(cell.spec(), block + c.offset));
    EXPECT_EQ(Walk().currentItem, cell.spec());
    EXPECT_EQ(Walk().fieldData, block + c.offset);
    EXPECT_EQ(Walk().x, 30);
    EXPECT_EQ(Walk().y, c.y);
    EXPECT_EQ(Walk().h, 20);
  }
  EXPECT_FALSE(SelectField(cell.spec(), block + 2)) << "no appearance has that data";
  EXPECT_EQ(Walk().fieldData, block + 12) << "the current field stays";
  // Null data matches any cell, so the y filter makes the choice: 80 is cell 2, with data at
  // offset 8.
  EXPECT_TRUE(SelectFieldAt(cell.spec(), nullptr, kAnyPosition, 80)) << "any data, at y 80";
  EXPECT_EQ(Walk().fieldData, block + 8);
  EXPECT_EQ(Locate().y, kAnyPosition) << "the filters are reset";
  EXPECT_TRUE(SelectField(other.spec(), nullptr));
  EXPECT_EQ(Walk().currentItem, other.spec());
}

struct HookCall {
  int message;
  int32_t v1, v2;
  SpecItem* item;
  DataPtr data;
};
std::vector<HookCall>& HookCalls() {
  static std::vector<HookCall> calls;
  return calls;
}
int32_t FoundHook(int message, int32_t v1, int32_t v2, SpecItem* item, DataPtr data) {
  // Copies the arguments for later checks. The answer 77 must turn up in Locate().hookAnswer.
  HookCalls().push_back({message, v1, v2, item, data});
  return 77;
}

TEST_F(HitTestingTest, TheFoundHookGetsMessage131OnceAndTheTagFilterChooses) {
  uint8_t block[8] = {};
  ValueItem a = Number();
  PlacementItem pa = At(5, 6, 40, 20, a.spec());
  UseForm(pa.spec(), block);
  HookCalls().clear();
  Locate().foundHook = &FoundHook;
  // WalkToField fills this record instead of changing the current field, so the position found is
  // read from here.
  FieldHitRecord record;
  ASSERT_TRUE(WalkToField(&record, a.spec(), block));
  ASSERT_EQ(HookCalls().size(), 1u);
  EXPECT_EQ(HookCalls()[0].message, 131);
  EXPECT_EQ(HookCalls()[0].v1, 0);
  EXPECT_EQ(HookCalls()[0].v2, 0);
  EXPECT_EQ(HookCalls()[0].item, a.spec());
  EXPECT_EQ(HookCalls()[0].data, block);
  EXPECT_EQ(Locate().foundHook, nullptr) << "the hook is cleared";
  EXPECT_EQ(Locate().hookAnswer, 77);
  EXPECT_EQ(record.context.currentItem, a.spec());
  EXPECT_EQ(record.context.x, 5);
  EXPECT_EQ(record.context.y, 6);
  EXPECT_EQ(Walk().currentItem, nullptr) << "WalkToField restores the context";
  // The same search succeeds again without calling the hook: a hook serves one search and has to
  // be set again for the next.
  ASSERT_TRUE(WalkToField(&record, a.spec(), block));
  EXPECT_EQ(HookCalls().size(), 1u) << "no hook any more";
  Walk().tag = 3;
  Locate().tag = 4;
  // Same item and data as before, but tag 4 does not match the walk's tag 3. The failed search
  // still puts the filter back to -1, so the next one must set it again.
  EXPECT_FALSE(WalkToField(&record, a.spec(), block));
  EXPECT_EQ(Locate().tag, -1);
  Locate().tag = 3;
  EXPECT_TRUE(WalkToField(&record, a.spec(), block));
}

TEST_F(HitTestingTest, TheCurrentFormAndTheFieldFlags) {
  ValueItem a = Number();
  a.head.format = 26;
  // The body starts at 100 + 10 = 110 and is 30 wide, so 139 is its last column and 140 is already
  // outside.
  SliderItem slider{.head = {.item = {kKindSlider}, .maximum = 100}, .bodyX = 10, .bodyW = 30};
  PlacementItem pa = At(0, 0, 40, 20, a.spec()), ps = At(100, 0, 80, 20, slider.spec());
  SpecItem* const run[] = {pa.spec(), ps.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 300, .h = 100}, .run = run};
  UseForm(root.spec());
  ASSERT_EQ(HitAt(5, 5), a.spec());
  EXPECT_TRUE(TextCellFlag());
  EXPECT_FALSE(BodyFlag());
  EXPECT_TRUE(CurrentFieldIsValue());
  struct Case {
    int x;
    bool body;
  } cases[] = {{105, false}, {110, true}, {139, true}, {140, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    ASSERT_EQ(HitAt(c.x, 5), slider.spec());
    EXPECT_EQ(BodyFlag(), c.body);
    EXPECT_FALSE(TextCellFlag());
  }
  ListItem other{.head = {.item = {kKindList}, .w = 10, .h = 10}};
  // A nonzero value planted here shows that SetCurrentForm clears the pane.
  Walk().pane[0] = 5;
  SetCurrentForm(other.spec());
  // The old current field is kept as the last field before the walk state is cleared.
  EXPECT_EQ(LastField(), slider.spec());
  EXPECT_EQ(Walk().currentItem, nullptr);
  EXPECT_EQ(Walk().formRoot, other.spec());
  EXPECT_EQ(Walk().pane[0], 0);
  EXPECT_FALSE(CurrentFieldIsValue());
}

TEST_F(HitTestingTest, TheInnermostListUnderTheMouseIsKeptWithItsOwnDataAndOrigin) {
  uint8_t block[32] = {};
  ValueItem a = Number();
  SpecItem* const innerRun[] = {a.spec()};
  // Offsets add up on the way in: data 4 + 8 = 12, x 3 + 7 = 10 and y 4 + 9 = 13. The mouse at
  // (15, 20) is inside both lists, and the inner one is kept.
  ListItem inner{.head = {.item = {kKindList}, .data = 8, .x = 7, .y = 9, .w = 40, .h = 20}, .run = innerRun};
  SwitchablePanelItem panel{.item = {kKindSwitchablePanel}, .child = inner.spec()};
  SpecItem* const run[] = {panel.spec()};
  ListItem outer{.head = {.item = {kKindList}, .data = 4, .x = 3, .y = 4, .w = 200, .h = 100}, .run = run};
  UseForm(outer.spec(), block);
  ASSERT_EQ(HitAt(15, 20), a.spec());
  EXPECT_EQ(Walk().fieldData, block + 12);
  EXPECT_EQ(ListUnderMouse().list, inner.spec());
  EXPECT_EQ(ListUnderMouse().data, block + 12);
  EXPECT_EQ(ListUnderMouse().x, 10);
  EXPECT_EQ(ListUnderMouse().y, 13);
  EXPECT_EQ(Walk().parentItem, panel.spec()) << "walked with the panel as parent item";
  EXPECT_EQ(LastPanel(), panel.spec()) << "a field without hover highlight makes its panel the last one";
  // Cleared so that the next check shows RememberLastField setting the panel by itself.
  LastPanel() = nullptr;
  RememberLastField();
  EXPECT_EQ(LastPanel(), panel.spec());
  // Outside the panel's child only the second subtree is walked.
  ValueItem second = Number();
  panel.second = second.spec();
  // (150, 80) is outside the inner list, which ends at x 50 and y 33, but inside the outer one.
  // The panel's second subtree supplies the field, and the list kept is now the outer one.
  EXPECT_EQ(HitAt(150, 80), second.spec());
  EXPECT_EQ(ListUnderMouse().list, outer.spec());
}

TEST_F(HitTestingTest, TheMouseCountsInTheFieldWhileTrackingOnlyInAHitWalkWithAButtonDown) {
  // The field's size comes from the walk state and its position from the call: x 10 with width 20
  // covers the mouse at 15, while x 16 starts to its right.
  Walk().w = 20;
  Walk().h = 10;
  Mouse(15, 5);
  struct Case {
    int16_t mode;
    uint16_t buttons;
    bool click;
    int x;
    bool in;
  } cases[] = {
      {WALK_HIT, kButtonLeft, false, 10, true},   {WALK_HIT, 0, false, 10, false},
      {WALK_NAVIGATE, kButtonLeft, false, 10, false}, {WALK_HIT, kButtonLeft, true, 10, false},
      {WALK_HIT, kButtonLeft, false, 16, false},
  };
  for (const Case& c : cases) {
    Walk().mode = c.mode;
    Input().buttons = c.buttons;
    FieldClickActive() = c.click;
    EXPECT_EQ(MouseInFieldWhileTracking(c.x, 0), c.in) << c.mode << " " << c.buttons << " " << c.click << " " << c.x;
  }
  // Both values live outside this test, so they are put back by hand.
  FieldClickActive() = false;
  Input().buttons = 0;
}

TEST_F(HitTestingTest, TheHoverWalkHighlightsAnItemAndClearsItWhenTheMouseLeaves) {
  testing::NoticeWorld world;
  ValueItem hover = Number(kKindNumber | kItemHover | kItemHoverHighlight);
  ValueItem plain = Number();
  PlacementItem ph = At(10, 10, 50, 20, hover.spec()), pp = At(100, 10, 50, 20, plain.spec());
  SpecItem* const run[] = {ph.spec(), pp.spec()};
  ListItem root{.head = {.item = {kKindList}, .w = 300, .h = 100}, .run = run};
  UseForm(root.spec());
  // Stays at 1 during the hover passes and goes back to 0 at the end, because the count outlives
  // the test.
  PopupListCount() = 1;
  Mouse(20, 20);
  // The pass only records the hovered field in FieldHit(); making it current and highlighting it
  // is a separate step.
  uperiodic();
  ASSERT_TRUE(HoverHit());
  EXPECT_EQ(FieldHit().context.currentItem, hover.spec());
  EXPECT_EQ(FieldHit().x, 10);
  // The idle routine makes the hovered field current: it is highlighted.
  ActivateFieldContext(&FieldHit());
  EXPECT_EQ(hover.head.item.flags & kItemHighlight, kItemHighlight);
  EXPECT_EQ(Walk().currentItem, hover.spec());
  Mouse(120, 20);
  uperiodic();
  EXPECT_FALSE(HoverHit()) << "the plain item is not hover-sensitive";
  EXPECT_EQ(hover.head.item.flags & kItemHighlight, 0) << "the mouse left: the highlight is cleared";
  // Leaving clears the highlight bit alone. If the hover bits went too, the item could not be
  // hovered again.
  EXPECT_EQ(hover.head.item.flags & (kItemHover | kItemHoverHighlight), kItemHover | kItemHoverHighlight);
  // The idle routine's pass finds the hovered item and makes it current.
  Mouse(20, 20);
  // Emptied so that finding the item here afterwards proves IdleTick made it current.
  Walk().currentItem = nullptr;
  IdleTick();
  EXPECT_EQ(Walk().currentItem, hover.spec());
  EXPECT_EQ(hover.head.item.flags & kItemHighlight, kItemHighlight);
  Mouse(120, 20);
  uperiodic();
  // Stops the test if the highlight is still on, since the activation check below would then prove
  // nothing.
  ASSERT_EQ(hover.head.item.flags & kItemHighlight, 0);
  // With activation off the hovered item is made current without highlight.
  Mouse(20, 20);
  uperiodic();
  FieldActivation() = 0;
  ActivateFieldContext(&FieldHit());
  EXPECT_EQ(hover.head.item.flags & kItemHighlight, 0);
  FieldActivation() = 1;
  PopupListCount() = 0;
}

TEST_F(HitTestingTest, ADisabledHoverButtonIsNotHoveredAndAPassThroughRunsItsRoutine) {
  testing::NoticeWorld world;
  struct Seen {
    static int Routine(SpecItem*, int, int, DataPtr) {
      ++count();
      return 0;
    }
    static int& count() {
      static int n = 0;
      return n;
    }
  };
  // The button carries the hover flag, so its own disabled flag is all that keeps it from being
  // hovered.
  ButtonItem button{.item = {static_cast<uint16_t>(kKindButton | kItemHover)}, .buttonFlags = kButtonDisabled};
  PlacementItem pb = At(10, 10, 50, 20, button.spec());
  PassThroughItem pass{.child = pb.spec(), .hoverRoutine = &Seen::Routine};
  UseForm(pass.spec());
  Seen::count() = 0;
  PopupListCount() = 1;
  Mouse(20, 20);
  uperiodic();
  // The routine runs even though the button below it is not hovered.
  EXPECT_EQ(Seen::count(), 1);
  EXPECT_FALSE(HoverHit());
  // Clearing the button's flag is the single change between the two passes, so it alone turns the
  // miss into a hit.
  button.buttonFlags = 0;
  uperiodic();
  EXPECT_TRUE(HoverHit());
  EXPECT_EQ(FieldHit().context.currentItem, button.spec());
  PopupListCount() = 0;
}

}  // namespace
}  // namespace orvandel
