/*
 * Checks window geometry, stacking order, show states, monitors, activation and keyboard handling
 * through the messages windows get and the state that queries answer. Two fixtures share the base
 * class and differ in the window class they register. Most tests create windows, empty the log so
 * that creation messages do not count, act, and then compare the log or the queried state.
 * Simulated input is followed by RunUntilIdle before its effects are checked.
 */
#include <gtest/gtest.h>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class WindowPositionTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("PosWin", CS_HREDRAW | CS_VREDRAW);
  }
  // Walks the top-level windows from front to back until GetWindow answers 0, so the first element
  // is the window on top of all others.
  std::vector<HWND> TopOrder() {
    std::vector<HWND> out;
    for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
  }
};

TEST_F(WindowPositionTest, AdjustWindowRectUsesTheFixedFrameMetrics) {
  struct Case {
    DWORD style, ex;
    BOOL menu;
    RECT want;
  };
  // Each rectangle is the 100 by 50 client area grown by its frame. The sizing frame is 4 and the
  // caption 19, so the top is -23, and a menu of 19 more makes it -42. The caption style alone has
  // a 3 pixel frame (3 + 19 = 22), a tool window's caption is 15 (3 + 15 = 18), a plain border is
  // 1 and the client edge 2.
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, FALSE, RECT{-4, -23, 104, 54}},
      {WS_OVERLAPPEDWINDOW, 0, TRUE, RECT{-4, -42, 104, 54}},
      {WS_CAPTION | WS_SYSMENU, 0, FALSE, RECT{-3, -22, 103, 53}},
      {WS_POPUP | WS_BORDER, 0, FALSE, RECT{-1, -1, 101, 51}},
      {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, FALSE, RECT{-3, -18, 103, 53}},
      {WS_CHILD, WS_EX_CLIENTEDGE, FALSE, RECT{-2, -2, 102, 52}},
      {WS_CHILD, 0, FALSE, RECT{0, 0, 100, 50}},
  };
  for (const Case& c : cases) {
    RECT r{0, 0, 100, 50};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, c.menu, c.ex));
    EXPECT_EQ(r, c.want) << std::hex << c.style;
  }
  // A window made from an adjusted rectangle has exactly the asked client size.
  RECT r{0, 0, 320, 240};
  AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
  // The adjusted rectangle is -4, -23, 324, 244, so the window is 328 by 267. Its client origin
  // then lies at 50 + 4 = 54 and 60 + 23 = 83.
  HWND h = MakeTopLevel("PosWin", "W", RECT{50, 60, 50 + r.right - r.left, 60 + r.bottom - r.top});
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(c, (RECT{0, 0, 320, 240}));
  POINT o{0, 0};
  ClientToScreen(h, &o);
  EXPECT_EQ(o, (POINT{54, 83}));
}

TEST_F(WindowPositionTest, SetWindowPosSendsChangingChangedSizeAndMove) {
  HWND h = MakeTopLevel("PosWin", "W", RECT{0, 0, 200, 100});
  Log().clear();
  // SetWindowPos takes a position and a size, so 10, 20, 300, 150 ends at the edges 310 and 170.
  // The insert-after argument is ignored because of SWP_NOZORDER.
  ASSERT_TRUE(SetWindowPos(h, 0, 10, 20, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE));
  auto m = MessagesOf(h);
  std::vector<UINT> want{WM_WINDOWPOSCHANGING, WM_GETMINMAXINFO, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE,
                         WM_SIZE};
  EXPECT_EQ(m, want);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{10, 20, 310, 170}));
  // A move alone keeps the client size: no WM_SIZE, no WM_NCCALCSIZE.
  Log().clear();
  SetWindowPos(h, 0, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(MessagesOf(h), (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE}));
}

