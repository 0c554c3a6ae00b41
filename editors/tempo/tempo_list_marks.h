// The tempo list window's changed mark.
//
// ENTRY POINT.  The tempo list window's work replaces this file: the window
// consumes the mark when it redraws.  Until then the mark is only kept.
#pragma once

namespace orvandel {

// Sets the tempo list's changed mark: a value change sets it to its field
// code, the other edits of the tempo list to 1.
void MarkTempoChanged(int mark = 1);
// The mark as it stands (0 none).
int TempoChangedMark();
// Clears it (the window after it redrew; tests).
void ClearTempoChangedMark();

}  // namespace orvandel
