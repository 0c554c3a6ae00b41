// Searches over event lists.  Every search skips continuation cells, stops
// at the end marker (or the end of the list's item) and answers the first
// cell of the event found, or 0.
//
// A "list" is the address of the first cell of an event list (as the
// lookups of sequences.h answer it).
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// First event whose status byte equals `status`.
Ptr32 FindStatus(Ptr32 list, uint8_t status);
// First event whose status high nibble equals `nibble` (0x20, 0x90 ...).
Ptr32 FindStatusNibble(Ptr32 list, uint8_t nibble);
// First selected event; a status with bit 0x8000 set (e.g. -1) takes any
// status, else exactly that one.
Ptr32 FindSelected(Ptr32 list, int32_t status);
Ptr32 FindSelectedNibble(Ptr32 list, uint8_t nibble);
// First Launch (status 0x20) / first selected Launch / first selected
// Launch-kind event (nibble 0x20).
Ptr32 FindLaunch(Ptr32 list);
Ptr32 FindSelectedLaunch(Ptr32 list);
Ptr32 FindSelectedLaunchKind(Ptr32 list);
// The next (selected) Launch-kind event at or after `from` whose
// GetLaunchSequence is not -1.
Ptr32 NextLaunch(Ptr32 from);
Ptr32 NextSelectedLaunch(Ptr32 from);
// The next Launch-kind event at or after `from` whose stored track word
// equals `trackWord` (the selected ones only for the second).
Ptr32 FindLaunchOnTrack(Ptr32 from, int16_t trackWord);
Ptr32 FindSelectedLaunchOnTrack(Ptr32 from, int16_t trackWord);
// First Launch (status 0x20) that plays `sequence`; the second answers 0
// for a negative sequence.
Ptr32 FindLaunchOfSeq(Ptr32 list, int32_t sequence);
Ptr32 FindLaunchPlaying(Ptr32 list, int32_t sequence);
// The Launch that plays `sequence` inside its parent folder (the parent of
// the last compile); 0 for an illegal number (with its alert) or an orphan.
// The parent found is remembered (FoundLaunchParent).
Ptr32 FindSeqLaunch(int32_t sequence);
int32_t FoundLaunchParent();
// First event before the limit word (at most 0x7F000000) with
// (word & mask) == value and, when data1 / data2 are not negative, the
// matching data byte 1 (7 bits) / data byte 2.
Ptr32 FindEventMatch(Ptr32 list, uint32_t limit, uint32_t value, uint32_t mask, int32_t data1, int32_t data2);
// The event with exactly this first word and data word; the search ends at
// the first word greater than the given one.
Ptr32 FindEventCopy(Ptr32 list, uint32_t word, uint16_t data);

}  // namespace orvandel
