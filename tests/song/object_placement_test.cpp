/*
 * Runs edits on objects, that is on Launch cells in a folder's event list that play a sequence,
 * and checks measuring, fitting, cutting, packing, cropping and adapting them. A test typically
 * builds sequences from literal cells, puts them on a track with Place(), sets length and
 * selection, calls the operation and then reads the lists back with Launches() and NotesOf().
 * Events in a sequence are positioned from kPositionBar1, and the Launch adds where the object
 * stands in the song, so a moved object needs its events shifted the other way to sound at the
 * same time. Answers to questions live outside the fixture and are set or reset around the calls.
 */
#include "song/object_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "song/arrangement_compile.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Controller;
using testing::Length;
using testing::Note;

// 0xF0000 is 3840 * 256, so a bar holds 3840 of the ticks below. The low eight bits of an event
// word carry the status, which is why positions move in steps of 256.
constexpr int32_t kPlacementBar = 0xF0000;
constexpr int32_t kPlacementTick = 256;

class ObjectPlacementTest : public testing::EventSongFixture {
 protected:
  // The overlap and adapt answers are not members of the fixture, so an answer left set could
  // reach the next test and keep its question from being asked.
  void TearDown() override {
    SetOverlapAnswer(kOverlapAsk);
    ResetAdaptAnswer();
    testing::EventSongFixture::TearDown();
  }
  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // Places a sequence `bar` whole bars after the song's start offset, so bar 0 is the start
  // itself. The check is an EXPECT because gtest's ASSERT macros return no value and cannot stand
  // in a function with a result; after a failure the caller still gets the null.
  Ptr32 Place(int32_t folder, int32_t sequence, int32_t track, int32_t bar) {
    Ptr32 launch = CreateSeqOnTrack(folder, Origin() + bar * kPlacementBar, sequence, track, false);
    EXPECT_NE(launch, 0u);
    return launch;
  }
  // The Launches of a folder in list order.
  std::vector<Ptr32> Launches(int32_t folder) {
    std::vector<Ptr32> out;
    Ptr32 list = Events(folder);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) == kStatusLaunch) out.push_back(c);
    }
    return out;
  }
  struct NoteSeen {
    int32_t position;
    int32_t length;
  };
  std::vector<NoteSeen> NotesOf(int32_t sequence) {
    std::vector<NoteSeen> out;
    Ptr32 list = Events(sequence);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      // The mask takes notes of every channel. A note's length is in the next cell, six bytes on,
      // so this expects a length cell behind each note; without one it would read the following
      // event as a length.
      if ((CellStatus(c) & 0xF0) == 0x90) out.push_back({PositionOfWord(CellWord(c)), NoteLengthOfCell(CellWord(c + 6))});
    }
    return out;
  }
};

