/*
 * Tests how windows are created, found, enumerated and destroyed, mainly by the messages that
 * result. The support code logs the messages each window receives, and a hook can look at one
 * first: returning false lets normal handling go on, returning true replaces it with the hook's
 * own result. Tests that care about destruction or notification clear the log after building their
 * windows, so the creation messages do not mix in.
 */
#include <gtest/gtest.h>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class WindowCreateTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The 8 is the number of extra bytes per window, room for two 32-bit values at offsets 0 and
    // 4.
    ASSERT_NE(RegisterTestClass("LogWin", 0, 8), 0);
  }
};

TEST_F(WindowCreateTest, CreationSendsMessagesInThePlatformOrder) {
  // What the creation records carry, read while they exist.
  static std::vector<CREATESTRUCTA> seen;
  // Static, as the hook captures nothing and can reach only static variables.
  static std::vector<std::string> names;
  seen.clear();
  names.clear();
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM lp, LRESULT*) {
    if (msg == WM_NCCREATE || msg == WM_CREATE) {
      auto* cs = FromLParam<CREATESTRUCTA>(lp);
      if (cs) {
        // The structure is copied and its texts are read at once, because the record exists only
        // while the message is being handled.
        seen.push_back(*cs);
        names.push_back(TextAt(cs->lpszName) + "/" + TextAt(cs->lpszClass));
      }
    }
    return false;
  };
  HWND h = CreateWindowExA(0, "LogWin", "Title", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200, 0, 0, 0, 0x1234);
  ASSERT_NE(h, 0u);
  std::vector<UINT> want{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE};
  EXPECT_EQ(MessagesOf(h), want);
  // One record from WM_NCCREATE and one from WM_CREATE; the loop expects the same contents in
  // both.
  ASSERT_EQ(seen.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(seen[i].lpCreateParams, 0x1234u);
    EXPECT_EQ(names[i], "Title/LogWin");
    EXPECT_EQ(seen[i].cx, 300);
    EXPECT_EQ(seen[i].y, 20);
  }
  EXPECT_EQ(WindowText(h), "Title");
  // The client area is the window less the frame and caption.
  RECT c;
  GetClientRect(h, &c);
  // The frame is taken off on both sides, while the caption comes off the height once.
  EXPECT_EQ(c.right, 300 - 2 * GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(c.bottom, 200 - 2 * GetSystemMetrics(SM_CYFRAME) - GetSystemMetrics(SM_CYCAPTION));
}

TEST_F(WindowCreateTest, VisibleCreationShowsAndActivates) {
  HWND h = CreateWindowExA(0, "LogWin", "T", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, 0, 0, 0, 0);
  ASSERT_NE(h, 0u);
  auto m = MessagesOf(h);
  // Gives the index of a message's first occurrence, or m.size() if it never came; hence the check
  // first that WM_SHOWWINDOW is there at all.
  auto pos = [&](UINT msg) { return std::find(m.begin(), m.end(), msg) - m.begin(); };
  ASSERT_LT(pos(WM_SHOWWINDOW), static_cast<long>(m.size()));
  EXPECT_LT(pos(WM_CREATE), pos(WM_SHOWWINDOW));
  EXPECT_LT(pos(WM_SHOWWINDOW), pos(WM_WINDOWPOSCHANGING));
  EXPECT_LT(pos(WM_WINDOWPOSCHANGING), pos(WM_ACTIVATE));
  EXPECT_LT(pos(WM_NCACTIVATE), pos(WM_ACTIVATE));
  EXPECT_LT(pos(WM_ACTIVATE), pos(WM_SETFOCUS));
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  EXPECT_TRUE(IsWindowVisible(h));
}

TEST_F(WindowCreateTest, FailingCreateDestroysTheWindow) {
  Hook() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT* r) {
    if (msg == WM_CREATE) {
      *r = -1;
      return true;
    }
    return false;
  };
  HWND h = CreateWindowExA(0, "LogWin", "T", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0, 0, 0);
  EXPECT_EQ(h, 0u);
  // The failed call returned no handle, so the window's handle is taken from the logged messages
  // instead.
  auto seq = Sequence({WM_CREATE, WM_DESTROY, WM_NCDESTROY});
  ASSERT_EQ(seq.size(), 3u);
  EXPECT_EQ(seq[1].second, static_cast<UINT>(WM_DESTROY));
  EXPECT_FALSE(IsWindow(seq[0].first));
}

