// The vertical positions of a split window's two panes.
//
// Pane 0 scrolls with the window's own vertical position; pane 1 keeps its
// position in the window's native state (platform/window_native_state.h),
// laid out as the window keeps its own (the 32-bit total 6 bytes and the
// 16-bit thumb 2 bytes before the 32-bit position), so that the frame's
// vertical bar item can take it as its data; it goes with the window's
// record.  A window that is not split, or that no record owns, has pane 0
// only.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// The pane's vertical position in pixels (0 for a pane the window lacks).
int32_t PaneScrollY(EditorWindowPtr window, int pane);
void SetPaneScrollY(EditorWindowPtr window, int pane, int32_t position);
// The pane's position as field data (the window's own for pane 0); null
// for a pane the window lacks.
DataPtr PaneScrollData(EditorWindowPtr window, int pane);
// The pane whose position `data` is: 0 or 1, -1 for none of the window's.
int PaneOfScrollData(EditorWindowPtr window, DataPtr data);
// The total and thumb kept before pane 1's position.
void SetPaneScrollRange(EditorWindowPtr window, int32_t total, int16_t thumb);
int32_t PaneScrollTotal(EditorWindowPtr window);
int16_t PaneScrollThumb(EditorWindowPtr window);
void ResetPaneScrollForTesting();

}  // namespace orvandel