TEST_F(WindowPositionTest, InsertAfterOrdersSiblingsAndOwnedPopupsStayAboveTheirOwner) {
  HWND a = MakeTopLevel("PosWin", "A", RECT{0, 0, 100, 100});
  HWND b = MakeTopLevel("PosWin", "B", RECT{0, 0, 100, 100});
  HWND c = MakeTopLevel("PosWin", "C", RECT{0, 0, 100, 100});
  // A new window goes on top, so the order is the reverse of creation.
  EXPECT_EQ(TopOrder(), (std::vector<HWND>{c, b, a}));
  // The second argument is the window that will come directly before c, so c lands just below a.
  SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopOrder(), (std::vector<HWND>{b, a, c}));
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(TopOrder(), (std::vector<HWND>{a, c, b}));
  // A tool window owned by b comes above b, and follows b to the top.
  HWND tool = MakeTopLevel("PosWin", "Tool", RECT{0, 0, 50, 50}, WS_POPUP | WS_VISIBLE | WS_CAPTION,
                           WS_EX_TOOLWINDOW, b);
  EXPECT_EQ(GetWindow(tool, GW_OWNER), b);
  auto order = TopOrder();
  // Captures `order` by reference, so the position checks after the later reassignment use the new
  // order. A smaller position is nearer the front.
  auto pos = [&](HWND h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
  EXPECT_EQ(pos(tool) + 1, pos(b));
  // Even a request for the very bottom must leave an owned window in front of its owner.
  SetWindowPos(tool, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  order = TopOrder();
  EXPECT_LT(pos(tool), pos(b));
  BringWindowToTop(b);
  EXPECT_EQ(TopOrder(), (std::vector<HWND>{tool, b, a, c}));
  // A topmost window stays above the rest.
  SetWindowLongA(c, GWL_EXSTYLE, WS_EX_TOPMOST);
  BringWindowToTop(a);
  EXPECT_EQ(TopOrder().front(), c);
}

TEST_F(WindowPositionTest, MinimiseMaximiseRestore) {
  HWND h = MakeTopLevel("PosWin", "W", RECT{100, 100, 400, 300});
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  Log().clear();
  ShowWindow(h, SW_MAXIMIZE);
  EXPECT_TRUE(IsZoomed(h));
  RECT r;
  GetWindowRect(h, &r);
  int f = GetSystemMetrics(SM_CXFRAME);
  // A maximized window overhangs the work area by its frame on every side, which puts the frame
  // itself outside the visible area.
  EXPECT_EQ(r, (RECT{work.left - f, work.top - f, work.right + f, work.bottom + f}));
  bool sawMaxSize = false;
  for (auto& l : Log()) sawMaxSize |= l.hwnd == h && l.msg == WM_SIZE && l.wParam == SIZE_MAXIMIZED;
  EXPECT_TRUE(sawMaxSize);
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{100, 100, 400, 300}));
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  RECT c;
  GetClientRect(h, &c);
  EXPECT_TRUE(IsRectEmpty(&c));
  WINDOWPLACEMENT wp;
  // While minimized, the placement still reports the restored rectangle, which is what SW_RESTORE
  // goes back to below.
  GetWindowPlacement(h, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
  EXPECT_EQ(wp.rcNormalPosition, (RECT{100, 100, 400, 300}));
  ShowWindow(h, SW_RESTORE);
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (RECT{100, 100, 400, 300}));
  EXPECT_FALSE(IsIconic(h));
}

