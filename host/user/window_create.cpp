// Creating and destroying windows, and calling window procedures.
#include <algorithm>
#include <cstring>

#include "host/gdi/window_dc.h"
#include "host/kernel/errors.h"
#include "host/user/dde.h"
#include "host/user/menu_bar.h"
#include "host/user/metrics.h"
#include "host/user/ui_events.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace wm {

// Calls the window's procedure directly and returns its answer. A missing window answers 0. The
// procedure may destroy the window, so callers must look the handle up again before going on.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = Get(hwnd);
  if (!w) return 0;
  // Taken from the window, not its class, so replacing one window's procedure leaves the others
  // alone.
  WNDPROC proc = WndProcFromValue(w->procValue);
  if (!proc) return DefWindowProcA(hwnd, msg, wParam, lParam);
  ++S().sendDepth;
  LRESULT r = proc(hwnd, msg, wParam, lParam);
  --S().sendDepth;
  return r;
}

namespace {

// The next default position for an overlapped window (cascading).
POINT NextDefaultPosition() {
  // Shared by all windows and wraps after eight. If caption and frame add up to 23, the third
  // window is moved by 46 and the ninth is back at the corner.
  static int step = 0;
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  int offset = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
  POINT p{work.left + offset * (step % 8), work.top + offset * (step % 8)};
  ++step;
  return p;
}

void FillDefaultMinMax(const Window& w, MINMAXINFO* mmi);

void DestroyTree(HWND hwnd);

}  // namespace

// The default limits of a window (before WM_GETMINMAXINFO changes them).
void DefaultMinMax(const Window& w, MINMAXINFO* mmi) { FillDefaultMinMax(w, mmi); }

namespace {

// Works out the maximized place and size so that the frame falls outside the available area.
// Top-level windows use a monitor's work area, others the parent's client area.
void FillDefaultMinMax(const Window& w, MINMAXINFO* mmi) {
  RECT base{};
  if (IsTopLevel(w)) {
    MONITORINFO mi;
    RECT wr = WindowRectScreen(w);
    GetMonitorInfoA(MonitorFromRect(&wr, MONITOR_DEFAULTTOPRIMARY), &mi);
    base = mi.rcWork;
    RECT f = FrameInsets(w.style, w.exStyle);
    // With a work area of 1024 x 740 at 0,0 and insets of 4 on each side, the position is -4,-4
    // and the size 1032 x 748.
    mmi->ptMaxPosition = POINT{base.left - f.left, base.top - f.top};
    mmi->ptMaxSize = POINT{base.right - base.left + f.left + f.right, base.bottom - base.top + f.top + f.bottom};
  } else {
    auto p = Get(w.parent);
    // Only the size of the parent's client area counts, so it is moved to 0,0. Without a parent
    // the area stays empty.
    if (p) base = RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
    RECT r = base;
    AdjustWindowRectEx(&r, w.style, FALSE, w.exStyle);
    mmi->ptMaxPosition = POINT{r.left, r.top};
    mmi->ptMaxSize = POINT{r.right - r.left, r.bottom - r.top};
  }
  mmi->ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
}

}  // namespace

// Sends WM_GETMINMAXINFO and answers the window's limits.
MINMAXINFO QueryMinMax(HWND hwnd) {
  // Zeros are the answer when the window is missing or no block can be had.
  MINMAXINFO out{};
  auto w = Get(hwnd);
  if (!w) return out;
  MessageBlock<MINMAXINFO> mmi;
  if (!mmi) return out;
  FillDefaultMinMax(*w, mmi.get());
  Send(hwnd, WM_GETMINMAXINFO, 0, mmi.lparam());
  // The procedure edits the block in place, so the limits are read only after Send returns.
  out = *mmi;
  // The minimum wins over a smaller maximum: 200 and 150 become 200 and 200.
  if (out.ptMaxTrackSize.x < out.ptMinTrackSize.x) out.ptMaxTrackSize.x = out.ptMinTrackSize.x;
  if (out.ptMaxTrackSize.y < out.ptMinTrackSize.y) out.ptMaxTrackSize.y = out.ptMinTrackSize.y;
  return out;
}

// Recomputes the client rectangle with WM_NCCALCSIZE.
void RecalcClient(HWND hwnd, bool sizeChanged) {
  auto w = Get(hwnd);
  if (!w) return;
  MessageBlock<NCCALCSIZE_PARAMS> p;
  if (!p) return;
  // The first rectangle goes in as the window and comes back as the client area. If the procedure
  // leaves it alone, the client area covers the whole window.
  p->rgrc[0] = w->window;
  p->rgrc[1] = w->window;
  p->rgrc[2] = w->client;
  Send(hwnd, WM_NCCALCSIZE, sizeChanged ? TRUE : FALSE, p.lparam());
  // The handler may have destroyed the window. The shared pointer keeps the record readable, but
  // the handle no longer answers.
  if (!Get(hwnd)) return;
  RECT c = p->rgrc[0];
  // A frame wider than the window turns the rectangle inside out; left 8 and right 2 become an
  // empty width at 8.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

}  // namespace wm

