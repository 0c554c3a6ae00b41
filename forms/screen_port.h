// The drawing port's screen start-up and the pending field action.
//
// ENTRY POINT.  The form-engine work replaces this.  What is here: the
// start-up step reads the screen area, makes the work area the port
// rectangle and shows "Loading Modules" on the splash; the pending field
// action is forgotten.
#pragma once

#include "host/types.h"

namespace orvandel {

// Always answers true.
bool StartupScreenPort();
host::RECT PortRect();
void ClearPendingFieldAction();

}  // namespace orvandel
