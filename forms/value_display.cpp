// ENTRY POINT: see value_display.h.
#include "forms/value_display.h"

#include <cstdio>

namespace orvandel {

void FormatNoteName(char* out, int note) {
  static constexpr const char* kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  if (note < 0) note = 0;
  if (note > 127) note = 127;
  std::snprintf(out, 8, "%s%d", kNames[note % 12], note / 12 - 2);
}

}  // namespace orvandel
