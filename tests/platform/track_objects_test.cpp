/*
 * Checks that a folder's Launches and its track table stay in step. Most tests build a fresh
 * folder, place Launches by track and bar, run one operation, then read the track, instrument or
 * loop extent back from the event list. Two sequence tests use notes and pedal events instead. The
 * command tests near the end work through the current editor window, so they install a test window
 * first and take it away afterwards. Launches are held as offsets into the list, which stay right
 * only while nothing is put in front of them.
 */
#include "song/track_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "forms/mouse_input.h"
#include "host/mem/address_space.h"
#include "platform/editor_windows.h"
#include "song/edit_lock.h"
#include "song/environment_objects.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/song_header.h"
#include "song/undo.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Controller;
using testing::Length;
using testing::Note;

// Launches are named here by their offset from the start of the folder's list, not by address.
// At() asks for the list's start anew on every call, so an offset still finds its Launch if the
// list itself has moved. A placement earlier in the list shifts the Launches behind it, and
// offsets taken before that go stale.
class TrackObjectsTest : public testing::EventSongFixture {
 protected:
  // Both settings are made through calls that name no song, so they are put back here, before the
  // base fixture closes down. Otherwise a mode or a pending position set by one test could steer
  // the next one.
  void TearDown() override {
    SetInstrumentMismatchMode(kMismatchFindTrack);
    SetPendingTrackInsert(-1);
    testing::EventSongFixture::TearDown();
  }
  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // Places a new empty sequence on a track at a bar (counted from 0).
  uint32_t Place(int32_t folder, int32_t track, int bar) {
    // A bar is 0xF0000 units long, so bar 2 lies 0x1E0000 behind the folder's origin. The check
    // below does not stop the test: a failed placement returns 0, which is also the offset of the
    // list's start.
    Ptr32 launch = CreateSeqOnTrack(folder, Origin() + bar * 0xF0000, -1, track, false);
    EXPECT_NE(launch, 0u);
    return launch ? launch - Events(folder) : 0;
  }
  LaunchRef At(int32_t folder, uint32_t offset) { return LaunchRef(Events(folder) + offset); }
  // Writes the track table only. Launches already on the track keep the instrument they carry
  // until a refresh copies the new one to them, so the order of this call and Place matters.
  void SetTrackInstrument(int32_t folder, int32_t track, int16_t instrument) {
    TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), track)).SetInstrument(instrument);
  }
  int16_t TrackInstrument(int32_t folder, int32_t track) {
    return TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), track)).Instrument();
  }
};

TEST_F(TrackObjectsTest, MismatchingObjectGoesToTheNearestTrackWithItsInstrument) {
  int32_t folder = NewFolder(5);
  // The numbers run 104, 108 and so on up to 120. They step by 4 because the low two bits are
  // ignored when instruments are compared; closer numbers would count as the same instrument.
  for (int k = 1; k <= 5; ++k) SetTrackInstrument(folder, k, static_cast<int16_t>(100 + 4 * k));
  SetTrackInstrument(folder, 1, 200);
  SetTrackInstrument(folder, 5, 200);
  struct Case {
    int from;
    int expected;
  };
  // Track 3 lies 2 from both 1 and 5: the lower wins.  Track 4 is nearer 5.
  for (Case c : {Case{3, 1}, Case{4, 5}, Case{2, 1}}) {
    // The Launch is placed first and given instrument 200 afterwards, so it disagrees with the
    // track it lies on. From track 2 the distances are 1 to track 1 and 3 to track 5, hence the
    // answer 1.
    uint32_t at = Place(folder, c.from, 0);
    At(folder, at).SetInstrument(200);
    CheckObjectInstruments(folder, false);
    EXPECT_EQ(At(folder, at).Track(), c.expected) << "from track " << c.from;
    EXPECT_EQ(GetTrackCount(folder), 5) << "no track was added";
    // Marking only flags the Launch; the compaction takes it out, so the next case starts with an
    // empty list and its own Launch at bar 0.
    At(folder, at).Cell(0).MarkDeleted();
    CompactSeq(kSequenceList, folder, false);
  }
}

