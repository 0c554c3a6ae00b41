/*
 * Keeps a pending update region and erase, frame and internal-paint flags for each window, and
 * turns them into WM_PAINT, WM_NCPAINT and WM_ERASEBKGND. The invalidating calls add to the update
 * region in client coordinates, the search functions pick a window that waits, and BeginPaint
 * moves the region into paintRegion and limits the DC to it until EndPaint. TargetProc links a
 * window to the surface of its top-level window, and has to be installed before a window DC is
 * made. Sent messages run handlers that may change or destroy windows, so state is settled before
 * a send and handles are looked up again where it matters.
 */
#include "host/user/paint.h"

#include <algorithm>
#include <mutex>

#include "host/gdi/clip.h"
#include "host/gdi/pixel_rows.h"
#include "host/gdi/shapes.h"
#include "host/gdi/syscolor.h"
#include "host/gdi/window_dc.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// Guards only the list of recorded erases, not the window state.
std::mutex eraseMutex;
std::vector<EraseRecord> erases;

LONG W(const RECT& r) { return r.right - r.left; }
LONG H(const RECT& r) { return r.bottom - r.top; }

// The client rectangle moved to 0, 0, which is the coordinate system update regions are kept in.
RECT ClientBox(const wm::Window& w) { return RECT{0, 0, W(w.client), H(w.client)}; }

// The visible region of a window in screen coordinates.
Region VisibleScreenRegion(const wm::Window& w, bool wholeWindow) {
  using namespace wm;
  // The region starts as the full rectangle and is only ever cut down, first by ancestors, then by
  // siblings, then by children.
  Region vis(wholeWindow ? WindowRectScreen(w) : ClientRectScreen(w));
  // Every ancestor's client area.
  auto cur = Get(w.parent);
  const Window* child = &w;
  std::shared_ptr<Window> keep;
  // For a top-level window the parent is the desktop, so nothing is cut here.
  while (cur && cur->hwnd != S().desktop) {
    vis.Intersect(ClientRectScreen(*cur));
    cur = Get(cur->parent);
  }
  // Siblings above, for the window and for each ancestor that clips its siblings.
  for (const Window* level = child; level && !IsTopLevel(*level);) {
    if (level->style & WS_CLIPSIBLINGS) {
      for (HWND h : SiblingsOf(*level)) {
        // Siblings listed before the window lie above it and cover it; those after the window are
        // below and must not cut it.
        if (h == level->hwnd) break;
        auto s = Get(h);
        if (s && (s->style & WS_VISIBLE)) vis.Subtract(WindowRectScreen(*s));
      }
    }
    // `keep` holds the ancestor that the raw pointer `level` refers to, so it stays valid for the
    // next round.
    keep = Get(level->parent);
    level = keep.get();
  }
  // Children cut only client drawing; drawing on the whole window, such as the frame, is not
  // limited by them.
  if (!wholeWindow && (w.style & WS_CLIPCHILDREN)) {
    for (HWND h : w.children) {
      auto c = Get(h);
      if (c && (c->style & WS_VISIBLE)) vis.Subtract(WindowRectScreen(*c));
    }
  }
  return vis;
}

std::shared_ptr<Surface> DesktopSurface() {
  auto& s = wm::S();
  RECT v = VirtualScreenRect();
  // A change of the virtual screen's size replaces the surface and loses its content; whoever
  // still holds the old pointer keeps the old surface.
  if (!s.desktopSurface || s.desktopSurface->width != W(v) || s.desktopSurface->height != H(v)) {
    s.desktopSurface = std::make_shared<Surface>(W(v), H(v), s.desktopColor);
  }
  return s.desktopSurface;
}

