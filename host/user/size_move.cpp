// The move and size loops that a press on the caption or a frame edge
// starts: the mouse is captured and each mouse message moves the window,
// within the limits that WM_GETMINMAXINFO gives, until the button is
// released (Escape puts the window back).
#include <algorithm>

#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host::wm {

void RunSizeMoveLoop(HWND hwnd, WPARAM command, POINT start) {
  auto w = Get(hwnd);
  if (!w) return;
  bool moving = (command & 0xFFF0) == SC_MOVE;
  WPARAM edge = command & 0x000F;
  if (w->style & WS_MAXIMIZE) return;  // a maximised window neither moves nor sizes
  if (!moving && !(w->style & WS_THICKFRAME)) return;
  SendMessageA(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  if (!Get(hwnd)) return;
  SetCapture(hwnd);
  const RECT orig = w->window;
  MINMAXINFO mmi = QueryMinMax(hwnd);
  bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  MessageBlock<RECT> rectBlock;
  for (;;) {
    MSG m;
    if (!GetMessageA(&m, 0, 0, 0)) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!Get(hwnd) || GetCapture() != hwnd) break;
    if (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP) {
      LONG dx = m.pt.x - start.x, dy = m.pt.y - start.y;
      RECT r = orig;
      if (moving) {
        OffsetRect(&r, dx, dy);
      } else {
        if (left) r.left = std::clamp<LONG>(orig.left + dx, orig.right - mmi.ptMaxTrackSize.x, orig.right - mmi.ptMinTrackSize.x);
        if (right) r.right = std::clamp<LONG>(orig.right + dx, orig.left + mmi.ptMinTrackSize.x, orig.left + mmi.ptMaxTrackSize.x);
        if (top) r.top = std::clamp<LONG>(orig.top + dy, orig.bottom - mmi.ptMaxTrackSize.y, orig.bottom - mmi.ptMinTrackSize.y);
        if (bottom) r.bottom = std::clamp<LONG>(orig.bottom + dy, orig.top + mmi.ptMinTrackSize.y, orig.top + mmi.ptMaxTrackSize.y);
      }
      if (rectBlock) {
        // WM_SIZING and WM_MOVING work in screen coordinates.
        POINT o = ParentOriginScreen(*w);
        RECT s = r;
        OffsetRect(&s, o.x, o.y);
        *rectBlock = s;
        SendMessageA(hwnd, moving ? WM_MOVING : WM_SIZING, moving ? 0 : edge, rectBlock.lparam());
        if (!Get(hwnd)) break;
        r = *rectBlock;
        OffsetRect(&r, -o.x, -o.y);
      }
      if (!(r == w->window)) {
        SetWindowPos(hwnd, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (m.message == WM_LBUTTONUP) break;
      continue;
    }
    if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      if (m.wParam == VK_ESCAPE) {
        SetWindowPos(hwnd, 0, orig.left, orig.top, orig.right - orig.left, orig.bottom - orig.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        break;
      }
      if (m.wParam == VK_RETURN) break;
      continue;
    }
    if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) || (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
        (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
      continue;  // other input during the loop is dropped
    }
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (Get(hwnd)) SendMessageA(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace host::wm