// No track has instrument 300, so a track must be added behind the two there are. The second
// Launch has to find the track made for the first: a count of 4 would mean that each got its own.
TEST_F(TrackObjectsTest, ObjectsOfOneTrackWithAnUnknownInstrumentShareOneNewTrack) {
  int32_t folder = NewFolder(2);
  uint32_t a = Place(folder, 2, 0);
  uint32_t b = Place(folder, 2, 1);
  uint32_t other = Place(folder, 1, 2);
  for (uint32_t at : {a, b}) {
    At(folder, at).SetInstrument(300);
    At(folder, at).Cell(0).SetSelected(true);
  }
  CheckObjectInstruments(folder, false);
  ASSERT_EQ(GetTrackCount(folder), 3);
  EXPECT_EQ(TrackInstrument(folder, 3), 300);
  EXPECT_EQ(At(folder, a).Track(), 3);
  EXPECT_EQ(At(folder, b).Track(), 3);
  EXPECT_EQ(At(folder, other).Track(), 1) << "an object that fits stays";
  // One notice for the whole operation, although two Launches moved.
  EXPECT_EQ(NoticesOf(CN_TRACKS).size(), 1u);
}

TEST_F(TrackObjectsTest, MismatchModesAskOrTakeTheTrackInstrument) {
  struct Case {
    int mode;
    // The number of the button the test presses: 1 keeps the track, 2 keeps the instrument.
    int answer;  // 0: no question expected
    bool takesTrackInstrument;
  };
  const Case cases[] = {
      {kMismatchAsk, 1, true},    // Keep Track
      {kMismatchAsk, 2, false},   // Keep Inst.
      {kMismatchTakeTrackInstrument, 0, true},
      {kMismatchKeepInstrument, 0, false},
  };
  for (const Case& c : cases) {
    int32_t folder = NewFolder(2);
    uint32_t first = Place(folder, 1, 0);
    uint32_t second = Place(folder, 2, 1);
    At(folder, first).SetInstrument(400);
    At(folder, second).SetInstrument(400);
    // Alerts pile up over the cases of this loop, so they are cleared before the count below can
    // speak for one case. The answer has to be waiting before the check runs, since the question
    // comes up inside it.
    alerts().clear();
    if (c.answer) Answer(c.answer);
    SetInstrumentMismatchMode(c.mode);
    CheckObjectInstruments(folder, false);
    EXPECT_EQ(alerts().size(), c.answer ? 1u : 0u) << "the question comes once an operation";
    if (c.takesTrackInstrument) {
      // Both tracks of the new folder carry instrument 64, so taking the track's instrument turns
      // 400 into 64 and needs no new track.
      EXPECT_EQ(At(folder, first).Instrument(), 64);
      EXPECT_EQ(At(folder, second).Instrument(), 64);
      EXPECT_EQ(GetTrackCount(folder), 2);
    } else {
      EXPECT_EQ(At(folder, first).Instrument(), 400);
      // The two Launches started on different tracks, 1 and 2, yet share the one new track 3, as
      // they carry the same instrument.
      EXPECT_EQ(GetTrackCount(folder), 3);
      EXPECT_EQ(At(folder, first).Track(), 3);
      EXPECT_EQ(At(folder, second).Track(), 3);
    }
  }
}

// No instrument is changed here, so it is the true flag together with the selection that moves the
// Launch. The new track goes in at 2, the old track 3 becomes 4, and the pending position steps on
// to 3 so that a further insertion would land behind this one.
TEST_F(TrackObjectsTest, ReplaceFlagPutsSelectedObjectsOnANewTrackAtThePendingPosition) {
  int32_t folder = NewFolder(3);
  uint32_t moved = Place(folder, 1, 0);
  uint32_t below = Place(folder, 3, 0);
  At(folder, moved).Cell(0).SetSelected(true);
  SetPendingTrackInsert(2);
  CheckObjectInstruments(folder, true);
  ASSERT_EQ(GetTrackCount(folder), 4);
  EXPECT_EQ(At(folder, moved).Track(), 2);
  EXPECT_EQ(At(folder, below).Track(), 4) << "the later track's objects moved one down";
  EXPECT_EQ(PendingTrackInsert(), 3);
}

