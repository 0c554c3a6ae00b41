// The MIDI input ring: received events on their way from the MIDI input
// callback to the engine tick and to the user interface.
//
// 2000 entries, each one event cell (status | position word, data word),
// the port byte it came on (the cable) and the input it came from.  Two
// threads write: the input callback (the parser) and the timer thread (the
// Physical Input handler).  Two readers read, each with its own position:
// the timer thread (`DrainInputRing`) and the user interface
// (`PopRecordEvent`).
//
// Soundness: a writer reserves its slot with one atomic step, fills it and
// then publishes it (a per-slot sequence number), so no reader sees a
// half-written entry and a reader stops at the first slot not yet
// published.  Slots are reserved only while the engine reader has read the
// slot's previous entry, so nothing unread by the engine is overwritten:
// when the ring is full the newest event is dropped, counted, and the
// overflow flag raised for the idle poll.  The user-interface reader does
// not hold writers back; when writers have passed it, it resumes at the
// oldest entry still in the ring.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int kInputRingEntries = 2000;
inline constexpr uint32_t kInputEndWord = 0x7FFFFFFF;
// `PopRecordEvent` mode that consumes every entry.
inline constexpr int kPopAllInput = 4711;
// The input an entry came from: parser states 0..63, the Physical Input
// handler this.
inline constexpr uint8_t kPhysicalInputSource = 0xFF;

struct InputEntry {
  uint32_t word = kInputEndWord;  // status | position (continuation cells: bit 31 and bytes 0..3)
  uint16_t data = 0;              // data byte 1 high, data byte 2 low (continuation: bytes 4, 5)
  uint8_t port = 0;               // port base + cable
  uint8_t source = 0;
  friend bool operator==(const InputEntry&, const InputEntry&) = default;
};

// Every position of both readers and the writers back to the start, the
// buffers the readers hand out made (first call), the cable back to 1.
// User-interface thread, while no input arrives and no tick runs
// (application start, tests).
void ResetInputRing();

// ---- Writers (MIDI input callback, timer thread): no allocation, no
// blocking ----
// Appends one entry.  False when the ring is full: the entry is dropped
// and the overflow flag raised.
bool WriteInputEntry(const InputEntry& entry);
// Appends `count` entries as one run (no other writer's entry between
// them), or none of them when they do not all fit.
bool WriteInputEntries(const InputEntry* entries, int count);

// Output handler of the Physical Input object (type 13): outside the drain
// the event's first cell becomes a new entry with port byte 0, so events
// routed to the Physical Input come back through the input path at the
// next tick.  Timer thread.
void PhysicalInputHandler(host::Addr32 event, host::Addr32 object);

// ---- Engine reader (timer thread) ----
// Whether the engine reader has published entries left to read.
bool InputRingHasEntries();
// Delivers every published entry to the playing song: to the Sequencer
// Input directly when the song has no Physical Input (object 24 is object
// 0), else through the Physical Input's cables (port byte 0: every cable;
// else its first cable only), each as a copy (two cells: the entry and an
// end cell) with a renewed routing budget.  Nothing happens while the song
// is locked; without a playing song the entries are read and dropped.
// Called inside the song (after a successful TryEnterSongForTick).
void DrainInputRing();
// True while the drain delivers an entry.  Timer thread.
bool InputRingDraining();
// The input of the entry being delivered.
uint8_t DrainedEntrySource();

// ---- User-interface reader ----
// Mode 0: the next entry without consuming it; any other mode consumes
// it; kPopAllInput consumes every entry and answers 0.  The answer is a
// copy of the entry (two cells: the entry and an end cell) in a buffer of
// the user interface's own, valid until the next call; 0 when no entry is
// waiting.  The entry's port byte is kept (`PoppedEventPort`), and the
// input it came from (`PoppedEventSource`): ports on the same cable give
// the same port byte, and only the input tells whose SysEx cell an entry
// is when two inputs' SysEx interleave.
host::Addr32 PopRecordEvent(int mode);
uint8_t PoppedEventPort();
uint8_t PoppedEventSource();
// Times the user-interface reader was passed by writers and resumed at the
// oldest entry.
int InputReaderResumes();

// ---- Input callback thread ----
// Tests: receives every byte `MidiInPortByte` (midi_input_parser.h) is
// given, of any port, before the port's parser state (null for none).
// Called on the input callback thread.
using MidiInByteObserver = void (*)(uint8_t byte);
MidiInByteObserver SetMidiInByteObserver(MidiInByteObserver observer);

// Two-cell event buffers in the 32-bit space, one for each reader and for
// the events the input side plays (thru copies, released keys); made by
// the first ResetInputRing, 0 before it.
enum class InputScratchBuffer : uint8_t { kDrain, kPop, kThru, kHeldKeys };
inline constexpr int kInputScratchBuffers = 4;
host::Addr32 InputScratch(InputScratchBuffer which);

// ---- Overflow (any thread) ----
// Raised when an entry was dropped because the ring was full; the idle
// poll takes it and shows the input-error alert.
bool InputRingOverflowPending();
bool TakeInputRingOverflow();
// Entries dropped since the reset.
int DroppedInputEntries();

}  // namespace orvandel
