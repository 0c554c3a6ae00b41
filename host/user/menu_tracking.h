// Menu mode: the modal loop that tracks a window's menu bar, its system
// menu and popup menus (TrackPopupMenu), with the mouse and the keyboard.
//
// The loop takes input from the queue itself (its own GetMessage loop, so it
// runs in virtual time like any modal loop) while the mouse is captured by
// the owner window; other messages are dispatched as usual.  Open popups are
// top-level windows of the class "#32768" drawn by the host.
//
// Messages, in order: WM_ENTERMENULOOP (wParam TRUE for TrackPopupMenu),
// WM_INITMENU (once, the bar, system or popup menu), WM_INITMENUPOPUP (each
// time a popup opens: the popup, MAKELONG(position, system-menu flag)),
// WM_MENUSELECT on every highlight change (MAKELONG(id, or position for a
// popup item, MF_ flags), the menu holding the item), WM_MENUCHAR when a
// typed letter matches no mnemonic, WM_ENTERIDLE (MSGF_MENU) whenever the
// queue is empty, and at the end WM_MENUSELECT MAKELONG(0, 0xFFFF) with menu
// 0, WM_EXITMENULOOP, and then the chosen command is posted: WM_COMMAND
// MAKELONG(id, 0), or WM_SYSCOMMAND (id, cursor position) to the window
// whose system menu holds the item.
//
// Greyed or disabled items can be highlighted but not chosen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "host/types.h"
#include "host/user/input.h"
#include "host/user/structs.h"

namespace host {

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RECURSE = 0x0001;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_HORIZONTAL = 0x0000;
inline constexpr UINT TPM_VERTICAL = 0x0040;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// WM_MENUCHAR answers (high word).
inline constexpr LRESULT MNC_IGNORE = 0;
inline constexpr LRESULT MNC_CLOSE = 1;
inline constexpr LRESULT MNC_EXECUTE = 2;
inline constexpr LRESULT MNC_SELECT = 3;
// WM_ENTERIDLE's wParam in menu mode.
inline constexpr WPARAM MSGF_MENU = 2;

struct TPMPARAMS {
  UINT cbSize = sizeof(TPMPARAMS);
  RECT rcExclude{};
};

// Shows `menu` at (x, y) (screen) aligned as the TPM_ flags say, kept on the
// monitor, and tracks it.  With TPM_RETURNCMD answers the chosen id (nothing
// is posted); otherwise posts WM_COMMAND to `owner` and answers TRUE.  0 when
// the menu was cancelled or cannot be shown (another menu loop running, bad
// menu or window).  TPM_NONOTIFY leaves out the notification messages.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
// As TrackPopupMenu; `params` gives a rectangle the menu must not cover.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);
// Ends the running menu loop as if cancelled.
BOOL EndMenu();
// The screen rectangle of an item of the window's bar or of an open popup.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, RECT* rect);
// The position of the item under a screen point in the window's bar or an
// open popup, -1 for none.
int MenuItemFromPoint(HWND hwnd, HMENU menu, POINT screen);

// ---- Host side.

// The handler of menu-mode requests (Alt, F10, Alt+letter, clicks on the bar
// or the system box); installed on start-up with the MDI menu listener.
void RunMenuMode(const MenuModeRequest& request);
void EnsureMenuHooks();

// What the running loop shows, for the automation.
struct MenuBarEntryView {
  HMENU popup = 0;     // the popup the entry opens, 0 for a command
  UINT id = 0;         // its command id
  int position = -1;   // position in the bar, -1 for the system box
  RECT rect{};         // screen
  bool system = false; // the entry is the system box
};
struct MenuLevelView {
  HMENU menu = 0;
  HWND window = 0;     // the popup window
  RECT rect{};         // screen
  std::vector<RECT> items;  // screen, one per item
  int selected = -1;
  bool system = false;
};
struct MenuLoopView {
  bool active = false;
  HWND owner = 0;
  bool popupOnly = false;               // TrackPopupMenu
  std::vector<MenuBarEntryView> bar;    // bar mode: system box and bar entries
  int barSelected = -1;                 // index into `bar`
  std::vector<MenuLevelView> popups;    // the open popups, outermost first
};
MenuLoopView CurrentMenuLoop();

// How the last loop ended.
struct MenuLoopResult {
  bool chosen = false;
  UINT id = 0;
  bool systemCommand = false;  // posted as WM_SYSCOMMAND
  HWND target = 0;             // where the command went (or would go)
  HMENU menu = 0;              // the menu holding the chosen item
  int position = -1;           // its position there
  uint64_t loop = 0;           // counts the loops that ended, this one included
};
MenuLoopResult LastMenuLoopResult();
// Called at the end of every loop, after the command was posted.
void SetMenuLoopEndHook(std::function<void(const MenuLoopResult&)> hook);

// Called by the loop whenever its queue is empty, before it waits (after
// WM_ENTERIDLE); the automation drives menus from here.  Empty: none.
void SetMenuIdleHook(std::function<void()> hook);

}  // namespace host
