// The tempo list's check.
//
// Every edit of the song's tempo list marks it (MarkTempoChanged); the
// check puts the list back into time order and runs the sync reference
// check on it (song/sync_reference.h), so the engine clock and the
// time-code displays agree.  It runs after a song is
// loaded and from the sequencer's idle poll.
//
// The tempo list is song data (outside input): every walk stays inside the
// list's readable extent.  User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// When the tempo list is marked changed: restores its order, clears the
// mark and runs the sync reference check with it (an edit the check makes
// marks the list again); posts
// CN_TEMPO_LIST to the current window while a tempo list window is open,
// and, when the check rewrote anything, CN_EVENTS_REMOVED to the current
// window, CN_POSITION and the final form of CN_TEMPO for the song; then
// refreshes the engine's list starts and clears the shown song position
// (display header +38) so the transport computes it anew.  Answers `value`
// unchanged (the idle poll passes its own value through).
int32_t CheckTempoList(int32_t value = 0);

}  // namespace orvandel
