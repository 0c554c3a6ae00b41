// What the MIDI backends report to the engine's idle poll: the send-failure
// flag (a message could not be handed on: a full queue or a refused write),
// the MIDI error code (1 input, 2 output: the sequencer behind the ports
// went away; 4: the JACK server went away, its ports come back when a server
// answers again), and the count of input events from other programs that
// were dropped because they were malformed, too large or found no room.
//
// The setters are called on engine and backend threads (the timer thread,
// a backend's input thread, the JACK process callback): they are single
// atomic operations, never allocate and never block.  The idle poll reads
// and clears the flag and the code on the user-interface thread.
#pragma once

#include <cstdint>

namespace host {

inline constexpr int kMidiErrorInput = 1;
inline constexpr int kMidiErrorOutput = 2;
inline constexpr int kMidiErrorJackServerGone = 4;

// Engine and backend threads.
void NoteMidiSendFailure();
// The flag, cleared by the read.
bool TakeMidiSendFailure();

// Engine and backend threads.  0 changes nothing; another code replaces
// an unread one.
void SetMidiErrorCode(int code);
// The code (0 for none), cleared by the read.
int TakeMidiErrorCode();

// Engine and backend threads.
void CountDroppedMidiInput(uint64_t events = 1);
// Every input event dropped since the process started.
uint64_t DroppedMidiInputEvents();

}  // namespace host
