// Helpers of the window layer around the form engine: the open text entry,
// and a click in the current window's form.
//
// The open text entry is the text-edit fields' (SetOpenTextEntry, set by the
// code that opens one); ending it with its text runs the form engine's
// CloseTextEditBox, dropping it DropTextEditBox.  A click in a form runs
// the form's tracking (`TrackFormClick`).  User-interface thread only.
#pragma once

#include "host/types.h"
#include "platform/update_region.h"

namespace orvandel {

struct WindowRecord;

// Whether an in-place text field is being edited, and in which window
// (null when none is, or when the entry's window is no longer live).
bool TextEditOpen();
WindowRecord* TextEditWindow();
// Whether the open text entry is the current window's.
bool TextEditOpenInCurrentWindow();
// Ends in-place text entry with its text taken over (nothing when none is
// open).  An entry whose window is gone is dropped instead: its text has
// nowhere to go.
void EndTextEdit();
// Drops the open entry, its text not taken over, when it is `window`'s (a
// window that closes or goes takes its entry with it); an entry of another
// window stays open.
void DropTextEdit(WindowRecord* window);
// The click in the current form: the clip becomes the port, then the
// form's mouse-down tracking runs (`TrackFormClick`).
void TrackClickInForm();

// Ends an open text field in the window that shows it, with the walk
// context saved and restored.
void CommitTextEdit();
// A click in the current window: its form made current, a text field
// ended (and the click dropped when one was open in a window that is not
// the front one), the click handled inside the port's clip; a song edit
// lock still held afterwards shows the internal-conflict alert; the
// document is marked changed.
void RunFormClick();
inline constexpr char kJobConflictAlert[] = "[1][Internal Job-Conflict|Please restart program][EXIT]";

// The pending update region (SetUpdateRegion, ClearUpdateRegion,
// PendingUpdateRegion) is in platform/update_region.h.

}  // namespace orvandel
