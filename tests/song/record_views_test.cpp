// The record views of the song side pinned to their byte layouts: every
// field at its offset and width, little-endian, touching no other byte.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "song/event_cell.h"
#include "song/launch_record.h"
#include "song/list_item.h"
#include "song/sequence_header.h"
#include "song/song_header.h"
#include "tests/song/record_layout_support.h"

namespace orvandel {
namespace {

using testing::ExpectFieldLayout;
using testing::FieldCase;

// Values whose bytes all differ from the fill and from each other.
constexpr int64_t kU8 = 0xC3;
// The signed values are negative on purpose: a getter that widened the byte without its sign would
// return 195 instead of -61, and the int64_t comparison would show it.
constexpr int64_t kS8 = -61;  // 0xC3
// The top bit is set here too, so a getter that wrongly sign-extended this unsigned field would
// return -19773 instead of 45763.
constexpr int64_t kU16 = 0xB2C3;
// As a two's complement 16-bit number this is 0xC2B2 = 49842, less 65536, which gives -15694. The
// low byte 0xB2 must therefore come first in the record.
constexpr int64_t kS16 = -15694;  // 0xC2B2
constexpr int64_t kU32 = 0xA1B2C3D4;
// These are the same four bytes as kU32, so a field's signedness shows only in what the getter
// returns: 2712847316 for the unsigned type, -1582119980 for the signed one.
constexpr int64_t kS32 = -1582119980;  // 0xA1B2C3D4

// A cleared block of the 32-bit space, freed at the end of a test.
class SpaceBlock {
 public:
  // The size is kept because Fill needs it later; the block's address alone does not tell how long
  // it is.
  explicit SpaceBlock(uint32_t bytes) : bytes_(bytes), a_(host::SpaceAlloc(bytes, true)) {}
  ~SpaceBlock() { host::SpaceFree(a_); }
  // The destructor frees the address, so a copy would free the same block twice. Tests pass the
  // address or a view around instead, and neither may be used after the SpaceBlock goes out of
  // scope.
  SpaceBlock(const SpaceBlock&) = delete;
  SpaceBlock& operator=(const SpaceBlock&) = delete;
  host::Addr32 address() const { return a_; }
  uint8_t* bytes() const { return host::HostPtr(a_); }
  // It is const because it changes the bytes in the space and not the members of this object. The
  // whole block is overwritten, including anything an earlier step of the test stored there.
  void Fill(uint8_t v) const { std::memset(bytes(), v, bytes_); }

 private:
  uint32_t bytes_;
  host::Addr32 a_;
};

// Rows may overlap and may stand in any order, because ExpectFieldLayout refills the record before
// each setter and each getter. ThruFilterByte at 303 is the high byte of Field302, and ChaseKinds
// at 343 is the high byte of Chase at 342. Many wide fields, such as EngineObjectList at 22, are
// not aligned to their width, so moving a field to a rounder offset breaks the layout.
TEST(SongHeaderViewTest, FieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(SongHeaderRef, Magic, 0, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, Version, 4, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, Constant6, 6, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, Constant8, 8, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, RootSlotCount, 10, 2, kU16),
          LAYOUT_FIELD(SongHeaderRef, SelfAddress, 12, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, RootFolder, 16, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, EngineState20, 20, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, EngineObjectList, 22, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, EngineSequenceList, 26, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, Recvec, 30, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, BlockEnd, 34, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, Position, 38, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, TransportPosition, 42, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, ActiveState, 47, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, EngineFlags, 48, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, EngineState49, 49, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, EngineState82, 82, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, Byte87, 87, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, RecordInputObject, 122, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, Playing, 230, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Running, 231, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Paused, 232, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, TransportState233, 233, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Recording, 234, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, RecordRestart, 235, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Solo, 236, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, TransportState237, 237, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, SignatureNumerator, 238, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, SignatureDenominator, 239, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Division, 240, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, SmpteFormat, 241, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Cycle, 242, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Punch, 243, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, SyncMode, 244, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, ExternalSyncMode, 245, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, TransportValue246, 246, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, End, 250, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, SavedPosition, 254, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, LeftLocator, 258, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, RightLocator, 262, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, PunchIn, 266, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, PunchOut, 270, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, StartOffset, 274, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, TransportValue278, 278, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, Tempo, 282, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, TransportValue286, 286, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, RecordFolder, 290, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, RecordTrack, 292, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, Screenset, 294, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, HeaderSize, 300, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, Field302, 302, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, Modified, 304, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Options305, 305, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, ClickSwitches, 306, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Options307, 307, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, TransportFlags, 308, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, RecordOptions, 309, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, LastChosenSequence, 310, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, LastLaunchSequence, 314, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, State318, 318, 4, kU32),
          LAYOUT_FIELD(SongHeaderRef, PreRoll, 322, 1, kS8),
          LAYOUT_FIELD(SongHeaderRef, Option323, 323, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Chase, 342, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, Setting344, 344, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Setting345, 345, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Setting349, 349, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, BankSelectMethod, 350, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Setting360, 360, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, Setting372, 372, 2, kS16),
          LAYOUT_FIELD(SongHeaderRef, Wind, 106, 1, kS8),
          LAYOUT_FIELD(SongHeaderRef, RecordWindowStart, 114, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, RecordWindowEnd, 118, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, NoThruObject, 126, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, LowestTempo, 138, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, ThruFilterByte, 303, 1, kU8),
          LAYOUT_FIELD(SongHeaderRef, TypedPosition, 332, 4, kS32),
          LAYOUT_FIELD(SongHeaderRef, ChaseKinds, 343, 1, kU8),
      },
      382);
}

