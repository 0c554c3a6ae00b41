/*
 * Runs the MDI client window together with the default handling for its frame and its children.
 * Per-client state hangs on the client's window record and is made at WM_NCCREATE, so the messages
 * that follow can use it. New children, Window-menu commands, next-window keys and focus changes
 * lead to Activate, which switches the active child. When the child list, a title or the active
 * child changes, the menu entries are rebuilt whole and the one registered listener is told. Sent
 * messages can run window code that destroys windows, so handles are looked up again between
 * steps.
 */
#include "host/user/mdi.h"

#include <algorithm>
#include <utility>

#include "host/user/activation.h"
#include "host/user/input.h"
#include "host/user/message_queue.h"
#include "host/user/metrics.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace wm {

// Its presence on a window record is what marks that window as an MDI client. It is held by
// shared_ptr, so a handler's local copy stays valid even if the record lets go of it during a
// nested call.
struct MdiClientState {
  HMENU windowMenu = 0;
  // Read from the frame at WM_CREATE; WM_MDISETMENU replaces it and answers the value before.
  HMENU frameMenu = 0;
  UINT firstId = 0;
  HWND active = 0;
  std::vector<HWND> children;  // in creation order: position = id - firstId
  std::vector<MdiMenuEntry> entries;
  // Counts the children placed by default position. It only grows; the wrap after eight steps is
  // applied where it is used.
  int cascadeStep = 0;
};

namespace {

MdiMenuListener menuListener = nullptr;
// True while Activate sends its messages. It is shared by the clients, so a nested Activate for
// any of them returns at once instead of starting a second switch in the middle of the first.
bool inActivate = false;

LONG W(const RECT& r) { return r.right - r.left; }
LONG H(const RECT& r) { return r.bottom - r.top; }

// Answers null both for an unknown handle and for a window that is not an MDI client, so callers
// need one test for the two cases.
std::shared_ptr<MdiClientState> StateOf(HWND client) {
  auto w = Get(client);
  return w ? w->mdi : nullptr;
}

// Starts from an empty list, so texts, ids and the check mark cannot go stale one by one. With
// firstId 100 and 12 children, the entries are 100 to 108 for the first nine and 109 for the last
// entry. The listener runs last, when the list is complete.
void RebuildEntries(HWND client) {
  auto st = StateOf(client);
  if (!st) return;
  st->entries.clear();
  size_t n = st->children.size();
  for (size_t i = 0; i < n && i < 9; ++i) {
    MdiMenuEntry e;
    e.id = st->firstId + static_cast<UINT>(i);
    e.child = st->children[i];
    e.text = '&';
    e.text += std::to_string(i + 1);
    e.text += ' ';
    e.text += WindowText(e.child);
    e.checked = e.child == st->active;
    st->entries.push_back(e);
  }
  if (n > 9) {
    MdiMenuEntry e;
    // The tenth child has this id too, which is why DefFrameProcA switches windows only for ids
    // below firstId + 9.
    e.id = st->firstId + 9;
    e.text = "&More Windows...";
    st->entries.push_back(e);
  }
  if (menuListener) menuListener(client);
}

// Keeps the rule id = firstId + position after the list changes. With firstId 100, removing the
// second of three children moves the third from id 102 to 101.
void Renumber(HWND client) {
  auto st = StateOf(client);
  if (!st) return;
  for (size_t i = 0; i < st->children.size(); ++i) {
    auto c = Get(st->children[i]);
    if (c) c->menuOrId = st->firstId + static_cast<UINT>(i);
  }
}

// Activates a child of the client: WM_MDIACTIVATE to the old one, then to the new one.
void Activate(HWND client, HWND child) {
  // Nothing happens for the child that is already active, for a handle without a window, or inside
  // another switch. A child of 0 deactivates the old one and names no successor.
  auto st = StateOf(client);
  if (!st || inActivate) return;
  HWND old = st->active;
  if (old == child) return;
  if (child && !Get(child)) return;
  inActivate = true;
  // Read before any message goes out, because the steps below pass the maximised state from the
  // old child to the new one.
  bool wasMax = old && IsZoomed(old);
  // Stored before the messages are sent, so a handler that asks for the active child already gets
  // the new one.
  st->active = child;
  if (old && Get(old)) Send(old, WM_NCACTIVATE, FALSE, 0);
  if (child) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (wasMax && Get(child) && !IsZoomed(child)) {
      // The new child is maximised before the old one is restored. ShowWindow can run window code,
      // hence the fresh checks of both handles.
      ShowWindow(child, SW_SHOWMAXIMIZED);
      if (old && Get(old) && IsZoomed(old)) ShowWindow(old, SW_RESTORE);
    }
    if (Get(child)) Send(child, WM_NCACTIVATE, TRUE, 0);
  }
  // Both children get the same pair, old in wParam and new in lParam, so a child learns which role
  // it has by comparing its own handle with them.
  if (old && Get(old)) Send(old, WM_MDIACTIVATE, static_cast<WPARAM>(old), static_cast<LPARAM>(child));
  if (child && Get(child)) Send(child, WM_MDIACTIVATE, static_cast<WPARAM>(old), static_cast<LPARAM>(child));
  // Cleared before the focus moves, so a switch requested by a focus handler is carried out and
  // not dropped.
  inActivate = false;
  // The focus follows when the frame is the active window.
  if (child && Get(child) && GetActiveWindow() == RootOf(client)) {
    // Focus that is already on the child or on a control inside it stays where it is.
    HWND focus = GetFocus();
    if (!focus || (focus != child && !IsChild(child, focus))) SetFocus(child);
  }
  RebuildEntries(client);
}

