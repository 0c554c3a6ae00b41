/*
 * Keeps the window manager's one shared state and the walks over its window tree. Windows name
 * each other by handle, and the walks up the parents resolve each one through Get, which answers
 * null once a window is marked destroyed. Positions are stored relative to the parent and become
 * screen coordinates by climbing to the desktop. Inserting a top-level window ends in
 * EnforceTopLevelOrder. EnsureDesktop has to run first, since a window counts as top-level by
 * comparing its parent with the desktop's handle.
 */
#include "host/user/window_state.h"

#include <algorithm>
#include <cstring>

#include "host/gdi/window_dc.h"
#include "host/user/metrics.h"
#include "host/user/window_calls.h"

namespace host {

std::string TextAt(Addr32 addr, uint32_t limit) {
  std::string out;
  if (addr == 0 || !InSpace(addr, 1)) return out;
  // The scan is also clipped to the end of the address space: with 10 bytes left and a limit of
  // 260, at most 10 are read.
  uint32_t room = kSpaceEnd - addr;
  if (limit > room) limit = room;
  const char* p = reinterpret_cast<const char*>(HostPtr(addr));
  size_t n = strnlen(p, limit);
  out.assign(p, n);
  return out;
}

namespace wm {

State& S() {
  static State state;
  return state;
}

std::shared_ptr<Window> Get(HWND hwnd) {
  if (hwnd == 0) return nullptr;
  auto w = S().windows.Get(hwnd);
  if (!w || w->destroyed) return nullptr;
  return w;
}

void EnsureDesktop() {
  State& s = S();
  if (!s.uiThreadSet) {
    s.uiThread = std::this_thread::get_id();
    s.uiThreadSet = true;
  }
  if (s.desktop) return;
  auto d = std::make_shared<Window>();
  d->cls = std::make_shared<WindowClass>();
  d->cls->name = "#32769";
  d->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  RECT v = VirtualScreenRect();
  d->window = v;
  d->client = v;
  d->text = "";
  s.desktop = s.windows.Add(d);
  d->hwnd = s.desktop;
}

bool IsTopLevel(const Window& w) { return w.parent == S().desktop; }

HWND RootOf(HWND hwnd) {
  auto w = Get(hwnd);
  while (w && !IsTopLevel(*w) && w->hwnd != S().desktop) {
    auto p = Get(w->parent);
    if (!p) break;
    w = p;
  }
  return w ? w->hwnd : 0;
}

bool IsVisibleChain(HWND hwnd) {
  auto w = Get(hwnd);
  if (!w || hwnd == S().desktop) return false;
  while (w && w->hwnd != S().desktop) {
    if (!(w->style & WS_VISIBLE)) return false;
    w = Get(w->parent);
  }
  return true;
}

POINT ParentOriginScreen(const Window& w) {
  if (w.parent == 0 || w.parent == S().desktop) return POINT{0, 0};
  auto p = Get(w.parent);
  if (!p) return POINT{0, 0};
  return ClientOriginScreen(*p);
}

// Recurses through ParentOriginScreen until the desktop: client.left 10 in a top-level window
// whose client.left is 104 gives x = 114.
POINT ClientOriginScreen(const Window& w) {
  if (w.hwnd == S().desktop) return POINT{0, 0};
  POINT o = ParentOriginScreen(w);
  return POINT{o.x + w.client.left, o.y + w.client.top};
}

RECT WindowRectScreen(const Window& w) {
  if (w.hwnd == S().desktop) return w.window;
  POINT o = ParentOriginScreen(w);
  RECT r = w.window;
  OffsetRect(&r, o.x, o.y);
  return r;
}

RECT ClientRectScreen(const Window& w) {
  if (w.hwnd == S().desktop) return w.client;
  POINT o = ParentOriginScreen(w);
  RECT r = w.client;
  OffsetRect(&r, o.x, o.y);
  return r;
}

// Bypasses Get, so a parent marked destroyed but still in the table gives its list. The shared
// fallback is cleared on each call, so nothing inserted into it earlier shows up.
std::vector<HWND>& SiblingsOf(const Window& w) {
  static std::vector<HWND> none;
  auto p = S().windows.Get(w.parent);
  if (!p) {
    none.clear();
    return none;
  }
  return p->children;
}

void RemoveFromParent(Window& w) {
  auto& list = SiblingsOf(w);
  list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
}

void InsertInZOrder(Window& w, HWND insertAfter) {
  auto& list = SiblingsOf(w);
  list.erase(std::remove(list.begin(), list.end(), w.hwnd), list.end());
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(w.hwnd);
  } else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    list.insert(list.begin(), w.hwnd);
  } else {
    auto it = std::find(list.begin(), list.end(), insertAfter);
    if (it == list.end()) {
      // An unknown `insertAfter`, or the window itself, which was just taken out, means the top.
      list.insert(list.begin(), w.hwnd);
    } else {
      list.insert(it + 1, w.hwnd);
    }
  }
  if (IsTopLevel(w)) EnforceTopLevelOrder();
}

namespace {

bool IsTopmost(HWND h) {
  auto w = Get(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// Appends `h` after its owned windows (which come first, above it).
void AppendWithOwned(HWND h, const std::vector<HWND>& order, std::vector<HWND>& out, int depth) {
  // Ends the recursion when windows in different bands own each other in a ring.
  if (depth > 64) return;
  for (HWND o : order) {
    auto ow = Get(o);
    if (ow && ow->owner == h && std::find(out.begin(), out.end(), o) == out.end()) {
      AppendWithOwned(o, order, out, depth + 1);
    }
  }
  if (std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
}

}  // namespace

// Pass 0 collects the topmost band, pass 1 the rest, each window preceded by those it owns. For A,
// B, C in one band with C owned by A, A pulls C in first and the result is C, A, B.
void EnforceTopLevelOrder() {
  auto desk = S().windows.Get(S().desktop);
  if (!desk) return;
  std::vector<HWND> order = desk->children;
  std::vector<HWND> out;
  out.reserve(order.size());
  for (int pass = 0; pass < 2; ++pass) {
    for (HWND h : order) {
      auto w = Get(h);
      if (!w) continue;
      if (IsTopmost(h) != (pass == 0)) continue;
      // Start from unowned windows (or windows whose owner is gone or in the other band).
      auto owner = Get(w->owner);
      if (owner && IsTopmost(w->owner) == IsTopmost(h)) continue;
      AppendWithOwned(h, order, out, 0);
    }
  }
  // Destroyed windows and ownership rings within one band were skipped above; appending them keeps
  // every handle in the list.
  for (HWND h : order) {
    if (std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
  }
  if (out != desk->children) {
    desk->children = out;
    BumpWindowGeometryGeneration();
  }
}

}  // namespace wm
}  // namespace host
