// Catch on play and on locate: the editor windows follow the song position.
//
// When playback or recording starts (unless byte 339 bit 0x10 of the
// preferences is set) and after a locate (unless byte 325 bit 0x10 is set)
// every editor window turns its catch on, except the window held in the
// catch-exclusion slot and windows whose view byte 1 has bit 0x20; then the
// position notice goes to the current window.  User-interface thread only.
#pragma once

#include "platform/editor_window_record.h"

namespace orvandel {

// Turns catch on in the editor windows after a play or record state change.
void MarkWindowsOnPlay();
// The same after the song position was moved.
void MarkWindowsOnLocate();
// The window that keeps its catch as it is (0: none; nothing sets it yet).
void SetCatchExclusionWindow(EditorWindowPtr window);
// Tests: calls of MarkWindowsOnPlay so far (counted also when the option
// leaves the windows alone).
int MarkWindowsOnPlayCallCount();

}  // namespace orvandel
