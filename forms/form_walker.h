// Form trees and the form walker.
//
// ENTRY POINT.  The form-engine work replaces this file with the form
// trees, the `WalkContext` and the walker.  What is here is what the
// periodic service needs: saving and restoring the walk state around a pass
// and the hover walk.  Until there are forms the state is empty and the
// hover walk finds nothing.
#pragma once

namespace orvandel {

// Everything a pass of the periodic service saves and restores: the walk
// context with the font size index and text mode, the two walk callbacks,
// the clip and colours, and the time-axis conversion results.
struct SavedWalkState {
  int fontSizeIndex = 0;
  int textMode = 0;
};

SavedWalkState SaveWalkState();
void RestoreWalkState(const SavedWalkState& state);

// The hover walk over the current form (mode WALK_HOVER) inside the
// current clip; sets HoverHit when the mouse is over a hover item.
void RunHoverWalk();

}  // namespace orvandel
