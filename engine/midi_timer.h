// The engine's timer chain: one-shot multimedia-timer events, each running
// the engine tick and re-arming itself after the delay the clock asks for.
//
// There is never more than one chain: `StartMidiTimer` stops a running one
// first, and `StopMidiTimer` also kills an event that a tick in progress
// re-armed while it was stopping.  Every timeBeginPeriod is paired with one
// timeEndPeriod.  Start and stop run on the user-interface thread.
#pragma once

#include <cstdint>

#include "host/mm/mm_timer.h"

namespace orvandel {

void StartMidiTimer();
void StopMidiTimer();
// The timer callback: clears the tick-delay guard, runs the tick and sets
// the next one-shot event.  Timer thread.
void EngineTimerProc(host::UINT timerId, host::UINT message, host::DWORD_PTR user, host::DWORD_PTR reserved1,
                     host::DWORD_PTR reserved2);

bool MidiTimerRunning();
// The resolution of the running chain in ms (0 when stopped).
host::UINT MidiTimerResolution();

}  // namespace orvandel