TEST_F(WindowPositionTest, ShowHideEnableAndVisibility) {
  // The style is given without WS_VISIBLE, so the parent starts hidden while the child has its own
  // visible bit set.
  HWND p = MakeTopLevel("PosWin", "P", RECT{0, 0, 300, 300}, WS_OVERLAPPEDWINDOW);
  HWND c = CreateWindowExA(0, "PosWin", "C", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, p, 1, 0, 0);
  EXPECT_FALSE(IsWindowVisible(c));  // the parent is hidden
  // ShowWindow answers whether the window was visible before the call, not whether it succeeded:
  // FALSE for this first show, TRUE for the hide below.
  EXPECT_FALSE(ShowWindow(p, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_TRUE(ShowWindow(p, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(p));
  // EnableWindow answers whether the window was disabled before: FALSE when it is first disabled,
  // TRUE when it is enabled again.
  EXPECT_FALSE(EnableWindow(c, FALSE));
  EXPECT_FALSE(IsWindowEnabled(c));
  EXPECT_TRUE(EnableWindow(c, TRUE));
  EXPECT_EQ(CountOf(c, WM_ENABLE), 2u);
}

TEST_F(WindowPositionTest, CoordinatesOfChildrenAndPointQueries) {
  HWND p = MakeTopLevel("PosWin", "P", RECT{100, 100, 500, 400});
  HWND c = CreateWindowExA(0, "PosWin", "C", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 100, 50, p, 1, 0, 0);
  POINT o{0, 0};
  ClientToScreen(p, &o);
  RECT r;
  GetWindowRect(c, &r);
  // The child's position counts from the parent's client origin, not its outer corner. WS_BORDER
  // then moves the child's own client origin one pixel further in, to 11, 21.
  EXPECT_EQ(r, (RECT{o.x + 10, o.y + 20, o.x + 110, o.y + 70}));
  POINT q{0, 0};
  ClientToScreen(c, &q);
  EXPECT_EQ(q, (POINT{o.x + 11, o.y + 21}));
  POINT pts[2] = {{0, 0}, {5, 5}};
  MapWindowPoints(c, p, pts, 2);
  EXPECT_EQ(pts[0], (POINT{11, 21}));
  EXPECT_EQ(pts[1], (POINT{16, 26}));
  ScreenToClient(c, &q);
  EXPECT_EQ(q, (POINT{0, 0}));
  EXPECT_EQ(WindowFromPoint(POINT{o.x + 50, o.y + 40}), c);
  EXPECT_EQ(WindowFromPoint(POINT{o.x + 200, o.y + 200}), p);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), 0u);
  // These points are in the parent's client coordinates. A point on no child answers the parent
  // itself, and one outside the client area answers 0.
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{50, 40}), c);
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{200, 200}), p);
  EXPECT_EQ(ChildWindowFromPoint(p, POINT{-5, 0}), 0u);
  ShowWindow(c, SW_HIDE);
  EXPECT_EQ(ChildWindowFromPointEx(p, POINT{50, 40}, CWP_SKIPINVISIBLE), p);
}

TEST_F(WindowPositionTest, VirtualMonitorsAnswerTheMonitorCalls) {
  VirtualMonitor left{RECT{0, 0, 1280, 1024}, RECT{0, 0, 1280, 994}, true};
  // The work area is left empty on purpose; the host then reports the whole monitor rectangle as
  // work area, as checked below.
  VirtualMonitor right{RECT{1280, 0, 2304, 768}, RECT{}, false};
  SetVirtualMonitors({left, right});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1024);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work, (RECT{0, 0, 1280, 994}));
  HMONITOR m2 = MonitorFromPoint(POINT{1500, 10}, MONITOR_DEFAULTTONULL);
  ASSERT_NE(m2, 0u);
  MONITORINFO mi;
  ASSERT_TRUE(GetMonitorInfoA(m2, &mi));
  EXPECT_EQ(mi.rcMonitor, right.rect);
  EXPECT_EQ(mi.rcWork, right.rect);
  EXPECT_EQ(mi.dwFlags, 0u);
  // The right monitor ends at y = 768, so this point lies on no monitor. It is about 132 pixels
  // below the right one and about 220 to the right of the left one, so the nearest is the right.
  EXPECT_EQ(MonitorFromPoint(POINT{1500, 900}, MONITOR_DEFAULTTONULL), 0u);
  EXPECT_EQ(MonitorFromPoint(POINT{1500, 900}, MONITOR_DEFAULTTONEAREST), m2);
  RECT straddle{1200, 10, 1500, 100};  // more of it on the right monitor
  // 80 of the 300 columns are on the left monitor and 220 on the right.
  EXPECT_EQ(MonitorFromRect(&straddle, MONITOR_DEFAULTTONULL), m2);
  HWND h = MakeTopLevel("PosWin", "W", RECT{1300, 100, 1400, 200});
  EXPECT_EQ(MonitorFromWindow(h, MONITOR_DEFAULTTOPRIMARY), m2);
  // Static because a lambda converts to a plain callback pointer only when it captures nothing; it
  // is set to 0 separately since the initializer runs just once per process. The limit of 5 stops
  // a runaway enumeration.
  static int count;
  count = 0;
  EnumDisplayMonitors(0, nullptr, [](HMONITOR, HDC, RECT*, LPARAM) -> BOOL { return ++count < 5; }, 0);
  EXPECT_EQ(count, 2);
  // An empty list brings back a single monitor 1280 wide.
  SetVirtualMonitors({});
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 1280);
}

class ActivationTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("ActWin");
  }
};

TEST_F(ActivationTest, ActivationAndFocusMessagesGoToOldAndNew) {
  HWND a = MakeTopLevel("ActWin", "A", RECT{0, 0, 100, 100});
  HWND b = MakeTopLevel("ActWin", "B", RECT{200, 0, 300, 100});
  EXPECT_EQ(GetActiveWindow(), b);
  Log().clear();
  SetActiveWindow(a);
  auto seq = Sequence({WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS});
  // The old window is told first that it loses activation, then the new one that it gains it, and
  // focus moves only after both.
  std::vector<std::pair<HWND, UINT>> want{{b, WM_NCACTIVATE}, {b, WM_ACTIVATE},  {a, WM_NCACTIVATE},
                                          {a, WM_ACTIVATE},   {b, WM_KILLFOCUS}, {a, WM_SETFOCUS}};
  EXPECT_EQ(seq, want);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
  for (auto& l : Log()) {
    if (l.msg == WM_ACTIVATE && l.hwnd == b) {
      EXPECT_EQ(LOWORD(l.wParam), WA_INACTIVE);
      EXPECT_EQ(static_cast<HWND>(l.lParam), a);
    }
  }
}

TEST_F(ActivationTest, BackgroundAndBackSendActivateApp) {
  HWND a = MakeTopLevel("ActWin", "A", RECT{0, 0, 100, 100});
  HWND b = MakeTopLevel("ActWin", "B", RECT{200, 0, 300, 100});
  Log().clear();
  automation::SendToBackground();
  EXPECT_EQ(GetActiveWindow(), 0u);
  EXPECT_EQ(GetFocus(), 0u);
  EXPECT_FALSE(IsAppActive());
  // Without this count the loop below would also pass if no WM_ACTIVATEAPP had been logged at all.
  for (HWND h : {a, b}) {
    ASSERT_EQ(CountOf(h, WM_ACTIVATEAPP), 1u);
  }
  for (auto& l : Log()) {
    if (l.msg == WM_ACTIVATEAPP) {
      EXPECT_EQ(l.wParam, static_cast<WPARAM>(FALSE));
    }
  }
  Log().clear();
  automation::BringToForeground();
  // b was active before the program went to the background, so activation and focus return to it
  // rather than to a.
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  for (auto& l : Log()) {
    if (l.msg == WM_ACTIVATEAPP) {
      EXPECT_EQ(l.wParam, static_cast<WPARAM>(TRUE));
    }
  }
  EXPECT_EQ(CountOf(a, WM_ACTIVATEAPP), 1u);
}

TEST_F(ActivationTest, ClickActivatesUnlessMouseActivateEatsIt) {
  HWND a = MakeTopLevel("ActWin", "A", RECT{0, 0, 100, 100});
  HWND b = MakeTopLevel("ActWin", "B", RECT{200, 0, 300, 100});
  static HWND refuse;
  refuse = b;
  // Answering true makes the window procedure return the stored result instead of calling the
  // default one. The message has been logged by then, so it can still be counted.
  Hook() = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (h == refuse && msg == WM_MOUSEACTIVATE) {
      *r = MA_NOACTIVATEANDEAT;
      return true;
    }
    return false;
  };
  SetActiveWindow(a);
  Log().clear();
  automation::ClickClient(b, POINT{10, 10});
  automation::RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(CountOf(b, WM_MOUSEACTIVATE), 1u);
  EXPECT_EQ(CountOf(b, WM_LBUTTONDOWN), 0u);  // eaten
  // No window has handle 0, so the hook stays in place but refuses nothing, and the second click
  // takes the default path.
  refuse = 0;
  automation::ClickClient(b, POINT{10, 10});
  automation::RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), b);
  // The log was not emptied between the clicks, so this one press is the total for both.
  EXPECT_EQ(CountOf(b, WM_LBUTTONDOWN), 1u);
  for (auto& l : Log()) {
    if (l.hwnd == b && l.msg == WM_ACTIVATE) {
      EXPECT_EQ(LOWORD(l.wParam), WA_CLICKACTIVE);
    }
  }
}

