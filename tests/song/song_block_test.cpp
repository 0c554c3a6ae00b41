/*
 * Checks the bytes and addresses a song block holds after it is created or initialised, and the
 * repair of its record sequence, pseq. Items are packed one behind another above the root slots
 * with pseq highest, so many expected addresses are sums of item sizes. The fixture supplies a
 * block that has been through NewSong; tests that need other starting contents make their own and
 * make it current first. The current song, the playing song, the edit lock and the alerts are
 * shared state, so several tests also check what a call leaves behind in them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/track_tables.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

class SongBlockTest : public SongFixture {};

// One expected value in the song header, compared as an unsigned number of the given width; a
// 16-bit -1 is therefore listed as 0xFFFF.
struct HeaderField {
  uint32_t offset;
  int width;  // 1, 2 or 4 bytes
  uint32_t value;
};

// Every header default a new song has after NewSong and the transport
// defaults (the block's own address and the busy byte are checked apart).
const HeaderField kDefaults[] = {
    {0, 4, 0xABC04713u}, {4, 2, 1200},        {6, 2, 12},          {8, 2, 0},           {10, 2, 36},
    {16, 4, 4},          {20, 2, 0},          {38, 4, 0x960000},   {47, 1, 0},          {48, 1, 0},
    {49, 1, 0},          {82, 4, 0},          {87, 1, 3},          {230, 1, 0},         {231, 1, 0},
    {232, 1, 0},         {234, 1, 0},         {236, 1, 0},         {238, 1, 4},         {239, 1, 2},
    {240, 1, 7},         {241, 1, 1},         {242, 1, 0},         {243, 1, 0},         {244, 1, 0},
    {245, 1, 8},         {246, 4, 0},         {250, 4, 0xC4E0000}, {254, 4, 0x960000},  {258, 4, 0x960000},
    {262, 4, 0xD20000},  {266, 4, 0xA50000},  {270, 4, 0xC30000},  {274, 4, 0x870000},  {278, 4, 0},
    {282, 4, 1200000},   {286, 4, 0},         {290, 2, 4},         {292, 2, 1},         {294, 2, 1},
    {296, 2, 0},         {298, 2, 0},         {300, 2, 382},       {302, 2, 0},         {304, 1, 0},
    {305, 1, 0},         {306, 1, 0x10},      {307, 1, 0},         {308, 1, 0},         {309, 1, 5},
    {310, 4, 0},         {314, 4, 0},         {318, 4, 0},         {322, 1, 1},         {323, 1, 0},
    {324, 4, 0},         {328, 4, 0},         {332, 4, 0},         {336, 2, 0},         {338, 2, 0},
    {340, 1, 0},         {341, 1, 0},         {342, 2, 128},       {344, 1, 16},        {345, 1, 0},
    {350, 1, 0},         {352, 1, 0},         {360, 1, 0},         {368, 2, 0},         {370, 2, 0},
    {372, 2, 0xFFFF},    {374, 4, 0},         {378, 4, 0},
    // The DisplayHeader's header size.
    {682, 2, 382},
};

uint32_t Field(SongPtr song, const HeaderField& f) {
  return f.width == 1 ? host::Load8(song, f.offset) : f.width == 2 ? host::Load16(song, f.offset)
                                                                   : host::Load32(song, f.offset);
}

TEST_F(SongBlockTest, HeaderFieldsMatchTheNewSongDefaults) {
  // The table holds the transport defaults too, and these are set by this call.
  SetDefaultSongSettings();
  for (const HeaderField& f : kDefaults) {
    EXPECT_EQ(Field(song, f), f.value) << "header offset +" << f.offset;
  }
  EXPECT_EQ(SongHeaderRef(song).SelfAddress(), song);
  // The block end lies 64 bytes short of the allocated size.
  EXPECT_EQ(SongHeaderRef(song).BlockEnd(), song + kBlockSize - 64);
  EXPECT_EQ(*SongHeaderRef(song).BusyByte(), kBusyRebuild) << "the lock of NewSong ended with EndSongEdit";
  // The transport defaults are copied into the DisplayHeader.
  EXPECT_EQ(std::memcmp(host::HostPtr(song + 230), host::HostPtr(song + 612), 152), 0);
}

TEST_F(SongBlockTest, RootSlotsNullObjectPseqAndRecordArea) {
  // NewSong creates object 0, so the EnvObjectList holds one slot at +2032
  // and every later list starts behind it.
  Ptr32 nullObject = SongBlockRef(song).NullObject();
  EXPECT_EQ(nullObject, song + 2036);
  // Empty lists take no room, so neighbouring slots share one address. The single four-byte entry
  // at +2032 pushes the starts after it to +2036.
  for (uint32_t slot = 1888; slot <= 1968; slot += 4) EXPECT_EQ(U32(slot), song + 2032) << slot;
  for (uint32_t slot = 1972; slot <= 2024; slot += 4) EXPECT_EQ(U32(slot), song + 2036) << slot;
  Ptr32 object0 = U32(2032);
  // A sequence without tracks or events is a 148-byte header and one six-byte end cell, 154 bytes
  // in all. Object 0 therefore starts at 2036 + 154 = 2190.
  EXPECT_EQ(object0, nullObject + 154) << "the NullObject is 154 bytes";

  EXPECT_EQ(SeqName(nullObject), " *recording");
  EXPECT_EQ(SequenceRef(nullObject).Sevstart(), 148);
  EXPECT_EQ(SequenceRef(nullObject).TrackEntrySize(), 14);
  EXPECT_EQ(SequenceRef(nullObject).Length(), 0x70000000);
  EXPECT_EQ(SequenceRef(nullObject).ScoreSetting(), 0x5400);
  EXPECT_EQ(host::Load32(nullObject, 148), 0x7FFFFFF1u);

  EXPECT_EQ(EnvObjectRef(object0).Type(), 3);
  EXPECT_EQ(EnvObjectRef(object0).Size(), 74);
  EXPECT_EQ(EnvObjectRef(object0).Icon(), 307);
  EXPECT_EQ(EnvObjectRef(object0).PatchByte(), 0x80);

  Ptr32 pseq = SongBlockRef(song).Pseq();
  // 2190 + 74 puts pseq at +2264 and its first event, which the header's Recvec names, at +2412.
  EXPECT_EQ(pseq, object0 + 74) << "pseq stays the highest item";
  EXPECT_EQ(SeqName(pseq), " Sequence");
  EXPECT_EQ(SongHeaderRef(song).Recvec(), pseq + 148);
  EXPECT_EQ(host::Load32(pseq, 148), kEndMarker);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(SongBlockTest, NewSongClearsEverythingButBlockEndAndBusyByte) {
  Ptr32 block = MakeSongBlock(kBlockSize);
  // A non-zero fill tells bytes that NewSong clears from bytes it leaves alone. It also wipes the
  // block end, which has to be set again before NewSong because that call keeps it.
  std::memset(host::HostPtr(block), 0xAB, kBlockSize);
  SongHeaderRef(block).SetBlockEnd(block + kBlockSize - 64);
  CurrentSongScope scope(block);
  NewSong();
  EXPECT_EQ(SongHeaderRef(block).BlockEnd(), block + kBlockSize - 64);
  for (uint32_t off : {50u, 90u, 150u, 230u, 310u, 346u, 380u, 764u, 885u, 886u, 1088u, 1884u}) {
    EXPECT_EQ(host::Load8(block, off), 0) << off;
  }
  // This setting is an exception to the clearing: its default is -1, not 0.
  EXPECT_EQ(static_cast<uint16_t>(SongHeaderRef(block).Setting372()), 0xFFFF);
  // The display header starts at +382 and mirrors header offsets, so this is the field at +300,
  // which holds the size 382 as well.
  EXPECT_EQ(host::Load16(block, 682), 382);
  EXPECT_EQ(host::Load8(block, 400), 0xAB) << "the rest of the DisplayHeader is kept";
  EXPECT_TRUE(IsSong(block));
}

TEST_F(SongBlockTest, PlayingSongIntegrityAlerts) {
  // First case: the block about to be cleared is also the one marked as playing. The alert is
  // raised and the playing song is reset to 0.
  SetPlayingSong(song);
  NewSong();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[3][Severe Error!|Restart Program z=v][OK]");
  EXPECT_EQ(PlayingSong(), 0u);

  // Set again because the first call cleared it. The second case has no current song at all, which
  // gives the other text.
  SetPlayingSong(song);
  {
    CurrentSongScope none(0);
    NewSong();
  }
  ASSERT_EQ(alerts().size(), 2u);
  EXPECT_EQ(alerts()[1], "[3][Severe Error!|Restart Program z!v][OK]");
  EXPECT_EQ(PlayingSong(), 0u);
  // The edit lock must be balanced on this path too, though there was no block to build.
  EXPECT_EQ(EditLockDepth(), 0);
}

// One kind of damage to pseq and the exact alerts its repair raises. The name becomes part of the
// test's name, so it has to be made of letters and digits.
struct ClearrecCase {
  const char* name;
  int16_t sevstart;
  bool oddPseq;
  std::vector<std::string> texts;
};

class ClearrecRepair : public SongBlockTest, public ::testing::WithParamInterface<ClearrecCase> {};

TEST_P(ClearrecRepair, RebuildsPseqAtItsPlace) {
  const ClearrecCase& c = GetParam();
  Ptr32 pseq = SongBlockRef(song).Pseq();
  SequenceRef(pseq).SetSevstart(c.sevstart);
  if (c.oddPseq) {
    SongBlockRef(song).SetPseq(pseq - 1);
    // Sevstart is the first word of a sequence header. It is written again at the shifted address
    // so that it reads as a valid 148 there and the odd address is the only thing to report.
    host::Store16(pseq - 1, 0, static_cast<uint16_t>(c.sevstart));
  }
  Ptr32 recvec = clearrec();
  // The whole list is compared, so a second alert for the same damage would fail as well.
  EXPECT_EQ(alerts(), c.texts);
  Ptr32 rebuilt = SongBlockRef(song).Pseq();
  EXPECT_EQ(rebuilt, pseq) << "no item lies above pseq: rebuilt at its place";
  // The returned address is the place of the first event, directly behind the 148-byte header, and
  // must agree with the one kept in the song header.
  EXPECT_EQ(recvec, rebuilt + 148);
  EXPECT_EQ(SongHeaderRef(song).Recvec(), rebuilt + 148);
  EXPECT_EQ(SequenceRef(rebuilt).Sevstart(), 148);
  EXPECT_EQ(SeqName(rebuilt), " Sequence");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearrecRepair,
    ::testing::Values(ClearrecCase{"short", 100, false, {"[3][Damaged song!|(clearrec: sevstart < MSEQ)][BAD]"}},
                      ClearrecCase{"odd", 151, false, {"[3][Damaged song!|(clearrec: odd sevstart)][BAD]"}},
                      ClearrecCase{"oddPseq", 148, true, {"[3][Damaged song!|(clearrec: odd pseq)][BAD]"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SongBlockTest, ClearrecRepairPutsPseqAfterTheHighestItemNotOnIt) {
  // Two sequences; then damage: pseq's slot names the first one's place and
  // its sevstart is short.  The rebuilt pseq must follow the second item.
  Ptr32 a = GetOrCreateSequence(4);
  ASSERT_NE(a, 0u);
  Ptr32 b = GetOrCreateSequence(8);
  ASSERT_NE(b, 0u);
  // The expectations below depend on b being the highest item.
  ASSERT_GT(b, a);
  SongBlockRef(song).SetPseq(a);
  // A start of 2 is below the 148 bytes of a header, which is what sets off the repair.
  SequenceRef(a).SetSevstart(2);
  clearrec();
  Ptr32 rebuilt = SongBlockRef(song).Pseq();
  // Rebuilding at the address in the slot would land on a, with b still above it. The place is
  // taken from b's end instead, 148 + 6 bytes on.
  EXPECT_EQ(rebuilt, b + 154) << "after the end of the highest item";
  EXPECT_EQ(host::Load32(b, 148), 0x7FFFFFF1u) << "the highest item is untouched";
  EXPECT_EQ(SongHeaderRef(song).Recvec(), rebuilt + 148);
}

TEST_F(SongBlockTest, ClearrecRepairOfAPseqOutsideTheBlockGoesAboveEveryItem) {
  ASSERT_NE(GetOrCreateSequence(4), 0u);
  Ptr32 a = GetSeqPtr(4);
  // This address lies past the allocated block, so it cannot serve as the place to rebuild at and
  // no header can be read from it. The single alert below shows that its sevstart is not reported
  // as well.
  SongBlockRef(song).SetPseq(song + kBlockSize + 4096);
  clearrec();
  EXPECT_EQ(alerts(), std::vector<std::string>{"[3][Damaged song!|(clearrec: pseq outside the song)][BAD]"});
  // Sequence 4 is the highest item left, and 154 bytes is its size without tracks or events.
  EXPECT_EQ(SongBlockRef(song).Pseq(), a + 154);
  EXPECT_EQ(SongHeaderRef(song).Recvec(), a + 154 + 148);
}

TEST_F(SongBlockTest, InitNewSongBuildsRootTrashTempoAndSignature) {
  Ptr32 block = MakeSongBlock(kBlockSize);
  CurrentSongScope scope(block);
  InitNewSongInBlock();
  ASSERT_TRUE(IsSong(block));
  // Sequence numbers go up in steps of 4: the trash is 0 and the root folder 4.
  EXPECT_EQ(SongHeaderRef(block).RootFolder(), 4u);
  EXPECT_EQ(EditLockDepth(), 0);

  Ptr32 trash = GetSeqPtr(0);
  ASSERT_NE(trash, 0u);
  EXPECT_EQ(SeqName(trash), " TRASH");
  EXPECT_EQ(IsFolder(0), 1);
  EXPECT_EQ(TrackCount(trash), 1);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(trash, 1)).Instrument(), 0);
  EXPECT_EQ(SequenceRef(trash).Length(), 0x7D3E0000);

  Ptr32 root = GetSeqPtr(4);
  ASSERT_NE(root, 0u);
  EXPECT_EQ(SeqName(root), " SONG              ");
  // The trailing blanks belong to the stored name and must not be trimmed.
  EXPECT_EQ(SeqName(root).size(), 19u);
  EXPECT_EQ(IsFolder(4), 1);
  // The song's end at 0xC4E0000 less its start at bar 1 is 0xBB80000, exactly 200 bars of 4/4.
  EXPECT_EQ(SequenceRef(root).Length(), 0xC4E0000 - 0x960000);
  ASSERT_EQ(TrackCount(root), 19);
  // Track entries of 14 bytes lie between the header and the events, so 19 of them move the first
  // event to 148 + 266 = 414.
  EXPECT_EQ(SequenceRef(root).Sevstart(), 148 + 19 * 14);
  for (int k = 1; k <= 17; ++k) {
    // Runs from 64 for track 1 to 128 for track 17.
    EXPECT_EQ(TrackEntryRef(GetTrackEntry(root, k)).Instrument(), 60 + 4 * k) << "track " << k;
  }
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(root, 18)).Instrument(), 32);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(root, 19)).Instrument(), 0);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(root, 1)).One(), 1);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(root, 1)).LaunchCount(), 1);

  // The song's tempo list: one tempo event at bar 1 with the song tempo.
  Ptr32 tempo = FirstEvent(kTempoList, 0);
  // Position and status share the word: bar 1 in the upper bits, 0x60 in the low byte.
  EXPECT_EQ(host::Load32(tempo), 0x960000u | 0x60u);
  // Offset 12 is the event's third six-byte cell. The high bit marks it as a continuation, and the
  // rest is the tempo, equal to the header's default at +282.
  EXPECT_EQ(host::Load32(tempo, 12), 1200000u | 0x80000000u);
  EXPECT_EQ(CurSeqEmpty(kSignatureList, 0), kSlotHasEvents);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(SongBlockTest, CopyStateToDisplayBlockCopiesTheStatePartOnly) {
  // The 152 bytes written differ from one another, even where the value wraps at 256, so a copy
  // shifted by any amount would show.
  for (uint32_t i = 230; i < 382; ++i) host::Store8(song, i, i & 0xFF);
  // The last byte in front of the copied range, which starts at 382 + 230 = 612; it must keep its
  // value.
  host::Store8(song, 611, 0x5A);
  CopyStateToDisplayBlock();
  for (uint32_t i = 230; i < 382; ++i) EXPECT_EQ(U8(382 + i), i & 0xFF) << i;
  EXPECT_EQ(U8(611), 0x5A);
}

}  // namespace
}  // namespace orvandel::testing
