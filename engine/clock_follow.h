// Following MIDI clock (sync mode 1) on the MIDI input thread.
//
// Start (0xFA) locates to bar 1, a song position pointer (0xF2) to its
// sixteenth note, Continue (0xFB) stays; each takes the clock reference at
// the locate target, Start and Continue then set the song playing one tick
// before it (what lies there plays with the first clock).  Every
// timing clock (0xF8) while the song plays puts the song position on the
// locate target, moves the target one clock (10240 units) on, retakes the
// clock reference and measures the tempo from the clock intervals; between
// clocks the engine clock interpolates at that tempo and stops one tick
// before the next expected clock.  Stop (0xFC) stops the song.
//
// The input thread enters the song with TryEnterSongForInput.  A message
// that finds the song locked is kept: the kept requests (locate, start,
// the clocks missed, stop) are carried out, in that order, by the next
// engine thread that enters the song (the next tick, or the input thread
// before its next sync message).  Sync work of the two threads never runs
// at once: each takes the follower with a try-lock that never waits, and a
// thread that finds it taken keeps its request (input) or leaves it to the
// next tick (timer).  The measurement state belongs to whoever holds the
// follower; the user interface only asks for a reset, which the next
// measurement takes.
//
// Nothing here allocates, blocks or shows an alert.
#pragma once

#include <cstdint>

#include "platform/song_pointers.h"

namespace orvandel {

// One MIDI clock: 40 ticks (24 per quarter note).
inline constexpr int32_t kClockUnits = 10240;

// ---- MIDI input thread: a system real-time or song position message ----
// 0xF8, 0xFA, 0xFB, 0xFC, or 0xF2 with the position it locates to (Start
// passes bar 1, the others -1).  Enters the top song; kept when it is
// locked.
void ClockMessageIn(uint8_t status, int32_t position);

// ---- Inside the song, holding the follower (input or timer thread) ----
// 0xF8 while the song plays in MIDI-clock sync.
void ClockStep(SongPtr song);
// Start, Continue or a song position pointer after TakeSyncMode(1)
// succeeded; `position` is where to locate first (-1: stay).
void ClockSyncStart(SongPtr song, uint8_t status, int32_t position);
// Stop in MIDI-clock sync: the song stops, the time code is cleared, the
// note-offs flushed and the engine reset (commands -1 and -5, no wait).
void ClockSyncStop(SongPtr song);
// The tempo the clocks measure (tempo units, BPM x 10000) after `units`
// more position units; units 0 resets the measurement.  Also the engine's
// clock tempo when a result is due.
int32_t MeasureClockTempo(SongPtr song, int32_t units);

// The external-clock position: the position of the last clock received;
// the engine's rebuild of its play nodes sets it too.  Any engine thread.
void SetExternalClockPosition(int32_t position);
int32_t ExternalClockPosition();

// ---- Timer thread, inside the song ----
bool ClockRequestPending();
// Carries out what the input kept while the song was locked; nothing when
// the input thread holds the follower (the next tick tries again).
void CarryOutClockRequests(SongPtr song);

// ---- Any thread ----
// The next measurement starts afresh.
void RequestClockMeasureReset();

// ---- State (tests) ----
struct ClockTrend {
  int32_t direction = 0;  // -1, 0, 1
  int32_t count = 0;
  int32_t average = 0;
  friend bool operator==(const ClockTrend&, const ClockTrend&) = default;
};
ClockTrend ClockTempoTrend();
// The previous measurement (BPM x 100).
int32_t PreviousClockMeasurement();
// Back to the start: no kept request, measurement reset.  While no input
// arrives.
void ResetClockFollow();

}  // namespace orvandel