// The places the forms and the transport bind: each named field where its
// accessor reads, in the SongHeader and in the DisplayHeader behind it.
TEST(SongHeaderViewTest, BoundFieldsLieWhereTheirAccessorsRead) {
  // One row holds a field's enumerator with the offset and byte count expected in the SongHeader;
  // the DisplayHeader offset is derived from it by adding 382.
  struct Case {
    SongField field;
    uint32_t offset, bytes;
  };
  // Some places appear here under another name than in the accessor table: kChaseOptions is the
  // byte of Setting344 and kChaseMoreOptions that of Setting345. An offset changed in one table
  // must be changed in the other as well.
  const Case cases[] = {
      {SongField::kPosition, 38, 4},       {SongField::kWind, 106, 1},           {SongField::kShownTime, 130, 4},
      {SongField::kFreeEventCells, 146, 4}, {SongField::kNoThruObject, 126, 4},  {SongField::kPlaying, 230, 1},
      {SongField::kRunning, 231, 1},       {SongField::kPaused, 232, 1},         {SongField::kRecording, 234, 1},
      {SongField::kRecordRestart, 235, 1}, {SongField::kSolo, 236, 1},           {SongField::kSignatureNumerator, 238, 1},
      {SongField::kSignatureDenominator, 239, 1}, {SongField::kDivision, 240, 1}, {SongField::kCycle, 242, 1},
      {SongField::kPunch, 243, 1},         {SongField::kSyncMode, 244, 1},       {SongField::kExternalSyncMode, 245, 1},
      {SongField::kTransportValue246, 246, 4}, {SongField::kEnd, 250, 4},       {SongField::kLeftLocator, 258, 4},
      {SongField::kRightLocator, 262, 4},  {SongField::kPunchIn, 266, 4},        {SongField::kPunchOut, 270, 4},
      {SongField::kTempo, 282, 4},         {SongField::kRecordTrack, 292, 2},    {SongField::kClickSwitches, 306, 1},
      {SongField::kRecordOptions, 309, 1}, {SongField::kPreRoll, 322, 1},        {SongField::kChaseKinds, 343, 1},
      {SongField::kChaseOptions, 344, 1},  {SongField::kChaseMoreOptions, 345, 1}, {SongField::kBankSelectMethod, 350, 1},
  };
  // Room for just the two headers: the SongHeader takes bytes 0 to 381 and the DisplayHeader bytes
  // 382 to 763.
  SpaceBlock block(2 * 382);
  SongBlockRef song(block.address());
  for (const Case& c : cases) {
    // The trace shows the offset, which is enough to find the failing row.
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(SongHeaderRef::OffsetOf(c.field), c.offset);
    EXPECT_EQ(SongHeaderRef::BytesOf(c.field), c.bytes);
    EXPECT_EQ(SongBlockRef::HeaderOffsetOf(c.field), c.offset);
    EXPECT_EQ(SongBlockRef::DisplayOffsetOf(c.field), 382 + c.offset);
    // The static offsets above count from the start of the block, while AddressOf yields an
    // address in the 32-bit space. For kTempo that is the block's address plus 382 + 282 = 664.
    EXPECT_EQ(song.Display().AddressOf(c.field), block.address() + 382 + c.offset);
  }
  // The count includes the last field's own width: kPunchOut starts at 270 and is 4 bytes wide, so
  // the run from 258 ends before 274 and is 16 bytes long.
  EXPECT_EQ(SongBlockRef::BytesThrough(SongField::kLeftLocator, SongField::kPunchOut), 16u);
  // The same rule with a last field of one byte: 245 + 1 - 235 = 11.
  EXPECT_EQ(SongBlockRef::BytesThrough(SongField::kRecordRestart, SongField::kExternalSyncMode), 11u);
  // A shown byte applied to the header, and a header field shown.
  block.Fill(0);
  // Only the display copy changes here. The header still holds the zero from the fill, so the -3
  // found there later can only have come from ApplyShownByte. The negative value also checks that
  // the byte keeps its sign on the way.
  song.Display().SetPreRoll(-3);
  // The two copies of a field are told apart by address alone: PreRoll lies at 382 + 322 = 704 in
  // the display and at 322 in the header.
  EXPECT_TRUE(song.InDisplay(song.Display().AddressOf(SongField::kPreRoll)));
  EXPECT_FALSE(song.InDisplay(song.Header().AddressOf(SongField::kPreRoll)));
  // ApplyShownByte is given the address in the DisplayHeader, not the one in the SongHeader, and
  // copies from display to header.
  song.ApplyShownByte(song.Display().AddressOf(SongField::kPreRoll));
  EXPECT_EQ(song.Header().PreRoll(), -3);
  song.Header().SetRecordTrack(0x1234);
  // This is the opposite direction, from header to display. It takes the field's name, and both
  // bytes of the 2-byte field have to arrive, which 0x1234 shows because its two bytes differ.
  song.ShowHeaderField(SongField::kRecordTrack);
  EXPECT_EQ(song.Display().RecordTrack(), 0x1234);
  EXPECT_EQ(song.Display().PreRoll(), -3) << "only the field's own bytes are copied";
}

