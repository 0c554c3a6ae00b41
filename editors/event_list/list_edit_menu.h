// The own menu bar of the event list and matrix windows: their Edit menu
// (Undo, Cut, Copy, Paste, Clear, Select All) over the list editing
// commands, which work on the current window's sequence.
// User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

// The menu bar tree (one entry, "&Edit "), for the window's record.
SpecItem* EventListMenuBar();

}  // namespace orvandel
