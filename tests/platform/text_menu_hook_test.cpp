// The score's text menus are refreshed before a popup that holds them opens
// (and only then): the routine their owner registered runs once, before
// the menu is built from the tree.
#include <gtest/gtest.h>

#include <vector>

#include "host/user/input.h"
#include "host/user/menu_tracking.h"
#include "platform/menu_items.h"
#include "platform/text_menu_hook.h"
#include "tests/platform/window_test_support.h"

namespace orvandel::testing {
namespace {

// Counts how often the registered refresh routine runs while popups are opened through the host's
// real menu loop. Open runs PopupMenuAt inside a window function, and an idle hook closes the
// popup with Escape so that control returns and the counts can be read. The state is global
// because the routine and the window function receive no test object.
int g_refreshes = 0;
bool g_refreshedBeforeOpen = false;
void RefreshTextMenusForTest() {
  ++g_refreshes;
  // An empty popup list means that the menu is not up yet, which proves the order and not just the
  // call.
  g_refreshedBeforeOpen = host::CurrentMenuLoop().popups.empty();
}
int NoCommand(int) { return 1; }

MenuCommandItem fontItems[] = {
    {SpecItem{kKindMenuEntry}, NoCommand, Text("Arial"), 0},
    {SpecItem{kKindMenuEntry}, NoCommand, Text("Times"), 1},
};
SpecItem* fontRun[] = {fontItems[0].spec(), fontItems[1].spec()};
// Both menus hold the same entries, so only the menu's own spec can tell the registered one from
// the other.
ButtonItem fontMenu{SpecItem{kKindButton}, ItemRun(fontRun), Text("Font"), 0};
ButtonItem otherMenu{SpecItem{kKindButton}, ItemRun(fontRun), Text("Other"), 0};
SpecItem* g_opened = nullptr;

int32_t OpenPopupOf(int32_t, int32_t) {
  PopupMenuAt(g_opened, 20, 15, nullptr);
  return 0;
}

class TextMenuHookTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    g_refreshes = 0;
    g_refreshedBeforeOpen = false;
    // Every popup is dismissed as soon as it shows.
    host::SetMenuIdleHook([] {
      // The hook can run before the popup exists, so Escape waits until there is one to close.
      if (host::CurrentMenuLoop().popups.empty()) return;
      host::InjectKey(host::VK_ESCAPE, true);
      host::InjectKey(host::VK_ESCAPE, false);
    });
  }
  void TearDown() override {
    RegisterTextMenus(nullptr, {});
    host::SetMenuIdleHook(nullptr);
    WindowFixture::TearDown();
  }
  void Open(SpecItem* tree) {
    g_opened = tree;
    CallWindowFunction(window_, OpenPopupOf);
    host::automation::RunUntilIdle();
  }
  WindowRecord* window_ = nullptr;
};

TEST_F(TextMenuHookTest, OnlyARegisteredTreesPopupRefreshesTheTextMenusFirst) {
  window_ = Plain();
  ASSERT_NE(window_, nullptr);
  Open(fontMenu.spec());
  EXPECT_EQ(g_refreshes, 0) << "nothing registered yet";
  RegisterTextMenus(RefreshTextMenusForTest, {fontMenu.spec()});
  Open(fontMenu.spec());
  EXPECT_EQ(g_refreshes, 1);
  EXPECT_TRUE(g_refreshedBeforeOpen) << "the values are set before the menu shows";
  Open(otherMenu.spec());
  EXPECT_EQ(g_refreshes, 1) << "another popup leaves the text menus alone";
  TextMenuHook(nullptr, 0, 0, nullptr);
  EXPECT_EQ(g_refreshes, 1);
  // A null routine clears the registration even though a tree is passed with it.
  RegisterTextMenus(nullptr, {fontMenu.spec()});
  Open(fontMenu.spec());
  EXPECT_EQ(g_refreshes, 1) << "forgotten";
}

}  // namespace
}  // namespace orvandel::testing
