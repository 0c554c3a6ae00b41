/*
 * Checks how Launches, the events through which a folder plays a sequence on a track, are placed,
 * measured, selected, repaired, walked and deleted. The tests build a small tree of folders and
 * sequences, run an operation on it and read back cells, slot states, notices or alerts. Launch
 * pointers are addresses in song memory, and growing a list moves the items above it, so a Launch
 * is often looked up again with LaunchOf or EventAt after an edit. Several tests call
 * CompileArrangement once the tree is built, before asking about depth, effective parameters or
 * walks. Sequence numbers are multiples of 4 and stay usable where pointers do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/modifier_keys.h"
#include "song/arrangement_compile.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_parameters.h"
#include "song/launch_walk.h"
#include "song/launches.h"
#include "song/quiet_alerts.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Controller;

class LaunchesTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    // Clicks select without a modifier key an earlier test left down.
    ResetModifierKeysForTesting();
  }
  // Places a sequence on a track of a folder at bar offset `bars` from the
  // song start offset.
  Ptr32 Place(int32_t folder, int32_t sequence, int32_t track, int bars = 0) {
    int32_t origin = SongHeaderRef(song).StartOffset();
    // A bar is 0xF0000, so bars = 2 places the Launch 0x1E0000 after the start offset. A sequence
    // of -1 asks for a new sequence to be made.
    Ptr32 launch = CreateSeqOnTrack(folder, origin + bars * 0xF0000, sequence, track, false);
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; the caller
    // may therefore still receive 0.
    EXPECT_NE(launch, 0u);
    return launch;
  }
  // Searches the folder's current event list on each call, so it stays right after edits that
  // moved the Launch.
  Ptr32 LaunchOf(int32_t folder, int32_t sequence) { return FindLaunchOfSeq(Events(folder), sequence); }
};

// ---- Parameters ----

TEST_F(LaunchesTest, CombineLaunchParametersClampsAndFolds) {
  struct Case {
    LaunchParameters p, q;
    uint32_t flags;
    LaunchParameters expected;
  };
  // The bytes are velocity, transpose, gate and dynamics, then two that are not compared. Velocity
  // and transpose are signed and simply added. Gate and dynamics are centred on 6, so two of them
  // combine as a + b - 6: gates 6 and 7 give 7, dynamics 9 and 9 give 12. Bit 7 of the dynamics is
  // not part of the number.
  const Case cases[] = {
      // transposes +100 and +40 fold back by octaves into 116..127
      {{0, 100, 6, 0x86, 0, 0}, {0, 40, 6, 0x86, 0, 0}, 0, {0, 116, 6, 6, 0, 0}},
      // -100 and -40 fold into -127..-116
      {{0, 0x9C, 6, 0x86, 0, 0}, {0, 0xD8, 6, 0x86, 0, 0}, 0, {0, 0x8C, 6, 6, 0, 0}},
      // velocity offsets +100 and +100 clamp at 127, -100 and -100 at -127
      {{100, 0, 6, 0x86, 0, 0}, {100, 0, 6, 0x86, 0, 0}, 0, {127, 0, 6, 6, 0, 0}},
      {{0x9C, 0, 6, 0x86, 0, 0}, {0x9C, 0, 6, 0x86, 0, 0}, 0, {0x81, 0, 6, 6, 0, 0}},
      // dynamics 0x8F and 0x8F give 14, not 15; gate 15 and 15 give 15
      {{0, 0, 15, 0x8F, 0, 0}, {0, 0, 15, 0x8F, 0, 0}, 0, {0, 0, 15, 14, 0, 0}},
      // gate and dynamics below 0 clamp at 0; a negative gate byte counts as signed
      {{0, 0, 0, 0x80, 0, 0}, {0, 0, 0xFF, 0x81, 0, 0}, 0, {0, 0, 0, 0, 0, 0}},
      // neutral combined with neutral: neutral (bit 7 of the dynamics lost)
      {kNeutralLaunchParameters, kNeutralLaunchParameters, 0, {0, 0, 6, 6, 0, 0}},
      // 0x400 leaves dynamics and velocity, 0x200 transpose
      {{5, 3, 6, 0x89, 0, 0}, {7, 2, 7, 0x89, 0, 0}, 0x400, {5, 5, 7, 0x89, 0, 0}},
      {{5, 3, 6, 0x89, 0, 0}, {7, 2, 7, 0x89, 0, 0}, 0x200, {12, 3, 7, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    LaunchParameters p = c.p;
    // Object 0 passes no instrument, so the transpose is not suppressed in these cases.
    CombineLaunchParameters(p, c.q, 0, c.flags);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(p[k], c.expected[k]) << "byte " << k << " of case " << (&c - cases);
  }
  // An instrument that is not transposed gives transpose 0.
  Ptr32 object = GetEnvObject(0);
  // The object belongs to the song, so its flag is saved here and put back at the end.
  uint8_t saved = EnvObjectRef(object).NoTranspose();
  EnvObjectRef(object).SetNoTranspose(1);
  LaunchParameters p = {0, 12, 6, 0x86, 0, 0};
  // The transposes 12 and 5 would add up to 17; the flag on the object forces 0.
  CombineLaunchParameters(p, {0, 5, 6, 0x86, 0, 0}, object, 0);
  EXPECT_EQ(p[1], 0);
  EnvObjectRef(object).SetNoTranspose(saved);
}

TEST_F(LaunchesTest, EffectiveParametersCombineFromTheTopDown) {
  int32_t folder = NewFolder(2);
  int32_t seq = NewSeqWith({Controller(0x960000, 7, 1)});
  Ptr32 outer = Place(root, folder, 1);
  // An instrument of 16 on the outer Launch is passed over, so the search continues down to the 68
  // of the inner one.
  LaunchRef(outer).SetInstrument(16);
  WriteLaunchParameters(outer, {10, 3, 6, 0x88, 0, 0});
  Ptr32 inner = Place(folder, seq, 2);
  LaunchRef(inner).SetInstrument(68);
  WriteLaunchParameters(inner, {20, 2, 7, 0x85, 0, 0});
  CompileArrangement();
  // Both Launches on the way from the root to the sequence count: velocity 10 + 20 = 30, transpose
  // 3 + 2 = 5, gate 6 + 7 - 6 = 7, dynamics 8 + 5 - 6 = 7.
  EffectiveParameters e = ComputeEffectiveParameters(seq);
  EXPECT_EQ(e.parameters[0], 30);
  EXPECT_EQ(e.parameters[1], 5);
  EXPECT_EQ(e.parameters[2], 7);
  EXPECT_EQ(e.parameters[3], 7);
  EXPECT_EQ(e.instrument, 68) << "the first instrument from the top that is not 16";
  // The outer Launch is looked up again and not compared with the pointer kept from before the
  // inner one was placed.
  EXPECT_EQ(e.outermostLaunch, LaunchOf(root, folder));
  // The root folder has no Launch: the record track's instrument.
  EffectiveParameters r = ComputeEffectiveParameters(root);
  EXPECT_EQ(r.outermostLaunch, 0u);
  Ptr32 entry = GetTrackEntry(GetSeqPtr(SongHeaderRef(song).RecordFolder()), 1);
  ASSERT_NE(entry, 0u);
  EXPECT_EQ(r.instrument, TrackEntryRef(entry).Instrument());
}

// ---- Placing sequences ----

TEST_F(LaunchesTest, CreateSeqOnTrackMakesTheFourCells) {
  int32_t folder = NewFolder(3);
  // Cleared so that the 1 expected below can only come from placing the Launch.
  SetCompileNeeded(0);
  int32_t origin = SongHeaderRef(song).StartOffset();
  Ptr32 launch = CreateSeqOnTrack(folder, origin + 0x10000, -1, 2, false);
  ASSERT_NE(launch, 0u);
  EXPECT_EQ(CompileNeeded(), 1);
  // The first word holds the position in its upper bytes and the event kind, 0x20 for a Launch, in
  // the lowest one.
  EXPECT_EQ(host::Load32(launch), static_cast<uint32_t>(origin + 0x10000) | 0x20);
  // A cell is six bytes, a 32-bit word and a 16-bit one, so offset 6 is the start of the second
  // cell. Its top bit marks it as a continuation of the event before it.
  EXPECT_EQ(host::Load32(launch, 6), 0x81000000u);
  // The track word is the negated track number, so track 2 is stored as -2.
  EXPECT_EQ(LaunchRef(launch).TrackWord(), -2);
  EXPECT_EQ(LaunchRef(launch).Instrument(), 64);
  EXPECT_EQ(ReadLaunchParameters(launch), kNeutralLaunchParameters);
  int32_t made = GetLaunchSequence(launch);
  EXPECT_GT(made, 0);
  // A sequence made on the way gets the default length of one bar.
  EXPECT_EQ(GetSeqLength(made), 0xF0000);
  EXPECT_EQ(GetEventLength(launch), 0xF0000);
  // Tracks below 1 become 1, beyond the count the last track.
  EXPECT_EQ(LaunchRef(Place(folder, -1, 0)).TrackWord(), -1);
  EXPECT_EQ(LaunchRef(Place(folder, -1, 9)).TrackWord(), -3);
  // In the record folder track 0 means the record track.
  SongHeaderRef(song).SetRecordFolder(folder);
  SongHeaderRef(song).SetRecordTrack(3);
  EXPECT_EQ(LaunchRef(Place(folder, -1, 0)).TrackWord(), -3);
  // No sequence has the number -8. The call returns 0 and sets the copy-failed flag instead of
  // placing anything.
  EXPECT_EQ(CreateSeqOnTrack(-8, 0, -1, 1, false), 0u);
  EXPECT_TRUE(CopyFailed());
}

TEST_F(LaunchesTest, SequenceNumbersBeyondWhatALaunchHoldsFailCleanly) {
  int32_t folder = NewFolder(1);
  // Every slot up to 32764 is taken: the next new sequence would be 32768.
  while (ListSize(kSequenceList) < 32768) ASSERT_NE(AppendMasterpointer(kSequenceList, kNoItem), 0u);
  // Read only after the list has been grown, since growing it may move it.
  Ptr32 start = ListStart(song, kSequenceList);
  Ptr32 taken = GetSeqPtr(folder);
  for (uint32_t off = 0; off < 32768; off += 4) {
    // Free slots are pointed at an existing sequence so that none below 32768 can be reused and
    // the new number has to be too large.
    if (host::Load32(start + off) == NullObjectOf(song)) host::Store32(start + off, 0, taken);
  }
  uint32_t slots = ListSize(kSequenceList);
  std::vector<Cell> before = Cells(folder);
  SetCopyFailed(false);
  EXPECT_EQ(CreateSeqOnTrack(folder, 0x870000, -1, 1, false), 0u);
  EXPECT_TRUE(CopyFailed());
  EXPECT_EQ(Cells(folder), before) << "no Launch was placed";
  EXPECT_EQ(SequenceSlotState(32768), kSlotFree) << "the slot beyond is given back";
  // The list keeps the four bytes of the slot it grew by; only the slot's state goes back to free.
  EXPECT_EQ(ListSize(kSequenceList), slots + 4);
}

TEST_F(LaunchesTest, EventLengthsByKind) {
  int32_t seq = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t folder = NewFolder(1);
  Ptr32 launch = Place(folder, seq, 1);
  SetSeqLength(GetSeqPtr(seq), 0x1E0000);
  EXPECT_EQ(GetEventLength(launch), 0x1E0000);
  // The shortest sequence length is 61440, a sixteenth of a bar (0xF0000 / 16). The call still
  // reports success when it clamps.
  EXPECT_TRUE(SetEventLength(launch, 100));
  EXPECT_EQ(GetSeqLength(seq), 61440) << "clamped";
  // Changing the lowest byte from 0x20 to 0x24 turns the Launch into a placeholder. Its length is
  // then a fixed bar and cannot be set, whatever sequence number it carries.
  host::Store8(launch, 0, 0x24);
  EXPECT_EQ(GetEventLength(launch), 0xF0000);
  EXPECT_FALSE(SetEventLength(launch, 0x10000));
  int32_t notes = NewSeqWith({testing::Note(0x960000, 60, 1), testing::Length(0x3C000), Controller(0x970000, 7, 1)});
  Ptr32 note = EventAt(notes, 0);
  EXPECT_EQ(GetEventLength(note), 0x3C000);
  // A note has its own lower limit of 256, far below that of a sequence.
  EXPECT_TRUE(SetEventLength(note, -5));
  EXPECT_EQ(GetEventLength(note), 256);
  // The length shares the second cell with the release byte, so setting it must leave the lowest
  // byte of that cell alone.
  EXPECT_EQ(host::Load8(note, 6), 0x80) << "release byte kept";
  // A controller has no length, so the setter refuses it.
  EXPECT_FALSE(SetEventLength(EventAt(notes, 1), 0x10000));
  // Writes the field directly, past the clamping of SetSeqLength, to leave a length that
  // GetSeqLength then has to repair.
  SequenceRef(GetSeqPtr(seq)).SetLength(0);
  EXPECT_EQ(GetSeqLength(seq), 61440) << "a length that is not positive is repaired";
}

// ---- Circles and depth ----

TEST_F(LaunchesTest, SeqDepthBelowAndCheckseqmember) {
  int32_t f = NewFolder(1);
  int32_t g = NewFolder(1);
  int32_t s = NewSeqWith({});
  Ptr32 rootLaunch = Place(root, f, 1);
  Place(f, g, 1);
  Place(g, s, 1);
  CompileArrangement();
  // The depth counts the sequences on the path with both ends included: f alone is 1, f to g is 2,
  // f to g to s is 3. A result of 0 means there is no path downwards.
  EXPECT_EQ(SeqDepthBelow(f, f), 1);
  EXPECT_EQ(SeqDepthBelow(f, g), 2);
  EXPECT_EQ(SeqDepthBelow(f, s), 3);
  EXPECT_EQ(SeqDepthBelow(g, f), 0) << "f is not under g";
  EXPECT_EQ(SeqDepthBelow(-1, s), 1);
  SetCellSelected(rootLaunch, true);
  EXPECT_EQ(checkseqmember(kSequenceList, root, g), 1) << "g lies inside f, which the selected Launch plays";
  EXPECT_EQ(checkseqmember(kSequenceList, root, root), 0);
  SetCellSelected(rootLaunch, false);
  EXPECT_EQ(checkseqmember(kSequenceList, root, g), 0) << "only selected Launches count";
  // An index that is not valid gives 0 and an alert, so a caller cannot tell it from a plain no by
  // the result alone.
  EXPECT_EQ(checkseqmember(kSequenceList, -4, g), 0);
  EXPECT_EQ(alerts().back(), "[1][checkseqmember|Undefined index][Exit]");
}

TEST_F(LaunchesTest, VisitMarks) {
  int32_t s = NewSeqWith({});
  // The marks persist between calls, so they have to be cleared before a new pass. VisitSeq
  // returns 0 on the first visit and 1 on each later one, which is how a circle is noticed.
  MarkAllSeqsUnvisited();
  EXPECT_EQ(VisitSeq(s), 0);
  EXPECT_EQ(VisitSeq(s), 1);
  EXPECT_TRUE(alerts().empty());
  // This variant takes the address of the sequence and not its number. The sequence already
  // carries its mark, so this call counts as a circle and shows the alert.
  EXPECT_EQ(VisitSeqOrAlert(GetSeqPtr(s)), 1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(VisitSeqOrAlert(GetSeqPtr(s)), 1);
  EXPECT_EQ(alerts().size(), 1u) << "at most one circle alert a second";
  // The virtual clock counts microseconds, so this is the full second that has to pass before the
  // alert may appear again.
  host::AdvanceVirtualClock(1'000'000);
  EXPECT_EQ(VisitSeqOrAlert(GetSeqPtr(s)), 1);
  EXPECT_EQ(alerts().size(), 2u) << "a second later it is shown again";
  ClearVisited(GetSeqPtr(s));
  EXPECT_EQ(VisitSeq(s), 0);
  // A missing sequence reports itself as visited, so a walk that asks first does not enter it.
  EXPECT_EQ(VisitSeq(4000), 1) << "a missing sequence";
}

// ---- Emptying ----

TEST_F(LaunchesTest, EmptyFolderCountsFoldersSequencesAndAliases) {
  int32_t outer = NewFolder(1);
  int32_t inner = NewFolder(2);
  int32_t a = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t b = NewSeqWith({});
  int32_t alias = NewSeqWith({});
  SequenceRef(GetSeqPtr(alias)).SetAlias(a);
  Place(outer, inner, 1);
  Place(inner, a, 1);
  Place(inner, b, 2);
  Place(inner, alias, 1, 2);
  // The count of 4 is made up of the inner folder, a, b and the alias. The alert counts the
  // emptied folder separately, and the inner folder is among the deleted sequences.
  EXPECT_EQ(EmptyFolder(outer, true, true, true), 4);
  EXPECT_EQ(alerts().back(), "[1][Folders emptied:1|Sequences deleted:4][OK]");
  EXPECT_TRUE(Cells(outer).empty());
  for (int32_t n : {inner, a, b, alias}) EXPECT_EQ(SequenceSlotState(n), kSlotFree) << n;
  EXPECT_NE(GetSeqPtr(outer), 0u) << "the folder itself stays";
}

TEST_F(LaunchesTest, DeleteLaunchesTakesTheSelectedOnesWithTheirSequences) {
  int32_t folder = NewFolder(2);
  int32_t keep = NewSeqWith({});
  int32_t drop = NewSeqWith({});
  Place(folder, keep, 1);
  Ptr32 placeholder = Place(folder, -1, 2, 3);
  // The sequence number is kept now, while the Launch is still an ordinary one and its address is
  // valid.
  int32_t placeholderSeq = GetLaunchSequence(placeholder);
  host::Store8(placeholder, 0, 0x24);
  SetCellSelected(placeholder, true);
  // This Launch is placed at an earlier bar than the placeholder and so moves it in the list. The
  // placeholder's bytes therefore had to be changed and selected before this line.
  SetCellSelected(Place(folder, drop, 2), true);
  EXPECT_EQ(DeleteLaunches(folder, false), 0);
  EXPECT_EQ(SequenceSlotState(drop), kSlotFree);
  EXPECT_NE(SequenceSlotState(keep), kSlotFree);
  EXPECT_NE(SequenceSlotState(placeholderSeq), kSlotFree) << "a placeholder plays nothing: its number is kept";
  // Four cells are exactly one Launch, the one that was not selected.
  ASSERT_EQ(Cells(folder).size(), 4u);
  EXPECT_EQ(GetLaunchSequence(EventAt(folder, 0)), keep);
}

TEST_F(LaunchesTest, DeleteTrackRemovesTheLaunchesOfTheTrack) {
  int32_t folder = NewFolder(2);
  int32_t a = NewSeqWith({});
  int32_t b = NewSeqWith({});
  Place(folder, a, 1);
  Place(folder, b, 2);
  EXPECT_EQ(SelectLaunchesOnTrack(folder, 2), 1);
  // The answer has to be queued before DeleteTrack asks its question.
  Answer(2);  // OK: delete the track and its sequences
  EXPECT_EQ(DeleteTrack(folder, 2), 2);
  EXPECT_EQ(SequenceSlotState(b), kSlotFree);
  EXPECT_EQ(TrackCount(GetSeqPtr(folder)), 1);
  EXPECT_EQ(GetLaunchSequence(EventAt(folder, 0)), a);
  EXPECT_EQ(EventAt(folder, 1), 0u);
}

// ---- Tracks ----

TEST_F(LaunchesTest, RenumberTrackAndTrackTableOperations) {
  int32_t folder = NewFolder(3);
  Ptr32 one = Place(folder, NewSeqWith({}), 1);
  // Selected before the next Place, because adding to the folder may move this Launch.
  SetCellSelected(one, true);
  Place(folder, NewSeqWith({}), 1, 1);
  RenumberTrack(folder, 1, 3, false);
  EXPECT_EQ(LaunchRef(EventAt(folder, 0)).TrackWord(), -1) << "selected: kept";
  EXPECT_EQ(LaunchRef(EventAt(folder, 1)).TrackWord(), -3);
  // With true the selected Launch is renumbered as well. The other one is already on track 3 and
  // no longer matches track 1.
  RenumberTrack(folder, 1, 2, true);
  EXPECT_EQ(LaunchRef(EventAt(folder, 0)).TrackWord(), -2);

  Ptr32 header = GetSeqPtr(folder);
  host::Store8(GetTrackEntry(header, 2), 2, 0x06);
  // Operation 3 clears the given bits in byte 2 of every track entry and reports who had them: the
  // track number for one, 0 for several, -1 for none. Here 0x06 becomes 0x02.
  EXPECT_EQ(TrackTableOperation(folder, 3, 0x04, 0), 2) << "only track 2 had the bit";
  EXPECT_EQ(host::Load8(GetTrackEntry(header, 2), 2), 0x02);
  EXPECT_EQ(TrackTableOperation(folder, 3, 0x04, 0), -1);
  // Track 2 still has 0x02 from the step above, so with track 1 there are now two tracks with the
  // bit.
  host::Store8(GetTrackEntry(header, 1), 2, 0x02);
  EXPECT_EQ(TrackTableOperation(folder, 3, 0x02, 0), 0) << "several tracks";
  // Operation 4 sets bit 0 in byte 3 of every track when its argument is 1.
  TrackTableOperation(folder, 4, 1, 0);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(host::Load8(GetTrackEntry(header, k), 3) & 1, 1) << k;
  TrackEntryRef(GetTrackEntry(header, 3)).SetInstrument(68);
  // Operation 5 sets that same bit only on tracks with the given instrument. Track 3 plays 68 and
  // loses it; track 2 keeps it.
  TrackTableOperation(folder, 5, 0, 68);
  EXPECT_EQ(host::Load8(GetTrackEntry(header, 3), 3) & 1, 0);
  EXPECT_EQ(host::Load8(GetTrackEntry(header, 2), 3) & 1, 1);
  // Operation 1 replaces instrument 64 by 72. Track 3 has 68 and stays as it is.
  TrackTableOperation(folder, 1, 72, 64);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(header, 1)).Instrument(), 72);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(header, 3)).Instrument(), 68);
}

// An object of `type` whose channel byte is `channel`; its colour index is
// 0, which a search reading the wrong byte would take for channel 1.
int32_t ObjectOnChannel(int type, uint8_t channel) {
  // Opens the song edit that EndSongEdit closes; the allocation has to lie between the two.
  dirty();
  Ptr32 slot = AllocEnvironmentObject(type, -1, -1, 0);
  EndSongEdit();
  EXPECT_NE(slot, 0u);
  if (!slot) return -1;
  // The allocation returns the address of the slot in the object list, and the slot holds the
  // address of the object itself.
  Ptr32 object = host::Load32(slot);
  EnvObjectRef(object).SetColorIndex(0);
  InstrumentPartRef(object).SetChannel(channel);
  // Returns the object's number because a track entry stores the instrument as a number, which
  // also outlasts objects moving in memory.
  return FindObjectNumber(kEnvObjectList, object);
}

TEST_F(LaunchesTest, FindTrackOfChannelReadsOnlyInstrumentChannels) {
  int32_t folder = NewFolder(4);
  Ptr32 header = GetSeqPtr(folder);
  // One object for each of tracks 1 to 4. The first has channel 0 but type 6, which is not an
  // instrument, so a search for channel 0 must go on to the fourth.
  const int32_t objects[] = {ObjectOnChannel(6, 0), ObjectOnChannel(0, 0xFF), ObjectOnChannel(5, 3),
                             ObjectOnChannel(0, 0)};
  for (int k = 0; k < 4; ++k)
    TrackEntryRef(GetTrackEntry(header, k + 1)).SetInstrument(static_cast<int16_t>(objects[k]));
  struct Case {
    int32_t channel;
    int32_t track;
  };
  const Case cases[] = {
      {0, 4},   // track 1's object is no instrument, track 2's has no channel
      {3, 3},   // a mapped instrument counts
      {1, 0},   // nobody on channel 2
      {-1, 0},  // "no channel" is never a match
      {-2, 0},
  };
  // The result is a track number, with 0 for no match. The byte 0xFF on track 2 is -1 when read as
  // signed, which is why a search for -1 must be refused rather than compared.
  for (const Case& c : cases) EXPECT_EQ(FindTrackOfChannel(folder, c.channel), c.track) << "channel " << c.channel;
}

TEST_F(LaunchesTest, AddMissingLaunchDataRepairsOnePlainLaunchAndSays) {
  int32_t folder = NewFolder(1);
  int32_t seq = NewSeqWith({});
  // The second Launch lies 0x100 later, the smallest step that leaves the kind byte alone, so the
  // order of the two in the list is fixed.
  const uint32_t at = static_cast<uint32_t>(SongHeaderRef(song).StartOffset());
  // A folder Launch (0x21) and a plain one (0x20), both of the old
  // three-cell form.
  Append(folder, {{at | 0x21u, 0}, {0x81000000u, 0}, {0x80000000u, 0}, {(at + 0x100) | 0x20u, 0},
                  {0x81000000u, 0}, {0x80000000u, 0}});
  for (int k : {0, 1}) {
    // The sequence, track and instrument lie within the first three cells, so the old form can
    // hold them and the repair must carry them over.
    LaunchRef l(EventAt(folder, k));
    l.SetSequence(seq);
    l.SetTrack(1);
    l.SetInstrument(64);
  }
  alerts().clear();
  AddMissingLaunchData(folder);
  EXPECT_EQ(CountEventCellsIn(ListSpan(Events(folder)), EventAt(folder, 0)), 3) << "a folder Launch is left alone";
  // Looked up after the repair, because the inserted cell has changed the list.
  Ptr32 plain = EventAt(folder, 1);
  ASSERT_EQ(CountEventCellsIn(ListSpan(Events(folder)), plain), 4);
  LaunchRef l(plain);
  for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(l.Parameter(k), kNeutralLaunchParameters[k]) << k;
  EXPECT_EQ(l.Sequence(), seq);
  EXPECT_EQ(l.Track(), 1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("Event added!"), std::string::npos) << alerts()[0];
  alerts().clear();
  // The folder Launch still has three cells, so the silence also shows that leaving it alone is
  // not reported.
  AddMissingLaunchData(folder);
  EXPECT_TRUE(alerts().empty()) << "nothing left to repair, nothing said";
}

// ---- Deep selection ----

TEST_F(LaunchesTest, SelectLaunchesDeepFollowsTheFolderLaunches) {
  int32_t f = NewFolder(1);
  int32_t g = NewFolder(1);
  int32_t a = NewSeqWith({});
  int32_t b = NewSeqWith({});
  Ptr32 fLaunch = Place(root, f, 1);
  Place(root, g, 1, 1);
  Place(f, a, 1);
  Place(g, b, 1);
  SetCellSelected(fLaunch, true);
  // Emptied so that the notices counted below come from the deep selection alone.
  ResetChangeQueue();
  SelectLaunchesDeep(root, false);
  EXPECT_TRUE(IsCellSelected(LaunchOf(f, a)));
  EXPECT_EQ(LaunchRef(LaunchOf(f, a)).Mute() & kMuteSolo, 0);
  EXPECT_FALSE(IsCellSelected(LaunchOf(g, b)));
  EXPECT_EQ(LaunchRef(LaunchOf(g, b)).Mute() & kMuteSolo, kMuteSolo) << "not selected: muted by solo";
  // Several folders change, but listeners get a single notice for the whole operation.
  EXPECT_EQ(NoticesOf(CN_SELECTION).size(), 1u);
  EXPECT_TRUE(IsCellSelected(LaunchOf(root, f))) << "inside s the Launches keep their selection";
  ClearLaunchMarkDeep(root, 0);
  EXPECT_EQ(LaunchRef(LaunchOf(g, b)).Mute() & kMuteSolo, 0);
  // Starting at f, everything outside it counts as unselected, so the Launch of f in the root
  // loses its selection.
  SelectLaunchesDeep(f, true);
  EXPECT_FALSE(IsCellSelected(LaunchOf(root, f))) << "outside s: forced off";
  EXPECT_TRUE(IsCellSelected(LaunchOf(f, a))) << "inside s: kept";
}

TEST_F(LaunchesTest, NeighbourAndSequenceLaunchSelection) {
  int32_t folder = NewFolder(2);
  int32_t a = NewSeqWith({});
  int32_t b = NewSeqWith({});
  int32_t c = NewSeqWith({});
  Place(folder, a, 1);
  Place(folder, c, 2, 1);
  Place(folder, b, 1, 2);
  // The last argument is the direction: 1 goes to the next Launch of the track and 0 to the
  // previous one. Launch c lies between a and b in time but on track 2, so it is skipped.
  EXPECT_TRUE(SelectNeighbourLaunch(TrackWord(1), folder, 1));
  EXPECT_TRUE(IsCellSelected(LaunchOf(folder, a))) << "none selected: the first of the track";
  EXPECT_TRUE(SelectNeighbourLaunch(TrackWord(1), folder, 1));
  EXPECT_TRUE(IsCellSelected(LaunchOf(folder, b)));
  EXPECT_FALSE(IsCellSelected(LaunchOf(folder, a)));
  EXPECT_FALSE(IsCellSelected(LaunchOf(folder, c))) << "another track";
  EXPECT_FALSE(SelectNeighbourLaunch(TrackWord(1), folder, 1)) << "nothing after the last";
  EXPECT_TRUE(SelectNeighbourLaunch(TrackWord(1), folder, 0));
  EXPECT_TRUE(IsCellSelected(LaunchOf(folder, a)));
  EXPECT_FALSE(NoticesOf(CN_SELECTION).empty());

  Place(root, folder, 1);
  CompileArrangement();
  // Launch a is still selected from the steps above and would otherwise remain beside the one
  // chosen next.
  DeselectAll(Events(folder));
  ResetChangeQueue();
  UperiodicSkipCount() = 1;  // the pass that runs at once leaves the notice where it is
  SelectSeqLaunch(c, 1);
  EXPECT_EQ(UperiodicSkipCount(), 0) << "uperiodic ran";
  EXPECT_TRUE(IsCellSelected(LaunchOf(folder, c)));
  auto selections = NoticesOf(CN_EVENT_SELECTION);
  ASSERT_EQ(selections.size(), 1u);
  // The notice carries the folder as its value and the address of the Launch as its first cell.
  EXPECT_EQ(selections[0].value, folder);
  EXPECT_EQ(selections[0].first, LaunchOf(folder, c));
  SelectSeqLaunch(c, 0);
  EXPECT_EQ(CountSelected(Events(folder)), 0) << "without bit 0 a selected Launch's folder is deselected";
}

// ---- Walks ----

TEST_F(LaunchesTest, WalkLaunchesVisitsTheTree) {
  int32_t f = NewFolder(1);
  int32_t a = NewSeqWith({});
  int32_t b = NewSeqWith({});
  Place(root, f, 1);
  Place(root, a, 1, 2);
  Place(f, b, 1);
  CompileArrangement();
  std::vector<std::pair<int32_t, int32_t>> seen;
  WalkLaunches(root, -1, [&](Ptr32 launch, int32_t folder) { seen.push_back({GetLaunchSequence(launch), folder}); },
               kWalkAll);
  // The walk goes down into f at the moment it reaches it, so b comes before a. Folder Launches
  // are not reported without kWalkFolders.
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{b, f}, {a, root}}));
  EXPECT_EQ(WalkCallCount(), 2);
  seen.clear();
  WalkLaunches(root, -1, [&](Ptr32 launch, int32_t folder) { seen.push_back({GetLaunchSequence(launch), folder}); },
               kWalkAll | kWalkFolders | kWalkNoDescend);
  // With kWalkFolders the starting folder is reported first, as its own parent. Because of
  // kWalkNoDescend the sequence b inside f is missing.
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{root, root}, {f, root}, {a, root}}));
  seen.clear();
  // Starting from a sequence that is no folder, the walk reports the Launch that plays it, even
  // though flags 0 otherwise limits a walk to selected Launches and this one is not.
  WalkLaunches(b, -1, [&](Ptr32 launch, int32_t folder) { seen.push_back({GetLaunchSequence(launch), folder}); }, 0);
  EXPECT_EQ(seen, (std::vector<std::pair<int32_t, int32_t>>{{b, f}})) << "a sequence: its own Launch";
  // Only selected ones without flag bit 0; none is selected.
  seen.clear();
  WalkLaunches(root, -1, [&](Ptr32 launch, int32_t folder) { seen.push_back({GetLaunchSequence(launch), folder}); },
               0);
  EXPECT_TRUE(seen.empty());
}

TEST_F(LaunchesTest, WalkLaunchesSurvivesCallbacksThatMoveMemoryAndRescan) {
  int32_t a = NewSeqWith({});
  int32_t b = NewSeqWith({});
  Place(root, a, 1);
  Place(root, b, 1, 1);
  // The tree is two Launches; the walk has to keep its place although the callback changes memory,
  // asks for a rescan and starts another walk.
  int calls = 0;
  int rescans = 0;
  WalkLaunches(
      root, 0x20,
      [&](Ptr32 launch, int32_t) {
        ++calls;
        // Grow the played sequence: every item above it moves.
        int32_t played = GetLaunchSequence(launch);
        // After this line the launch argument may point at moved memory, so the sequence number
        // was read from it first.
        Append(played, {Controller(0x960000, 7, 1)});
        // The counter is only raised for a, and the rescan is requested once. A request on every
        // visit would start the walk over without end.
        if (played == a && rescans++ == 0) RequestLaunchRescan();
        // A nested walk restores the outer one's state.
        WalkLaunches(played, -1, [](Ptr32, int32_t) {}, 0);
      },
      kWalkAll);
  EXPECT_EQ(calls, 3) << "a twice (rescanned), b once";
  // Cells include the end marker's absence: a was visited twice and holds two controllers, b was
  // visited once and holds one.
  EXPECT_EQ(Cells(a).size(), 2u);
  EXPECT_EQ(Cells(b).size(), 1u);
}

// ---- Damaged folders ----

// Folders full of cells that only look like Launches (random sequence
// numbers, tracks and cell counts, a cut-off end) go through every walk of
// the arrangement; the sanitizer build checks that nothing is read outside
// the song and nothing hangs.
TEST_F(LaunchesTest, DamagedLaunchChainsAreHandledWithinBounds) {
  // A fixed seed makes every run build the same folders, so a failure can be repeated. The
  // unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat after
  // few steps.
  uint32_t state = 12345;
  auto next = [&]() {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  int32_t origin = SongHeaderRef(song).StartOffset();
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    std::vector<int32_t> plain;
    for (int i = 0; i < 3; ++i) plain.push_back(NewSeqWith({Controller(0x960000, 7, i)}));
    int32_t folder = NewFolder(1 + static_cast<int>(next() % 4));
    std::vector<Cell> cells;
    for (int e = 0; e < 40; ++e) {
      uint32_t kind = next() % 5;
      // The factor 0x100 keeps the random part out of the lowest byte, where the event kind is
      // added afterwards.
      uint32_t position = static_cast<uint32_t>(origin) + (next() % 0x100000) * 0x100;
      if (kind == 0) {
        cells.push_back({position | 0x20, static_cast<uint16_t>(next())});
      } else if (kind == 1) {
        // A Launch of 1 to 5 cells with any numbers in it.
        cells.push_back({position | ((next() & 1) ? 0x20u : 0x24u), static_cast<uint16_t>(next() | 0x8000)});
        // Zero to four continuation cells follow the head, so the Launch has one to five cells
        // where a complete one has four.
        int extra = static_cast<int>(next() % 5);
        for (int k = 0; k < extra; ++k) cells.push_back({0x80000000u | (next() << 8) | (next() & 0xFF),
                                                         static_cast<uint16_t>(next())});
        if (extra >= 2) {
          // Sequence numbers that are small multiples of 4 reach real items.
          Cell& c2 = cells[cells.size() - static_cast<size_t>(extra) + 1];
          // In three cases out of four the number is rounded down to a multiple of 4, for example
          // 47 to 44, and can hit a real slot. Otherwise it is left as drawn and may lie between
          // slots.
          int32_t seq = static_cast<int32_t>(next() % 48) & ~((next() & 3) ? 3 : 0);
          // The sequence number sits in the low 16 bits of the third cell's word, so only that
          // half is replaced.
          c2.word = (c2.word & 0xFFFF0000u) | static_cast<uint32_t>(seq & 0xFFFF);
          c2.word |= 0x80000000u;
        }
      } else {
        // The kind byte ranges from 0x80 to 0xEF, which are ordinary events and not Launches.
        cells.push_back({position | (0x80u + (next() % 0x70)), static_cast<uint16_t>(next())});
      }
    }
    Append(folder, cells);
    Place(root, folder, 1);
    if (round % 3 == 0) {
      // Cut the end off: the list now runs up to the next item.
      host::Store32(EndMarkerOf(folder), 0, 0x80000000u);
    }
    // Everything is selected so that the operations working on selected cells also meet the
    // damaged ones.
    SelectAll(Events(folder));
    {
      // Damaged data can raise many alerts; the inner block limits the quiet scope to the
      // operations and ends it before the checks.
      QuietAlertScope quiet;
      CompileArrangement();
      int calls = 0;
      WalkLaunches(root, -1, [&](Ptr32, int32_t) { ++calls; }, kWalkAll | kWalkFolders);
      SelectLaunchesDeep(root, false);
      ClearLaunchMarkDeep(root, 0);
      // Steps through the first sixteen sequence numbers whether or not a sequence exists there.
      for (int32_t n = 0; n < 64; n += 4) ComputeEffectiveParameters(n);
      checkseqmember(kSequenceList, folder, root);
      SelectRange(folder, 0, 0x7F000000, 2, 0, false);
      RenumberTrack(folder, 1, 2, true);
      int32_t copy = CopyEvents(0, kSequenceList, folder, kSequenceList, -1, 0, kCopyMerged | kCopyDeep);
      // The copy may fail and give no positive number. The root is excluded because emptying it
      // would destroy the tree that the next round and the checks below need.
      if (copy > 0 && copy != root) EmptyFolder(copy, false, true, false);
      EmptyFolder(folder, false, true, false);
      CompileArrangement();
    }
    // These two are ASSERTs because later rounds build on the same song and would tell nothing
    // once it is broken.
    ASSERT_TRUE(IsSong(song));
    ASSERT_EQ(CheckSequence(GetSeqPtr(root)), 1) << "the root folder survives";
    EXPECT_NE(SequenceSlotState(0), kSlotFree) << "the trash survives";
    alerts().clear();
  }
}

}  // namespace
}  // namespace orvandel