TEST_F(TrackObjectsTest, InsertAndDeleteRenumberLaterTracks) {
  int32_t folder = NewFolder(3);
  uint32_t one = Place(folder, 1, 0);
  uint32_t two = Place(folder, 2, 0);
  uint32_t three = Place(folder, 3, 0);
  // Inserting at 2 leaves track 1 alone and moves 2 to 3 and 3 to 4. With -1 the track is added at
  // the end, so no Launch changes its number. Deleting the empty track 2 then undoes the first
  // shift: 3 becomes 2 and 4 becomes 3.
  EXPECT_EQ(InsertTrackAndShiftObjects(folder, 2), 2);
  EXPECT_EQ(GetTrackCount(folder), 4);
  EXPECT_EQ(At(folder, one).Track(), 1);
  EXPECT_EQ(At(folder, two).Track(), 3);
  EXPECT_EQ(At(folder, three).Track(), 4);
  EXPECT_EQ(InsertTrackAndShiftObjects(folder, -1), 5);
  EXPECT_EQ(At(folder, three).Track(), 4);
  EXPECT_EQ(DeleteTrackAndRenumber(folder, 2), 0);
  EXPECT_EQ(GetTrackCount(folder), 4);
  EXPECT_EQ(At(folder, two).Track(), 2);
  EXPECT_EQ(At(folder, three).Track(), 3);
}

TEST_F(TrackObjectsTest, FindTrackWithInstrumentKeepsToTheRange) {
  int32_t folder = NewFolder(4);
  SetTrackInstrument(folder, 2, 72);
  SetTrackInstrument(folder, 4, 72);
  EXPECT_EQ(FindTrackWithInstrument(folder, 72, -5, 99), 2);
  EXPECT_EQ(FindTrackWithInstrument(folder, 73, 3, 99), 4) << "the low two bits do not count";
  EXPECT_EQ(FindTrackWithInstrument(folder, 72, 3, 3), -1);
  EXPECT_EQ(FindTrackWithInstrument(folder, 76, 1, 4), -1);
}

TEST_F(TrackObjectsTest, RefreshTakesInstrumentTrackBitAndLoopExtentFromTheFoldersTable) {
  int32_t folder = NewFolder(2);
  // Placed in list order: a placement in front of another moves it.
  uint32_t looped = Place(folder, 1, 0);
  uint32_t last = Place(folder, 2, 1);
  uint32_t next = Place(folder, 1, 3);
  SetTrackInstrument(folder, 1, 81);  // the low bits are cleared on the object
  // The track's flag shows up on its Launches as bit 0x10 of the mute byte, checked below for
  // track 2 (set) and track 1 (clear).
  TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 2)).SetFlags3(1);
  // Bit 0x02 marks a Launch as looped. Setting it does not work out an extent; the refresh does
  // that.
  At(folder, looped).SetFlags(At(folder, looped).Flags() | 0x02);
  At(folder, last).SetFlags(At(folder, last).Flags() | 0x02);
  RefreshObjectsFromTracks(folder);
  EXPECT_EQ(At(folder, looped).Instrument(), 80);
  EXPECT_EQ(At(folder, next).Instrument(), 80);
  EXPECT_EQ(At(folder, last).Mute() & 0x10, 0x10);
  EXPECT_EQ(At(folder, looped).Mute() & 0x10, 0);
  // The extent is a negative distance kept in an unsigned word: from bar 0 to bar 3 it is
  // -0x2D0000, stored as 0xFFD30000. The Launch at bar 1 does not end the loop, because it lies on
  // track 2.
  EXPECT_EQ(At(folder, looped).Cell(1).Word(), static_cast<uint32_t>(-3 * 0xF0000));
  EXPECT_EQ(At(folder, last).Cell(1).Word(), kLoopToEnd) << "nothing follows on track 2";
  EXPECT_EQ(At(folder, next).Cell(1).Word(), kLaunchCell1Word) << "an object that does not loop is left alone";
}