TEST(SongHeaderViewTest, IndexedFieldsAndTheBusyByte) {
  SpaceBlock block(382);
  SongHeaderRef header(block.address());
  // BusyByte returns a host pointer to the byte and not its value, so it is compared with the
  // block's own host pointer plus 46.
  EXPECT_EQ(header.BusyByte(), block.bytes() + 46);
  // Engine words from +50, engine pointers from +90, mixer controllers from +352.
  for (uint32_t i = 0; i < 8; ++i) {
    // The words are stored straight into memory, so the getter is checked against the layout and
    // not against a setter. Eight words from +50 fill bytes 50 to 81 and end right where
    // EngineState82 begins.
    host::Store32(block.address(), 50 + 4 * i, 0x1000u + i);
    EXPECT_EQ(header.EngineWord(i), 0x1000u + i);
  }
  // The fifteen pointers span bytes 90 to 149 and share them with named fields: Wind at 106 is the
  // low byte of pointer 4, and NoThruObject at 126 is pointer 9. Writing through one name changes
  // what the other reads.
  for (uint32_t i = 0; i < 15; ++i) {
    host::Store32(block.address(), 90 + 4 * i, 0x2000u + i);
    EXPECT_EQ(header.EnginePointer(i), 0x2000u + i);
  }
  // Pointer 8 lies at 90 + 4 * 8 = 122, so after the loop both accessors read 0x2008.
  EXPECT_EQ(header.EnginePointer(8), header.RecordInputObject()) << "+122 is engine pointer 8";
  for (uint32_t i = 0; i < 7; ++i) {
    // The setter is checked against the raw byte first and the getter after it, so a matching
    // mistake in both cannot pass. The seven controllers take bytes 352 to 358.
    header.SetMixerController(i, static_cast<uint8_t>(70 + i));
    EXPECT_EQ(block.bytes()[352 + i], 70 + i);
    EXPECT_EQ(header.MixerController(i), 70 + i);
  }
}

