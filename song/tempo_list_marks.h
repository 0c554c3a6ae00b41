// The tempo list's changed mark: every edit of the song's tempo list sets
// it, and the tempo list's check (song/tempo_list_check.h) consumes it.
// The mark is a signed 16-bit value: -1 while the list is consistent, any
// other value (a value change's field code, 0 the channel included)
// requests a check.  User-interface thread only.
#pragma once

namespace orvandel {

// The mark of a consistent tempo list.
inline constexpr int kTempoListConsistent = -1;

// Sets the tempo list's changed mark: a value change sets it to its field
// code, the other edits of the tempo list to 1.
void MarkTempoChanged(int mark = 1);
// The mark as it stands (kTempoListConsistent: no check asked for).
int TempoChangedMark();
// Whether a check is asked for.
bool TempoListMarked();
// Back to consistent (the check, before it runs; tests).
void ClearTempoChangedMark();

}  // namespace orvandel
