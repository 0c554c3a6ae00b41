#include "editors/common/draw_flags.h"

namespace orvandel {

uint16_t& ArrangeDrawFlags() {
  static uint16_t flags = kDrawFlagsDefault;
  return flags;
}

int16_t& TrackToDraw() {
  static int16_t row = -1;
  return row;
}

void ResetDrawFlags() {
  ArrangeDrawFlags() = kDrawFlagsDefault;
  TrackToDraw() = -1;
}

}  // namespace orvandel
