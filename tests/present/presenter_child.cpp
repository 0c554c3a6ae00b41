/*
 * Runs a scripted window program whose stdout tells another process what input reached it.
 * RunPresenterChild creates the frame and its tool window, starts the presenter and pumps
 * messages; ProbeProc serves both windows and prints a line per event. The two share the file's
 * globals: the procedure tells the windows apart by `frame` and asks for a screenshot through
 * `shotWanted`, which the loop carries out. Quit messages carry the exit code back to the loop.
 */
#include "tests/present/presenter_child.h"

#include <cstdio>
#include <string>

#include "host/gdi.h"
#include "host/gdi/png.h"
#include "host/present/presenter.h"
#include "host/user.h"

namespace host::present::testing_support {
namespace {

std::string outputDir;
HWND frame = 0;
bool shotWanted = false;

// Flushed line by line, because stdout is usually block-buffered when it goes to a pipe and a
// waiting reader would see nothing.
void Out(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

LRESULT ProbeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      Out(std::string(msg == WM_LBUTTONDOWN ? "lbuttondown " : "rbuttondown ") + std::to_string(GET_X_LPARAM(lParam)) +
          " " + std::to_string(GET_Y_LPARAM(lParam)) + " " + WindowText(hwnd));
      return 0;
    case WM_MOUSEWHEEL:
      Out("wheel " + std::to_string(GET_WHEEL_DELTA_WPARAM(wParam)));
      return 0;
    case WM_KEYDOWN:
      Out("keydown " + std::to_string(wParam));
      return 0;
    case WM_CHAR:
      Out(std::string("char ") + static_cast<char>(wParam));
      if (wParam == 's') shotWanted = true;  // taken once everything queued is done
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      if (hwnd == frame) {
        // Left half one colour, right half bands of two: easy to tell apart.
        LONG mid = client.right / 2;
        Fill(dc, RECT{0, 0, mid, client.bottom}, RGB(200, 30, 30));
        // The bands are 20 pixels high and start with green: y = 0 gives 0 % 2 = 0, y = 20 gives
        // blue. The last one may run past the client area, where the paint DC clips it.
        for (LONG y = 0; y < client.bottom; y += 20)
          Fill(dc, RECT{mid, y, client.right, y + 20}, (y / 20) % 2 ? RGB(20, 40, 220) : RGB(30, 190, 60));
      } else {
        Fill(dc, client, RGB(240, 220, 40));
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      Out("close " + WindowText(hwnd));
      // Only the frame goes away: its WM_DESTROY posts quit code 0 and ends the loop. A close sent
      // to the tool window is reported and otherwise ignored.
      if (hwnd == frame) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (hwnd == frame) PostQuitMessage(0);
      return 0;
    case WM_TIMER:
      Out("timeout");
      // The timer set in RunPresenterChild has run out, so the loop ends with exit code 4.
      PostQuitMessage(4);
      return 0;
    default:
      return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int RunPresenterChild(const char* dir) {
  outputDir = dir;
  WNDCLASSA wc;
  wc.lpfnWndProc = &ProbeProc;
  wc.hCursor = LoadCursor(0, IDC_CROSS);
  wc.hbrBackground = COLOR_WINDOW + 1;
  wc.lpszClassName = "PresenterProbe";
  if (!RegisterClassA(&wc)) return 2;
  frame = CreateWindowExA(0, "PresenterProbe", "Presenter Probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 600, 400,
                          0, 0, 0, 0);
  // A tool window above the frame, owned by it: the desktop's close button
  // must still reach the frame.
  HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, "PresenterProbe", "Probe Tools", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                              800, 120, 240, 160, frame, 0, 0, 0);
  if (!frame || !tool) return 2;
  SetFocus(frame);
  SetTimer(frame, 1, 30'000, nullptr);
  if (!StartDesktopPresenter(false)) {
    Out("no-presenter");
    return 3;
  }
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  // Printed only after the presenter has started, so a reader may send input as soon as it sees
  // this line.
  Out("ready " + std::to_string(origin.x) + " " + std::to_string(origin.y));
  MSG msg{};
  int code = 0;
  for (;;) {
    // Has to come before GetMessageA, which blocks on an empty queue. While messages are pending
    // the flag stays set and is looked at again after each dispatch.
    if (shotWanted && !HasPendingMessages()) {
      shotWanted = false;
      Out(WriteSurfacePng(ComposeScreen(), outputDir + "/host.png") ? "shot" : "shot-failed");
    }
    if (GetMessageA(&msg, 0, 0, 0) <= 0) break;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (msg.message == WM_QUIT) code = static_cast<int>(msg.wParam);
  StopDesktopPresenter();
  return code;
}

}  // namespace host::present::testing_support