// Finds the top-level surface a window draws into, the origin of its area there and its visible
// region in surface coordinates. With the root at 100, 50 on the screen and a child's client area
// at 110, 80, the origin is 10, 30. Unknown and hidden windows answer false.
bool TargetProc(HWND hwnd, bool wholeWindow, WindowDrawTarget* out) {
  using namespace wm;
  if (!out) return false;
  if (hwnd == S().desktop || hwnd == 0) {
    RECT v = VirtualScreenRect();
    out->surface = DesktopSurface();
    // The virtual screen can begin left of or above 0: with v.left at -1920 the origin is 1920, so
    // screen column -1920 falls on surface column 0.
    out->origin = POINT{-v.left, -v.top};
    out->visible = Region(RECT{0, 0, W(v), H(v)});
    return true;
  }
  auto w = Get(hwnd);
  if (!w || !IsVisibleChain(hwnd)) return false;
  auto root = Get(RootOf(hwnd));
  if (!root) return false;
  EnsureSurface(*root);
  RECT rootRect = WindowRectScreen(*root);
  RECT area = wholeWindow ? WindowRectScreen(*w) : ClientRectScreen(*w);
  Region vis = VisibleScreenRegion(*w, wholeWindow);
  vis.Offset(-rootRect.left, -rootRect.top);
  vis.Intersect(RECT{0, 0, W(rootRect), H(rootRect)});
  out->surface = root->surface;
  out->origin = POINT{area.left - rootRect.left, area.top - rootRect.top};
  out->visible = vis;
  return true;
}

// Takes a region in the client coordinates of `w`. Each visible child gets it shifted by its own
// client origin, so column 20 in the parent is column 5 in a child whose client area starts at 15,
// and cuts it to its own client box.
void InvalidateTree(wm::Window& w, const Region& region, bool erase, bool children) {
  using namespace wm;
  Region r = region;
  r.Intersect(ClientBox(w));
  if (!r.IsEmpty()) {
    w.update.Union(r);
    if (erase) w.erase = true;
  }
  if (!children) return;
  for (HWND h : w.children) {
    auto c = Get(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    Region cr = region;
    cr.Offset(-c->client.left, -c->client.top);
    InvalidateTree(*c, cr, erase, true);
    if (!r.IsEmpty()) c->ncDirty = true;
  }
}

}  // namespace