// The 2032 bytes are the block's whole fixed part: two headers of 382 bytes, the settings from
// 764, and 36 root slots of 4 bytes from 1888. Using all of it lets the loops notice a clear or
// copy that runs past its own range.
TEST(SongHeaderViewTest, ClearingKeepsTheBusyByteAndCopiesOnlyTheStatePart) {
  SpaceBlock block(2032);
  SongBlockRef song(block.address());
  uint8_t* b = block.bytes();
  block.Fill(0x5A);
  song.Header().ClearAllButBusy();
  for (uint32_t k = 0; k < 2032; ++k) {
    // Byte 46 is the busy byte, which has to survive the clear. The bytes from 382 on belong to
    // the display header and the parts behind it, and they keep the fill as well.
    uint8_t expected = (k < 382 && k != 46) ? 0 : 0x5A;
    ASSERT_EQ(b[k], expected) << "byte " << k;
  }
  block.Fill(0x5A);
  song.ClearSettings();
  // ClearSettings covers 1888 - 764 = 1124 bytes. That takes in the Flags word at 1884 but stops
  // short of the first root slot, so the block keeps its list addresses.
  for (uint32_t k = 0; k < 2032; ++k) ASSERT_EQ(b[k], (k >= 764 && k < 1888) ? 0 : 0x5A) << "byte " << k;

  // Neighbouring bytes get different values, so a copy from a shifted source would show. The
  // values wrap after 255: byte 256 holds 0 again.
  for (uint32_t k = 0; k < 382; ++k) b[k] = static_cast<uint8_t>(k);
  // The display header gets one constant, so the bytes in front of the state part can be seen to
  // stay as they were.
  std::memset(b + 382, 0xEE, 382);
  song.Display().CopyStatePartFrom(song.Header());
  for (uint32_t k = 382; k < 764; ++k) {
    // The state part runs from offset 230, where Playing lies, to the end of the header, 152 bytes
    // in all. In the display it starts at 382 + 230 = 612, and that byte must equal header byte
    // 230.
    uint8_t expected = k >= 612 ? static_cast<uint8_t>(k - 382) : 0xEE;
    ASSERT_EQ(b[k], expected) << "byte " << k;
  }
}

// The display header is the same layout 382 bytes further on; the block's
// fixed part holds the flags and the 36 root slots.
TEST(SongBlockViewTest, DisplayHeaderFlagsAndRootSlotsSitAtTheirOffsets) {
  // Most rows are written out by hand because LAYOUT_FIELD can only name an accessor that sits
  // directly on the view and takes no index. Two rows set through one accessor and read through
  // another, which ties list to slot: the SequenceList is slot 23, at 1888 + 4 * 23 = 1980, and
  // the EnvObjectList is slot 20, at 1968. NullObject and Pseq are the last two slots, 34 and 35.
  ExpectFieldLayout(
      {
          {"Display().Recvec", 412, 4, kU32,
           [](host::Addr32 a, int64_t v) { SongBlockRef(a).Display().SetRecvec(static_cast<uint32_t>(v)); },
           [](host::Addr32 a) -> int64_t { return SongBlockRef(a).Display().Recvec(); }},
          {"Display().HeaderSize", 682, 2, kS16,
           [](host::Addr32 a, int64_t v) { SongBlockRef(a).Display().SetHeaderSize(static_cast<int16_t>(v)); },
           [](host::Addr32 a) -> int64_t { return SongBlockRef(a).Display().HeaderSize(); }},
          {"Display().Playing", 612, 1, kU8,
           [](host::Addr32 a, int64_t v) { SongBlockRef(a).Display().SetPlaying(static_cast<uint8_t>(v)); },
           [](host::Addr32 a) -> int64_t { return SongBlockRef(a).Display().Playing(); }},
          LAYOUT_FIELD(SongBlockRef, Flags, 1884, 4, kU32),
          {"RootSlot(0)", 1888, 4, kU32,
           [](host::Addr32 a, int64_t v) { SongBlockRef(a).SetRootSlot(0, static_cast<uint32_t>(v)); },
           [](host::Addr32 a) -> int64_t { return SongBlockRef(a).RootSlot(0); }},
          {"RootSlot(23) = the SequenceList", 1980, 4, kU32,
           [](host::Addr32 a, int64_t v) { SongBlockRef(a).SetRootSlot(23, static_cast<uint32_t>(v)); },
           [](host::Addr32 a) -> int64_t { return SongBlockRef(a).ListStart(kSequenceList); }},
          {"ListStart(EnvObjectList)", 1968, 4, kU32,
           [](host::Addr32 a, int64_t v) { SongBlockRef(a).SetListStart(kEnvObjectList, static_cast<uint32_t>(v)); },
           [](host::Addr32 a) -> int64_t { return SongBlockRef(a).RootSlot(20); }},
          LAYOUT_FIELD(SongBlockRef, NullObject, 2024, 4, kU32),
          LAYOUT_FIELD(SongBlockRef, Pseq, 2028, 4, kU32),
      },
      2032);
  SpaceBlock block(2032);
  SongBlockRef song(block.address());
  // Masterpointers begin directly behind the last root slot, which starts at 2028 and is 4 bytes
  // wide. Only the address is computed here, as the block ends at that point.
  EXPECT_EQ(song.Masterpointers(), block.address() + 2032);
  EXPECT_EQ(song.RootSlotAddress(0), block.address() + 1888);
  EXPECT_EQ(song.RootSlotAddress(35), block.address() + 2028);
  EXPECT_EQ(song.Display().Address(), block.address() + 382);
}

