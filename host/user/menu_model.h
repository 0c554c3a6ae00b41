// Menus as data: HMENU values, their items and the platform's menu calls
// that need no window (building, changing, querying, destroying).  The
// calls that tie menus to windows (GetMenu/SetMenu, DrawMenuBar,
// TrackPopupMenu, GetSystemMenu) sit on top of this model.
//
// Menu texts are the program's Windows-1252 strings: '&' marks the mnemonic
// ("&&" is a literal '&') and a tab starts the shortcut column.
//
// By-command lookups search the menu's items in order and descend into each
// popup before looking at the popup item itself (depth first), so a command
// id that lives in a submenu is found from the bar.  A popup item's id is
// its submenu's handle value, as AppendMenu makes it; GetMenuItemID still
// answers -1 for popups.
//
// All calls are safe from any thread (one lock guards every menu); menus are
// used from the user-interface thread in practice.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/kernel/errors.h"
#include "host/types.h"
#include "host/user/messages.h"

namespace host {

// System-menu command ids (the platform's SC_ numbers, also WM_SYSCOMMAND
// codes).  Kept here under their own names so this model stands alone.
// MF_ flags of AppendMenu, InsertMenu, ModifyMenu, EnableMenuItem,
// CheckMenuItem, GetMenuState and DeleteMenu/RemoveMenu.
inline constexpr UINT MF_INSERT = 0x00000000;
inline constexpr UINT MF_CHANGE = 0x00000080;
inline constexpr UINT MF_APPEND = 0x00000100;
inline constexpr UINT MF_DELETE = 0x00000200;
inline constexpr UINT MF_REMOVE = 0x00001000;
inline constexpr UINT MF_BYCOMMAND = 0x00000000;
inline constexpr UINT MF_BYPOSITION = 0x00000400;
inline constexpr UINT MF_SEPARATOR = 0x00000800;
inline constexpr UINT MF_ENABLED = 0x00000000;
inline constexpr UINT MF_GRAYED = 0x00000001;
inline constexpr UINT MF_DISABLED = 0x00000002;
inline constexpr UINT MF_UNCHECKED = 0x00000000;
inline constexpr UINT MF_CHECKED = 0x00000008;
inline constexpr UINT MF_USECHECKBITMAPS = 0x00000200;
inline constexpr UINT MF_STRING = 0x00000000;
inline constexpr UINT MF_BITMAP = 0x00000004;
inline constexpr UINT MF_OWNERDRAW = 0x00000100;
inline constexpr UINT MF_POPUP = 0x00000010;
inline constexpr UINT MF_MENUBARBREAK = 0x00000020;
inline constexpr UINT MF_MENUBREAK = 0x00000040;
inline constexpr UINT MF_UNHILITE = 0x00000000;
inline constexpr UINT MF_HILITE = 0x00000080;
inline constexpr UINT MF_DEFAULT = 0x00001000;
inline constexpr UINT MF_SYSMENU = 0x00002000;
inline constexpr UINT MF_HELP = 0x00004000;
inline constexpr UINT MF_RIGHTJUSTIFY = 0x00004000;
inline constexpr UINT MF_MOUSESELECT = 0x00008000;

// MENUITEMINFO types, states and masks.
inline constexpr UINT MFT_STRING = MF_STRING;
inline constexpr UINT MFT_BITMAP = MF_BITMAP;
inline constexpr UINT MFT_MENUBARBREAK = MF_MENUBARBREAK;
inline constexpr UINT MFT_MENUBREAK = MF_MENUBREAK;
inline constexpr UINT MFT_OWNERDRAW = MF_OWNERDRAW;
inline constexpr UINT MFT_RADIOCHECK = 0x00000200;
inline constexpr UINT MFT_SEPARATOR = MF_SEPARATOR;
inline constexpr UINT MFT_RIGHTORDER = 0x00002000;
inline constexpr UINT MFT_RIGHTJUSTIFY = MF_RIGHTJUSTIFY;

inline constexpr UINT MFS_GRAYED = 0x00000003;
inline constexpr UINT MFS_DISABLED = MFS_GRAYED;
inline constexpr UINT MFS_CHECKED = MF_CHECKED;
inline constexpr UINT MFS_HILITE = MF_HILITE;
inline constexpr UINT MFS_ENABLED = MF_ENABLED;
inline constexpr UINT MFS_UNCHECKED = MF_UNCHECKED;
inline constexpr UINT MFS_UNHILITE = MF_UNHILITE;
inline constexpr UINT MFS_DEFAULT = MF_DEFAULT;

inline constexpr UINT MIIM_STATE = 0x00000001;
inline constexpr UINT MIIM_ID = 0x00000002;
inline constexpr UINT MIIM_SUBMENU = 0x00000004;
inline constexpr UINT MIIM_CHECKMARKS = 0x00000008;
inline constexpr UINT MIIM_TYPE = 0x00000010;
inline constexpr UINT MIIM_DATA = 0x00000020;
inline constexpr UINT MIIM_STRING = 0x00000040;
inline constexpr UINT MIIM_BITMAP = 0x00000080;
inline constexpr UINT MIIM_FTYPE = 0x00000100;

// The platform's 32-bit structure sizes, accepted as cbSize besides
// sizeof(MENUITEMINFOA): without and with hbmpItem.
inline constexpr UINT kMenuItemInfoSize32Old = 44;
inline constexpr UINT kMenuItemInfoSize32 = 48;

struct MENUITEMINFOA {
  UINT cbSize = sizeof(MENUITEMINFOA);
  UINT fMask = 0;
  UINT fType = 0;
  UINT fState = 0;
  UINT wID = 0;
  HMENU hSubMenu = 0;
  HBITMAP hbmpChecked = 0;
  HBITMAP hbmpUnchecked = 0;
  DWORD dwItemData = 0;
  char* dwTypeData = nullptr;  // the text (MIIM_STRING / MIIM_TYPE with MFT_STRING)
  UINT cch = 0;                // its buffer size on Get, its length on return
  HBITMAP hbmpItem = 0;
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and, recursively, every popup it holds.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// `item` is a command id, or for MF_POPUP the submenu's handle.  With
// MF_OWNERDRAW the text pointer's value is the item data (low 32 bits), with
// MF_BITMAP the bitmap handle, as on the 32-bit platform.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT item, const char* text);
// Inserts before the item at `position` (by position: past the end appends)
// or before the item with that command id (in whichever menu holds it).
BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT item, const char* text);
// Replaces an item; a popup that is replaced by something else is destroyed.
BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT item, const char* text);
BOOL InsertMenuItemA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
BOOL SetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOA* info);
BOOL GetMenuItemInfoA(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOA* info);
// DeleteMenu destroys a popup the item opens; RemoveMenu keeps it alive.
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);

