// Launches and folders.
//
// ENTRY POINT ONLY.  The launch and arrangement work replaces this file.
// Until then there is no way to place a sequence in a folder, so there is
// nothing a folder could be emptied of.
#pragma once

#include <cstdint>

namespace orvandel {

// Removes every Launch of a folder and the sequences they play, with its
// summary alert.  Does nothing yet (entry point).
void EmptyFolder(int32_t folder);

// Selects the Launches of a folder that lie on a track (over the whole
// folder) and answers how many.  Answers 0 yet (entry point).
int32_t SelectLaunchesOnTrack(int32_t folder, int32_t track);

// Deletes the selected Launches of a folder; 0 done.  Answers 0 yet, as
// nothing can be selected (entry point).
int DeleteSelectedLaunches(int32_t folder);

}  // namespace orvandel
