/*
 * Borrows the transport of a song for scrubbing and gives it back afterwards. BeginScrubPlayback
 * saves the header fields it is about to disturb, LocateDeferred moves the target,
 * ResumeDeferredLocate completes a backward move, and EndScrubPlayback writes the saved fields
 * back. All of them share one static state, which also remembers the song, so the fields return to
 * the song they came from even if another one is current by then.
 */
#include "engine/scrub_playback.h"

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/locate.h"
#include "engine/midi_timer.h"
#include "engine/playback_start.h"
#include "song/edit_lock.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr uint8_t kSyncLock = 0x02;
constexpr int kEngineStop = 1;

struct ScrubState {
  bool active = false;
  SongPtr song = 0;
  uint8_t transportFlags = 0;
  uint8_t syncMode = 0;
  uint8_t playing = 0;
  uint8_t paused = 0;
  int16_t chase = 0;
  int32_t last = 0;
  bool resumePending = false;
};

ScrubState& Scrub() {
  static ScrubState state;
  return state;
}

// The scrub locate: it must leave the scrub winding that asked for it
// running (LocateSongPosition otherwise ends fast winding).
void ScrubLocate(int32_t position) {
  // The old value is put back rather than false, so a caller that had already set the flag keeps
  // it.
  const bool was = DeferredLocateFlag();
  SetDeferredLocateFlag(true);
  LocateSongPosition(position, 0);
  SetDeferredLocateFlag(was);
}

}  // namespace

void BeginScrubPlayback(int32_t position, int mode) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  ScrubState& s = Scrub();
  SongHeaderRef h(song);
  // The fields are saved on entry only: a repeated call would otherwise save the forced sync lock
  // and internal sync as the user's own settings.
  if (!s.active || s.song != song) {
    s.song = song;
    s.transportFlags = h.TransportFlags();
    s.syncMode = h.SyncMode();
    s.playing = h.Playing();
    s.paused = h.Paused();
    s.chase = h.Chase();
    s.active = true;
    h.SetTransportFlags(static_cast<uint8_t>(s.transportFlags | kSyncLock));
    h.SetSyncMode(0);
    if (mode & kScrubAtRate) {
      SetPositionLimit(position);
      SetTempoRate(kScrubTempo, song);  // applied before the flag, which holds it
      SetClockScrubbing(true);
    }
  }
  s.last = position;
  s.resumePending = false;
  ScrubLocate(position);
}

void EndScrubPlayback() {
  ScrubState& s = Scrub();
  if (!s.active) return;
  s.active = false;
  s.resumePending = false;
  SetClockScrubbing(false);
  SetPositionLimit(kDefaultPositionLimit);
  SongPtr song = s.song;
  // The clock's flag and limit are already reset here, so they recover even when the song is gone.
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  SetTempoRate(h.Tempo(), song);
  h.SetChase(s.chase);
  h.SetPaused(s.paused);
  if (!s.playing || !h.Playing()) {
    h.SetPlaying(s.playing);
    PostEngineCommand(kEngineStop);
    MarkSongChangedFor(song);
  }
  h.SetSyncMode(s.syncMode);
  h.SetTransportFlags(s.transportFlags);
}

bool ScrubPlaybackActive() { return Scrub().active; }

void LocateDeferred(int32_t position) {
  ScrubState& s = Scrub();
  // With the last target at 1000, a move to 400 sets the limit to 1000, locates to 400 and makes
  // 400 the last target. An equal position counts as a forward move.
  if (position < s.last) {
    SetPositionLimit(s.last);
    s.resumePending = true;
    ScrubLocate(position);
    s.last = position;
    return;
  }
  SetPositionLimit(position);
  s.last = position;
  // Without the engine timer nothing plays the song up to the limit: the
  // move is made at once, or the song would never get there.
  if (!MidiTimerRunning()) ScrubLocate(position);
}

void ResumeDeferredLocate() {
  ScrubState& s = Scrub();
  if (!s.resumePending) return;
  SongPtr song = CurrentSong();
  if (!IsSong(song) || SongHeaderRef(song).Position() < PositionLimit()) return;
  s.resumePending = false;
  LocateDeferred(s.last);
}

int32_t DeferredLocateTarget() { return Scrub().last; }
bool DeferredLocatePending() { return Scrub().resumePending; }

void ResetScrubPlaybackForTesting() {
  Scrub() = ScrubState{};
  SetClockScrubbing(false);
  SetPositionLimit(kDefaultPositionLimit);
}

}  // namespace orvandel
