/*
 * Runs the modal loop in which the user works a menu bar, a system menu or a free popup menu.
 * RunMenuMode and TrackPopupMenuEx each set up a Tracker on their stack; Begin publishes it in
 * `current`, RunLoop pulls messages and hands them to the mouse, key and character handlers, and
 * Finish takes the popups down and posts the chosen command. Open popups form a stack of levels,
 * the deepest last. The handlers end the loop by setting `done`, through Cancel or Choose.
 * Messages to the owner are sent synchronously, and its handler may end the session or destroy the
 * owner, so `done` is tested again after such calls.
 */
#include "host/user/menu_tracking.h"

#include <algorithm>
#include <functional>

#include "host/gdi/dc.h"
#include "host/kernel/errors.h"
#include "host/user/activation.h"
#include "host/user/mdi.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_drawing.h"
#include "host/user/menu_mdi.h"
#include "host/user/menu_model.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/metrics.h"
#include "host/user/nonclient.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "host/user/window_constants.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// This is the class name the platform itself uses for its menu windows.
constexpr const char* kPopupClass = "#32768";

LONG W(const RECT& r) { return r.right - r.left; }
LONG H(const RECT& r) { return r.bottom - r.top; }

// One open popup. Level 0 is the outermost, and each further level was opened by an item of the
// one before it. The screen rectangles in `items` are computed once, when the popup opens.
struct Level {
  HMENU menu = 0;
  HWND window = 0;
  RECT rect{};
  std::vector<RECT> items;  // screen
  PopupMenuLayout layout;
  int selected = -1;
  int openedFrom = -1;  // the item of the level before that opened this one
  bool system = false;  // the menu is a system menu
  HWND sysWindow = 0;   // the window whose system menu this chain belongs to
};

// One place on the bar that can be selected: the system box or an item of the bar menu. The index
// in Tracker::bar is not the item's position in the menu, because the system box comes first and
// separators are left out: with a system box, menu item 0 is entry 1. Use view.position for menu
// calls.
struct BarEntry {
  MenuBarEntryView view;
  HWND sysWindow = 0;
};

struct Tracker {
  HWND owner = 0;
  // Stays 0 for child windows and free popups, which have no bar to highlight.
  HWND barWindow = 0;
  HMENU barMenu = 0;
  bool popupOnly = false;
  UINT flags = 0;
  // Cleared by TPM_NONOTIFY. It mutes what goes through Notify; the final command is posted
  // directly by Finish and does not depend on it.
  bool notify = true;
  std::vector<BarEntry> bar;
  // An index into `bar`, not a menu position; -1 when nothing is selected.
  int barSel = -1;
  std::vector<Level> levels;
  bool done = false;
  // Set by an Alt press seen inside the loop. Without it, releasing the Alt key that started menu
  // mode would end it at once.
  bool altDownSeen = false;
  bool mouseInput = false;  // the last input was the mouse's
  MenuLoopResult result;
};

// Set from Begin to Finish. The popup window procedure, EndMenu and the query calls reach the
// session through it, and a second session is refused while it is set.
Tracker* current = nullptr;
MenuLoopResult lastResult;
uint64_t loopsEnded = 0;

// The hook lives in a function-local static, so it is constructed on first use and can be set from
// another file's static initialiser.
std::function<void(const MenuLoopResult&)>& EndHook() {
  static std::function<void(const MenuLoopResult&)> hook;
  return hook;
}

std::function<void()>& IdleHook() {
  static std::function<void()> hook;
  return hook;
}

// ---- Messages.

bool OwnerAlive(Tracker& t) {
  // A vanished owner ends the session with an empty result, so a choice that was already recorded
  // is dropped too and no command is posted.
  if (wm::Get(t.owner)) return true;
  t.done = true;
  t.result = MenuLoopResult{};
  return false;
}

// Answers 0 when notifications are muted or the owner is gone, which callers can't tell from a
// handler that returned 0.
LRESULT Notify(Tracker& t, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!t.notify || !OwnerAlive(t)) return 0;
  LRESULT r = SendMessageA(t.owner, msg, wParam, lParam);
  // The handler may have destroyed the owner, so it is checked again to set `done` before the
  // caller goes on.
  OwnerAlive(t);
  return r;
}

// Builds the item's part of the flags word of WM_MENUSELECT; callers add the highlight and mouse
// bits.
UINT ItemFlags(const MenuItemView& it) {
  UINT f = (it.state & (MF_GRAYED | MF_DISABLED | MF_CHECKED)) | (it.type & (MF_BITMAP | MF_OWNERDRAW));
  if (it.submenu) f |= MF_POPUP;
  if (it.submenu && IsSystemMenu(it.submenu)) f |= MF_SYSMENU;
  return f;
}

// Gives a copy, so it stays usable after the owner changes the menu. An index of -1, one past the
// end or a destroyed menu gives nullopt, so callers may pass an empty selection.
std::optional<MenuItemView> ItemOf(HMENU menu, int index) {
  auto items = MenuItems(menu);
  if (!items || index < 0 || static_cast<size_t>(index) >= items->size()) return std::nullopt;
  return (*items)[static_cast<size_t>(index)];
}

int ItemCount(HMENU menu) {
  auto items = MenuItems(menu);
  return items ? static_cast<int>(items->size()) : 0;
}

// The next item from `from` in direction `dir` that is not a separator
// (wrapping), -1 when there is none.
int NextSelectable(HMENU menu, int from, int dir) {
  auto items = MenuItems(menu);
  if (!items || items->empty()) return -1;
  int n = static_cast<int>(items->size());
  int i = from;
  // Taking n steps tries `from` itself last, so a menu with one selectable item answers that item
  // again. Greyed items count as selectable here.
  for (int step = 0; step < n; ++step) {
    // From -1 the walk enters at the first item, or at the last when going up. Adding n keeps the
    // sum from going negative: with 5 items, going up from 0 gives (0 - 1 + 5) % 5 = 4.
    i = (i < 0) ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
    if (!(*items)[static_cast<size_t>(i)].separator()) return i;
  }
  return -1;
}