// ContentFirstPosition() takes no argument and tells what the latest ContentEnd() met, so it must
// be read before the next measurement. Ends count from bar 1, while first positions are absolute.
TEST_F(ObjectPlacementTest, ContentEndCountsNoteLengthsLaunchesAndTheQuarterMinimum) {
  struct Case {
    std::vector<Cell> cells;
    bool all;
    int32_t end;
    int32_t first;
  };
  const int32_t b1 = kPositionBar1;
  // In the second case 0x1000 + 0x2000 = 0x3000 is below the minimum, so the minimum comes back,
  // yet the first position is still the note's. In the third, 0xF0000 + 0x30000 gives 0x120000.
  // The controller has no length and counts by its position, where 0x1234 becomes 0x1200 because
  // the low byte belongs to the status.
  const Case cases[] = {
      {{}, true, kMinContentEnd, b1},
      {{Note(b1 + 0x1000, 60, 90), Length(0x2000)}, true, kMinContentEnd, b1 + 0x1000},
      {{Note(b1 + kPlacementBar, 60, 90), Length(0x30000)}, true, kPlacementBar + 0x30000, b1 + kPlacementBar},
      {{Controller(b1 + 2 * kPlacementBar + 0x1234, 7, 1)}, true, 2 * kPlacementBar + 0x1200, b1 + 2 * kPlacementBar + 0x1200},
      // Only the selected ones: the unselected later note does not count.
      {{Note(b1, 60, 90, true), Length(0x80000), Note(b1 + 3 * kPlacementBar, 62, 90), Length(0x100)}, false, 0x80000, b1},
  };
  for (const Case& c : cases) {
    int32_t seq = NewSeqWith(c.cells);
    EXPECT_EQ(ContentEnd(seq, c.all), c.end) << "case " << (&c - cases);
    EXPECT_EQ(ContentFirstPosition(), c.first) << "case " << (&c - cases);
  }
  // Ignoring note lengths counts a note by its position.
  int32_t seq = NewSeqWith({Note(b1 + kPlacementBar, 60, 90), Length(0x30000)});
  // This is a switch set ahead of the call, not an argument of it, so it is turned off again
  // before the next measurement.
  IgnoreNoteLengths(true);
  EXPECT_EQ(ContentEnd(seq, true), kPlacementBar);
  IgnoreNoteLengths(false);
  // A Launch counts with the length of what it plays, from its position.
  int32_t folder = NewFolder(1);
  int32_t played = NewSeqWith({Note(b1, 60, 90), Length(0x1000)});
  Place(folder, played, 1, 2);
  // The Launch stands at bar 2 and now plays 3 bars, which gives 5. Its only note ends after
  // 0x1000, so the expected end can come only from the sequence length.
  SetSeqLength(GetSeqPtr(played), 3 * kPlacementBar);
  EXPECT_EQ(ContentEnd(folder, true), 5 * kPlacementBar);
  EXPECT_EQ(ContentFirstPosition(), b1 + 2 * kPlacementBar);
}

// The last argument of FitSeqLength chooses the grid. With 1 the content end of 1.5 bars goes up
// to 2 bars; with 2 an end of 0x3C000 + 0x100, just past one beat, goes up to two beats, 0x78000.
TEST_F(ObjectPlacementTest, FitSeqLengthSnapsTheContentEndUpToTheGrid) {
  int32_t folder = NewFolder(1);
  int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(kPlacementBar + kPlacementBar / 2)});
  Ptr32 launch = Place(folder, seq, 1, 1);
  EXPECT_EQ(FitSeqLength(folder, launch, 1), 2 * kPlacementBar);
  EXPECT_EQ(GetSeqLength(seq), 2 * kPlacementBar);
  int32_t folded = NewSeqWith({Note(kPositionBar1, 60, 90), Length(kPlacementBar / 4 + 0x100)});
  launch = Place(folder, folded, 1, 3);
  EXPECT_EQ(FitSeqLength(folder, launch, 2), kPlacementBar / 2) << "beats: up to the next beat";
  EXPECT_EQ(FitSeqLength(folder, Events(seq) , 1), -1) << "a note is no Launch";
  // A looped object keeps its length.
  int32_t looped = NewSeqWith({Note(kPositionBar1, 60, 90), Length(3 * kPlacementBar)});
  launch = Place(folder, looped, 1, 6);
  // Bit 0x02 of the Launch flags marks the loop. The length is read before the call instead of
  // being written as a number, since the test needs only that it does not change, though the
  // content is three bars long.
  LaunchRef(launch).SetFlags(LaunchRef(launch).Flags() | 0x02);
  int32_t before = GetSeqLength(looped);
  FitSeqLength(folder, launch, 1);
  EXPECT_EQ(GetSeqLength(looped), before);
}

