#include "editors/arrange/launch_track_checks.h"

namespace orvandel {

// Entry point: Launches come with the arrange window and the launch work.
void CheckLaunchTrackNumbers(int32_t) {}

}  // namespace orvandel
