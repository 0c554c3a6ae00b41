/*
 * Keeps the active top-level window, the focus and the capture in the shared State, and sends
 * windows the messages that go with each change. SetActiveWindow, SetForegroundWindow and SetFocus
 * lead to ActivateTopLevel, which tells the old window, records and raises the new one, then tells
 * that. SetAppActive saves the active window and the focus when the program goes inactive and
 * restores them on return. A message handler may destroy windows or move the focus, so handles are
 * looked up again between sends.
 */
#include "host/user/activation.h"

#include "host/gdi/window_dc.h"
#include "host/user/dde.h"
#include "host/user/messages.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace wm {
namespace {

// True while ActivateTopLevel is sending its messages, so a handler that asks for another
// activation returns at once instead of nesting a second one.
bool activating = false;

void SendActivateApp(bool active, HWND except) {
  auto d = Get(S().desktop);
  if (!d) return;
  // A copy, because handlers can create or destroy top-level windows while the loop runs; Get then
  // skips those already gone.
  std::vector<HWND> tops = d->children;
  for (HWND h : tops) {
    if (h == except || !Get(h)) continue;
    Send(h, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
  }
}

}  // namespace

void SendActivateAppAll(bool active) { SendActivateApp(active, 0); }

void ActivateTopLevel(HWND hwnd, WORD how) {
  State& s = S();
  hwnd = RootOf(hwnd);
  auto w = Get(hwnd);
  if (!w || activating) return;
  if (s.active == hwnd && s.appActive) return;
  activating = true;
  HWND old = s.active;
  bool appWasActive = s.appActive;
  if (old && Get(old)) {
    Send(old, WM_NCACTIVATE, FALSE, static_cast<LPARAM>(hwnd));
    if (Get(old)) Send(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, IsIconic(old) ? 1 : 0), static_cast<LPARAM>(hwnd));
  }
  // Changed between the two sets of messages: the old window's handlers still find themselves
  // active, the new window's handlers find the new state.
  s.active = hwnd;
  s.lastActive = hwnd;
  if (Get(hwnd)) {
    // The activated window comes to the top, its owned windows with it.
    InsertInZOrder(*w, HWND_TOP);
    BumpWindowGeometryGeneration();
  }
  if (!appWasActive) {
    // Set before the messages go out, since GetActiveWindow and GetFocus answer 0 while it is
    // false.
    s.appActive = true;
    SendActivateApp(true, 0);
  }
  if (Get(hwnd)) Send(hwnd, WM_NCACTIVATE, TRUE, static_cast<LPARAM>(old));
  // The low word says how the window was activated, the high word whether it is minimized:
  // WA_ACTIVE (1) on a minimized window gives 0x00010001.
  if (Get(hwnd)) Send(hwnd, WM_ACTIVATE, MAKELONG(how, IsIconic(hwnd) ? 1 : 0), static_cast<LPARAM>(old));
  activating = false;
}

