// What the nodes of a menu tree (forms/form_tree.h) are and the states they
// keep: bar containers (kind 0x93), entries (0x09) and items (0x0A), their
// texts as written, and an item's check mark and enabled state, which its
// handler is asked for before its menu shows.  The frame's menus
// (platform/menu_items.h) and the form engine's drawing of menu items
// read and set them alike.  User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

bool IsMenuBarContainer(const SpecItem* item);
bool IsMenuEntry(const SpecItem* item);
bool IsMenuItem(const SpecItem* item);
// The text of an item, an entry or a bar container as written; null for
// any other node.
const Text* MenuNodeText(const SpecItem* item);
const char* MenuNodeRawText(const SpecItem* item);

// The item's state as its handler answers it (asking bits) into the tree.
void UpdateMenuEntryState(SpecItem* item);
// The check mark set last, else the one its text starts with (0xFB).
void SetItemCheckMark(SpecItem* item, bool on);
bool ItemCheckMark(const SpecItem* item);
void SetItemEnabled(SpecItem* item, bool on);
bool ItemEnabled(const SpecItem* item);
// Every check mark set forgotten (a new menu bar is built).
void ForgetItemCheckMarks();

}  // namespace orvandel
