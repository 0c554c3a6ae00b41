// The default events the event list inserts: one template per status high
// nibble, every event at bar 1.  The table learns from the values the user
// edits: the edited event's second data byte goes into the template of its
// kind, and a note's length cell becomes the default note's length.
//
// The create kind is the template the pencil inserts (8, the note, at
// start; the kind filter buttons with the pencil choose another).
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

inline constexpr int kDefaultEventCount = 17;
// Entries that are no events of their own.
inline constexpr int kDefaultEntryNoteLength = 9;  // the length cell of the default note
inline constexpr int kDefaultEntrySysExData = 16;  // the data cell of the default SysEx
inline constexpr int kDefaultEntryNote = 8;
inline constexpr int kDefaultEntrySysEx = 15;

struct DefaultEventCell {
  uint32_t word = 0;
  uint16_t data = 0;
  friend bool operator==(const DefaultEventCell&, const DefaultEventCell&) = default;
};

// The entry at `index` (0 .. 16; outside: an empty cell).
DefaultEventCell DefaultEvent(int index);
// The table as at start (tests, a new session).
void ResetDefaultEvents();

// Learns from an edited event (its first cell): the second data byte goes
// into the entry of its status nibble (a note-off's into the note's), and
// a note's length cell, when it has one, replaces entry 9.  Continuation
// cells and end markers teach nothing.
void LearnDefaultEvent(Ptr32 event);

// The entry the pencil inserts.
int CreateKind();
void SetCreateKind(int index);
// The entry of a kind filter button's bits (notes 8, poly pressure 10,
// control 11, program 12, channel pressure 13, pitch bend 14), -1 for
// other bits.
int CreateKindOfFilter(int16_t filterBits);

// The event of entry `index` as cells in a buffer of its own, followed by
// an end marker: a note with its length cell, a SysEx with its data cell,
// any other kind one cell.  The buffer is rewritten by the next call.
Ptr32 DefaultEventTemplate(int index);

}  // namespace orvandel
