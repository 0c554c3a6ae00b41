#include <gtest/gtest.h>

#include <thread>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

class MessageQueueTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_NE(RegisterTestClass("QWin"), 0);
    a = CreateWindowExA(0, "QWin", "A", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, 0, 0, 0, 0);
    b = CreateWindowExA(0, "QWin", "B", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200, 0, 0, 0, 0);
    child = CreateWindowExA(0, "QWin", "C", WS_CHILD, 0, 0, 20, 20, a, 1, 0, 0);
    ValidateRect(a, nullptr);
    ValidateRect(b, nullptr);
    ValidateRect(child, nullptr);
    Log().clear();
  }
  HWND a = 0, b = 0, child = 0;
};

TEST_F(MessageQueueTest, PostedMessagesComeOutInOrderWithTimeAndPoint) {
  SetCursorPos(33, 44);
  MSG m;
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
  }
  AdvanceVirtualClock(5000);
  PostMessageA(a, WM_USER + 1, 1, 2);
  PostMessageA(b, WM_USER + 2, 3, 4);
  PostThreadMessageA(0, WM_USER + 3, 5, 6);
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_EQ(m.message, WM_USER + 1);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_EQ(m.lParam, 2);
  EXPECT_EQ(m.time, timeGetTime());
  EXPECT_EQ(m.pt, (POINT{33, 44}));
  EXPECT_EQ(GetMessageTime(), m.time);
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 2);
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER + 3);
  EXPECT_EQ(m.hwnd, 0u);
}

TEST_F(MessageQueueTest, PeekFiltersByRangeAndWindow) {
  PostMessageA(a, WM_USER + 1, 0, 0);
  PostMessageA(b, WM_USER + 5, 0, 0);
  PostMessageA(child, WM_USER + 9, 0, 0);
  PostThreadMessageA(0, WM_USER + 7, 0, 0);
  MSG m;
  // A range: only the message inside it, the others stay.
  ASSERT_TRUE(PeekMessageA(&m, 0, WM_USER + 4, WM_USER + 6, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 5);
  EXPECT_FALSE(PeekMessageA(&m, 0, WM_USER + 4, WM_USER + 6, PM_REMOVE));
  // A window filter takes its children's messages too, but not thread messages.
  ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 1);
  ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);
  EXPECT_FALSE(PeekMessageA(&m, a, 0, 0, PM_REMOVE));
  // (HWND)-1 takes only thread messages.
  ASSERT_TRUE(PeekMessageA(&m, 0xFFFFFFFFu, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 7);
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, QuitComesAfterPostedMessagesAndIgnoresFilters) {
  PostMessageA(a, WM_USER, 0, 0);
  PostQuitMessage(7);
  MSG m;
  ASSERT_TRUE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_USER);
  // WM_QUIT is taken whatever the filter says.
  EXPECT_FALSE(GetMessageA(&m, b, WM_USER + 100, WM_USER + 200));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, GetMessageWithNothingToDoInVirtualTimeEndsTheLoop) {
  SetIdleWaitHandler(nullptr);
  MSG m;
  EXPECT_FALSE(GetMessageA(&m, 0, 0, 0));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(ClockMicros(), 10'000'000);  // no time passed
}