// Hidden and minimised children are left out. The result runs from bottom to top: cascading walks
// it forwards and raises each window, tiling reads it from the end so that the topmost child gets
// the first cell.
std::vector<HWND> ArrangeableChildren(HWND client, bool skipDisabled) {
  std::vector<HWND> out;
  auto w = Get(client);
  if (!w) return out;
  // From the bottom of the Z-order up, so the active child ends on top.
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    auto c = Get(*it);
    if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_MINIMIZE)) continue;
    if (skipDisabled && (c->style & WS_DISABLED)) continue;
    out.push_back(*it);
  }
  return out;
}

// Tiling and cascading call this first, so the rectangles they set go to a child in its normal
// state.
void RestoreMaximized(HWND client) {
  auto st = StateOf(client);
  if (st && st->active && IsZoomed(st->active)) ShowWindow(st->active, SW_RESTORE);
}

// Creates the window hidden, enters it in the list, then shows and activates it. That order means
// the handlers run by showing it find a child that is already listed and numbered.
LRESULT CreateChild(HWND client, const MDICREATESTRUCTA* mcs, Addr32 mcsAddr) {
  auto st = StateOf(client);
  auto cw = Get(client);
  if (!st || !cw || !mcs) return 0;
  std::string cls = TextAt(mcs->szClass);
  std::string title = TextAt(mcs->szTitle);
  DWORD style = mcs->style;
  // Without MDIS_ALLCHILDSTYLES the request decides only about the minimise, maximise and
  // scroll-bar bits; the rest is the standard overlapped frame.
  if (!(cw->style & MDIS_ALLCHILDSTYLES)) {
    style = (style & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL)) | WS_OVERLAPPEDWINDOW;
  }
  style |= WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
  // A new child takes over the maximised state of the active one.
  if (st->active && IsZoomed(st->active)) style |= WS_MAXIMIZE;
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  RECT area{0, 0, W(cw->client), H(cw->client)};
  // A default x replaces y as well. With a caption and frame of 22 pixels together, the third such
  // child lands at 44,44 and the ninth is back at 0,0.
  if (x == CW_USEDEFAULT) {
    int off = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int step = st->cascadeStep++ % 8;
    x = step * off;
    y = step * off;
  }
  // A default width replaces the height too: a client area of 800 by 600 gives 600 by 450.
  if (cx == CW_USEDEFAULT) {
    cx = W(area) * 3 / 4;
    cy = H(area) * 3 / 4;
  }
  UINT id = st->firstId + static_cast<UINT>(st->children.size());
  // The maximised state is held back here and applied through ShowWindow after the child is in the
  // list.
  DWORD maxState = style & WS_MAXIMIZE;
  style &= ~WS_MAXIMIZE;
  HWND child = CreateWindowExA(WS_EX_MDICHILD, cls.c_str(), title.c_str(), style & ~WS_VISIBLE, x, y, cx, cy, client,
                               id, mcs->hOwner, mcsAddr);
  if (!child) return 0;
  st->children.push_back(child);
  // The creation handlers may have changed the list since the id was computed, so the ids are
  // written again.
  Renumber(client);
  if (maxState) {
    // With the old child restored here, Activate finds nothing maximised to hand over.
    HWND old = st->active;
    if (old && IsZoomed(old)) ShowWindow(old, SW_RESTORE);
    ShowWindow(child, SW_SHOWMAXIMIZED);
  } else {
    ShowWindow(child, SW_SHOW);
  }
  // ShowWindow may have run code that destroyed the child, so it is looked up before it is
  // activated.
  if (Get(child)) Activate(client, child);
  // Activate returns early when the child became active while being shown, so the entries are
  // rebuilt here in any case.
  RebuildEntries(client);
  return static_cast<LRESULT>(child);
}