TEST_F(ActivationTest, DestroyingTheActiveWindowActivatesTheOwner) {
  HWND owner = MakeTopLevel("ActWin", "Owner", RECT{0, 0, 100, 100});
  // Was active just before the popup, so activating the owner cannot be mistaken for going back to
  // the previously active window.
  HWND other = MakeTopLevel("ActWin", "Other", RECT{0, 0, 100, 100});
  HWND popup = MakeTopLevel("ActWin", "Popup", RECT{0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, 0, owner);
  EXPECT_EQ(GetActiveWindow(), popup);
  DestroyWindow(popup);
  EXPECT_EQ(GetActiveWindow(), owner);
  (void)other;
}

TEST_F(ActivationTest, AltAloneAndAltLetterEnterMenuMode) {
  HWND a = MakeTopLevel("ActWin", "A", RECT{0, 0, 100, 100});
  HWND c = CreateWindowExA(0, "ActWin", "C", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, a, 1, 0, 0);
  // Keys go to the focused child, yet the menu mode request must name its top-level window.
  SetFocus(c);
  automation::KeyPress(VK_MENU);
  automation::RunUntilIdle();
  auto req = RecordedMenuModeRequests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].window, a);
  // Key 0 stands for Alt pressed and released with no letter.
  EXPECT_EQ(req[0].key, 0u);
  automation::KeyDown(VK_MENU);
  automation::KeyPress('F');
  automation::KeyUp(VK_MENU);
  automation::RunUntilIdle();
  req = RecordedMenuModeRequests();
  ASSERT_EQ(req.size(), 2u);  // Alt with a letter does not also count as Alt alone
  EXPECT_EQ(req[1].window, a);
  // The character arrives in lower case because Shift is not held.
  EXPECT_EQ(req[1].key, static_cast<UINT>('f'));
  // Alt twice and F once, over both key sequences.
  EXPECT_EQ(CountOf(c, WM_SYSKEYDOWN), 3u);
  EXPECT_EQ(CountOf(c, WM_SYSCHAR), 1u);
  EXPECT_EQ(CountOf(a, WM_SYSCOMMAND), 2u);
}

TEST_F(ActivationTest, KeyNamesAndMapVirtualKeyFromTheUsTable) {
  char buf[32];
  struct Case {
    UINT scan;
    bool ext;
    const char* name;
  };
  const Case cases[] = {{0x1E, false, "A"}, {0x3B, false, "F1"},   {0x1C, false, "Enter"}, {0x1C, true, "Num Enter"},
                        {0x48, true, "Up"}, {0x48, false, "Num 8"}, {0x01, false, "Esc"},  {0x39, false, "Space"},
                        {0x53, true, "Delete"}, {0x2A, false, "Shift"}};
  for (const Case& c : cases) {
    // Builds the lParam of a key message: the scan code from bit 16 and the extended flag in bit
    // 24. Scan 0x1C gives 0x001C0000 for Enter and 0x011C0000 for the keypad's Enter.
    LONG lp = static_cast<LONG>((c.scan << 16) | (c.ext ? 1u << 24 : 0));
    EXPECT_GT(GetKeyNameTextA(lp, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, c.name);
  }
  // A scan code without a name answers length 0.
  EXPECT_EQ(GetKeyNameTextA(static_cast<LONG>(0x7F << 16), buf, sizeof buf), 0);
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
  EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_CHAR), static_cast<UINT>('A'));
  EXPECT_EQ(MapVirtualKeyA(VK_OEM_COMMA, MAPVK_VK_TO_CHAR), static_cast<UINT>(','));
  EXPECT_EQ(MapVirtualKeyA(VK_NUMPAD0 + 5, MAPVK_VK_TO_CHAR), static_cast<UINT>('5'));
  // Keys that produce no character map to 0.
  EXPECT_EQ(MapVirtualKeyA(VK_F1, MAPVK_VK_TO_CHAR), 0u);
  EXPECT_EQ(MapVirtualKeyA(VK_SHIFT, MAPVK_VK_TO_VSC), 0x2Au);
  MessageBeep(MB_ICONASTERISK);
  EXPECT_EQ(RecordedBeeps(), (std::vector<UINT>{MB_ICONASTERISK}));
}

}  // namespace
}  // namespace host