int GetMenuItemCount(HMENU menu);              // -1 for an invalid menu
UINT GetMenuItemID(HMENU menu, int position);  // 0xFFFFFFFF for popups and misses
HMENU GetSubMenu(HMENU menu, int position);
// Copies at most size - 1 characters and a terminator; answers the number
// copied (the text's length when buffer is null or size is 0); 0 when the
// item is missing.
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);
// State and type flags of the item; for a popup the low byte holds its
// flags and the next byte its submenu's item count; 0xFFFFFFFF when missing.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both answer the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED, or
// MF_CHECKED/MF_UNCHECKED), or 0xFFFFFFFF when the item does not exist.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);

// ---- Host-side views for the drawing code, the automation and the window
// layer.

struct MenuItemView {
  UINT type = MFT_STRING;   // MFT_ bits
  UINT state = MFS_ENABLED; // MFS_ bits
  UINT id = 0;
  HMENU submenu = 0;
  DWORD itemData = 0;
  HBITMAP bitmap = 0;       // MFT_BITMAP items and hbmpItem
  HBITMAP checkedBitmap = 0;
  HBITMAP uncheckedBitmap = 0;
  std::string text;         // the raw text, mnemonic marks and tab included
  bool separator() const { return (type & MFT_SEPARATOR) != 0; }
  bool grayed() const { return (state & MF_GRAYED) != 0; }
  bool disabled() const { return (state & (MF_GRAYED | MF_DISABLED)) != 0; }
  bool checked() const { return (state & MF_CHECKED) != 0; }
};

// A copy of the menu's items in order (nullopt for an invalid menu).
std::optional<std::vector<MenuItemView>> MenuItems(HMENU menu);
bool IsPopupMenu(HMENU menu);

// Where a by-command or by-position reference lands.
struct MenuItemRef {
  HMENU menu = 0;  // the menu that holds the item (a submenu for by-command hits)
  int position = -1;
};
std::optional<MenuItemRef> FindMenuItem(HMENU menu, UINT item, UINT flags);

// Follows a path of labels (compared without mnemonic marks and without the
// shortcut column, e.g. {"File", "Open..."}) from `menu` down through popups.
std::optional<MenuItemRef> FindMenuItemByPath(HMENU menu, const std::vector<std::string>& labels);

// ---- Menu texts.

struct MenuTextParts {
  std::string label;      // text before the tab, '&' marks removed ("&&" gives '&')
  int mnemonicIndex = -1; // index into label of the underlined character
  char mnemonic = 0;      // that character upper-cased (1252), 0 when none
  std::string shortcut;   // text after the first tab ("Ctrl+S"), may be empty
};
MenuTextParts SplitMenuText(std::string_view text);
// The 1252 upper-case form of a byte, as mnemonics are matched.
char MenuUpperCase1252(char c);
// Whether a typed character selects an item with this text.
bool MenuMnemonicMatches(std::string_view text, char typed);

// ---- System menus.

enum class SystemMenuKind {
  kStandard,  // Restore, Move, Size, Minimize, Maximize, -, Close Alt+F4
  kMdiChild,  // the same with Close Ctrl+F4, then Next Ctrl+F6
};
// A new popup menu holding the standard system-menu items, marked as a
// system menu (IsSystemMenu).  The caller owns it.
HMENU CreateSystemMenu(SystemMenuKind kind);
bool IsSystemMenu(HMENU menu);
void SetSystemMenuFlag(HMENU menu, bool isSystemMenu);
// Greys the items that do not apply to a window in this state (the
// platform updates them before the menu opens).
struct SystemMenuWindowState {
  bool minimized = false;
  bool maximized = false;
  bool sizable = true;
  bool minimizeBox = true;
  bool maximizeBox = true;
};
void UpdateSystemMenuStates(HMENU menu, const SystemMenuWindowState& state);

// Tests and shutdown: destroys every menu.
void DestroyAllMenusForTesting();
size_t LiveMenuCount();

}  // namespace host