HWND GetDesktopWindow() {
  wm::EnsureDesktop();
  return wm::S().desktop;
}

// Checks the arguments, builds the record, gives it a handle, then sends the creation messages and
// shows the window last. Any of these messages may destroy the window, so the handle is looked up
// after each step and the answer is 0 once it is gone.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, DWORD param) {
  using namespace wm;
  EnsureDesktop();
  EnsureSystemClasses();
  auto cls = FindClass(className);
  if (!cls) {
    SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
    return 0;
  }
  State& s = S();
  std::shared_ptr<Window> parentWindow;
  // A child needs a living parent. For other windows the parent argument names an owner and may be
  // zero.
  if (style & WS_CHILD) {
    parentWindow = Get(parent);
    if (!parentWindow) {
      SetLastError(ERROR_TLW_WITH_WSCHILD);
      return 0;
    }
  } else if (parent && parent != s.desktop) {
    if (!Get(parent)) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  }

  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->procValue = cls->procValue;
  // Held back so that the window starts hidden and in its normal state; ShowWindow applies them at
  // the end.
  DWORD startState = style & (WS_MAXIMIZE | WS_MINIMIZE);
  w->style = style & ~(WS_MAXIMIZE | WS_MINIMIZE | WS_VISIBLE);
  // Overlapped windows always have a caption and a frame edge.
  if (!(style & (WS_CHILD | WS_POPUP))) {
    w->style |= WS_CAPTION | WS_CLIPSIBLINGS;
    exStyle |= WS_EX_WINDOWEDGE;
  }
  w->exStyle = exStyle;
  w->text = title ? title : "";
  w->instance = instance;
  w->menuOrId = menu;
  w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
  if (style & WS_CHILD) {
    w->parent = parentWindow->hwnd;
  } else {
    w->parent = s.desktop;
    // The owner is the root of the given window, so a dialog opened from a button belongs to the
    // window that holds the button.
    w->owner = parent ? RootOf(parent) : 0;
  }

  // Default position and size of overlapped windows.
  if (!(style & (WS_CHILD | WS_POPUP))) {
    if (x == CW_USEDEFAULT) {
      POINT p = NextDefaultPosition();
      x = p.x;
      y = p.y;
    }
    if (width == CW_USEDEFAULT) {
      RECT work{};
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
      // Three quarters of the work area: 1024 x 740 gives 768 x 555.
      width = (work.right - work.left) * 3 / 4;
      height = (work.bottom - work.top) * 3 / 4;
    }
  }
  // Child and popup windows get no cascade or default size, so the marker becomes zero before any
  // arithmetic uses it.
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) width = height = 0;
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  w->window = RECT{x, y, x + width, y + height};
  w->client = w->window;

  HWND hwnd = s.windows.Add(w);
  if (!hwnd) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  w->hwnd = hwnd;
  // Counted before the first message, so a handler cannot unregister the class during creation.
  ++cls->windows;
  InsertInZOrder(*w, HWND_TOP);
  BumpWindowGeometryGeneration();

  MessageBlock<CREATESTRUCTA> cs;
  // These copies must outlive both creation messages, which carry their addresses.
  SpaceString nameCopy(w->text);
  SpaceString classCopy(cls->name);
  // Run before each creation message, because the window's size and style may have changed in
  // between. The visible, minimized and maximized bits are put back for the program to see.
  auto fillCreate = [&] {
    cs->lpCreateParams = param;
    cs->hInstance = instance;
    cs->hMenu = menu;
    cs->hwndParent = parent;
    cs->x = w->window.left;
    cs->y = w->window.top;
    cs->cx = w->window.right - w->window.left;
    cs->cy = w->window.bottom - w->window.top;
    cs->style = static_cast<LONG>(w->style | (style & WS_VISIBLE) | startState);
    cs->lpszName = nameCopy.addr();
    cs->lpszClass = classCopy.addr();
    cs->dwExStyle = exStyle;
  };

  // The order of the platform: limits, non-client creation, client size, creation.
  if ((w->style & WS_THICKFRAME) || !(w->style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi = QueryMinMax(hwnd);
    if (!Get(hwnd)) return 0;
    // Only the upper limit is applied here: a width of 2000 with a limit of 1032 becomes 1032.
    LONG cx = std::min<LONG>(w->window.right - w->window.left, mmi.ptMaxTrackSize.x);
    LONG cy = std::min<LONG>(w->window.bottom - w->window.top, mmi.ptMaxTrackSize.y);
    w->window.right = w->window.left + cx;
    w->window.bottom = w->window.top + cy;
    w->client = w->window;
  }
  fillCreate();
  if (!Send(hwnd, WM_NCCREATE, 0, cs.lparam())) {
    DestroyWindow(hwnd);
    // Set after DestroyWindow, whose handlers may change the last error.
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!Get(hwnd)) return 0;
  RecalcClient(hwnd, false);
  if (!Get(hwnd)) return 0;
  ResizeSurface(*w);
  fillCreate();
  // Only -1 refuses creation here, while WM_NCCREATE refuses with zero.
  if (Send(hwnd, WM_CREATE, 0, cs.lparam()) == -1) {
    DestroyWindow(hwnd);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (!Get(hwnd)) return 0;
  NotifyUi(UiEvent{UiEventKind::kWindowCreated, hwnd, nullptr, {}});
  if (!Get(hwnd)) return 0;
  {
    LONG cw = w->client.right - w->client.left;
    LONG ch = w->client.bottom - w->client.top;
    // The sizes are packed into 16 bits each: 300 x 200 is sent as 0x00C8012C.
    Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cw, ch));
    if (!Get(hwnd)) return 0;
    POINT o{w->client.left, w->client.top};
    Send(hwnd, WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    if (!Get(hwnd)) return 0;
  }
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    // The low word carries the event and the high word the child's id.
    Send(w->parent, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, menu & 0xFFFF),
         static_cast<LPARAM>(hwnd));
    if (!Get(hwnd)) return 0;
  }
  InvalidateWhole(*w, true, true);
  // Minimized is tested first and wins when both bits are given.
  if (startState & WS_MINIMIZE) {
    ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMINIMIZED : SW_MINIMIZE);
  } else if (startState & WS_MAXIMIZE) {
    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
  } else if (style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOW);
  }
  return Get(hwnd) ? hwnd : 0;
}

