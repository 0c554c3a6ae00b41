// Song images of big-endian machines: a song turned big-endian by the test
// converter (the same templates run the other way) converts back to the
// original but for the conversion's own changes and loads; too old images
// are refused; the conversion counter stays bounded; damaged images are
// refused or converted without reading outside their block.
#include "song/big_endian_song.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "song/byte_order_templates.h"
#include "song/default_objects.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/list_item.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_layout.h"
#include "song/song_memory.h"
#include "song/song_validation.h"
#include "tests/platform/song_file_support.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel::testing {
namespace {

namespace song_bytes = orvandel::testing::song_bytes;

constexpr char kConverting[] = "[1][Converting Song from|big-endian version.][OK]";
constexpr char kTooOld[] = "[3][Sorry, too old Song format!][ABORT]";
constexpr char kNotASong[] = "[3][Read Error!|This is not a ^P song!][ABORT]";
constexpr char kDamaged[] = "[3][Read Error!|The song file is damaged.][ABORT]";

class BigEndianSongTest : public SongFileFixture {
 protected:
  // The fixture's song with a few sequences, a Launch, tempo and signature
  // changes: its file image relocated into a block of its own, the block
  // current.  Answers the block; `image` gets the little-endian bytes.
  SongPtr OwnImage(std::vector<uint8_t>* image) {
    int32_t n = NewSeqWith({Note(kPositionBar1, 60, 100), Length(0x3C00, 40), Controller(kPositionBar2, 7, 90),
                            Note(kPositionBar2, 64, 90), Length(0x7800, 50)});
    SetSeqName(GetSeqPtr(n), " Melody");
    EXPECT_NE(CreateSeqOnTrack(root, kPositionBar1, n, 1, false), 0u);
    EXPECT_NE(InsertTempoEvent(0, kPositionBar2, 1500000, false), 0u);
    AddTimeSignature(0, kPositionBar4, 3, 2, 0, 0, false);
    // Loaded once, the song gains its default styles and objects.
    SongPtr loaded = 0;
    EXPECT_EQ(LoadBytes(FileImage(song), &loaded), LoadResult::kLoaded);
    SetCurrentSong(loaded);
    AddRecords();
    std::vector<uint8_t> file = FileImage(loaded);
    SongPtr block = MakeSongBlock(kImageBlock);
    std::memcpy(host::HostPtr(block), file.data(), file.size());
    SetCurrentSong(block);
    SongHeaderRef(block).SetBlockEnd(block + kImageBlock - kBlockEndGap);
    RelocateSong();
    // What the conversion renews, renewed in the original too: the record
    // area and the engine's copies of the list starts.
    ClearRecordArea();
    image->assign(host::HostPtr(block), host::HostPtr(block) + file.size());
    return block;
  }
  // One item of each record kind the lists convert, its bytes a pattern
  // (the first field is the item's size).
  static Ptr32 Item(SongListId list, int32_t n, int32_t size) {
    Ptr32 item = GetOrCreateObject(list, n, size);
    EXPECT_NE(item, 0u) << list << " " << n;
    if (!item) return 0;
    for (int32_t i = 2; i < size; ++i) host::Store8(item, static_cast<uint32_t>(i), static_cast<uint32_t>(i * 7 + 1) & 0x7F);
    return item;
  }
  static void AddRecords() {
    for (auto [n, type] : {std::pair{4, 28744}, std::pair{8, 4182}, std::pair{12, 3}}) {
      if (Ptr32 w = Item(kWindowLayoutList, n, 142)) host::Store16(w, 2, static_cast<uint32_t>(type));
    }
    if (Ptr32 m = Item(kMarkerList, 4, 8)) host::Store16(m, 2, 18);
    Item(kTextStyleList, 4, 100);
    Item(kGlobalObjectList, 12, 1286);
    if (Ptr32 i = Item(kInstrumentSetList, 4, 102)) host::Store8(i, 38, 1);
    if (Ptr32 st = Item(kScoreStyleList, 4, 52 + 40)) {
      // The pattern in a record the score's repair accepts after loading:
      // its copied length and stave count agree with its real size (the
      // style that was there may be larger than asked for).
      const uint32_t size = host::Load16(st, 0);
      host::Store8(st, 3, 0);
      host::Store16(st, 38, size - 38);
      host::Store8(st, 41, (size - 52) / 40);
    }
    Item(kFixedRecordList, 4, 202);
    Item(kUndoRecordList, 4, 128);
  }
  static std::vector<uint8_t> Bytes(SongPtr block, size_t n) {
    return std::vector<uint8_t>(host::HostPtr(block), host::HostPtr(block) + n);
  }
};

TEST_F(BigEndianSongTest, ASongMadeBigEndianConvertsBackToTheOriginal) {
  std::vector<uint8_t> original;
  SongPtr block = OwnImage(&original);
  // The song holds the records the conversion walks: objects, styles.
  SongBlockRef fixed(block);
  auto items = [&](uint32_t list) {
    int n = 0;
    for (Ptr32 s = fixed.ListStart(list); s < fixed.ListStart(list + kSlotBytes); s += kSlotBytes)
      n += host::Load32(s) != fixed.NullObject() && host::Load32(s) != 0;
    return n;
  };
  EXPECT_GT(items(kEnvObjectList), 16);
  for (uint32_t list : {kScoreStyleList, kTextStyleList, kGlobalObjectList, kMarkerList, kInstrumentSetList,
                        kFixedRecordList, kUndoRecordList})
    EXPECT_GE(items(list), 1) << list;
  EXPECT_EQ(items(kWindowLayoutList), 3);
  ConvertSongToBigEndianForTesting(block, kImageBlock);
  EXPECT_EQ(SongHeaderRef(block).Magic(), kSongMagicBigEndian);
  std::vector<uint8_t> big = Bytes(block, original.size());
  EXPECT_NE(big, original);
  // The load sets the block end of its own memory before converting.
  SongHeaderRef(block).SetBlockEnd(block + kImageBlock - kBlockEndGap);
  alerts().clear();
  ASSERT_TRUE(ConvertBigEndianSong(block, kImageBlock));
  EXPECT_EQ(alerts(), std::vector<std::string>{kConverting});
  EXPECT_EQ(LastBigEndianReport().dropped, 0);
  std::vector<uint8_t> back = Bytes(block, original.size());
  // The conversion's own changes: its counter, and the top bit of the last
  // byte of each tempo event's tempo cell (the song's default tempo and the
  // inserted one), which the conversion always sets.
  EXPECT_EQ(back[song_bytes::kBigEndianConversions], original[song_bytes::kBigEndianConversions] + 1);
  int tempoBits = 0;
  for (size_t i = 0; i < back.size(); ++i) {
    if (i == song_bytes::kBigEndianConversions || back[i] == original[i]) continue;
    if (back[i] == (original[i] | 0x80)) {
      ++tempoBits;
      continue;
    }
    ADD_FAILURE() << i << ": " << int(original[i]) << " became " << int(back[i]);
  }
  EXPECT_EQ(tempoBits, 2);
}

// A big-endian event list as such a machine stores it, and what each cell
// becomes: Launch cells as cells, a tempo event's times byte-reversed with
// their flags, SysEx bytes in their order with only the flag moved, nothing
// past the end marker.
TEST_F(BigEndianSongTest, EventListCellsConvertByTheirEvent) {
  using Six = std::array<uint8_t, 6>;
  struct Case {
    const char* what;
    bool special;
    std::vector<Six> stored;
    std::vector<Six> converted;
  };
  const Six end = {0x7F, 0xFF, 0xFF, 0xFF, 0, 0}, endLe = {0xFF, 0xFF, 0xFF, 0x7F, 0, 0};
  const Six after = {1, 2, 3, 4, 5, 6};
  const Case cases[] = {
      {"a Launch and its three cells",
       true,
       {{0x00, 0x96, 0x00, 0x20, 0x12, 0x34}, {0x80, 0, 0, 1, 0, 2}, {0x80, 0, 0, 3, 0, 4}, {0x00, 0, 0, 5, 0, 6}, end, after},
       {{0x20, 0x00, 0x96, 0x00, 0x34, 0x12}, {1, 0, 0, 0x80, 2, 0}, {3, 0, 0, 0x80, 4, 0}, {5, 0, 0, 0x00, 6, 0}, endLe, after}},
      {"a tempo event",
       true,
       {{0x00, 0x96, 0x00, 0x60, 0x7F, 0x00}, {1, 2, 3, 4, 5, 6}, {11, 12, 13, 14, 15, 16}, end, after},
       {{0x60, 0x00, 0x96, 0x00, 0x00, 0x7F}, {6, 5, 4, 0x83, 2, 1}, {16, 15, 14, 0x8D, 11, 0x8C}, endLe, after}},
      {"a SysEx",
       true,
       {{0x00, 0x96, 0x00, 0xF0, 0x43, 0x10}, {0x81, 0x82, 0x83, 0x04, 5, 6}, {0x90, 1, 2, 3, 4, 5}, end, after},
       {{0xF0, 0x00, 0x96, 0x00, 0x10, 0x43}, {0x81, 0x02, 0x03, 0x84, 5, 6}, {0x90, 1, 2, 0x83, 4, 5}, endLe, after}},
      {"special events off: a tempo's cells swapped as cells",
       false,
       {{0x00, 0x96, 0x00, 0x60, 0x7F, 0x00}, {0x81, 2, 3, 4, 5, 6}, end, after},
       {{0x60, 0x00, 0x96, 0x00, 0x00, 0x7F}, {4, 3, 2, 0x81, 6, 5}, endLe, after}},
  };
  Ptr32 at = GetOrCreateObject(kUndoEventList, 4, 200);
  ASSERT_NE(at, 0u);
  at += 20;
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.stored.size(); ++i) std::memcpy(host::HostPtr(at + 6 * i), c.stored[i].data(), 6);
    ConvertEventList(at, at + static_cast<uint32_t>(6 * c.stored.size()), c.special, ByteOrderTarget::kLittle);
    for (size_t i = 0; i < c.converted.size(); ++i) {
      Six got;
      std::memcpy(got.data(), host::HostPtr(at + 6 * i), 6);
      EXPECT_EQ(got, c.converted[i]) << c.what << ", cell " << i;
    }
    // The same list the other way gives back what was stored, but for the
    // flags the conversion sets.
    ConvertEventList(at, at + static_cast<uint32_t>(6 * c.stored.size()), c.special, ByteOrderTarget::kBig);
    ConvertEventList(at, at + static_cast<uint32_t>(6 * c.stored.size()), c.special, ByteOrderTarget::kLittle);
    for (size_t i = 0; i < c.converted.size(); ++i) {
      Six got;
      std::memcpy(got.data(), host::HostPtr(at + 6 * i), 6);
      EXPECT_EQ(got, c.converted[i]) << c.what << ", cell " << i << " after the way back";
    }
  }
}

