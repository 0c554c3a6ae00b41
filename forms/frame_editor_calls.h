// What the editor frame and the scrolling ask of the editors: the parent
// folder, the divider drag, the zoom buttons and the list windows' row
// limits.
//
// ENTRY POINTS, each the least its callers need until the editors build
// it; each says what it does now.  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// Shows the parent folder of a window with a folder hierarchy
// (editors/common/window_views.h, ShowParentFolder); the calls are counted.
void GoToParentFolder(EditorWindowPtr window);
int GoToParentFolderCalls();
// Drags a horizontal outline from y and answers the vertical movement: now
// answers the movement a test set (0 by default).
int DragOutlineOffset(int y);
void SetDragOutlineOffsetForTesting(int movement);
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
