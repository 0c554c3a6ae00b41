// The sequencer idle poll: turns the engine side's state into transport
// notices on the user-interface thread; `uperiodic` runs it on every pass.
//
// ENTRY POINT.  The engine's idle-poll work replaces this file.  What is
// here is the least the song side needs: every call places the takes the
// engine made since the last call and runs a pending arrangement compile;
// the regular pass writes the pending interim notice in its final form
// unless a field click is being handled.
#pragma once

#include <cstdint>

namespace orvandel {

void SequencerIdlePoll();

// Tests: called at the start of every poll (null for none).
using IdlePollObserver = void (*)();
IdlePollObserver SetIdlePollObserver(IdlePollObserver observer);

}  // namespace orvandel
