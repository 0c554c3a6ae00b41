#include "song/launches.h"

namespace orvandel {

// Entry point: Launches come with the launch and arrangement work.
void EmptyFolder(int32_t) {}
int32_t SelectLaunchesOnTrack(int32_t, int32_t) { return 0; }
int DeleteSelectedLaunches(int32_t) { return 0; }

}  // namespace orvandel
