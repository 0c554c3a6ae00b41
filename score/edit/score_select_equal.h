// "Select equal" and "select similar": the selection extended to every
// event that resembles a selected one.  Each event kind (the status high
// nibble) has a rule for each of the two: every event of the kind, the same
// first data byte (for notes with select similar the same pitch class in
// any octave), or the same pair of data bytes.  Selecting never deselects.
//
// In a score window the selection of all shown sequences counts as one,
// in any other window that of its shown sequence; the signature sequence
// is then treated on its own in the same way.
//
// User-interface thread only.  The marks are written under the song edit
// lock (the engine reads the data words they sit in).
#pragma once

#include <cstdint>
#include <vector>

#include "song/song_block.h"

namespace orvandel {

// The rule numbers of the comparison table.
inline constexpr int kEqualEveryEvent = 0;
inline constexpr int kEqualFirstByte = 1;
inline constexpr int kEqualBothBytesAll = 2;
inline constexpr int kEqualBothBytesSelected = 3;

// The rule of a status byte's kind for select equal (similar false) or
// select similar, in an event list of sequences or of the signature
// sequence.
int SelectEqualRule(uint8_t status, bool similar, bool signatures);

// Runs the selection over a set of event lists (each an event list's first
// cell) as one: the kinds and bytes of their selected events decide which
// events of all of them become selected.  Answers the number of events
// newly selected.
int SelectEqualInLists(const std::vector<Ptr32>& lists, bool similar, bool signatures);

// The command: 0 select equal, 1 select similar, over the current window's
// sequences and then the signature sequence; posts the window's selection
// notice.  Answers the number of events newly selected.
int ScoreSelectEqual(int similar);

}  // namespace orvandel
