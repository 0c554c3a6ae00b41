// Positions, sizes, Z-order, showing, minimising and maximising windows;
// rectangles and coordinates.
#include <algorithm>
#include <vector>

#include "host/gdi/window_dc.h"
#include "host/kernel/errors.h"
#include "host/user/activation.h"
#include "host/user/dde.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// Internal WINDOWPOS flags for WM_WINDOWPOSCHANGED: the client area kept its size or place.
constexpr UINT kNoClientSize = 0x0800;
// SetWindowPos adds both bits after the change is applied, so they describe the outcome and not
// the request.
constexpr UINT kNoClientMove = 0x1000;

// Right and bottom are exclusive: {10, 0, 30, 5} is 20 wide and 5 high.
LONG W(const RECT& r) { return r.right - r.left; }
LONG H(const RECT& r) { return r.bottom - r.top; }

}  // namespace

// Offers the request to the window in WM_WINDOWPOSCHANGING, applies what comes back, invalidates
// what must be drawn again, reports the result in WM_WINDOWPOSCHANGED and activates last.
// Rectangles are in the parent's client coordinates. The desktop itself is refused.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  using namespace wm;
  auto w = Get(hwnd);
  if (!w || hwnd == S().desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  bool visible = (w->style & WS_VISIBLE) != 0;
  // Showing a visible window or hiding a hidden one is dropped here, because the remaining flag is
  // later read as a real change that redraws and bumps the geometry.
  if ((flags & SWP_SHOWWINDOW) && visible) flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !visible) flags &= ~SWP_HIDEWINDOW;
  // A window cannot be placed after itself, so this means keeping the order.
  if (insertAfter == hwnd) flags |= SWP_NOZORDER;

  MessageBlock<WINDOWPOS> wp;
  if (!wp) return FALSE;
  wp->hwnd = hwnd;
  wp->hwndInsertAfter = insertAfter;
  // Fields the caller left out are filled with the current values, so the handler sees a complete
  // position.
  wp->x = (flags & SWP_NOMOVE) ? w->window.left : x;
  wp->y = (flags & SWP_NOMOVE) ? w->window.top : y;
  wp->cx = (flags & SWP_NOSIZE) ? W(w->window) : std::max(cx, 0);
  wp->cy = (flags & SWP_NOSIZE) ? H(w->window) : std::max(cy, 0);
  wp->flags = flags;
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(hwnd, WM_WINDOWPOSCHANGING, 0, wp.lparam());
    if (!Get(hwnd)) return FALSE;
  }
  // Read back because the handler may have changed the flags, the order, the place or the size.
  flags = wp->flags;
  insertAfter = wp->hwndInsertAfter;

  RECT oldWindow = w->window;
  RECT oldClient = w->client;
  RECT newWindow = oldWindow;
  // Moves first, then sizes from the new corner. {10, 10, 110, 60} moved to 30, 20 becomes {30,
  // 20, 130, 70}; a cx of 50 then sets right to 80.
  if (!(flags & SWP_NOMOVE)) OffsetRect(&newWindow, wp->x - oldWindow.left, wp->y - oldWindow.top);
  if (!(flags & SWP_NOSIZE)) {
    newWindow.right = newWindow.left + std::max(wp->cx, 0);
    newWindow.bottom = newWindow.top + std::max(wp->cy, 0);
  }
  bool sized = W(newWindow) != W(oldWindow) || H(newWindow) != H(oldWindow);
  bool moved = newWindow.left != oldWindow.left || newWindow.top != oldWindow.top;
  w->window = newWindow;
  if (sized || (flags & SWP_FRAMECHANGED)) {
    // A new size or frame needs the client area computed anew, which may end the window, hence the
    // check after it. A plain move only shifts the client area by the same distance.
    RecalcClient(hwnd, true);
    if (!Get(hwnd)) return FALSE;
  } else {
    w->client = oldClient;
    OffsetRect(&w->client, newWindow.left - oldWindow.left, newWindow.top - oldWindow.top);
  }
  if (!(flags & SWP_NOZORDER)) {
    // Children share their top-level window's pixels: a child that comes
    // out from under a sibling shows the sibling's pixels there until it
    // paints them again.
    const bool child = !IsTopLevel(*w) && !(flags & SWP_NOREDRAW);
    // The covers must be taken before the reorder, as InvalidateUncovered compares against the
    // earlier state.
    const std::vector<SiblingCover> before = child ? SiblingCovers(*w) : std::vector<SiblingCover>();
    InsertInZOrder(*w, insertAfter);
    if (child) InvalidateUncovered(before);
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  if (IsTopLevel(*w)) ResizeSurface(*w);

  bool clientSized = W(w->client) != W(oldClient) || H(w->client) != H(oldClient);
  bool clientMoved = (w->client.left - oldClient.left) != 0 || (w->client.top - oldClient.top) != 0;
  // A changed order counts as geometry even without a move, since it decides which window a point
  // hits.
  bool geometry = sized || moved || (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) ||
                  !(flags & SWP_NOZORDER);
  if (geometry) BumpWindowGeometryGeneration();

  if (!(flags & SWP_NOREDRAW)) {
    UINT classStyle = w->cls->style;
    bool redrawAll = (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED)) ||
                     (W(w->client) != W(oldClient) && (classStyle & CS_HREDRAW)) ||
                     (H(w->client) != H(oldClient) && (classStyle & CS_VREDRAW));
    // Children share their top-level window's pixels and a move copies
    // none of them: a child moved is drawn whole at its new place, frame
    // and children included.  A top-level window keeps its own surface.
    const bool childMoved = moved && !IsTopLevel(*w) && (w->style & WS_VISIBLE);
    if (redrawAll || childMoved) {
      InvalidateWhole(*w, true, true);
    } else if (clientSized || sized) {
      // The newly uncovered part of the client area and the frame.
      RECT c = w->client;
      // The update region is in client coordinates, so the rectangle is shifted to start at 0, 0.
      OffsetRect(&c, -c.left, -c.top);
      Region fresh(c);
      // Growing from 100x50 to 120x50 leaves the strip {100, 0, 120, 50}. Shrinking leaves
      // nothing, so no erase is asked, but the frame is still marked dirty.
      fresh.Subtract(RECT{0, 0, W(oldClient), H(oldClient)});
      w->update.Union(fresh);
      if (!fresh.IsEmpty()) w->erase = true;
      w->ncDirty = true;
    }
    // The parent must repaint the old rectangle, because the child was drawn into the same
    // surface.
    if (!IsTopLevel(*w) && (moved || sized || (flags & SWP_HIDEWINDOW))) InvalidateParentArea(*w, oldWindow);
  }

  if ((flags & SWP_HIDEWINDOW) && (S().active == hwnd)) ActivateOtherThan(hwnd);
  // The capture is also dropped when a descendant of the hidden window holds it.
  if ((flags & SWP_HIDEWINDOW) && S().capture && (S().capture == hwnd || IsChild(hwnd, S().capture))) {
    ReleaseCapture();
  }

  if (!clientSized) flags |= kNoClientSize;
  if (!clientMoved && !moved) flags |= kNoClientMove;
  wp->flags = flags;
  // The block now carries the resulting rectangle, whatever was asked for or left out.
  wp->x = w->window.left;
  wp->y = w->window.top;
  wp->cx = W(w->window);
  wp->cy = H(w->window);
  Send(hwnd, WM_WINDOWPOSCHANGED, 0, wp.lparam());
  // Still TRUE: the change was carried out before the handler destroyed the window.
  if (!Get(hwnd)) return TRUE;

  if (!(flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) && (w->style & WS_VISIBLE)) {
    if (IsTopLevel(*w)) {
      // A top-level window is activated only when it is shown or its order may change, and not
      // while disabled. A resize with SWP_NOZORDER alone does not activate it.
      if (!(w->style & WS_DISABLED) && ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER))) {
        if (S().active != hwnd) ActivateTopLevel(hwnd, WA_ACTIVE);
      }
    } else if (w->style & WS_CHILD) {
      Send(hwnd, WM_CHILDACTIVATE, 0, 0);
    }
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE this also activates a visible, enabled top-level window.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {

// The rectangle a minimised window takes: along the bottom of its parent's
// client area (the work area for top-level windows), one slot per icon.
RECT MinimizedRect(const wm::Window& w) {
  using namespace wm;
  int cx = GetSystemMetrics(SM_CXMINIMIZED);
  int cy = GetSystemMetrics(SM_CYMINIMIZED);
  RECT area;
  if (IsTopLevel(w)) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  } else {
    auto p = Get(w.parent);
    area = p ? RECT{0, 0, W(p->client), H(p->client)} : RECT{};
  }
  // -1, -1 stands for no chosen position; a point with just one coordinate at -1 is still used.
  if (w.minPos.x != -1 || w.minPos.y != -1) {
    return RECT{w.minPos.x, w.minPos.y, w.minPos.x + cx, w.minPos.y + cy};
  }
  // First free slot among the minimised siblings.
  std::vector<RECT> used;
  for (HWND h : SiblingsOf(w)) {
    auto s = Get(h);
    if (s && s->hwnd != w.hwnd && (s->style & WS_MINIMIZE)) used.push_back(s->window);
  }
  // At least one slot per row, so that an area narrower than an icon does not lead to a division
  // by zero below.
  int perRow = std::max<int>(1, W(area) / cx);
  for (int slot = 0; slot < 1000; ++slot) {
    int col = slot % perRow, row = slot / perRow;
    // Slots fill from the bottom left, row by row upwards. In an area {0, 0, 800, 600} with icons
    // of 160x24 there are 5 per row, so slot 6 is column 1, row 1: {160, 552, 320, 576}.
    RECT r{area.left + col * cx, area.bottom - (row + 1) * cy, area.left + (col + 1) * cx, area.bottom - row * cy};
    bool clash = false;
    for (auto& u : used) {
      // Only an icon exactly on the slot's corner takes it; one placed freely may overlap a slot
      // that counts as free.
      if (u.left == r.left && u.top == r.top) clash = true;
    }
    if (!clash) return r;
  }
  // With all 1000 slots taken, icons share the first one.
  return RECT{area.left, area.bottom - cy, area.left + cx, area.bottom};
}

