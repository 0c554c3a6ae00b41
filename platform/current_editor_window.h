// The current editor window: the `EditorWindow` (platform/editor_window_record.h)
// of the drawing port's current window, which the song model, the engine and
// the form engine read to know which window a command or a walk is for, and
// the sequence a window shows.
//
// The window layer sets it around a handler call (its window's record is
// current for the call); SetCurrentEditorWindow is also the form engine's
// own setting of it.  User-interface thread only.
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
