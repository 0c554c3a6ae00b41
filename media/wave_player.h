// The sample player as the engine reaches it.
//
// ENTRY POINT.  The sample-player work replaces this file.  What is here
// is what output routing calls: there is no sample player yet, so an event
// handed to it is only counted and offered to an observer (tests), and its
// output delay is the constant 5 ms.  Both calls run on the timer thread:
// they never allocate or wait.
#pragma once

#include <cstdint>

namespace orvandel {

// Passes one MIDI event to the sample player (nothing without one); 0.
int32_t WavePlayerMidiIn(int32_t status, int32_t data1, int32_t data2, int32_t delayMs);
// The sample player's output delay in milliseconds.
int32_t GetWavePlayerDelay();

// Tests: called with every event handed over (null for none).
using WavePlayerObserver = void (*)(int32_t status, int32_t data1, int32_t data2, int32_t delayMs);
WavePlayerObserver SetWavePlayerObserver(WavePlayerObserver observer);

}  // namespace orvandel
