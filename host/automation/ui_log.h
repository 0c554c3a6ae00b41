// The automation log listens to the window layer (host/user/ui_events.h)
// and writes what the program shows:
//   a dialog's lines (dialogs.h), once per dialog, when it is first shown
//   common-dialog KIND "TITLE" [filter "DESC|PATTERN|..." folder "FOLDER"]
//   alert [icon|title][line|line][button|button]
//   open PATH
// User-interface thread only.
#pragma once

#include "host/user/ui_events.h"

namespace host::automation {

// Subscribes the log to the window layer's events (once; later calls do
// nothing).  The log does it when the program starts.
void ListenToUi();

// The log's handling of one event (what the subscription calls).
void LogUiEvent(const UiEvent& event);

}  // namespace host::automation
