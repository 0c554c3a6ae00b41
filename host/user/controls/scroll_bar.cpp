/*
 * Runs the scroll bar control, which keeps a range and position and turns key presses into
 * WM_HSCROLL or WM_VSCROLL for the window it notifies. The state is made at WM_NCCREATE; without
 * it, messages go to DefWindowProcA. Changes by SBM_ messages pass through the general scroll
 * calls with SB_CTL, while position and range are read straight from the state. A key does not
 * move the position here: the notified window has to set it in answer.
 */
#include "host/user/controls/scroll_bar.h"

#include <cstring>

#include "host/gdi/dc.h"
#include "host/gdi/frame_control.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/user/activation.h"
#include "host/user/controls/control_common.h"
#include "host/user/controls/window_scroll_bars.h"
#include "host/user/dialog_manager.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"

namespace host::controls {
namespace {

struct ScrollBarState : ControlBase {
  ScrollData data;
};

bool IsSizeBox(DWORD style) { return (style & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }

void Paint(HWND hwnd, HDC dc) {
  auto st = StateOf<ScrollBarState>(hwnd);
  if (!st) return;
  DWORD style = StyleOf(hwnd);
  RECT c = ClientRectOf(hwnd);
  // A size box has no arrows or thumb, so it is drawn and left before any brush is asked for.
  if (IsSizeBox(style)) {
    DrawFrameControl(dc, &c, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    return;
  }
  HBRUSH brush = ControlColors(hwnd, dc, WM_CTLCOLORSCROLLBAR, COLOR_WINDOWTEXT, COLOR_SCROLLBAR);
  DrawScrollBar(dc, LayoutScrollBar(c, (style & SBS_VERT) != 0, st->data), st->data, ScrollPart::kNone,
                IsWindowEnabled(hwnd) != 0, brush);
}

// The keyboard scrolls like the arrows and the track.
void Key(HWND hwnd, UINT vk) {
  DWORD style = StyleOf(hwnd);
  bool vertical = (style & SBS_VERT) != 0;
  WORD code;
  // Arrow keys count only along the bar's own axis; the others serve both. The vertical names fit
  // a horizontal bar too, as the codes are shared: SB_PAGEUP and SB_PAGELEFT are both 2.
  switch (vk) {
    case VK_UP: if (!vertical) return; code = SB_LINEUP; break;
    case VK_DOWN: if (!vertical) return; code = SB_LINEDOWN; break;
    case VK_LEFT: if (vertical) return; code = SB_LINELEFT; break;
    case VK_RIGHT: if (vertical) return; code = SB_LINERIGHT; break;
    case VK_PRIOR: code = SB_PAGEUP; break;
    case VK_NEXT: code = SB_PAGEDOWN; break;
    case VK_HOME: code = SB_TOP; break;
    case VK_END: code = SB_BOTTOM; break;
    default: return;
  }
  HWND target = NotifyTarget(hwnd);
  if (!target) return;
  UINT msg = vertical ? WM_VSCROLL : WM_HSCROLL;
  SendMessageA(target, msg, code, static_cast<LPARAM>(hwnd));
  // The target may destroy the bar while handling the first message, so the window is looked up
  // again before the closing one.
  if (wm::Get(hwnd)) SendMessageA(target, msg, SB_ENDSCROLL, static_cast<LPARAM>(hwnd));
}

}  // namespace

// Points into the control's state without keeping it alive, so don't hold it past the window's
// destruction. Null if the window has no such state.
ScrollData* ControlScrollData(HWND hwnd) {
  auto st = StateOf<ScrollBarState>(hwnd);
  return st ? &st->data : nullptr;
}

LRESULT ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    MakeState<ScrollBarState>(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
  auto st = StateOf<ScrollBarState>(hwnd);
  if (!st) return DefWindowProcA(hwnd, msg, wParam, lParam);
  DWORD style = StyleOf(hwnd);
  switch (msg) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return PaintControl(hwnd, [&](HDC dc) { Paint(hwnd, dc); });
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_LBUTTONDOWN:
    // A double click counts as another press, so fast clicking loses no steps.
    case WM_LBUTTONDBLCLK: {
      if (IsSizeBox(style)) return 0;
      if ((style & WS_TABSTOP) && GetFocus() != hwnd) SetFocus(hwnd);
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Tracking is given a screen point, while the message carries client coordinates.
      ClientToScreen(hwnd, &p);
      TrackScrollBar(hwnd, SB_CTL, p);
      return 0;
    }
    case WM_KEYDOWN: Key(hwnd, wParam); return 0;
    case SBM_SETPOS: {
      // Read before the call, since the message returns the position from before the change.
      int old = st->data.pos;
      SetScrollPos(hwnd, SB_CTL, static_cast<int>(wParam), lParam != 0);
      return old;
    }
    case SBM_GETPOS: return st->data.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = st->data.pos;
      SetScrollRange(hwnd, SB_CTL, static_cast<int>(wParam), static_cast<int>(lParam), msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE: {
      Addr32 a = static_cast<Addr32>(wParam), b = static_cast<Addr32>(lParam);
      // Each address is checked by itself, so a bad one is skipped and the other still filled.
      if (InSpace(a, 4)) std::memcpy(HostPtr(a), &st->data.minPos, 4);
      if (InSpace(b, 4)) std::memcpy(HostPtr(b), &st->data.maxPos, 4);
      return 0;
    }
    case SBM_ENABLE_ARROWS: return EnableScrollBar(hwnd, SB_CTL, wParam);
    case SBM_SETSCROLLINFO: {
      auto info = FromLParam<SCROLLINFO>(lParam);
      if (!info) return 0;
      return SetScrollInfo(hwnd, SB_CTL, info, wParam != 0);
    }
    case SBM_GETSCROLLINFO: {
      auto info = FromLParam<SCROLLINFO>(lParam);
      if (!info) return FALSE;
      return GetScrollInfo(hwnd, SB_CTL, info);
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace host::controls
