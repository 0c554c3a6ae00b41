// The engine command list: how the user interface asks the timer thread to
// send MIDI or touch the play nodes.
//
// The user-interface thread posts `EngineCommand`s into one 84-byte buffer;
// the next engine tick runs them (`RunEngineCommands`, timer thread).  The
// buffer is a single-writer, single-reader queue: the writer writes an
// entry behind the published bytes and publishes it with one release store;
// the reader runs the entries it saw published and removes only those, so
// an entry published while the tick runs the list waits for the next tick
// and none is lost or read half-written.  Posts of a negative code (from
// any thread: the MIDI input and the timer post -1 and -5) take a bounded
// multi-producer queue of their own; they never wait, and a full queue drops
// the post and counts it.
//
// An entry: 16-bit code, 16-bit size (20 for codes 6, 12, 18 and 19, else
// 12), a 32-bit pointer, value 1 and, in 20-byte entries, values 2 and 3.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int kEngineCommandListBytes = 84;
inline constexpr int kOffThreadCommandSlots = 64;

// Value 2 of commands 6 and 12 names the node an event plays through; 0 or
// this is the input node.
inline constexpr uint32_t kInputNodeId = 1;

// One entry as the reader hands it to the command routines.
struct EngineCommand {
  int16_t code = 0;
  int16_t size = 0;
  uint32_t pointer = 0;
  int32_t value1 = 0;
  uint32_t value2 = 0;
  uint32_t value3 = 0;
  friend bool operator==(const EngineCommand&, const EngineCommand&) = default;
};

// 20 for codes 6, 12, 18, 19, else 12.
int EngineCommandSize(int code);

// ---- Posting (user-interface thread; negative codes any thread) ----
// Pointer 0, values 0.  Code 1 also asks the idle pass to end the editors'
// event preview.
int16_t PostEngineCommand(int code);
int16_t PostEngineCommandPtr(int code, uint32_t pointer);
int16_t PostEngineCommandArgs(int code, uint32_t pointer, int32_t value1, uint32_t value2);
// 0 posted (or no playing song: nothing posted), 1 not posted (no room in
// time, re-entered, or a full off-thread queue).  Waits for room up to 1 s
// (11 s the first time in a run); a negative code posts -code without
// waiting and without the re-entry alert.
int16_t PostEngineRecord(int code, uint32_t pointer, int32_t value1, uint32_t value2, uint32_t value3);
// 0 when the list became empty (or no song plays, or it was empty), 1 after
// a time-out other than the first.  User-interface thread.
int16_t WaitEngineIdle();
// The reaction to a post that found no room: silent the first time, the
// "Timer or Midi-Output inactive!" alert the second and third time, and the
// timer restarted from the second loss on.  User-interface thread.
void EngineTimerLost();

// Makes one event heard now through an object (see the source).  Bit
// 0x8000 of the first argument only asks which code would be used.
// User-interface thread.
int16_t SendEventNow(int32_t objectAndFlags, uint32_t value2, uint32_t node, host::Addr32 event, int32_t status,
                     int32_t data1, int32_t data2, int32_t length);

// ---- Reader (timer thread; never allocates or waits) ----
void RunEngineCommands();
// The MIDI input saw the sequencer stop: the next run flushes note-offs.
// Any thread.
void RequestNoteOffFlush();

// ---- State ----
// Bytes posted and not yet run.
int EngineCommandsPending();
// Posts that timed out in this run.
int EngineTimerLostCount();
// Off-thread posts dropped because their queue was full.
int DroppedOffThreadCommands();
// Set by posting code 1; the idle pass reads and clears it.
bool TakeEndPreviewRequest();
// Set while a command 6 or 12 plays its event.  Timer thread.
bool CommandPlaying();
// The preview spacing: when enabled and the song is stopped, each preview
// is stamped one tick later than the previous one.
void SetPreviewSpacing(bool enabled);
// The event buffer of the last preview (two cells and an end word).
host::Addr32 PreviewEventBuffer();

// Back to the state at start: empty queues, first-wait and first-loss
// flags set, counters 0 (engine start and tests; not while a tick runs).
void ResetEngineCommands();

// Tests and the routines not built yet: called for every command the
// reader runs, before its routine (null for none).  Timer thread.
using EngineCommandObserver = void (*)(const EngineCommand& command);
EngineCommandObserver SetEngineCommandObserver(EngineCommandObserver observer);

// "Reset Controllers": pending note-offs now (engine command 1), then the
// reset messages (engine command 5).
int32_t MidiResetCommand(uint32_t flags);

}  // namespace orvandel
