/*
 * Checks that help, sound, placement, reparenting and MDI menu calls leave behind the state that
 * the host reports afterwards. The fixture registers one logging class per test, on top of the
 * base fixture's virtual clock and emptied message log. Help and sound calls end up in record
 * lists, which are read back in call order. The MDI test also collects listener calls in a
 * file-level list, which it empties itself before it counts.
 */
#include <gtest/gtest.h>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class WindowMiscTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("MiscWin");
  }
};

TEST_F(WindowMiscTest, HelpAndSoundRequestsAreRecorded) {
  ClearShellRecords();
  HWND h = MakeTopLevel("MiscWin", "W", RECT{0, 0, 100, 100});
  SpaceString key("");
  EXPECT_TRUE(WinHelpA(h, "/prog/ORVANDEL  English.HLP", HELP_FINDER, 0));
  EXPECT_TRUE(WinHelpA(h, "/prog/ORVANDEL  English.HLP", HELP_PARTIALKEY, key.addr()));
  EXPECT_TRUE(WinHelpA(h, nullptr, HELP_QUIT, 0));
  auto helps = RecordedHelpRequests();
  ASSERT_EQ(helps.size(), 3u);
  EXPECT_EQ(helps[0].file, "/prog/ORVANDEL  English.HLP");
  EXPECT_EQ(helps[0].command, HELP_FINDER);
  EXPECT_EQ(helps[1].command, HELP_PARTIALKEY);
  EXPECT_EQ(helps[1].key, "");
  EXPECT_EQ(helps[2].command, HELP_QUIT);
  EXPECT_EQ(helps[2].window, h);

  // With SND_RESOURCE the first argument is a resource number carried in the pointer, so 129 must
  // come back in `resource`; the next call passes a real path, which comes back in `name`.
  EXPECT_TRUE(PlaySoundA(reinterpret_cast<const char*>(uintptr_t{129}), 0x40000001u, SND_RESOURCE | SND_ASYNC | SND_NOWAIT));
  EXPECT_TRUE(PlaySoundA("/sounds/click.wav", 0, SND_FILENAME));
  auto sounds = RecordedSoundRequests();
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[0].resource, 129u);
  EXPECT_EQ(sounds[0].flags, SND_RESOURCE | SND_ASYNC | SND_NOWAIT);
  EXPECT_EQ(sounds[1].name, "/sounds/click.wav");
  ClearShellRecords();
  EXPECT_TRUE(RecordedSoundRequests().empty());
}

TEST_F(WindowMiscTest, PlacementRoundTripsAndSetParentMovesAChild) {
  HWND h = MakeTopLevel("MiscWin", "W", RECT{20, 30, 220, 180});
  ShowWindow(h, SW_MAXIMIZE);
  WINDOWPLACEMENT wp;
  ASSERT_TRUE(GetWindowPlacement(h, &wp));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  EXPECT_EQ(wp.rcNormalPosition, (RECT{20, 30, 220, 180}));
  HWND other = MakeTopLevel("MiscWin", "O", RECT{0, 0, 50, 50});
  wp.showCmd = SW_SHOWNORMAL;
  // The rectangle holds edges, not a size: 5, 6 to 155, 86 makes `other` 150 by 80.
  wp.rcNormalPosition = RECT{5, 6, 155, 86};
  ASSERT_TRUE(SetWindowPlacement(other, &wp));
  RECT r;
  GetWindowRect(other, &r);
  EXPECT_EQ(r, (RECT{5, 6, 155, 86}));

  HWND c = CreateWindowExA(0, "MiscWin", "C", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, h, 1, 0, 0);
  // SetParent answers the parent the child had before the call, hence h.
  EXPECT_EQ(SetParent(c, other), h);
  EXPECT_EQ(GetParent(c), other);
  EXPECT_EQ(GetWindow(other, GW_CHILD), c);
  EXPECT_EQ(GetWindow(h, GW_CHILD), 0u);
  EXPECT_TRUE(IsChild(other, c));
  EXPECT_FALSE(IsChild(h, c));
  EXPECT_EQ(GetAncestor(c, GA_ROOT), other);
}

HWND gClient2 = 0;
std::vector<HWND> menuNotices;
void OnMenu(HWND client) { menuNotices.push_back(client); }

TEST_F(WindowMiscTest, MdiSetMenuAndRefreshMenuKeepTheMenusAsData) {
  HWND frame = MakeTopLevel("MiscWin", "F", RECT{0, 0, 600, 400});
  MessageBlock<CLIENTCREATESTRUCT> ccs;
  ccs->hWindowMenu = 0x91000010u;
  ccs->idFirstChild = 1600;
  gClient2 = CreateWindowExA(0, kMdiClientClass, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 600, 380, frame, 1, 0,
                             ccs.addr());
  menuNotices.clear();
  MdiMenuListener menuBars = SetMdiMenuListener(&OnMenu);
  // The answer is the frame menu in place before the call, 0 here because the frame had none;
  // wParam becomes the frame menu and lParam the window menu.
  EXPECT_EQ(SendMessageA(gClient2, WM_MDISETMENU, 0x91000020u, 0x91000021u), 0);
  EXPECT_EQ(GetMenu(frame), 0x91000020u);
  EXPECT_EQ(MdiWindowMenu(gClient2), 0x91000021u);
  EXPECT_EQ(MdiFrameMenu(gClient2), 0x91000020u);
  // wParam 0 keeps the frame menu.
  EXPECT_EQ(SendMessageA(gClient2, WM_MDISETMENU, 0, 0x91000030u), static_cast<LRESULT>(0x91000020u));
  EXPECT_EQ(MdiWindowMenu(gClient2), 0x91000030u);
  EXPECT_EQ(SendMessageA(gClient2, WM_MDIREFRESHMENU, 0, 0), static_cast<LRESULT>(0x91000020u));
  // One notice for each of the two WM_MDISETMENU messages and one for the refresh.
  EXPECT_EQ(menuNotices.size(), 3u);
  SetMdiMenuListener(menuBars);
  // The frame got a menu bar: its client area shrank by the menu height.
  RECT c;
  GetClientRect(frame, &c);
  // With a frame of 4, a caption of 19 and a menu of 19 pixels this is 400 - 8 - 19 - 19 = 354.
  EXPECT_EQ(c.bottom, 400 - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION) -
                          GetSystemMetrics(SM_CYMENU));
}

}  // namespace
}  // namespace host