// ---- Popup windows.

void PaintLevel(const Level& lv) {
  // Draws at once on a window DC instead of invalidating, so a new selection shows without waiting
  // for WM_PAINT.
  if (!lv.window) return;
  HDC dc = GetDC(lv.window);
  if (!dc) return;
  PaintPopupMenu(dc, lv.menu, lv.layout, lv.selected);
  ReleaseDC(lv.window, dc);
}

LRESULT PopupProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint pair validates the window; without it WM_PAINT would keep coming. The
      // drawing follows through PaintLevel, on a DC of its own.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      if (current) {
        for (const Level& lv : current->levels) {
          if (lv.window == hwnd) PaintLevel(lv);
        }
      }
      return 0;
    }
    // Reports the background as erased, since PaintLevel draws the popup's contents.
    case WM_ERASEBKGND: return 1;
    // A click on a popup must not take the activation away from the owner's window.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

void EnsurePopupClass() {
  WNDCLASSA existing;
  if (GetClassInfoA(0, kPopupClass, &existing)) return;
  WNDCLASSA wc;
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = &PopupProc;
  wc.lpszClassName = kPopupClass;
  RegisterClassA(&wc);
}

HWND CreatePopupWindow(const RECT& r) {
  EnsurePopupClass();
  HWND h = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kPopupClass, "", WS_POPUP, r.left, r.top, W(r), H(r), 0,
                           0, 0, 0);
  // Shown without activation, so the keyboard focus stays where it was while the menu is open.
  if (h) SetWindowPos(h, HWND_TOPMOST, r.left, r.top, W(r), H(r), SWP_SHOWWINDOW | SWP_NOACTIVATE);
  return h;
}

// Uses the whole monitor and not its work area, so a menu may cover the taskbar.
RECT MonitorAt(POINT p) {
  MONITORINFO mi;
  if (GetMonitorInfoA(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi)) return mi.rcMonitor;
  return VirtualScreenRect();
}

// Keeps a rectangle of the given size on the monitor.
RECT ClampToMonitor(RECT r, const RECT& mon) {
  LONG w = W(r), h = H(r);
  // The right and bottom edges are handled first and the left and top last, so a popup larger than
  // the monitor keeps its top left corner visible. A popup 900 high on a monitor from 0 to 800
  // gets top -100, which is then raised to 0.
  if (r.right > mon.right) r.left = mon.right - w;
  if (r.bottom > mon.bottom) r.top = mon.bottom - h;
  r.left = std::max(r.left, mon.left);
  r.top = std::max(r.top, mon.top);
  return RECT{r.left, r.top, r.left + w, r.top + h};
}

// ---- Levels.

void CloseLevelsFrom(Tracker& t, size_t from) {
  // `from` is the number of levels that stay open: 0 closes them all. The deepest goes first.
  while (t.levels.size() > from) {
    HWND h = t.levels.back().window;
    // The level leaves the stack before its window is destroyed, so messages handled during the
    // destruction no longer find it.
    t.levels.pop_back();
    if (h && IsWindow(h)) DestroyWindow(h);
  }
}

void SelectItem(Tracker& t, size_t li, int index, bool mouse) {
  if (li >= t.levels.size()) return;
  Level& lv = t.levels[li];
  // Mouse moves within one item end here, so the owner gets one WM_MENUSELECT per change and not
  // one per move.
  if (lv.selected == index) return;
  // Must be stored before PaintLevel, which reads the selection from the level. An index of -1
  // clears the highlight, and no message follows because ItemOf finds nothing.
  lv.selected = index;
  PaintLevel(lv);
  auto it = ItemOf(lv.menu, index);
  if (!it) return;
  UINT flags = ItemFlags(*it) | MF_HILITE | (mouse ? MF_MOUSESELECT : 0) | (lv.system ? MF_SYSMENU : 0);
  // WM_MENUSELECT names a popup item by its position and a command item by its id.
  UINT low = it->submenu ? static_cast<UINT>(index) : it->id;
  HMENU menu = lv.menu;
  Notify(t, WM_MENUSELECT, MAKELONG(low, flags), static_cast<LPARAM>(menu));
}

void SelectBar(Tracker& t, int index, bool mouse) {
  if (t.barSel == index) return;
  t.barSel = index;
  // The system box is not an item of the bar menu, so selecting it takes the highlight off the
  // bar.
  bool onBar = index >= 0 && !t.bar[static_cast<size_t>(index)].view.system;
  if (t.barWindow) SetMenuBarHighlight(t.barWindow, onBar ? t.bar[static_cast<size_t>(index)].view.position : -1);
  if (index < 0) return;
  const BarEntry& e = t.bar[static_cast<size_t>(index)];
  UINT flags = MF_HILITE | (mouse ? MF_MOUSESELECT : 0);
  if (e.view.system) {
    Notify(t, WM_MENUSELECT, MAKELONG(0, flags | MF_POPUP | MF_SYSMENU), static_cast<LPARAM>(e.view.popup));
    return;
  }
  auto it = ItemOf(t.barMenu, e.view.position);
  if (!it) return;
  UINT low = it->submenu ? static_cast<UINT>(e.view.position) : it->id;
  Notify(t, WM_MENUSELECT, MAKELONG(low, flags | ItemFlags(*it)), static_cast<LPARAM>(t.barMenu));
}

