// What the windows hold of the editors' view bytes: the ranges a stored
// layout's zoom step and tools are held in (the time axis's zoom steps, the
// tool numbers), the side column's width as a window with a toolbox stores
// it, and the tool under the mouse that each update pass clears.
// (The time axis is editors/common/time_axis.h, the tools and toolboxes
// editors/common/toolbox.h, the toolbar and colours
// editors/common/editor_colors.h.)  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// The horizontal zoom steps of the time axis (its ticks-per-pixel table).
inline constexpr int kTimeAxisZoomSteps = 22;

// The pointer tool and the count of tool numbers (0 .. 43).
inline constexpr uint8_t kToolPointer = 0;
inline constexpr int kToolCount = 44;

// The extra width of the side column of a window with a toolbox.
inline constexpr int kToolboxColumnExtra = 8;
// Stores the width, plus the toolbox column extra when it is not 0 and the
// type has bit 0x1000.
void SetLeftHeaderWidth(EditorWindowPtr window, int width);

// The tool under the mouse, kept for the change queue: cleared at every
// update pass (the tool under the mouse is looked at again).
int& ToolUnderMouse();

}  // namespace orvandel
