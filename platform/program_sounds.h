// The program's own sounds: WAVE resources played asynchronously, and not
// at all when the sound device is busy.  User-interface thread only.
#pragma once

namespace orvandel {

// Plays the WAVE resource `resourceId` (1..65535; others play nothing).
void PlayProgramSound(int resourceId);

}  // namespace orvandel
