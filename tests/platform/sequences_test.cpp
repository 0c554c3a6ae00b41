/*
 * Checks how sequences in a song are created, looked up, tested for damage, repaired and given
 * tracks. Tests work with sequence numbers and ask GetSeqPtr for the address again after an
 * insertion, because creating or growing an item can move others. Event space is inserted between
 * dirty() and EndSongEdit(). Lookups such as SeqEvents also set a shared current sequence, which
 * the tests check on both hits and misses. CheckSequence reports damage through recorded alerts,
 * takes the answers queued by Answer() and draws on a shared budget of repair questions.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/editor_windows.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_memory.h"
#include "song/track_tables.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/song_block_bytes.h"
#include "tests/song/song_fixture.h"

namespace orvandel::testing {
namespace {

// The repair budget outlives a single check, so it is reset for each test; otherwise the counts of
// questions left would depend on which tests ran before.
class SequencesTest : public SongFixture {
 protected:
  void SetUp() override {
    SongFixture::SetUp();
    ResetRepairBudgetForTesting();
  }
  // A sequence with `cells` note events, at number n.
  Ptr32 MakeSequence(int32_t n, int cells) {
    // EXPECT rather than ASSERT, because an ASSERT returns without a value and this function
    // returns an address.
    EXPECT_NE(GetOrCreateSequence(n), 0u);
    Ptr32 h = GetSeqPtr(n);
    if (cells > 0) {
      dirty();
      EXPECT_EQ(InsertEventSpace(h + MSEQ, cells), 0);
      // Fetched again because inserting the space can move the sequence.
      h = GetSeqPtr(n);
      for (int i = 0; i < cells; ++i) {
        // An event cell is 6 bytes: a 32-bit word with the position above the status byte 0x90,
        // then 16 bits of data. For i = 1 the word is 0x970090 at MSEQ + 6.
        host::Store32(h, MSEQ + 6 * i, (0x960000u + 0x10000u * i) | 0x90u);
        host::Store16(h, MSEQ + 6 * i + 4, 0x3C64);
      }
      EndSongEdit();
    }
    return GetSeqPtr(n);
  }
};

TEST_F(SequencesTest, InitSequenceAndTheTemplate) {
  Ptr32 t = SequenceTemplate();
  EXPECT_EQ(SequenceRef(t).Sevstart(), 148);
  EXPECT_EQ(SequenceRef(t).TrackEntrySize(), 14);
  EXPECT_EQ(SequenceRef(t).Length(), 0x70000000);
  EXPECT_EQ(SequenceRef(t).ScoreSetting(), 0x5400);
  EXPECT_EQ(SeqName(t), " *recording");
  Ptr32 h = MakeSequence(4, 0);
  EXPECT_EQ(SeqName(h), " Sequence");
  // An empty sequence has its end marker as the first cell, directly behind the 148-byte header.
  EXPECT_EQ(host::Load32(h, 148), 0x7FFFFFF1u);
  for (uint32_t off : {2u, 4u, 6u, 9u, 46u, 54u, 56u, 124u, 130u, 134u, 138u, 146u}) EXPECT_EQ(host::Load8(h, off), 0);
}

TEST_F(SequencesTest, NamesAreBoundedAndTerminated) {
  Ptr32 h = MakeSequence(4, 0);
  std::string longName(40, 'x');
  SetSeqName(h, longName.c_str());
  // The name field has 32 bytes, so 31 of the 40 characters fit in front of the terminator.
  EXPECT_EQ(SeqName(h), std::string(31, 'x'));
  EXPECT_EQ(host::Load8(h, sequence_bytes::kName + 31), 0);
  // A name field without a terminator (from a file) is read as 32 characters.
  std::memset(host::HostPtr(h + sequence_bytes::kName), 'y', 32);
  EXPECT_EQ(SeqName(h), std::string(32, 'y'));
  // The length field still equals the template's, so the overlong name did not spill into it.
  EXPECT_EQ(host::LoadS16(h, sequence_bytes::kLength), host::LoadS16(SequenceTemplate(), sequence_bytes::kLength))
      << "untouched";
}

TEST_F(SequencesTest, SeqEventsOfMissingSequencesGiveTheSharedEmptyList) {
  MakeSequence(4, 2);
  // One number for each way to miss: negative, not a multiple of 4, just past the last item, and
  // far past it.
  for (int32_t n : {-4, 6, 8, 4000}) {
    // Makes sequence 4 current first, so that the -1 and zeros below show that the failed lookup
    // cleared the state.
    SeqEvents(4);
    ASSERT_EQ(CurrentSeqNumber(), 4);
    Ptr32 events = SeqEvents(n);
    EXPECT_EQ(events, SharedEmptyList()) << n;
    EXPECT_EQ(host::Load32(events), 0x7FFFFFFFu);
    EXPECT_EQ(CurrentSeqNumber(), -1);
    EXPECT_EQ(CurrentSeqHeader(), 0u);
    EXPECT_EQ(CurrentSeqTracks(), 0u);
  }
  Ptr32 h = GetSeqPtr(4);
  EXPECT_EQ(SeqEvents(4), h + 148);
  EXPECT_EQ(CurrentSeqHeader(), h);
  EXPECT_EQ(CurrentSeqTracks(), h + 148);
  // Leading continuation cells are skipped by SeqEvents, not by SeqEventsRaw.
  host::Store32(h, 148, 0x80000000u);
  EXPECT_EQ(SeqEventsRaw(4), h + 148);
  // Bit 31 marks a continuation cell. SeqEvents steps over the one at 148 and lands one cell, 6
  // bytes, further on.
  EXPECT_EQ(SeqEvents(4), h + 154);
}

// Item numbers are byte offsets into a list of 4-byte masterpointers, so 4 is the second entry and
// 2 would point into the middle of the first. On a miss GetItem gives 0, while GetListItem gives
// the NullObject.
TEST_F(SequencesTest, ListLookupsAreBounded) {
  MakeSequence(4, 0);
  Ptr32 nullObject = NullObjectOf(song);
  EXPECT_EQ(GetItem(kSequenceList, 4), GetSeqPtr(4));
  EXPECT_EQ(GetItem(kSequenceList, 8), 0u) << "past the list";
  EXPECT_EQ(GetItem(kSequenceList, -4), 0u);
  EXPECT_EQ(GetItem(kSequenceList, 2), 0u) << "not a multiple of 4";
  EXPECT_EQ(GetListItem(kSequenceList, 8), nullObject);
  EXPECT_EQ(GetSeq(0), nullObject) << "a free slot holds the NullObject";
  EXPECT_EQ(GetItem(kMarkerList, 0), 0u) << "an empty list";
  // A damaged masterpointer pointing outside the item area is no item.
  host::Store32(ListStart(song, kSequenceList) + 4, 0, song + 100);
  EXPECT_EQ(GetSeqPtr(4), 0u);
  EXPECT_EQ(SeqEvents(4), SharedEmptyList());
  EXPECT_EQ(FirstEvent(kSequenceList, 4), SharedEmptyList());
}

TEST_F(SequencesTest, EnvironmentObjectLookups) {
  ASSERT_NE(GetOrCreateObject(kEnvObjectList, 4, 74), 0u);
  Ptr32 object0 = GetEnvObject(0);
  ASSERT_NE(object0, NullObjectOf(song));
  Ptr32 object4 = GetItem(kEnvObjectList, 4);
  // 0x8004 without bit 15 is 4.
  EXPECT_EQ(GetEnvObject(0x8004), object4) << "the mask drops bit 15";
  EXPECT_EQ(GetEnvObject(400), object0) << "past the list: object 0";
  // GetPlaySongEnvObject looks in the playing song, so that has to be set first.
  SetPlayingSong(song);
  EXPECT_EQ(GetPlaySongEnvObject(4), object4);
  EXPECT_EQ(GetPlaySongEnvObject(-4), object0) << "negative numbers are refused";
  // As a signed 16-bit number 0x8004 is negative. This lookup has no mask and gives object 0 where
  // GetEnvObject gives object 4.
  EXPECT_EQ(GetPlaySongEnvObject(static_cast<int16_t>(0x8004)), object0);
  EnvObjectRef(object4).SetType(5);
  EXPECT_EQ(ObjectKind(object4), 1);
  EnvObjectRef(object4).SetType(9);
  EXPECT_EQ(ObjectKind(object4), 0);
}

TEST_F(SequencesTest, FoldersAndLaunchLookups) {
  MakeSequence(4, 0);
  MakeSequence(8, 0);
  SequenceRef(GetSeqPtr(4)).SetFlags(kSeqFlagFolder);
  EXPECT_EQ(IsFolder(4), 1);
  EXPECT_EQ(IsFolder(8), 0);
  EXPECT_EQ(IsFolder(0), 0) << "the NullObject is no folder";
  // A Launch of sequence 4 in sequence 8's events.
  uint8_t launch[24] = {};
  host::Store32(launch, 0x960020u);
  host::Store32(launch + 6, 0x81000000u);
  host::Store16(launch + 12, 4);
  Ptr32 cell = host::ToAddr32(launch);
  // A local array may have no 32-bit address. ToAddr32 then gives 0 and this check is skipped; the
  // copy in the song below covers the same case.
  if (cell) {
    EXPECT_EQ(IsFolderLaunch(cell), 1);
  }
  // Events live in the song; test with cells inside the block.
  dirty();
  Ptr32 s8 = GetSeqPtr(8);
  ASSERT_EQ(InsertEventSpace(s8 + 148, 4), 0);
  EndSongEdit();
  s8 = GetSeqPtr(8);
  std::memcpy(host::HostPtr(s8 + 148), launch, 24);
  EXPECT_EQ(IsFolderLaunch(s8 + 148), 1);
  EXPECT_EQ(LaunchSeqHeader(kSequenceList, s8 + 148), GetSeqPtr(4));
  // Overwrites the status byte 0x20 with a note's 0x90. Sequence number 4 is still in the cells,
  // but neither lookup may use it now.
  host::Store8(s8 + 148, 0, 0x90);
  EXPECT_EQ(IsFolderLaunch(s8 + 148), 0);
  EXPECT_EQ(LaunchSeqHeader(kSequenceList, s8 + 148), 0u);
  MarkEventDeleted(s8 + 148);
  // Deleting clears the status byte and keeps the position, so 0x960090 becomes 0x960000. The data
  // at offset 4 becomes 0x7F7F, and the cell stays where it is.
  EXPECT_EQ(host::Load32(s8 + 148), 0x960000u);
  EXPECT_EQ(host::Load16(s8 + 152), 0x7F7F);
  // Address 0 is accepted and does nothing.
  MarkEventDeleted(0);
}

TEST_F(SequencesTest, AWindowListsTheItemItsViewBytesName) {
  MakeSequence(8, 2);
  // The cycle and tempo lists need an item, or the lookups in the loop would find nothing to
  // compare with.
  ASSERT_NE(GetCycleListItem(4), 0u);
  EnsureSongTempoList();
  struct Case {
    uint8_t view2, view3;
    int16_t shows;
    SongListId list;
  };
  // Bit 0x20 of view byte 2 selects the cycle list, bit 0x01 of view byte 3 the tempo list and bit
  // 0x10 of view byte 2 the object list, tested in that order. With none of them set the window
  // lists sequences.
  const Case cases[] = {
      {0x00, 0x00, 8, kSequenceList},
      {0x20, 0x00, 4, kCycleList},
      {0x20, 0x01, 4, kCycleList},  // the cycle list comes before tempo-list mode
      {0x00, 0x01, 0, kTempoList},
      {0x10, 0x01, 0, kTempoList},  // tempo-list mode comes before the object list
      {0x10, 0x00, 0, kEnvObjectList},
      {0x0F, 0xFE, 8, kSequenceList},  // other view bits name no list
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "view bytes " << int{c.view2} << ", " << int{c.view3});
    TestEditorWindow window(c.shows);
    window.SetViewByte(2, c.view2);
    window.SetViewByte(3, c.view3);
    EXPECT_EQ(WindowSongList(window.address()), c.list);
    // For the object list just the choice of list is checked, since the rest reads the item as a
    // sequence header.
    if (c.list == kEnvObjectList) continue;
    Ptr32 item = GetItem(c.list, c.shows);
    ASSERT_NE(item, 0u);
    // Cleared so that the values checked below can come only from WindowEvents.
    ClearCurrentSeq();
    EXPECT_EQ(WindowEvents(window.address()), item + static_cast<uint32_t>(SequenceRef(item).Sevstart()));
    EXPECT_EQ(CurrentSeqNumber(), c.shows);
    EXPECT_EQ(CurrentSeqHeader(), item);
  }
  EXPECT_EQ(WindowSongList(0), kSequenceList);
}

TEST_F(SequencesTest, TheCurrentWindowsEventsAndFolder) {
  MakeSequence(8, 1);
  const int32_t folder = 12;
  MakeSequence(folder, 0);
  SequenceRef(GetSeqPtr(folder)).SetFlags(kSeqFlagFolder);
  // Without a current window: the shared empty list, and the state cleared.
  SetCurrentEditorWindow(0);
  SeqEvents(8);
  ASSERT_EQ(CurrentSeqNumber(), 8);
  EXPECT_EQ(CurWindowEvents(), SharedEmptyList());
  EXPECT_EQ(CurrentSeqNumber(), -1);
  EXPECT_EQ(CurWindowSeqIsFolder(), 0);

  TestEditorWindow window(8);
  SetCurrentEditorWindow(window.address());
  EXPECT_EQ(CurWindowEvents(), GetSeqPtr(8) + MSEQ);
  EXPECT_EQ(CurrentSeqNumber(), 8);
  EXPECT_EQ(CurWindowSeqIsFolder(), 0);
  window.Show(folder);
  EXPECT_EQ(CurWindowSeqIsFolder(), 1);
  // A sequence that does not exist, and one that is no item number.
  for (int32_t missing : {200, 9, -4}) {
    window.Show(missing);
    // Sets a valid current sequence again in each round; without it a -1 could be left over from
    // the round before.
    SeqEvents(8);
    EXPECT_EQ(CurWindowEvents(), SharedEmptyList()) << missing;
    EXPECT_EQ(CurrentSeqNumber(), -1) << missing;
    EXPECT_EQ(CurWindowSeqIsFolder(), 0) << missing;
  }
  // Lets go of the window before the local window object is destroyed at the end of the test.
  SetCurrentEditorWindow(0);
}

TEST_F(SequencesTest, SoundSequencesPassTheCheck) {
  EXPECT_EQ(CheckSequence(NullObjectOf(song)), 1);
  EXPECT_EQ(CheckSequence(MakeSequence(4, 3)), 1);
  EXPECT_EQ(CheckSequence(PseqOf(song)), 1);
  EXPECT_TRUE(alerts().empty());
  // A check that passes must leave the song's damage flag clear as well as ask nothing.
  EXPECT_EQ(SongBlockRef(song).Flags() & kSongFlagDamagedSequence, 0u);
}

// One kind of damage: apply changes a sound sequence in one place, and text is the exact alert
// expected for it. The function pointer takes lambdas that capture nothing.
struct Damage {
  const char* name;
  void (*apply)(Ptr32 header);
  const char* text;
};

// Adds the parameter through WithParamInterface, because SequencesTest already brings in the gtest
// base class.
class CheckSequenceDamage : public SequencesTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(CheckSequenceDamage, IsCaughtAndTheSlotReleasedOnRepair) {
  MakeSequence(4, 2);
  MakeSequence(8, 2);
  MakeSequence(12, 1);  // an item above, so that a run-away walk would leave the item
  Ptr32 h = GetSeqPtr(8);  // creating items moves the ones above
  GetParam().apply(h);
  // Queued beforehand, because the question is asked and answered inside CheckSequence.
  Answer(1);  // Repair
  EXPECT_EQ(CheckSequence(h), 0);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], GetParam().text);
  EXPECT_NE(SongBlockRef(song).Flags() & kSongFlagDamagedSequence, 0u);
  EXPECT_EQ(SequenceSlotState(8), kSlotFree) << "Repair released the slot";
  // The repair is limited to the damaged sequence; its neighbour keeps its events.
  EXPECT_EQ(SequenceSlotState(4), kSlotHasEvents);
  // One of the five questions was used.
  EXPECT_EQ(RepairQuestionsLeft(), 4);
}

// The number in the alert tells which check failed: 1 for header size and track table, 2 for the
// style copy, 3 for the track entry size, 4 for the event walk. A sound header without tracks has
// Sevstart 148 and an empty table, so a table of 14 bytes has no room, 10 is no whole entry, and
// 0xFFF2 is -14.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckSequenceDamage,
    ::testing::Values(
        Damage{"shortHeader", [](Ptr32 h) { SequenceRef(h).SetSevstart(100); },
               "[3][Illegal Sequence (1)][Repair|EXIT]"},
        Damage{"oddSevstart", [](Ptr32 h) { SequenceRef(h).SetSevstart(149); },
               "[3][Illegal Sequence (1)][Repair|EXIT]"},
        Damage{"sevstartPastTheItem", [](Ptr32 h) { SequenceRef(h).SetSevstart(30000); },
               "[3][Illegal Sequence (1)][Repair|EXIT]"},
        Damage{"negativeTrackTable", [](Ptr32 h) { SequenceRef(h).SetTrackTableLength(static_cast<int16_t>(0xFFF2)); },
               "[3][Illegal Sequence (1)][Repair|EXIT]"},
        Damage{"partialTrackEntry", [](Ptr32 h) { SequenceRef(h).SetTrackTableLength(10); },
               "[3][Illegal Sequence (1)][Repair|EXIT]"},
        Damage{"trackTablePastTheHeader", [](Ptr32 h) { SequenceRef(h).SetTrackTableLength(14); },
               "[3][Illegal Sequence (1)][Repair|EXIT]"},
        Damage{"styleCopyTooLong", [](Ptr32 h) { SequenceRef(h).SetStyleCopyLength(8002); },
               "[3][Illegal Sequence (2)][Repair|EXIT]"},
        Damage{"oddStyleCopy", [](Ptr32 h) { SequenceRef(h).SetStyleCopyLength(3); },
               "[3][Illegal Sequence (2)][Repair|EXIT]"},
        Damage{"entrySize", [](Ptr32 h) { SequenceRef(h).SetTrackEntrySize(12); },
               "[3][Minor problem in data (3)][Repair|EXIT]"},
        Damage{"missingEndMarker",
               [](Ptr32 h) {
                 // The two events take 12 bytes, so the end marker is at 148 + 12. Without it a
                 // walk with no bound would run on into sequence 12.
                 host::Store32(h, 148 + 12, 0x00A00090u);  // the end cell becomes an event
               },
               "[3][Illegal Sequence (4)][Repair|EXIT]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequencesTest, TruncatedHeaderAtTheTopOfTheItemArea) {
  // pseq moved so close to recvec that a header cannot fit.
  Ptr32 h = MakeSequence(4, 0);
  // 100 bytes below recvec there is less room than the 148-byte header needs, so the check must
  // refuse before it reads the header's fields.
  EXPECT_EQ(CheckSequence(RecvecOf(song) - 100), 0);
  EXPECT_EQ(CheckSequence(0), 0);
  EXPECT_EQ(CheckSequence(song + 10), 0) << "not in the item area";
  EXPECT_EQ(alerts().size(), 3u);
  for (const auto& t : alerts()) EXPECT_EQ(t, "[3][Illegal Sequence (1)][Repair|EXIT]");
  EXPECT_EQ(CheckSequence(h), 1);
}

// An ordinary sequence with a wrong entry size brings up question 3. The NullObject gets 14
// written back instead, and the check passes.
TEST_F(SequencesTest, TheNullObjectEntrySizeIsMendedSilently) {
  SequenceRef(NullObjectOf(song)).SetTrackEntrySize(0);
  EXPECT_EQ(CheckSequence(NullObjectOf(song)), 1);
  EXPECT_EQ(SequenceRef(NullObjectOf(song)).TrackEntrySize(), 14);
  EXPECT_TRUE(alerts().empty());
}

// An entry size of 0 together with these two words marks the old record. The slot is released at
// once, but the result is still 0 and the budget stays at 5.
TEST_F(SequencesTest, AnOrphanedOldRecordIsReleasedWithoutAQuestion) {
  Ptr32 h = MakeSequence(4, 0);
  SequenceRef(h).SetTrackEntrySize(0);
  host::Store32(h, sequence_bytes::kWord82, 0x6000000u);
  host::Store32(h, sequence_bytes::kWord78, 0xFFFA8000u);
  EXPECT_EQ(CheckSequence(h), 0);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(SequenceSlotState(4), kSlotFree);
  EXPECT_EQ(RepairQuestionsLeft(), 5);
}

TEST_F(SequencesTest, TheRepairBudgetAllowsFiveQuestions) {
  // Seven sequences, numbered 4 to 28, get an odd style copy length. The first five use up the
  // questions, and the last two are refused without one.
  for (int n = 4; n <= 28; n += 4) {
    Ptr32 h = MakeSequence(n, 0);
    SequenceRef(h).SetStyleCopyLength(1);
  }
  // The addresses are looked up here because creating the later sequences may have moved the
  // earlier ones.
  for (int n = 4; n <= 28; n += 4) EXPECT_EQ(CheckSequence(GetSeqPtr(n)), 0);
  EXPECT_EQ(alerts().size(), 5u) << "after five questions the damage is only flagged";
  EXPECT_EQ(RepairQuestionsLeft(), 0);
  EXPECT_NE(SongBlockRef(song).Flags() & kSongFlagDamagedSequence, 0u);
  for (int n = 4; n <= 28; n += 4) EXPECT_EQ(SequenceSlotState(n), kSlotEmpty) << "EXIT keeps the slot";
}

TEST_F(SequencesTest, RepairSequenceDialogRebuildsAnEmptySequence) {
  MakeSequence(8, 2);
  MakeSequence(12, 0);
  Ptr32 h = GetSeqPtr(8);
  SequenceRef(h).SetStyleCopyLength(1);
  // Answers are used in the order they are queued. EXIT keeps the slot through the check, so there
  // is still a sequence for the second question to rebuild.
  Answer(2);  // EXIT for the check's question
  Answer(1);  // Repair
  RepairSequenceDialog(8);
  // The check's question, the repair question, and the emptying's summary.
  ASSERT_EQ(alerts().size(), 3u);
  EXPECT_EQ(alerts()[1], "[1][Try to repair Sequence?][Repair|Cancel]");
  EXPECT_EQ(alerts()[2], "[1][Folders emptied:0|Sequences deleted:0][OK]");
  // The slot ends up empty but in use, unlike Repair in CheckSequence, which frees it.
  EXPECT_EQ(SequenceSlotState(8), kSlotEmpty);
  EXPECT_EQ(CheckSequence(GetSeqPtr(8)), 1);
}

TEST_F(SequencesTest, NestingDepth) {
  // 40 levels are the deepest nesting accepted; 41 raises the alert and returns 1.
  EXPECT_EQ(CheckNestingDepth(40), 0);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(CheckNestingDepth(41), 1);
  EXPECT_EQ(alerts(), std::vector<std::string>{"[3][Too deep Structure!][EXIT]"});
}

// Starts with sequence 4 as a folder with two events and no tracks. The folder member is its
// address from SetUp; the tests call Folder() instead, because a track insertion changes the item
// and can move it.
class TrackTest : public SequencesTest {
 protected:
  void SetUp() override {
    SequencesTest::SetUp();
    folder = MakeSequence(4, 2);
    SequenceRef(folder).SetFlags(kSeqFlagFolder);
  }
  Ptr32 Folder() { return GetSeqPtr(4); }
  Ptr32 folder = 0;
};

TEST_F(TrackTest, FirstTrackOfAnEmptyTable) {
  EXPECT_EQ(InsertTrack(4, -1, 64), 1);
  Ptr32 h = Folder();
  // The track table sits between header and events, so one 14-byte entry moves the events from 148
  // to 162.
  EXPECT_EQ(SequenceRef(h).Sevstart(), 148 + 14);
  EXPECT_EQ(SequenceRef(h).TrackTableLength(), 14);
  Ptr32 e = GetTrackEntry(h, 1);
  EXPECT_EQ(e, h + 148);
  // Byte 6 is the instrument passed to InsertTrack, here 64.
  const uint8_t expected[14] = {1, 0, 0, 0, 0, 0, 64, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(host::HostPtr(e), expected, 14), 0);
  EXPECT_EQ(host::Load32(h, 162) & 0xFF, 0x90u) << "the events follow the table";
  EXPECT_EQ(CheckSequence(h), 1);
}

TEST_F(TrackTest, AppendDuplicatesTheLastEntryButBitZeroOfByteThree) {
  InsertTrack(4, -1, 64);
  // The copies keep bit 7 and lose bit 0, so 0x81 becomes 0x80.
  TrackEntryRef(GetTrackEntry(Folder(), 1)).SetFlags3(0x81);
  TrackEntryRef(GetTrackEntry(Folder(), 1)).SetInstrument(72);
  // The instrument argument counts just for the first entry of an empty table. With an entry to
  // copy, 99 is ignored and the new track gets 72.
  EXPECT_EQ(InsertTrack(4, 7, 99), 2) << "a position beyond the count appends";
  EXPECT_EQ(InsertTrack(4, 0, 99), 3) << "position 0 appends too, never touching the header";
  Ptr32 h = Folder();
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(h, 1)).Flags3(), 0x81);
  for (int k = 2; k <= 3; ++k) {
    EXPECT_EQ(TrackEntryRef(GetTrackEntry(h, k)).Flags3(), 0x80) << k;
    EXPECT_EQ(TrackEntryRef(GetTrackEntry(h, k)).Instrument(), 72) << k;
  }
  EXPECT_EQ(SequenceRef(h).TrackNumber(), 0) << "header bytes untouched";
  EXPECT_EQ(SequenceRef(h).Parent(), 0);
  EXPECT_EQ(SequenceRef(h).AbsoluteStart(), 0);
  EXPECT_EQ(TrackCount(h), 3);
}

TEST_F(TrackTest, InsertAtAPositionCopiesTheEntryThatStoodThere) {
  InsertTrack(4, -1, 64);
  InsertTrack(4, -1, 0);
  // Makes the two entries differ, so the copy can be traced: the 68 at position 2 is copied there,
  // and the original moves down to 3.
  TrackEntryRef(GetTrackEntry(Folder(), 2)).SetInstrument(68);
  EXPECT_EQ(InsertTrack(4, 2, 0), 2);
  Ptr32 h = Folder();
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(h, 1)).Instrument(), 64);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(h, 2)).Instrument(), 68);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(h, 3)).Instrument(), 68);
}

TEST_F(TrackTest, DeleteTrack) {
  EXPECT_EQ(DeleteTrack(4, 1), -1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0],
            "[3][Nothing to delete.|If you really want to delete|a track, you have to|create one first.][Cancel]");
  InsertTrack(4, -1, 64);
  InsertTrack(4, -1, 68);
  // Set by hand, because an appended track copies the last entry and ignores the instrument passed
  // in.
  TrackEntryRef(GetTrackEntry(Folder(), 2)).SetInstrument(68);
  InsertTrack(4, -1, 72);
  TrackEntryRef(GetTrackEntry(Folder(), 3)).SetInstrument(72);
  // The return value is the number of the track that was deleted. This leaves 64 and 68; deleting
  // track 1 next removes 64, so 68 moves up to position 1.
  EXPECT_EQ(DeleteTrack(4, 0), 3) << "outside 1..count: the last track";
  EXPECT_EQ(DeleteTrack(4, 1), 1);
  Ptr32 h = Folder();
  EXPECT_EQ(TrackCount(h), 1);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(h, 1)).Instrument(), 68);
  EXPECT_EQ(SequenceRef(h).Sevstart(), 148 + 14);
  EXPECT_EQ(DeleteTrack(4, -1), 1) << "the only track may be deleted";
  EXPECT_EQ(TrackCount(Folder()), 0);
  EXPECT_EQ(CheckSequence(Folder()), 1);
  EXPECT_EQ(alerts().size(), 1u);
}

TEST_F(TrackTest, EntriesAndCopies) {
  InsertTrack(4, -1, 64);
  Ptr32 h = Folder();
  EXPECT_EQ(GetTrackEntry(h, 0), 0u);
  EXPECT_EQ(GetTrackEntry(h, 2), 0u);
  EXPECT_EQ(GetTrackEntry(h, -1), 0u);
  MakeSequence(8, 0);
  InsertTrack(8, -1, 0);
  Ptr32 other = GetSeqPtr(8);
  // Creating sequence 8 and its track may have moved the folder, so the address is read again.
  h = Folder();
  CopyTrackEntry(h, 1, other, 1);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(other, 1)).Instrument(), 64);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(other, 1)).LaunchCount(), 0) << "cleared on copies";
  // The folder has no track 2, so the target entry must stay as it was.
  CopyTrackEntry(h, 2, other, 1);  // nothing
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(other, 1)).Instrument(), 64);
  // A table that claims more than the header holds has no entries.
  SequenceRef(h).SetTrackTableLength(28);
  EXPECT_EQ(GetTrackEntry(h, 1), 0u);
  EXPECT_EQ(InsertTrack(4, 1, 0), -1);
  EXPECT_EQ(SequenceRef(Folder()).TrackTableLength(), 28) << "header untouched";
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(SequencesTest, DeleteEventWithSequenceRemovesTheLaunchAndWhatItPlays) {
  MakeSequence(4, 0);
  MakeSequence(8, 2);
  MakeSequence(12, 0);
  // Sequence 12 holds a Launch of sequence 8 (four cells) and a note.
  dirty();
  // Four cells for the Launch and one for the note, inserted in front of the end marker.
  ASSERT_EQ(InsertEventSpace(GetSeqPtr(12) + 148, 5), 0);
  EndSongEdit();
  Ptr32 h = GetSeqPtr(12);
  host::Store32(h, 148, 0x960020u);
  host::Store32(h, 154, 0x81000000u);
  // The third cell starts at 148 + 12 = 160 and begins with the number of the sequence to play.
  host::Store16(h, 160, 8);
  host::Store16(h, 162, 0xFFFE);
  host::Store32(h, 166, 0x80000686u);
  // The note is the fifth cell, at 148 + 24 = 172.
  host::Store32(h, 172, 0xA50090u);
  uint32_t before = ObjectSize(song, kSequenceList, h);
  DeleteEventWithSequence(h + 148, 12);
  EXPECT_EQ(SequenceSlotState(8), kSlotFree) << "the played sequence is deleted";
  // Read again, because deleting sequence 8 can move the items above it.
  h = GetSeqPtr(12);
  // The Launch goes with all four of its cells, 4 * 6 = 24 bytes, so no continuation cell stays
  // behind in front of the note.
  EXPECT_EQ(ObjectSize(song, kSequenceList, h), before - 24);
  EXPECT_EQ(host::Load32(h, 148), 0xA50090u) << "the note moved up";
  // The note is removed even with -1 as the number, which leaves just the end marker and the slot
  // in state empty.
  DeleteEventWithSequence(h + 148, -1);
  EXPECT_EQ(SequenceSlotState(12), kSlotEmpty);
  DeleteEventWithSequence(GetSeqPtr(12) + 148, 12);  // the end marker: nothing
  DeleteEventWithSequence(0, 12);
  EXPECT_EQ(SequenceSlotState(12), kSlotEmpty);
  EXPECT_EQ(CheckSequence(GetSeqPtr(12)), 1);
}

}  // namespace
}  // namespace orvandel::testing
