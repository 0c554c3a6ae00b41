/*
 * Builds small folders in the fixture's song, places sequences on their tracks as launches, runs
 * one flattening operation and reads the result back from the event lists. Place, Launches and
 * Notes are the common path: the first writes a launch, the others walk a folder or a sequence up
 * to its end marker. The operations covered are applying launch parameters to the notes, fixing
 * the quantize, turning a loop into copies and merging selected objects. Most of them work on
 * selected launches, so a test sets the selection before the call and fetches the launches again
 * after it.
 */
#include "song/launch_flattening.h"

#include <gtest/gtest.h>

#include <vector>

#include "song/launch_record.h"
#include "song/launches.h"
#include "song/object_placement.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Length;
using testing::Note;

// One bar as a distance between positions: 0xF0000 is 3840 ticks of 256 units.
constexpr int32_t kFlattenBar = 0xF0000;

class LaunchFlatteningTest : public testing::EventSongFixture {
 protected:
  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  Ptr32 Place(int32_t folder, int32_t sequence, int32_t track, int32_t bar) {
    // Bars count from 0 at the song's start offset, so bar 1 lands at Origin() + 0xF0000.
    Ptr32 launch = CreateSeqOnTrack(folder, Origin() + bar * kFlattenBar, sequence, track, false);
    EXPECT_NE(launch, 0u);
    return launch;
  }
  std::vector<Ptr32> Launches(int32_t folder) {
    std::vector<Ptr32> out;
    Ptr32 list = Events(folder);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      // Launches come out in list order, which the tests use as time order when they index the
      // result.
      if (CellStatus(c) == kStatusLaunch) out.push_back(c);
    }
    return out;
  }
  // Key and velocity of each note of a sequence.
  std::vector<std::pair<int, int>> Notes(int32_t sequence) {
    std::vector<std::pair<int, int>> out;
    Ptr32 list = Events(sequence);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      // Masking the low nibble accepts a note on any channel. A note with velocity 0 is listed
      // too.
      if ((CellStatus(c) & 0xF0) == 0x90) out.push_back({Data1OfWord(CellData(c)), Data2OfWord(CellData(c))});
    }
    return out;
  }
};

TEST_F(LaunchFlatteningTest, TransposedKeysFoldIntoTheOuterOctaves) {
  struct Case {
    int key, semitones, expected;
  };
  // A key outside 0 to 127 moves by whole octaves until it is back in range: 125 + 30 = 155 needs
  // three octaves down and gives 119, while 0 - 1 = -1 needs one up and gives 11.
  const Case cases[] = {{120, 12, 120}, {3, -12, 3}, {60, 5, 65}, {127, 1, 116}, {0, -1, 11}, {125, 30, 119}};
  for (const Case& c : cases) EXPECT_EQ(TransposeKey(c.key, c.semitones), c.expected) << c.key << " " << c.semitones;
}

TEST_F(LaunchFlatteningTest, NormalizingAppliesVelocityAndTransposeAndResetsTheLaunch) {
  struct Case {
    int velocity;
    int offset;
    int transpose;
    int expectedVelocity;
    int expectedKey;
  };
  // The velocity sum is held within 1 and 127: 120 + 20 = 140 becomes 127, and 120 - 127 = -7
  // becomes 1, since a note-on with velocity 0 would mean note off in MIDI. The key moves on its
  // own: 60 + 7 = 67 and 60 - 12 = 48.
  const Case cases[] = {{120, 20, 0, 127, 60}, {120, -127, 0, 1, 60}, {90, 5, 7, 95, 67}, {90, 0, -12, 90, 48}};
  for (const Case& c : cases) {
    // A new folder and sequence for each case keep Launches(folder)[0] the launch that was just
    // placed.
    int32_t folder = NewFolder(1);
    int32_t seq = NewSeqWith({Note(kPositionBar1, 60, c.velocity), Length(0x1000)});
    Ptr32 launch = Place(folder, seq, 1, 0);
    LaunchRef l(launch);
    l.SetVelocityOffset(static_cast<int8_t>(c.offset));
    l.SetTranspose(static_cast<int8_t>(c.transpose));
    // A gate of 9 differs from the expected 6, so the check below shows a reset and not an
    // untouched value.
    l.SetGate(9);
    SetCellSelected(launch, true);
    ApplyLaunchParameters(folder, kFlattenParameters | kFlattenDelay);
    auto notes = Notes(seq);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].second, c.expectedVelocity) << "case " << (&c - cases);
    EXPECT_EQ(notes[0].first, c.expectedKey) << "case " << (&c - cases);
    LaunchRef after(Launches(folder)[0]);
    EXPECT_EQ(after.VelocityOffset(), 0);
    EXPECT_EQ(after.Transpose(), 0);
    EXPECT_EQ(after.Gate(), 6);
    EXPECT_EQ(after.Dynamics(), 0x86);
  }
}

