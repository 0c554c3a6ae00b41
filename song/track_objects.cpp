#include "song/track_objects.h"

namespace orvandel {

// Entry point: comes with the track and object maintenance work.
void RefreshObjectsFromTracks(int32_t) {}

}  // namespace orvandel
