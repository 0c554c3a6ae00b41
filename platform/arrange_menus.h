// The arrange window's local menus: its Edit items, then "Functions",
// "Track", "View" and "Hyper Draw" (with its "Channel" submenu), built as a
// menu tree from the entry tables of song/arrange_functions.h.  While an arrange window is the
// front window the menu code merges them into the frame's bar; a chosen item
// runs its handler with the entry's argument inside that window.
//
// An entry's state queries become the item's asking bits: 0x01 (enabled)
// the item asks its handler with argument | 0x100, 0x02 (check mark) with
// argument | 0x200.  Titles and items come from text table G in the current
// language.  User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

// The bar container (kind 0x93) of the menus; built on first use.  An
// "&Edit " entry comes first: its items take the places of the base Edit
// items while the window is in front.
SpecItem* ArrangeLocalMenuBar();

// The Edit items of the arrange window (value 0 Undo, 1 Cut, 2 Copy,
// 3 Paste, 4 Clear, 5 Select All) on the folder the window shows; with
// 0x100 answers whether the item is enabled (Undo: an undo step is kept;
// Paste: the clipboard holds something).
int ArrangeEditCommand(int value);

// AttachArrangeMenus, which gives an arrange window's record these menus,
// is in platform/local_menus.h.

// Tests: the tree is built again at the next use, its texts resolved in the
// language of that moment and every state bit cleared.
void ResetArrangeMenusForTesting();

}  // namespace orvandel