TEST_F(BigEndianSongTest, ABigEndianFileLoadsAsTheSong) {
  std::vector<uint8_t> original;
  SongPtr block = OwnImage(&original);
  ConvertSongToBigEndianForTesting(block, kImageBlock);
  std::vector<uint8_t> big = Bytes(block, original.size());
  alerts().clear();
  SongPtr loaded = 0;
  ASSERT_EQ(LoadBytes(big, &loaded), LoadResult::kLoaded);
  ASSERT_FALSE(alerts().empty());
  EXPECT_EQ(alerts().front(), kConverting);
  CurrentSongScope scope(loaded);
  SongBlockRef b(loaded);
  EXPECT_EQ(SongHeaderRef(loaded).Magic(), kSongMagicValid);
  // The named sequence with its notes came through.
  bool found = false;
  for (int32_t n = 1; n < 64 && !found; ++n) {
    Ptr32 h = GetSeqPtr(n);
    if (!h || h == b.NullObject() || SeqName(h) != " Melody") continue;
    found = true;
    Ptr32 list = SequenceRef(h).Events();
    CellSpan span = ListSpan(list);
    Ptr32 first = SkipContinuations(span, list);
    EXPECT_EQ(CellStatus(first), 0x90);
    EXPECT_EQ(PositionOfWord(CellWord(first)), kPositionBar1);
  }
  EXPECT_TRUE(found);
}

