// ENTRY POINT: see score_relayout.h.
#include "score/layout/score_relayout.h"

namespace orvandel {

void RelayoutDirtyScoreWindows() {}
bool ScoreDrawing() { return false; }

}  // namespace orvandel
