// The engine clock: a microsecond clock read against a reference (clock
// reading, FrameTime and song position at it), from which the timer thread
// computes the song position and the current FrameTime at every tick and
// the delay to the next tick.  The reference is retaken at every start,
// locate, tempo change and external clock.
//
// Threads: the clock is read on the timer thread (tick and delay) and on
// the MIDI input thread (external clock); references are also taken on the
// user-interface thread (locate, tempo entry).  Every field is atomic; the
// reference is published under a sequence counter, so a reader sees either
// the old or the new reference whole, and the retry loops of
// `ReadEngineClock` (11 tries) and `NextTickDelay` (16 tries) absorb a
// reference retaken meanwhile.  Writers of the reference exclude each other
// with a few-instruction spin (no lock the user interface holds for long).
// No routine here allocates, blocks or shows an alert.
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"
#include "song/tempo_map.h"

namespace orvandel {

// A clock reading in microseconds as two 32-bit words.
struct ClockSample {
  uint32_t high = 0;
  uint32_t low = 0;
  friend bool operator==(const ClockSample&, const ClockSample&) = default;
};

// The reference: a clock reading, the FrameTime and song position at it.
struct ClockReference {
  ClockSample sample;
  int32_t frameTime = 0;
  int32_t position = 0;
  friend bool operator==(const ClockReference&, const ClockReference&) = default;
};

inline constexpr int32_t kDefaultPositionLimit = 0x7EF10000;
// The largest clock tempo: faster tempos are halved (and their position
// step doubled) until they fit, so 32-bit arithmetic cannot overflow.
inline constexpr int32_t kMaxClockTempo = 40'000'000;

// The clock routine: the first call chooses the performance counter (or
// the tick count x 1000 when there is none) once per run; every call reads
// the chosen source.
void SelectClockSource(ClockSample* record);

// Reads the clock: the sample, the current FrameTime and, when the clock
// runs or the force-position flag is set, the song position (SongHeader
// +38), clamped to the position limit and, in MIDI-clock sync, kept below
// the locate target.  A clock that stepped re-references instead of jumping.
void ReadEngineClock(SongPtr song);
// Takes a new reference when `mode`'s low byte is the song's sync mode or
// `mode` shares a bit with it.
void SetClockReference(SongPtr song, int32_t mode);
// Sets the reference position (negative keeps it) and answers the
// reference FrameTime computed through the tempo list.
int32_t ReferenceFromPosition(SongPtr song, int32_t position);
// Milliseconds (1..7) until the next tick; computed once per tick.
int32_t NextTickDelay();
// The timer callback clears this guard before every tick.
void ClearNextTickDelayGuard();

// The clock tempo a song tempo gives: doubled with the double-rate flag,
// halved until it is at most kMaxClockTempo; 0 for a tempo below 1.
int32_t ClockTempoFor(int32_t tempo);

// Applies a tempo to the engine clock of the playing song (nothing while
// scrubbing or for another song): the external-time increment and position
// step of the time-code follower, then the clock tempo with a new reference
// when it changes.  User-interface or engine threads.
void SetTempoRate(int32_t tempo, SongPtr song);
// What SetTempoRate left for the time-code follower.
uint32_t ExternalTimeIncrement();
int32_t ExternalPositionStep();

// ---- State ----
ClockSample LastClockSample();
ClockReference CurrentClockReference();
void SetCurrentClockReference(const ClockReference& reference);
int32_t ClockTempo();
// Clamped to 1 .. kMaxClockTempo.
void SetClockTempo(int32_t tempo);
int32_t CurrentFrameTime();
// The time-code follower puts the current FrameTime on the received time;
// the next reference of a time-code song starts from it.
void SetCurrentFrameTime(int32_t frameTime);
uint32_t ClockReadCount();
bool ForcePosition();
void SetForcePosition(bool on);
bool ClockScrubbing();
void SetClockScrubbing(bool on);
// The playing song's real-time range (SetRealTimeRange) is in
// song/tempo_map.h.
// Copied from the Preferences' engine option byte bit 0 at engine start.
bool DoubleRate();
void SetDoubleRate(bool on);
int32_t PositionLimit();
void SetPositionLimit(int32_t limit);
// The engine's current tempo event (the event player keeps it; used while
// the play nodes are being rebuilt).
TempoEvent CurrentTempoEvent();
void SetCurrentTempoEvent(const TempoEvent& event);

// Back to the state at start (tests, engine start): the clock source is
// chosen again at its next read.
void ResetEngineClock();

}  // namespace orvandel
