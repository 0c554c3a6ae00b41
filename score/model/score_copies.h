// The score's data inside sequence headers copied between lists or songs:
// the copied style part loses its display-list references, and a style of
// another song is mapped into the current one (an equal style reused, else
// the style copied in under a unique name).  Everything read from the
// source song is bounded by its records' real sizes.  User-interface thread
// only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

// The number in the current song of style `style` of `sourceSong`: an
// equal style reused, else a copy with a unique name; -1 when the source
// has no such style or memory runs out.
int32_t MapStyleIntoSong(host::Addr32 sourceSong, int32_t style);

// Clears the display-list references in a copied sequence header's style
// copy and, for a header from another song, maps its style into the
// current song.  May insert into the current song (the copied header then
// moves; the caller looks it up again).
void ClearStyleCachesOfCopy(host::Addr32 sourceSong, host::Addr32 sourceHeader, host::Addr32 copiedHeader);

}  // namespace orvandel