// The 148 bytes are the header up to the track table. The rows leave gaps, such as bytes 14 to 45,
// which hold the name and have a test of their own.
TEST(SequenceViewTest, HeaderFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(SequenceRef, Sevstart, 0, 2, kS16),
          LAYOUT_FIELD(SequenceRef, CompileFlags, 2, 2, kU16),
          LAYOUT_FIELD(SequenceRef, TrackTableLength, 4, 2, kS16),
          LAYOUT_FIELD(SequenceRef, StyleCopyLength, 6, 2, kS16),
          LAYOUT_FIELD(SequenceRef, TrackEntrySize, 8, 1, kU8),
          LAYOUT_FIELD(SequenceRef, Length, 50, 4, kS32),
          LAYOUT_FIELD(SequenceRef, Size, 46, 4, kU32),
          LAYOUT_FIELD(SequenceRef, Signature, 54, 2, kS16),
          LAYOUT_FIELD(SequenceRef, Flags, 56, 2, kU16),
          LAYOUT_FIELD(SequenceRef, ScoreSetting, 62, 2, kS16),
          LAYOUT_FIELD(SequenceRef, Word78, 78, 4, kU32),
          LAYOUT_FIELD(SequenceRef, Alias, 82, 4, kS32),
          LAYOUT_FIELD(SequenceRef, Instrument, 124, 2, kS16),
          LAYOUT_FIELD(SequenceRef, TrackNumber, 130, 2, kS16),
          LAYOUT_FIELD(SequenceRef, AliasCount, 132, 2, kU16),
          LAYOUT_FIELD(SequenceRef, Parent, 134, 4, kS32),
          LAYOUT_FIELD(SequenceRef, AbsoluteStart, 138, 4, kS32),
      },
      148);
}

TEST(SequenceViewTest, PartsTracksEventsAndMarks) {
  // Large enough for the highest track looked at: track 18 starts at 134 + 14 * 18 = 386 and its
  // 14 bytes end at 400.
  SpaceBlock block(400);
  host::Addr32 a = block.address();
  SequenceRef header(a);
  EXPECT_EQ(header.Parameters(), a + 60);
  EXPECT_EQ(header.RecordSettings(), a + 90);
  // Tracks count from 1, so the table's start and track 1 are the same address: 134 + 14 = 148.
  // The base 134 itself lies inside the header, at Parent, so k = 0 is not a table entry.
  EXPECT_EQ(header.TrackTable(), a + 148);
  // Track k lies at +134 + 14k.
  for (int32_t k : {1, 2, 7, 18}) {
    SCOPED_TRACE(k);
    EXPECT_EQ(SequenceRef::TrackOffset(k), 134u + 14u * static_cast<uint32_t>(k));
    EXPECT_EQ(header.Track(k).Address(), a + 134 + 14 * static_cast<uint32_t>(k));
  }
  // The events begin where Sevstart says and not at a fixed place. The three values leave room for
  // 0, 2 and 11 track entries of 14 bytes after offset 148.
  for (int16_t sevstart : {148, 176, 302}) {
    header.SetSevstart(sevstart);
    EXPECT_EQ(header.Events(), a + static_cast<uint32_t>(sevstart));
  }
  for (uint32_t k = 0; k < 6; ++k) host::Store8(a, 108 + k, 0x30 + k);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(header.RecordLaunchParameter(k), 0x30 + k);
  // The six parameters lie at 108 to 113, so a copy that is to include them must take 114 bytes.
  EXPECT_EQ(SequenceRef::kBytesThroughRecordLaunchParameters, 114u);

  struct FolderCase {
    uint16_t flags;
    bool folder;
  };
  // Bit 0x02 alone decides. 0xFFFD has all the other bits set and is still no folder, while 0x0003
  // shows that a further bit does no harm.
  for (FolderCase c : {FolderCase{0, false}, {0x02, true}, {0xFFFD, false}, {0x0003, true}}) {
    header.SetFlags(c.flags);
    EXPECT_EQ(header.IsFolder(), c.folder) << c.flags;
  }

  struct OrphanCase {
    uint32_t word78, word82;
    bool orphan;
  };
  // Both words must match in full. The second and third rows are each off by one in a single word,
  // and all zeroes, as in a cleared header, is no mark. The word at 82 is also the Alias field.
  for (OrphanCase c : {OrphanCase{0xFFFA8000u, 0x6000000u, true},
                       {0xFFFA8000u, 0x6000001u, false},
                       {0xFFFA8001u, 0x6000000u, false},
                       {0, 0, false}}) {
    host::Store32(a, 78, c.word78);
    host::Store32(a, 82, c.word82);
    EXPECT_EQ(header.HasOrphanMark(), c.orphan) << std::hex << c.word78 << " " << c.word82;
  }
}

