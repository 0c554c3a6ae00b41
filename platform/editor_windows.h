// Editor windows: the `EditorWindow` of each program window and the
// sequence it shows.
//
// ENTRY POINT.  The editor-window work replaces this file.  What is here is
// what notice posting needs: the current window (a 32-bit value that names
// its `EditorWindow`, 0 for none) and the sequence a window shows.
#pragma once

#include <cstdint>

namespace orvandel {

// The editor window of the drawing port's current window; 0 for none.
uint32_t CurrentEditorWindow();
void SetCurrentEditorWindow(uint32_t window);
// The sequence a window shows; -4 for none (also for window 0).
int32_t WindowShownSequence(uint32_t window);
void SetWindowShownSequence(uint32_t window, int32_t sequence);

}  // namespace orvandel