namespace wm {
namespace {

// A parent hears WM_DESTROY before its children and WM_NCDESTROY after them. Children are taken
// down here directly, without the parent notice or hiding that DestroyWindow does.
void DestroyTree(HWND hwnd) {
  auto w = Get(hwnd);
  if (!w) return;
  w->destroying = true;
  Send(hwnd, WM_DESTROY, 0, 0);
  // A copy, since each destroyed child takes itself out of the parent's list.
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) DestroyTree(c);
  Send(hwnd, WM_NCDESTROY, 0, 0);
  NotifyUi(UiEvent{UiEventKind::kWindowDestroyed, hwnd, nullptr, {}});
  DestroyWindowMenus(hwnd);  // a top-level window's menu and system menu go with it
  OnWindowDestroyed(*w);
  RemoveFromParent(*w);
  w->destroyed = true;
  --w->cls->windows;
  w->surface.reset();
  // Removed last, so the handlers and listeners above can still use the handle.
  S().windows.Remove(hwnd);
}

}  // namespace
}  // namespace wm

BOOL DestroyWindow(HWND hwnd) {
  using namespace wm;
  auto w = Get(hwnd);
  if (!w || hwnd == S().desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // A second call from a handler during destruction succeeds without starting over.
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows go first, completely.
  if (IsTopLevel(*w)) {
    auto desk = S().windows.Get(S().desktop);
    // Collected first, because destroying a window changes the desktop's list of children.
    std::vector<HWND> owned;
    if (desk) {
      for (HWND h : desk->children) {
        auto o = Get(h);
        if (o && o->owner == hwnd) owned.push_back(h);
      }
    }
    for (HWND h : owned) DestroyWindow(h);
  }
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    Send(w->parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, w->menuOrId & 0xFFFF), static_cast<LPARAM>(hwnd));
  }
  if (Get(hwnd) && (w->style & WS_VISIBLE)) {
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // A handler may have destroyed the parent, and this window with it.
  if (!Get(hwnd)) return TRUE;
  if (S().active == hwnd) ActivateOtherThan(hwnd);
  // The parent is read while the window is still attached, since the MDI client is told only after
  // the child is gone.
  HWND parent = w->parent;
  bool mdiChild = IsMdiClient(parent);
  DestroyTree(hwnd);
  if (mdiChild) MdiChildDestroyed(parent, hwnd);
  BumpWindowGeometryGeneration();
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  // A remote window is asked through its own call, and only the answer 1 counts as existing.
  if (wm::IsRemoteWindow(hwnd)) return wm::RemoteWindowCall(hwnd, "ISWINDOW", 0) == 1 ? TRUE : FALSE;
  return wm::Get(hwnd) ? TRUE : FALSE;
}

// Unlike Send, this does not look up the window or count the depth, so a replaced procedure can be
// called with the same message. An unknown value answers 0.
LRESULT CallWindowProcA(LONG procValue, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = WndProcFromValue(procValue);
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

}  // namespace host
