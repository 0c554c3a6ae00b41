// The combo box class: a selection field with a drop-down list (a popup
// list box of the class "ComboLBox").  CBS_DROPDOWN and CBS_SIMPLE boxes
// behave as drop-down lists: their field shows the selection and is not
// edited.
#pragma once

#include "host/types.h"

namespace host::controls {

LRESULT ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The drop-down list ended its tracking: with an item chosen or cancelled.
void ComboListDone(HWND combo, bool chosen);

}  // namespace host::controls