TEST_F(LaunchFlatteningTest, FixQuantizeClearsOffsetsAndPlaybackQuantizeOnly) {
  int32_t folder = NewFolder(1);
  // The five cells are note, length, note, note, length. The middle note has velocity 0 and no
  // length cell, so the length cells sit at indices 1 and 4.
  int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), {MakeNoteLengthCell(0x1000, 0x80), 0x0123},
                            Note(kPositionBar1 + 0x2000, 62, 0), Note(kPositionBar1 + 0x4000, 64, 70),
                            {MakeNoteLengthCell(0x1000, 0x80), 0x0077}});
  Ptr32 launch = Place(folder, seq, 1, 0);
  // The transposition is set only to show that this mode, unlike the parameter mode, leaves it on
  // the launch.
  LaunchRef(launch).SetTranspose(3);
  SetCellSelected(launch, true);
  SequenceRef h(GetSeqPtr(seq));
  h.SetQuantizeRange(40);
  h.SetSwing(9);
  h.SetQuantizeModifier(0x8001);
  h.SetQuantize(-3);
  std::vector<Cell> before = Cells(seq);
  ApplyLaunchParameters(folder, kFlattenFixQuantize);
  std::vector<Cell> after = Cells(seq);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].word, before[i].word) << i;
    bool lengthCell = i == 1 || i == 4;
    // Just the data half of a length cell is cleared (0x0123 and 0x0077 here); its word, with the
    // length, stays, as do the notes.
    EXPECT_EQ(after[i].data, lengthCell ? 0 : before[i].data) << i;
  }
  SequenceRef again(GetSeqPtr(seq));
  EXPECT_EQ(again.QuantizeRange(), 0);
  EXPECT_EQ(again.Swing(), 0);
  EXPECT_EQ(again.QuantizeModifier(), 0);
  EXPECT_EQ(again.Quantize(), -3) << "the quantize value itself stays";
  EXPECT_EQ(LaunchRef(Launches(folder)[0]).Transpose(), 3) << "nothing else changes";
}

TEST_F(LaunchFlatteningTest, LoopOfTwoBarsToTheEndOfANineBarFolder) {
  int32_t folder = NewFolder(1);
  SetSeqLength(GetSeqPtr(folder), 9 * kFlattenBar);
  int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  Ptr32 launch = Place(folder, seq, 1, 0);
  SetSeqLength(GetSeqPtr(seq), 2 * kFlattenBar);
  // Bit 0x02 of the flags makes the launch loop.
  LaunchRef(launch).SetFlags(LaunchRef(launch).Flags() | 0x02);
  LaunchRef(launch).Cell(1).SetWord(0x81000000u);
  // The launch is named by its byte offset in the folder's list, not by its address, so the offset
  // still fits if the list moves.
  LoopToCopies(folder, launch - Events(folder), false);
  std::vector<Ptr32> launches = Launches(folder);
  ASSERT_EQ(launches.size(), 5u);
  // Nine bars hold four whole passes of two bars, starting at bars 0, 2, 4 and 6. The fifth starts
  // at bar 8 and is cut to the one bar left.
  const int32_t lengths[] = {2, 2, 2, 2, 1};
  for (size_t k = 0; k < launches.size(); ++k) {
    LaunchRef l(launches[k]);
    EXPECT_EQ(PositionOfWord(CellWord(launches[k])), Origin() + static_cast<int32_t>(2 * k) * kFlattenBar) << k;
    EXPECT_EQ(GetSeqLength(l.Sequence()), lengths[k] * kFlattenBar) << k;
    EXPECT_EQ(l.Flags() & 0x02, 0) << "no copy loops";
    if (k > 0) {
      EXPECT_NE(l.Sequence(), seq) << "each copy plays a sequence of its own";
    }
    EXPECT_EQ(Notes(l.Sequence()).size(), 1u);
  }
}

