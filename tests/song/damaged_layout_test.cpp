// Songs whose layout fields are damaged (recvec or the NullObject slot
// outside where they can lie): their items are never walked or measured,
// the record area is rebuilt where it can be, and every scan stays inside
// the block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "song/event_cells.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song_fixture.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel::testing {
namespace {

namespace song_bytes = orvandel::testing::song_bytes;

// Alerts are compared as whole texts, including the icon number and the buttons.
constexpr char kRecvecRepaired[] = "[3][Damaged song!|(recvec outside the song)][BAD]";
constexpr char kIllegal1[] = "[3][Illegal Sequence (1)][Repair|EXIT]";
constexpr char kIllegal4[] = "[3][Illegal Sequence (4)][Repair|EXIT]";

// Builds a small song with a well-formed sequence 4 and a sequence 8 that has lost its end marker.
// Each test then damages the block and can put it back from the saved bytes.
class DamagedLayoutTest : public SongFixture {
 protected:
  static constexpr uint32_t kSmallBlock = 32 * 1024;

  void SetUp() override {
    SongFixture::SetUp();
    song = MakeSongBlock(kSmallBlock);
    SetCurrentSong(song);
    NewSong();
    ASSERT_NE(GetOrCreateSequence(4), 0u);
    ASSERT_NE(GetOrCreateSequence(8), 0u);
    for (int32_t n : {4, 8}) {
      dirty();
      // Event cells follow the 148-byte sequence header and take six bytes each. Three of them
      // push the end marker to offset 148 + 18 = 166.
      ASSERT_EQ(InsertEventSpace(GetSeqPtr(n) + 148, 3), 0);
      EndSongEdit();
      for (uint32_t i = 0; i < 3; ++i) host::Store32(GetSeqPtr(n), 148 + 6 * i, 0x960090u + 0x100u * i);
    }
    // Sequence 8 loses its end marker: its events run on into pseq above it.
    Ptr32 h8 = GetSeqPtr(8);
    host::Store32(h8, 148 + 18, 0x990090u);
    ASSERT_EQ(NextObjectAddress(h8), PseqOf(song));
    ASSERT_TRUE(SongLayoutSound(song));
    sizeOf4 = ObjectSize(song, kSequenceList, GetSeqPtr(4));
    // Three events and the end marker make four cells: 148 + 24 = 172 bytes.
    ASSERT_EQ(sizeOf4, 148u + 4 * 6);
    ASSERT_EQ(ObjectSize(song, kSequenceList, h8), PseqOf(song) - h8) << "up to the next item";
    // Saved after sequence 8 lost its marker, so restoring these bytes brings back a sound layout
    // that still contains that one bad sequence.
    pristine.assign(host::HostPtr(song), host::HostPtr(song) + kSmallBlock);
    alerts().clear();
  }

