/*
 * Keeps two additions to an MDI frame's menus in step with the client window: the child list in
 * the Window menu, and the maximised child's system menu and buttons in the bar. Each sync of a
 * live client takes out the old list and appends a fresh one, while the bar is rebuilt only when
 * its menu, the child or the child's system menu has changed. What was added is remembered per
 * client, because removal must find those items again among the application's own. Popups are only
 * detached here, so the child's system menu survives.
 */
#include "host/user/menu_mdi.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <vector>

#include "host/user/mdi.h"
#include "host/user/menu_bar.h"
#include "host/user/menu_drawing.h"
#include "host/user/menu_model.h"
#include "host/user/window_calls.h"
#include "host/user/window_state.h"

namespace host {
namespace {

// What the host added to a client's menus, so it can take it out again.
struct Added {
  // The menu that received the list, which need not be the client's Window menu any more at the
  // next sync.
  HMENU windowMenu = 0;
  std::vector<UINT> ids;
  bool separator = false;
  // 0 while no child controls are in a bar; SyncMdiFrameMenus reads it as that flag.
  HMENU frameMenu = 0;
  HMENU childMenu = 0;  // the maximised child's system menu in the bar
  HWND child = 0;
};

std::map<HWND, Added>& AddedByClient() {
  static std::map<HWND, Added> added;
  return added;
}

// The bitmap value travels as a pointer that is not dereferenced: with MF_BITMAP the menu model
// turns it back into the number.
const char* BitmapText(HBITMAP bitmap) { return reinterpret_cast<const char*>(static_cast<uintptr_t>(bitmap)); }

bool IsButton(const MenuItemView& it) {
  return (it.type & MFT_BITMAP) && !it.submenu &&
         (it.bitmap == HBMMENU_MBAR_MINIMIZE || it.bitmap == HBMMENU_MBAR_RESTORE || it.bitmap == HBMMENU_MBAR_CLOSE ||
          it.bitmap == HBMMENU_MBAR_MINIMIZE_D || it.bitmap == HBMMENU_MBAR_CLOSE_D);
}

void RemoveWindowList(Added& a) {
  auto items = MenuItems(a.windowMenu);
  if (items) {
    // Backwards, so that a removal does not shift the positions still to be visited.
    for (size_t i = items->size(); i-- > 0;) {
      const MenuItemView& it = (*items)[i];
      if (!it.submenu && !it.separator() && std::find(a.ids.begin(), a.ids.end(), it.id) != a.ids.end()) {
        RemoveMenu(a.windowMenu, static_cast<UINT>(i), MF_BYPOSITION);
      }
    }
    // Read again because the first snapshot is stale after the removals. The separator goes only
    // if it is now last; items appended behind it keep it in place.
    items = MenuItems(a.windowMenu);
    if (a.separator && items && !items->empty() && items->back().separator()) {
      RemoveMenu(a.windowMenu, static_cast<UINT>(items->size() - 1), MF_BYPOSITION);
    }
  }
  a.ids.clear();
  a.separator = false;
}

void RemoveChildControls(Added& a) {
  auto items = MenuItems(a.frameMenu);
  if (items) {
    for (size_t i = items->size(); i-- > 0;) {
      const MenuItemView& it = (*items)[i];
      bool ours = IsButton(it) || (i == 0 && it.submenu && it.submenu == a.childMenu && (it.type & MFT_BITMAP));
      if (ours) RemoveMenu(a.frameMenu, static_cast<UINT>(i), MF_BYPOSITION);
    }
  }
  a.frameMenu = 0;
  a.childMenu = 0;
  a.child = 0;
}

HWND ClientOf(HWND frame) {
  auto f = wm::Get(frame);
  if (!f) return 0;
  for (HWND c : f->children) {
    if (wm::IsMdiClient(c)) return c;
  }
  return 0;
}

}  // namespace

HWND MaximizedMdiChild(HWND frame) {
  HWND client = ClientOf(frame);
  HWND active = client ? wm::MdiActiveChild(client) : 0;
  return (active && IsZoomed(active)) ? active : 0;
}

void SyncMdiFrameMenus(HWND client) {
  Added& a = AddedByClient()[client];
  if (!IsWindow(client)) {
    // This ends the life of `a`, so nothing may use it afterwards.
    AddedByClient().erase(client);
    return;
  }
  // The Window menu's list of children.
  RemoveWindowList(a);
  a.windowMenu = MdiWindowMenu(client);
  auto entries = MdiWindowMenuEntries(client);
  if (IsMenu(a.windowMenu) && !entries.empty()) {
    a.separator = AppendMenuA(a.windowMenu, MF_SEPARATOR, 0, nullptr) != FALSE;
    for (const MdiMenuEntry& e : entries) {
      if (AppendMenuA(a.windowMenu, MF_STRING | (e.checked ? MF_CHECKED : MF_UNCHECKED), e.id, e.text.c_str())) {
        a.ids.push_back(e.id);
      }
    }
  }
  // The maximised child's system menu and buttons in the frame's bar.
  HWND frame = GetParent(client);
  HMENU bar = frame ? GetMenu(frame) : 0;
  HWND active = wm::MdiActiveChild(client);
  bool maximized = active && IsZoomed(active) && IsMenu(bar);
  HMENU childMenu = maximized ? GetSystemMenu(active, FALSE) : 0;
  if (maximized && !childMenu) maximized = false;
  bool same = maximized && a.frameMenu == bar && a.child == active && a.childMenu == childMenu;
  if (same) return;
  bool hadControls = a.frameMenu != 0;
  // Works on the remembered bar, which may differ from the frame's present one.
  if (hadControls) RemoveChildControls(a);
  if (maximized) {
    bool ok = InsertMenuA(bar, 0, MF_BYPOSITION | MF_POPUP | MF_BITMAP, childMenu, BitmapText(HBMMENU_SYSTEM)) &&
              AppendMenuA(bar, MF_BITMAP | MF_RIGHTJUSTIFY, SC_MINIMIZE, BitmapText(HBMMENU_MBAR_MINIMIZE)) &&
              AppendMenuA(bar, MF_BITMAP, SC_RESTORE, BitmapText(HBMMENU_MBAR_RESTORE)) &&
              AppendMenuA(bar, MF_BITMAP, SC_CLOSE, BitmapText(HBMMENU_MBAR_CLOSE));
    // Recorded before `ok` is tested, so that RemoveChildControls can undo a partly built set. It
    // also resets the record, and the next sync tries again.
    a.frameMenu = bar;
    a.childMenu = childMenu;
    a.child = active;
    if (!ok) RemoveChildControls(a);
  }
  if ((hadControls || maximized) && IsWindow(frame)) DrawMenuBar(frame);
}

}  // namespace host