// The state is fetched before the switch and is still null during WM_NCCREATE, so the cases that
// use it test it first.
LRESULT MdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto w = Get(hwnd);
  if (!w) return 0;
  auto st = w->mdi;
  switch (msg) {
    case WM_NCCREATE:
      w->mdi = std::make_shared<MdiClientState>();
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_CREATE: {
      auto cs = FromLParam<CREATESTRUCTA>(lParam);
      // The creation value is the address of a CLIENTCREATESTRUCT. Without one, child ids start at
      // 0 and there is no Window menu.
      auto ccs = cs ? FromLParam<CLIENTCREATESTRUCT>(static_cast<LPARAM>(cs->lpCreateParams)) : nullptr;
      if (ccs && st) {
        st->windowMenu = ccs->hWindowMenu;
        st->firstId = ccs->idFirstChild;
      }
      auto frame = Get(w->parent);
      if (st && frame) st->frameMenu = GetMenu(frame->hwnd);
      return 0;
    }
    case WM_MDICREATE: {
      auto mcs = FromLParam<MDICREATESTRUCTA>(lParam);
      return CreateChild(hwnd, mcs, static_cast<Addr32>(lParam));
    }
    case WM_MDIDESTROY:
      // A window outside this client is left alone. The child list is not touched here;
      // MdiChildDestroyed takes the entry out.
      if (IsChild(hwnd, static_cast<HWND>(wParam))) DestroyWindow(static_cast<HWND>(wParam));
      return 0;
    case WM_MDIACTIVATE:
      // Only a direct child can be activated. A minimised one is restored first.
      if (st && Get(static_cast<HWND>(wParam)) && GetParent(static_cast<HWND>(wParam)) == hwnd) {
        if (IsIconic(static_cast<HWND>(wParam))) ShowWindow(static_cast<HWND>(wParam), SW_RESTORE);
        Activate(hwnd, static_cast<HWND>(wParam));
      }
      return 0;
    case WM_MDIGETACTIVE: {
      HWND a = st ? st->active : 0;
      // The address is optional; when given, it receives whether the active child is maximised.
      if (lParam) {
        auto flag = FromLParam<BOOL>(lParam);
        if (flag) *flag = (a && IsZoomed(a)) ? TRUE : FALSE;
      }
      return static_cast<LRESULT>(a);
    }
    case WM_MDIMAXIMIZE:
      if (GetParent(static_cast<HWND>(wParam)) == hwnd) ShowWindow(static_cast<HWND>(wParam), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      if (GetParent(static_cast<HWND>(wParam)) == hwnd) ShowWindow(static_cast<HWND>(wParam), SW_RESTORE);
      return 0;
    // With A, B, C from the top and A active, lParam 0 raises B and sends A to the bottom, giving
    // B, C, A, so repeated calls visit each child. Any other lParam raises the bottom one, giving
    // C, A, B, which undoes a forward step.
    case WM_MDINEXT: {
      if (!st || st->children.empty()) return 0;
      HWND from = wParam ? static_cast<HWND>(wParam) : st->active;
      // The Z-order of the client's children, topmost first.
      std::vector<HWND> order;
      // Works on a list of its own, because Activate changes the Z-order. Hidden and disabled
      // children are skipped, and with fewer than two left there is nowhere to go.
      for (HWND h : w->children) {
        auto c = Get(h);
        if (c && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) order.push_back(h);
      }
      if (order.size() < 2) return 0;
      auto it = std::find(order.begin(), order.end(), from);
      if (it == order.end()) it = order.begin();
      HWND next;
      if (lParam == 0) {
        next = (it + 1 == order.end()) ? order.front() : *(it + 1);
      } else {
        next = order.back();
      }
      Activate(hwnd, next);
      if (lParam == 0 && Get(from) && from != next) {
        SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_MDITILE: {
      RestoreMaximized(hwnd);
      auto list = ArrangeableChildren(hwnd, (wParam & MDITILE_SKIPDISABLED) != 0);
      if (list.empty()) return FALSE;
      RECT area{0, 0, W(w->client), H(w->client)};
      int n = static_cast<int>(list.size());
      // Finds the smallest number whose square is at least n: 3 for five windows, 2 for four.
      int major = 1;
      while (major * major < n) ++major;
      bool horizontal = (wParam & MDITILE_HORIZONTAL) != 0;
      // Vertical tiling makes columns, horizontal tiling makes rows.
      int lines = horizontal ? std::min(major, n) : std::min(major, n);
      int index = 0;
      for (int line = 0; line < lines; ++line) {
        // The first lines take the remainder: five windows on three lines are split 2, 2 and 1. A
        // line with fewer windows makes them larger so that they still fill it.
        int inLine = n / lines + (line < n % lines ? 1 : 0);
        for (int k = 0; k < inLine; ++k, ++index) {
          RECT r;
          if (horizontal) {
            int rowH = H(area) / lines;
            int colW = W(area) / inLine;
            r = RECT{k * colW, line * rowH, (k + 1) * colW, (line + 1) * rowH};
          } else {
            int colW = W(area) / lines;
            int rowH = H(area) / inLine;
            r = RECT{line * colW, k * rowH, (line + 1) * colW, (k + 1) * rowH};
          }
          // The list is bottom first, so counting back from its end gives the topmost child the
          // first cell.
          SetWindowPos(list[static_cast<size_t>(n - 1 - index)], 0, r.left, r.top, W(r), H(r),
                       SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return TRUE;
    }
    case WM_MDICASCADE: {
      RestoreMaximized(hwnd);
      auto list = ArrangeableChildren(hwnd, (wParam & MDITILE_SKIPDISABLED) != 0);
      if (list.empty()) return FALSE;
      int off = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      int n = static_cast<int>(list.size());
      // Leaves room for the steps but never goes below half the client. For a width of 400 and
      // steps of 22, four windows get 334 and twenty get 200.
      LONG cx = std::max<LONG>(W(w->client) - off * (n - 1), W(w->client) / 2);
      LONG cy = std::max<LONG>(H(w->client) - off * (n - 1), H(w->client) / 2);
      for (int i = 0; i < n; ++i) {
        // Raising the windows in bottom-to-top order keeps their relative Z-order, with the former
        // top one ending in front.
        SetWindowPos(list[static_cast<size_t>(i)], HWND_TOP, i * off, i * off, cx, cy, SWP_NOACTIVATE);
      }
      return TRUE;
    }
    case WM_MDIICONARRANGE: {
      int cx = GetSystemMetrics(SM_CXMINIMIZED), cy = GetSystemMetrics(SM_CYMINIMIZED);
      int slot = 0;
      // At least one icon per row, so the division and remainder below stay defined in a client
      // narrower than an icon.
      int perRow = std::max<int>(1, W(w->client) / cx);
      // Loops over a copy, since SetWindowPos can run window code that changes the child list.
      for (HWND h : std::vector<HWND>(w->children)) {
        if (!IsIconic(h)) continue;
        int col = slot % perRow, row = slot / perRow;
        // Rows fill from the bottom edge upwards. Only icons use up a slot, so other children
        // leave no gaps.
        SetWindowPos(h, 0, col * cx, H(w->client) - (row + 1) * cy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        ++slot;
      }
      return 0;
    }
    case WM_MDISETMENU: {
      if (!st) return 0;
      // A zero parameter leaves that menu as it is. The answer is the previous frame menu, and the
      // rebuild tells the listener about the change.
      HMENU old = st->frameMenu;
      if (wParam) {
        st->frameMenu = static_cast<HMENU>(wParam);
        if (Get(w->parent)) SetMenu(w->parent, st->frameMenu);
      }
      if (lParam) st->windowMenu = static_cast<HMENU>(lParam);
      RebuildEntries(hwnd);
      return static_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      RebuildEntries(hwnd);
      return st ? static_cast<LRESULT>(st->frameMenu) : 0;
    case WM_SIZE: {
      if (st && st->active && IsZoomed(st->active)) {
        auto a = Get(st->active);
        if (a) {
          // The client area is widened by the child's frame so that the frame falls outside it.
          // With 4-pixel borders and an 18-pixel caption, 800 by 600 becomes a window at -4,-22 of
          // 808 by 626.
          RECT r{0, 0, LOWORD(static_cast<uint32_t>(lParam)), HIWORD(static_cast<uint32_t>(lParam))};
          AdjustWindowRectEx(&r, a->style, FALSE, a->exStyle);
          SetWindowPos(st->active, 0, r.left, r.top, W(r), H(r), SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    case WM_SETFOCUS:
      // The client passes the focus on to the active child, unless that child is minimised.
      if (st && st->active && Get(st->active) && !IsIconic(st->active)) SetFocus(st->active);
      return 0;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

bool IsMdiClient(HWND hwnd) {
  auto w = Get(hwnd);
  return w && w->mdi != nullptr;
}

HWND MdiActiveChild(HWND client) {
  auto st = StateOf(client);
  return st ? st->active : 0;
}

// The list is cleaned and renumbered before a successor is activated. The active handle is cleared
// first, so Activate sends no message to the destroyed child.
void MdiChildDestroyed(HWND client, HWND child) {
  auto st = StateOf(client);
  if (!st) return;
  auto& list = st->children;
  list.erase(std::remove(list.begin(), list.end(), child), list.end());
  Renumber(client);
  if (st->active == child) {
    st->active = 0;
    // The next child in Z-order becomes active.
    auto cw = Get(client);
    if (cw) {
      // The loop ends right after Activate, which can reorder the very list being walked.
      for (HWND h : cw->children) {
        auto c = Get(h);
        if (c && (c->style & WS_VISIBLE)) {
          Activate(client, h);
          break;
        }
      }
    }
  }
  // Needed also when no visible child is left or an inactive one went, since Activate does not run
  // then.
  RebuildEntries(client);
}

void MdiChildTextChanged(HWND child) {
  HWND client = GetParent(child);
  if (IsMdiClient(client)) RebuildEntries(client);
}

void EnsureSystemClasses() {
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &MdiClientProc;
  // A class brush given as a system colour is the index plus one, so that index 0 differs from no
  // brush.
  wc.hbrBackground = COLOR_APPWORKSPACE + 1;
  wc.lpszClassName = kMdiClientClass;
  RegisterClassA(&wc);
}

}  // namespace wm

// A window whose parent is not an MDI client gets plain default handling.
LRESULT DefMDIChildProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND client = GetParent(hwnd);
  if (!wm::IsMdiClient(client)) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CHILDACTIVATE:
      wm::Activate(client, hwnd);
      return 0;
    case WM_SETFOCUS:
      // Focus reaching a child by any route makes it the active one.
      if (wm::MdiActiveChild(client) != hwnd) wm::Activate(client, hwnd);
      return 0;
    case WM_CLOSE: SendMessageA(client, WM_MDIDESTROY, static_cast<WPARAM>(hwnd), 0); return 0;
    case WM_SETTEXT: {
      // The text is stored first, because rebuilding the entries reads it back from the window.
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      wm::MdiChildTextChanged(hwnd);
      HWND frame = GetParent(client);
      if (IsZoomed(hwnd) && frame) SendMessageA(frame, WM_NCPAINT, 1, 0);
      return r;
    }
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system and must be masked off
      // before comparing.
      switch (wParam & 0xFFF0) {
        case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, 0, 0); return 0;
        case SC_PREVWINDOW: SendMessageA(client, WM_MDINEXT, 0, 1); return 0;
        case SC_MAXIMIZE: SendMessageA(client, WM_MDIMAXIMIZE, static_cast<WPARAM>(hwnd), 0); return 0;
        case SC_RESTORE: SendMessageA(client, WM_MDIRESTORE, static_cast<WPARAM>(hwnd), 0); return 0;
        default: break;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SIZE: {
      LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
      // The entries hold no size, but the rebuild calls the listener, which can then react to a
      // child being maximised or restored.
      wm::RebuildEntries(client);
      return r;
    }
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

LRESULT DefFrameProcA(HWND hwnd, HWND client, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto st = wm::StateOf(client);
  switch (msg) {
    case WM_COMMAND:
      // A high word of 0 marks a menu command, as opposed to an accelerator or a control
      // notification.
      if (st && HIWORD(wParam) == 0) {
        UINT id = LOWORD(wParam);
        // With firstId 100 and 12 children, 100 to 108 switch windows here, while 109 falls
        // through to default handling.
        if (id >= st->firstId && id < st->firstId + st->children.size() && id < st->firstId + 9) {
          HWND child = st->children[id - st->firstId];
          SendMessageA(client, WM_MDIACTIVATE, static_cast<WPARAM>(child), 0);
          return 0;
        }
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SETFOCUS:
      // The client in turn hands the focus to its active child.
      if (client && wm::Get(client)) SetFocus(client);
      return 0;
    case WM_SIZE:
      if (client && wm::Get(client)) {
        // Resizing the client sends it WM_SIZE, where it refits a maximised child.
        MoveWindow(client, 0, 0, LOWORD(static_cast<uint32_t>(lParam)), HIWORD(static_cast<uint32_t>(lParam)), TRUE);
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_SYSCOMMAND:
      // The maximised child's own system commands come through the frame.
      if (st && st->active && IsZoomed(st->active) && (wParam & 0xFFF0) == SC_RESTORE && lParam == 0) {
        // Only SC_RESTORE with lParam 0 is redirected to the child; other commands act on the
        // frame itself.
        SendMessageA(client, WM_MDIRESTORE, static_cast<WPARAM>(st->active), 0);
        return 0;
      }
      return DefWindowProcA(hwnd, msg, wParam, lParam);
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

// TRUE means the key was used and the caller should not dispatch the message. Handles Ctrl+F4, and
// Ctrl+F6 or Ctrl+Tab, with Shift for the opposite direction.
BOOL TranslateMDISysAccel(HWND client, const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  HWND active = wm::MdiActiveChild(client);
  if (!active || !IsWindowEnabled(active)) return FALSE;
  // GetKeyState is negative while a key is down, so this asks for Ctrl held and Alt released.
  if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return FALSE;
  WPARAM cmd = 0;
  if (msg->wParam == VK_F4) {
    cmd = SC_CLOSE;
  } else if (msg->wParam == VK_F6 || msg->wParam == VK_TAB) {
    cmd = GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW;
  } else {
    return FALSE;
  }
  // Goes to the child, whose DefMDIChildProcA turns next and previous into WM_MDINEXT for the
  // client.
  SendMessageA(active, WM_SYSCOMMAND, cmd, msg->wParam);
  return TRUE;
}

HWND CreateMDIWindowA(const char* className, const char* title, DWORD style, int x, int y, int width, int height,
                      HWND client, HINSTANCE instance, LPARAM lParam) {
  // The structure and both strings must outlive the message, which carries only addresses; as
  // locals they last until SendMessageA has returned.
  MessageBlock<MDICREATESTRUCTA> mcs;
  SpaceString cls(className ? className : "");
  SpaceString text(title ? title : "");
  if (!mcs) return 0;
  mcs->szClass = cls.addr();
  mcs->szTitle = text.addr();
  mcs->hOwner = instance;
  mcs->x = x;
  mcs->y = y;
  mcs->cx = width;
  mcs->cy = height;
  mcs->style = style;
  mcs->lParam = lParam;
  return static_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, mcs.lparam()));
}

// Answers a copy, which later rebuilds do not change.
std::vector<MdiMenuEntry> MdiWindowMenuEntries(HWND client) {
  auto st = wm::StateOf(client);
  return st ? st->entries : std::vector<MdiMenuEntry>{};
}

HMENU MdiWindowMenu(HWND client) {
  auto st = wm::StateOf(client);
  return st ? st->windowMenu : 0;
}

UINT MdiFirstChildId(HWND client) {
  auto st = wm::StateOf(client);
  return st ? st->firstId : 0;
}

HMENU MdiFrameMenu(HWND client) {
  auto st = wm::StateOf(client);
  return st ? st->frameMenu : 0;
}

// One listener serves all clients, and null turns notification off. A caller can keep the answer
// to put the old listener back.
MdiMenuListener SetMdiMenuListener(MdiMenuListener listener) {
  return std::exchange(wm::menuListener, listener);
}

}  // namespace host
