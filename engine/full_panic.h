// Full Panic and the MIDI reset of the transport's activity field.
//
// Full Panic sends a note-off (velocity 64) for every note on every channel
// of every port, two notes a step, each step at most once per 9
// user-interface ticks (45 ms), so the 128 notes take about 64 steps and
// the ports are never flooded.  The idle poll runs the steps.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr int kFullPanicStepTicks = 9;
inline constexpr int kFullPanicNotesPerStep = 2;
inline constexpr uint8_t kFullPanicVelocity = 64;

// Schedules the note-offs from note 127 down.
void StartFullPanic();
// The next two notes, unless the last step was less than 9 ticks ago:
// engine command 9 with a note-off for each of channels 0 .. 15, each
// waited for (`WaitEngineIdle`).  After note 0 the schedule ends.
void FullPanicStep();
bool FullPanicRunning();
// The note the next step sends (-1 when the schedule ended).
int FullPanicNote();

// "MIDI Reset": the engine copies refreshed, then `MidiResetCommand`
// (pending note-offs now, then the reset messages).
void MidiResetButton();
// A press on the transport's activity field: a double click (click count 2
// or more) starts Full Panic unless it runs, any other press runs
// `MidiResetButton`; the field shows "Full Panic..." or "MIDI Reset..."
// until the button is released, then it is drawn again.
void MidiResetFieldPress();
// What the activity field shows during a press (empty otherwise).
const char* ActivityFieldMessage();

// Tests: back to the start state.
void ResetFullPanic();

}  // namespace orvandel
