// Transport operations: the song's transport defaults.
//
// PARTLY AN ENTRY POINT.  The transport work of the engine replaces this
// file.  `SetDefaultSongSettings` writes the song-header defaults a new
// song needs now; the Preferences bytes it also clears (option byte +339
// bit 5 and byte +354) and the mixer defaults are left to that work, as
// there are no Preferences or mixer yet.
#pragma once

namespace orvandel {

// The transport defaults of a new song in the current song, then
// CopyStateToDisplayBlock.
void SetDefaultSongSettings();

}  // namespace orvandel
