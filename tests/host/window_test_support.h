// Shared pieces of the window tests: a message log, a logging window
// procedure and a fixture in virtual time.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "host/automation.h"
#include "host/kernel/clock.h"
#include "host/kernel/errors.h"
#include "host/user.h"

namespace host::testing_support {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

// Messages worth looking at in order tests (noise like WM_SETCURSOR, hit
// tests and painting left out unless asked for).
inline bool IsNoise(UINT m) {
  return m == WM_SETCURSOR || m == WM_NCHITTEST || m == WM_NCPAINT || m == WM_PAINT || m == WM_ERASEBKGND ||
         m == WM_GETTEXT || m == WM_GETTEXTLENGTH || m == WM_STYLECHANGING || m == WM_STYLECHANGED;
}

// A hook a test may set to answer some messages itself; it answers true when
// it handled the message and stored the result.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Hook() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
  return hook;
}

inline LRESULT LoggingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Logged{hwnd, msg, wParam, lParam});
  LRESULT r = 0;
  if (Hook() && Hook()(hwnd, msg, wParam, lParam, &r)) return r;
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

inline LRESULT LoggingMdiChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Logged{hwnd, msg, wParam, lParam});
  LRESULT r = 0;
  if (Hook() && Hook()(hwnd, msg, wParam, lParam, &r)) return r;
  return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

// The message numbers one window got, noise left out.
inline std::vector<UINT> MessagesOf(HWND hwnd, bool keepNoise = false) {
  std::vector<UINT> out;
  for (auto& l : Log()) {
    if (l.hwnd == hwnd && (keepNoise || !IsNoise(l.msg))) out.push_back(l.msg);
  }
  return out;
}

// Every logged (window, message) pair for the given messages, in order.
inline std::vector<std::pair<HWND, UINT>> Sequence(const std::vector<UINT>& wanted) {
  std::vector<std::pair<HWND, UINT>> out;
  for (auto& l : Log()) {
    if (std::find(wanted.begin(), wanted.end(), l.msg) != wanted.end()) out.emplace_back(l.hwnd, l.msg);
  }
  return out;
}

inline size_t CountOf(HWND hwnd, UINT msg) {
  size_t n = 0;
  for (auto& l : Log()) n += (l.hwnd == hwnd && l.msg == msg) ? 1 : 0;
  return n;
}

inline std::vector<std::string>& RegisteredClasses() {
  static std::vector<std::string> names;
  return names;
}

inline ATOM RegisterTestClass(const char* name, UINT style = 0, int extra = 0, WNDPROC proc = &LoggingProc,
                              HBRUSH background = COLOR_WINDOW + 1) {
  RegisteredClasses().push_back(name);
  WNDCLASSA wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassA(&wc);
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseVirtualClock(10'000'000);
    automation::Reset();
    Log().clear();
    Hook() = nullptr;
    ClearInputStateForTesting();
  }
  void TearDown() override {
    Hook() = nullptr;
    for (HWND h = GetTopWindow(0); h; h = GetTopWindow(0)) DestroyWindow(h);
    automation::RunUntilIdle();
    for (auto& name : RegisteredClasses()) UnregisterClassA(name.c_str(), 0);
    RegisteredClasses().clear();
    ResetMessageQueueForTesting();
    automation::Reset();
    UseRealClock();
  }

  // A visible overlapped window of the logging class.
  HWND MakeTopLevel(const char* cls, const char* title, RECT r, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                    DWORD exStyle = 0, HWND owner = 0) {
    return CreateWindowExA(exStyle, cls, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, owner, 0, 0,
                           0);
  }
};

}  // namespace host::testing_support
