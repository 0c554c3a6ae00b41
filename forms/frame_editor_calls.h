// What the editor frame and the scrolling ask of the editors: the parent
// folder, the divider drag, the zoom buttons and the list windows' row
// limits.  User-interface thread only.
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
// (The catch is editors/common/catch_switch.h, the song position line
// editors/common/position_line.h.)
// (The zoom of the frame's zoom buttons is editors/common/zoom.h.)  The
// vertical zoom range of a window type (VerticalZoomSteps there).
struct ZoomRange {
  int least = 0, most = 30;
};
ZoomRange VerticalZoomRange(uint16_t windowType);
// The list windows set their vertical limits in rows
// (ApplyListScrollLimits, editors/event_list/event_list_display.h).
void ListScrollLimits(EditorWindowPtr window);

void ResetFrameEditorCallsForTesting();

}  // namespace orvandel
