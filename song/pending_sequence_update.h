// The re-sort of a sequence edited while the song plays: event edits made
// during playback leave the list out of time order and name it here; the
// idle poll restores the order between engine ticks.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "song/song_block.h"

namespace orvandel {

// Which list the pending number names.
inline constexpr int kPendingInSequenceList = 0;
inline constexpr int kPendingInCycleList = 2;
inline constexpr int kPendingInObjectList = 3;

// Names the list item to re-sort (a sequence of the sequence list, an item
// of the cycle list or an environment object), with the event a window
// keeps as its cursor (0 for none).
void SetPendingSequenceUpdate(int32_t number, int kind, Ptr32 cursor);
int32_t PendingSequenceUpdate();
int PendingSequenceUpdateKind();
// Where the cursor event stands after the last re-sort (0 when none or gone).
Ptr32 PendingUpdateCursor();
// Set while the re-sort runs.
bool SequenceResortRunning();

// Re-sorts the pending item's events: the cycle list's item for kind 2,
// an environment object's for kind 3 (only when the object's flag byte has
// bit 6; else nothing happens), otherwise a sequence, which for a folder
// then has its Launches refreshed from its tracks.  With `announce`, a
// re-sort that moved tempo events posts CN_TEMPO_LIST for the sequence to
// the current window.
void FlushPendingSequenceUpdate(bool announce);

void ResetPendingSequenceUpdate();

}  // namespace orvandel
