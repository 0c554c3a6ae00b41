// The sequencer idle poll: the bridge from the real-time side to the user
// interface.  `uperiodic` runs it on the user-interface thread before every
// notice pass.  The engine threads only raise flags (engine/engine_flags.h
// and the flags of the engine parts) and write the transport bytes of the
// song header; the poll compares the engine's header with the display
// header (what the windows last showed), copies the new values across,
// posts one notice per difference, shows the deferred alerts and runs the
// follow-up work.
//
// The work is spread over a cycle of five calls by `PollPhase` (4, 3, 2,
// 1, 0, then 5 again): position, tempo, activity and record area on every
// call; play state on four of five; the pending-update flush on three of
// five; alerts, sync mode and frame rate on one call in five.  While an
// editor reports a drag position each call shows it and does nothing else.
//
// Every call first lets the MIDI backend reconnect to a server that went
// away (host/mm/midi_backend.h).  Without a top song only that and the song
// side's steps run: a pending
// arrangement compile of the current song and, unless a field click is
// handled, the final form of the pending interim notice.
//
// User-interface thread only, never nested (`uperiodic` refuses nesting).
#pragma once

#include <cstdint>

namespace orvandel {

void SequencerIdlePoll();

// The phase the next call counts down from (initially 1).
int16_t PollPhase();
void SetPollPhase(int16_t phase);

// Hold time of an activity display in user-interface ticks (1 s).
inline constexpr uint32_t kActivityHoldTicks = 200;

// The MIDI activity display: an event cell image (word and data), as the
// transport window shows it.
struct ActivityCell {
  uint32_t word = 0;
  uint16_t data = 0;
  bool Empty() const { return word == 0 && data == 0; }
  friend bool operator==(const ActivityCell&, const ActivityCell&) = default;
};
ActivityCell ShownReceivedEvent();
ActivityCell ShownSentEvent();

// The word of the last recorded event the poll announced (CN_RECORD_AREA).
uint32_t LastRecordAreaWord();

// Back to the start state (tests, a new engine start): phase 1, activity
// and record-area records cleared.
void ResetSequencerIdlePoll();

// Tests: called at the start of every poll (null for none).
using IdlePollObserver = void (*)();
IdlePollObserver SetIdlePollObserver(IdlePollObserver observer);

}  // namespace orvandel