namespace wm {

// May be called any number of times; only the first call installs the routine.
void InstallTargetProcOnce() {
  static std::once_flag once;
  std::call_once(once, [] { SetWindowTargetProc(&TargetProc); });
}

// Records the size and drops an outdated surface, but makes no new one; EnsureSurface does that
// when somebody needs to draw. Child windows hold no surface of their own, and negative sizes
// count as 0.
void ResizeSurface(Window& w) {
  InstallTargetProcOnce();
  if (!IsTopLevel(w)) {
    w.surface.reset();
    w.surfaceSized = false;
    return;
  }
  int cw = std::max<LONG>(W(w.window), 0), ch = std::max<LONG>(H(w.window), 0);
  if (!w.surfaceSized || w.surfaceWidth != cw || w.surfaceHeight != ch) {
    w.surface.reset();
    w.surfaceSized = true;
    w.surfaceWidth = cw;
    w.surfaceHeight = ch;
    // The replacement surface starts without the old picture, so client areas and frames of the
    // whole tree have to be drawn again.
    InvalidateWhole(w, true, true);
    BumpWindowGeometryGeneration();
  }
}

void EnsureSurface(Window& w) {
  ResizeSurface(w);
  if (w.surfaceSized && !w.surface) w.surface = std::make_shared<Surface>(w.surfaceWidth, w.surfaceHeight, 0x00FFFFFF);
}

// Sets the update region to the full client box instead of adding to it, and goes through all
// descendants, hidden ones included.
void InvalidateWhole(Window& w, bool erase, bool frame) {
  w.update = Region(ClientBox(w));
  if (erase) w.erase = true;
  if (frame) w.ncDirty = true;
  for (HWND h : w.children) {
    auto c = Get(h);
    if (c) InvalidateWhole(*c, erase, frame);
  }
}

// Invalidates what lies under a rectangle of the parent, leaving out `w` itself. The parent is
// done without its children, and the overlapping visible siblings follow one by one.
void InvalidateParentArea(const Window& w, const RECT& rectInParent) {
  auto p = Get(w.parent);
  if (!p) return;
  Region r(rectInParent);
  // The parent's client coordinates are the ones the rectangle uses.
  InvalidateTree(*p, r, true, false);
  for (HWND h : p->children) {
    auto s = Get(h);
    if (!s || s->hwnd == w.hwnd || !(s->style & WS_VISIBLE)) continue;
    RECT i = IntersectRects(s->window, rectInParent);
    if (IsRectEmptyValue(i)) continue;
    Region sr(i);
    // From the parent's client coordinates to the sibling's: an overlap from 40 to 60 becomes 10
    // to 30 when the sibling's client area starts at 30.
    sr.Offset(-s->client.left, -s->client.top);
    InvalidateTree(*s, sr, true, true);
    s->ncDirty = true;
  }
}

// The parts of `w` under visible siblings higher in the Z-order, in the parent's client
// coordinates. It is empty for the topmost child.
Region SiblingsCovering(const Window& w) {
  Region covered;
  auto p = Get(w.parent);
  if (!p) return covered;
  // The children list runs from the top of the Z-order down.
  for (HWND h : p->children) {
    if (h == w.hwnd) break;
    auto s = Get(h);
    if (!s || !(s->style & WS_VISIBLE)) continue;
    RECT i = IntersectRects(s->window, w.window);
    if (!IsRectEmptyValue(i)) covered.Union(Region(i));
  }
  return covered;
}

// A snapshot to take before windows move, hide or change order; InvalidateUncovered compares it
// with the state afterwards.
std::vector<SiblingCover> SiblingCovers(const Window& w) {
  std::vector<SiblingCover> out;
  auto p = Get(w.parent);
  if (!p) return out;
  for (HWND h : p->children) {
    auto s = Get(h);
    if (s && (s->style & WS_VISIBLE)) out.push_back({h, SiblingsCovering(*s)});
  }
  return out;
}

void InvalidateUncovered(const std::vector<SiblingCover>& before) {
  for (const SiblingCover& c : before) {
    auto s = Get(c.hwnd);
    if (!s || !(s->style & WS_VISIBLE)) continue;
    Region uncovered = c.covered;
    // What was covered before and no longer is has come into view. If columns 10 to 50 were
    // covered and now only 30 to 50 are, the strip from 10 to 30 is invalidated.
    uncovered.Subtract(SiblingsCovering(*s));
    if (uncovered.IsEmpty()) continue;
    uncovered.Offset(-s->client.left, -s->client.top);
    InvalidateTree(*s, uncovered, true, true);
    s->ncDirty = true;
  }
}

namespace {
// A window waits for WM_PAINT while part of its client area is invalid or
// it asked for an internal paint.  A frame that waits alone is drawn with
// WM_NCPAINT (PaintPendingFrames): a WM_PAINT for it could never end,
// since only BeginPaint clears the frame's flag and a handler that merely
// validates its client area would be sent WM_PAINT again and again.
bool WaitsForClientPaint(const Window& w) { return !w.update.IsEmpty() || w.internalPaint; }

// Searches depth first, a parent before its children. A hidden window ends the search of its whole
// subtree.
HWND FindPaint(HWND h, HWND filter, bool inFilter) {
  auto w = Get(h);
  if (!w || !(w->style & WS_VISIBLE)) return 0;
  // Once the filter window is reached, everything below it counts as well. Windows above it do not
  // match, but their children are still searched, since the filter may lie deeper.
  bool here = inFilter || filter == 0 || filter == h;
  if (here && WaitsForClientPaint(*w)) return h;
  for (HWND c : w->children) {
    HWND found = FindPaint(c, filter, here);
    if (found) return found;
  }
  return 0;
}

void CollectLoneFrames(HWND h, std::vector<HWND>& out) {
  auto w = Get(h);
  if (!w || !(w->style & WS_VISIBLE)) return;
  if (w->ncDirty && !WaitsForClientPaint(*w)) out.push_back(h);
  for (HWND c : w->children) CollectLoneFrames(c, out);
}
}  // namespace

void PaintPendingFrames() {
  auto d = Get(S().desktop);
  if (!d) return;
  // Handles are collected before any message is sent, because a handler may change the child lists
  // being walked.
  std::vector<HWND> frames;
  std::vector<HWND> tops = d->children;
  for (HWND h : tops) CollectLoneFrames(h, frames);
  for (HWND h : frames) {
    auto w = Get(h);
    // A frame handler may have closed, hidden or invalidated another one.
    if (!w || !w->ncDirty || WaitsForClientPaint(*w) || !IsVisibleChain(h)) continue;
    // Cleared before sending, so that a frame marked again by the handler stays marked.
    w->ncDirty = false;
    Send(h, WM_NCPAINT, 1, 0);
  }
}

HWND FindWindowToPaint(HWND filter) {
  auto d = Get(S().desktop);
  if (!d) return 0;
  std::vector<HWND> tops = d->children;
  for (HWND h : tops) {
    HWND found = FindPaint(h, filter, false);
    if (found) return found;
  }
  return 0;
}

}  // namespace wm