TEST_F(BigEndianSongTest, VersionsBelow601AreRefusedAfterTheirHeader) {
  for (int16_t version : {600, 500}) {
    std::vector<uint8_t> original;
    SongPtr block = OwnImage(&original);
    SongHeaderRef(block).SetVersion(version);
    ConvertSongToBigEndianForTesting(block, kImageBlock);
    std::vector<uint8_t> big = Bytes(block, original.size());
    alerts().clear();
    SongPtr loaded = 0;
    EXPECT_EQ(LoadBytes(big, &loaded), LoadResult::kRefused) << version;
    EXPECT_EQ(alerts(), (std::vector<std::string>{kConverting, kTooOld})) << version;
  }
}

TEST_F(BigEndianSongTest, TheConversionCounterNeverPasses253) {
  std::vector<uint8_t> original;
  SongPtr block = OwnImage(&original);
  std::set<int> seen;
  for (int i = 0; i < 300; ++i) {
    ConvertSongToBigEndianForTesting(block, kImageBlock);
    ASSERT_TRUE(ConvertBigEndianSong(block, kImageBlock));
    int count = host::Load8(block, song_bytes::kBigEndianConversions);
    ASSERT_LE(count, 253) << i;
    seen.insert(count);
  }
  EXPECT_TRUE(seen.count(253));
  EXPECT_TRUE(seen.count(252)) << "at the top the counter steps back";
}

