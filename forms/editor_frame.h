// The editor window frame: the window object (kind 0x84) of a form, its
// panes, rulers, header and the shared scroll bar item.
//
// ENTRY POINT.  The editor-frame work replaces this with the frame drawing,
// the panes and the walk of the window's own form.  What is here: the walker
// hands a window object over with its box; the frame makes the record the
// current window and the current container, stores its origin as the object
// origin, and, while drawing a disabled object, greys its box.  The window's
// own form is not walked yet, and there is no shared scroll bar item yet.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

int WindowObjectRecursion(SpecItem* item, int x, int y, DataPtr data);
// The frame's shared scroll bar item (always redrawn), or null.
const SpecItem* EditorFrameScrollBarItem();

}  // namespace orvandel
