// The events of a signature sequence: time signatures, key signatures,
// bar-line kinds and repeat endings, the note-length and division tables,
// and the bounded view through which every reader takes their fields.
//
// Time signature, status 0x10, four cells:
//   cell 0  word position | 0x10; +4 denominator code (0..6), +5 numerator
//           (bit 7 the selection bit)
//   cell 1  word: the negated requested position (a continuation word);
//           +10 i16 the bar index (bar 1 = 0)
//   cell 2  word 0x80000000; +16 display flags, +17 division index (0: the
//           song's)
//   cell 3  word 0x80000000, data 0
// Key signature, status 0x20, two cells: +4 0, +5 the key code (bit 7 the
// selection bit); cell 1 word 0x80000000, data 0.  The key code is the
// key 0..14 (sharps, flats negative, + 7; 7 C major) and, for a minor key,
// bit 4 (16) beside it, as a MIDI file's key signature gives the mode.
// Bar-line event: status 0x70, one cell, data byte 1 56, data byte 2 the
// kind.  Repeat ending: status 0x70, data byte 1 76, data byte 2 negative.
//
// Signature lists come from song files: a numerator of 0, a code above 6 or
// a key code whose key is above 14 (low four bits 15 among them) or that
// has bits beside the mode bit make a signature illegal, and an illegal one
// reads as 4/4 (C major) everywhere, so that no table is indexed and no
// length is shifted or divided by a value read from the file.  Cells an
// event lacks (a truncated event at the end of a list) read as 0.
#pragma once

#include <cstdint>

#include "song/event_cells.h"

namespace orvandel {

inline constexpr uint8_t kStatusTimeSignature = 0x10;
inline constexpr uint8_t kStatusKeySignature = 0x20;
inline constexpr uint8_t kStatusSignatureMeta = 0x70;
inline constexpr uint8_t kMetaBarLine = 56;
inline constexpr uint8_t kMetaRepeatEnding = 76;
inline constexpr uint32_t kTimeSignatureBytes = 4 * kEventCellSize;
inline constexpr uint32_t kKeySignatureBytes = 2 * kEventCellSize;

inline constexpr int kMaxDenominatorCode = 6;
inline constexpr int kMaxDivisionIndex = 14;
inline constexpr int kMaxKey = 14;
inline constexpr uint8_t kKeyCMajor = 7;
// The mode bit of a key code: set for a minor key.
inline constexpr int kKeyMinorBit = 16;
inline constexpr uint8_t kDefaultNumerator = 4;
inline constexpr uint8_t kDefaultCode = 2;
// No further change: the value of a "next" field when none follows.
inline constexpr int32_t kNoChange = 0x7F000000;

// The length of a note of a denominator code (0 whole .. 6 a 64th) as a
// position length; an illegal code gives the quarter note.
int32_t NoteLengthOfCode(int code);
// The division ticks of a division index (0..14); an illegal index gives
// the sixteenth (240 ticks).
int32_t DivisionTicksOfIndex(int index);
// The song's division index (SongHeader +240), 7 when it is out of range.
int SongDivisionIndex(SongPtr song);

// The fields of a time signature as the readers use them.
struct TimeSignatureFields {
  bool legal = true;       // false: the numerator and code below are 4/4
  int numerator = 4;       // 1..127
  int code = 2;            // 0..6
  int32_t position = 0;    // of the event
  int32_t requested = 0;   // the negated cell 1 word (the event's position without one)
  int16_t barIndex = 0;
  uint8_t displayFlags = 0;
  uint8_t divisionIndex = 0;  // 0..14 (an illegal index reads as 0)
  int cells = 0;           // the cells the event has inside its list

  int32_t BeatLength() const { return NoteLengthOfCode(code); }
  int32_t BarLength() const { return BeatLength() * numerator; }
};

// Reads the time signature at `event` within `span` (status 0x10 assumed).
TimeSignatureFields ReadTimeSignature(const CellSpan& span, Ptr32 event);

// Whether a key code is one a key signature may hold: a key 0..14, with
// or without the mode bit.
constexpr bool IsLegalKeyCode(int code) { return code >= 0 && (code & ~kKeyMinorBit) <= kMaxKey; }
// The key of a key signature event (0..14, the mode left out), or C major
// when its key code (the 7-bit byte +5) is not legal.
uint8_t KeyOfSignature(Ptr32 event);
// Whether a key signature event is of a minor key (false for an illegal
// key code).
bool KeyIsMinor(Ptr32 event);

// Kind tests on a first cell.
inline bool IsTimeSignatureEvent(Ptr32 event) { return CellStatus(event) == kStatusTimeSignature; }
inline bool IsKeySignatureEvent(Ptr32 event) { return CellStatus(event) == kStatusKeySignature; }
inline bool IsSignatureMeta(Ptr32 event) { return (CellStatus(event) & 0xF0) == kStatusSignatureMeta; }
inline bool IsBarLineEvent(Ptr32 event) { return IsSignatureMeta(event) && Data1OfWord(CellData(event)) == kMetaBarLine; }
inline bool IsRepeatEndingEvent(Ptr32 event) {
  return IsSignatureMeta(event) && Data1OfWord(CellData(event)) == kMetaRepeatEnding;
}

}  // namespace orvandel