  uint32_t sizeOf4 = 0;
  std::vector<uint8_t> pristine;
};

struct Damage {
  const char* what;
  // Byte offset of the damaged field within the song block.
  uint32_t field;
  // The damaged value: relative to the block, or absolute.
  uint32_t value;
  // When true, the block's address is added before storing: 100 becomes song + 100. When false,
  // value is stored as it stands.
  bool relative;
  // True for recvec, which can be worked out again from pseq; false for the NullObject slot.
  bool repairable;
};

TEST_F(DamagedLayoutTest, ItemsOfADamagedSongAreNeverWalked) {
  const Damage damages[] = {
      {"recvec 4 MiB beyond the block", song_bytes::kRecvec, 4u << 20, true, true},
      {"recvec outside the address space", song_bytes::kRecvec, 0x90000000u, false, true},
      {"recvec inside the block's last bytes", song_bytes::kRecvec, kSmallBlock - 8, true, true},
      {"recvec below the NullObject", song_bytes::kRecvec, 100, true, true},
      {"NullObject beyond the block", song_bytes::kNullObjectSlot, 1u << 20, true, false},
      {"NullObject off the slot grid", song_bytes::kNullObjectSlot, 2032 + 2, true, false},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    // The previous case may have repaired, flagged or left damaged any of these fields, so the
    // whole block is put back.
    std::memcpy(host::HostPtr(song), pristine.data(), kSmallBlock);
    ResetRepairBudgetForTesting();
    alerts().clear();
    // Addresses and pseq are taken while the layout is still sound, to serve as the reference once
    // it is damaged.
    Ptr32 h4 = GetSeqPtr(4);
    Ptr32 h8 = GetSeqPtr(8);
    ASSERT_NE(h4, 0u);
    ASSERT_NE(h8, 0u);
    uint32_t pseq = PseqOf(song);
    host::Store32(song, d.field, d.relative ? song + d.value : d.value);
    ASSERT_FALSE(SongLayoutSound(song));

    // Measuring and walking refuse the song, quietly.
    EXPECT_EQ(ItemLimitIn(song, h4), 0u);
    EXPECT_EQ(ObjectSize(song, kSequenceList, h8), 0u) << "no end marker: the walk would run to recvec";
    // Sequence 4 still has its end marker, yet it gets no size either: a damaged layout refuses
    // every item, not just those without an end.
    EXPECT_EQ(ObjectSize(song, kSequenceList, h4), 0u);
    Ptr32 events = h4 + 148;
    EXPECT_FALSE(ListSpanIn(song, events).Holds(events));
    EXPECT_EQ(CountEventCells(events), 0);
    EXPECT_TRUE(alerts().empty());

    // The check rebuilds the record area when it can and then judges the
    // sequences by the sound layout; otherwise every header is refused.
    int sound = CheckSequence(h4);
    if (d.repairable) {
      EXPECT_EQ(sound, 1);
      EXPECT_TRUE(SongLayoutSound(song));
      EXPECT_EQ(PseqOf(song), pseq);
      // The rebuilt record area is empty: recvec follows directly on pseq's 148-byte header and
      // holds an end marker.
      EXPECT_EQ(RecvecOf(song), pseq + 148) << "rebuilt from pseq";
      EXPECT_EQ(host::Load32(RecvecOf(song)), kEndMarker);
      EXPECT_EQ(ObjectSize(song, kSequenceList, GetSeqPtr(4)), sizeOf4);
      EXPECT_EQ(ObjectSize(song, kSequenceList, h8), pseq - h8);
      // The repair mends the layout but not sequence 8, which still lacks its marker and brings
      // the second alert.
      EXPECT_EQ(CheckSequence(h8), 0);
      EXPECT_EQ(alerts(), (std::vector<std::string>{kRecvecRepaired, kIllegal4}));
    } else {
      EXPECT_EQ(sound, 0);
      EXPECT_FALSE(SongLayoutSound(song));
      EXPECT_EQ(CheckSequence(h8), 0);
      EXPECT_EQ(ObjectSize(song, kSequenceList, h8), 0u);
      // Without a repair both headers are refused alike, one alert for each check.
      EXPECT_EQ(alerts(), (std::vector<std::string>{kIllegal1, kIllegal1}));
    }
    // Holds in both outcomes, since even the repaired song still contains the illegal sequence 8.
    EXPECT_TRUE(SongBlockRef(song).Flags() & kSongFlagDamagedSequence);
  }
}

TEST_F(DamagedLayoutTest, ABlockEndOutsideTheSpaceFailsTheCheck) {
  SongHeaderRef(song).SetBlockEnd(0x7FFFFFF0u);
  EXPECT_FALSE(SongLayoutSound(song));
  EXPECT_EQ(ObjectSize(song, kSequenceList, GetSeqPtr(8)), 0u);
  EXPECT_FALSE(InSongBlock(song, 0x7FFFFFF8u, 16)) << "the block's real end lies past the space";
  // Restoring the bytes makes the layout sound again, which shows that the block end alone had
  // failed it.
  std::memcpy(host::HostPtr(song), pristine.data(), kSmallBlock);
  EXPECT_TRUE(SongLayoutSound(song));
}

TEST_F(DamagedLayoutTest, ItemLimits) {
  Ptr32 h4 = GetSeqPtr(4);
  Ptr32 h8 = GetSeqPtr(8);
  Ptr32 pseq = PseqOf(song);
  struct Case {
    const char* what;
    Ptr32 item;
    // The address an item may reach up to, normally the start of the next item above it; 0 when
    // the address cannot be an item. The end marker at recvec takes six bytes, hence recvec + 6.
    Ptr32 limit;
  };
  const Case cases[] = {
      {"a sequence below another", h4, h8},
      {"the sequence below pseq", h8, pseq},
      {"pseq: its record area's end marker", pseq, RecvecOf(song) + 6},
      {"below the NullObject", song + 100, 0},
      {"at recvec's end marker", RecvecOf(song), RecvecOf(song) + 6},
      {"above the end marker", RecvecOf(song) + 6, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ItemLimitIn(song, c.item), c.limit);
  }
  // A masterpointer naming memory past recvec does not widen a limit.
  Ptr32 slot = SongListSlot(song, kSequenceList, 0);
  ASSERT_NE(slot, 0u);
  // Taken at its word, this entry would be the next item above pseq and would stretch its limit
  // from recvec + 6 to recvec + 1000.
  host::Store32(slot, 0, RecvecOf(song) + 1000);
  EXPECT_EQ(ItemLimitIn(song, pseq), RecvecOf(song) + 6);
}

}  // namespace
}  // namespace orvandel::testing
