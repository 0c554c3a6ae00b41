// A popup menu opened in a window: the chosen item runs in that window with
// its value; base-bar commands routed through the frame.
#include <gtest/gtest.h>

#include <vector>

#include "host/user/input.h"
#include "host/user/menu_tracking.h"
#include "platform/menu_items.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

// Opens a popup menu from inside a window's call, picks or cancels an item with simulated mouse
// and key input, and checks which handler ran, with which value and in which window. The input has
// to come from an idle hook installed before the popup opens, because the test regains control
// only after the menu has closed. A choice is then pending until the host's queue is run, and the
// handler records each run in a shared list that is emptied before each case. The last test sends
// a base-bar command to the frame instead.
struct PopupRan {
  int value;
  WindowRecord* window;
  bool fromMenu;
};
std::vector<PopupRan> popupRan;

int PopupCommand(int value) {
  // Values with bit 0x100 or 0x200 set are answered without being recorded. The items' values 3
  // and 0x21 have neither bit, so choosing them is recorded.
  if (value & 0x300) return 1;
  popupRan.push_back(PopupRan{value, CurrentWindowRecord(), CommandFromMenu()});
  return 1;
}

class PopupMenuTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    popupRan.clear();
  }
  void TearDown() override {
    // A hook left installed would go on injecting input into the next test's menus.
    host::SetMenuIdleHook(nullptr);
    WindowFixture::TearDown();
  }
  // At the loop's first idle moment, clicks the item at `position`.
  static void ClickWhenOpen(int position) {
    // The position is captured by value, since the hook runs after this function has returned.
    host::SetMenuIdleHook([position] {
      host::MenuLoopView v = host::CurrentMenuLoop();
      // The hook may be called while no popup is listed; indexing the empty list would be
      // undefined.
      if (v.popups.empty()) return;
      host::RECT r = v.popups[0].items[static_cast<size_t>(position)];
      host::POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
      host::InjectMouseMove(p);
      host::InjectMouseButton(0, true, p);
      host::InjectMouseButton(0, false, p);
    });
  }
};

// The separator counts as position 1, so Third is at position 2. The values differ from the
// positions (0 gives 3, 2 gives 0x21), so a handler handed the position would fail the test.
MenuCommandItem popupItems[] = {
    {SpecItem{kKindMenuEntry}, PopupCommand, Text("First"), 3},
    {SpecItem{kKindMenuEntry}, PopupCommand, Text("-"), 0},
    {SpecItem{kKindMenuEntry}, PopupCommand, Text("Third"), 0x21},
};
SpecItem* popupRun[] = {popupItems[0].spec(), popupItems[1].spec(), popupItems[2].spec()};
ButtonItem popupTree{SpecItem{kKindButton}, ItemRun(popupRun), Text("Popup"), 0};

WindowRecord* popupOpener = nullptr;
int32_t OpenPopup(int32_t, int32_t) {
  PopupMenuAt(popupTree.spec(), 20, 15, nullptr);
  return 0;
}

TEST_F(PopupMenuTest, AChosenPopupItemRunsItsHandlerWithItsValueInTheOpeningWindow) {
  WindowRecord* first = Plain();
  WindowRecord* second = Plain(0x20080008, 40, 240, 10, 200, 100, "other");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  struct Case {
    WindowRecord* window;
    int position;
    int value;
  } cases[] = {{first, 2, 0x21}, {second, 0, 3}};
  // The first case opens from the older window, so running the handler in the newest one would be
  // noticed.
  for (const Case& c : cases) {
    popupRan.clear();
    ClickWhenOpen(c.position);
    popupOpener = c.window;
    CallWindowFunction(c.window, OpenPopup);
    // The hook goes before the queue runs, so the click can't be injected a second time.
    host::SetMenuIdleHook(nullptr);
    EXPECT_TRUE(PopupMenuPending()) << "the choice arrives as a command later";
    host::automation::RunUntilIdle();
    ASSERT_EQ(popupRan.size(), 1u);
    EXPECT_EQ(popupRan[0].value, c.value);
    EXPECT_EQ(popupRan[0].window, c.window);
    EXPECT_TRUE(popupRan[0].fromMenu);
    // The flag was true inside the handler and must be false again once the command is done.
    EXPECT_FALSE(CommandFromMenu());
    EXPECT_FALSE(PopupMenuPending());
  }
}

