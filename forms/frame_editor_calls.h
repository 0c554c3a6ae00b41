// What the editor frame and the scrolling ask of the editors: the parent
// folder, the divider drag, the zoom buttons and the list windows' row
// limits, each through the editors' slot of forms/form_layer_hooks.h.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// Shows the parent folder of a window with a folder hierarchy
// (editors/common/window_views.h, ShowParentFolder); the calls are counted
// for the tests, as most windows show nothing for it.
void GoToParentFolder(EditorWindowPtr window);
int GoToParentFolderCalls();
// Drags an outline from the mouse's x and y while the button is held (the
// crosshair drag, editors/arrange/outline_drag.h) and answers the vertical
// movement.
int DragOutlineOffset(int y);
// (The catch, the song position line and the zoom buttons are slots of
// forms/form_layer_hooks.h.)  The vertical zoom range of a window type
// (VerticalZoomSteps, editors/common/zoom.h).
struct ZoomRange {
  int least = 0, most = 30;
};
ZoomRange VerticalZoomRange(uint16_t windowType);
// The list windows set their vertical limits in rows
// (ApplyListScrollLimits, editors/event_list/event_list_display.h).
void ListScrollLimits(EditorWindowPtr window);

void ResetFrameEditorCallsForTesting();

}  // namespace orvandel