BOOL InvalidateWindowRegion(HWND hwnd, const Region& region, BOOL erase) {
  // Without a window every top-level window is invalidated whole, frames included, and the region
  // is not looked at.
  if (hwnd == 0) {
    auto d = wm::Get(wm::S().desktop);
    if (!d) return FALSE;
    for (HWND h : d->children) {
      auto w = wm::Get(h);
      if (w) wm::InvalidateWhole(*w, erase != 0, true);
    }
    return TRUE;
  }
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  Region r = region;
  r.Intersect(ClientBox(*w));
  // Nothing inside the client area was hit; this counts as success and leaves the erase flag
  // alone.
  if (r.IsEmpty()) return TRUE;
  w->update.Union(r);
  if (erase) w->erase = true;
  // Children without their own clipping lie under the parent's paint.
  if (!(w->style & WS_CLIPCHILDREN)) {
    for (HWND h : w->children) {
      auto c = wm::Get(h);
      if (!c || !(c->style & WS_VISIBLE)) continue;
      Region cr = r;
      cr.Offset(-c->client.left, -c->client.top);
      cr.Intersect(ClientBox(*c));
      if (!cr.IsEmpty()) {
        c->update.Union(cr);
        if (erase) c->erase = true;
      }
    }
  }
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  auto w = wm::Get(hwnd);
  if (hwnd != 0 && !w) return FALSE;
  // For window 0 the empty rectangle does no harm, since InvalidateWindowRegion ignores the region
  // in that case.
  RECT r = rect ? *rect : (w ? ClientBox(*w) : RECT{});
  return InvalidateWindowRegion(hwnd, Region(r), erase);
}

BOOL ValidateWindowRegion(HWND hwnd, const Region& region) {
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  w->update.Subtract(region);
  // With nothing left to paint a pending erase is dropped too, or a later BeginPaint would still
  // send WM_ERASEBKGND for it.
  if (w->update.IsEmpty()) w->erase = false;
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  // Only this form also cancels an internal paint; validating a rectangle or region leaves that
  // request standing.
  if (!rect) {
    w->update.Clear();
    w->erase = false;
    w->internalPaint = false;
    return TRUE;
  }
  return ValidateWindowRegion(hwnd, Region(*rect));
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  // The box is taken before the erase message, whose handler may change the update region.
  RECT box = w->update.Box();
  if (rect) *rect = box;
  if (w->update.IsEmpty()) return FALSE;
  if (erase && w->erase) {
    HDC dc = GetDC(hwnd);
    // Cleared first, so the background is not erased again by BeginPaint, while a new request from
    // the handler survives.
    w->erase = false;
    wm::Send(hwnd, WM_ERASEBKGND, dc, 0);
    if (dc) ReleaseDC(hwnd, dc);
  }
  return TRUE;
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  if (!rgn) return InvalidateRect(hwnd, nullptr, erase);
  Region r;
  if (!GetRegionOf(rgn, &r)) return FALSE;
  return InvalidateWindowRegion(hwnd, r, erase);
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  if (!rgn) return ValidateRect(hwnd, nullptr);
  Region r;
  if (!GetRegionOf(rgn, &r)) return FALSE;
  return ValidateWindowRegion(hwnd, r);
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  auto w = wm::Get(hwnd);
  if (!w || !SetRegionOf(rgn, w->update)) return 0;
  if (erase && w->erase && !w->update.IsEmpty()) {
    HDC dc = GetDC(hwnd);
    w->erase = false;
    wm::Send(hwnd, WM_ERASEBKGND, dc, 0);
    if (dc) ReleaseDC(hwnd, dc);
  }
  size_t n = w->update.Rects().size();
  // The type follows from the number of rectangles: none gives 1, one gives 2, and an L-shaped
  // area, which needs at least two, gives 3.
  return n == 0 ? 1 : n == 1 ? 2 : 3;
}

