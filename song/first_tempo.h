// The song's first tempo: the tempo of a tempo list that holds a single
// tempo event (the transport's tempo field and the song loading use it).
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The song's own tempo (SetFirstTempo's argument -1).
inline constexpr int32_t kSongTempo = -1;

// With more than one tempo event nothing happens (1).  Otherwise (0): -1
// stands for the song's tempo; the one tempo event is selected and its
// tempo cell set, or, with none, a tempo event is inserted at bar 1 with
// real time 0; with `notify` CN_TEMPO is posted.
int SetFirstTempo(int32_t tempo, bool notify);

}  // namespace orvandel
