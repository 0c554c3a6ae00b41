/*
 * Replaces a window's procedure and checks which procedures a message reaches and in what order.
 * SubclassProc and BaseProc each add their name to the shared list `calls`; SubclassProc either
 * answers itself or hands the message to the value kept in `previousProc`. That value must be
 * stored before a message is sent through the subclass, and the list is cleared before each check.
 * Further checks cover posted messages, new windows of the same class, restoring the old procedure
 * and values that name no procedure.
 */
#include <gtest/gtest.h>

#include "tests/host/window_test_support.h"

namespace host {
namespace {

using namespace testing_support;

// Held as the LONG that SetWindowLongA returns, not as a function pointer, because CallWindowProcA
// takes that value back.
LONG previousProc = 0;
std::vector<std::string> calls;

LRESULT SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 1) {
    calls.push_back("sub");
    if (wParam == 1) return 99;  // taken here, not passed on
  }
  return CallWindowProcA(previousProc, hwnd, msg, wParam, lParam);
}

LRESULT BaseProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 1) {
    calls.push_back("base");
    return 7;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class SubclassTest : public WindowTest {};

TEST_F(SubclassTest, GwlWndprocReplacesTheProcedureAndCallWindowProcReachesTheOldOne) {
  RegisterTestClass("Base", 0, 0, &BaseProc);
  HWND h = CreateWindowExA(0, "Base", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, 0);
  ASSERT_EQ(GetWindowLongA(h, GWL_WNDPROC), WndProcValue(&BaseProc));
  calls.clear();
  previousProc = SetWindowLongA(h, GWL_WNDPROC, WndProcValue(&SubclassProc));
  EXPECT_EQ(previousProc, WndProcValue(&BaseProc));
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), WndProcValue(&SubclassProc));
  EXPECT_EQ(WndProcFromValue(GetWindowLongA(h, GWL_WNDPROC)), &SubclassProc);

  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"sub", "base"}));
  calls.clear();
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 0), 99);
  EXPECT_EQ(calls, (std::vector<std::string>{"sub"}));
  // Posted messages reach the new procedure through DispatchMessage too.
  calls.clear();
  PostMessageA(h, WM_USER + 1, 0, 0);
  automation::RunUntilIdle();
  EXPECT_EQ(calls, (std::vector<std::string>{"sub", "base"}));
  // The class keeps its own procedure: a new window is not subclassed.
  HWND other = CreateWindowExA(0, "Base", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, 0);
  EXPECT_EQ(GetWindowLongA(other, GWL_WNDPROC), WndProcValue(&BaseProc));
  EXPECT_EQ(GetClassLongA(h, GCL_WNDPROC), static_cast<DWORD>(WndProcValue(&BaseProc)));
  // Restoring the old procedure undoes the subclass.
  SetWindowLongA(h, GWL_WNDPROC, previousProc);
  calls.clear();
  // With wParam 1 the subclass would have answered 99, so 7 shows it is no longer called.
  EXPECT_EQ(SendMessageA(h, WM_USER + 1, 1, 0), 7);
  EXPECT_EQ(calls, (std::vector<std::string>{"base"}));
}

TEST_F(SubclassTest, AnUnknownProcedureValueIsRefused) {
  RegisterTestClass("Base2", 0, 0, &BaseProc);
  HWND h = CreateWindowExA(0, "Base2", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, 0, 0);
  EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, 0x12345), 0);
  EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), WndProcValue(&BaseProc));
  // The result is 0, not BaseProc's 7: an unknown value does not fall back to the window's own
  // procedure.
  EXPECT_EQ(CallWindowProcA(static_cast<LONG>(0x12345), h, WM_USER + 1, 0, 0), 0);
  EXPECT_EQ(WndProcValue(nullptr), 0);
}

}  // namespace
}  // namespace host
