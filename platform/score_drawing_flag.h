// The flag that the score is being drawn or printed, which the windows'
// timer routine reads from another thread (platform/main_loop.h) and then
// does nothing.  Set by the score's drawing and printing
// (score/layout/score_relayout.h).
#pragma once

#include <atomic>
#include <cstdint>

namespace orvandel {

// Non-zero while the score is drawn or printed: the 10 ms timer routine
// (another thread) reads it and then does nothing.
std::atomic<uint16_t>& ScoreDrawingFlag();
// Sets the flag for its lifetime (nested scopes count).
class ScoreDrawingScope {
 public:
  ScoreDrawingScope() { ScoreDrawingFlag().fetch_add(1, std::memory_order_acq_rel); }
  ~ScoreDrawingScope() { ScoreDrawingFlag().fetch_sub(1, std::memory_order_acq_rel); }
  ScoreDrawingScope(const ScoreDrawingScope&) = delete;
  ScoreDrawingScope& operator=(const ScoreDrawingScope&) = delete;
};

}  // namespace orvandel