TEST_F(WindowCreateTest, UnknownClassAndBadParentFail) {
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, 0, 0, 0), 0u);
  EXPECT_EQ(GetLastError(), 1407u);
  // The class exists this time, so it is the parent handle, which names no window, that makes the
  // call fail.
  EXPECT_EQ(CreateWindowExA(0, "LogWin", "", WS_CHILD, 0, 0, 1, 1, 0x90001234u, 0, 0, 0), 0u);
}

TEST_F(WindowCreateTest, DestroyingParentSendsDestroyBeforeChildrenAndNcDestroyAfter) {
  HWND p = MakeTopLevel("LogWin", "P", RECT{0, 0, 300, 300});
  HWND c = CreateWindowExA(0, "LogWin", "C", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, p, 7, 0, 0);
  HWND g = CreateWindowExA(0, "LogWin", "G", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, c, 8, 0, 0);
  // A popup given p as its last argument is owned by p and not its child, so it goes through its
  // whole destruction before p gets WM_DESTROY.
  HWND owned = MakeTopLevel("LogWin", "O", RECT{10, 10, 100, 100}, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, p);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(p));
  auto seq = Sequence({WM_DESTROY, WM_NCDESTROY});
  // WM_DESTROY travels down from p to c to g, and WM_NCDESTROY comes back up from g to c to p, so
  // a parent outlasts its children.
  std::vector<std::pair<HWND, UINT>> want{{owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {p, WM_DESTROY},
                                          {c, WM_DESTROY},     {g, WM_DESTROY},       {g, WM_NCDESTROY},
                                          {c, WM_NCDESTROY},   {p, WM_NCDESTROY}};
  EXPECT_EQ(seq, want);
  EXPECT_FALSE(IsWindow(p));
  EXPECT_FALSE(IsWindow(c));
  EXPECT_FALSE(IsWindow(g));
  EXPECT_FALSE(IsWindow(owned));
}

TEST_F(WindowCreateTest, ChildNotifiesParentAndHasId) {
  HWND p = MakeTopLevel("LogWin", "P", RECT{0, 0, 300, 300});
  Log().clear();
  // For a child window the argument after the parent is its id, here 42. WS_VISIBLE is left out,
  // which the last check relies on.
  HWND c = CreateWindowExA(0, "LogWin", "C", WS_CHILD, 5, 6, 50, 50, p, 42, 0, 0);
  ASSERT_NE(c, 0u);
  EXPECT_EQ(GetDlgCtrlID(c), 42);
  EXPECT_EQ(GetDlgItem(p, 42), c);
  EXPECT_EQ(GetParent(c), p);
  bool notified = false;
  for (auto& l : Log()) {
    // WM_PARENTNOTIFY carries the event in the low word of wParam and the child's handle in
    // lParam.
    if (l.hwnd == p && l.msg == WM_PARENTNOTIFY && LOWORD(l.wParam) == WM_CREATE &&
        static_cast<HWND>(l.lParam) == c) {
      notified = true;
    }
  }
  EXPECT_TRUE(notified);
  EXPECT_FALSE(IsWindowVisible(c));
}

