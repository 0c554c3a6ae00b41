// The MIDI input parser: bytes received on the input ports become events
// in the input ring, system messages are followed at once, and the keys
// the input holds are kept.
//
// Each input port has a parser state of its own, so ports whose bytes
// interleave never mix running status or SysEx.  A state belongs to the
// input callback thread; only its cable is also reset from the
// user-interface thread (atomically).  The held-key table is one table of
// atomic words for all ports; the input thread sets and clears bits, the
// timer thread clears words (`ReleaseHeldKeys`).
//
// The parser reads the top song (position) only after
// `TryEnterSongForInput`; when the song is locked it stamps events with the
// last position it read.  Clock, Start, Continue, Stop and song position
// pointers go to the clock follower (engine/clock_follow), quarter frames
// to the time-code follower (engine/mtc_follow); a sync message that finds
// the song locked is kept there for the engine to carry out.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/input_ring.h"

namespace orvandel {

// Input ports with a state of their own; bytes of later ports share the
// last state.
inline constexpr int kInputParserStates = 64;
// Positions: a song position pointer counts sixteenth notes.
inline constexpr int32_t kSongStartPosition = 0x960000;
inline constexpr int32_t kSixteenthUnits = 61440;

struct MidiInParserState {
  int32_t byteIndex = 0;      // 0 no message open, else the next data byte's index
  int32_t expectedIndex = 0;  // the index at which the message is complete
  uint8_t portBase = 0;
  uint8_t cablePrefix = 0;  // set by 0xF5, cleared by the next byte
  std::atomic<uint8_t> cable{1};
  uint8_t sysExStarted = 0;
  uint8_t runningStatus = 0;
  uint8_t data[9] = {};  // index 1..8: two data bytes, then the SysEx chunk (3..8)
  uint8_t source = 0;    // the port index, carried by every entry it writes
};

// ---- Input callback thread: no allocation, no blocking ----
// One byte received on input port `port` (0-based), in arrival order.
void MidiInPortByte(int port, uint8_t byte);
void ParseMidiIn(uint8_t byte, MidiInParserState& state);
// A complete channel message, or the first cell of a SysEx.  False when
// the ring was full (nothing written).
bool WriteInputEvent(MidiInParserState& state);
// The collected SysEx bytes as continuation cells (final: the end mark).
// False when the SysEx was dropped (universal real-time with a song open,
// or a full ring): the state then expects a new status.
bool WriteInputSysEx(MidiInParserState& state, bool final);
// When a SysEx is open, writes its rest with the end mark and closes it.
void EndInputSysEx(MidiInParserState& state);

// The state of a port (tests and the multi-port code).
MidiInParserState& InputParserState(int port);

// The cable of every state back to 1 (ring reset, engine start).  Any
// thread.
void ResetInputCable();
// Every state back to its start (application start, tests); while no
// input arrives.
void ResetInputParsers();

// ---- Held keys ----
// A bit per MIDI channel for the key (0..127).  Any thread.
uint16_t HeldKeyChannels(int key);
int16_t HeldNoteCount();
// Engine command 7: a note-off through the input node as a thru event for
// every key and channel held, each key's word then cleared.  Timer thread.
void ReleaseHeldKeys();
// The position the input last read from the top song.
int32_t LastInputPosition();

}  // namespace orvandel