// Opens `menu` as the next level; `place` turns the popup's size into its
// screen rectangle.
void OpenPopup(Tracker& t, HMENU menu, int position, bool system, HWND sysWindow, int openedFrom,
               const std::function<RECT(SIZE)>& place, bool selectFirst) {
  // System menu items are updated before WM_INITMENUPOPUP goes out, so changes the owner makes in
  // its handler come last.
  if (system) UpdateSystemMenuFor(sysWindow, menu);
  Notify(t, WM_INITMENUPOPUP, static_cast<WPARAM>(menu), static_cast<LPARAM>(MAKELONG(static_cast<UINT>(position), system ? 1 : 0)));
  // The handler may have ended the session or destroyed the menu. The layout has to wait until
  // after it as well, because owners often add or grey items there.
  if (t.done || !IsMenu(menu)) return;
  Level lv;
  lv.menu = menu;
  lv.system = system;
  lv.sysWindow = sysWindow;
  lv.openedFrom = openedFrom;
  lv.layout = LayoutPopupMenu(menu);
  lv.rect = place(lv.layout.size);
  for (RECT r : lv.layout.items) {
    // The layout's rectangles are relative to the popup. With the popup at left 100, an item at
    // left 3 is stored at 103, ready to compare with mouse positions.
    OffsetRect(&r, lv.rect.left, lv.rect.top);
    lv.items.push_back(r);
  }
  lv.window = CreatePopupWindow(lv.rect);
  t.levels.push_back(std::move(lv));
  // A WM_PAINT handled while the window is being created finds no level for it yet, so the first
  // picture is drawn here, once the level is on the stack.
  PaintLevel(t.levels.back());
  if (selectFirst) SelectItem(t, t.levels.size() - 1, NextSelectable(menu, -1, 1), false);
}

void OpenBarEntry(Tracker& t, int index, bool selectFirst, bool mouse) {
  if (index < 0 || static_cast<size_t>(index) >= t.bar.size()) return;
  CloseLevelsFrom(t, 0);
  SelectBar(t, index, mouse);
  if (t.done) return;
  const BarEntry& e = t.bar[static_cast<size_t>(index)];
  HMENU popup = e.view.popup;
  // An entry without a popup is highlighted and nothing more; ChooseBarEntry runs it on button
  // release, Enter or its mnemonic.
  if (!popup || !IsMenu(popup)) return;
  if (!e.view.system) {
    auto it = ItemOf(t.barMenu, e.view.position);
    if (it && it->disabled()) return;  // a greyed entry is highlighted but does not open
  }
  // A popup on the bar can itself be marked as a system menu, and its commands then go to the
  // window that WindowOfSystemMenu returns.
  bool system = e.view.system || IsSystemMenu(popup);
  HWND sysWindow = e.view.system ? e.sysWindow : WindowOfSystemMenu(popup, t.owner);
  RECT anchor = e.view.rect;
  auto place = [anchor](SIZE s) {
    RECT mon = MonitorAt(POINT{anchor.left, anchor.bottom});
    RECT r{anchor.left, anchor.bottom, anchor.left + s.cx, anchor.bottom + s.cy};
    // Opens above the entry when there is no room below but enough above. For an entry from 700 to
    // 720, a popup 200 high and a monitor ending at 800, the bottom would be 920, so it is moved
    // to 500 through 700.
    if (r.bottom > mon.bottom && anchor.top - s.cy >= mon.top) OffsetRect(&r, 0, anchor.top - s.cy - r.top);
    return ClampToMonitor(r, mon);
  };
  OpenPopup(t, popup, e.view.system ? 0 : e.view.position, system, sysWindow, -1, place, selectFirst);
}

void OpenSubmenu(Tracker& t, size_t li, int index, bool selectFirst, bool mouse) {
  if (li >= t.levels.size()) return;
  // This item's submenu is already open, so it stays and just the deeper levels close. That spares
  // closing and reopening it with each mouse move over the item.
  if (t.levels.size() > li + 1 && t.levels[li + 1].openedFrom == index) {
    CloseLevelsFrom(t, li + 2);
    if (selectFirst && t.levels[li + 1].selected < 0) {
      SelectItem(t, li + 1, NextSelectable(t.levels[li + 1].menu, -1, 1), false);
    }
    return;
  }
  CloseLevelsFrom(t, li + 1);
  SelectItem(t, li, index, mouse);
  if (t.done) return;
  auto it = ItemOf(t.levels[li].menu, index);
  // An item without a live submenu, or a greyed one, has been highlighted by now but opens
  // nothing.
  if (!it || !it->submenu || !IsMenu(it->submenu) || it->disabled()) return;
  RECT parent = t.levels[li].rect;
  RECT item = t.levels[li].items[static_cast<size_t>(index)];
  int border = GetMenuMetrics().border;
  auto place = [parent, item, border](SIZE s) {
    RECT mon = MonitorAt(POINT{parent.right, item.top});
    // The submenu overlaps its parent by one border width: with the parent's right edge at 300 and
    // a border of 3 it starts at 297.
    RECT r{parent.right - border, item.top - border, parent.right - border + s.cx, item.top - border + s.cy};
    // With no room to the right it goes to the left side, its right edge one border width inside
    // the parent's left edge. ClampToMonitor then covers the case where neither side fits.
    if (r.right > mon.right) OffsetRect(&r, parent.left + border - s.cx - r.left, 0);
    return ClampToMonitor(r, mon);
  };
  bool system = IsSystemMenu(it->submenu);
  // An ordinary submenu inherits the window from its parent level.
  HWND sysWindow = system ? WindowOfSystemMenu(it->submenu, t.owner) : t.levels[li].sysWindow;
  OpenPopup(t, it->submenu, index, system, sysWindow, index, place, selectFirst);
}

// ---- Ending.

void Cancel(Tracker& t) {
  // Clears the result too, so the loop ends as if nothing had been chosen. The popups stay up
  // until Finish.
  t.done = true;
  t.result = MenuLoopResult{};
}

