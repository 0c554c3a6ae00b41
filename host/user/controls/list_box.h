// The list box class (and the drop-down list of combo boxes): strings or
// owner-drawn items, sorted or not, no-data lists of a given count, single,
// multiple and extended selection, several columns, keyboard and mouse.
#pragma once

#include "host/types.h"

namespace host::controls {

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// A combo box's list: `combo` gets the choices instead of the parent
// getting notifications, and owner drawing is asked of the combo's parent.
void AttachListToCombo(HWND list, HWND combo);
// The list is shown dropped down and tracks the mouse with the capture;
// `pressed` tells whether the press that opened it is still held.
void BeginComboTracking(HWND list, bool pressed);
// LBItemFromPt's work: the item under a screen point, -1 for none.
int ListBoxItemFromScreenPoint(HWND listBox, POINT screen, bool autoScroll);

}  // namespace host::controls