bool GetWindowUpdateRegion(HWND hwnd, Region* out) {
  auto w = wm::Get(hwnd);
  if (!w || !out) return false;
  *out = w->update;
  return true;
}

BOOL UpdateWindow(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  if (wm::IsVisibleChain(hwnd)) {
    // WM_PAINT goes straight to the window, past the queue. A marked frame needs no message of its
    // own here, because BeginPaint sends it.
    if (!w->update.IsEmpty() || w->internalPaint) {
      wm::Send(hwnd, WM_PAINT, 0, 0);
    } else if (w->ncDirty) {
      // Only the frame waits: it is drawn without a WM_PAINT.
      w->ncDirty = false;
      wm::Send(hwnd, WM_NCPAINT, 1, 0);
    }
  }
  // A copy, since the handlers just called, or those of the children, may change the list. A child
  // destroyed meanwhile is unknown to the nested call, which returns at once.
  std::vector<HWND> kids = w->children;
  for (HWND h : kids) UpdateWindow(h);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, UINT flags) {
  auto w = wm::Get(hwnd);
  if (!w) return FALSE;
  RECT r = rect ? *rect : ClientBox(*w);
  if (flags & RDW_INVALIDATE) {
    wm::Window& win = *w;
    Region reg(r);
    reg.Intersect(ClientBox(win));
    win.update.Union(reg);
    if (flags & RDW_ERASE) win.erase = true;
    if (flags & RDW_FRAME) win.ncDirty = true;
    if (flags & RDW_INTERNALPAINT) win.internalPaint = true;
    if (flags & RDW_ALLCHILDREN) {
      for (HWND h : win.children) {
        auto c = wm::Get(h);
        if (c) wm::InvalidateWhole(*c, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0);
      }
    }
  }
  if (flags & RDW_VALIDATE) {
    ValidateRect(hwnd, rect);
    if (flags & RDW_NOFRAME) w->ncDirty = false;
  }
  // Comes last, so that it paints what this same call invalidated and skips what it validated.
  if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
  return TRUE;
}

namespace wm {
// The paint region of a BeginPaint in progress (client coordinates).
Region& PaintRegionOf(HWND hwnd) {
  // Gives callers something to refer to for an unknown window; it is cleared at each such call, so
  // nothing written to it earlier shows up again.
  static Region none;
  auto w = Get(hwnd);
  if (!w) {
    none.Clear();
    return none;
  }
  return w->paintRegion;
}
}  // namespace wm

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  auto w = wm::Get(hwnd);
  if (!w || !ps) return 0;
  *ps = PAINTSTRUCT{};
  if (w->ncDirty) {
    w->ncDirty = false;
    wm::Send(hwnd, WM_NCPAINT, 1, 0);
    // The frame handler may have destroyed the window.
    if (!wm::Get(hwnd)) return 0;
  }
  Region paint = w->update;
  paint.Intersect(ClientBox(*w));
  // Region and flags are taken over before WM_ERASEBKGND is sent, so anything invalidated from
  // here on belongs to the next WM_PAINT. Left uncleared, FindWindowToPaint would keep finding
  // this window.
  w->update.Clear();
  w->internalPaint = false;
  bool erase = w->erase;
  w->erase = false;
  // Must be set before the erase message, as DefaultEraseBackground reads it to know what to fill.
  wm::PaintRegionOf(hwnd) = paint;
  ps->rcPaint = paint.Box();
  HDC dc = CreateWindowDC(hwnd, false, &paint);
  ps->hdc = dc;
  if (erase) {
    LRESULT r = wm::Send(hwnd, WM_ERASEBKGND, dc, 0);
    // A handler answering 0 did not erase, so fErase tells the painter to do it.
    // DefaultEraseBackground answers 0 for a class without a brush.
    ps->fErase = r ? FALSE : TRUE;
  }
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps && ps->hdc) ReleaseWindowDC(ps->hdc);
  // With the region empty again, an erase outside painting covers the whole client area.
  if (wm::Get(hwnd)) wm::PaintRegionOf(hwnd).Clear();
  return TRUE;
}

