// Driving menus from tests and scripts: choose an item of a window's menu
// bar (or system menu) by path or by command id, the way a user would, with
// clicks or keys given to the real menu loop, and read menu items for
// expectations.
//
// A path names items by their labels without '&' marks and without the
// shortcut column, from the bar down: "File/Save As...".  A '/' inside a
// label is written "\/".
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/types.h"

namespace host::automation {

enum class MenuInput { Mouse, Keyboard };

// Splits "File/Save As..." into its labels ("\/" keeps a '/').
std::vector<std::string> SplitMenuPath(const std::string& path);

// One item as tests look at it.
struct MenuItemState {
  std::string label;     // without '&' marks and shortcut
  std::string shortcut;  // the text after the tab
  UINT id = 0;
  bool separator = false;
  bool popup = false;
  bool grayed = false;   // greyed or disabled
  bool checked = false;
};
std::vector<MenuItemState> MenuItemStates(HMENU menu);
// Tells the window that the popups on the path are about to show, with the
// WM_INITMENUPOPUP the menu loop sends as each opens (the popup, its
// position in the menu above), so that the states read or judged next are
// the ones the open menu would show: programs set them in that message.
// Greyed popups are not told (they do not open).
void AnnounceMenuPath(HWND hwnd, const std::string& path);
// The item a path names in the window's bar.
std::optional<MenuItemState> FindMenuItemState(HWND hwnd, const std::string& path);

// Chooses the item: starts the menu loop with a click on the bar entry (or
// Alt), then at each idle moment of the loop clicks (or presses keys) its
// way to the item and chooses it; the test is the loop (runs until idle).
// Answers "" when the item was chosen (its WM_COMMAND or WM_SYSCOMMAND has
// been posted and dispatched), otherwise the reason.  Logs what was chosen.
std::string ChooseMenuItem(HWND hwnd, const std::string& path, MenuInput how = MenuInput::Mouse);
std::string ChooseMenuItemById(HWND hwnd, UINT id, MenuInput how = MenuInput::Mouse);

// As above, but only gives the first input and leaves the rest to the menu
// loop's idle moments, for a program that runs its own message loop (the
// script runner).  The popups on the way are announced first
// (AnnounceMenuPath), so an item is refused as greyed only when the open
// menu would show it greyed.  Answers "" when the choice could start.
std::string StartMenuChoice(HWND hwnd, const std::string& path, MenuInput how);
std::string StartMenuChoiceById(HWND hwnd, UINT id, MenuInput how);

// The items of the menu open now (the innermost popup), for expectations
// made while the menu loop runs; empty when no popup is open.
std::vector<MenuItemState> OpenMenuItemStates();

}  // namespace host::automation
