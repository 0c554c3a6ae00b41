// Tracks and object maintenance.
//
// ENTRY POINT ONLY.  The track and object maintenance work replaces this
// file; until then a copied folder's objects are left as copied.
#pragma once

#include <cstdint>

namespace orvandel {

// Refreshes a folder's objects from its tracks.  Does nothing yet (entry point).
void RefreshObjectsFromTracks(int32_t folder);

}  // namespace orvandel
