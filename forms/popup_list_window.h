// The popup value list a field opens: a borderless popup window of class
// "List" holding an owner-drawn list box (control id 4000) whose entries
// are drawn by the field's own item with each candidate value, so that a
// list of instruments, note names or numbers looks exactly like the field.
//
// The list opens over the field with the current value's entry lying on
// it (placed by forms/popup_list_placement.h inside the work area of the
// monitor, in columns when it is too tall), takes the mouse (the list box
// holds the capture) and the keyboard, and applies the chosen value to the
// field by `SetFieldValue` after it has closed, as a deferred call
// (platform/deferred_calls.h) run in the context of the moment it opened.
// A pending choice handler (platform/popup_choice.h) takes the value
// instead when one is set.
//
// Choosing: Return, a press on an entry, or a release over the selected
// entry.  The release of the press that opened the list is ignored when it
// comes within the double-click time and the mouse has selected nothing
// (entries follow the mouse from its third move on).  Escape, a release
// outside the list or between entries, and a press outside it cancel the
// list without changing the field.
//
// Entries are drawn from a copy of the field's bytes with the candidate in
// it, so the field's data never holds a candidate.  A field that reads more
// than its value bytes (a custom type with routines of its own, a message
// item) has the candidate written into its data for the time of one draw
// and the real value written back; when that data lies in the current
// song's block the song edit lock is held meanwhile, so the engine thread
// never reads a candidate.  The field's data is kept as its
// song and offset while the list is open (a pass of `uperiodic` may move
// song memory): a field whose song or window went is neither drawn from
// nor changed.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "host/types.h"

namespace orvandel {

inline constexpr int kPopupListBoxId = 4000;
inline constexpr int kPopupListMinimumWidth = 44;
inline constexpr int kPopupListMargin = 10;  // kept free inside the work area on every side

// Opens the popup list of the item with its data, the field's box being
// the walk context's current box at (x, y) of the current port's window.
// Answers the field's current value (clamped), or, when a value-list entry
// is highlighted and no choice handler is pending, that entry's value.
// Returns at once (the list is modeless); while a list is open another
// request is refused with the current value.
int32_t OpenPopupList(SpecItem* item, int x, int y, DataPtr data);
// Makes the item with its data the current field, opens its popup list,
// and applies a value chosen at once (a highlighted value-list entry) with
// SetFieldValue; the current field is restored afterwards.  Answers the
// result of the change, or 0.
int PopupListForObject(SpecItem* item, int x, int y, DataPtr data);
// Whether the popup list window exists.
bool IsPopupListOpen();
// The list box of the open popup list (0 when none is open).
host::HWND PopupListBox();

// Tests: the popup state forgotten (an open list window is destroyed).
void ResetPopupListWindowForTesting();

}  // namespace orvandel
