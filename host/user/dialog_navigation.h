// The dialog manager's focus and default-button rules, shared by the
// dialog procedure and the dialog keyboard interface (IsDialogMessageA,
// declared in host/user/dialog_manager.h with the other dialog calls).
#pragma once

#include "host/types.h"
#include "host/user/structs.h"

namespace host::wm {

// The control's WM_GETDLGCODE answer for a key message (`msg` may be null).
LRESULT DialogCodeOf(HWND control, const MSG* msg);

// Gives the focus to a control of the dialog the way the dialog manager
// does: an edit field (DLGC_HASSETSEL) gets its whole text selected, and the
// default-button look follows (a focused push button looks default; when
// the focus leaves push buttons the DM_SETDEFID button looks default again).
void SetDialogFocus(HWND dialog, HWND control);

// Moves the default-button look for a focus change to `focus` (0: back to
// the DM_SETDEFID button).
void UpdateDefaultButtonLook(HWND dialog, HWND focus);

// The id DM_GETDEFID answers for (0: none): the DM_SETDEFID id, else the
// first control that answers DLGC_DEFPUSHBUTTON.
int DefaultButtonId(HWND dialog);

// The dialog a control belongs to (the nearest ancestor that is a dialog
// and not a WS_CHILD pane inside another dialog), or 0.
HWND DialogOfControl(HWND control);

// Whether `hwnd` is `ancestor` or one of its descendants.
bool IsSelfOrDescendant(HWND ancestor, HWND hwnd);

}  // namespace host::wm
