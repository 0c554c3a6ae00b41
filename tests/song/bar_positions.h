// Song positions for the tests: a 4/4 bar, its quarter-note beat, and where
// bar n begins when every bar before it is 4/4.
#pragma once

#include <cstdint>

#include "song/song_layout.h"

namespace orvandel::testing {

inline constexpr int32_t kBar = 0xF0000;  // a 4/4 bar
inline constexpr int32_t kBeat = 0x3C000;
static_assert(4 * kBeat == kBar);

constexpr int32_t Bar(int n) { return kPositionBar1 + (n - 1) * kBar; }

}  // namespace orvandel::testing
