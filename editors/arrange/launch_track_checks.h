// The check that keeps every Launch of a folder on a track of its own
// folder and in step with that track: the instrument of the track and the
// track's flag (bit 0 of its flag byte) as bit 4 of the Launch's mute byte.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace orvandel {

inline constexpr const char* kLaunchWithoutTrackAlert = "[1][LAUNCH without Tracknumber found][CANCEL]";
inline constexpr const char* kLaunchTrackTooHighAlert = "[1][Tracknumber of LAUNCH|too high!][CANCEL]";

// Checks every Launch-kind event of the folder (given as folder number
// minus 4; 0 the root folder).  A track word that is not negative, or a
// track beyond the folder's table, is reported (each kind once per check,
// however many Launches have it: a damaged file cannot flood the user with
// alerts) and the Launch left as it is; every other Launch takes its
// track's instrument and flag.  Launches marked to be placed again (track
// words below -9999) wait for their placement and are not reported.
void CheckLaunchTrackNumbers(int32_t folderMinus4);

}  // namespace orvandel