// The note of key 60 starts 100 ticks before the cut and lasts 480, so 380 ticks lie behind it.
// Splitting gives 100 and 380, shortening drops the 380, and keeping leaves 480. The note of key
// 64 starts one tick after the cut and is left out of the comparison by its key.
TEST_F(ObjectPlacementTest, CutNotesSplitsShortensOrKeepsByTheAnswer) {
  const int32_t cut = kPositionBar1 + kPlacementBar;
  struct Case {
    int answer;  // 0: no question (split without asking)
    int flags;
    std::vector<int32_t> lengths;  // of the notes of key 60, in list order
  };
  const Case cases[] = {
      {0, kCutAllNotes, {100 * kPlacementTick, 380 * kPlacementTick}},
      {2, kCutAllNotes | kCutUseAnswer, {100 * kPlacementTick}},               // Shorten
      {3, kCutAllNotes | kCutUseAnswer, {100 * kPlacementTick, 380 * kPlacementTick}},  // Split
      {1, kCutAllNotes | kCutUseAnswer, {480 * kPlacementTick}},               // Keep
  };
  for (const Case& c : cases) {
    int32_t seq = NewSeqWith({Note(cut - 100 * kPlacementTick, 60, 90), Length(480 * kPlacementTick, 0x45), Note(cut + kPlacementTick, 64, 80),
                              Length(0x1000)});
    alerts().clear();
    // Back to asking for each case, so that the one alert expected below does not depend on how an
    // earlier case was answered.
    SetOverlapAnswer(kOverlapAsk);
    if (c.answer) Answer(c.answer);
    CutNotesAtPosition(kSequenceList, seq, cut, c.flags);
    EXPECT_EQ(alerts().size(), c.answer ? 1u : 0u);
    std::vector<int32_t> lengths;
    std::vector<int32_t> positions;
    Ptr32 list = Events(seq);
    CellSpan span = ListSpan(list);
    for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
      if ((CellStatus(e) & 0xF0) == 0x90 && Data1OfWord(CellData(e)) == 60) {
        lengths.push_back(NoteLengthOfCell(CellWord(e + 6)));
        positions.push_back(PositionOfWord(CellWord(e)));
        // The low byte of a length word is separate from the length, and a split must copy it to
        // the new second note too.
        EXPECT_EQ(CellWord(e + 6) & 0xFF, 0x45u) << "the release velocity stays";
      }
    }
    EXPECT_EQ(lengths, c.lengths) << "case " << (&c - cases);
    if (lengths.size() == 2) {
      EXPECT_EQ(positions[1], cut) << "the rest starts at the cut";
    }
  }
}

// The object covers bars 1 to 5 with one note in each bar. The first cut falls one bar into it,
// and repeating the cut at that distance leaves four pieces at bars 1, 2, 3 and 4, each with its
// own sequence.
TEST_F(ObjectPlacementTest, ScissorsWithRepeatCutAFourBarObjectIntoFourBars) {
  int32_t folder = NewFolder(2);
  std::vector<Cell> cells;
  for (int bar = 0; bar < 4; ++bar) {
    cells.push_back(Note(kPositionBar1 + bar * kPlacementBar + 0x1000, 60 + bar, 90));
    cells.push_back(Length(0x2000));
  }
  int32_t seq = NewSeqWith(cells);
  Ptr32 launch = Place(folder, seq, 2, 1);
  SetSeqLength(GetSeqPtr(seq), 4 * kPlacementBar);
  SetCellSelected(launch, true);
  // The cut at the object's second bar, in the folder's event time.
  int32_t cut = kPositionBar1 + 2 * kPlacementBar;
  SplitAtPosition(kSequenceList, folder, cut, kSplitRepeat | kSplitSelectRight, 1, 0);
  std::vector<Ptr32> launches = Launches(folder);
  ASSERT_EQ(launches.size(), 4u);
  for (size_t k = 0; k < launches.size(); ++k) {
    LaunchRef l(launches[k]);
    EXPECT_EQ(PositionOfWord(CellWord(launches[k])), Origin() + static_cast<int32_t>(k + 1) * kPlacementBar) << k;
    EXPECT_EQ(GetSeqLength(l.Sequence()), kPlacementBar) << k;
    EXPECT_EQ(l.Track(), 2) << k;
    std::vector<NoteSeen> notes = NotesOf(l.Sequence());
    ASSERT_EQ(notes.size(), 1u) << k;
    // A piece's events are shifted back by the distance its start moved. The third note was at 2
    // bars + 0x1000 in the object; its piece starts two bars later, so the note now stands at
    // 0x1000.
    EXPECT_EQ(notes[0].position, kPositionBar1 + 0x1000) << "each note keeps its song time";
  }
}

