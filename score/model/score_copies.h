// The score's data inside copied sequence headers.
//
// ENTRY POINT ONLY.  The score editor's work replaces this file; until then
// sequences carry no score caches and no style references to map.
#pragma once

#include "host/mem/address_space.h"

namespace orvandel {

// Clears the display-list references in a copied sequence header's style
// data and maps its style reference into the current song.  Does nothing
// yet (entry point).
void ClearStyleCachesOfCopy(host::Addr32 sourceSong, host::Addr32 sourceHeader, host::Addr32 copiedHeader);

}  // namespace orvandel
