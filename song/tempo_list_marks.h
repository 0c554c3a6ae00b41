// The tempo list's changed mark: every edit of the song's tempo list sets
// it, and the tempo list's check (song/tempo_list_check.h) consumes it.
// User-interface thread only.
#pragma once

namespace orvandel {

// Sets the tempo list's changed mark: a value change sets it to its field
// code, the other edits of the tempo list to 1.
void MarkTempoChanged(int mark = 1);
// The mark as it stands (0 none).
int TempoChangedMark();
// Clears it (the check, before it runs; tests).
void ClearTempoChangedMark();

}  // namespace orvandel
