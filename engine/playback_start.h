// Two services of the editors' transport moves: waiting until the engine
// runs the song that was just started, and marking a song changed for the
// engine after a stop or an edit that moves playback.  User-interface
// thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// The song-flag bit (song header +48) that asks the engine to chase the
// song anew at its next pass.
inline constexpr uint8_t kSongChangedFlag = 0x04;
// The longest wait for the engine: 100 user-interface ticks (500 ms).
inline constexpr int64_t kPlaybackStartWaitTicks = 100;

// While the current song plays and the engine clock does not run yet,
// waits for it, at most kPlaybackStartWaitTicks.  Answers whether the
// engine runs the song (false at once when the song does not play).
bool WaitForPlaybackStart();

// Sets the changed bit of the current song's engine flags and refreshes
// the engine's copies of the song's lists (SyncPlayTables).  Nothing
// without a current song.
void MarkSongChanged();
// The same for one song.
void MarkSongChangedFor(SongPtr song);

}  // namespace orvandel