// Records the choice and does no more; Finish posts the command once the popups are closed and the
// capture is released.
void Choose(Tracker& t, HMENU menu, int position, UINT id, bool system, HWND sysWindow) {
  t.done = true;
  t.result.chosen = true;
  t.result.id = id;
  t.result.menu = menu;
  t.result.position = position;
  t.result.systemCommand = system;
  t.result.target = system ? sysWindow : t.owner;
}

void ChooseLevelItem(Tracker& t, size_t li, int index, bool mouse) {
  if (li >= t.levels.size()) return;
  auto it = ItemOf(t.levels[li].menu, index);
  if (!it || it->separator()) return;
  if (it->submenu) {
    // From the keyboard the submenu opens with its first item selected; with the mouse nothing in
    // it is selected yet.
    OpenSubmenu(t, li, index, !mouse, mouse);
    return;
  }
  if (it->disabled()) return;  // greyed items cannot be chosen
  // Items anywhere below a system menu are system commands of its window.
  bool system = t.levels[0].system;
  Choose(t, t.levels[li].menu, index, it->id, system, t.levels[0].sysWindow);
}

void ChooseBarEntry(Tracker& t, int index) {
  const BarEntry& e = t.bar[static_cast<size_t>(index)];
  // Entries with a popup act on the press, so the button release that follows leaves the popup
  // open.
  if (e.view.popup) return;
  auto it = ItemOf(t.barMenu, e.view.position);
  if (!it || it->disabled() || it->separator()) return;
  // The buttons of a maximised MDI child are that child's system commands.
  bool button = (it->type & MFT_BITMAP) && it->bitmap >= HBMMENU_MBAR_RESTORE && it->bitmap <= HBMMENU_MBAR_MINIMIZE_D;
  // Without such a button or a maximised child this is 0, and the entry becomes an ordinary
  // command for the owner.
  HWND child = button ? MaximizedMdiChild(t.barWindow) : 0;
  Choose(t, t.barMenu, e.view.position, it->id, child != 0, child);
}

// ---- Input.

struct Hit {
  // Each field is -1 when not hit. A level with item -1 means the point is on the popup's edge or
  // on a separator.
  int level = -1;
  int item = -1;
  int bar = -1;
};

Hit HitAt(const Tracker& t, POINT p) {
  Hit h;
  // Searches the deepest popup first because submenus overlap their parents. The decrement inside
  // the test lets the unsigned index run down to 0: two levels are tried as 1, then 0.
  for (size_t li = t.levels.size(); li-- > 0;) {
    const Level& lv = t.levels[li];
    if (!PtInRect(&lv.rect, p)) continue;
    h.level = static_cast<int>(li);
    auto items = MenuItems(lv.menu);
    for (size_t i = 0; i < lv.items.size(); ++i) {
      // The rectangles date from when the popup opened, so the index is checked against the menu
      // as it is now.
      if (PtInRect(&lv.items[i], p) && items && i < items->size() && !(*items)[i].separator()) h.item = static_cast<int>(i);
    }
    return h;
  }
  for (size_t i = 0; i < t.bar.size(); ++i) {
    if (PtInRect(&t.bar[i].view.rect, p)) h.bar = static_cast<int>(i);
  }
  return h;
}

void HoverItem(Tracker& t, size_t li, int index, bool mouse) {
  // A submenu opened from another item closes before the selection moves; the item's own submenu
  // stays.
  if (t.levels.size() > li + 1 && t.levels[li + 1].openedFrom != index) CloseLevelsFrom(t, li + 1);
  SelectItem(t, li, index, mouse);
  if (t.done) return;
  auto it = ItemOf(t.levels[li].menu, index);
  if (it && it->submenu && !it->disabled()) OpenSubmenu(t, li, index, false, mouse);
}

// GetKeyState answers a negative value while the key or button is down.
bool ButtonDown() { return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0; }

void HandleMouse(Tracker& t, const MSG& m) {
  Hit h = HitAt(t, m.pt);
  switch (m.message) {
    case WM_MOUSEMOVE:
      if (h.level >= 0) {
        // On an edge or a separator the earlier selection is kept.
        if (h.item >= 0) HoverItem(t, static_cast<size_t>(h.level), h.item, true);
      } else if (h.bar >= 0 && h.bar != t.barSel && (!t.levels.empty() || ButtonDown())) {
        // Moving along the bar switches entries while a popup is open or a button is held. In
        // keyboard mode with nothing open, passing over the bar changes nothing.
        OpenBarEntry(t, h.bar, false, true);
      }
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
      if (h.level >= 0) {
        if (h.item >= 0) HoverItem(t, static_cast<size_t>(h.level), h.item, true);
      } else if (h.bar >= 0) {
        if (h.bar == t.barSel && !t.levels.empty()) {
          Cancel(t);  // a second click on the open entry closes the menu
        } else {
          OpenBarEntry(t, h.bar, false, true);
        }
      } else {
        Cancel(t);  // a click outside every menu
      }
      return;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // In menu mode either button chooses; a free popup takes the right button if the caller
      // passed TPM_RIGHTBUTTON.
      bool rightAllowed = !t.popupOnly || (t.flags & TPM_RIGHTBUTTON);
      if (m.message == WM_RBUTTONUP && !rightAllowed) return;
      if (h.level >= 0 && h.item >= 0) {
        // Choosing on release lets the user press on the bar, drag to an item and let go.
        ChooseLevelItem(t, static_cast<size_t>(h.level), h.item, true);
      } else if (h.bar >= 0 && h.bar == t.barSel) {
        ChooseBarEntry(t, h.bar);
      }
      return;
    }
    default: return;
  }
}