HDC GetDC(HWND hwnd) {
  wm::EnsureDesktop();
  wm::InstallTargetProcOnce();
  if (hwnd && !wm::Get(hwnd)) return 0;
  // The desktop's handle and 0 mean the same here and lead to the same call.
  return CreateWindowDC(hwnd == wm::S().desktop ? 0 : hwnd, false, nullptr);
}

HDC GetWindowDC(HWND hwnd) {
  wm::EnsureDesktop();
  wm::InstallTargetProcOnce();
  if (hwnd && !wm::Get(hwnd)) return 0;
  return CreateWindowDC(hwnd == wm::S().desktop ? 0 : hwnd, true, nullptr);
}

int ReleaseDC(HWND, HDC dc) { return dc ? ReleaseWindowDC(dc) : 0; }

std::shared_ptr<Surface> WindowSurface(HWND hwnd) {
  wm::EnsureDesktop();
  if (hwnd == 0 || hwnd == wm::S().desktop) return DesktopSurface();
  auto w = wm::Get(hwnd);
  if (!w) return nullptr;
  auto root = wm::Get(wm::RootOf(hwnd));
  if (!root) return nullptr;
  wm::EnsureSurface(*root);
  return root->surface;
}

WindowAreaFiller::WindowAreaFiller(HWND hwnd, bool wholeWindow) {
  WindowDrawTarget t;
  // On failure the surface stays empty and every Fill does nothing, so callers need not check for
  // a hidden window.
  if (!TargetProc(hwnd, wholeWindow, &t) || !t.surface) return;
  surface_ = std::move(t.surface);
  origin_ = t.origin;
  visible_ = std::move(t.visible);
}

void WindowAreaFiller::Fill(const RECT& rect, uint32_t rgb) {
  if (!surface_) return;
  // From window to surface coordinates: with the origin at 10, 30, the rectangle 0, 0, 5, 5
  // becomes 10, 30, 15, 35.
  Region area(RECT{rect.left + origin_.x, rect.top + origin_.y, rect.right + origin_.x, rect.bottom + origin_.y});
  area.Intersect(visible_);
  // Surfaces hold 0x00RRGGBB; COLORREF values are 0x00BBGGRR.
  uint32_t pixel = (static_cast<uint32_t>(GetRValue(rgb)) << 16) | (static_cast<uint32_t>(GetGValue(rgb)) << 8) |
                   GetBValue(rgb);
  for (const RECT& r : area.Rects()) FillPixelRows(*surface_, r, pixel);
}

void FillWindowArea(HWND hwnd, bool wholeWindow, const RECT& rect, uint32_t rgb) {
  WindowAreaFiller(hwnd, wholeWindow).Fill(rect, rgb);
}

namespace wm {
LRESULT DefaultEraseBackground(HWND hwnd, HDC dc) {
  auto w = Get(hwnd);
  if (!w) return 0;
  HBRUSH brush = w->cls->background;
  if (!brush) return 0;
  Region& pr = PaintRegionOf(hwnd);
  RECT box = pr.IsEmpty() ? ClientBox(*w) : pr.Box();
  {
    std::lock_guard lock(eraseMutex);
    // Recorded before the fill, whatever its outcome.
    erases.push_back(EraseRecord{hwnd, brush, box});
  }
  // The drawing layer fills through the DC (limited to the paint region);
  // without a DC the host fills system-colour brushes itself.
  if (dc && FillRect(dc, &box, brush)) return 1;
  // Small brush values are a system colour index plus one, so brush 6 takes colour 5,
  // COLOR_WINDOW. This path fills the region's rectangles and not its bounding box.
  if (brush >= 1 && brush <= 31) {
    Region area = pr.IsEmpty() ? Region(ClientBox(*w)) : pr;
    for (const RECT& r : area.Rects()) FillWindowArea(hwnd, false, r, GetSysColor(static_cast<int>(brush) - 1));
  }
  return 1;
}
}  // namespace wm

std::vector<EraseRecord> RecordedErases() {
  std::lock_guard lock(eraseMutex);
  return erases;
}

void ClearRecordedErases() {
  std::lock_guard lock(eraseMutex);
  erases.clear();
}

}  // namespace host