// The refresh finds every loop's extent in one pass: each looped Launch's
// extent is what a look-up of the next object on its track from behind it
// answers, with consecutive loops on a track, two Launches at one position
// (the shortest extent) and loops with nothing behind them.
TEST_F(TrackObjectsTest, EveryLoopReachesTheNextObjectOnItsTrack) {
  int32_t folder = NewFolder(3);
  struct Placed {
    int32_t track;
    int bar;
    bool looped;
  };
  // In order of position, so that no placement moves one made before it.
  const Placed placed[] = {{1, 0, true}, {2, 0, true},  {1, 1, true}, {3, 2, true}, {1, 2, false},
                           {2, 4, false}, {1, 5, true}, {1, 5, true}, {2, 6, true}};
  std::vector<uint32_t> offsets;
  for (const Placed& p : placed) offsets.push_back(Place(folder, p.track, p.bar));
  // The flags are set after all the placements, so the extents come from the single refresh below
  // and not from a Launch being made.
  for (size_t i = 0; i < offsets.size(); ++i)
    if (placed[i].looped) At(folder, offsets[i]).SetFlags(At(folder, offsets[i]).Flags() | 0x02);
  RefreshObjectsFromTracks(folder);
  EXPECT_EQ(At(folder, offsets[0]).Cell(1).Word(), static_cast<uint32_t>(-0xF0000)) << "track 1, bar 0 to bar 1";
  EXPECT_EQ(At(folder, offsets[1]).Cell(1).Word(), static_cast<uint32_t>(-4 * 0xF0000)) << "track 2, bar 0 to bar 4";
  EXPECT_EQ(At(folder, offsets[2]).Cell(1).Word(), static_cast<uint32_t>(-0xF0000)) << "a loop ends at any object";
  EXPECT_EQ(At(folder, offsets[3]).Cell(1).Word(), kLoopToEnd) << "nothing follows on track 3";
  // Two Launches share bar 5 on track 1. The first finds the second at distance 0, which is raised
  // to the least distance; the second has nothing behind it and runs to the end.
  EXPECT_EQ(At(folder, offsets[6]).Cell(1).Word(), static_cast<uint32_t>(-kMinLoopDistance)) << "one position";
  EXPECT_EQ(At(folder, offsets[7]).Cell(1).Word(), kLoopToEnd);
  EXPECT_EQ(At(folder, offsets[8]).Cell(1).Word(), kLoopToEnd);
  EXPECT_EQ(LastFoundObject(), 0u) << "the last loop's look-up found nothing";
  Ptr32 list = Events(folder);
  CellSpan span = ListSpan(list);
  int loops = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    LaunchRef launch(c);
    if (!(launch.Flags() & 0x02)) continue;
    ++loops;
    // The search starts at the event behind the loop, since starting at the loop itself would find
    // it again at distance 0. This repeats the refresh's answer by a separate look-up for each
    // loop.
    const int32_t next = NextObjectOnTrack(NextEvent(span, c), launch.TrackWord());
    const uint32_t expected =
        next == kNoNextObject
            ? kLoopToEnd
            : static_cast<uint32_t>(-std::max(kMinLoopDistance, next - PositionOfWord(CellWord(c))));
    EXPECT_EQ(launch.Cell(1).Word(), expected) << "the loop at " << (c - list);
  }
  // Guards the walk above: if it met no loops, its comparisons would pass without having checked
  // anything.
  EXPECT_EQ(loops, 7);
}