int WrapBar(const Tracker& t, int from, int dir) {
  int n = static_cast<int>(t.bar.size());
  if (n == 0) return -1;
  // With nothing selected either direction gives entry 0. Otherwise the result wraps: of 4
  // entries, going left from 0 gives (-1 % 4 + 4) % 4 = 3, as -1 % 4 is -1 in C++.
  return ((from < 0 ? 0 : from + dir) % n + n) % n;
}

void MoveOnBar(Tracker& t, int dir) {
  if (t.popupOnly || t.bar.empty()) return;
  // Read before the move, because OpenBarEntry closes the open levels. With a popup open the
  // neighbour's popup opens; otherwise just the highlight moves.
  bool reopen = !t.levels.empty();
  int next = WrapBar(t, t.barSel, dir);
  if (reopen) {
    OpenBarEntry(t, next, true, false);
  } else {
    SelectBar(t, next, false);
  }
}

void HandleKeyDown(Tracker& t, UINT vk) {
  switch (vk) {
    case VK_MENU: t.altDownSeen = true; return;
    case VK_F10: Cancel(t); return;
    case VK_ESCAPE:
      // Escape goes back one step. Closing the last popup of a bar menu leaves the bar entry
      // selected, and the next Escape leaves menu mode; a free popup has no bar to return to and
      // ends at once.
      if (t.levels.empty() || (t.popupOnly && t.levels.size() == 1)) {
        Cancel(t);
      } else {
        CloseLevelsFrom(t, t.levels.size() - 1);
      }
      return;
    case VK_UP:
    case VK_DOWN: {
      int dir = vk == VK_DOWN ? 1 : -1;
      if (!t.levels.empty()) {
        Level& lv = t.levels.back();
        int next = NextSelectable(lv.menu, lv.selected, dir);
        // Moving with the arrows highlights a popup item without opening it, unlike hovering with
        // the mouse.
        if (next >= 0) SelectItem(t, t.levels.size() - 1, next, false);
      } else if (t.barSel >= 0) {
        // On the bar both Up and Down open the selected entry, with its first selectable item
        // highlighted.
        OpenBarEntry(t, t.barSel, true, false);
      }
      return;
    }
    case VK_LEFT:
      if (t.levels.size() > 1) {
        CloseLevelsFrom(t, t.levels.size() - 1);
      } else {
        MoveOnBar(t, -1);
      }
      return;
    case VK_RIGHT:
      if (!t.levels.empty()) {
        const Level& lv = t.levels.back();
        auto it = ItemOf(lv.menu, lv.selected);
        // Right opens the selected submenu. On other items, at any depth, it moves on to the next
        // bar entry.
        if (it && it->submenu && !it->disabled()) {
          OpenSubmenu(t, t.levels.size() - 1, lv.selected, true, false);
          return;
        }
      }
      MoveOnBar(t, 1);
      return;
    case VK_RETURN:
      if (!t.levels.empty()) {
        const Level& lv = t.levels.back();
        if (lv.selected >= 0) ChooseLevelItem(t, t.levels.size() - 1, lv.selected, false);
      } else if (t.barSel >= 0) {
        if (t.bar[static_cast<size_t>(t.barSel)].view.popup) {
          OpenBarEntry(t, t.barSel, true, false);
        } else {
          ChooseBarEntry(t, t.barSel);
        }
      }
      return;
    default: return;
  }
}

void HandleKeyUp(Tracker& t, UINT vk) {
  if (vk == VK_MENU && t.altDownSeen) Cancel(t);  // Alt pressed again leaves menu mode
}

// A typed character: the items whose mnemonic it is.  Answers false when
// nothing matched and WM_MENUCHAR did not help.
bool HandleChar(Tracker& t, char c) {
  // Enter, Escape and Tab also arrive here as characters, after their key press has been handled,
  // so control characters and the space are swallowed without a beep. The cast keeps 1252 letters
  // above 127 from comparing as negative.
  if (static_cast<unsigned char>(c) <= ' ') return true;
  bool onBar = t.levels.empty() && !t.popupOnly;
  if (!onBar && t.levels.empty()) return true;
  // Holds indices into `bar` when on the bar, and item positions when in a popup.
  std::vector<int> matches;
  HMENU menu = 0;
  if (onBar) {
    menu = t.barMenu;
    for (size_t i = 0; i < t.bar.size(); ++i) {
      if (t.bar[i].view.system) continue;
      auto it = ItemOf(t.barMenu, t.bar[i].view.position);
      if (it && MenuMnemonicMatches(it->text, c)) matches.push_back(static_cast<int>(i));
    }
  } else if (!t.levels.empty()) {
    menu = t.levels.back().menu;
    auto items = MenuItems(menu);
    for (size_t i = 0; items && i < items->size(); ++i) {
      if (!(*items)[i].separator() && MenuMnemonicMatches((*items)[i].text, c)) matches.push_back(static_cast<int>(i));
    }
  }
  if (matches.empty()) {
    UINT kind = onBar ? 0 : (t.levels.back().system ? MF_SYSMENU : MF_POPUP);
    LRESULT r = Notify(t, WM_MENUCHAR, MAKELONG(static_cast<unsigned char>(c), kind), static_cast<LPARAM>(menu));
    if (t.done) return true;
    // The owner answers WM_MENUCHAR with an action in the high word and an item position in the
    // low word. Execute and select are taken for an open popup, not for the bar.
    UINT answer = HIWORD(static_cast<uint32_t>(r));
    int item = static_cast<int>(LOWORD(static_cast<uint32_t>(r)));
    if (answer == MNC_CLOSE) {
      Cancel(t);
      return true;
    }
    if ((answer == MNC_EXECUTE || answer == MNC_SELECT) && !onBar && item < ItemCount(menu)) {
      SelectItem(t, t.levels.size() - 1, item, false);
      if (answer == MNC_EXECUTE) ChooseLevelItem(t, t.levels.size() - 1, item, false);
      return true;
    }
    MessageBeep(0);
    // RunMenuMode leaves menu mode on this answer; RunLoop ignores it and the menu stays open.
    return false;
  }
  if (onBar) {
    int index = matches.front();
    if (matches.size() > 1) {
      // A mnemonic shared by several entries steps through them without opening any. With matches
      // 1, 4 and 6, the selection goes from 4 to 6 and from 6 back to 1.
      auto after = std::find_if(matches.begin(), matches.end(), [&](int i) { return i > t.barSel; });
      SelectBar(t, after == matches.end() ? matches.front() : *after, false);
      return true;
    }
    if (t.bar[static_cast<size_t>(index)].view.popup) {
      OpenBarEntry(t, index, true, false);
    } else {
      SelectBar(t, index, false);
      ChooseBarEntry(t, index);
    }
    return true;
  }
  size_t li = t.levels.size() - 1;
  if (matches.size() > 1) {
    int sel = t.levels[li].selected;
    auto after = std::find_if(matches.begin(), matches.end(), [&](int i) { return i > sel; });
    SelectItem(t, li, after == matches.end() ? matches.front() : *after, false);
    return true;
  }
  // A single match is highlighted and then run at once, or its submenu opened.
  SelectItem(t, li, matches.front(), false);
  // The owner's WM_MENUSELECT handler may have ended the session, and choosing now would turn that
  // into a choice.
  if (!t.done) ChooseLevelItem(t, li, matches.front(), false);
  return true;
}

