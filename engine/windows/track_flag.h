// The track flag: bit 0 of a track's flag byte (its `TrackEntry` +3), the
// switch beside each track that mutes it.  Every Launch placed on a flagged
// track carries the flag as bit 4 of its mute byte, and the engine plays a
// Launch only while that byte is 0, so a flagged track is silent.
//
// User-interface thread.
#pragma once

#include <cstdint>

namespace orvandel {

// Whether track `track` (1-based) of the folder has its flag set; false for
// a track or folder that does not exist.
bool TrackFlag(int32_t folder, int32_t track);

// A click on a track's switch with the modifier word: with the right button
// (kModRightButton) and Ctrl every track of every folder that plays this
// track's instrument takes the inverse of this track's flag, with the right
// button alone every track of the folder does; otherwise this track's flag
// is inverted.  The Launches then follow their tracks and the engine's
// copies are refreshed (`PostTrackChange`); when the flag is now set engine
// command 4 is posted.  Answers the track's flag afterwards; nothing
// happens for a track that does not exist.
bool ToggleTrackFlag(uint16_t modifiers, int32_t folder, int32_t track, uint32_t window);

// After a change of a folder's tracks: the Launches are checked against the
// tracks and take their instruments and flags, the engine's copies are
// refreshed and `CN_TRACK` (window, folder, track) is posted.  Track -1
// stands for every track of the folder, folder -1 for every folder (and
// then every track).
void PostTrackChange(uint32_t window, int32_t folder, int32_t track);

}  // namespace orvandel
