// The state bytes of the current song's header that the colour schemes read:
// recording, the byte that gives the amber state, and the sync mode.
//
// These few accessors keep the header's offsets out of the colour code; a
// missing song reads as zeros.
#pragma once

#include <cstdint>

namespace orvandel {

struct SongStateBytes {
  uint8_t recording = 0;
  uint8_t amber = 0;  // byte 236
  uint8_t syncMode = 0;
};
SongStateBytes CurrentSongStateBytes();

}  // namespace orvandel