// ---- The loop.

void RunLoop(Tracker& t) {
  while (!t.done) {
    if (!OwnerAlive(t)) break;
    // The loop depends on the owner holding the capture, which sends mouse input from other
    // windows' areas to this thread's queue as well.
    if (GetCapture() != t.owner) {
      Cancel(t);  // another window took the mouse
      break;
    }
    if (!HasPendingMessages()) {
      // Goes out each time the queue runs empty, before the loop waits for the next message.
      Notify(t, WM_ENTERIDLE, MSGF_MENU, static_cast<LPARAM>(t.levels.empty() ? 0 : t.levels.back().window));
      if (t.done) break;
      if (IdleHook()) {
        // Calls a copy, so that a hook which replaces itself through SetMenuIdleHook does not
        // destroy the function while it runs.
        auto hook = IdleHook();
        hook();
      }
      if (t.done) break;
    }
    MSG m;
    if (!GetMessageA(&m, 0, 0, 0)) {
      // GetMessage has consumed WM_QUIT. Posting it again lets the program's outer loop see it
      // after the menu has closed.
      PostQuitMessage(static_cast<int>(m.wParam));
      Cancel(t);
      break;
    }
    bool isMouse = m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST;
    // Other messages, such as timers and paints, leave the flag as it was. Finish uses it to pick
    // the position sent with a system command.
    if (isMouse || (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST)) t.mouseInput = isMouse;
    if (isMouse) {
      HandleMouse(t, m);
    } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
      // Puts the character message in the queue, so mnemonics reach HandleChar on a later turn of
      // the loop.
      TranslateMessage(&m);
      HandleKeyDown(t, static_cast<UINT>(m.wParam));
    } else if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) {
      HandleKeyUp(t, static_cast<UINT>(m.wParam));
    } else if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      HandleChar(t, static_cast<char>(m.wParam));
    } else if (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK) {
      // Non-client mouse input cannot arrive while the owner has the capture.
    } else {
      // The remaining messages go to their windows, so painting and timers carry on while the menu
      // is open.
      DispatchMessageA(&m);
    }
  }
}

void Begin(Tracker& t, HMENU initMenu) {
  // Set before the first notification, so a handler of WM_ENTERMENULOOP or WM_INITMENU can already
  // call EndMenu and can't start a second session.
  current = &t;
  SetCapture(t.owner);
  Notify(t, WM_ENTERMENULOOP, t.popupOnly ? TRUE : FALSE, 0);
  Notify(t, WM_INITMENU, static_cast<WPARAM>(initMenu), 0);
}

void Finish(Tracker& t) {
  // The popups go first, while `current` is still set; the owner is told next, and the command is
  // posted last.
  CloseLevelsFrom(t, 0);
  if (t.barWindow && wm::Get(t.barWindow)) SetMenuBarHighlight(t.barWindow, -1);
  // The capture is released if the owner still has it, so a window that took it over keeps it.
  if (wm::Get(t.owner) && GetCapture() == t.owner) ReleaseCapture();
  if (wm::Get(t.owner)) {
    // Flags of 0xFFFF with a menu of 0 are the platform's sign that the menu has closed.
    Notify(t, WM_MENUSELECT, MAKELONG(0, 0xFFFF), 0);
    Notify(t, WM_EXITMENULOOP, t.popupOnly ? TRUE : FALSE, 0);
  }
  // Cleared before the end hook runs, so the hook may start another menu.
  current = nullptr;
  t.result.loop = ++loopsEnded;
  lastResult = t.result;
  // With TPM_RETURNCMD the caller gets the id as the return value, so posting it too would run the
  // command twice.
  bool post = t.result.chosen && IsWindow(t.result.target) && !(t.popupOnly && (t.flags & TPM_RETURNCMD));
  if (post && t.result.systemCommand) {
    // The cursor position when chosen with the mouse, else 0.
    DWORD pos = t.mouseInput ? GetMessagePos() : 0;
    PostMessageA(t.result.target, WM_SYSCOMMAND, t.result.id, static_cast<LPARAM>(pos));
  } else if (post) {
    // A high word of 0 marks the command as coming from a menu.
    PostMessageA(t.result.target, WM_COMMAND, MAKELONG(t.result.id, 0), 0);
  }
  if (EndHook()) {
    // A copy again, as the hook may replace itself while it runs.
    auto hook = EndHook();
    hook(t.result);
  }
}

