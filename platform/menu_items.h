// Menus from menu trees: the frame's bar built from the base tree, the
// local menus of the front window merged into it, popup menus at the mouse,
// item labels with their key-command shortcuts, enabled and check states,
// and the running of a chosen item.
//
// A menu command id is not stored anywhere: it is the position of the item
// (kind 0x0A, separators included) in the depth-first walk of its tree,
// counted from 2000 for the base bar, from 3000 for a window's local menus
// and from 4000 for a popup menu.  A chosen id is run by walking the same
// tree again until the count meets it.  Every walk saves and restores the
// form engine's walk state, so menus may be built or searched from inside
// handlers.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "forms/form_tree.h"
#include "host/types.h"
#include "platform/menu_item_states.h"

namespace orvandel {

struct WindowRecord;

inline constexpr int kBaseMenuFirstId = 2000;
inline constexpr int kLocalMenuFirstId = 3000;
inline constexpr int kPopupMenuFirstId = 4000;
// The longest label a menu item is given (bytes, the terminator included).
inline constexpr size_t kMenuLabelSize = 256;

// ---- building ---------------------------------------------------------------------
// Creates the bar and walks the base tree into it (ids from 2000).
host::HMENU BuildMenuBar();
host::HMENU MenuBar();
// The walk steps of a build: entries (kind 0x09) and bar containers (0x93),
// and items (0x0A).
int BuildMenuNode(SpecItem* item, int x, int y, DataPtr data);
int AddMenuItem(SpecItem* item, int x, int y, DataPtr data);
// The label of an entry or item, at most size - 1 bytes: the text up to '|'
// or a tab, leading 0x20, 0xA0 and 0xFB skipped, a "(&X)" mnemonic removed,
// "^0" as the product name, trailing blanks removed; an item with an
// assigned key gets a tab and the shortcut.  No text gives "-".
size_t MenuItemText(SpecItem* item, char* out, size_t size);
std::string MenuItemText(SpecItem* item);
// Appends "Ctrl+", "Alt+", "Shift+" (current language) for the modifier
// bits 0x08, 0x10, 0x04 of the assignment's second byte, then the key's
// name; never beyond size - 1 bytes.  Answers the new length.
size_t AppendShortcutText(char* buffer, size_t size, const uint8_t* assignment);
// The front window's local menus into the bar (null: the base bar alone).
void MergeWindowMenus(WindowRecord* record);
// 1 while the bar's first position is a maximised MDI child's system menu.
int MdiMenuOffset();
// The Windows menu's bar position.
int MenuBarBase();
// Enables (or disables and greys) the bar entries after the first one past
// the maximised-child entry up to the Windows menu, by position, and
// redraws the bar: the entries that need an active document.
void EnableDocumentMenuEntries(bool enable);
// A floating or popup window's local menus at the top of its system menu.
void AddWindowMenusToSystemMenu(WindowRecord* record);
// The record whose local menus are in the bar now (null: none).
WindowRecord* MergedMenusWindow();
int LocalMenusAdded();

host::HMENU FileMenuHandle();
host::HMENU WindowsMenuHandle();
host::HMENU HelpMenuHandle();
host::HMENU EditMenuHandle();
// The id of the Quit item (the recent files go in front of it); 0 before the build.
int QuitMenuItemId();

// ---- states ---------------------------------------------------------------------------
// Before a bar menu opens: the items of the entry at that bar position ask
// their handlers and the menu shows the answers; -1 refreshes every menu.
void UpdateMenuStates(WindowRecord* record, int position);
// The items' own states (UpdateMenuEntryState, SetItemCheckMark,
// ItemCheckMark, SetItemEnabled, ItemEnabled) are in
// platform/menu_item_states.h.
// Items of the tree (null: the current window's local bar) with the handler
// (null: any) and value (bit 15: any): mode 0 unchecked, 1 checked, 2 all of
// the handler unchecked and the one with the value checked.
void SetMenuItemsState(SpecItem* tree, MenuHandler handler, int value, int mode);
// Relabels the items of the bar (base and merged) bound to the key command
// (0: every item) after key assignments changed.
void RefreshMenuTexts(int keyCommand);
void SetMenuItemTextById(int id, const char* text);
// The text of the Edit menu's first item (the Undo step's name).
void SetUndoMenuText(const char* text);
const char* UndoMenuText();

// ---- running ------------------------------------------------------------------------------
// Finds the item with the id (record's local menus from 3000, else the base
// bar) and runs it.  An id that no item matches runs nothing.
void RunMenuCommand(WindowRecord* record, int id);
void RunChosenMenuItem();
// Whether the command running now came from a menu.
bool CommandFromMenu();
// The Edit code (0 Undo .. 5 Select All) an item stands for: the base Edit
// menu's items by their value, other items when their label names an Edit
// command; -1 for none.
int EditItemIndex(SpecItem* item);
// A popup menu from the tree at (x, y) of the current window's client area.
void PopupMenuAt(SpecItem* tree, int x, int y, DataPtr data);
// WM_COMMAND of the window that opened a popup: runs the chosen popup item
// inside that window; answers whether one ran.
bool WindowMenuCommand(WindowRecord* record, int id);
bool PopupMenuPending();

// ---- lookups and the walker ------------------------------------------------------------------
SpecItem* FindMenuItemById(WindowRecord* record, int id);
SpecItem* FindMenuItemByText(WindowRecord* record, const char* text);
// The record's local menu item (null: the base bar's) whose label, without
// '&' marks and without its shortcut, is `name` (also compared without '&'):
// its id, or 0 when there is none.  `enabled` (may be null) receives the
// state its handler answers now.
int FindMenuItemIdByName(WindowRecord* record, const char* name, bool* enabled);
// Runs that item (as chosen from the menu) when it is there and enabled;
// answers whether it ran.
bool RunMenuItemNamed(WindowRecord* record, const char* name);
// The entry whose items hold the popup's first id.
SpecItem* FindMenuEntryOfPopup(WindowRecord* record, host::HMENU popup);
// Walks the record's local bar (inside that window, ids from 3000) or the
// base bar (ids from 2000) with the two steps.
int WalkMenus(WindowRecord* record, ContainerCallback containerStep, EndItemCallback itemStep);
// Walks any tree with ids from `firstId`.
int WalkMenuTree(SpecItem* tree, int firstId, ContainerCallback containerStep, EndItemCallback itemStep);
// Inside a container step: walks the entry's children with the walk's steps.
int WalkMenuChildren(SpecItem* entry);
// The id the next item of the running walk takes.
int MenuWalkId();
// The entry (kind 0x09) a walk is inside now, null at the top.
SpecItem* MenuWalkEntry();

// Tests: every menu and the menu state back to the start.
void ResetMenusForTesting();
// Tests: the titles and item texts of a window's menu tree that came from a
// TextID are resolved again at their next use (in the language of then).
void ResetMenuTreeTextsForTesting(SpecItem* tree);

}  // namespace orvandel
