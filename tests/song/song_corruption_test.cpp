// Damaged blocks, as song files may bring them: random bytes of the root
// slots, masterpointers and sequence headers are overwritten, and every
// check and lookup must stay inside the block (the sanitizer build runs
// this too).  A sequence that passes the check can be walked to its end
// marker without leaving its item.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/track_tables.h"
#include "song_fixture.h"

namespace orvandel::testing {
namespace {

class SongCorruptionTest : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    for (int32_t n = 0; n <= 40; n += 4) {
      ASSERT_NE(GetOrCreateSequence(n), 0u);
      int cells = n / 4;
      if (cells) {
        dirty();
        ASSERT_EQ(InsertEventSpace(GetSeqPtr(n) + 148, cells), 0);
        EndSongEdit();
        Ptr32 h = GetSeqPtr(n);
        for (int i = 0; i < cells; ++i) host::Store32(h, 148 + 6 * i, 0x960090u + 0x100u * i);
      }
    }
    SequenceRef(GetSeqPtr(4)).SetFlags(kSeqFlagFolder);
    for (int i = 0; i < 3; ++i) ASSERT_GT(InsertTrack(4, -1, 64), 0);
    const uint8_t* p = host::HostPtr(song);
    pristine.assign(p, p + kBlockSize);
  }

  std::vector<uint8_t> pristine;
};

TEST_F(SongCorruptionTest, ChecksAndLookupsStayInsideTheBlock) {
  std::mt19937 rng(7);
  uint32_t items = NullObjectOf(song) - song;
  uint32_t top = RecvecOf(song) - song;
  int sound = 0, damaged = 0;
  for (int round = 0; round < 1500; ++round) {
    std::memcpy(host::HostPtr(song), pristine.data(), kBlockSize);
    int hits = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < hits; ++i) {
      uint32_t off;
      switch (rng() % 3) {
        case 0: off = kRootSlots + rng() % (items - kRootSlots); break;          // root slots and masterpointers
        case 1: off = items + rng() % (top - items); break;                       // anywhere in the items
        default: {                                                                // a header field of a sequence
          Ptr32 h = GetSeqPtr(4 * static_cast<int32_t>(rng() % 11));
          off = (h ? h - song : items) + rng() % 16;
          break;
        }
      }
      host::Store8(song, off, rng() & 0xFF);
    }
    for (int32_t n = -4; n <= 48; n += 2) {
      seqempty(song, kSequenceList, n);
      Ptr32 h = GetSeqPtr(n);
      SeqEvents(n);
      FirstEvent(kSequenceList, n);
      IsFolder(n);
      if (!h) continue;
      ObjectSize(song, kSequenceList, h);
      GetTrackEntry(h, 1);
      if (CheckSequence(h) != 1) {
        ++damaged;
        continue;
      }
      ++sound;
      // Sound: the events end with an end marker inside the item.
      Ptr32 cell = h + static_cast<uint32_t>(host::LoadS16(h));
      Ptr32 limit = NextObjectAddress(h);
      if (!limit || limit > RecvecOf(song) + 6) limit = RecvecOf(song) + 6;
      while (cell + 6 <= limit && static_cast<int32_t>(host::Load32(cell)) < 0x7F000000) cell += 6;
      ASSERT_LE(cell + 6, limit) << "round " << round << " sequence " << n;
      EXPECT_LE(148 + SequenceRef(h).TrackTableLength(), host::LoadS16(h));
    }
    GetEnvObject(static_cast<int32_t>(rng()));
    CheckSequence(NullObjectOf(song));
  }
  EXPECT_GT(sound, 1000);
  EXPECT_GT(damaged, 50);
  std::memcpy(host::HostPtr(song), pristine.data(), kBlockSize);
}

}  // namespace
}  // namespace orvandel::testing