TEST_F(PopupMenuTest, APopupEndsWhenCancelledOrWhenItsChoiceHasRun) {
  WindowRecord* window = Plain();
  ASSERT_NE(window, nullptr);
  enum class Close { kEscape, kClickOutside, kChoose };
  struct Case {
    const char* name;
    Close close;
    bool pendingAfterOpen;
    size_t runs;
  } cases[] = {
      {"Escape", Close::kEscape, false, 0},
      {"a click outside", Close::kClickOutside, false, 0},
      {"choosing Third", Close::kChoose, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    popupRan.clear();
    const Close close = c.close;
    host::SetMenuIdleHook([close] {
      host::MenuLoopView v = host::CurrentMenuLoop();
      if (v.popups.empty()) return;
      if (close == Close::kEscape) {
        host::InjectKey(host::VK_ESCAPE, true);
        host::InjectKey(host::VK_ESCAPE, false);
        return;
      }
      // Only choosing aims at an item; the outside click starts from the whole popup's rectangle.
      // With a right edge of 120 and a bottom of 80 it lands at 150, 110.
      const host::RECT r = close == Close::kChoose ? v.popups[0].items[2] : v.popups[0].rect;
      // Outside: below and to the right of the popup.
      host::POINT p = close == Close::kChoose ? host::POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}
                                              : host::POINT{r.right + 30, r.bottom + 30};
      host::InjectMouseMove(p);
      host::InjectMouseButton(0, true, p);
      host::InjectMouseButton(0, false, p);
    });
    popupOpener = window;
    CallWindowFunction(window, OpenPopup);
    host::SetMenuIdleHook(nullptr);
    EXPECT_EQ(PopupMenuPending(), c.pendingAfterOpen);
    host::automation::RunUntilIdle();
    EXPECT_FALSE(PopupMenuPending());
    ASSERT_EQ(popupRan.size(), c.runs);
    if (c.runs) {
      EXPECT_EQ(popupRan[0].value, 0x21);
    }
    // An ended popup takes no later command: no popup id runs an item.
    for (int id = kPopupMenuFirstId; id < kPopupMenuFirstId + 8; ++id) {
      // Eight ids cover more than the popup's three items. The unchanged run count below shows
      // that no handler ran behind a false result.
      EXPECT_FALSE(WindowMenuCommand(window, id)) << id;
    }
    EXPECT_EQ(popupRan.size(), c.runs);
  }
}

TEST_F(PopupMenuTest, TheFrameBarIsTheBaseBarAndRunsItsCommands) {
  ASSERT_NE(MenuBar(), 0u);
  EXPECT_EQ(host::GetMenu(FrameWindow()), MenuBar());
  // A base command the frame routes: an id nobody has does nothing, the
  // Windows menu's Next Window brings the other window to the front.
  WindowRecord* first = Plain();
  WindowRecord* second = Plain(0x20080008, 40, 240, 10, 200, 100, "other");
  ASSERT_EQ(FrontWindow(), second);
  SpecItem* next = nullptr;
  int nextId = 0;
  // The item is found by its handler, not by a fixed id, so the test doesn't depend on where the
  // base menu puts it.
  for (int id = kBaseMenuFirstId; id < kBaseMenuFirstId + 100 && !next; ++id) {
    SpecItem* item = FindMenuItemById(nullptr, id);
    if (item && As<MenuCommandItem>(item)->command == NextWindowCmd) {
      next = item;
      nextId = id;
    }
  }
  // Without a match nextId would still be 0 and the message below would carry a meaningless
  // command.
  ASSERT_NE(next, nullptr);
  host::SendMessageA(FrameWindow(), host::WM_COMMAND, static_cast<host::WPARAM>(nextId), 0);
  host::automation::RunUntilIdle();
  EXPECT_EQ(FrontWindow(), first);
}

}  // namespace
}  // namespace orvandel::testing
