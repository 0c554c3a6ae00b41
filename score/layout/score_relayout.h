// Score relayout from the idle work, and the flag that the score is being
// drawn or printed.
//
// ENTRY POINT.  The score work replaces this.
#pragma once

namespace orvandel {

void RelayoutDirtyScoreWindows();
// True while the score is drawn or printed (the timer routine then waits).
bool ScoreDrawing();

}  // namespace orvandel
