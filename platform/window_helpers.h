// Helpers of the window layer around the form engine: the open text field,
// a click in the current window's form, and the pending update region.
//
// PARTLY AN ENTRY POINT.  The in-place text fields of forms are built
// elsewhere; `TextEditOpen`, `TextEditWindow` and `EndTextEdit` keep their
// places until then (no field is ever open).  A click in a form runs the
// form's tracking (`TrackFormClick`).  User-interface thread only.
#pragma once

#include "host/types.h"

namespace orvandel {

struct WindowRecord;

// Whether an in-place text field is being edited, and in which window.
bool TextEditOpen();
WindowRecord* TextEditWindow();
// Ends in-place text entry in the current window (nothing when none is open).
void EndTextEdit();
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

// A pending update region becomes the clip of the port; forgetting it.
void SetUpdateRegion(host::HRGN region);
void ClearUpdateRegion();
host::HRGN PendingUpdateRegion();

}  // namespace orvandel
