// Quantize and groove: the built-in quantize table, the grid list a record
// gives, the non-destructive quantize of a sequence's events and the
// thinning of redundant controller, pressure, bend and duplicate note
// events.
//
// A sequence's quantize value (header +60) is an index into the table:
// record 0 for 0 and every positive index, record -k for index -k
// (k = 1 .. 34), indices below -34 give record -34.  Quantizing a note is
// non-destructive: the data word of its length cell holds the signed
// distance in ticks from its current position back to where it was played,
// so a later quantize (or "off") starts again from the played positions.
//
// User-interface thread.  The walk changes events in place under the song
// edit lock and never allocates; the list is put back into time order
// afterwards.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

inline constexpr int kQuantizeRecordCount = 35;  // records 0 and -1 .. -34
inline constexpr int kMaxGridPoints = 24;
inline constexpr int16_t kOwnQuantizeValue = -32001;  // the sequence's own value (+60)

// Record kinds.
inline constexpr int16_t kQuantizeKindGrid = 0;
inline constexpr int16_t kQuantizeKindGroove = 1;  // position list given by `groove`

// One cell of a grid list (the event-cell form: word and data word).
struct GridCell {
  uint32_t word;
  uint16_t data;
};
// Room for 24 two-cell points and the end word.
inline constexpr int kGridListCells = 2 * kMaxGridPoints + 1;
using GridList = GridCell[kGridListCells];

// One record of the quantize table.  The byte layout of the table (size,
// kind, cycle, 12-character name, then the positions) is kept by the
// field order; the table is built-in data and never stored in a song.
struct QuantizeRecord {
  int16_t size;                      // bytes: 18 + 2n
  int16_t kind;                      // kQuantizeKindGrid, kQuantizeKindGroove, others unsupported
  int16_t cycle;                     // ticks; the grid repeats every cycle from position 0
  char name[12];                     // blank- or zero-padded, not terminated
  int16_t positions[kMaxGridPoints + 4];  // ticks within the cycle, ascending, the first 0
  const GridCell* groove = nullptr;  // kind 1: a grid list of its own, ended by an end word

  int PositionCount() const { return size >= 18 ? (size - 18) / 2 : 0; }
  // A record of 20 bytes or fewer (a single grid point) means "off".
  bool IsOff() const { return size <= 20; }
};

// The record of a quantize value.  The names are made language-dependent on
// first use (the "off" names, the tuplet names, the words "Swing" and
// "Note" from the text tables).
const QuantizeRecord& GetQuantizeRecord(int index);

// The grid list of a record, written into `buffer`: for each grid position
// p, cell 0 word origin + p x 256 with status 0x90 (data 0x6060 for the
// first point, 0x4040 for the others), cell 1 the length of an eighth
// (first) or a sixteenth; then the end word 0x7FFFFFFF.  A groove record
// answers its own list.  An unsupported kind alerts and answers null; more
// than 24 positions alert and only the first 24 are used.
const GridCell* GrooveToPositions(const QuantizeRecord& record, GridList buffer);

// Quantizes a sequence with a value (kOwnQuantizeValue: its +60).  An "off"
// value puts every taken event back at its played position; any other
// value first does that and then quantizes from there.  notesOnly takes
// every note with velocity > 0, else the selected events.
void QuantizeSequence(int32_t sequence, int value, bool notesOnly);
// One quantize pass with a value (0 puts the taken events back at their
// played positions).
void QuantizeCore(int32_t sequence, int value, bool notesOnly);

// Marks redundant events of a sequence deleted (within a window of ticks
// per kind only the last event of each kind survives); the caller compacts.
// Whether anything was marked.
bool ThinRedundantEvents(int32_t sequence);

// For tests: translate the names again on the next use.
void ResetQuantizeNamesForTesting();

}  // namespace orvandel
