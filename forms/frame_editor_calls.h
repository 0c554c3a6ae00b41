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

// Shows the parent folder of a window with a folder hierarchy: now counted.
void GoToParentFolder(EditorWindowPtr window);
int GoToParentFolderCalls();
// Drags a horizontal outline from y and answers the vertical movement: now
// answers the movement a test set (0 by default).
int DragOutlineOffset(int y);
void SetDragOutlineOffsetForTesting(int movement);
// (The catch is editors/common/catch_switch.h, the song position line
// editors/common/position_line.h.)
// The zoom of the frame's zoom buttons: `step` +1 zooms in, -1 out, on the
// axes of bit 0 (horizontal) and bit 1 (vertical).  Now: the horizontal
// axis goes to the editor services' ZoomStep (zooming in makes the
// ticks-per-pixel index smaller); the vertical step moves within the
// window type's range (VerticalZoomRange) and, when it changed, the
// cached thumbs are cleared and the window object is redrawn with
// 0x2307.  No anchor is kept and no score adapts yet.
void ZoomWindowStep(EditorWindowPtr window, int step, int axes);
int ZoomWindowStepCalls();
struct ZoomRange {
  int least = 0, most = 30;
};
ZoomRange VerticalZoomRange(uint16_t windowType);
// The list windows set their vertical limits in rows: now nothing.  The
// limits themselves are ApplyListScrollLimits (editors/event_list/
// event_list_display.h); they are wired here once the frame's tests stop
// taking event-list windows for plain ones.
void ListScrollLimits(EditorWindowPtr window);

void ResetFrameEditorCallsForTesting();

}  // namespace orvandel