// Both objects lie across the cut at bar 2, the selected one from 0 to 4 and the other from 1 to
// 5. Only the selected one is divided, which makes three Launches in all.
TEST_F(ObjectPlacementTest, ScissorsWithoutRepeatSplitOnceAndLeaveUnselectedObjects) {
  int32_t folder = NewFolder(1);
  int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000), Note(kPositionBar1 + 3 * kPlacementBar, 62, 90),
                            Length(0x1000)});
  int32_t other = NewSeqWith({Note(kPositionBar1, 64, 90), Length(0x1000)});
  Ptr32 launch = Place(folder, seq, 1, 0);
  SetSeqLength(GetSeqPtr(seq), 4 * kPlacementBar);
  SetCellSelected(launch, true);
  Place(folder, other, 1, 1);
  SetSeqLength(GetSeqPtr(other), 4 * kPlacementBar);
  SplitAtPosition(kSequenceList, folder, kPositionBar1 + 2 * kPlacementBar, 0, 1, 0);
  std::vector<Ptr32> launches = Launches(folder);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(GetSeqLength(seq), 2 * kPlacementBar);
  EXPECT_EQ(GetSeqLength(other), 4 * kPlacementBar) << "an unselected object is not cut";
  // The list is ordered by position, with starts at bars 0, 1 and 2, so the new right half is the
  // last entry. Its note was at bar 3 of the whole and is at bar 1 of the half.
  Ptr32 right = launches.back();
  EXPECT_EQ(PositionOfWord(CellWord(right)), Origin() + 2 * kPlacementBar);
  EXPECT_FALSE(IsCellSelected(right));
  std::vector<NoteSeen> notes = NotesOf(LaunchRef(right).Sequence());
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0].position, kPositionBar1 + kPlacementBar);
  EXPECT_EQ(NotesOf(seq).size(), 1u);
}

// The objects start at bars 1, 2 and 4 and last a bar each, so the pack runs from 1 to 5 and is 4
// bars long, with the empty bar 3 kept. The last object's note lands at 4 - 1 = 3 bars.
TEST_F(ObjectPlacementTest, PackingThreeObjectsOfOneTrackSpansFirstStartToLastEnd) {
  int32_t folder = NewFolder(1);
  SongHeaderRef(song).SetRecordTrack(1);
  int32_t a = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  int32_t b = NewSeqWith({Note(kPositionBar1 + 0x2000, 62, 90), Length(0x1000)});
  int32_t c = NewSeqWith({Note(kPositionBar1, 64, 90), Length(0x1000)});
  for (auto [seq, bar] : {std::pair{a, 1}, std::pair{b, 2}, std::pair{c, 4}}) {
    Ptr32 l = Place(folder, seq, 1, bar);
    SetSeqLength(GetSeqPtr(seq), kPlacementBar);
    SetCellSelected(l, true);
  }
  int32_t made = PackLaunches(kSequenceList, folder, true, false, false);
  ASSERT_GT(made, 0);
  std::vector<Ptr32> launches = Launches(folder);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(LaunchRef(launches[0]).Sequence(), made);
  EXPECT_EQ(PositionOfWord(CellWord(launches[0])), Origin() + kPlacementBar);
  EXPECT_EQ(GetSeqLength(made), 4 * kPlacementBar);
  std::vector<NoteSeen> notes = NotesOf(made);
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].position, kPositionBar1);
  EXPECT_EQ(notes[1].position, kPositionBar1 + kPlacementBar + 0x2000);
  EXPECT_EQ(notes[2].position, kPositionBar1 + 3 * kPlacementBar);
}

