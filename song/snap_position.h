// Snapping of song positions to the grid of a sequence's signatures, as
// every mouse tool, the arrange functions and the transport's winding use
// it.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// Flags of SnapPosition besides the grid mode in the low 7 bits (0 none,
// 1 bar, 2 beat, 3 division of the song's display setting, 4 one MIDI
// clock of 40 ticks, 5 a quarter note, 20 one SMPTE frame).
inline constexpr int kSnapModeMask = 0x7F;
inline constexpr int32_t kMinSnapPosition = 0xF0000;
inline constexpr int32_t kMaxSnapPosition = 0x7F000000;
inline constexpr int kSnapAltFrames = 0x80;     // with Alt (and 0x400) frames
inline constexpr int kSnapLaunch = 0x100;       // the position is a Launch position
inline constexpr int kSnapDown = 0x200;         // round down
inline constexpr int kSnapModifiers = 0x400;    // the modifier keys choose a finer grid
inline constexpr int kSnapUp = 0x800;           // round up
// Snaps a position to the grid of a sequence's signature state: at least
// 0xF0000, low 8 bits cleared, aligned from the start of the time signature
// in force, at most 0x7F000000.
int32_t SnapPosition(int32_t position, int32_t sequence, int flags);
// SnapPosition with the sequence the current editor window shows (the
// song's root folder without one).
int32_t SnapPosition(int32_t position, int flags);

}  // namespace orvandel
