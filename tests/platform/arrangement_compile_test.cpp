/*
 * Checks how compiling an arrangement turns the Launches in nested folders into per-sequence data:
 * absolute start, parent, track, instrument and alias count. Each test builds a tree from the root
 * folder with Place, runs the compile directly or through the idle poll or RunPendingCompile, then
 * reads the derived values back with Start and Parent and the user-visible messages with Count.
 * Damaged input is covered too: Launches without a track, illegal targets, circles, excessive
 * depth and truncated cells. The last tests cover track deletion and the sweep of unused
 * sequences, which depend on the button the test answers beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sequencer_idle_poll.h"
#include "host/mem/bytes.h"
#include "platform/editor_windows.h"
#include "song/arrangement_compile.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launches.h"
#include "song/track_tables.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Controller;

constexpr char kCircular[] =
    "[1][Circular Structure!|Please report to QUORIN|how you did this...|Try emptying the trash.][EXIT]";
constexpr char kTooDeep[] = "[3][Too deep Structure!][EXIT]";

// Launch positions count from origin, while compiled starts count from the root's absolute start.
// A sequence's start is therefore its folder's start plus the Launch position minus origin.
class ArrangementCompileTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    // The base SetUp must come first, because song and root, used just below, are ready only after
    // it.
    testing::EventSongFixture::SetUp();
    origin = SongHeaderRef(song).StartOffset();
    SequenceRef(GetSeqPtr(root)).SetAbsoluteStart(0x960000);
  }
  // The offset is relative to the start of the folder given, not to the song, so the same offset
  // in a nested folder gives a later absolute start.
  Ptr32 Place(int32_t folder, int32_t sequence, int32_t track, int32_t offset = 0) {
    Ptr32 launch = CreateSeqOnTrack(folder, origin + offset, sequence, track, false);
    EXPECT_NE(launch, 0u);
    return launch;
  }
  int32_t Start(int32_t n) { return SequenceRef(GetSeqPtr(n)).AbsoluteStart(); }
  int32_t Parent(int32_t n) { return SequenceRef(GetSeqPtr(n)).Parent(); }
  // Compares whole alert strings, so a text that differs in one character counts as 0.
  int Count(const std::string& text) { return static_cast<int>(std::count(alerts().begin(), alerts().end(), text)); }
  int32_t origin = 0;
};

TEST_F(ArrangementCompileTest, StartsParentsTracksAndInstruments) {
  EXPECT_EQ(origin, 0x870000);
  int32_t folder = NewFolder(2);
  int32_t a = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t b = NewSeqWith({});
  Place(root, a, 1);  // at the song start offset: bar 1
  Ptr32 f = Place(root, folder, 3, 0xF0000);
  LaunchRef(f).SetInstrument(68);
  Place(folder, b, 2, 0x30000);
  SetCompileNeeded(1);
  CompileArrangement();
  EXPECT_EQ(CompileNeeded(), 0);
  EXPECT_EQ(Start(a), 0x960000) << "a Launch at the song start offset starts at bar 1";
  EXPECT_EQ(Parent(a), root);
  EXPECT_EQ(Start(folder), 0x960000 + 0xF0000);
  // Offsets add up along the nesting: 0x960000 + 0xF0000 = 0xA50000 for the folder, and 0x30000
  // more gives 0xA80000 for b.
  EXPECT_EQ(Start(b), 0x960000 + 0xF0000 + 0x30000);
  EXPECT_EQ(Parent(b), folder);
  // Tracks are stored negated, so track 2 reads as -2. Like the instrument below, the value comes
  // from the Launch that plays the sequence.
  EXPECT_EQ(SequenceRef(GetSeqPtr(b)).TrackNumber(), -2);
  EXPECT_EQ(SequenceRef(GetSeqPtr(folder)).Instrument(), 68);
  EXPECT_EQ(Parent(root), root) << "the root folder's parent is itself";
  EXPECT_EQ(Parent(0), 0);
  EXPECT_EQ(Start(0), 0);
  Ptr32 rootHeader = GetSeqPtr(root);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(rootHeader, 1)).LaunchCount(), 1);
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(rootHeader, 3)).LaunchCount(), 1);
  // Counts belong to one folder's own tracks: b lies on track 2 of the inner folder and must not
  // show up in the root.
  EXPECT_EQ(TrackEntryRef(GetTrackEntry(rootHeader, 2)).LaunchCount(), 0);
  EXPECT_EQ(NoticesOf(CN_ARRANGEMENT_COMPILED).size(), 1u);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(ArrangementCompileTest, UnchangedBitAndSeqMovedByCompile) {
  int32_t a = NewSeqWith({});
  Ptr32 launch = Place(root, a, 1);
  CompileArrangement();
  // The second run finds the starts the first one derived, so it has nothing to move.
  CompileArrangement();
  testing::TestEditorWindow window(static_cast<int16_t>(a));
  EXPECT_FALSE(SeqMovedByCompile(window.address())) << "nothing changed since the last compile";
  // The first word of a Launch holds its position with the status 0x20 in the low byte, so both
  // must be written together. The new position 0x880000 lies 0x10000 past origin, which gives the
  // start 0x970000.
  host::Store32(launch, 0, static_cast<uint32_t>(origin + 0x10000) | 0x20);
  CompileArrangement();
  EXPECT_TRUE(SeqMovedByCompile(window.address()));
  EXPECT_EQ(Start(a), 0x970000);
}

TEST_F(ArrangementCompileTest, LaunchWithoutTrackIsMovedToTrackOneWithOneAlertPerFolder) {
  int32_t folder = NewFolder(3);
  Place(root, folder, 1);
  Ptr32 first = Place(folder, NewSeqWith({}), 1);
  LaunchRef(first).SetTrackWord(-5);
  Ptr32 second = Place(folder, NewSeqWith({}), 1, 0x10000);
  LaunchRef(second).SetTrackWord(-9);
  CompileArrangement();
  // The cells are looked up again by index, so the check does not rely on the addresses held from
  // before the compile.
  EXPECT_EQ(LaunchRef(EventAt(folder, 0)).TrackWord(), -1);
  EXPECT_EQ(LaunchRef(EventAt(folder, 1)).TrackWord(), -1);
  EXPECT_EQ(Count("[1][LAUNCH Event without|associated track found!|Changed to track 1.][EXIT]"), 1);
}

TEST_F(ArrangementCompileTest, IllegalLaunchIsDeleted) {
  int32_t a = NewSeqWith({});
  Place(root, a, 1);
  Ptr32 bad = Place(root, NewSeqWith({}), 1, 0x10000);
  LaunchRef(bad).SetSequence(6);
  CompileArrangement();
  EXPECT_EQ(Count("[1][Illegal Launch deleted.][OK]"), 1);
  EXPECT_EQ(FindLaunchOfSeq(Events(root), 6), 0u);
  // The compile leaves the cell in the list, still at index 1, and only overwrites the field at
  // offset 4. Code that walks the events has to expect such cells.
  EXPECT_EQ(host::Load16(EventAt(root, 1), 4), 0x7F7F) << "marked deleted";
  EXPECT_EQ(Parent(a), root);
}

TEST_F(ArrangementCompileTest, AliasesCountOnTheirOriginal) {
  int32_t original = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t alias1 = NewSeqWith({});
  int32_t alias2 = NewSeqWith({});
  SequenceRef(GetSeqPtr(alias1)).SetAlias(original);
  SequenceRef(GetSeqPtr(alias2)).SetAlias(original);
  Place(root, original, 1);
  Place(root, alias1, 2, 0x20000);
  Place(root, alias2, 2, 0x40000);
  CompileArrangement();
  EXPECT_EQ(SequenceRef(GetSeqPtr(original)).AliasCount(), 2);
  EXPECT_EQ(Start(alias2), 0x960000 + 0x40000);
  // Without a reset, this second run would add its two aliases to the earlier two and give 4.
  CompileArrangement();
  EXPECT_EQ(SequenceRef(GetSeqPtr(original)).AliasCount(), 2) << "counts start afresh every compile";
}

TEST_F(ArrangementCompileTest, CircularArrangementIsReportedOnce) {
  int32_t a = NewFolder(1);
  int32_t b = NewFolder(1);
  Place(root, a, 1);
  Place(a, b, 1);
  Place(b, a, 1);  // b plays a again: a circle
  int32_t self = NewFolder(1);
  Place(root, self, 1, 0x10000);
  Place(self, self, 1);  // a folder that plays itself
  CompileArrangement();
  EXPECT_EQ(Count(kCircular), 1) << "throttled: one alert for the compile";
  EXPECT_EQ(Parent(b), a);
  // Had the walk followed b's Launch back into a, a's parent would have become b and the descent
  // would not have ended.
  EXPECT_EQ(Parent(a), root) << "the second meeting is skipped";
  EXPECT_EQ(Parent(self), root);
  EXPECT_EQ(CompileNeeded(), 0);
}

TEST_F(ArrangementCompileTest, TooDeepStructureStopsTheWalk) {
  // A chain of 60 folders, each inside the one before.
  int32_t outer = root;
  std::vector<int32_t> chain;
  for (int i = 0; i < 60; ++i) {
    int32_t f = NewFolder(1);
    Place(outer, f, 1);
    chain.push_back(f);
    outer = f;
  }
  // Sets a value that marks a folder as not compiled, so whatever parent was there before cannot
  // pass for a result of the walk below.
  for (int32_t f : chain) SequenceRef(GetSeqPtr(f)).SetParent(-1);
  CompileArrangement();
  EXPECT_GE(Count(kTooDeep), 1);
  EXPECT_EQ(Parent(chain[0]), root);
  // Folder 30 must be reached and folder 59 must not. The test leaves the exact limit between them
  // open, and also how often the alert appears.
  EXPECT_EQ(Parent(chain[30]), chain[29]);
  EXPECT_EQ(Parent(chain[59]), -1) << "below the depth limit nothing is compiled";
}

TEST_F(ArrangementCompileTest, DamagedLaunchCellsAreReadWithinTheirFolder) {
  int32_t folder = NewFolder(1);
  Place(root, folder, 1);
  int32_t a = NewSeqWith({});
  Place(folder, a, 1);
  // A Launch cut short: its last cells are missing before the end marker.
  Append(folder, {{static_cast<uint32_t>(origin + 0x20000) | 0x20, 0}, {0x81000000u, 0}});
  // Sequence numbers that lead nowhere.
  Ptr32 far = Place(folder, a, 1, 0x30000);
  // The number leads to no sequence. The test demands only that the good Launches around the
  // damage still get their parents compiled, and leaves open which alerts appear.
  LaunchRef(far).SetSequence(0x7FFC);
  CompileArrangement();
  EXPECT_EQ(Parent(a), folder);
  EXPECT_EQ(Parent(folder), root);
}

// The alerts shown when the periodic service last ran its engine poll.
size_t alertsAtLastPoll = 99;
// The observer takes no arguments, so what it reads and writes has to live outside the fixture.
// While this is null, a poll records 99, the same value that stands for no poll at all.
std::vector<std::string>* alertTexts = nullptr;
void RememberAlertsAtPoll() { alertsAtLastPoll = alertTexts ? alertTexts->size() : 99; }

TEST_F(ArrangementCompileTest, DeletingATrackWithLaunchesShowsThemThenAsks) {
  int32_t folder = NewFolder(2);
  Place(folder, NewSeqWith({}), 2);
  constexpr char kQuestion[] = "[3][There are Sequences in this|track!|Delete Track and Sequences?][Cancel|OK]";
  alertTexts = &alerts();
  IdlePollObserver old = SetIdlePollObserver(RememberAlertsAtPoll);
  alerts().clear();
  alertsAtLastPoll = 99;
  // Answers number the buttons from 1, in the order of the alert's last bracket.
  Answer(1);  // Cancel
  EXPECT_EQ(DeleteTrack(folder, 2), -1);
  EXPECT_EQ(alerts(), std::vector<std::string>{kQuestion});
  // If the last poll had come after the question it would have recorded 1, and with no poll the 99
  // would remain.
  EXPECT_EQ(alertsAtLastPoll, 0u) << "a pass of the periodic service ran before the question";
  EXPECT_EQ(TrackCount(GetSeqPtr(folder)), 2);
  Answer(2);  // OK
  EXPECT_EQ(DeleteTrack(folder, 2), 2);
  EXPECT_EQ(TrackCount(GetSeqPtr(folder)), 1);
  EXPECT_EQ(Cells(folder).size(), 0u) << "the track's Launches went with it";
  // The observer and the pointer both outlast the test, so they are put back here. Otherwise polls
  // in later tests would go on reading through this test's pointer.
  SetIdlePollObserver(old);
  alertTexts = nullptr;
}

TEST_F(ArrangementCompileTest, TheIdlePollCompilesAStaleArrangement) {
  int32_t a = NewSeqWith({});
  Ptr32 launch = Place(root, a, 1);
  CompileArrangement();
  host::Store32(launch, 0, static_cast<uint32_t>(origin + 0x10000) | 0x20);
  // The raw store above changes only the cell, so the test marks the arrangement stale itself for
  // the poll to act on.
  SetCompileNeeded(1);
  SequencerIdlePoll();
  EXPECT_EQ(CompileNeeded(), 0);
  EXPECT_EQ(Start(a), 0x970000) << "the moved Launch's start is derived again";
}

TEST_F(ArrangementCompileTest, SweepUnusedSeqsAsksOnceAndDeletes) {
  int32_t used = NewSeqWith({});
  Place(root, used, 1);
  int32_t lost1 = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t lost2 = NewSeqWith({});
  Answer(1);  // Cancel
  // Cancel deletes nothing and the sweep answers 0, which leaves both lost sequences for the
  // second round.
  EXPECT_EQ(SweepUnusedSeqs(), 0);
  EXPECT_NE(SequenceSlotState(lost1), kSlotFree);
  Answer(2);  // Delete
  // With 2 pending, RunPendingCompile is expected to run the sweep too, and not just derive the
  // starts again.
  SetCompileNeeded(2);
  alerts().clear();
  RunPendingCompile();
  EXPECT_EQ(alerts().size(), 1u) << "one question for all of them";
  EXPECT_EQ(SequenceSlotState(lost1), kSlotFree);
  EXPECT_EQ(SequenceSlotState(lost2), kSlotFree);
  EXPECT_NE(SequenceSlotState(used), kSlotFree);
  // No Launch here plays the root folder or sequence 0, yet the sweep must not count them as
  // unused.
  EXPECT_NE(SequenceSlotState(root), kSlotFree);
  EXPECT_NE(SequenceSlotState(0), kSlotFree);
  EXPECT_EQ(CompileNeeded(), 0);
}

}  // namespace
}  // namespace orvandel
