/*
 * Turns raw data addresses into ones that survive a pass of the main loop, and back. An address is
 * tested against the current song, then the active one, and becomes an offset if it lies in the
 * used part. Resolving measures the song's span again, so a closed or shortened song is noticed.
 */
#include "forms/kept_field_address.h"

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"
#include "song/open_songs.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// The used part of an open song's block (below its block end field).
uint32_t KeptSongSpan(SongPtr song) {
  if (!song || !IsOpenSong(song)) return 0;
  const uint32_t end = SongHeaderRef(song).BlockEnd();
  return end > song ? end - song : 0;
}

}  // namespace

KeptFieldAddress KeepFieldAddress(DataPtr data) {
  KeptFieldAddress kept;
  kept.pointer = data;
  const host::Addr32 addr = host::ToAddr32(data);
  if (!addr) return kept;
  for (SongPtr song : {CurrentSong(), ActiveSong()}) {
    // The first test keeps the unsigned subtraction from wrapping. With a song at 0x10000 ending
    // at 0x18000, address 0x10120 gives offset 0x120.
    if (addr >= song && addr - song < KeptSongSpan(song)) {
      kept.song = song;
      kept.offset = addr - song;
      return kept;
    }
  }
  return kept;
}

bool ResolveKeptFieldAddress(const KeptFieldAddress& kept, DataPtr* out) {
  if (!kept.song) {
    *out = kept.pointer;
    return true;
  }
  // A closed song has span 0, so every offset fails here and `out` stays unwritten.
  if (kept.offset >= KeptSongSpan(kept.song)) return false;
  *out = host::HostPtr(kept.song + kept.offset);
  return *out != nullptr;
}

KeptWalkAddresses KeepWalkAddresses(const WalkContext& context) {
  return KeptWalkAddresses{KeepFieldAddress(context.fieldData), KeepFieldAddress(context.containerData)};
}

bool ResolveWalkAddresses(const KeptWalkAddresses& kept, WalkContext* context) {
  if (!ResolveKeptFieldAddress(kept.fieldData, &context->fieldData) ||
      !ResolveKeptFieldAddress(kept.containerData, &context->containerData))
    return false;
  return !context->currentWindow || IsEditorWindow(context->currentWindow);
}

}  // namespace orvandel