// Each Launch made refreshes only what it changes in a folder left as the
// Launch before it left it: made in any order, each set looped by its maker
// (without an edit) right after it was made, the folder ends as a whole
// refresh leaves it.
TEST_F(TrackObjectsTest, LaunchesMadeOneAtATimeLeaveTheFolderAsAWholeRefreshDoes) {
  int32_t folder = NewFolder(3);
  for (int k = 1; k <= 3; ++k) SetTrackInstrument(folder, k, static_cast<int16_t>(100 + 4 * k));
  TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 2)).SetFlags3(1);
  struct Made {
    int32_t track;
    int bar;
    bool looped;
  };
  const Made made[] = {
      {2, 7, false},  // the object the loop at bar 5 reaches, made long before it
      {1, 4, false},
      {1, 2, true},   // looped, made before bar 4 but behind it
      {2, 0, true},   {3, 1, false},
      {2, 3, false},  // reaches the loop of the one on track 2 at bar 0
      {1, 3, false},  // between the loop at bar 2 and bar 4
      {2, 3, true},   // at the position of another: behind it
      {3, 1, true},   {1, 6, true},
      {2, 5, true},   // looped when no other Launch follows on its track
      {3, 5, false},  // leaves the last loop of track 1 to the end
  };
  for (const Made& m : made) {
    // The bars come out of order, so a later placement can shift this Launch. The offset is
    // therefore used at once and not kept.
    uint32_t at = Place(folder, m.track, m.bar);
    if (m.looped) At(folder, at).SetFlags(At(folder, at).Flags() | 0x02);
  }
  Ptr32 list = Events(folder);
  CellSpan span = ListSpan(list);
  // Copies the raw bytes of the list, so that a difference in any cell shows up, not just in the
  // fields read further down. It reads through the span taken before the refresh.
  auto bytes = [&] {
    return std::vector<uint8_t>(host::HostPtr(span.begin), host::HostPtr(span.begin) + (span.end - span.begin));
  };
  const std::vector<uint8_t> left = bytes();
  RefreshObjectsFromTracks(folder);
  // The second copy still uses the old span, so the list must end where it did before the two
  // copies can be compared.
  ASSERT_EQ(ListSpan(Events(folder)).end, span.end);
  EXPECT_EQ(bytes(), left) << "a whole refresh changes nothing the Launches made left";
  // The loops by track and bar, in the list's order.
  struct Loop {
    int32_t track;
    int bar;
    uint32_t word;
  };
  // Worked from the table above. On track 2 the Launches lie at bars 0, 3, 3, 5 and 7: the loop at
  // 0 reaches 3, the one at 3 reaches 5 and the one at 5 reaches 7. On track 3 the loop at bar 1
  // reaches bar 5, four bars on.
  const std::vector<Loop> expected = {{2, 0, static_cast<uint32_t>(-3 * 0xF0000)},
                                      {3, 1, static_cast<uint32_t>(-4 * 0xF0000)},
                                      {1, 2, static_cast<uint32_t>(-0xF0000)},
                                      {2, 3, static_cast<uint32_t>(-2 * 0xF0000)},
                                      {2, 5, static_cast<uint32_t>(-2 * 0xF0000)},
                                      {1, 6, kLoopToEnd}};
  std::vector<Loop> loops;
  int trackBits = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    LaunchRef launch(c);
    // Tracks 1 to 3 were given 104, 108 and 112, so a Launch's instrument must follow from its
    // track number.
    EXPECT_EQ(launch.Instrument(), 100 + 4 * launch.Track());
    trackBits += (launch.Mute() & 0x10) != 0;
    if (launch.Flags() & 0x02)
      loops.push_back({launch.Track(), (PositionOfWord(CellWord(c)) - Origin()) / 0xF0000, launch.Cell(1).Word()});
  }
  ASSERT_EQ(loops.size(), expected.size());
  for (size_t i = 0; i < loops.size(); ++i) {
    EXPECT_EQ(loops[i].track, expected[i].track) << i;
    EXPECT_EQ(loops[i].bar, expected[i].bar) << i;
    EXPECT_EQ(loops[i].word, expected[i].word) << "the loop on track " << loops[i].track << " at bar " << loops[i].bar;
  }
  EXPECT_EQ(trackBits, 5) << "the Launches of track 2";
}

// An edit between two Launches made (the edit count moved) makes the next
// one refresh the whole folder and look for an old Launch again.
TEST_F(TrackObjectsTest, AnEditBeforeALaunchIsMadeRefreshesTheWholeFolder) {
  int32_t folder = NewFolder(2);
  uint32_t first = Place(folder, 1, 0);
  Place(folder, 2, 1);
  SetTrackInstrument(folder, 1, 132);
  // The edit count is moved by hand after the table was changed. The next Launch goes on track 2,
  // so the new instrument on track 1 can only come from a refresh of the whole folder.
  MarkSongEdited();
  Place(folder, 2, 2);
  EXPECT_EQ(At(folder, first).Instrument(), 132) << "the Launch on the track changed took its new instrument";
  // An old three-cell Launch put in by an edit gets its fourth cell when
  // the next Launch is made.
  const uint32_t at = static_cast<uint32_t>(Origin() + 3 * 0xF0000);
  Append(folder, {{at | 0x20u, 0}, {kLoopToEnd, 0}, {0x80000000u, 0}});
  // Three Launches lie before it, at bars 0, 1 and 2, so the old one is event 3. The Launch placed
  // next, at bar 4, goes behind it and leaves that number unchanged; the address is looked up
  // again because the list has grown.
  Ptr32 old = EventAt(folder, 3);
  ASSERT_EQ(CountEventCellsIn(ListSpan(Events(folder)), old), 3);
  Place(folder, 1, 4);
  EXPECT_EQ(CountEventCellsIn(ListSpan(Events(folder)), EventAt(folder, 3)), 4);
}

