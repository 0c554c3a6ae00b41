// Menus drawn inside windows: the vertical menu (kind 0x94) and the menu bar
// object (kind 0x93) of a form, as the form walker's container steps.
//
// Both lay their children out in the field's box and walk each child with
// the walk's own container step in a box of its own, so drawing, hit tests
// and every other walk mode see the same layout.  The menu's flag 0x4000
// leaves its frame out.  User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

// The vertical menu: rows of the line height (at least 13 pixels),
// separators 5 pixels; an item with form flag 0x400 sits to the right of
// the previous one, as wide as its text without the check-mark place plus
// 12; an item with bit 15 starts a new row; other items take the rest of
// their row.  At most the count in the value's low byte (masked 0xDF; 0: up
// to the end) are walked.
int DrawMenuObject(SpecItem* item, int x, int y, DataPtr data);
// The menu bar: entries side by side, each as wide as its label, vertically
// centred in a bar of the line height plus 4; below the bar the gradient
// band when the field has room; a line at the right end and along the
// bottom of the bar.
int DrawMenuBarObject(SpecItem* item, int x, int y, DataPtr data);

// The bar's height for a line height.
int MenuBarObjectHeight(int lineHeight);

}  // namespace orvandel
