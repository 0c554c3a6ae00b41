#include "engine/engine_tick.h"

#include <atomic>

#include "engine/clock_follow.h"
#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/event_player.h"
#include "engine/input_ring.h"
#include "engine/metronome.h"
#include "engine/mtc_follow.h"
#include "engine/playback_neighbours.h"
#include "engine/sequencer_input.h"
#include "platform/engine_song_scope.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

std::atomic<uint32_t> tickCount{0};
std::atomic<uint32_t> refusedTicks{0};
std::atomic<int16_t> tickNesting{-1};

void PlayingTick(SongPtr song, bool inside) {
  if (!inside) return;  // the song is locked: nothing of it this tick
  SongHeaderRef h(song);
  if (!ClockRunning()) {
    SetClockReference(song, 0);
    if (!(h.EngineFlags() & 0x01)) {
      SetClockRunning(true);
      SendRealtime(0xFB);
    }
  }
  ReadEngineClock(song);
  CheckTimeCodeSilence(song);
  if (InputRingHasEntries()) DrainInputRing();
  PlayDueNodes(song);
  RunEngineCommands();
}

void StoppedTick(SongPtr song, bool inside) {
  SongHeaderRef h(song);
  if (ClockRunning() && inside) {
    SetClockRunning(false);
    h.SetTransportPosition(h.Position());
    SendRealtime(0xFC);
  }
  // The drain reads the song (record area, objects): only inside it.
  if (!inside) return;
  if (InputRingHasEntries()) DrainInputRing();
  RunEngineCommands();
  if (SongPositionPending()) SongPositionOut(h.Position());
}

}  // namespace

void ClockTimerTick() {
  tickCount.fetch_add(1, std::memory_order_relaxed);
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  if (tickNesting.fetch_add(1, std::memory_order_acq_rel) + 1 == 0) {
    // The tick works in the song it plays, whatever block the user
    // interface has made current meanwhile.
    EngineSongScope current(song);
    TickEntry entry = TryEnterSongForTick(song);
    bool inside = entry != TickEntry::kRefused;
    if (!inside) refusedTicks.fetch_add(1, std::memory_order_relaxed);
    SetPlayNodeSong(song);
    // A locate, start or stop the MIDI input kept while the song was
    // locked.
    if (inside && ClockRequestPending()) CarryOutClockRequests(song);
    if (SongHeaderRef(song).Playing()) {
      PlayingTick(song, inside);
    } else {
      StoppedTick(song, inside);
    }
    if (inside) LeaveSongAfterTick(song);
  }
  tickNesting.fetch_sub(1, std::memory_order_acq_rel);
}

void StartEngineTick() {
  PrepareEventCopies();
  StartPlayNodes();
  StartOutputRouting();
  tickNesting.store(-1, std::memory_order_relaxed);
}

uint32_t EngineTickCount() { return tickCount.load(std::memory_order_relaxed); }
uint32_t EngineTicksRefused() { return refusedTicks.load(std::memory_order_relaxed); }

}  // namespace orvandel
