// Popup value lists: the value-list container (kind 0x98) of a form, which
// shows a value item's values as a fixed column of entries, and its click
// filter, which makes a pressed entry the highlighted choice.
//
// The container writes each candidate value into the field's data for the
// time the entry is walked (drawn, hit-tested) and writes the real value
// back afterwards.  When the data lies in the current song's block, the
// song edit lock is held meanwhile, so the engine thread never reads a
// candidate (other data is the user interface's own).
//
// The popup list window a field opens is forms/popup_list_window.h.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"

namespace orvandel {

// The walker's handler of kind 0x98.  For the walk the click filter below
// stands in for the change routine, the box is one entry (the container's
// entry width and height) and the container's font size index is
// selected.  The values of the list (up to its entry count) are handed in
// turn to the container callback at (x + 2, y) with the value written into
// the data, from the first entry at or below the clip's top; each entry
// lies the entry height below the one before (1 more with flag 0x800), and
// the walk ends past the clip's bottom.  A non-zero answer of the callback
// stops the walk and is handed up.
int ValueListContainer(SpecItem* item, int x, int y, DataPtr data);

// The click filter of the container's entries: a press on an entry
// inverts its box (2 pixels wider on the left) after un-inverting the one
// highlighted before (unless it has the same value), remembers the entry's
// value as the highlighted one, clears the current item and refuses the
// click (0): an entry is chosen, not edited.  With no current item, the
// highlight is removed.
int ValueListClickFilter(SpecItem* item);

// Whether a field's data lies in the current song's block, which the
// engine reads while it plays: candidates written there are written with
// the song edit lock held.
bool CandidateDataInSong(DataPtr data);

// Whether an entry is highlighted, and its value.
bool ValueListEntryHighlighted();
int32_t HighlightedListValue();
// Forgets the highlight without drawing (a popup list closed).
void ClearValueListHighlightMark();

// Tests: no highlight, no entry walked.
void ResetPopupListsForTesting();

}  // namespace orvandel
