// DefWindowProc: what the platform does with a message a window procedure
// leaves to the default.
#include <algorithm>
#include <cstring>

#include "host/gdi/window_dc.h"
#include "host/user/activation.h"
#include "host/user/controls/window_scroll_bars.h"
#include "host/user/input.h"
#include "host/user/menu_bar.h"
#include "host/user/message_queue.h"
#include "host/user/metrics.h"
#include "host/user/nonclient.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace wm {
// Turns raw frame, keyboard and position messages into higher-level ones and into actions on the
// window. Presses on the frame and Alt keys become WM_SYSCOMMAND, which goes through the window's
// own procedure first, so that a program can step in; what is passed back here DefaultSysCommand
// carries out. One flag, shared by all windows, links the key-down of a lone Alt or F10 to its
// key-up. Text, icons and the redraw flag are read and written directly in the window's state.
void RunSizeMoveLoop(HWND hwnd, WPARAM command, POINT start);
}  // namespace wm

namespace {

// Alt pressed and released with no other key in between opens the menus.
bool altAlone = false;

LONG W(const RECT& r) { return r.right - r.left; }
LONG H(const RECT& r) { return r.bottom - r.top; }

LRESULT DefaultSysCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  // The low four bits carry a detail of the command, such as the edge to size from, and are cut
  // off before the comparison: 0xF008 (SC_SIZE + WMSZ_BOTTOMRIGHT) becomes 0xF000.
  WPARAM cmd = wParam & 0xFFF0;
  switch (cmd) {
    case SC_CLOSE: return SendMessageA(hwnd, WM_CLOSE, 0, 0);
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
    case SC_MOVE:
    case SC_SIZE:
      // The loop gets the whole wParam, not cmd, because the low bits say which edge is dragged.
      wm::RunSizeMoveLoop(hwnd, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case SC_KEYMENU:
    case SC_MOUSEMENU: {
      MenuModeRequest r;
      r.window = hwnd;
      r.mouse = cmd == SC_MOUSEMENU;
      // For the keyboard, lParam holds the letter typed with Alt, or 0 when Alt or F10 alone
      // opened the menu.
      r.key = r.mouse ? 0 : static_cast<UINT>(lParam) & 0xFF;
      if (r.mouse) {
        r.point = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The hit code that WM_NCLBUTTONDOWN added to SC_MOUSEMENU is read back here: 0xF095 gives
        // 5, HTMENU.
        r.hitTest = static_cast<LRESULT>(wParam & 0x000F);
      }
      wm::EnterMenuMode(r);
      return 0;
    }
    default: return 0;
  }
}

}  // namespace

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  bool child = (w->style & WS_CHILD) != 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto cs = FromLParam<CREATESTRUCTA>(lParam);
      if (cs && cs->lpszName) w->text = TextAt(cs->lpszName);
      return TRUE;
    }
    // The rectangle comes in as the window and goes out as its client area, changed in place. With
    // insets of 4 and a caption of 18, a window at 100..300 by 50..200 gets the client area
    // 104..296 by 72..196.
    case WM_NCCALCSIZE: {
      auto p = FromLParam<RECT>(lParam);  // rgrc[0] comes first in either form
      if (!p) return 0;
      RECT r = *p;
      if (!(w->style & WS_MINIMIZE)) {
        RECT f = FrameInsets(w->style, w->exStyle);
        r.left += f.left;
        r.top += f.top;
        r.right -= f.right;
        r.bottom -= f.bottom;
        // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set; a plain border has
        // no caption.
        if ((w->style & WS_CAPTION) == WS_CAPTION) {
          r.top += (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
        }
        // The menu bar is measured at the width inside the frame, before a vertical scroll bar
        // narrows it, since the bar runs above the scroll bar.
        if (!child && w->menuOrId) r.top += MenuBarHeight(w->menuOrId, r.right - r.left);
        if (w->style & WS_VSCROLL) r.right -= GetSystemMetrics(SM_CXVSCROLL);
        if (w->style & WS_HSCROLL) r.bottom -= GetSystemMetrics(SM_CYHSCROLL);
      } else {
        r.right = r.left;
        r.bottom = r.top;
      }
      // A window smaller than its own frame gets an empty client area, not one with negative size.
      if (r.right < r.left) r.right = r.left;
      if (r.bottom < r.top) r.bottom = r.top;
      *p = r;
      return 0;
    }
    case WM_NCHITTEST: return NonClientHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: DrawNonClient(hwnd); return 0;
    case WM_NCACTIVATE:
      w->ncActive = wParam != 0;
      DrawNonClient(hwnd);
      return TRUE;
    case WM_SETTEXT:
      w->text = TextAt(static_cast<Addr32>(lParam));
      if (!child || (w->style & WS_CAPTION) == WS_CAPTION) DrawNonClient(hwnd);
      return TRUE;
    case WM_GETTEXT: {
      // wParam counts the terminator too. Zero must leave here, as wParam - 1 below would wrap
      // around.
      if (wParam == 0) return 0;
      Addr32 buf = static_cast<Addr32>(lParam);
      if (!InSpace(buf, wParam)) return 0;
      // A buffer of 4 for the text "Hello" receives "Hel" and the terminator, and the result is 3.
      size_t n = std::min<size_t>(w->text.size(), wParam - 1);
      std::memcpy(HostPtr(buf), w->text.data(), n);
      HostPtr(buf)[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN: return TRUE;
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: return wm::DefaultEraseBackground(hwnd, static_cast<HDC>(wParam));
    case WM_PAINT: {
      // BeginPaint validates the update region. Without the pair the window would stay invalid and
      // WM_PAINT would keep coming.
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized; it then gets no focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if (child) {
        // The parent is asked first and its nonzero answer wins. Parents that are children
        // themselves ask on upwards in the same way.
        LRESULT r = SendMessageA(GetParent(hwnd), WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (child) {
        LRESULT r = SendMessageA(GetParent(hwnd), WM_SETCURSOR, wParam, lParam);
        if (r) return r;
      }
      return FALSE;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      if (child) return SendMessageA(GetParent(hwnd), msg, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGING: {
      auto wp = FromLParam<WINDOWPOS>(lParam);
      if (!wp || (wp->flags & SWP_NOSIZE)) return 0;
      // Limits apply to sizable windows and to plain overlapped ones, and only while neither
      // minimized nor maximized. std::clamp needs each minimum to be no greater than its maximum.
      if ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD))) {
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
          MINMAXINFO mmi = wm::QueryMinMax(hwnd);
          wp->cx = std::clamp<int>(wp->cx, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
          wp->cy = std::clamp<int>(wp->cy, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
        }
      }
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto wp = FromLParam<WINDOWPOS>(lParam);
      if (!wp) return 0;
      if (!(wp->flags & 0x1000)) SendMessageA(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
      // The WM_MOVE handler may have destroyed the window, so it is looked up again before
      // WM_SIZE.
      if (!(wp->flags & 0x0800) && wm::Get(hwnd)) {
        WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        SendMessageA(hwnd, WM_SIZE, kind, MAKELPARAM(W(w->client), H(w->client)));
      }
      return 0;
    }
    case WM_NCLBUTTONDOWN: {
      LRESULT hit = static_cast<LRESULT>(wParam);
      if (hit == HTCAPTION) return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
      if (hit == HTVSCROLL || hit == HTHSCROLL) {
        controls::TrackScrollBar(hwnd, hit == HTVSCROLL ? SB_VERT : SB_HORZ, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      }
      if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // The hit codes and the WMSZ values run in the same order: HTTOPRIGHT is 14, and 14 - 10 +
        // 1 = 5 is WMSZ_TOPRIGHT.
        return SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), lParam);
      }
      if (hit == HTSIZE && (w->style & WS_THICKFRAME)) {
        return SendMessageA(hwnd, WM_SYSCOMMAND, SC_SIZE + WMSZ_BOTTOMRIGHT, lParam);
      }
      if (hit == HTSYSMENU || hit == HTMENU) return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU + static_cast<WPARAM>(hit), lParam);
      if (hit == HTMINBUTTON) return SendMessageA(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
      if (hit == HTMAXBUTTON) return SendMessageA(hwnd, WM_SYSCOMMAND, IsZoomed(hwnd) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      if (hit == HTCLOSE) return SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_NCLBUTTONDBLCLK: {
      LRESULT hit = static_cast<LRESULT>(wParam);
      if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
        return SendMessageA(hwnd, WM_SYSCOMMAND, (IsZoomed(hwnd) || IsIconic(hwnd)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
      }
      if (hit == HTSYSMENU) return SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_SYSCOMMAND: return DefaultSysCommand(hwnd, wParam, lParam);
    case WM_KEYDOWN:
      altAlone = false;
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_MENU) {
        // Bit 30 is set when the key was already down. Auto-repeat of a held Alt therefore cannot
        // set the flag again after another key cleared it.
        if (!(static_cast<uint32_t>(lParam) & (1u << 30))) altAlone = true;
        return 0;
      }
      altAlone = false;
      if (wParam == VK_F4 && (static_cast<uint32_t>(lParam) & (1u << 29))) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        // Posted to the top-level window, so the close runs from the message loop after this key
        // message has returned. CS_NOCLOSE blocks it.
        if (!(wm::Get(root)->cls->style & CS_NOCLOSE)) PostMessageA(root, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
      }
      // F10 counts like a lone Alt; the flag is set again after the clearing above.
      if (wParam == VK_F10) altAlone = true;
      return 0;
    case WM_SYSKEYUP:
      if ((wParam == VK_MENU || wParam == VK_F10) && altAlone) {
        altAlone = false;
        return SendMessageA(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR: {
      if (wParam == VK_RETURN || !(static_cast<uint32_t>(lParam) & (1u << 29))) return 0;
      HWND target = GetAncestor(hwnd, GA_ROOT);
      // Alt+'-' opens an MDI child's system menu.
      if (wParam == '-' && child) {
        // Climbs from this window to the one directly inside an MDI client. If a top-level window
        // comes first, the root stays the target.
        for (auto c = w; c; c = wm::Get(c->parent)) {
          if (wm::IsMdiClient(c->parent)) {
            target = c->hwnd;
            break;
          }
          if (wm::IsTopLevel(*c)) break;
        }
      }
      return SendMessageA(target, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
    }
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SETREDRAW:
      w->redraw = wParam != 0;
      return 0;
    case WM_GETICON: return static_cast<LRESULT>(wParam ? w->iconBig : w->iconSmall);
    case WM_SETICON: {
      // The reference makes the read and the write hit the same icon; the old handle goes back to
      // the sender and is not destroyed here.
      HICON& slot = wParam ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = static_cast<HICON>(lParam);
      return static_cast<LRESULT>(old);
    }
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM: return -1;  // the list box's own handling
    case WM_CHILDACTIVATE:
    case WM_SHOWWINDOW:
    case WM_GETMINMAXINFO:
    default: return 0;
  }
}

}  // namespace host
