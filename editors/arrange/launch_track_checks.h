// The arrange window's check of the track numbers of a folder's Launches.
//
// ENTRY POINT ONLY.  The arrange window's work replaces this file; until
// then there are no Launches to check.
#pragma once

#include <cstdint>

namespace orvandel {

// Checks every Launch of the folder (given as folder number minus 4; 0 the
// root folder) for a valid track number.  Does nothing yet (entry point).
void CheckLaunchTrackNumbers(int32_t folderMinus4);

}  // namespace orvandel