RECT SystemBoxRect(HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return RECT{};
  NonClientLayout l = ComputeNonClientLayout(hwnd);
  // A window without a system box gets a one-pixel anchor at the frame's corner, or at the left
  // end of the caption if it has one, so that the menu opens below the caption.
  RECT r = IsRectEmpty(&l.sysBox) ? RECT{l.frame.left, l.frame.top, l.frame.left + 1, l.frame.top + 1} : l.sysBox;
  if (IsRectEmpty(&l.sysBox) && !IsRectEmpty(&l.caption)) r = RECT{l.caption.left, l.caption.top, l.caption.left + 1, l.caption.bottom};
  RECT wr = wm::WindowRectScreen(*w);
  // The layout is relative to the window; the entries on the bar are kept in screen coordinates.
  OffsetRect(&r, wr.left, wr.top);
  return r;
}

void BuildBar(Tracker& t, HWND hwnd) {
  auto w = wm::Get(hwnd);
  if (!w) return;
  // The system entry goes in first. RunMenuMode relies on that when it looks for the first real
  // menu entry.
  if (w->style & WS_SYSMENU) {
    BarEntry e;
    e.view.system = true;
    e.view.popup = WindowSystemMenu(hwnd);
    e.view.rect = SystemBoxRect(hwnd);
    e.sysWindow = hwnd;
    if (e.view.popup) t.bar.push_back(e);
  }
  // For a child window this field holds the control id, not a menu handle.
  if ((w->style & WS_CHILD) || !IsMenu(w->menuOrId)) return;
  t.barMenu = w->menuOrId;
  RECT bar = MenuBarRectScreen(hwnd);
  MenuBarLayout layout = WindowMenuBarLayout(hwnd);
  auto items = MenuItems(t.barMenu);
  // Stops at the shorter of the two lists, so an item without a rectangle gets no entry.
  for (size_t i = 0; items && i < items->size() && i < layout.items.size(); ++i) {
    const MenuItemView& it = (*items)[i];
    if (it.separator()) continue;
    BarEntry e;
    e.view.position = static_cast<int>(i);
    // An item whose submenu has been destroyed counts as having no popup.
    e.view.popup = (it.submenu && IsMenu(it.submenu)) ? it.submenu : 0;
    e.view.id = it.id;
    e.view.rect = layout.items[i];
    OffsetRect(&e.view.rect, bar.left, bar.top);
    e.sysWindow = hwnd;
    t.bar.push_back(e);
  }
}

int SystemEntry(const Tracker& t) {
  for (size_t i = 0; i < t.bar.size(); ++i) {
    if (t.bar[i].view.system) return static_cast<int>(i);
  }
  return -1;
}

// Initialised with a constant, so it already reads false when another file's static initialiser
// calls EnsureMenuHooks first.
bool hooksInstalled = false;

void InstallHooks() {
  hooksInstalled = true;
  SetMenuModeHandler(&RunMenuMode);
  SetMdiMenuListener(&SyncMdiFrameMenus);
}

// Menu mode works from the start of the program, before any menu call.
const bool kInstalledAtStart = (InstallHooks(), true);

}  // namespace

void EnsureMenuHooks() {
  if (!hooksInstalled) InstallHooks();
}

