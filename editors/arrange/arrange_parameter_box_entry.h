// The arrange parameter box of the side column, which the content
// procedure draws and the update pass redraws.
//
// ENTRY POINTS until the arrange parameter box is built: each does the
// least its callers need, as its comment says.  User-interface thread only.
#pragma once

#include "platform/editor_window_record.h"

namespace orvandel {

// The arrange parameter box at x, y in the current item box's width;
// answers the y below it.  Now: draws nothing and answers y.
int DrawArrangeParameterBox(EditorWindowPtr window, int x, int y);
// The parameter box's values drawn again (after a selection change).
// Now: nothing.
void RedrawArrangeParameterBox();

}  // namespace orvandel
