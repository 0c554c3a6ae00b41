/*
 * Keeps the drawing state in function statics handed out by reference, so a write through an
 * accessor stays until changed; ResetDrawFlags restores only the flags and the row.
 */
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

bool& RowBackgroundPainted() {
  static bool painted = false;
  return painted;
}

uint8_t& RowPatternParity() {
  static uint8_t parity = 0;
  return parity;
}

NamedLaunches& DrawnLaunches() {
  static NamedLaunches launches;
  return launches;
}

void ResetDrawFlags() {
  ArrangeDrawFlags() = kDrawFlagsDefault;
  TrackToDraw() = -1;
}

}  // namespace orvandel
