// A pasted song image (the desktop clipboard, a dropped file): the image is
// relocated to where it lies and its layout checked.  An image the check
// accepts is walked through the look-ups as the paste walks it: every item
// lies inside the image, and a sequence the sequence check passes ends with
// its end marker inside its item.
//
// Input: the image's bytes.
#include <cstring>

#include "fuzz_support.h"
#include "host/mem/bytes.h"
#include "song/event_paste.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_memory.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the song code

void WalkImage(SongPtr image) {
  CurrentSongScope scope(image);
  ResetRepairBudgetForTesting();
  Ptr32 nullObject = NullObjectOf(image);
  for (SongListId list = kRootSlots; list <= kLastList; list += 4) {
    uint32_t size = ListSize(list);
    for (uint32_t n = 0; n < size && n < 1024; n += 4) {
      Ptr32 item = GetSongItem(image, list, static_cast<int32_t>(n));
      if (!item || item == nullObject) continue;
      uint32_t bytes = ObjectSize(image, list, item);
      FUZZ_CHECK(InSongBlock(image, item, bytes));
      if (list != kSequenceList || CheckSequence(item) != 1) continue;
      Ptr32 cell = item + static_cast<uint32_t>(host::LoadS16(item));
      Ptr32 limit = NextObjectAddressIn(image, item);
      if (!limit || limit > RecvecOf(image) + 6) limit = RecvecOf(image) + 6;
      while (cell + 6 <= limit && static_cast<int32_t>(host::Load32(cell)) < 0x7F000000) cell += 6;
      FUZZ_CHECK(cell + 6 <= limit);
    }
  }
  ListItemEvents(image, kSequenceList, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  if (size == 0 || size > (1u << 20)) return 0;
  Handle handle = NewHandle(static_cast<uint32_t>(size));
  if (!handle) return 0;
  HLock(handle);
  Ptr32 image = HandleData(handle);
  std::memcpy(host::HostPtr(image), data, size);
  if (PrepareSongImage(image, static_cast<uint32_t>(size))) {
    FUZZ_CHECK(IsSong(image));
    WalkImage(image);
  }
  HUnlock(handle);
  DisposeHandle(handle);
  return 0;
}
