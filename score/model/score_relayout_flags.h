// The flags the score's relayout pass (score/layout/score_relayout.h) runs
// by: whether a relayout is asked for, whether the pass runs, and the
// style-pass flags.  Plain state below the layout, so that what only asks
// for a relayout (the settings forms, the style pass) needs no more than
// these.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Style-pass flag bits: bit 0 some sequence waits for its style copy to be
// rewritten; bit 1 belongs to the style code and survives the pass.
inline constexpr uint8_t kStylePassPending = 0x01;
inline constexpr uint8_t kStylePassOther = 0x02;

// Set when a stave needed a style copy at a time copies are not made.
bool StyleCopiesMissing();
void SetStyleCopiesMissing(bool missing);
uint8_t StylePassFlags();
void SetStylePassFlags(uint8_t flags);
// Asks for a relayout at the next pass (a window set its relayout bit).
void RequestScoreRelayout();
bool ScoreRelayoutRequested();
// The pass took the request.
void ClearScoreRelayoutRequest();
// True only while the relayout pass runs.
bool ScoreRelayoutRunning();
// Marks the relayout pass running for its lifetime (the pass itself, and
// work done on its behalf: a staff list built as the pass builds it).
class ScoreRelayoutRunningScope {
 public:
  ScoreRelayoutRunningScope();
  ~ScoreRelayoutRunningScope();
  ScoreRelayoutRunningScope(const ScoreRelayoutRunningScope&) = delete;
  ScoreRelayoutRunningScope& operator=(const ScoreRelayoutRunningScope&) = delete;

 private:
  bool previous_;
};

}  // namespace orvandel
