// A field's data addresses kept while the main loop runs: a pass of
// `uperiodic` may move song memory or close the song, so an address that
// lay in an open song's block is kept as that song and the offset in it,
// and found again when it is needed.  Any other address (the user
// interface's own data) is kept as it is.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "forms/walk_context.h"
#include "platform/song_pointers.h"

namespace orvandel {

struct KeptFieldAddress {
  DataPtr pointer = nullptr;
  SongPtr song = 0;
  uint32_t offset = 0;
};

// The address, as a song and an offset when it lies in the used part of
// the current or the active song's block.
KeptFieldAddress KeepFieldAddress(DataPtr data);
// The address again; false when its song went or no longer reaches it.
bool ResolveKeptFieldAddress(const KeptFieldAddress& kept, DataPtr* out);

// The field and container data of a walk context, and its window object.
struct KeptWalkAddresses {
  KeptFieldAddress fieldData;
  KeptFieldAddress containerData;
};
KeptWalkAddresses KeepWalkAddresses(const WalkContext& context);
// Writes both addresses back into the context; false (the context is left
// partly written) when a song went or the context's window object is no
// longer an editor window.
bool ResolveWalkAddresses(const KeptWalkAddresses& kept, WalkContext* context);

}  // namespace orvandel
