#include "song/song_files.h"

#include "song/list_item.h"
#include "platform/alerts.h"

namespace orvandel {

void RelocateSong() {
  SongPtr song = CurrentSong();
  if (!song) return;
  SongBlockRef block(song);
  SongHeaderRef header = block.Header();
  block.Display().SetRecvec(0);
  Ptr32 self = header.SelfAddress();
  if (self == song) return;
  if (self == 0) {
    header.SetSelfAddress(song);
    return;
  }
  if (header.RootSlotCount() != kRootSlotCount) {
    Alert(1, "[3][Wrong Version!][ABORT]");
    return;
  }
  uint32_t delta = song - self;  // modulo 2^32, as the addresses are
  header.SetSelfAddress(song);
  for (uint32_t k = 0; k < kRootSlotCount; ++k) block.SetRootSlot(k, block.RootSlot(k) + delta);
  // The masterpointers end at the NullObject; a NullObject address outside
  // the block bounds the walk at the block end instead.
  Ptr32 end = NullObjectOf(song);
  if (end < block.Masterpointers() || end > BlockEndOf(song)) end = BlockEndOf(song);
  for (Ptr32 at = block.Masterpointers(); at + kSlotBytes <= end; at += kSlotBytes) {
    ListSlotRef slot(at);
    uint32_t v = slot.Item();
    if (v) slot.SetItem(v + delta);
  }
}

}  // namespace orvandel
