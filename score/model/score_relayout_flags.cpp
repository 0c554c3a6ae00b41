/*
 * Keeps four process-wide flags in one static made on first use. Three have plain setters; the
 * running flag changes only through ScoreRelayoutRunningScope, so it cannot stay set after the
 * work ends.
 */
#include "score/model/score_relayout_flags.h"

namespace orvandel {

namespace {

struct ScoreRelayoutFlags {
  bool copiesMissing = false;
  uint8_t stylePass = 0;
  bool requested = false;
  bool running = false;
};

ScoreRelayoutFlags& RelayoutFlags() {
  static ScoreRelayoutFlags flags;
  return flags;
}

}  // namespace

bool StyleCopiesMissing() { return RelayoutFlags().copiesMissing; }
void SetStyleCopiesMissing(bool missing) { RelayoutFlags().copiesMissing = missing; }
uint8_t StylePassFlags() { return RelayoutFlags().stylePass; }
void SetStylePassFlags(uint8_t flags) { RelayoutFlags().stylePass = flags; }
void RequestScoreRelayout() { RelayoutFlags().requested = true; }
bool ScoreRelayoutRequested() { return RelayoutFlags().requested; }
void ClearScoreRelayoutRequest() { RelayoutFlags().requested = false; }
bool ScoreRelayoutRunning() { return RelayoutFlags().running; }

// The former value is kept so that scopes can nest: when an inner one ends, the flag stays true
// until the outermost has ended.
ScoreRelayoutRunningScope::ScoreRelayoutRunningScope() : previous_(RelayoutFlags().running) {
  RelayoutFlags().running = true;
}
ScoreRelayoutRunningScope::~ScoreRelayoutRunningScope() { RelayoutFlags().running = previous_; }

}  // namespace orvandel
