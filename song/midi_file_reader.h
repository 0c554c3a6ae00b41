// Reading a Standard MIDI File (formats 0 and 1) into event cells.
//
// The reader walks the file image once and builds, for every track chunk,
// the cells its sequence will hold (note lengths already paired, note-offs
// removed, the events in the list's order), plus the tempo, SMPTE-offset,
// time- and key-signature changes that go to the song's own lists.  Nothing here touches a song: the
// import (song/midi_file_import.h) puts the result into a new song, and
// can repeat that with more memory without reading the file again.
//
// The file is outside input.  No length, count or offset read from it is
// used unchecked: a chunk, meta or SysEx length that runs past its chunk
// or the file ends the track there with a data conflict; times are summed
// in 64 bits and events at or beyond the last position a cell can hold are
// dropped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvandel {

// Result codes of a file read (the import shows their alerts).
inline constexpr int kMidiNotMidiFile = -1;     // no "MThd"
inline constexpr int kMidiBadHeader = -2;       // header length below 6, a bad track chunk
inline constexpr int kMidiBadFormat = -3;       // format other than 0 or 1
inline constexpr int kMidiSmpteDivision = -4;   // division 0 or SMPTE time
inline constexpr int kMidiNoTracks = -5;        // no tracks, or none with events
inline constexpr int kMidiNoMemory = -6;        // song memory ran out
inline constexpr int kMidiDataConflict = -7;    // a track ended early on bad data
inline constexpr int kMidiTooManySeqs = -8;     // the sequence list is full

inline constexpr int kMaxMidiTracks = 2000;
// Positions at or beyond this mark the end of an event list.
inline constexpr int64_t kMidiPositionLimit = 0x7F000000;

// The answer to the question about running status behind a meta event,
// asked once per import and kept for its retries.
enum class RunningStatusAnswer { kUnasked = 0, kSkip = 1, kMeta = 2, kMidi = 3 };

struct MidiConductorChange {
  enum Kind : uint8_t { kTempo, kTimeSignature, kKeySignature, kSmpteOffset };
  Kind kind = kTempo;
  int32_t position = 0;
  int32_t tempo = 0;           // kTempo: beats per minute x 10,000
  uint8_t smpte[5] = {};       // kTempo: the track's SMPTE offset bytes; kSmpteOffset: its bytes
  bool hasSmpte = false;       // kTempo: the track had an SMPTE offset
  int numerator = 0;           // kTimeSignature
  int power = 0;               // kTimeSignature: denominator power of two
  int key = 0;                 // kKeySignature: sharps (flats negative) + 7
  bool minor = false;          // kKeySignature
};

// What the reader knows of a track's cells once it has read them, so that
// the import need not walk them again in the song: the extent the fitting
// and the song end take from the events, and whether the cells hold what
// the program transfer looks for.  Positions are the cells' own.
struct MidiCellFacts {
  int32_t lastPosition = -1;     // the latest event's position, -1 without events
  int64_t lastNoteEnd = -1;      // the latest end of a note (position + length), -1 without notes
  bool hasProgramChange = false;  // a 0xCn event
  bool hasBankSelect = false;     // a 0xBn event of controller 0

  // Takes in the event whose first cell is `cell`; `next` is the cell
  // behind it when there is one (a note's length cell), else null.
  void Add(const uint8_t* cell, const uint8_t* next) {
    const uint32_t word = uint32_t{cell[0]} | uint32_t{cell[1]} << 8 | uint32_t{cell[2]} << 16 | uint32_t{cell[3]} << 24;
    const int32_t position = static_cast<int32_t>(word & 0x7FFFFF00u);
    if (position > lastPosition) lastPosition = position;
    switch (cell[0] & 0xF0) {
      case 0x90:
        if (next && (next[3] & 0x80)) {
          const uint32_t length = uint32_t{next[0]} | uint32_t{next[1]} << 8 | uint32_t{next[2]} << 16 | uint32_t{next[3]} << 24;
          // The length a note's length cell holds: its negated position
          // bits, at most 0x7FFFFF00.
          int64_t held = -int64_t{static_cast<int32_t>(length & 0xFFFFFF00u)};
          const int64_t end = position + (held < 0x7FFFFF00 ? held : 0x7FFFFF00);
          if (end > lastNoteEnd) lastNoteEnd = end;
        }
        break;
      case 0xC0: hasProgramChange = true; break;
      case 0xB0:
        if ((cell[5] & 0x7F) == 0) hasBankSelect = true;
        break;
      default: break;
    }
  }
};

struct MidiTrackImage {
  // Event cells (6 bytes each), no end marker, in the order an event list
  // keeps (song/event_order.h) with the descending-data switch off: by
  // position; at one position program changes first, then by status byte,
  // then by data byte 1 (controllers from 64 descending, then below 64
  // ascending); events equal in all of these in file order.
  std::vector<uint8_t> cells;
  MidiCellFacts facts;         // of `cells`
  int32_t firstPosition = 0;   // position of the first event (when cells exist)
  int channel = -1;            // -1 none, 0..15 one, 16 several, 0x20 | n channel prefix
  std::string name;            // sequence name (at most 31 characters)
  std::string instrumentName;  // at most 30 characters
  bool conflict = false;       // the track ended on a data conflict
  bool isTrackChunk = true;
};

struct MidiFileImage {
  int result = 0;              // 0, or one of the codes above (never -6 or -8)
  int format = 0;
  int declaredTracks = 0;      // the header's count (before the 2000 limit)
  int division = 0;
  bool tooManyTracks = false;  // more than 2000 declared: only 2000 read
  std::vector<MidiTrackImage> tracks;              // the track chunks read, in file order
  std::vector<MidiConductorChange> conductor;      // in file order
  bool firstTempoSeen = false;
  int32_t firstTempo = 0;
  bool textsImported = false;
  int32_t tempoState = 0;      // the last tempo read (the reader's own)
};

// Callbacks for what the reader asks or reports while it reads.
struct MidiReaderHooks {
  // "Data conflict while reading Track %." with the 1-based chunk number.
  void (*dataConflict)(int track) = nullptr;
  // The running-status question; answers 1 Skip, 2 Meta, 3 MIDI.
  int (*askRunningStatus)() = nullptr;
};

// The position of absolute tick `ticks` of a file of `division` ticks per
// quarter: ((ticks x 960 / division, rounded) + 38400) << 8; at or beyond
// the position limit (so dropped) when it does not fit.
int64_t MidiTickPosition(int64_t ticks, int division);

// Reads a whole file image.  `answer` carries the running-status answer
// between calls of one import.
void ReadMidiFileImage(const uint8_t* bytes, int64_t size, RunningStatusAnswer& answer,
                       const MidiReaderHooks& hooks, MidiFileImage& out);

// Resolves the pending note lengths of a track's cells (a note-on followed
// by the continuation word 0x80000081) against the first later note-off of
// the same key and channel (0x8n, or a 0x9n of velocity 0) and removes every
// note-off; notes without one last to `endPosition`.
void PairNoteOffCells(std::vector<uint8_t>& cells, int64_t endPosition);

}  // namespace orvandel
