// The event list window's own menu bar: its Edit menu (Undo, Cut, Copy,
// Paste, Clear, Select All) over the list editing commands.
// User-interface thread only.
#pragma once

#include "forms/form_tree.h"

namespace orvandel {

// The menu bar tree (one entry, "&Edit "), for the window's record.
SpecItem* EventListMenuBar();

}  // namespace orvandel