TEST(SequenceViewTest, NamesAreThirtyOneCharactersZeroFilled) {
  struct NameCase {
    const char* name;
    std::string stored;
  };
  // Longer than the field, so that SetName has to cut it. The string must outlive the loop,
  // because the table keeps only the pointer from c_str().
  const std::string longName(40, 'x');
  const NameCase cases[] = {
      {"", ""},
      {" Sequence", " Sequence"},
      {"1234567890123456789012345678901", "1234567890123456789012345678901"},
      {longName.c_str(), std::string(31, 'x')},
      {nullptr, ""},
  };
  SpaceBlock block(148);
  uint8_t* b = block.bytes();
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.stored);
    // The fill stands in for an earlier, longer name. SetName has to overwrite the unused rest of
    // the field with zeroes, so the empty name and the null pointer both give 32 zero bytes.
    block.Fill(0x5A);
    SequenceRef(block.address()).SetName(c.name);
    for (uint32_t k = 0; k < 148; ++k) {
      uint8_t expected = 0x5A;
      // The name field is bytes 14 to 45. The index k - 14 is formed only when k is at least 14,
      // so the unsigned subtraction cannot wrap. With names cut to 31 characters, byte 45 stays
      // zero.
      if (k >= 14 && k < 46) expected = k - 14 < c.stored.size() ? static_cast<uint8_t>(c.stored[k - 14]) : 0;
      ASSERT_EQ(b[k], expected) << "byte " << k;
    }
    EXPECT_EQ(SequenceRef(block.address()).Name(), c.stored);
  }
  // A field without a terminator reads as all of its 32 bytes.
  std::memset(b + 14, 'n', 32);
  // Byte 46 still holds the fill 0x5A, the letter Z, so a reader that ran on past the field would
  // return a longer string and fail here.
  EXPECT_EQ(SequenceRef(block.address()).Name(), std::string(32, 'n'));
}

// The record is 14 bytes long, the same step SequenceRef uses from one track to the next. A change
// in the entry's size has to be made in both.
TEST(TrackEntryViewTest, FieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(TrackEntryRef, One, 0, 1, kU8),
          LAYOUT_FIELD(TrackEntryRef, Flags1, 1, 1, kU8),
          LAYOUT_FIELD(TrackEntryRef, Flags2, 2, 1, kU8),
          LAYOUT_FIELD(TrackEntryRef, Flags3, 3, 1, kU8),
          LAYOUT_FIELD(TrackEntryRef, Flags4, 4, 2, kU16),
          LAYOUT_FIELD(TrackEntryRef, Instrument, 6, 2, kS16),
          LAYOUT_FIELD(TrackEntryRef, LaunchCount, 8, 2, kS16),
          LAYOUT_FIELD(TrackEntryRef, Word10, 10, 4, kU32),
      },
      14);
}

// Status and KindByte are the lowest and highest byte of Word, not extra storage: with Word at
// 0xA1B2C3D4 they read 0xD4 and 0xA1. Setting Word therefore replaces both.
TEST(EventCellViewTest, FieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(EventCellRef, Word, 0, 4, kU32),
          LAYOUT_FIELD(EventCellRef, Status, 0, 1, kU8),
          LAYOUT_FIELD(EventCellRef, KindByte, 3, 1, kU8),
          LAYOUT_FIELD(EventCellRef, Data, 4, 2, kU16),
      },
      6);
}

