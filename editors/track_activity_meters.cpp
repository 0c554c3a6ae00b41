#include "editors/track_activity_meters.h"

namespace orvandel {

// Entry point: the monitor ring comes with the track activity meters.
void ResetMonitorRing() {}

}  // namespace orvandel
