#include "score/model/score_hooks.h"

namespace orvandel {

ScoreHooks& ScoreHooksTable() {
  static ScoreHooks hooks;
  return hooks;
}

void ResetScoreHooksForTesting() { ScoreHooksTable() = ScoreHooks{}; }

}  // namespace orvandel