TEST_F(WindowCreateTest, ExtraBytesLongsAndTexts) {
  HWND h = MakeTopLevel("LogWin", "Hello", RECT{0, 0, 200, 100});
  EXPECT_EQ(GetWindowLongA(h, 0), 0);
  // The answer is the previous value, 0 for fresh extra bytes, so a successful call also returns 0
  // here.
  EXPECT_EQ(SetWindowLongA(h, 0, 0x11223344), 0);
  EXPECT_EQ(GetWindowLongA(h, 0), 0x11223344);
  // Reads just two bytes at the offset: the low half of 0x11223344 is 0x3344.
  EXPECT_EQ(GetWindowWord(h, 0), 0x3344);
  // Offset 4 is the last that fits: it uses bytes 4 to 7 of the 8, while offset 5 would reach one
  // byte beyond.
  EXPECT_EQ(SetWindowLongA(h, 4, -5), 0);
  EXPECT_EQ(GetWindowLongA(h, 4), -5);
  // Past the extra bytes: an error, nothing written.
  EXPECT_EQ(SetWindowLongA(h, 5, 1), 0);
  EXPECT_EQ(GetLastError(), 1413u);
  EXPECT_EQ(GetWindowLongA(h, GWL_USERDATA), 0);
  SetWindowLongA(h, GWL_USERDATA, 77);
  EXPECT_EQ(GetWindowLongA(h, GWL_USERDATA), 77);
  EXPECT_TRUE(static_cast<DWORD>(GetWindowLongA(h, GWL_STYLE)) & WS_CAPTION);

  char buf[16];
  EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Hello");
  // The size includes the ending zero, so 3 leaves room for two letters, and the answer counts
  // only those.
  EXPECT_EQ(GetWindowTextA(h, buf, 3), 2);
  EXPECT_STREQ(buf, "He");
  EXPECT_TRUE(SetWindowTextA(h, "A longer title"));
  EXPECT_EQ(GetWindowTextLengthA(h), 14);
  EXPECT_EQ(GetClassNameA(h, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "LogWin");
  EXPECT_EQ(GetClassLongA(h, GCL_CBWNDEXTRA), 8u);
}

TEST_F(WindowCreateTest, FindWindowByClassAndTitle) {
  // The title ends in a space, which the search without it further down must not match.
  HWND a = MakeTopLevel("LogWin", "ORVANDEL ", RECT{0, 0, 200, 100});
  HWND b = MakeTopLevel("LogWin", "Other", RECT{0, 0, 200, 100});
  EXPECT_EQ(FindWindowA(nullptr, "ORVANDEL "), a);
  EXPECT_EQ(FindWindowA("logwin", "Other"), b);  // class names ignore case
  EXPECT_EQ(FindWindowA(nullptr, "ORVANDEL"), 0u);  // titles compare exactly
  EXPECT_EQ(FindWindowA("Nope", nullptr), 0u);
  HWND c = CreateWindowExA(0, "LogWin", "kid", WS_CHILD, 0, 0, 1, 1, a, 1, 0, 0);
  EXPECT_EQ(FindWindowA(nullptr, "kid"), 0u);  // only top-level windows
  EXPECT_EQ(FindWindowExA(a, 0, nullptr, "kid"), c);
}

TEST_F(WindowCreateTest, GetWindowWalksZOrderAndEnumChildWindowsIsDepthFirst) {
  HWND p = MakeTopLevel("LogWin", "P", RECT{0, 0, 300, 300});
  HWND c1 = CreateWindowExA(0, "LogWin", "1", WS_CHILD, 0, 0, 1, 1, p, 1, 0, 0);
  HWND c2 = CreateWindowExA(0, "LogWin", "2", WS_CHILD, 0, 0, 1, 1, p, 2, 0, 0);
  // A child of c1 and not of p, so it shows whether the enumeration goes below the first level.
  HWND g = CreateWindowExA(0, "LogWin", "g", WS_CHILD, 0, 0, 1, 1, c1, 3, 0, 0);
  // New children go on top.
  EXPECT_EQ(GetWindow(p, GW_CHILD), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), 0u);
  EXPECT_EQ(GetWindow(c1, GW_HWNDPREV), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDLAST), c1);
  static std::vector<HWND> seen;
  seen.clear();
  EnumChildWindows(
      p,
      [](HWND h, LPARAM lp) -> BOOL {
        seen.push_back(h);
        // Goes on while fewer than lp windows have been seen. A limit of 10 is not reached by
        // three windows; with 2 the second call answers FALSE.
        return static_cast<LPARAM>(seen.size()) < lp;
      },
      10);
  // c2 comes first because it is on top; c1 follows, and its child g directly after it.
  EXPECT_EQ(seen, (std::vector<HWND>{c2, c1, g}));
  seen.clear();
  EnumChildWindows(
      p,
      [](HWND h, LPARAM lp) -> BOOL {
        seen.push_back(h);
        return static_cast<LPARAM>(seen.size()) < lp;
      },
      2);
  EXPECT_EQ(seen.size(), 2u);  // stops when the callback answers FALSE
}

}  // namespace
}  // namespace host
