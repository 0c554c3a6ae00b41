// Editor windows: the current window's `EditorWindow` and the sequence a
// window shows.
//
// ENTRY POINT.  The editor-window work replaces the current-window part of
// this file (it follows the drawing port's window).  Until then the current
// window is whatever was last set here.  A window is named by the address of
// its `EditorWindow` record (platform/editor_window_record.h), 0 for none.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// The editor window of the drawing port's current window; 0 for none.
EditorWindowPtr CurrentEditorWindow();
void SetCurrentEditorWindow(EditorWindowPtr window);
// The sequence a window shows (its record's sequence field); -4 when the
// value names no record (also for window 0).
int32_t WindowShownSequence(EditorWindowPtr window);

}  // namespace orvandel
