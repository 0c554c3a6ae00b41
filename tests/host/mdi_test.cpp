/*
 * Drives an MDI frame, its client window and the client's children, checking creation, activation,
 * maximising, window menu entries, tiling, accelerator keys and sizing by mouse. The fixture
 * builds a frame with an MDI client inside it. The tests then send MDI messages or inject input,
 * and read the result back through queries and the shared message log. A test can install a hook
 * to answer a message before default processing; the frame's procedure consults it after logging,
 * so an answered message still counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// The window procedure is a plain function that cannot see the fixture, so the client's handle
// reaches it through this global. It is 0 until the client exists and again during teardown.
HWND gClient = 0;

// Logs first, then asks the hook, and only then falls through to the frame's default handling,
// which needs the client handle to pass on MDI work such as window menu commands.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Logged{hwnd, msg, wParam, lParam});
  LRESULT r = 0;
  if (Hook() && Hook()(hwnd, msg, wParam, lParam, &r)) return r;
  return DefFrameProcA(hwnd, gClient, msg, wParam, lParam);
}

class MdiTest : public WindowTest {
 protected:
  // The order matters: the client needs the frame as its parent, and its size comes from the
  // frame's client area.
  void SetUp() override {
    WindowTest::SetUp();
    RegisterTestClass("Frame", 0, 0, &FrameProc);
    RegisterTestClass("Child", CS_DBLCLKS, 4, &LoggingMdiChildProc);
    frame = MakeTopLevel("Frame", "ORVANDEL ", RECT{0, 0, 800, 600});
    MessageBlock<CLIENTCREATESTRUCT> ccs;
    ccs->hWindowMenu = 0x91000005u;
    // Children are numbered upwards from here: the first gets 1600, the second 1601.
    ccs->idFirstChild = 1600;
    RECT c;
    GetClientRect(frame, &c);
    client = CreateWindowExA(WS_EX_CLIENTEDGE, kMdiClientClass, nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                             0, c.right, c.bottom, frame, 3244, 0, ccs.addr());
    gClient = client;
    // Lets the creation messages run out before the log is cleared, so that a test counts only
    // what it caused itself.
    automation::RunUntilIdle();
    Log().clear();
  }
  void TearDown() override {
    gClient = 0;
    WindowTest::TearDown();
  }
  // Creates a child through WM_MDICREATE and returns its handle. The structure holds only the
  // addresses of the two strings, so all three blocks must live until SendMessageA returns, as
  // these locals do.
  HWND NewChild(const char* title, LPARAM param = 0, DWORD style = 0) {
    MessageBlock<MDICREATESTRUCTA> mcs;
    SpaceString cls("Child");
    SpaceString text(title);
    mcs->szClass = cls.addr();
    mcs->szTitle = text.addr();
    // Leaves the geometry to the client; a test that needs exact sizes sets them afterwards.
    mcs->x = mcs->y = mcs->cx = mcs->cy = CW_USEDEFAULT;
    mcs->style = style;
    mcs->lParam = param;
    return static_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, mcs.lparam()));
  }
  // Returns the active child, or 0 when there is none. The client writes the maximised state
  // through lParam, and it is copied out only if the caller asked for it.
  HWND Active(BOOL* maximized = nullptr) {
    MessageBlock<BOOL> flag;
    HWND h = static_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, flag.lparam()));
    if (maximized) *maximized = *flag;
    return h;
  }
  HWND frame = 0, client = 0;
};

TEST_F(MdiTest, ClientRemembersWindowMenuAndFirstId) {
  ASSERT_NE(client, 0u);
  EXPECT_EQ(WindowClassName(client), "MDICLIENT");
  EXPECT_EQ(MdiWindowMenu(client), 0x91000005u);
  EXPECT_EQ(MdiFirstChildId(client), 1600u);
  EXPECT_TRUE(MdiWindowMenuEntries(client).empty());
}

TEST_F(MdiTest, MdiCreateStructReachesTheChildsCreate) {
  static LPARAM seenParam;
  static std::string seenClass;
  // A static keeps its value when the test is repeated in one process, so it is reset before use.
  seenParam = 0;
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg == WM_CREATE) {
      auto* cs = FromLParam<CREATESTRUCTA>(lp);
      // Two hops: lpCreateParams of the child's CREATESTRUCT leads to the MDICREATESTRUCT, which
      // carries the caller's own lParam.
      auto* mcs = cs ? FromLParam<MDICREATESTRUCTA>(static_cast<LPARAM>(cs->lpCreateParams)) : nullptr;
      if (mcs) {
        seenParam = mcs->lParam;
        seenClass = TextAt(mcs->szClass);
      }
    }
    // Only observes; answering true would cut off the default handling of creation.
    return false;
  };
  HWND c = NewChild("Song 1", 0x00ABCDEF);
  ASSERT_NE(c, 0u);
  EXPECT_EQ(seenParam, 0x00ABCDEF);
  EXPECT_EQ(seenClass, "Child");
  EXPECT_EQ(GetParent(c), client);
  EXPECT_EQ(GetDlgCtrlID(c), 1600);
  EXPECT_TRUE(static_cast<DWORD>(GetWindowLongA(c, GWL_EXSTYLE)) & WS_EX_MDICHILD);
  EXPECT_TRUE(IsWindowVisible(c));
  EXPECT_EQ(Active(), c);
}

TEST_F(MdiTest, ActivationSendsMdiActivateToOldThenNew) {
  HWND one = NewChild("One");
  HWND two = NewChild("Two");
  EXPECT_EQ(Active(), two);
  Log().clear();
  SendMessageA(client, WM_MDIACTIVATE, one, 0);
  EXPECT_EQ(Active(), one);
  std::vector<std::tuple<HWND, WPARAM, LPARAM>> got;
  for (auto& l : Log()) {
    if (l.msg == WM_MDIACTIVATE) got.emplace_back(l.hwnd, l.wParam, l.lParam);
  }
  // Both windows get the same pair, the child losing activation in wParam and the one gaining it
  // in lParam. The order of the entries matters too: the old child hears first.
  std::vector<std::tuple<HWND, WPARAM, LPARAM>> want{{two, two, static_cast<LPARAM>(one)},
                                                     {one, two, static_cast<LPARAM>(one)}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(GetWindow(client, GW_CHILD), one);  // on top
  EXPECT_EQ(GetFocus(), one);
  // Clicking the other child where it is not covered activates it.
  RECT tc;
  GetClientRect(two, &tc);
  automation::ClickClient(two, POINT{tc.right - 3, tc.bottom - 3});
  automation::RunUntilIdle();
  EXPECT_EQ(Active(), two);
  // WM_MDINEXT goes on to the next child.
  SendMessageA(client, WM_MDINEXT, 0, 0);
  EXPECT_EQ(Active(), one);
}

TEST_F(MdiTest, MaximiseFillsTheClientAndCarriesOverToTheNextChild) {
  HWND one = NewChild("One");
  SendMessageA(client, WM_MDIMAXIMIZE, one, 0);
  BOOL max = FALSE;
  EXPECT_EQ(Active(&max), one);
  EXPECT_TRUE(max);
  RECT cc, oc;
  GetClientRect(client, &cc);
  GetClientRect(one, &oc);
  EXPECT_EQ(oc, cc);  // the child's client area is the whole MDI client
  POINT o{0, 0};
  ClientToScreen(one, &o);
  POINT co{0, 0};
  ClientToScreen(client, &co);
  // Equal size alone would also fit a shifted child, so the origins are compared in screen
  // coordinates as well.
  EXPECT_EQ(o, co);
  // A new child opens maximised; the old one is restored.
  HWND two = NewChild("Two");
  EXPECT_TRUE(IsZoomed(two));
  EXPECT_FALSE(IsZoomed(one));
  EXPECT_EQ(Active(&max), two);
  EXPECT_TRUE(max);
  SendMessageA(client, WM_MDIRESTORE, two, 0);
  EXPECT_EQ(Active(&max), two);
  EXPECT_FALSE(max);
}

TEST_F(MdiTest, WindowMenuEntriesFollowTheChildren) {
  HWND a = NewChild("Alpha");
  HWND b = NewChild("Beta");
  HWND c = NewChild("Gamma");
  auto e = MdiWindowMenuEntries(client);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].id, 1600u);
  EXPECT_EQ(e[0].text, "&1 Alpha");
  EXPECT_EQ(e[2].text, "&3 Gamma");
  EXPECT_FALSE(e[0].checked);
  // The check mark follows the active child, here the last one created.
  EXPECT_TRUE(e[2].checked);
  SetWindowTextA(b, "Beta 2");
  e = MdiWindowMenuEntries(client);
  EXPECT_EQ(e[1].text, "&2 Beta 2");
  // Closing one renumbers the others.
  SendMessageA(a, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(a));
  e = MdiWindowMenuEntries(client);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].text, "&1 Beta 2");
  EXPECT_EQ(e[0].id, 1600u);
  // Gamma started as the third child with id 1602 and moves down to 1601, so an id must not be
  // kept across a close.
  EXPECT_EQ(GetDlgCtrlID(c), 1601);
  // The frame's WM_COMMAND with an entry's id activates that child.
  SendMessageA(frame, WM_COMMAND, 1600, 0);
  EXPECT_EQ(Active(), b);
  EXPECT_TRUE(MdiWindowMenuEntries(client)[0].checked);
  // After nine children the list ends with "More Windows".
  for (int i = 0; i < 9; ++i) {
    std::string title = "W";
    title += std::to_string(i);
    NewChild(title.c_str());
  }
  e = MdiWindowMenuEntries(client);
  // Two children remain and nine are added, making eleven. The list holds nine of them plus the
  // closing entry, whose id is 1600 + 9 = 1609.
  ASSERT_EQ(e.size(), 10u);
  EXPECT_EQ(e[9].text, "&More Windows...");
  EXPECT_EQ(e[9].id, 1609u);
}

TEST_F(MdiTest, DestroyingTheActiveChildActivatesTheNext) {
  HWND one = NewChild("One");
  HWND two = NewChild("Two");
  SendMessageA(client, WM_MDIDESTROY, two, 0);
  EXPECT_FALSE(IsWindow(two));
  EXPECT_EQ(Active(), one);
  SendMessageA(client, WM_MDIDESTROY, one, 0);
  EXPECT_EQ(Active(), 0u);
}

TEST_F(MdiTest, TileAndCascadeArrangeTheChildren) {
  HWND a = NewChild("A");
  HWND b = NewChild("B");
  RECT cc;
  GetClientRect(client, &cc);
  SendMessageA(client, WM_MDITILE, MDITILE_VERTICAL, 0);
  RECT ra, rb;
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  EXPECT_EQ(ra.right - ra.left, cc.right / 2);
  EXPECT_EQ(rb.right - rb.left, cc.right / 2);
  // Both are half the client's width, so different left edges show that they stand side by side.
  EXPECT_NE(ra.left, rb.left);
  EXPECT_EQ(ra.bottom - ra.top, cc.bottom);
  SendMessageA(client, WM_MDICASCADE, 0, 0);
  GetWindowRect(a, &ra);
  GetWindowRect(b, &rb);
  // One cascade step, used both across and down.
  int off = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(rb.left - ra.left, off);  // the active child ends in front, offset
  EXPECT_EQ(rb.top - ra.top, off);
  EXPECT_EQ(GetWindow(client, GW_CHILD), b);
}

TEST_F(MdiTest, TranslateMdiSysAccelClosesAndCyclesWithCtrlKeys) {
  HWND one = NewChild("One");
  HWND two = NewChild("Two");
  SetFocus(two);
  automation::KeyDown(VK_CONTROL);
  automation::KeyPress(VK_F6);
  automation::KeyUp(VK_CONTROL);
  MSG m;
  int translated = 0;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    // Must see each message before it is translated and dispatched, and a message it takes must go
    // no further. Only the F6 press counts; the Ctrl messages and the F6 release pass through.
    if (TranslateMDISysAccel(client, &m)) {
      ++translated;
      continue;
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  EXPECT_EQ(translated, 1);
  EXPECT_EQ(Active(), one);
  automation::KeyDown(VK_CONTROL);
  automation::KeyPress(VK_F4);
  automation::KeyUp(VK_CONTROL);
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
    if (TranslateMDISysAccel(client, &m)) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  // Ctrl+F6 had made One active, so Ctrl+F4 closes that child and Two takes over.
  EXPECT_FALSE(IsWindow(one));
  EXPECT_EQ(Active(), two);
  // A plain F6 is not an MDI key.
  MSG plain{};
  plain.message = WM_KEYDOWN;
  plain.wParam = VK_F6;
  EXPECT_FALSE(TranslateMDISysAccel(client, &plain));
}

}  // namespace
}  // namespace host

namespace host {
namespace {

using namespace testing_support;

class MdiSizeBoxTest : public MdiTest {};

TEST_F(MdiSizeBoxTest, ADrawnSizeBoxAnsweringBottomRightSizesTheChild) {
  // The child's procedure answers HTBOTTOMRIGHT in the corner of its client
  // area, as the program's child windows do for their drawn size box.
  Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM lp, LRESULT* r) {
    // The hook serves the frame too, hence the class test. A maximised child falls back to the
    // default answer.
    if (msg != WM_NCHITTEST || WindowClassName(hwnd) != "Child" || IsZoomed(hwnd)) return false;
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ScreenToClient(hwnd, &p);
    RECT c;
    GetClientRect(hwnd, &c);
    // A 16 by 16 square inside the client area. The right and bottom edges are exclusive, so the
    // real border beyond them keeps its default hit test.
    if (p.x >= c.right - 16 && p.y >= c.bottom - 16 && p.x < c.right && p.y < c.bottom) {
      *r = HTBOTTOMRIGHT;
      return true;
    }
    return false;
  };
  HWND child = NewChild("Sized");
  SetWindowPos(child, 0, 10, 10, 200, 150, SWP_NOZORDER);
  RECT before;
  GetWindowRect(child, &before);
  POINT corner = automation::ClientToScreenPoint(child, POINT{0, 0});
  RECT c;
  GetClientRect(child, &c);
  // Four pixels inside the corner, well within the square.
  corner.x += c.right - 4;
  corner.y += c.bottom - 4;
  automation::Drag(corner, POINT{corner.x + 40, corner.y + 30}, 4);
  automation::RunUntilIdle();
  RECT after;
  GetWindowRect(child, &after);
  EXPECT_EQ(after.left, before.left);
  // 200 + 40 across and 150 + 30 down, with the top left corner staying put.
  EXPECT_EQ(after.right - after.left, 240);
  EXPECT_EQ(after.bottom - after.top, 180);
  EXPECT_EQ(CountOf(child, WM_ENTERSIZEMOVE), 1u);
  EXPECT_EQ(CountOf(child, WM_EXITSIZEMOVE), 1u);
  // A maximised child is not sized by it.
  SendMessageA(client, WM_MDIMAXIMIZE, child, 0);
  GetWindowRect(child, &before);
  POINT br{before.right - 10, before.bottom - 10};
  automation::Drag(br, POINT{br.x - 50, br.y - 50}, 2);
  automation::RunUntilIdle();
  GetWindowRect(child, &after);
  EXPECT_EQ(after, before);
}

TEST_F(MdiSizeBoxTest, FloatingToolWindowStaysAboveAndTheFrameCanEatClicks) {
  HWND child = NewChild("Doc");
  RegisterTestClass("Floating", CS_DBLCLKS);
  // The frame is passed as the owner, which is what keeps this popup above it later.
  HWND tool = MakeTopLevel("Floating", "Tool", RECT{600, 400, 760, 500}, WS_POPUP | WS_CAPTION | WS_VISIBLE,
                           WS_EX_TOOLWINDOW, frame);
  EXPECT_EQ(GetActiveWindow(), tool);
  EXPECT_EQ(GetTopWindow(0), tool);
  // The frame keeps the floating window active: it eats the click (as the
  // program does when its active window keeps the document).
  static HWND frameWindow;
  frameWindow = frame;
  Hook() = [](HWND hwnd, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    // Only the frame answers; the child's message takes the default path, which asks its parents
    // first.
    if (hwnd == frameWindow && msg == WM_MOUSEACTIVATE) {
      *r = MA_NOACTIVATEANDEAT;
      return true;
    }
    return false;
  };
  Log().clear();
  automation::ClickClient(child, POINT{5, 5});
  automation::RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), tool);
  // The eaten click never arrives as a button message, though the child was still asked about
  // activation.
  EXPECT_EQ(CountOf(child, WM_LBUTTONDOWN), 0u);
  EXPECT_EQ(CountOf(child, WM_MOUSEACTIVATE), 1u);
  EXPECT_EQ(CountOf(frame, WM_MOUSEACTIVATE), 1u);  // passed up from the child
  // Activating the frame keeps its tool window above it.
  Hook() = nullptr;
  SetActiveWindow(frame);
  EXPECT_EQ(GetTopWindow(0), tool);
  EXPECT_EQ(GetWindow(tool, GW_HWNDNEXT), frame);
}

}  // namespace
}  // namespace host
