// A damaged current song, as a song file may bring it: bytes of a sound
// song (root slots, masterpointers, items, header fields) are overwritten
// and every look-up and the sequence check run over it.  They must stay
// inside the block, and a sequence the check passes ends with its end
// marker inside its item.
//
// Input: patches of three bytes each, a 16-bit offset into the block
// (little-endian, taken modulo the block size) and the byte written there.
// The block end stays as the loader sets it.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "host/mem/bytes.h"
#include "song/edit_lock.h"
#include "song/environment_objects.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the song code
using orvandel::fuzz::FuzzInput;

constexpr uint32_t kBlockSize = 16 * 1024;

struct SoundSong {
  SongPtr song = 0;
  std::vector<uint8_t> bytes;
};

// Sequences 0 to 40 with 0 to 10 events each, sequence 4 a folder with
// three tracks, two environment objects.
const SoundSong& Pristine() {
  static const SoundSong sound = [] {
    orvandel::fuzz::EnsureProcessState();
    SoundSong s;
    Handle h = NewHandleClear(kBlockSize);
    FUZZ_CHECK(h != 0);
    HLock(h);
    s.song = HandleData(h);
    SongHeaderRef(s.song).SetBlockEnd(s.song + kBlockSize - kBlockEndGap);
    SetCurrentSong(s.song);
    NewSong();
    for (int32_t n = 0; n <= 40; n += 4) {
      FUZZ_CHECK(GetOrCreateSequence(n) != 0);
      int cells = n / 4;
      if (!cells) continue;
      dirty();
      FUZZ_CHECK(InsertEventSpace(GetSeqPtr(n) + 148, cells) == 0);
      EndSongEdit();
      Ptr32 header = GetSeqPtr(n);
      for (int i = 0; i < cells; ++i) host::Store32(header, 148 + 6 * i, 0x960090u + 0x100u * i);
    }
    SequenceRef(GetSeqPtr(4)).SetFlags(kSeqFlagFolder);
    for (int i = 0; i < 3; ++i) FUZZ_CHECK(InsertTrack(4, -1, 64) > 0);
    FUZZ_CHECK(AllocEnvironmentObject(0, -1, 4, 0) != 0);
    FUZZ_CHECK(AllocEnvironmentObject(9, -1, 8, 0) != 0);
    const uint8_t* p = host::HostPtr(s.song);
    s.bytes.assign(p, p + kBlockSize);
    SetCurrentSong(0);
    return s;
  }();
  return sound;
}

// A sequence the check passes: its events end inside its item.
void CheckSoundSequence(SongPtr song, Ptr32 header) {
  Ptr32 cell = header + static_cast<uint32_t>(host::LoadS16(header));
  Ptr32 limit = NextObjectAddress(header);
  if (!limit || limit > RecvecOf(song) + 6) limit = RecvecOf(song) + 6;
  while (cell + 6 <= limit && static_cast<int32_t>(host::Load32(cell)) < 0x7F000000) cell += 6;
  FUZZ_CHECK(cell + 6 <= limit);
  FUZZ_CHECK(148 + SequenceRef(header).TrackTableLength() <= host::LoadS16(header));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const SoundSong& sound = Pristine();
  SongPtr song = sound.song;
  std::memcpy(host::HostPtr(song), sound.bytes.data(), kBlockSize);
  FuzzInput in(data, size);
  while (in.remaining() >= 3) {
    uint32_t offset = in.U16() % kBlockSize;
    host::Store8(song, offset, in.Byte());
  }
  SongHeaderRef(song).SetBlockEnd(song + kBlockSize - kBlockEndGap);
  SetCurrentSong(song);
  ResetRepairBudgetForTesting();

  for (int32_t n = -4; n <= 48; n += 2) {
    seqempty(song, kSequenceList, n);
    IsFolder(n);
    SeqEvents(n);
    FirstEvent(kSequenceList, n);
    Ptr32 header = GetSeqPtr(n);
    if (!header) continue;
    FUZZ_CHECK(InSongBlock(song, header, 2));
    ObjectSize(song, kSequenceList, header);
    GetTrackEntry(header, 1);
    if (CheckSequence(header) == 1) CheckSoundSequence(song, header);
  }
  for (SongListId list = kRootSlots; list <= kLastList; list += 4) {
    for (int32_t n = 0; n <= 16; n += 4) {
      Ptr32 item = GetSongItem(song, list, n);
      if (item) FUZZ_CHECK(InSongBlock(song, item, 1));
      GetSongListItem(song, list, n);
      ListItemEvents(song, list, n);
    }
  }
  for (int32_t n = -4; n <= 16; n += 4) GetEnvObject(n);
  CheckSequence(NullObjectOf(song));
  FUZZ_CHECK(EditLockDepth() == 0);
  SetCurrentSong(0);
  return 0;
}
