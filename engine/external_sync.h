// External sync and MIDI Time Code.
//
// ENTRY POINT.  The external-sync work replaces this file.  Until then there
// is no sync mode to restore.
#pragma once

namespace orvandel {

// Puts the sync mode back after playback stopped.
void RestoreSyncAfterStop();

}  // namespace orvandel
