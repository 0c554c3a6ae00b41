// The form walker: tree kinds, cached sizes and counts, whole-cell array
// clipping, switchable panels, nesting and the walker's alerts.
#include "forms/form_walker.h"

#include <gtest/gtest.h>

#include <array>

#include "forms/editor_window_fields.h"
#include "forms/field_values.h"
#include "forms/item_drawing.h"
#include "tests/forms/form_test_support.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel {
namespace {

using testing::AlertsShown;
using testing::FormTest;
using testing::PortCanvas;
using testing::Visits;

// Builds an end item accepting 0 to 99. It is returned by value, so a test must keep it in a local
// that outlives the walk, because the runs hold pointers into it.
ValueItem Number() { return ValueItem{.head = {.item = {kKindNumber}, .minimum = 0, .maximum = 99}}; }

class FormWalkerTest : public FormTest {};

// ---- lists ---------------------------------------------------------------

struct ListCase {
  const char* name;
  int16_t count;
  size_t walked;
  // What the list's own count field holds after the walk, which can differ from the number of
  // children walked.
  int16_t stored;
};

// The run has three items. A count of zero or less is replaced by the run's length, so the walk
// changes the list itself. A count of 9 is limited to 3 while walking, but the field keeps its 9.
TEST_F(FormWalkerTest, ListCountsWalkTheRunAndStoreTheCount) {
  const ListCase cases[] = {
      {"count 0 walks the whole run and stores it", 0, 3, 3},
      {"a negative count is computed the same way", -1, 3, 3},
      {"a positive count walks that many", 2, 2, 2},
      {"a count past the run walks the run only", 9, 3, 9},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The visit record is shared and grows with every walk, so each row has to start from an empty
    // one.
    Visits().clear();
    ValueItem a = Number(), b = Number(), d = Number();
    SpecItem* const run[] = {a.spec(), b.spec(), d.spec()};
    ListItem list{.head = {.item = {kKindList}, .w = 100, .h = 20}, .count = c.count, .run = run};
    WalkTree(list.spec(), WALK_HIT);
    ASSERT_EQ(Visits().size(), c.walked);
    for (size_t i = 0; i < c.walked; ++i) EXPECT_EQ(Visits()[i].item, run[i]);
    EXPECT_EQ(list.count, c.stored);
  }
}

// List origins add up on the way down: 3 + 7 = 10 across and 4 + 9 = 13 down. The probe's routine
// has to read them during the walk, because the inner list's container setting is undone when that
// list is finished.
TEST_F(FormWalkerTest, ListsSetTheContainerForTheirChildrenAndRestoreIt) {
  // The routine is a plain function pointer and can't capture anything, and a local class can't
  // have static data members, so the recorded values live in statics inside functions.
  struct Seen {
    static int Routine(SpecItem*, int, int, DataPtr) {
      container() = Walk().currentContainer;
      origin() = {Walk().containerX, Walk().containerY};
      return 0;
    }
    static SpecItem*& container() {
      static SpecItem* c = nullptr;
      return c;
    }
    static std::array<int, 2>& origin() {
      static std::array<int, 2> o{};
      return o;
    }
  };
  RoutineContainerItem probe{.routine = &Seen::Routine};
  SpecItem* const run[] = {probe.spec()};
  ListItem inner{.head = {.item = {kKindList}, .x = 7, .y = 9, .w = 50, .h = 20}, .run = run};
  SpecItem* const outerRun[] = {inner.spec()};
  ListItem outer{.head = {.item = {kKindList}, .x = 3, .y = 4}, .run = outerRun};
  WalkTree(outer.spec(), WALK_HIT);
  EXPECT_EQ(Seen::container(), inner.spec());
  EXPECT_EQ(Seen::origin(), (std::array<int, 2>{10, 13}));
  // The inner list has put back its parent, while the root stays the current container after the
  // walk ends.
  EXPECT_EQ(Walk().currentContainer, outer.spec());
}

// ---- sizes -----------------------------------------------------------------

TEST_F(FormWalkerTest, AZeroSizedPlacementKeepsTheSizeItFirstTook) {
  // One placement is shared by two lists of different sizes. With no size of its own it takes 200
  // by 100 from the first list and stores that in its own head, so the second walk, under a 50 by
  // 30 list, finds a size already set and keeps it.
  ValueItem field = Number();
  PlacementItem placement{.head = {.item = {kKindPlacement}, .x = 5, .y = 6}, .child = field.spec()};
  SpecItem* const run[] = {placement.spec()};
  ListItem big{.head = {.item = {kKindList}, .w = 200, .h = 100}, .run = run};
  ListItem small{.head = {.item = {kKindList}, .w = 50, .h = 30}, .run = run};

  WalkTree(big.spec(), WALK_HIT);
  EXPECT_EQ(placement.head.w, 200);
  EXPECT_EQ(placement.head.h, 100);
  WalkTree(small.spec(), WALK_HIT);
  EXPECT_EQ(placement.head.w, 200);
  EXPECT_EQ(placement.head.h, 100);
  ASSERT_EQ(Visits().size(), 2u);
  // The visits were not cleared between the two walks, so this loop checks the field under both
  // lists.
  for (const auto& v : Visits()) {
    EXPECT_EQ(v.w, 200);
    EXPECT_EQ(v.h, 100);
    EXPECT_EQ(v.x, 5);
    EXPECT_EQ(v.y, 6);
  }
}

// A child's size applies to its own subtree. The walker must bring back the list's 120 by 40
// before the next sibling, or the second field would come out 30 wide.
TEST_F(FormWalkerTest, SiblingsAfterASizedChildTakeTheirParentsSize) {
  ValueItem inside = Number(), after = Number();
  PlacementItem sized{.head = {.item = {kKindPlacement}, .w = 30, .h = 10}, .child = inside.spec()};
  SpecItem* const run[] = {sized.spec(), after.spec()};
  ListItem list{.head = {.item = {kKindList}, .w = 120, .h = 40}, .run = run};
  WalkTree(list.spec(), WALK_HIT);
  ASSERT_EQ(Visits().size(), 2u);
  EXPECT_EQ(Visits()[0].w, 30);
  EXPECT_EQ(Visits()[1].w, 120);
  EXPECT_EQ(Visits()[1].h, 40);
}

// The relative placement adds to its list: x 100 + 11 = 111, y 200 + 12 = 212, data offset 2 + 4 =
// 6. The absolute one uses its box position as it stands and points at its own block, so neither
// the list's offset nor its own data value of 99 has an effect.
TEST_F(FormWalkerTest, AbsoluteBoxesAndDataReplaceTheParents) {
  uint8_t block[16] = {};
  ValueItem field = Number();
  PlacementItem absolute{.head = {.item = {static_cast<uint16_t>(kKindPlacement | kItemAbsoluteBox | kItemAbsoluteData)},
                                  .data = 99, .absoluteData = block, .x = 11, .y = 12, .w = 10, .h = 10},
                         .child = field.spec()};
  PlacementItem relative{.head = {.item = {kKindPlacement}, .data = 4, .x = 11, .y = 12, .w = 10, .h = 10},
                         .child = field.spec()};
  SpecItem* const run[] = {absolute.spec(), relative.spec()};
  ListItem list{.head = {.item = {kKindList}, .data = 2, .x = 100, .y = 200}, .run = run};
  uint8_t form[16] = {};
  WalkTree(list.spec(), WALK_HIT, form);
  ASSERT_EQ(Visits().size(), 2u);
  EXPECT_EQ(Visits()[0].x, 11);
  EXPECT_EQ(Visits()[0].y, 12);
  EXPECT_EQ(Visits()[0].data, block);
  EXPECT_EQ(Visits()[1].x, 111);
  EXPECT_EQ(Visits()[1].y, 212);
  EXPECT_EQ(Visits()[1].data, form + 6);
  // The absolute placement is still the context object after its relative sibling has been walked.
  EXPECT_EQ(Walk().contextObject, absolute.spec());
}

// ---- arrays ----------------------------------------------------------------

TEST_F(FormWalkerTest, ArraysWalkOnlyTheCellsInsideTheClip) {
  // Both directions share one set of expectations with the axes swapped, so the cell position is
  // checked along the array's direction and the other coordinate must stay 0.
  for (bool horizontal : {true, false}) {
    SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
    Visits().clear();
    // The narrow clip of the horizontal round must not carry over into the vertical one.
    ClipToPort();
    // 64 cells of 8 pixels from 0; the clip starts 100 pixels in and is 40 wide.
    if (horizontal) ClipRect(100, 0, 40, 480);
    else ClipRect(0, 100, 640, 40);
    uint8_t data[64 * 3] = {};
    ValueItem cell = Number();
    // The size is picked at run time, so the branches are cast to int16_t: a brace initializer
    // doesn't accept a narrowing conversion from a non-constant int.
    ArrayItem array{.head = {.item = {horizontal ? kKindHArray : kKindVArray}, .w = horizontal ? int16_t(512) : int16_t(16),
                             .h = horizontal ? int16_t(16) : int16_t(512)},
                    .step = 8, .dataStep = 3, .child = cell.spec()};
    WalkTree(array.spec(), WALK_HIT, data);
    // The walk fills in the count from the extent, 512 / 8 = 64. It covers the whole array and not
    // just the cells inside the clip.
    EXPECT_EQ(array.cellCount, 64);
    ASSERT_EQ(Visits().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
      // The clip covers pixels 100 to 139. Cell 12 spans 96 to 103 and cell 17 spans 136 to 143,
      // so both are cut by the clip and still walked whole. That makes six cells, and the data of
      // the first lies 3 * 12 = 36 bytes in.
      int at = 8 * static_cast<int>(12 + i);
      EXPECT_EQ(horizontal ? Visits()[i].x : Visits()[i].y, at);
      EXPECT_EQ(horizontal ? Visits()[i].y : Visits()[i].x, 0);
      EXPECT_EQ(Visits()[i].data, data + 3 * (12 + i));
      EXPECT_EQ(horizontal ? Visits()[i].w : Visits()[i].h, 8);
    }
  }
}

// With the walk-all counter set, all 80 / 8 = 10 cells are visited although the clip starts at
// 100, past the array's end. Cells are still placed by the step, the last at 9 * 8 = 72, but are 5
// wide because the cell width takes precedence over the step.
TEST_F(FormWalkerTest, ArrayCellsTakeTheCellWidthAndWalkAllWithoutVisibilityTests) {
  ClipRect(100, 0, 40, 480);
  ValueItem cell = Number();
  ArrayItem array{.head = {.item = {kKindHArray}, .w = 80, .h = 16}, .step = 8, .dataStep = 1, .cellWidth = 5,
                  .child = cell.spec()};
  WalkAllCount() = 1;
  WalkTree(array.spec(), WALK_HIT);
  // The counter is global, so it goes back to 0 before the ASSERT below, which would leave the
  // test early on failure.
  WalkAllCount() = 0;
  ASSERT_EQ(Visits().size(), 10u);
  EXPECT_EQ(Visits()[9].x, 72);
  EXPECT_EQ(Visits()[9].w, 5);
}

// Two separate reasons for walking nothing: the first array starts at 300, 300, beyond a 50 by 50
// clip, and the second has a step of 0, from which no cell count can be divided, so its count
// stays 0. The visits of both walks are checked together.
TEST_F(FormWalkerTest, AnArrayOutsideTheClipOrWithoutAStepWalksNothing) {
  ClipRect(0, 0, 50, 50);
  ValueItem cell = Number();
  ArrayItem far{.head = {.item = {kKindHArray}, .x = 300, .y = 300, .w = 80, .h = 16}, .step = 8, .child = cell.spec()};
  WalkTree(far.spec(), WALK_HIT);
  ArrayItem stepless{.head = {.item = {kKindHArray}, .w = 80, .h = 16}, .step = 0, .child = cell.spec()};
  WalkTree(stepless.spec(), WALK_HIT);
  EXPECT_TRUE(Visits().empty());
  EXPECT_EQ(stepless.cellCount, 0);
}

// ---- switchable panels and window objects --------------------------------

TEST_F(FormWalkerTest, ASwitchablePanelDisablesItsWindowObjectWhileItsOptionIsClear) {
  testing::TestEditorWindow window(1);
  WindowObjectItem object{.window = window.address()};
  SwitchablePanelItem panel{.item = {kKindSwitchablePanel}, .child = object.spec(), .options = 0};
  SpecItem* const run[] = {panel.spec()};
  ListItem root{.head = {.item = {kKindList}, .x = 10, .y = 20, .w = 200, .h = 100}, .run = run};

  // WALK_HIT is among these modes on purpose. The next test shows that a panel walks its child in
  // that mode even with the option clear, yet the disabled object must still not become the
  // current window.
  for (int16_t mode : {WALK_NAVIGATE, WALK_LOCATE, WALK_HIT, WALK_DATA, WALK_HOVER}) {
    SCOPED_TRACE(mode);
    WalkTree(root.spec(), mode);
    EXPECT_EQ(WindowItemFlags(window.address()) & kItemDisabled, kItemDisabled);
    EXPECT_EQ(Walk().currentWindow, 0u);
  }

  {
    PortCanvas canvas(320, 200);
    // After this fill every pixel counts as ink, so greying shows up as missing ink: 200 * 100 =
    // 20000 pixels in the panel, of which 10000 must be gone. The strips above and to the right of
    // the panel must keep all of theirs.
    canvas.Fill(0);
    // The drawing flag belongs to the shared walk context, so it is set for this one walk and
    // cleared before the hit walk further down.
    Walk().drawing = 1;
    WalkTree(root.spec(), WALK_DRAW);
    Walk().drawing = 0;
    EXPECT_EQ(Walk().currentWindow, window.address());
    int box = 200 * 100;
    EXPECT_EQ(box - canvas.InkIn(10, 20, 200, 100), box / 2);  // every other pixel greyed
    EXPECT_EQ(canvas.InkIn(0, 0, 320, 20), 320 * 20);
    EXPECT_EQ(canvas.InkIn(210, 20, 110, 100), 110 * 100);
  }

  // Turning the option on has no effect until the walk below, which clears the disabled flag and
  // gives the window object the list's origin and size.
  panel.options = 1;
  WalkTree(root.spec(), WALK_HIT);
  EXPECT_EQ(WindowItemFlags(window.address()) & kItemDisabled, 0);
  EXPECT_EQ(Walk().currentWindow, window.address());
  EXPECT_EQ(Walk().objectX, 10);
  EXPECT_EQ(Walk().objectY, 20);
  WindowItemBox box = WindowItemBoxOf(window.address());
  EXPECT_EQ(box.w, 200);
  EXPECT_EQ(box.h, 100);
}

// The second item is walked in every row, and the first child depends on the state. An option that
// is on, or drawing, lets the child through for both kinds. Otherwise the panel looks at bit 1 of
// the mode and the overlay at bit 0, so hit and menu walks give opposite answers for the two.
TEST_F(FormWalkerTest, PanelAndOverlayChildrenFollowTheModeBitsAndDrawing) {
  struct Row {
    const char* name;
    uint8_t kind;
    int16_t mode;
    uint8_t drawing;
    uint8_t options;
    bool childWalked;
  };
  const Row rows[] = {
      {"panel, navigate", kKindSwitchablePanel, WALK_NAVIGATE, 0, 0, false},
      {"panel, menu (bit 0 only)", kKindSwitchablePanel, WALK_MENU, 0, 0, false},
      {"panel, hit (bit 1)", kKindSwitchablePanel, WALK_HIT, 0, 0, true},
      {"panel, drawing", kKindSwitchablePanel, WALK_DRAW, 1, 0, true},
      {"panel, option on", kKindSwitchablePanel, WALK_NAVIGATE, 0, 1, true},
      {"overlay, navigate", kKindOverlay, WALK_NAVIGATE, 0, 0, false},
      {"overlay, menu (bit 0)", kKindOverlay, WALK_MENU, 0, 0, true},
      {"overlay, hit (bit 1 only)", kKindOverlay, WALK_HIT, 0, 0, false},
      {"overlay, drawing", kKindOverlay, WALK_DRAW, 1, 0, true},
      {"overlay, option on", kKindOverlay, WALK_NAVIGATE, 0, 1, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Visits().clear();
    ValueItem child = Number(), second = Number();
    // Both kinds are built as an OverlayItem with just the kind byte changed, so the panel is read
    // through the same field layout here.
    OverlayItem item{.item = {r.kind}, .child = child.spec(), .second = second.spec(), .options = r.options};
    Walk().drawing = r.drawing;
    WalkTree(item.spec(), r.mode);
    Walk().drawing = 0;
    size_t expected = r.childWalked ? 2 : 1;
    ASSERT_EQ(Visits().size(), expected);
    if (r.childWalked) {
      EXPECT_EQ(Visits()[0].item, child.spec());
    }
    // Being last in both cases shows that the second item comes after the child and is not skipped
    // with it.
    EXPECT_EQ(Visits().back().item, second.spec());
  }
}

// ---- other containers -------------------------------------------------------

TEST_F(FormWalkerTest, ASwitchByValueWalksTheRunOfTheValue) {
  struct Row {
    const char* name;
    bool isSwitch;
    uint8_t byte;
    int run;  // -1: nothing
  };
  const Row rows[] = {
      {"number 1..3 holding 1", false, 1, 0},
      {"number 1..3 holding 3", false, 3, 2},
      {"number above its maximum", false, 4, -1},
      {"number below its minimum", false, 0, -1},
      {"switch on", true, 0x10, 1},
      {"switch off", true, 0x20, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Visits().clear();
    // The value sits at offset 1 to match the item's data offset. Its neighbours are 0, so for the
    // number a read at the wrong place would be below the minimum.
    uint8_t data[4] = {0, r.byte, 0, 0};
    ValueItem number{.head = {.item = {kKindNumber}, .minimum = 1, .maximum = 3}};
    SwitchItem flag{.mask = 0x10};
    ValueItem a = Number(), b = Number(), c = Number(), d = Number();
    SpecItem* const run0[] = {a.spec()};
    // Two items, so that the row reaching this run shows the whole run is walked and not just its
    // first item.
    SpecItem* const run1[] = {b.spec(), c.spec()};
    SpecItem* const run2[] = {d.spec()};
    const ItemRun runs[] = {run0, run1, run2};
    ValueSwitchItem sw{.valueItem = r.isSwitch ? flag.spec() : number.spec(), .data = 1, .runs = runs};
    WalkTree(sw.spec(), WALK_HIT, data);
    if (r.run < 0) {
      EXPECT_TRUE(Visits().empty());
      continue;
    }
    const ItemRun& expected = runs[r.run];
    ASSERT_EQ(Visits().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Visits()[i].item, expected[i]);
  }
}

// Records what a routine container's routine sees in the middle of a walk. The routine is a plain
// function pointer, so everything goes through one static instance, which keeps its values from
// test to test until it is assigned a fresh Probe.
struct Probe {
  static int Record(SpecItem*, int x, int y, DataPtr data) {
    Get().change = Walk().changeRoutine;
    Get().activation = Walk().activationRoutine;
    Get().x = x;
    Get().y = y;
    Get().data = data;
    return Get().answer;
  }
  static Probe& Get() {
    static Probe p;
    return p;
  }
  FieldChangeRoutine change = nullptr;
  ActivationRoutine activation = nullptr;
  int x = 0, y = 0;
  DataPtr data = nullptr;
  // Returned by the routine as its answer; anything but 0 ends the walk.
  int answer = 0;
};

// This routine and the next are there to be told apart from the defaults by address, so their
// bodies do nothing.
int OtherChange(int32_t, int32_t, int32_t) { return 0; }
void OtherActivation(WalkContext*) {}

// For this kind the two absolute bits have another meaning: the data bit selects the change
// routine and the box bit the activation routine. The item carries both routines in every row, but
// a routine without its bit is ignored and the child sees the default.
TEST_F(FormWalkerTest, AContextOverrideReplacesTheRoutinesForItsChildOnly) {
  struct Row {
    uint16_t bits;
    bool change, activation;
  };
  for (Row r : {Row{kItemAbsoluteData, true, false}, Row{kItemAbsoluteBox, false, true},
                Row{static_cast<uint16_t>(kItemAbsoluteData | kItemAbsoluteBox), true, true}}) {
    RoutineContainerItem probe{.routine = &Probe::Record};
    ContextOverrideItem item{.item = {static_cast<uint16_t>(kKindContextOverride | r.bits)}, .change = &OtherChange,
                             .activation = &OtherActivation, .child = probe.spec()};
    WalkTree(item.spec(), WALK_HIT);
    EXPECT_EQ(Probe::Get().change, r.change ? &OtherChange : &NoFieldChange);
    EXPECT_EQ(Probe::Get().activation, r.activation ? &OtherActivation : &NoActivation);
    // The probe saw the override during the walk. Here, after it, both defaults must be back, so
    // that an override can't reach later siblings.
    EXPECT_EQ(Walk().changeRoutine, &NoFieldChange);
    EXPECT_EQ(Walk().activationRoutine, &NoActivation);
  }
}

TEST_F(FormWalkerTest, RoutinePassThroughAndPopupContainersKeepTheParentsOriginAndData) {
  uint8_t data[8] = {};
  // The value-list container (kind 0x98) walks its value item's entries:
  // its own tests show its origin and data.
  for (uint8_t kind : {kKindRoutine, kKindPassThrough, kKindPassThrough2}) {
    SCOPED_TRACE(kind);
    // Without this reset, a kind that failed to call the probe would still pass on the values left
    // by the previous kind.
    Probe::Get() = Probe{};
    RoutineContainerItem probe{.routine = &Probe::Record};
    RoutineContainerItem routine{.routine = &Probe::Record, .child = nullptr};
    PassThroughItem pass{.item = {kind}, .child = probe.spec()};
    // A routine container calls the probe's routine directly and has no child. The pass-through
    // kinds have no routine of their own and must reach the probe as their child.
    SpecItem* item = kind == kKindRoutine ? routine.spec() : pass.spec();
    PlacementItem parent{.head = {.item = {kKindPlacement}, .data = 3, .x = 40, .y = 50}, .child = item};
    WalkTree(parent.spec(), WALK_HIT, data);
    EXPECT_EQ(Probe::Get().x, 40);
    EXPECT_EQ(Probe::Get().y, 50);
    EXPECT_EQ(Probe::Get().data, data + 3);
  }
}

// The 7 comes back unchanged through the list to the caller of WalkTree. The item before the stop
// was visited, and the one after it must not be.
TEST_F(FormWalkerTest, ANonZeroAnswerStopsTheWalkAndComesBack) {
  Probe::Get() = Probe{};
  Probe::Get().answer = 7;
  ValueItem before = Number(), after = Number();
  RoutineContainerItem stop{.routine = &Probe::Record};
  SpecItem* const run[] = {before.spec(), stop.spec(), after.spec()};
  ListItem list{.head = {.item = {kKindList}}, .run = run};
  EXPECT_EQ(WalkTree(list.spec(), WALK_LOCATE), 7);
  ASSERT_EQ(Visits().size(), 1u);
  EXPECT_EQ(Visits()[0].item, before.spec());
}

// The gate bit works on end items and on containers. With the gate off the gated placement hides
// its whole subtree, so just the open field is visited. With it on there are three visits, the
// third being the field inside the placement.
TEST_F(FormWalkerTest, GatedItemsAreWalkedOnlyWhileTheGateIsOn) {
  for (bool gate : {false, true}) {
    Visits().clear();
    FormGateSwitch() = gate;
    ValueItem open = Number();
    ValueItem gatedEnd{.head = {.item = {static_cast<uint16_t>(kKindNumber | kItemGated)}}};
    ValueItem inside = Number();
    PlacementItem gatedBox{.head = {.item = {static_cast<uint16_t>(kKindPlacement | kItemGated)}}, .child = inside.spec()};
    SpecItem* const run[] = {open.spec(), gatedEnd.spec(), gatedBox.spec()};
    ListItem list{.head = {.item = {kKindList}}, .run = run};
    WalkTree(list.spec(), WALK_HIT);
    EXPECT_EQ(Visits().size(), gate ? 3u : 1u);
  }
}

// A text item's box is added to the list's origin, 5 + 10 = 15 and 5 + 20 = 25, and keeps its own
// width. The far one lands at 305, outside the 100 pixel clip, and is not visited. The data text
// takes the list's origin and size.
TEST_F(FormWalkerTest, EndItemsWithTheirOwnBoxAreOffsetAndClipped) {
  ClipRect(0, 0, 100, 100);
  TextItem near{.box = {.x = 10, .y = 20, .w = 30, .h = 12}};
  TextItem far{.box = {.x = 300, .y = 20, .w = 30, .h = 12}};
  DataTextItem dataText;
  SpecItem* const run[] = {near.spec(), far.spec(), dataText.spec()};
  ListItem list{.head = {.item = {kKindList}, .x = 5, .y = 5, .w = 60, .h = 40}, .run = run};
  WalkTree(list.spec(), WALK_DRAW);
  ASSERT_EQ(Visits().size(), 2u);
  EXPECT_EQ(Visits()[0].x, 15);
  EXPECT_EQ(Visits()[0].y, 25);
  EXPECT_EQ(Visits()[0].w, 30);
  EXPECT_EQ(Visits()[1].item, dataText.spec());
  EXPECT_EQ(Visits()[1].x, 5);
  EXPECT_EQ(Visits()[1].w, 60);
}

// ---- alerts ------------------------------------------------------------------

TEST_F(FormWalkerTest, UndefinedKindsAndShadowsAlertAndTheWalkGoesOn) {
  ValueItem a = Number(), b = Number(), c = Number(), d = Number();
  PlacementItem undefined{.head = {.item = {0x87}}, .child = a.spec()};
  PlacementItem undefinedHigh{.head = {.item = {0x9A}}, .child = a.spec()};
  ShadowItem shadow{.head = {.item = {kKindShadow}}, .child = c.spec()};
  SpecItem* const run[] = {undefined.spec(), b.spec(), shadow.spec(), undefinedHigh.spec(), d.spec()};
  ListItem list{.head = {.item = {kKindList}}, .run = run};
  WalkTree(list.spec(), WALK_HIT);
  ASSERT_EQ(Visits().size(), 3u);
  EXPECT_EQ(Visits()[0].item, b.spec());
  EXPECT_EQ(Visits()[1].item, c.spec());
  EXPECT_EQ(Visits()[2].item, d.spec());
  EXPECT_EQ(AlertsShown(), (std::vector<std::string>{"[3][Undefined Recursion][EXIT]", "[1][Schatten!?][BAD]",
                                                     "[3][Undefined Recursion][EXIT]"}));
}

// The search goes down through first children, here from routine to pass-through to list, and
// returns the first item whose kind lies in the range asked for. The starting item counts as well,
// as the second call shows. Running out of children gives null and an alert.
TEST_F(FormWalkerTest, FindSpecFollowsFirstChildrenAndAlertsAtTheEnd) {
  ValueItem field = Number();
  SpecItem* const run[] = {field.spec()};
  ListItem list{.head = {.item = {kKindList}}, .run = run};
  PassThroughItem pass{.child = list.spec()};
  RoutineContainerItem routine{.child = pass.spec()};
  EXPECT_EQ(FindSpec(routine.spec(), 0x80, 0x90), list.spec());
  EXPECT_EQ(FindSpec(list.spec(), 0x80, 0x90), list.spec());
  EXPECT_TRUE(AlertsShown().empty());
  EXPECT_EQ(FindSpec(routine.spec(), 0x99, 0xFF), nullptr);
  EXPECT_EQ(AlertsShown(), (std::vector<std::string>{"[3][Spec not found][BAD]"}));
}

// ---- nesting -----------------------------------------------------------------

const ColorRecord kRed{0xFF00, 0, 0};

// Upsets the clip, fore colour, font size and text mode on purpose, so that the test below can
// tell whether a nested walk puts each of them back.
int NestedWalkRoutine(SpecItem*, int, int, DataPtr) {
  ClipRect(0, 0, 10, 10);
  // The context holds colours by pointer, so the colour record has to outlive the walk.
  SetForeColor(&kRed);
  ForceFontSize(7);
  Port().textMode = 4;
  return 0;
}

// Draws a complete other tree while the outer field is still being changed, which replaces the
// current item, position, size and data in the shared context.
int ChangeRoutineThatWalks(int32_t, int32_t, int32_t) {
  static RoutineContainerItem routine{.routine = &NestedWalkRoutine};
  static ValueItem other{.head = {.item = {kKindNumber}, .maximum = 9}};
  static SpecItem* const run[] = {routine.spec(), other.spec()};
  static ListItem list{.head = {.item = {kKindList}, .w = 300, .h = 300}, .run = run};
  static SpecItem* const items[] = {list.spec()};
  DrawItemList(items, 0, 0, nullptr, 1);
  return 0;
}

// Setting the value runs a change routine that walks another tree. When it returns, the context
// must describe the outer field again, since code running after the routine would otherwise work
// on the wrong item. The clip is checked by its edges: 20 + 200 = 220 and 30 + 100 = 130.
TEST_F(FormWalkerTest, AWalkInsideAChangeRoutineLeavesTheContextAsItWas) {
  ClipRect(20, 30, 200, 100);
  ForceFontSize(2);
  SetAllColors(StandardTextColor(), &kWhiteColor, StandardTextColor());
  Port().textMode = 0;
  // The value starts at 1, so setting 5 is a real change, and 5 lies within the field's maximum of
  // 9.
  uint8_t data[2] = {1, 0};
  ValueItem field{.head = {.item = {kKindNumber}, .maximum = 9}};
  SetFieldValueAt(kSetAbsolute, 5, field.spec(), data, 40, 50, 60, 16, &ChangeRoutineThatWalks, nullptr);
  EXPECT_EQ(data[0], 5);
  const WalkContext& w = Walk();
  EXPECT_EQ(w.clipLeft, 20);
  EXPECT_EQ(w.clipTop, 30);
  EXPECT_EQ(w.clipRight, 220);
  EXPECT_EQ(w.clipBottom, 130);
  EXPECT_EQ(w.currentItem, field.spec());
  EXPECT_EQ(w.fieldData, data);
  EXPECT_EQ(w.x, 40);
  EXPECT_EQ(w.y, 50);
  EXPECT_EQ(w.w, 60);
  EXPECT_EQ(w.h, 16);
  EXPECT_EQ(w.fore, StandardTextColor());
  EXPECT_EQ(w.back, &kWhiteColor);
  EXPECT_EQ(Port().fontSizeIndex, 2);
  EXPECT_EQ(Port().textMode, 0);
}

TEST_F(FormWalkerTest, WalkItemsRunsTheCountedItemsOrTheRoutineInASavedState) {
  ValueItem a = Number(), b = Number(), c = Number();
  SpecItem* const items[] = {a.spec(), b.spec(), c.spec()};
  // A mode other than the one passed below, so that a missing restore would show.
  Walk().mode = WALK_HIT;
  // Two of the three items are counted, so the last must not be visited.
  WalkItems(items, 3, 4, nullptr, 2, WALK_DRAW_ONE, SpecRecursion, testing::RecordEndItem);
  ASSERT_EQ(Visits().size(), 2u);
  EXPECT_EQ(Visits()[1].x, 3);
  EXPECT_EQ(Walk().mode, WALK_HIT);
  EXPECT_EQ(Walk().drawing, 0);

  // The second form hands the list to a routine and lets it decide what to walk. The mode and
  // drawing flag are recorded inside the routine, because WalkItems puts the caller's mode back
  // before returning.
  struct Walker {
    static int Run(SpecItem* const* list, int x, int y, DataPtr data) {
      seenMode() = Walk().mode;
      seenDrawing() = Walk().drawing;
      // Picks the third item alone and passes it to the container callback given to WalkItems, so
      // one visit is expected.
      return WalkContainerCallback()(list[2], x, y, data);
    }
    static int& seenMode() {
      static int m = 0;
      return m;
    }
    static int& seenDrawing() {
      static int d = 0;
      return d;
    }
  };
  Visits().clear();
  WalkItems(&Walker::Run, items, 8, 9, nullptr, WALK_DRAW_ONE, SpecRecursion, testing::RecordEndItem);
  EXPECT_EQ(Walker::seenMode(), WALK_DRAW_ONE);
  EXPECT_EQ(Walker::seenDrawing(), 1);
  ASSERT_EQ(Visits().size(), 1u);
  EXPECT_EQ(Visits()[0].item, c.spec());
  EXPECT_EQ(Walk().mode, WALK_HIT);
}

// The context and port are filled with leftovers first, so the checks show that a walk sets its
// starting values itself and doesn't inherit them. The root takes the port's size, 333 by 222, and
// becomes the current container.
TEST_F(FormWalkerTest, AWalkStartsFromTheFormsDefaults) {
  Walk().tag2 = 5;
  Walk().currentWindow = 0x12345;
  Walk().changeRoutine = &OtherChange;
  SetPortRect(0, 0, 333, 222);
  Probe::Get() = Probe{};
  RoutineContainerItem probe{.routine = &Probe::Record};
  WalkTree(probe.spec(), WALK_NAVIGATE);
  EXPECT_EQ(Probe::Get().change, &NoFieldChange);
  EXPECT_EQ(Walk().tag2, 0);
  EXPECT_EQ(Walk().currentWindow, 0u);
  EXPECT_EQ(Walk().currentContainer, probe.spec());
  EXPECT_EQ(Walk().w, 333);
  EXPECT_EQ(Walk().h, 222);
  EXPECT_EQ(Port().fontSizeIndex, FormDefaultFontIndex());
  EXPECT_EQ(Walk().back, &kWhiteColor);
  EXPECT_EQ(Walk().fore, StandardTextColor());
  EXPECT_EQ(Walk().text, StandardTextColor());
}

}  // namespace
}  // namespace orvandel
