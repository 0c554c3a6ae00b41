// The XOR feedback of a score selection: shown, hidden and moved by a drag.
//
// The window keeps whether the feedback is shown and the offsets it was
// drawn with last.  `SetSelectionFeedback` decides from the mode whether to
// act, switches drawing to XOR when the image on screen is to be changed
// (pen NOT-XOR, transparent background, glyph XOR raster), has the window's
// walk draw the selection in pass 3 (the image moved from the stored to the
// new offsets) or pass 4 (the selected objects at their own place), then
// stores the offsets, toggles the shown flag and restores the normal modes.
// Modes: 0 after a full drawing (offsets 0, shown; nothing drawn); 1 and 5
// act only when shown, 2 and 6 only when hidden; 3 moves the image and does
// nothing when it is shown at the same offsets; 4 always acts.  Modes 5
// and 6 always draw in XOR; 2 shows a hidden feedback by drawing normally.
// User-interface thread only.
#pragma once

#include "score/draw/drawing_pass.h"

namespace orvandel {

struct SelectionFeedbackState {
  bool shown = false;
  DragOffsets stored;
};

// Draws the window's staff lines and objects in the current pass (the
// drag offsets are in the `ScoreDraw` context).
using SelectionFeedbackWalk = void (*)(void* user);

// Nothing when the window has no staff lines.
void SetSelectionFeedback(SelectionFeedbackState& state, bool hasStaffLines, int mode, const DragOffsets& offsets,
                          SelectionFeedbackWalk walk, void* user);
// SetSelectionFeedback with all offsets 0.
void SetSelectionFeedbackMode(SelectionFeedbackState& state, bool hasStaffLines, int mode, SelectionFeedbackWalk walk,
                              void* user);

}  // namespace orvandel
