#include "song/gm_program_icons.h"

namespace orvandel {

int16_t IconForGmProgram(int32_t program) {
  // One icon per group of eight programs (pianos, chromatic percussion,
  // organs, guitars, basses, strings, ensembles, brass, reeds, pipes, synth
  // leads, synth pads, synth effects, ethnic, percussive, sound effects).
  static constexpr int16_t kIcons[16] = {3, 112, 52, 63, 78, 108, 262, 124, 142, 139, 176, 263, 265, 228, 250, 264};
  return kIcons[(program & 0x7F) / 8];
}

}  // namespace orvandel
