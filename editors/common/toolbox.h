// The toolbox, the tool under the mouse and the info line.
//
// ENTRY POINT.  The toolbox work replaces this file.  What is here is the
// tool-under-mouse value that chooses the cursor.
#pragma once

namespace orvandel {

int& ToolUnderMouse();

}  // namespace orvandel
