// A song file as the loader reads it: the bytes are put into a song block
// (with the room an opened document gets) and loaded.  Whatever the file
// holds, the block holds a song afterwards that passes the structural
// check, and the sequence walks over it stay inside it.
//
// Input: the file's bytes (at most 256 KiB).
#include <algorithm>
#include <cstring>

#include "engine/song_activation.h"
#include "fuzz_support.h"
#include "host/mem/bytes.h"
#include "song/documents.h"
#include "song/edit_lock.h"
#include "song/list_items.h"
#include "song/open_songs.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_files.h"
#include "song/song_validation.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the song code

constexpr uint32_t kRoom = 30000;
constexpr uint32_t kLeast = 80000;

void WalkSequences(SongPtr song) {
  CurrentSongScope scope(song);
  ResetRepairBudgetForTesting();
  uint32_t size = ListSize(kSequenceList);
  for (uint32_t n = 0; n < size && n < 4096; n += 4) {
    Ptr32 header = GetSongItem(song, kSequenceList, static_cast<int32_t>(n));
    if (!header || header == NullObjectOf(song)) continue;
    FUZZ_CHECK(InSongBlock(song, header, MSEQ));
    FUZZ_CHECK(SequenceFitsSong(song, header));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  if (size > (256u << 10)) return 0;
  uint32_t blockSize = std::max<uint32_t>(static_cast<uint32_t>(size) + kRoom, kLeast);
  Handle handle = NewHandleClear(blockSize);
  if (!handle) return 0;
  HLock(handle);
  Ptr32 block = HandleData(handle);
  if (size) std::memcpy(host::HostPtr(block), data, size);
  LoadSongImage(block, blockSize, LoadMode::kOpen, static_cast<uint32_t>(size));
  FUZZ_CHECK(IsSong(block));
  FUZZ_CHECK(SongImageSound(block, blockSize));
  WalkSequences(block);
  SetCurrentSong(block);
  unbuild_memory();
  ClearOpenSongs();
  HUnlock(handle);
  DisposeHandle(handle);
  return 0;
}
