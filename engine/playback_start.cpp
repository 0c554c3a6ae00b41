/*
 * Waits for the engine clock after a start, and flags a song as changed before bringing the
 * engine's play tables in line with it.
 */
#include "engine/playback_start.h"

#include <algorithm>
#include <atomic>

#include "engine/play_nodes.h"
#include "host/kernel/clock.h"
#include "platform/song_pointers.h"
#include "platform/tick_clock.h"
#include "song/edit_lock.h"
#include "song/song_header.h"

namespace orvandel {

bool WaitForPlaybackStart() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return false;
  SongHeaderRef header(song);
  if (header.Playing() == 0) return false;
  // In microseconds: 100 ticks of 5 ms times 1000 give 500000.
  const int64_t deadline = host::ClockMicros() + kPlaybackStartWaitTicks * kMsPerUiTick * 1000;
  auto running = [] { return ClockRunning(); };
  for (;;) {
    if (running()) return true;
    if (header.Playing() == 0) return false;  // stopped meanwhile
    const int64_t now = host::ClockMicros();
    if (now >= deadline) return false;
    // Sleeps at most 1 ms at a time, so a stop is noticed soon and the deadline is not overrun.
    if (host::WaitUntilClock(std::min(now + 1000, deadline), running)) return true;
  }
}

void MarkSongChangedFor(SongPtr song) {
  if (!IsSong(song)) return;
  // An atomic OR leaves the other engine flags as they are.
  SongHeaderRef(song).EngineFlagsAtomic().fetch_or(kSongChangedFlag, std::memory_order_acq_rel);
  SyncPlayTablesFor(song);
}

void MarkSongChanged() { MarkSongChangedFor(CurrentSong()); }

}  // namespace orvandel