// Object 32 of another type than the sample player, its size odd: the load
// would replace it, removing its odd size, and leave pseq on an odd
// address.  The converted image is refused as the little-endian one is.
TEST_F(BigEndianSongTest, AnObjectOfOddSizeIsRefusedAfterTheConversion) {
  std::vector<uint8_t> original;
  SongPtr block = OwnImage(&original);
  Ptr32 object = GetSongItem(block, kEnvObjectList, kSamplePlayerNumber);
  ASSERT_NE(object, 0u);
  ASSERT_NE(object, NullObjectOf(block));
  host::Store8(object, 3, 3);
  host::Store16(object, 0, 119);
  ConvertSongToBigEndianForTesting(block, kImageBlock);
  std::vector<uint8_t> big = Bytes(block, original.size());
  alerts().clear();
  SongPtr loaded = 0;
  EXPECT_EQ(LoadBytes(big, &loaded), LoadResult::kRefused);
  EXPECT_EQ(alerts(), (std::vector<std::string>{kConverting, kDamaged}));
  EXPECT_TRUE(SongImageSound(loaded, kImageBlock));
}

// A sequence whose end marker is gone is converted up to the next item, not
// into it: everything else converts back as it would, and the load refuses
// the sequence.
TEST_F(BigEndianSongTest, ASequenceWithoutItsEndMarkerStopsAtTheNextItem) {
  std::vector<uint8_t> original;
  SongPtr block = OwnImage(&original);
  Ptr32 melody = 0;
  for (int32_t n = 4; n < 64 && !melody; n += 4) {
    Ptr32 h = GetSongItem(block, kSequenceList, n);
    if (h && h != NullObjectOf(block) && SeqName(h) == " Melody") melody = h;
  }
  ASSERT_NE(melody, 0u);
  Ptr32 next = NextObjectAddressIn(block, melody);
  ASSERT_GT(next, melody);
  ASSERT_LT(next, PseqOf(block));
  Ptr32 end = SequenceRef(melody).Events();
  while (!IsEndWord(CellWord(end))) end += kEventCellSize;
  ASSERT_EQ(end + kEventCellSize, next) << "the end marker is the item's last cell";
  ConvertSongToBigEndianForTesting(block, kImageBlock);
  std::memset(host::HostPtr(end), 0, kEventCellSize);  // an ordinary cell in its place
  std::vector<uint8_t> big = Bytes(block, original.size());
  SongHeaderRef(block).SetBlockEnd(block + kImageBlock - kBlockEndGap);
  ASSERT_TRUE(ConvertBigEndianSong(block, kImageBlock));
  std::vector<uint8_t> back = Bytes(block, original.size());
  int tempoBits = 0;
  for (size_t i = 0; i < back.size(); ++i) {
    if (i == song_bytes::kBigEndianConversions || back[i] == original[i]) continue;
    if (i >= end - block && i < end - block + kEventCellSize) continue;
    if (back[i] == (original[i] | 0x80)) {
      ++tempoBits;
      continue;
    }
    ADD_FAILURE() << i << ": " << int(original[i]) << " became " << int(back[i]) << " (the next item starts at "
                  << next - block << ")";
    break;
  }
  EXPECT_EQ(tempoBits, 2);
  alerts().clear();
  SongPtr loaded = 0;
  EXPECT_EQ(LoadBytes(big, &loaded), LoadResult::kRefused);
  EXPECT_EQ(alerts(), (std::vector<std::string>{kConverting, kDamaged}));
}