TEST_F(LaunchFlatteningTest, MergingTwoObjectsTransposedAlikeKeepsTheTransposition) {
  int32_t folder = NewFolder(1);
  int32_t a = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  int32_t b = NewSeqWith({Note(kPositionBar1, 62, 90), Length(0x1000)});
  for (auto [seq, bar] : {std::pair{a, 0}, std::pair{b, 1}}) {
    Ptr32 l = Place(folder, seq, 1, bar);
    // Each sequence is one bar long and they start at bars 0 and 1, so the merged sequence spans
    // two bars without a gap.
    SetSeqLength(GetSeqPtr(seq), kFlattenBar);
    LaunchRef(l).SetTranspose(5);
    SetCellSelected(l, true);
  }
  MergeSelectedObjects(folder, true, false);
  std::vector<Ptr32> launches = Launches(folder);
  ASSERT_EQ(launches.size(), 1u);
  LaunchRef merged(launches[0]);
  // The common +5 stays on the merged launch, so the notes must keep their keys: key 60 sounds as
  // 65, and writing 65 into the note as well would transpose it twice.
  EXPECT_EQ(merged.Transpose(), 5);
  auto notes = Notes(merged.Sequence());
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].first, 60) << "the notes are not transposed";
  EXPECT_EQ(notes[1].first, 62);
  EXPECT_EQ(GetSeqLength(merged.Sequence()), 2 * kFlattenBar);
}

TEST_F(LaunchFlatteningTest, MergingObjectsTransposedDifferentlyWritesTheTranspositionIntoTheNotes) {
  int32_t folder = NewFolder(1);
  int32_t a = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  int32_t b = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  int t = 2;
  for (auto [seq, bar] : {std::pair{a, 0}, std::pair{b, 1}}) {
    Ptr32 l = Place(folder, seq, 1, bar);
    SetSeqLength(GetSeqPtr(seq), kFlattenBar);
    // The first launch gets +2 and the second +5. One launch can't hold both, so the keys become
    // 60 + 2 = 62 and 60 + 5 = 65 and the merged launch goes back to 0.
    LaunchRef(l).SetTranspose(static_cast<int8_t>(t));
    t += 3;
    SetCellSelected(l, true);
  }
  MergeSelectedObjects(folder, true, false);
  std::vector<Ptr32> launches = Launches(folder);
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(LaunchRef(launches[0]).Transpose(), 0);
  auto notes = Notes(LaunchRef(launches[0]).Sequence());
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].first, 62);
  EXPECT_EQ(notes[1].first, 65);
}

TEST_F(LaunchFlatteningTest, MergingAFolderAndASequenceAsksWhetherToContinue) {
  for (int answer : {1, 2}) {
    // With one object of the first kind left, there is nothing to merge
    // whatever the answer; the question comes either way.
    int32_t folder = NewFolder(1);
    int32_t seq = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
    int32_t inner = NewFolder(1);
    Ptr32 l = Place(folder, seq, 1, 0);
    SetCellSelected(l, true);
    Ptr32 f = Place(folder, inner, 1, 1);
    SetCellSelected(f, true);
    alerts().clear();
    // The answer has to be set before the merge, which asks its question during the call.
    Answer(answer);
    MergeSelectedObjects(folder, false, false);
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_NE(alerts()[0].find("cannot be merged"), std::string::npos);
    EXPECT_EQ(Launches(folder).size(), 2u);
  }
  // Two sequences and a folder: Continue merges the two sequences.
  int32_t folder = NewFolder(1);
  int32_t a = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  int32_t b = NewSeqWith({Note(kPositionBar1, 62, 90), Length(0x1000)});
  int32_t inner = NewFolder(1);
  // The sequences lie at bars 0 and 1 and the folder at bar 2, so two objects of the first kind
  // remain once the folder is left out.
  for (auto [seq, bar] : {std::pair{a, 0}, std::pair{b, 1}, std::pair{inner, 2}}) {
    Ptr32 l = Place(folder, seq, 1, bar);
    SetSeqLength(GetSeqPtr(seq), kFlattenBar);
    SetCellSelected(l, true);
  }
  alerts().clear();
  // Answer 1 is Continue.
  Answer(1);
  MergeSelectedObjects(folder, false, false);
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_EQ(Launches(folder).size(), 2u) << "the two sequences became one, the folder stays";
}

}  // namespace
}  // namespace orvandel