// Saved only from the normal state, so minimising a maximised window keeps the earlier normal
// rectangle.
void RememberNormal(wm::Window& w) {
  if (!(w.style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    w.normal = w.window;
    w.hasNormal = true;
  }
}

}  // namespace

// Returns whether the window was visible before, not whether the call worked. The switch only
// works out the target rectangle, the new state and the activation, except for SW_HIDE, which
// finishes there; SetWindowPos then does the work.
BOOL ShowWindow(HWND hwnd, int cmd) {
  using namespace wm;
  auto w = Get(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (IsRemoteWindow(hwnd)) return RemoteWindowCall(hwnd, "SHOW", cmd) > 0 ? TRUE : FALSE;
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  UINT activate = 0;
  RECT target{};
  bool placeChange = false;
  DWORD newState = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      Send(hwnd, WM_SHOWWINDOW, FALSE, 0);
      if (!Get(hwnd)) return wasVisible;
      SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      // An already minimised window keeps its place and is only shown again.
      if (!(w->style & WS_MINIMIZE)) {
        RememberNormal(*w);
        target = MinimizedRect(*w);
        newState = WS_MINIMIZE;
        placeChange = true;
      }
      // Of the three, only SW_SHOWMINIMIZED may activate the window.
      activate = (cmd == SW_SHOWMINIMIZED) ? 0 : SWP_NOACTIVATE;
      break;
    case SW_SHOWMAXIMIZED: {
      if (!(w->style & WS_MAXIMIZE)) {
        RememberNormal(*w);
        w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;  // limits are asked in the maximised state
        MINMAXINFO mmi = QueryMinMax(hwnd);
        if (!Get(hwnd)) return wasVisible;
        // A stored maximised position replaces only the corner; the size still comes from the
        // queried limits.
        if (w->maxPos.x != -1 || w->maxPos.y != -1) mmi.ptMaxPosition = w->maxPos;
        target = RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                      mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
        newState = WS_MAXIMIZE;
        placeChange = true;
      }
      break;
    }
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        // Without a saved normal rectangle the window keeps its current one and only the state
        // bits are cleared.
        target = w->hasNormal ? w->normal : w->window;
        newState = 0;
        placeChange = true;
      }
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      activate = SWP_NOACTIVATE;
      break;
    case SW_SHOW:
    default:
      break;
  }
  // Overrides the choice made above: showing a child neither activates it nor changes its place
  // among its siblings.
  if (w->style & WS_CHILD) activate = SWP_NOACTIVATE | SWP_NOZORDER;
  if (!wasVisible) {
    Send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!Get(hwnd)) return wasVisible;
  }
  UINT flags = SWP_SHOWWINDOW | activate;
  if (placeChange) {
    // The state bits are set before SetWindowPos so that the client area is computed for the new
    // state. SWP_FRAMECHANGED forces this even when the size stays equal.
    w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
    flags |= SWP_FRAMECHANGED;
    SetWindowPos(hwnd, HWND_TOP, target.left, target.top, W(target), H(target), flags);
  } else {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE);
  }
  if (!Get(hwnd)) return wasVisible;
  // With SW_SHOWMINIMIZED the window may stay active; the other two commands pass activation to
  // another window.
  if ((w->style & WS_MINIMIZE) && S().active == hwnd && (cmd == SW_MINIMIZE || cmd == SW_SHOWMINNOACTIVE)) {
    ActivateOtherThan(hwnd);
  }
  // Neither a minimised window nor its children keep the focus.
  if ((w->style & WS_MINIMIZE) && S().focus && (S().focus == hwnd || IsChild(hwnd, S().focus))) {
    SetFocus(0);
  }
  return wasVisible;
}