TEST_F(TrackObjectsTest, NextObjectOnTrackFindsLaunchesByTrackAndNotesByWordZero) {
  int32_t folder = NewFolder(2);
  Place(folder, 2, 1);
  uint32_t later = Place(folder, 1, 2);
  // The Launch at bar 1 comes first in the list but lies on track 2, so the answer is bar 2. The
  // search also leaves the address of what it found in LastFoundObject, and clears it to 0 when it
  // finds nothing.
  EXPECT_EQ(NextObjectOnTrack(Events(folder), TrackWord(1)), Origin() + 2 * 0xF0000);
  EXPECT_EQ(LastFoundObject(), Events(folder) + later);
  EXPECT_EQ(NextObjectOnTrack(Events(folder), TrackWord(3)), kNoNextObject);
  EXPECT_EQ(LastFoundObject(), 0u);
  // With a track word of 0 the search looks for notes. The first one has velocity 0 and is passed
  // over, so the position of the second is the answer.
  int32_t seq = NewSeqWith({Note(0x960000, 60, 0), Note(0x961000, 60, 90), Length(0x3C000)});
  EXPECT_EQ(NextObjectOnTrack(Events(seq), 0), 0x961000) << "a note-off is no note";
}

TEST_F(TrackObjectsTest, TwoSustainCyclesLengthenTheirNotesAndLeaveNoPedal) {
  const int32_t bar = 0x960000;
  int32_t seq = NewSeqWith({
      Note(bar, 60, 90), Length(0x1000),                 // under the first cycle
      Controller(bar + 0x800, 64, 127),                  // down
      Note(bar + 0x2000, 62, 90), Length(0x1000),        // under the first cycle
      Controller(bar + 0x4000, 64, 0),                   // up
      Note(bar + 0x5000, 64, 90), Length(0x1000),        // between the cycles: unchanged
      Controller(bar + 0x7000, 64, 100),                 // down
      Note(bar + 0x7100, 65, 90), Length(0x20000),       // ends after the up: unchanged
      Note(bar + 0x8000, 67, 90), Length(0x1000, 0x40),  // under the second cycle
      Controller(bar + 0xA000, 64, 0),                   // up
  });
  // A note still sounding when the pedal goes down, or begun while it is down, is held until the
  // pedal comes up. Key 60 starts at 0 and ends at 0x4000 instead of 0x1000; key 62 starts at
  // 0x2000 and gets length 0x2000; key 67 runs from 0x8000 to 0xA000. Key 65 already ends later
  // and must not be shortened.
  SustainToNoteLengths(seq);
  struct Expect {
    int key;
    int32_t length;
    uint8_t release;
  };
  std::vector<Expect> got;
  Ptr32 list = Events(seq);
  CellSpan span = ListSpan(list);
  int pedals = 0;
  for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
    if ((CellStatus(c) & 0xF0) == 0xB0) ++pedals;
    if ((CellStatus(c) & 0xF0) == 0x90) {
      // The cell after the note's own, six bytes on, holds its length, with the release velocity
      // in the low byte. Only the length may change.
      uint32_t w = CellWord(c + 6);
      got.push_back({Data1OfWord(CellData(c)), NoteLengthOfCell(w), static_cast<uint8_t>(w)});
    }
  }
  EXPECT_EQ(pedals, 0);
  ASSERT_EQ(got.size(), 5u);
  const Expect want[] = {{60, 0x4000, 0x80}, {62, 0x2000, 0x80}, {64, 0x1000, 0x80},
                         {65, 0x20000, 0x80}, {67, 0x2000, 0x40}};
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].key, want[i].key);
    EXPECT_EQ(got[i].length, want[i].length) << "key " << want[i].key;
    EXPECT_EQ(got[i].release, want[i].release) << "the release velocity stays";
  }
}

