// Reading a song's signature sequence: the state in force at a position or
// bar (`GetSignatureState`) and the program-wide bar grid through which
// positions are shown and parsed as bar, beat, division and tick
// (`SetBarBeatGrid`).
//
// Both readers walk lists that come from song files: they are bounded by
// the list's extent and read illegal signatures as 4/4 (see
// song/signature_events.h).
#pragma once

#include <cstdint>

#include "song/signature_events.h"

namespace orvandel {

// Sequence arguments of GetSignatureState besides sequence numbers.
inline constexpr int32_t kSignatureOfRoot = -1;         // the current song's root folder
inline constexpr int32_t kSignatureOfPlayingRoot = -2;  // the playing song's root folder

// Result bits of GetSignatureState.
inline constexpr int kAtKeySignature = 2;
inline constexpr int kAtTimeSignature = 4;
inline constexpr int kAtBarLine = 16;

// The state in force at a position.  Event fields name events of the list
// read; 0 where the built-in default applies (or no such event exists).
struct SignatureState {
  int32_t start = 0;             // the time signature's position, relative to the sequence's start
  int32_t startAbsolute = 0;     // its song position
  uint8_t numerator = 4;
  uint8_t code = 2;              // denominator code 0..6
  int32_t beatLength = 0;        // NoteLengthOfCode(code)
  int32_t barLength = 0;         // beatLength x numerator
  int32_t divisionLength = 0;    // division ticks << 8
  int32_t beatGroupLength = 0;
  uint8_t cleared1 = 0;
  int32_t cleared2 = 0;
  int16_t barIndex = 0;
  Ptr32 timeSignature = 0;
  uint8_t displayFlags = 0;
  uint8_t key = kKeyCMajor;      // 0..14 (KeyOfSignature)
  bool keyMinor = false;         // the key code's mode bit
  uint8_t keyByte4 = 0;
  int32_t keyPosition = 0;       // song position
  Ptr32 keySignature = 0;
  int32_t nextTimeChange = kNoChange;          // relative
  int32_t nextKeyChange = kNoChange;           // relative
  int32_t nextTimeChangeAbsolute = kNoChange;
  int32_t nextKeyChangeAbsolute = kNoChange;
  int32_t nextEvent = kNoChange;  // position of the first list event after the asked position
  int16_t barLineKind = 0;
  int32_t barLinePosition = 0;
  Ptr32 barLineEvent = 0;
  int32_t repeatEndingPosition = 0;
  Ptr32 repeatEndingEvent = 0;
};

// Fills `state` for a position (a negative position is a bar index, its
// negation) of a sequence (a number, kSignatureOfRoot or
// kSignatureOfPlayingRoot).  Answers the result bits.
int GetSignatureState(int32_t position, int32_t sequence, SignatureState& state);

// The program-wide bar grid.
struct BarGrid {
  int32_t beatTicks = 960;
  int32_t barTicks = 3840;
  int32_t divisionTicks = 240;
  int32_t barIndex = 0;     // of the signature in force
  int32_t start = 0;        // its position relative to bar 1
  Ptr32 signature = 0;      // the event, 0 for the built-in default
  int32_t offset = 0;       // the start of the sequence the grid is for
  uint8_t numerator = 4;
  uint8_t code = 2;
};
const BarGrid& CurrentBarGrid();

// Sets the grid for a position (negative: a bar index, negated) of a
// sequence (negative: none, then the current window's sequence when it
// shows one).  A value address inside the DisplayHeader's transport
// positions (+38 .. +270) counts from the song itself (offset 0).
void SetBarBeatGrid(int32_t position, int32_t sequence, Ptr32 valueAddress);
// SetBarBeatGrid of the negated bar index without a sequence.
void SetBarBeatGridForBar(int32_t barIndex, Ptr32 valueAddress);

// Lookups at song positions go on from this thread's last walk when the
// position is at or after it and the list still holds the bytes that walk
// read.  For tests: false makes every lookup of this thread walk from the
// list's start, leaving the cursor as it is.
void UseSignatureCursor(bool use);

// The item of the signature list a sequence uses and its start (both 0
// when the sequence does not exist); the song read for kSignatureOfPlayingRoot
// is the playing song.
struct SignatureSource {
  SongPtr song = 0;
  int32_t item = 0;
  int32_t offset = 0;
};
SignatureSource SignatureSourceOf(int32_t sequence);

}  // namespace orvandel