// The second data byte numbers the controllers 1 to 4. A quarter is 0x3C000, so with bar 1 at
// 0x960000 the limit is 0x924000, and an event exactly there stays. The end is exclusive: the
// event one full bar after the start goes.
TEST_F(ObjectPlacementTest, CropRemovesEventsBeforeAQuarterAheadAndFromTheEnd) {
  int32_t folder = NewFolder(1);
  int32_t seq = NewSeqWith({Controller(0x900000, 7, 1), Controller(0x924000, 7, 2),
                            Controller(kPositionBar1 + 0x1000, 7, 3), Controller(kPositionBar1 + kPlacementBar, 7, 4)});
  Ptr32 launch = Place(folder, seq, 1, 2);
  SetSeqLength(GetSeqPtr(seq), kPlacementBar);
  SetCellSelected(launch, true);
  SequenceRef(GetSeqPtr(seq)).SetParent(folder);
  CropSeqsToBorders(folder);
  std::vector<int> kept;
  Ptr32 list = Events(seq);
  CellSpan span = ListSpan(list);
  for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) kept.push_back(Data2OfWord(CellData(e)));
  EXPECT_EQ(kept, (std::vector<int>{2, 3}));
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

// Inherits the placing helpers and the TearDown that resets the adapt answer.
class AdaptSizeTest : public ObjectPlacementTest {};

TEST_F(AdaptSizeTest, EventsBeforeTheStartMoveTheObjectEarlierAfterAdapt) {
  const int32_t bar = 0xF0000;
  int32_t seq = NewSeqWith({Controller(kPositionBar1 - 2 * bar, 7, 1), Note(kPositionBar1, 60, 90), Length(0x1000)});
  Place(root, seq, 1, 4);
  SetSeqLength(GetSeqPtr(seq), bar);
  CompileArrangement();
  // The sequence is made once, outside the loop, so the order of the cases matters: Cancel comes
  // first and must leave everything for Adapt to start from. Adapt then moves the Launch from bar
  // 4 to bar 2 and the events two bars later, which keeps their song time.
  struct Case {
    int answer;
    int32_t startBar;
    int32_t firstEvent;
  };
  // Cancel leaves everything; Adapt moves the object two bars earlier with
  // its events at their song time.
  for (Case c : {Case{1, 4, kPositionBar1 - 2 * bar}, Case{2, 2, kPositionBar1}}) {
    ResetAdaptAnswer();
    alerts().clear();
    Answer(c.answer);
    AdaptSeqSize(seq, 1, true);
    size_t questions = 0;
    // Only alerts with this text are counted, so a different message would not spoil the count.
    for (const std::string& a : alerts()) questions += a.find("Adapt Size?") != std::string::npos ? 1 : 0;
    EXPECT_EQ(questions, 1u) << "one question; the parent is adapted without one";
    Ptr32 l = FindLaunchOfSeq(Events(root), seq);
    ASSERT_NE(l, 0u);
    EXPECT_EQ(PositionOfWord(CellWord(l)), Origin() + c.startBar * bar) << "answer " << c.answer;
    EXPECT_EQ(PositionOfWord(CellWord(Events(seq))), c.firstEvent) << "answer " << c.answer;
  }
}

// The sequence is one bar long and the controller lies 0x1000 past its end, so the length goes up
// to the next whole bar, 2.
TEST_F(AdaptSizeTest, ContentBeyondTheEndGrowsTheSequenceToTheNextBar) {
  const int32_t bar = 0xF0000;
  int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000), Controller(kPositionBar1 + bar + 0x1000, 7, 1)});
  Place(root, seq, 1, 1);
  SetSeqLength(GetSeqPtr(seq), bar);
  CompileArrangement();
  AdaptSeqSize(seq, 0, false);
  EXPECT_EQ(GetSeqLength(seq), 2 * bar) << "mode 0 asks nothing";
  EXPECT_TRUE(alerts().empty());
}

}  // namespace
}  // namespace orvandel
