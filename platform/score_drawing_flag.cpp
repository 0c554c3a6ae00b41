/*
 * Holds the single process-wide counter, created at zero on first use.
 */
#include "platform/score_drawing_flag.h"

namespace orvandel {

std::atomic<uint16_t>& ScoreDrawingFlag() {
  static std::atomic<uint16_t> flag{0};
  return flag;
}

}  // namespace orvandel
