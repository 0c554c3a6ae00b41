/*
 * Keeps the one hook table, built with its do-nothing defaults on first use.
 */
#include "score/model/score_hooks.h"

namespace orvandel {

ScoreHooks& ScoreHooksTable() {
  static ScoreHooks hooks;
  return hooks;
}

}  // namespace orvandel