TEST_F(TrackObjectsTest, RecordingCutsTheLoopPlayingAcrossThePosition) {
  int32_t folder = NewFolder(2);
  SongHeaderRef h(song);
  h.SetRecordFolder(static_cast<int16_t>(folder));
  h.SetRecordTrack(1);
  uint32_t early = Place(folder, 1, 0);
  uint32_t other = Place(folder, 2, 0);
  uint32_t after = Place(folder, 1, 4);
  // All three are looped, so the two that must stay as they are would show a wrong cut. After the
  // refresh the early loop reaches from bar 0 to bar 4, across the record position at bar 2.
  for (uint32_t at : {early, other, after}) At(folder, at).SetFlags(At(folder, at).Flags() | 0x02);
  RefreshObjectsFromTracks(folder);
  // The song position two bars into the folder's time.
  int32_t start = SequenceRef(GetSeqPtr(folder)).AbsoluteStart();
  SongHeaderRef(song).SetPosition(start + 0x960000 + 2 * 0xF0000);
  StopLoopsAtRecordPosition();
  EXPECT_EQ(At(folder, early).Cell(1).Word(), static_cast<uint32_t>(-kRecordLoopCut));
  EXPECT_EQ(At(folder, other).Cell(1).Word(), kLoopToEnd) << "another track is left alone";
  EXPECT_EQ(At(folder, after).Cell(1).Word(), kLoopToEnd) << "a loop after the position is left alone";
}

class TrackCommandsTest : public TrackObjectsTest {
 protected:
  // The allocation returns a slot that holds the object's address. The number used by the track
  // table is looked up from that address.
  int32_t NewInstrument() {
    dirty();
    Ptr32 slot = AllocEnvironmentObject(0, -1, -1, 0);
    EndSongEdit();
    EXPECT_NE(slot, 0u);
    return FindObjectNumber(kEnvObjectList, host::Load32(slot));
  }
  // A new instrument that no track of the song's root folder names (its
  // default tracks name the first objects).
  int32_t NewUnusedInstrument() {
    // The upper bound lies far beyond the tracks there are, so the whole root folder is searched.
    // A negative number ends the loop and goes back to the caller.
    int32_t n = NewInstrument();
    while (n >= 0 && FindTrackWithInstrument(root, n, 1, 0x7FFF) > 0) n = NewInstrument();
    return n;
  }
  bool ObjectExists(int32_t n) { return GetObjectSlotState(n) == 0; }
};

TEST_F(TrackCommandsTest, DeleteTrackKeepsAnInstrumentAnotherTrackUses) {
  // These must be unused elsewhere: a track of the root folder naming one of them would keep it
  // alive and spoil the check that the last deletion removes it.
  int32_t shared = NewUnusedInstrument();
  int32_t alone = NewUnusedInstrument();
  int32_t folder = NewFolder(4);
  int32_t elsewhere = NewFolder(1);
  SetTrackInstrument(folder, 2, static_cast<int16_t>(alone));
  SetTrackInstrument(folder, 3, static_cast<int16_t>(alone));
  SetTrackInstrument(folder, 4, static_cast<int16_t>(shared));
  SetTrackInstrument(elsewhere, 1, static_cast<int16_t>(shared));
  testing::TestEditorWindow window(static_cast<int16_t>(folder));
  SetCurrentEditorWindow(window.address());
  // With this window current, each call takes the folder's last track: 4, then 3, then 2. The
  // fourth call finds only track 1 left and does nothing to the count.
  DeleteTrackCommand();  // the last track: its instrument lives on in another folder
  EXPECT_EQ(GetTrackCount(folder), 3);
  EXPECT_TRUE(ObjectExists(shared));
  DeleteTrackCommand();  // track 2 of the same folder still names it
  EXPECT_EQ(GetTrackCount(folder), 2);
  EXPECT_TRUE(ObjectExists(alone));
  DeleteTrackCommand();  // now no track names it
  EXPECT_EQ(GetTrackCount(folder), 1);
  EXPECT_FALSE(ObjectExists(alone));
  DeleteTrackCommand();  // the last remaining track stays
  EXPECT_EQ(GetTrackCount(folder), 1);
  EXPECT_EQ(GetUndoName(), std::string("Delete Track"));
  // The window object ends with this test, so the current window is cleared before it goes.
  SetCurrentEditorWindow(0);
}

