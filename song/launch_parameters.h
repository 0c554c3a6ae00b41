// Launch parameters: the 6-byte playback parameters of a Launch (its fourth
// cell) and how they combine down a chain of folders.
//
// Bytes: 0 velocity offset (signed), 1 transpose (signed semitones), 2 gate
// index (low nibble, neutral 6), 3 dynamics index (low nibble, neutral 6,
// bit 7 always set: it is the cell's continuation bit), 4-5 delay word.
#pragma once

#include <array>
#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

using LaunchParameters = std::array<uint8_t, 6>;
inline constexpr LaunchParameters kNeutralLaunchParameters = {0x00, 0x00, 0x06, 0x86, 0x00, 0x00};

// Flags of CombineLaunchParameters.
inline constexpr uint32_t kSkipDynamicsAndVelocity = 0x400;
inline constexpr uint32_t kSkipTranspose = 0x200;

// Combines the parameters q into the accumulator p: dynamics and gate add
// their offsets from neutral (dynamics clamped to 0..14, losing bit 7; gate
// to 0..15), velocity offsets add (clamped to -127..127), transposes add and
// fold back by whole octaves into 116..127 / -127..-116 when they overflow;
// transpose is 0 for an instrument object whose no-transpose byte is set
// (`instrument` is the object's address, 0 for none).
void CombineLaunchParameters(LaunchParameters& p, const LaunchParameters& q, Ptr32 instrument, uint32_t flags);

// The parameters a sequence plays with.
struct EffectiveParameters {
  LaunchParameters parameters = kNeutralLaunchParameters;
  int16_t instrument = 16;
  Ptr32 outermostLaunch = 0;  // 0 when no Launch plays the sequence
};
// From the outermost Launch down to the sequence's own (at most 50 levels
// up, through the parents of the last compile), each Launch's parameters
// combined from the neutral record; the instrument is the first one met
// from the top that is not 16.  With no Launch (root, trash, orphan): the
// record track's instrument (16 when negative) and the record parameters.
EffectiveParameters ComputeEffectiveParameters(int32_t sequence);

// The parameters stored in a Launch's fourth cell (bytes 18..23).
LaunchParameters ReadLaunchParameters(Ptr32 launch);
void WriteLaunchParameters(Ptr32 launch, const LaunchParameters& parameters);

}  // namespace orvandel
