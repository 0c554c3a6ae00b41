/*
 * Holds the one drawing state in a static built on first use.
 */
#include "platform/drawing_port.h"

namespace orvandel {

DrawingPort& Port() {
  static DrawingPort port;
  return port;
}

int32_t SetDrawOption(int32_t value) {
  int32_t previous = Port().drawOption;
  Port().drawOption = value;
  return previous;
}

int32_t GetDrawOption() { return Port().drawOption; }

void ResetDrawingPortForTesting() {
  // Must come first: the assignment overwrites the brush handles.
  FreePrivateColourBrushes();
  Port() = DrawingPort{};
}

}  // namespace orvandel
