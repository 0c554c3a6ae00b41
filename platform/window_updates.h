// The update pass over all program windows and the iteration over editor
// windows.
//
// `UpdateAllWindows` (run by `uperiodic`) lets every window read the change
// queue's dispatch buffer: a window without form runs its update slot, a
// window with a form is walked in update mode (256) by the form engine, and
// a window whose size changed gets its scroll positions restored.  Every
// routine here saves and restores the drawing-port state, so it may run
// inside any handler.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

using EditorWindowRoutine = void (*)(EditorWindowPtr window);
// Calls the routine for every window whose form has an `EditorWindow`, with
// its form current and the form engine's current editor window set.
void ForEachEditorWindow(EditorWindowRoutine routine);
// Every editor window drawn again in full.
void RedrawAllWindows();

void UpdateAllWindows();
// Marks every window for a full redraw in the coming update pass (notices
// were lost to a full change queue).
void InvalidateAllWindows();

// Tests: called by each update pass with the dispatch buffer and whether
// every window was marked for a full redraw before it.
using UpdatePassObserver = void (*)(uint8_t* dispatchBuffer, bool fullRedraw);
UpdatePassObserver SetUpdatePassObserver(UpdatePassObserver observer);
// The windows the last pass visited: with a form walked, without one
// updated through the slot, scroll positions restored.
struct UpdatePassCounts {
  int walked = 0;
  int updated = 0;
  int scrollRestored = 0;
};
UpdatePassCounts LastUpdatePass();

}  // namespace orvandel