void ActivateOtherThan(HWND hwnd) {
  State& s = S();
  // The owner first, else the topmost visible, enabled top-level window.
  HWND next = 0;
  auto w = Get(hwnd);
  if (w && w->owner && IsWindowVisible(w->owner) && IsWindowEnabled(w->owner)) next = w->owner;
  if (!next) {
    auto d = Get(s.desktop);
    if (d) {
      for (HWND h : d->children) {
        auto c = Get(h);
        if (h == hwnd || !c || !(c->style & WS_VISIBLE) || (c->style & WS_DISABLED) || c->destroying) continue;
        if (c->exStyle & WS_EX_TOOLWINDOW) continue;
        next = h;
        break;
      }
    }
  }
  if (next) {
    ActivateTopLevel(next, WA_ACTIVE);
    // Skipped when activation did not take hold, or when a WM_ACTIVATE handler has already put the
    // focus inside this window.
    if (Get(next) && s.active == next && (s.focus == 0 || RootOf(s.focus) != next)) SetFocus(next);
  } else {
    HWND old = s.active;
    s.active = 0;
    if (old && Get(old)) {
      Send(old, WM_NCACTIVATE, FALSE, 0);
      if (Get(old)) Send(old, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    // With no window to activate, the focus is dropped only if it lies in `hwnd` or below it.
    if (s.focus && (s.focus == hwnd || IsChild(hwnd, s.focus))) {
      HWND f = s.focus;
      s.focus = 0;
      if (Get(f)) Send(f, WM_KILLFOCUS, 0, 0);
    }
  }
}

void OnWindowDestroyed(Window& w) {
  State& s = S();
  HWND h = w.hwnd;
  if (s.capture == h) {
    // Cleared before the send, so the handler already finds no capture.
    s.capture = 0;
    Send(h, WM_CAPTURECHANGED, 0, 0);
  }
  // Focus and activation are cleared without messages, only so that the state stops naming this
  // window.
  if (s.focus == h) s.focus = 0;
  if (s.active == h) s.active = 0;
  if (s.lastActive == h) s.lastActive = 0;
  KillTimersOf(h);
}

}  // namespace wm

HWND GetActiveWindow() { return wm::S().appActive ? wm::S().active : 0; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = wm::S().active;
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  // A child window changes nothing here, whereas SetForegroundWindow activates the root of the
  // window it is given.
  if (!wm::IsTopLevel(*w)) return old;
  wm::ActivateTopLevel(hwnd, WA_ACTIVE);
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  if (wm::IsRemoteWindow(hwnd)) return wm::RemoteWindowCall(hwnd, "FOREGROUND", 0) > 0 ? TRUE : FALSE;
  wm::ActivateTopLevel(wm::RootOf(hwnd), WA_ACTIVE);
  return TRUE;
}

HWND GetFocus() { return wm::S().appActive ? wm::S().focus : 0; }

HWND SetFocus(HWND hwnd) {
  wm::State& s = wm::S();
  HWND old = s.focus;
  if (hwnd == 0) {
    if (old) {
      s.focus = 0;
      if (wm::Get(old)) wm::Send(old, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  auto w = wm::Get(hwnd);
  if (!w) return 0;
  if (old == hwnd) return old;
  HWND root = wm::RootOf(hwnd);
  // The focus belongs inside the active window, so the root is activated first.
  if (s.active != root) {
    wm::ActivateTopLevel(root, WA_ACTIVE);
    // Activation may already have moved the focus (DefWindowProc's WM_ACTIVATE).
    old = s.focus;
    if (old == hwnd) return old;
  }
  if (!wm::Get(hwnd)) return 0;
  if (old) {
    // No window has the focus while WM_KILLFOCUS is handled. If that handler destroys `hwnd`, the
    // new focus is not recorded.
    s.focus = 0;
    if (wm::Get(old)) wm::Send(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
  }
  if (!wm::Get(hwnd)) return old;
  s.focus = hwnd;
  wm::Send(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
  return old;
}

HWND GetCapture() { return wm::S().capture; }

HWND SetCapture(HWND hwnd) {
  wm::State& s = wm::S();
  HWND old = s.capture;
  if (!wm::Get(hwnd)) return old;
  s.capture = hwnd;
  // The new capture is already recorded when the old window hears of its loss; capturing the same
  // window again sends nothing.
  if (old && old != hwnd && wm::Get(old)) wm::Send(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  wm::State& s = wm::S();
  HWND old = s.capture;
  if (!old) return TRUE;
  s.capture = 0;
  if (wm::Get(old)) wm::Send(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

bool IsAppActive() { return wm::S().appActive; }

void SetAppActive(bool active) {
  wm::State& s = wm::S();
  if (active == s.appActive) return;
  if (!active) {
    // Taken before any message is sent, as handlers may change both; these copies are what is
    // saved for the return.
    HWND old = s.active;
    HWND focus = s.focus;
    if (old && wm::Get(old)) {
      wm::Send(old, WM_NCACTIVATE, FALSE, 0);
      if (wm::Get(old)) wm::Send(old, WM_ACTIVATE, WA_INACTIVE, 0);
    }
    s.appActive = false;
    wm::SendActivateAppAll(false);
    if (focus && wm::Get(focus)) {
      wm::Send(focus, WM_KILLFOCUS, 0, 0);
    }
    s.lastActive = old;
    s.savedFocus = focus;
    s.active = 0;
    s.focus = 0;
    if (s.capture) ReleaseCapture();
  } else {
    HWND back = s.lastActive;
    HWND focus = s.savedFocus;
    // Cleared before the restore, so a saved focus is used for one return only.
    s.savedFocus = 0;
    if (back && wm::Get(back)) {
      s.appActive = false;  // ActivateTopLevel sends WM_ACTIVATEAPP for the return
      wm::ActivateTopLevel(back, WA_ACTIVE);
      // The focus goes back only if its window still exists under the reactivated one and
      // activation has not already put it there.
      if (focus && wm::Get(focus) && wm::RootOf(focus) == back && s.focus != focus) SetFocus(focus);
    } else {
      s.appActive = true;
      wm::SendActivateAppAll(true);
    }
  }
}

}  // namespace host