// A drag loop polls mouse messages only: in virtual time its wait runs the
// idle-wait handler, whose waits run to their end although a paint, a
// posted message and a due timer (none of them the loop's) are waiting.
TEST_F(MessageQueueTest, APolledWaitRunsTheIdleHandlerAndCountsOnlyWhatThePollTakes) {
  ShowWindow(a, SW_SHOWNA);
  InvalidateRect(a, nullptr, TRUE);
  PostMessageA(b, WM_USER, 0, 0);
  SetTimer(b, 1, 10, nullptr);
  AdvanceVirtualClock(20'000);
  ASSERT_TRUE(HasPendingMessages());
  const int64_t start = ClockMicros();
  int calls = 0;
  bool give = true;
  SetIdleWaitHandler([&] {
    ++calls;
    if (!give) return false;
    if (calls == 1) {
      // A script's wait: time runs until something the loop takes arrives.
      WaitUntilClock(ClockMicros() + 100'000, [] { return HasPendingMessages(); });
    } else {
      automation::MouseMove(POINT{50, 60});
    }
    return true;
  });
  MSG m;
  EXPECT_TRUE(WaitForPolledInput(a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ClockMicros(), start + 100'000) << "the paint, the post and the timer did not end the wait";
  EXPECT_FALSE(PeekMessageA(&m, a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE));
  EXPECT_TRUE(WaitForPolledInput(a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK));
  EXPECT_EQ(calls, 2);
  // The move waits: the next wait leaves the handler alone.
  EXPECT_TRUE(WaitForPolledInput(a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK));
  EXPECT_EQ(calls, 2);
  ASSERT_TRUE(PeekMessageA(&m, a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE));
  EXPECT_EQ(m.message, WM_MOUSEMOVE);
  // Outside the poll the paint and the others still count.
  EXPECT_TRUE(HasPendingMessages());
  // A handler with nothing more to give, and a quit, end the loop.
  give = false;
  EXPECT_FALSE(WaitForPolledInput(a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK));
  give = true;
  PostQuitMessage(0);
  const int before = calls;
  EXPECT_FALSE(WaitForPolledInput(a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK));
  EXPECT_EQ(calls, before) << "the quit is for the program's loop";
  // Without a handler, or in real time, nothing happens.
  SetIdleWaitHandler(nullptr);
  EXPECT_TRUE(WaitForPolledInput(a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK));
  KillTimer(b, 1);
}

TEST_F(MessageQueueTest, PostToInvalidWindowFails) {
  EXPECT_FALSE(PostMessageA(0x90FFFFFFu, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), 1400u);
  HWND gone = CreateWindowExA(0, "QWin", "X", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, 0);
  PostMessageA(gone, WM_USER + 1, 0, 0);
  DestroyWindow(gone);
  MSG m;
  // Messages posted to a window are dropped with it.
  while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) EXPECT_NE(m.message, WM_USER + 1);
}

TEST_F(MessageQueueTest, PaintComesOnlyWhenNothingElseIsQueued) {
  ShowWindow(a, SW_SHOWNA);
  InvalidateRect(a, nullptr, TRUE);
  PostMessageA(b, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  EXPECT_EQ(m.hwnd, a);
  // WM_PAINT stays until the window is validated.
  ASSERT_TRUE(PeekMessageA(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_PAINT);
  DispatchMessageA(&m);  // DefWindowProc paints, which validates
  EXPECT_FALSE(PeekMessageA(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostMessageFromAnotherThreadWakesTheLoop) {
  SetIdleWaitHandler(WaitForOtherThreadsHandler());
  std::thread poster([this] {
    for (int i = 0; i < 100; ++i) PostMessageA(a, WM_USER + 1, static_cast<WPARAM>(i), 0);
    PostMessageA(a, WM_USER + 2, 0, 0);
  });
  std::vector<WPARAM> got;
  MSG m;
  while (GetMessageA(&m, 0, 0, 0)) {
    if (m.message == WM_USER + 2) break;
    if (m.message == WM_USER + 1) got.push_back(m.wParam);
  }
  poster.join();
  ASSERT_EQ(got.size(), 100u);
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], i);
}

TEST_F(MessageQueueTest, RegisteredMessagesAreSharedByName) {
  UINT x = RegisterWindowMessageA("MSWHEEL_ROLLMSG");
  EXPECT_GE(x, 0xC000u);
  EXPECT_LE(x, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("mswheel_rollmsg"), x);
  EXPECT_NE(RegisterWindowMessageA("MSH_WHEELSUPPORT_MSG"), x);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(MessageQueueTest, TranslateMessageMakesCharactersFromKeys) {
  SetFocus(a);
  automation::KeyPress('A');
  automation::KeyDown(VK_SHIFT);
  automation::KeyPress('1');
  automation::KeyUp(VK_SHIFT);
  automation::RunUntilIdle();
  std::vector<WPARAM> chars;
  for (auto& l : Log()) {
    if (l.hwnd == a && l.msg == WM_CHAR) chars.push_back(l.wParam);
  }
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', '!'}));
}

// SendMessage calls the procedure at once, also from inside a procedure.
LRESULT ReentrantProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Logged{hwnd, msg, wParam, lParam});
  if (msg == WM_USER + 10) {
    if (wParam == 0) return 1;
    return static_cast<LRESULT>(wParam) + SendMessageA(hwnd, WM_USER + 10, wParam - 1, 0);
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST_F(MessageQueueTest, SendMessageIsSynchronousAndReentrant) {
  RegisterTestClass("Reentrant", 0, 0, &ReentrantProc);
  HWND r = CreateWindowExA(0, "Reentrant", "R", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, 0);
  Log().clear();
  // 4 + 3 + 2 + 1 + 1.
  EXPECT_EQ(SendMessageA(r, WM_USER + 10, 4, 0), 11);
  std::vector<WPARAM> depths;
  for (auto& l : Log()) depths.push_back(l.wParam);
  EXPECT_EQ(depths, (std::vector<WPARAM>{4, 3, 2, 1, 0}));
  MSG m;
  EXPECT_FALSE(PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE));  // nothing was queued
  EXPECT_EQ(SendMessageA(0x90FFFFFFu, WM_USER, 0, 0), 0);
}

TEST_F(MessageQueueTest, NestedModalLoopKeepsDispatching) {
  static HWND target;
  target = a;
  static std::vector<UINT> order;
  order.clear();
  Hook() = [](HWND h, UINT msg, WPARAM, LPARAM, LRESULT*) {
    if (h == target && msg == WM_USER + 1) {
      order.push_back(msg);
      // A modal loop inside a handler, ended by a posted message.
      PostMessageA(target, WM_USER + 2, 0, 0);
      PostMessageA(target, WM_USER + 3, 0, 0);
      MSG m;
      while (GetMessageA(&m, 0, 0, 0)) {
        DispatchMessageA(&m);
        if (m.message == WM_USER + 3) break;
      }
      order.push_back(0);
      return true;
    }
    if (h == target && (msg == WM_USER + 2 || msg == WM_USER + 3)) order.push_back(msg);
    return false;
  };
  PostMessageA(a, WM_USER + 1, 0, 0);
  automation::RunUntilIdle();
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3, 0}));
}

}  // namespace
}  // namespace host