TEST(EventCellViewTest, SelectionDeletionAndNeighbours) {
  // Four cells of 6 bytes, which allows the step to the third neighbour at +18.
  SpaceBlock block(24);
  host::Addr32 a = block.address();
  EventCellRef cell(a);
  struct SelectCase {
    uint16_t data;
    bool select;
    uint16_t after;
  };
  // Selection is bit 15 of the data word, and the other fifteen bits must stay. The last two rows
  // set a bit that is already set and clear one that is already clear, so the setter must not
  // simply toggle it.
  for (SelectCase c : {SelectCase{0x1234, true, 0x9234}, {0x9234, false, 0x1234}, {0x8000, true, 0x8000},
                       {0x7FFF, false, 0x7FFF}}) {
    cell.SetData(c.data);
    EXPECT_EQ(cell.Selected(), (c.data & 0x8000) != 0);
    cell.SetSelected(c.select);
    EXPECT_EQ(host::Load16(a, 4), c.after) << std::hex << c.data;
  }
  struct DeleteCase {
    uint32_t word, after;
  };
  // Deleting clears the status byte and bit 31 and keeps the rest, so 0x80001234 becomes
  // 0x00001200. The data word is replaced by 0x7F7F whatever it held, so the old data cannot be
  // recovered from the cell.
  for (DeleteCase c : {DeleteCase{0x00960090u, 0x00960000u}, {0x80001234u, 0x00001200u}, {0x7FFFFFFFu, 0x7FFFFF00u}}) {
    cell.Set(c.word, 0x1111);
    cell.MarkDeleted();
    EXPECT_EQ(host::Load32(a), c.after) << std::hex << c.word;
    EXPECT_EQ(host::Load16(a, 4), 0x7F7F);
  }
  // Status alone keeps the position and continuation bit.
  cell.SetWord(0x80A50090u);
  cell.SetStatus(0x24);
  EXPECT_EQ(host::Load32(a), 0x80A50024u);
  for (uint32_t k : {1u, 2u, 3u}) EXPECT_EQ(cell.Next(k).Address(), a + 6 * k);
  // Without an argument Next moves one cell on.
  EXPECT_EQ(cell.Next().Address(), a + 6);
}

// The view of a host buffer writes the same bytes as the view of the space.
TEST(EventCellViewTest, ImagesOfCellsHaveTheSameLayout) {
  SpaceBlock block(12);
  // The image gets the same fill as the block, so bytes that neither view writes compare equal and
  // a stray write through one of them does not.
  std::vector<uint8_t> image(12, 0x5A);
  block.Fill(0x5A);
  EventCellRef space(block.address());
  EventCellImageRef buffer(image.data());
  // The word goes in low byte first and the data follows at +4, so the cell becomes 90 56 34 12 CD
  // AB in both places.
  space.Set(0x12345690u, 0xABCD);
  buffer.Set(0x12345690u, 0xABCD);
  // SetByte counts from the start of its own cell, so byte 3 of the second cell is byte 9 of the
  // buffer. It is the byte KindByte reads back below.
  space.Next().SetByte(3, 0x81);
  buffer.Next().SetByte(3, 0x81);
  space.Next().SetByte(5, 0x07);
  buffer.Next().SetByte(5, 0x07);
  EXPECT_EQ(std::vector<uint8_t>(block.bytes(), block.bytes() + 12), image);
  EXPECT_EQ(buffer.Word(), 0x12345690u);
  EXPECT_EQ(buffer.Data(), 0xABCD);
  EXPECT_EQ(buffer.Next().KindByte(), 0x81);
}

// A record of 24 bytes is four cells of 6. Fields fall inside cells without regard to their names:
// Mute and Flags are the data word of the first cell, and the last five fields fill the fourth.
TEST(LaunchViewTest, FieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(LaunchRef, Mute, 4, 1, kU8),
          LAYOUT_FIELD(LaunchRef, Flags, 5, 1, kU8),
          LAYOUT_FIELD(LaunchRef, CopiedFrom, 10, 2, kU16),
          LAYOUT_FIELD(LaunchRef, Sequence, 12, 2, kS16),
          LAYOUT_FIELD(LaunchRef, TrackWord, 14, 2, kS16),
          LAYOUT_FIELD(LaunchRef, Instrument, 16, 2, kS16),
          LAYOUT_FIELD(LaunchRef, VelocityOffset, 18, 1, kS8),
          LAYOUT_FIELD(LaunchRef, Transpose, 19, 1, kS8),
          LAYOUT_FIELD(LaunchRef, Gate, 20, 1, kU8),
          LAYOUT_FIELD(LaunchRef, Dynamics, 21, 1, kU8),
          LAYOUT_FIELD(LaunchRef, Delay, 22, 2, kU16),
      },
      24);
}

