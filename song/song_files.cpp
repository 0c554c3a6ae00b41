#include "song/song_files.h"

#include "host/mem/bytes.h"
#include "platform/alerts.h"

namespace orvandel {

void RelocateSong() {
  SongPtr song = CurrentSong();
  if (!song) return;
  host::Store32(song, kDisplayHeader + kSongRecvec, 0);
  Ptr32 self = host::Load32(song, kSongSelfAddress);
  if (self == song) return;
  if (self == 0) {
    host::Store32(song, kSongSelfAddress, song);
    return;
  }
  if (host::Load16(song, kSongRootSlotCountField) != kRootSlotCount) {
    Alert(1, "[3][Wrong Version!][ABORT]");
    return;
  }
  uint32_t delta = song - self;  // modulo 2^32, as the addresses are
  host::Store32(song, kSongSelfAddress, song);
  for (uint32_t k = 0; k < kRootSlotCount; ++k) {
    uint32_t at = kRootSlots + 4 * k;
    host::Store32(song, at, host::Load32(song, at) + delta);
  }
  // The masterpointers end at the NullObject; a NullObject address outside
  // the block bounds the walk at the block end instead.
  Ptr32 end = NullObjectOf(song);
  if (end < song + kMasterpointers || end > BlockEndOf(song)) end = BlockEndOf(song);
  for (Ptr32 slot = song + kMasterpointers; slot + 4 <= end; slot += 4) {
    uint32_t v = host::Load32(slot);
    if (v) host::Store32(slot, 0, v + delta);
  }
}

}  // namespace orvandel
