// The frame's document commands that reach over every open document.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Asks every open document to close, the active one first (each may ask
// to save).  kDocCancelled when the user kept one open (the rest stay
// open too), else 0.
int32_t CloseAllDocuments();

// New: closes the active song first; from the menu with Ctrl held an empty
// song, otherwise the "AUTOLOAD.ZSG" template when there is one.
int32_t NewCmd(bool fromMenu, bool ctrlHeld);

}  // namespace orvandel