TEST(LaunchViewTest, CellsParametersAndTracks) {
  SpaceBlock block(30);
  host::Addr32 a = block.address();
  LaunchRef launch(a);
  for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(launch.Cell(k).Address(), a + 6 * k);
  EXPECT_EQ(launch.ParameterCell().Address(), a + 18);
  for (uint32_t k = 0; k < 6; ++k) {
    // Parameters 0 to 5 are the bytes of the fourth cell, which the field table also names:
    // parameter 1 is Transpose at 19, and parameters 4 and 5 together are Delay at 22.
    launch.SetParameter(k, static_cast<uint8_t>(0x41 + k));
    EXPECT_EQ(host::Load8(a, 18 + k), 0x41 + k);
    EXPECT_EQ(launch.Parameter(k), 0x41 + k);
  }
  struct TrackCase {
    int32_t track;
    int16_t word;
  };
  // The track is stored negated in TrackWord at +14, and Track negates it again. The raw word is
  // read with its sign, so track 17 must be found as -17.
  for (TrackCase c : {TrackCase{1, -1}, {2, -2}, {17, -17}, {255, -255}}) {
    launch.SetTrack(c.track);
    EXPECT_EQ(host::LoadS16(a, 14), c.word);
    EXPECT_EQ(launch.Track(), c.track);
  }
}

// Only an event whose status is exactly 0x20 and whose three cells lie in
// the space is viewed as a Launch.
TEST(LaunchViewTest, IfLaunchGuardsStatusAndExtent) {
  SpaceBlock block(24);
  host::Addr32 a = block.address();
  struct GuardCase {
    uint32_t word;
    bool launch;
  };
  // The status byte has to be 0x20 as a whole, so 0x21 and 0x24 fail although they contain that
  // bit. The upper bits of the word play no part: a zero position and a set bit 31 are both
  // accepted.
  for (GuardCase c : {GuardCase{0x00960020u, true}, {0x00000020u, true}, {0x00960024u, false},
                      {0x00960021u, false}, {0x00960090u, false}, {0x80960020u, true}}) {
    host::Store32(a, 0, c.word);
    host::Store16(a, 12, 44);
    LaunchRef launch = LaunchRef::IfLaunch(a);
    EXPECT_EQ(static_cast<bool>(launch), c.launch) << std::hex << c.word;
    // A refused event gives a view that tests false, and its fields are not read.
    if (launch) {
      EXPECT_EQ(launch.Sequence(), 44);
    }
  }
  EXPECT_FALSE(LaunchRef::IfLaunch(0));
  // Three cells need 18 bytes, and from this address only 17 are left.
  EXPECT_FALSE(LaunchRef::IfLaunch(host::kSpaceEnd - 17)) << "the third cell would run past the space";
  // Here only the first cell lies outside, just below the space, so the start must be checked as
  // well as the end.
  EXPECT_FALSE(LaunchRef::IfLaunch(host::kSpaceStart - 6));
}

TEST(ListItemViewTest, SizeAndSlotFieldsSitAtTheirOffsets) {
  ExpectFieldLayout({LAYOUT_FIELD(ListItemRef, Size, 0, 2, kS16)}, 4);
  ExpectFieldLayout({LAYOUT_FIELD(ListSlotRef, Item, 0, 4, kU32)}, 4);
  SpaceBlock block(16);
  ListSlotRef slot(block.address());
  for (uint32_t k = 0; k < 4; ++k) {
    // Slots are 4 bytes apart, so slot k is expected at 4 * k from the first.
    slot.Next(k).SetItem(0x10000u + k);
    EXPECT_EQ(host::Load32(block.address(), 4 * k), 0x10000u + k);
  }
  host::Store16(block.address(), 0, 0xB2C3);
  // RawSize gives the same two bytes without sign, where Size would read 0xB2C3 as -19773.
  EXPECT_EQ(ListItemRef(block.address()).RawSize(), 0xB2C3);
  host::Store16(block.address(), 0, 0x8000);
  EXPECT_EQ(ListItemRef(block.address()).RawSize(), kItemSizeIsDistance);
  // 0x8000 is the lowest 16-bit value, so Size returns -32768. Code that takes Size for a length
  // has to rule this mark out first.
  EXPECT_LT(ListItemRef(block.address()).Size(), 0);
}

}  // namespace
}  // namespace orvandel
