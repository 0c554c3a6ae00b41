// Scrub playback: the song plays at a very high rate up to a position that
// the user moves (winding while paused, the solo tool, the position line),
// so every event on the way sounds briefly and the song stops where the
// user is.  The engine's position limit ("play until") holds the song at the
// requested position; a move backwards locates at once and plays up to
// where the song stood.
//
// Scrub playback only sets song header fields and the engine clock's
// position limit, scrub flag and tempo, which the engine timer reads.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

// The rate at which the song runs while scrubbing (9000 BPM).
inline constexpr int32_t kScrubTempo = 90000000;
// BeginScrubPlayback mode bit 0: scrub at the scrub rate up to the start
// position (else the song keeps its own tempo and no limit).
inline constexpr int kScrubAtRate = 0x01;

// Saves the current song's transport flags (+308) and sets the sync lock
// (bit 1), saves the sync mode and makes it internal, saves the playing and
// paused bytes and the chase word (+342); with kScrubAtRate the position
// limit becomes the start position, the engine runs at kScrubTempo and its
// scrub flag is raised; then the song is located to the position.  A
// second call while scrubbing only locates.
void BeginScrubPlayback(int32_t position, int mode);
// Ends scrub playback: the scrub flag cleared, the song's own tempo back,
// the limit back to the highest position, the chase word and the paused
// byte restored; when the song was not playing before or has stopped, the
// engine is told to stop and the engine's tables are refreshed; the sync
// mode and transport flags restored.  Nothing when not scrubbing.
void EndScrubPlayback();
bool ScrubPlaybackActive();

// A scrub move to `position`: backwards (below the last requested
// position) the limit becomes the last position, a resume is kept pending
// and the song is located there at once; forwards the limit and the last
// position become the position, so the song plays on up to it (located
// there at once while the engine timer does not run: nothing would play
// the song there).
void LocateDeferred(int32_t position);
// Performs the kept-back move once the song has reached the limit.
void ResumeDeferredLocate();
// The last position LocateDeferred was asked for; whether a resume waits.
int32_t DeferredLocateTarget();
bool DeferredLocatePending();

// Tests: everything back to its start (the engine clock's fields too).
void ResetScrubPlaybackForTesting();

}  // namespace orvandel
