// Menus drawn inside windows: the layout the vertical menu and the menu bar
// object give their children in every walk, and their frames and lines.
#include "platform/menu_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "forms/form_walker.h"
#include "platform/cell_text.h"
#include "platform/drawing_port.h"
#include "platform/editor_services.h"
#include "tests/forms/form_test_support.h"

namespace orvandel {
namespace {

using testing::FormTest;
using testing::PortCanvas;
using testing::Visits;

int32_t NoCommand(int) { return 0; }

MenuCommandItem Entry(const char* text, uint16_t formFlags = 0) {
  return MenuCommandItem{SpecItem{static_cast<uint16_t>(kKindMenuEntry | formFlags)}, NoCommand, Text(text), 0};
}

class MenuObjectsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    GradientBarCallLog() = GradientBarCalls{};
  }
  void TearDown() override {
    FormGateSwitch() = false;
    FormTest::TearDown();
  }
  // Walks the menu placed at (10, 20) in a 200 x 120 box.
  void WalkMenu(SpecItem* menu, int16_t mode) {
    placement_.child = menu;
    Visits().clear();
    WalkTree(placement_.spec(), mode);
  }
  static int Row() { return std::max<int>(Port().lineHeight, 13); }

  PlacementItem placement_{ContainerHead{SpecItem{kKindPlacement}, 0, nullptr, 10, 20, 200, 120}};
};

struct Box {
  int x, y, w, h;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "{" << b.x << "," << b.y << " " << b.w << "x" << b.h << "}";
}
std::vector<Box> VisitedBoxes() {
  std::vector<Box> out;
  for (const auto& v : Visits()) out.push_back({v.x, v.y, v.w, v.h});
  return out;
}

TEST_F(MenuObjectsTest, TheVerticalMenuLaysOutRowsSeparatorsAndItemsBesideEachOther) {
  FormGateSwitch() = true;  // items with bit 15 walk
  std::array<MenuCommandItem, 6> items = {
      Entry("\xA0Tools"),       Entry("\xA0One|1", 0x0400), Entry("\xA0Two", 0x0400),
      Entry("\xA0Rest"),        Entry("-"),                 Entry("\xA0Next", 0x8000 | 0x0400),
  };
  std::array<SpecItem*, 6> run{};
  for (size_t i = 0; i < items.size(); ++i) run[i] = items[i].spec();
  MenuContainerItem menu{SpecItem{kKindMenuObject}, ItemRun(run), Text(), 0};
  WalkMenu(menu.spec(), WALK_NAVIGATE);
  const int row = Row();
  const int one = TextWidth("One") + 12, two = TextWidth("Two") + 12, next = TextWidth("Next") + 12;
  const std::vector<Box> want = {
      {10, 20, 200, row},                        // a plain item: the whole row
      {10, 20 + row, one, row},                  // beside: its text without the mark, plus 12
      {10 + one, 20 + row, two, row},            // beside the previous
      {10 + one + two, 20 + row, 200 - one - two, row},  // the rest of that row
      {10, 20 + 2 * row, 200, 5},                // a separator row
      {10, 20 + 2 * row + 5, next, row},         // bit 15: a new row
  };
  EXPECT_EQ(VisitedBoxes(), want);
}

TEST_F(MenuObjectsTest, TheMenusCountLimitsTheItemsWalked) {
  std::array<MenuCommandItem, 3> items = {Entry("\xA0" "A"), Entry("\xA0" "B"), Entry("\xA0" "C")};
  std::array<SpecItem*, 3> run = {items[0].spec(), items[1].spec(), items[2].spec()};
  struct Case {
    uint16_t value;
    size_t walked;
  };
  for (Case c : {Case{0, 3}, Case{2, 2}, Case{0x20 | 1, 1}, Case{9, 3}}) {
    SCOPED_TRACE(c.value);
    MenuContainerItem menu{SpecItem{kKindMenuObject}, ItemRun(run), Text(), c.value};
    WalkMenu(menu.spec(), WALK_NAVIGATE);
    EXPECT_EQ(Visits().size(), c.walked);
  }
}

TEST_F(MenuObjectsTest, TheMenuBarPlacesEntriesSideBySideInItsBar) {
  std::array<ButtonItem, 3> entries = {
      ButtonItem{SpecItem{kKindButton}, ItemRun(), Text("&File"), 0},
      ButtonItem{SpecItem{kKindButton}, ItemRun(), Text("Edit"), 0},
      ButtonItem{SpecItem{kKindButton}, ItemRun(), Text("View"), 0},
  };
  std::array<SpecItem*, 3> run = {entries[0].spec(), entries[1].spec(), entries[2].spec()};
  MenuContainerItem bar{SpecItem{kKindMenuBar}, ItemRun(run), Text(), 0};
  WalkMenu(bar.spec(), WALK_NAVIGATE);
  const int height = MenuBarObjectHeight(Port().lineHeight);
  const int file = TextWidth("&File") + 12, edit = TextWidth("Edit") + 12, view = TextWidth("View") + 12;
  const std::vector<Box> want = {
      {10, 20, file, height}, {10 + file, 20, edit, height}, {10 + file + edit, 20, view, height}};
  EXPECT_EQ(VisitedBoxes(), want);
  EXPECT_EQ(GradientBarCallLog().count, 0) << "only a drawing walk draws";
}

// Drawn: the frame around the field unless the flag 0x4000 is set, the
// bar's lines, and the gradient band below a bar with room for it.
TEST_F(MenuObjectsTest, DrawnMenusFrameTheirFieldUnlessToldNot) {
  PortCanvas canvas(240, 160);
  std::array<MenuCommandItem, 1> items = {Entry("-")};
  std::array<SpecItem*, 1> run = {items[0].spec()};
  struct Case {
    uint8_t kind;
    uint16_t flags;
    bool framed;
  };
  for (Case c : {Case{kKindMenuObject, 0, true}, Case{kKindMenuObject, 0x4000, false}, Case{kKindMenuBar, 0, true},
                 Case{kKindMenuBar, 0x4000, false}}) {
    SCOPED_TRACE(::testing::Message() << int(c.kind) << " " << c.flags);
    canvas.Fill(0x00FFFFFF);
    GradientBarCallLog() = GradientBarCalls{};
    MenuContainerItem menu{SpecItem{static_cast<uint16_t>(c.kind | c.flags)}, c.kind == kKindMenuBar ? ItemRun() : ItemRun(run), Text(), 0};
    Walk().drawing = 1;
    WalkMenu(menu.spec(), WALK_DRAW);
    Walk().drawing = 0;
    // The frame rings the field (one pixel outside it), seen below the bar
    // and the first row; nothing further out.
    EXPECT_EQ(canvas.InkIn(9, 100, 1, 20), c.framed ? 20 : 0);
    EXPECT_EQ(canvas.InkIn(210, 100, 1, 20), c.framed ? 20 : 0);
    EXPECT_EQ(canvas.InkIn(211, 100, 5, 20) + canvas.InkIn(0, 100, 9, 20), 0) << "nothing outside the frame";
    if (c.kind == kKindMenuBar) {
      const int height = MenuBarObjectHeight(Port().lineHeight);
      // The line along the bar's bottom, and the band below it.
      EXPECT_GT(canvas.InkIn(60, 20 + height - 1, 100, 1), 90);
      ASSERT_EQ(GradientBarCallLog().count, 1);
      EXPECT_EQ(GradientBarCallLog().y, 20 + height);
      EXPECT_EQ(GradientBarCallLog().h, 120 - height);
      EXPECT_EQ(GradientBarCallLog().w, 200);
    }
  }
}

}  // namespace
}  // namespace orvandel