TEST_F(TrackCommandsTest, NoOutputTrackIsRefused) {
  int32_t folder = NewFolder(2);
  // Instrument 0 on the last track, the one the command would take, makes it the no-output track.
  // The command answers with an alert and leaves the count at 2.
  SetTrackInstrument(folder, 2, 0);
  testing::TestEditorWindow window(static_cast<int16_t>(folder));
  SetCurrentEditorWindow(window.address());
  DeleteTrackCommand();
  SetCurrentEditorWindow(0);
  EXPECT_EQ(GetTrackCount(folder), 2);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("You cannot delete"), std::string::npos);
}

TEST_F(TrackCommandsTest, CreateTrackAfterTheRecordTrackCopiesItsInstrumentSettings) {
  int32_t model = NewInstrument();
  // The settings are given to the model before the command runs, since the new instrument is
  // compared with these values afterwards.
  Ptr32 object = GetEnvObject(model);
  InstrumentPartRef(object).SetPort(3);
  InstrumentPartRef(object).SetChannel(5);
  InstrumentPartRef(object).SetProgram(17);
  EnvObjectRef(object).SetIcon(52);
  int32_t folder = NewFolder(3);
  SetTrackInstrument(folder, 2, static_cast<int16_t>(model));
  uint32_t onThree = Place(folder, 3, 0);
  SongHeaderRef h(song);
  h.SetRecordFolder(static_cast<int16_t>(folder));
  h.SetRecordTrack(2);
  testing::TestEditorWindow window(static_cast<int16_t>(folder));
  SetCurrentEditorWindow(window.address());
  // The record track is 2, so the new track becomes 3 and the old track 3, with its Launch,
  // becomes 4. Recording moves on to the new track.
  CreateTrackCommand();
  SetCurrentEditorWindow(0);
  ASSERT_EQ(GetTrackCount(folder), 4);
  EXPECT_EQ(h.RecordTrack(), 3);
  EXPECT_EQ(At(folder, onThree).Track(), 4);
  int32_t made = TrackInstrument(folder, 3);
  // The new track must have an object of its own. If it named the model, the comparisons below
  // would only compare the model with itself.
  ASSERT_NE(made, model);
  Ptr32 fresh = GetEnvObject(made);
  ASSERT_NE(fresh, 0u);
  EXPECT_EQ(InstrumentPartRef(fresh).Port(), 3);
  EXPECT_EQ(InstrumentPartRef(fresh).Channel(), 5);
  EXPECT_EQ(InstrumentPartRef(fresh).Program(), 17);
  EXPECT_EQ(EnvObjectRef(fresh).Icon(), 52);
  EXPECT_EQ(EnvObjectRef(fresh).X(), 36);
  EXPECT_EQ(NoticesOf(CN_TRACKS).size(), 1u);
}

// The poll routine is a plain function with no room for data of its own, so the count lives in a
// static that the test can reset and read.
int& ButtonPolls() {
  static int polls = 0;
  return polls;
}

// The button stays down for the first two polls.
void ReleaseOnThirdPoll(InputState& state) { state.buttons = ++ButtonPolls() < 3 ? 1 : 0; }

TEST_F(TrackCommandsTest, CreateTrackWaitsForTheMouseButtonToComeUp) {
  int32_t folder = NewFolder(1);
  SongHeaderRef h(song);
  h.SetRecordFolder(static_cast<int16_t>(folder));
  h.SetRecordTrack(1);
  ButtonPolls() = 0;
  testing::TestEditorWindow window(static_cast<int16_t>(folder));
  SetCurrentEditorWindow(window.address());
  // The routine in place before is kept and put back after the command, so later tests do not poll
  // this one. The counter rises before it is compared: polls 1 and 2 report the button down, poll
  // 3 reports it up.
  MousePollRoutine previous = SetMousePollRoutine(&ReleaseOnThirdPoll);
  CreateTrackCommand();
  SetMousePollRoutine(previous);
  SetCurrentEditorWindow(0);
  EXPECT_EQ(GetTrackCount(folder), 2);
  EXPECT_EQ(ButtonPolls(), 3) << "polled until the button was up, and no longer";
}

}  // namespace
}  // namespace orvandel