void RunMenuMode(const MenuModeRequest& request) {
  if (current) return;
  HWND hwnd = request.window;
  auto w = wm::Get(hwnd);
  if (!w || !IsWindowEnabled(hwnd)) return;
  Tracker t;
  t.owner = hwnd;
  // A child window can still show its system menu, but it has no bar.
  t.barWindow = (w->style & WS_CHILD) ? 0 : hwnd;
  BuildBar(t, hwnd);
  int sys = SystemEntry(t);
  int start = -1;
  bool open = false, selectFirst = false, letter = false;
  if (request.mouse) {
    if (request.hitTest == HTSYSMENU) {
      // -1 when the window has no system menu; the call then returns before anything has been sent
      // to the owner.
      start = sys;
    } else {
      for (size_t i = 0; i < t.bar.size(); ++i) {
        if (!t.bar[i].view.system && PtInRect(&t.bar[i].view.rect, request.point)) start = static_cast<int>(i);
      }
    }
    open = true;
  } else if (request.key == ' ' || (request.key == '-' && (w->style & WS_CHILD))) {
    start = sys;
    // Space, or a hyphen for a child window, opens the system menu with its first item selected.
    open = selectFirst = true;
  } else if (request.key == 0) {
    // Key 0 highlights the first menu entry without opening it: entry 1 when the system box is
    // entry 0, or the system box itself if it is all there is.
    start = (sys == 0 && t.bar.size() > 1) ? 1 : (t.bar.empty() ? -1 : 0);
  } else {
    letter = true;
  }
  if (!letter && start < 0) {
    if (request.key) MessageBeep(0);
    return;
  }
  if (letter && t.barMenu == 0) {
    MessageBeep(0);  // no bar whose mnemonics the letter could name
    return;
  }
  HMENU init = (start >= 0 && t.bar[static_cast<size_t>(start)].view.system) ? t.bar[static_cast<size_t>(start)].view.popup
                                                                              : t.barMenu;
  Begin(t, init);
  if (letter) {
    // A letter that matches nothing and gets no help from WM_MENUCHAR cancels here. RunLoop then
    // returns at once, and Finish still sends the closing messages that match those of Begin.
    if (!t.done && !HandleChar(t, static_cast<char>(request.key))) Cancel(t);
  } else if (!t.done) {
    if (open) {
      OpenBarEntry(t, start, selectFirst, request.mouse);
    } else {
      SelectBar(t, start, false);
    }
  }
  RunLoop(t);
  Finish(t);
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
  EnsureMenuHooks();
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (current) {
    SetLastError(ERROR_POPUP_ALREADY_ACTIVE);
    return FALSE;
  }
  Tracker t;
  t.owner = owner;
  t.popupOnly = true;
  t.flags = flags;
  t.notify = !(flags & TPM_NONOTIFY);
  RECT exclude{};
  // An exclusion rectangle counts if the structure has its full size and the rectangle is not
  // empty.
  bool hasExclude = params && params->cbSize >= sizeof(TPMPARAMS) && !IsRectEmpty(&params->rcExclude);
  if (hasExclude) exclude = params->rcExclude;
  auto place = [=](SIZE s) {
    // Left and top alignment are the defaults. With x 500 and a width of 200, centring gives 400
    // and right alignment gives 300.
    LONG left = x, top = y;
    if (flags & TPM_CENTERALIGN) left -= s.cx / 2;
    else if (flags & TPM_RIGHTALIGN) left -= s.cx;
    if (flags & TPM_VCENTERALIGN) top -= s.cy / 2;
    else if (flags & TPM_BOTTOMALIGN) top -= s.cy;
    RECT mon = MonitorAt(POINT{x, y});
    RECT r{left, top, left + s.cx, top + s.cy};
    // Off the monitor's right or bottom edge: flip to the other side of the point.
    if (r.right > mon.right && x - s.cx >= mon.left) OffsetRect(&r, x - s.cx - r.left, 0);
    // The same flip upwards: with y 700, a height of 200 and a monitor ending at 800, the popup
    // runs from 500 to 700.
    if (r.bottom > mon.bottom && y - s.cy >= mon.top) OffsetRect(&r, 0, y - s.cy - r.top);
    RECT overlap;
    if (hasExclude && IntersectRect(&overlap, &r, &exclude)) {
      if (flags & TPM_VERTICAL) {
        LONG below = exclude.bottom, above = exclude.top - s.cy;
        // With TPM_VERTICAL the popup moves below the excluded area if it fits there, else above
        // it.
        OffsetRect(&r, 0, (below + s.cy <= mon.bottom ? below : above) - r.top);
      } else {
        LONG right = exclude.right, leftSide = exclude.left - s.cx;
        // Otherwise it moves to the right of the excluded area if it fits there, else to the left.
        OffsetRect(&r, (right + s.cx <= mon.right ? right : leftSide) - r.left, 0);
      }
    }
    // Comes last, so staying on the monitor wins over keeping clear of the excluded area.
    return ClampToMonitor(r, mon);
  };
  bool system = IsSystemMenu(menu);
  HWND sysWindow = system ? WindowOfSystemMenu(menu, owner) : owner;
  Begin(t, menu);
  if (!t.done) OpenPopup(t, menu, 0, system, sysWindow, -1, place, false);
  // The popup may not have opened, for instance when the owner destroyed the menu in its handler.
  // Without this the loop would wait for input with nothing on screen.
  if (t.levels.empty()) Cancel(t);
  RunLoop(t);
  Finish(t);
  if (!t.result.chosen) return FALSE;
  // Finish did not post the command in this case, so acting on the id is up to the caller.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.result.id);
  return TRUE;
}

// The reserved number and the rectangle are ignored, as the platform documents.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  if (!current) return FALSE;
  // Marks the session as ended and returns; the loop takes the popups down once control is back in
  // it.
  Cancel(*current);
  return TRUE;
}

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect) {
  if (!rect || !menu) return FALSE;
  // The window's own bar is answered from a fresh layout, so this works without a running session.
  // Popup items have rectangles just while their popup is open.
  if (GetMenu(hwnd) == menu) {
    MenuBarLayout layout = WindowMenuBarLayout(hwnd);
    if (position >= layout.items.size()) return FALSE;
    RECT bar = MenuBarRectScreen(hwnd);
    *rect = layout.items[position];
    OffsetRect(rect, bar.left, bar.top);
    return TRUE;
  }
  if (current) {
    for (const Level& lv : current->levels) {
      if (lv.menu == menu && position < lv.items.size()) {
        *rect = lv.items[position];
        return TRUE;
      }
    }
  }
  return FALSE;
}

int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen) {
  int count = ItemCount(menu);
  for (int i = 0; i < count; ++i) {
    RECT r;
    // Items without a rectangle are skipped, so a menu that is neither this window's bar nor an
    // open popup gives -1.
    if (GetMenuItemRect(hwnd, menu, static_cast<UINT>(i), &r) && PtInRect(&r, screen)) return i;
  }
  return -1;
}

MenuLoopView CurrentMenuLoop() {
  MenuLoopView v;
  if (!current) return v;
  v.active = true;
  v.owner = current->owner;
  v.popupOnly = current->popupOnly;
  for (const BarEntry& e : current->bar) v.bar.push_back(e.view);
  // Indexes the `bar` list above, with the system box counted as an entry.
  v.barSelected = current->barSel;
  for (const Level& lv : current->levels) {
    MenuLevelView l;
    l.menu = lv.menu;
    l.window = lv.window;
    l.rect = lv.rect;
    l.items = lv.items;
    l.selected = lv.selected;
    l.system = lv.system;
    v.popups.push_back(std::move(l));
  }
  return v;
}

MenuLoopResult LastMenuLoopResult() { return lastResult; }

// An empty function switches the hook off, since RunLoop tests it before calling.
void SetMenuIdleHook(std::function<void()> hook) { IdleHook() = std::move(hook); }

void SetMenuLoopEndHook(std::function<void(const MenuLoopResult&)> hook) { EndHook() = std::move(hook); }

}  // namespace host