BOOL IsIconic(HWND hwnd) {
  if (wm::IsRemoteWindow(hwnd)) return wm::RemoteWindowCall(hwnd, "ISICONIC", 0) == 1 ? TRUE : FALSE;
  auto w = wm::Get(hwnd);
  return (w && (w->style & WS_MINIMIZE)) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  auto w = wm::Get(hwnd);
  return (w && (w->style & WS_MAXIMIZE)) ? TRUE : FALSE;
}

// Fails for a window that is not minimised, so it does not restore a maximised one.
BOOL OpenIcon(HWND hwnd) {
  if (!IsIconic(hwnd)) return FALSE;
  ShowWindow(hwnd, SW_RESTORE);
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  auto w = wm::Get(hwnd);
  if (!w || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  // The order of the tests matters: a hidden window reports SW_HIDE even when it is also minimised
  // or maximised.
  p->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
               : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
               : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  p->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && w->hasNormal ? w->normal : w->window;
  // While minimised, the actual corner is reported; otherwise the stored position, which is -1, -1
  // if none was chosen.
  p->ptMinPosition = (w->style & WS_MINIMIZE) ? POINT{w->window.left, w->window.top} : w->minPos;
  p->ptMaxPosition = (w->style & WS_MAXIMIZE) ? POINT{w->window.left, w->window.top} : w->maxPos;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  auto w = wm::Get(hwnd);
  if (!w || !p) return FALSE;
  // The minimised position needs its flag, while the maximised and normal positions are taken
  // every time.
  if (p->flags & WPF_SETMINPOSITION) w->minPos = p->ptMinPosition;
  w->maxPos = p->ptMaxPosition;
  w->normal = p->rcNormalPosition;
  w->hasNormal = true;
  // A minimised or maximised window is not moved now; the stored rectangle is used when ShowWindow
  // restores it.
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
    SetWindowPos(hwnd, 0, p->rcNormalPosition.left, p->rcNormalPosition.top, W(p->rcNormalPosition),
                 H(p->rcNormalPosition), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // SetWindowPos sends messages, and a handler may have destroyed the window.
  if (wm::Get(hwnd)) ShowWindow(hwnd, static_cast<int>(p->showCmd));
  return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  auto w = wm::Get(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = wm::WindowRectScreen(*w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  auto w = wm::Get(hwnd);
  if (!w || !rect) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = RECT{0, 0, W(w->client), H(w->client)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  auto w = wm::Get(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = wm::ClientOriginScreen(*w);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  auto w = wm::Get(hwnd);
  if (!w || !pt) return FALSE;
  POINT o = wm::ClientOriginScreen(*w);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

// A handle of 0 stands for the screen, with origin 0, 0. From an origin of 100, 50 to one of 30,
// 20 the shift is 70, 30, so point 5, 5 becomes 75, 35. The result packs the shift, x in the low
// word and y in the high word. An unknown window gives 0, which looks the same as no shift.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from) {
    auto w = wm::Get(from);
    if (!w) return 0;
    a = wm::ClientOriginScreen(*w);
  }
  if (to) {
    auto w = wm::Get(to);
    if (!w) return 0;
    b = wm::ClientOriginScreen(*w);
  }
  LONG dx = a.x - b.x, dy = a.y - b.y;
  // Null points are allowed, for a caller that wants only the shift.
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return static_cast<int>(MAKELONG(static_cast<uint32_t>(dx), static_cast<uint32_t>(dy)));
}

namespace {

// The deepest visible window under a screen point among `parent`'s children.
HWND DeepestAt(HWND parent, POINT pt) {
  auto p = wm::Get(parent);
  if (!p) return 0;
  for (HWND h : p->children) {
    auto c = wm::Get(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT r = wm::WindowRectScreen(*c);
    // Children are tried in list order, front first, so the first hit hides the siblings behind
    // it.
    if (!PtInRect(&r, pt)) continue;
    // The children of a minimised window are not searched.
    if (c->style & WS_MINIMIZE) return h;
    RECT cr = wm::ClientRectScreen(*c);
    if (PtInRect(&cr, pt)) {
      HWND inner = DeepestAt(h, pt);
      if (inner) return inner;
    }
    // The point is on the frame or on client area without a child, so the window itself is the
    // answer.
    return h;
  }
  return 0;
}

}  // namespace

HWND WindowFromPoint(POINT pt) {
  wm::EnsureDesktop();
  return DeepestAt(wm::S().desktop, pt);
}

// Looks one level down and returns the parent when the point is inside it but on no child. Hidden,
// disabled and transparent children count unless the flags skip them.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  auto p = wm::Get(parent);
  if (!p) return 0;
  // pt is in the parent's client coordinates.
  RECT client{0, 0, W(p->client), H(p->client)};
  if (parent != wm::S().desktop && !PtInRect(&client, pt)) return 0;
  for (HWND h : p->children) {
    auto c = wm::Get(h);
    if (!c) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    // Child rectangles are in the parent's client coordinates, as pt is, so no conversion is
    // needed.
    if (PtInRect(&c->window, pt)) return h;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}
BOOL SetRectEmpty(RECT* r) {
  if (!r) return FALSE;
  *r = RECT{};
  return TRUE;
}
// Null and inverted rectangles count as empty too.
BOOL IsRectEmpty(const RECT* r) { return (!r || r->right <= r->left || r->bottom <= r->top) ? TRUE : FALSE; }
BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}
// Negative values shrink and can invert the rectangle: {10, 10, 20, 20} with -6, -6 becomes {16,
// 16, 14, 14}, which IsRectEmpty reports as empty.
BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}
// Left and top are inside, right and bottom are not: {0, 0, 10, 10} holds 9, 9 but not 10, 10.
// Neighbours that share an edge therefore never both match.
BOOL PtInRect(const RECT* r, POINT pt) {
  return (r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom) ? TRUE : FALSE;
}
// The output is written even when FALSE reports an empty intersection.
BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  *out = IntersectRects(*a, *b);
  return IsRectEmpty(out) ? FALSE : TRUE;
}
BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  // An empty input is ignored, so its coordinates do not stretch the union.
  if (IsRectEmpty(a)) {
    *out = *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = UnionRects(*a, *b);
  }
  return IsRectEmpty(out) ? FALSE : TRUE;
}
// A null pointer makes the result FALSE, even when both are null.
BOOL EqualRect(const RECT* a, const RECT* b) { return (a && b && *a == *b) ? TRUE : FALSE; }
BOOL CopyRect(RECT* out, const RECT* in) {
  if (!out || !in) return FALSE;
  *out = *in;
  return TRUE;
}

}  // namespace host