// One fault each in the big-endian image (offsets of the block, values as
// a big-endian machine stores them).
TEST_F(BigEndianSongTest, DamagedImagesAreRefusedOrConvertedWithinTheirBlock) {
  struct Case {
    const char* what;
    void (*spoil)(SongPtr block, uint32_t size);
    const char* refusal;  // the load's alert; null: the song loads
    bool drops;           // items are dropped from their lists
  };
  const Case cases[] = {
      {"the NullObject beyond the block",
       [](SongPtr b, uint32_t size) { host::Store32(b, song_bytes::kNullObjectSlot, __builtin_bswap32(b + size + 0x1000)); }, kNotASong, false},
      {"no self address", [](SongPtr b, uint32_t) { SongHeaderRef(b).SetSelfAddress(0); }, kNotASong, false},
      {"every masterpointer odd",
       [](SongPtr b, uint32_t) {
         uint32_t null = __builtin_bswap32(host::Load32(b, song_bytes::kNullObjectSlot)) - b;
         for (uint32_t off = kSongFixedPartBytes; off < null; off += 4) host::Store32(b, off, 0x01000000u);
       },
       kDamaged, true},
      {"a sequence header whose events start far away",
       [](SongPtr b, uint32_t) {
         uint32_t first = __builtin_bswap32(host::Load32(b, kSequenceList)) - b;
         uint32_t seq = __builtin_bswap32(host::Load32(b, first + 4)) - b;
         if (seq < 256 * 1024) host::Store16(b, seq, 0xFF7F);
       },
       kDamaged, false},
      {"a list slot pointing outside the block",
       [](SongPtr b, uint32_t) {
         uint32_t first = __builtin_bswap32(host::Load32(b, kSequenceList)) - b;
         host::Store32(b, first + 4, 0xF0FFFFFFu);
       },
       kDamaged, true},
      {"an environment object slot pointing at an odd address",
       [](SongPtr b, uint32_t) {
         uint32_t first = __builtin_bswap32(host::Load32(b, kEnvObjectList)) - b;
         host::Store32(b, first + 4, __builtin_bswap32(b + 1001));
       },
       nullptr, true},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> original;
    SongPtr block = OwnImage(&original);
    ConvertSongToBigEndianForTesting(block, kImageBlock);
    c.spoil(block, kImageBlock);
    std::vector<uint8_t> big = Bytes(block, original.size());
    alerts().clear();
    SongPtr loaded = 0;
    LoadResult r = LoadBytes(big, &loaded, static_cast<uint32_t>(big.size()) + 4096);
    std::vector<std::string> expected{kConverting};
    if (c.refusal) expected.push_back(c.refusal);
    EXPECT_EQ(alerts(), expected) << c.what;
    EXPECT_EQ(LastBigEndianReport().dropped > 0, c.drops) << c.what;
    EXPECT_EQ(r, c.refusal ? LoadResult::kRefused : LoadResult::kLoaded) << c.what;
  }
}

}  // namespace
}  // namespace orvandel::testing
