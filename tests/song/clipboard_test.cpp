/*
 * Checks that events and Launches survive being copied, cut and pasted between sequences, folders
 * and songs. A test builds sequences with some cells selected, runs a clipboard call on a sequence
 * number, and then walks the event lists again to see what arrived and what stayed. The clipboard
 * image outlives a single call and is shared by all tests, so it is reset around each one. Pasted
 * Launches are followed through the sequence numbers they carry, because a paste may give them new
 * sequences.
 */
#include "song/clipboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "song/environment_objects.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/pending_sequence_update.h"
#include "song/song_header.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Length;
using testing::Note;

// Length of one 4/4 bar in song positions, the same value as kBar in bar_positions.h.
constexpr int32_t kClipBar = 0xF0000;

class ClipboardTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    testing::EventSongFixture::SetUp();
    ResetClipboardForTesting();
  }
  // Undoes SetUp in reverse order, so the clipboard is emptied while the song fixture still
  // stands.
  void TearDown() override {
    ResetClipboardForTesting();
    testing::EventSongFixture::TearDown();
  }
  // Start of the song, where these tests place their first Launch. Launch positions are compared
  // with it, while notes inside a sequence count from kPositionBar1.
  int32_t Origin() { return SongHeaderRef(song).StartOffset(); }
  // Returns positions in list order, unsorted, so a caller can also check the order of the cells.
  // The mask drops the channel, so a note counts on whichever channel it is.
  std::vector<int32_t> NotePositions(int32_t sequence) {
    std::vector<int32_t> out;
    Ptr32 list = Events(sequence);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      if ((CellStatus(c) & 0xF0) == 0x90) out.push_back(PositionOfWord(CellWord(c)));
    }
    return out;
  }
  // The results are addresses of cells inside the folder's list. Collect them again after an edit,
  // since inserting or removing cells can shift the others.
  std::vector<Ptr32> Launches(int32_t folder) {
    std::vector<Ptr32> out;
    Ptr32 list = Events(folder);
    CellSpan span = ListSpan(list);
    for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellStatus(c) == kStatusLaunch) out.push_back(c);
    }
    return out;
  }
};

TEST_F(ClipboardTest, NotesPastedWithoutPositionKeepTheirSongPositions) {
  const int32_t b = kPositionBar1;
  // The last argument of Note selects the cell. The third note is left unselected and must not
  // reach the clipboard.
  int32_t from = NewSeqWith({Note(b, 60, 90, true), Length(0x1000), Note(b + 0x3000, 62, 90, true), Length(0x1000),
                             Note(b + 0x6000, 64, 90), Length(0x1000)});
  int32_t to = NewSeqWith({Note(b, 48, 90), Length(0x1000)});
  // A note sounds at its sequence's start plus its distance from kPositionBar1, so the first one
  // sounds at bar 5. The target starts at bar 9, 8 - 4 = 4 bars later, so the pasted cell has to
  // read b - 4 * kClipBar to sound at the same moment.
  SequenceRef(GetSeqPtr(from)).SetAbsoluteStart(4 * kClipBar);  // bar 5
  SequenceRef(GetSeqPtr(to)).SetAbsoluteStart(8 * kClipBar);    // bar 9
  ASSERT_EQ(CopySeqToClipboard(from), 0);
  EXPECT_EQ(ClipboardKind(), kClipEvents);
  EXPECT_EQ(ClipboardHoldsEvents(HandleData(ClipboardImageHandle())), 1);
  PasteSeqEvents(to);
  std::vector<int32_t> positions = NotePositions(to);
  std::sort(positions.begin(), positions.end());
  EXPECT_EQ(positions, (std::vector<int32_t>{b - 4 * kClipBar, b - 4 * kClipBar + 0x3000, b}))
      << "four bars before the target's start in its own time";
  EXPECT_EQ(NotePositions(from).size(), 3u) << "a copy leaves the source";
  // A second paste brings the same again: a paste does not change the clipboard.
  PasteSeqEvents(to);
  // Three notes after the first paste plus the same two again.
  EXPECT_EQ(NotePositions(to).size(), 5u);
}

TEST_F(ClipboardTest, PasteSortsASequenceEditedDuringPlayback) {
  const int32_t b = kPositionBar1;
  int32_t from = NewSeqWith({Note(b, 60, 90, true), Length(0x1000)});
  int32_t to = NewSeqWith({});
  // Left out of time order by an edit while the song played.
  int32_t edited = NewSeqWith({Note(b + 0x3000, 64, 90), Length(0x1000), Note(b, 62, 90), Length(0x1000)});
  // Clears what an earlier test may have left, so that the update found pending is the one set on
  // the next line.
  ResetPendingSequenceUpdate();
  SetPendingSequenceUpdate(edited, kPendingInSequenceList, 0);
  ASSERT_EQ(CopySeqToClipboard(from), 0);
  PasteSeqEvents(to);
  EXPECT_EQ(PendingSequenceUpdate(), 0) << "nothing left for the idle poll";
  // Compared without sorting, because NotePositions keeps list order: before the paste the list
  // read b + 0x3000, then b.
  EXPECT_EQ(NotePositions(edited), (std::vector<int32_t>{b, b + 0x3000}));
  EXPECT_EQ(NotePositions(to), (std::vector<int32_t>{b}));
  // The pending update is not part of the clipboard, so this fixture's own TearDown does not reset
  // it.
  ResetPendingSequenceUpdate();
}

TEST_F(ClipboardTest, CopyOfNothingEmptiesTheClipboardAndThePasteAlerts) {
  int32_t from = NewSeqWith({Note(kPositionBar1, 60, 90, true), Length(0x1000)});
  // The same note as above but unselected, which leaves the copy nothing to take.
  int32_t nothing = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  ASSERT_EQ(CopySeqToClipboard(from), 0);
  ASSERT_NE(ClipboardImageHandle(), 0u);
  // A copy that finds nothing returns -1 and also drops the image of the copy before it, so an old
  // selection cannot be pasted by mistake.
  EXPECT_EQ(CopySeqToClipboard(nothing), -1);
  EXPECT_EQ(ClipboardImageHandle(), 0u);
  EXPECT_EQ(ClipboardKind(), kClipNothing);
  // Without an image there is nothing to paste; with one of another kind
  // the paste alerts.
  PasteSeqEvents(nothing);
  EXPECT_TRUE(alerts().empty());
  ASSERT_EQ(CopySeqToClipboard(from), 0);
  // The image holds events while tempo data is asked for. This mismatch alerts, unlike the paste
  // without an image above.
  PasteFromClipboard(kClipTempo, 0, -1, -1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_NE(alerts()[0].find("No matching data"), std::string::npos);
}

TEST_F(ClipboardTest, CutRemovesTheCopiedEventsAndLaunchesWithTheirSequences) {
  int32_t folder = NewFolder(1);
  int32_t played = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  Ptr32 launch = CreateSeqOnTrack(folder, Origin(), played, 1, false);
  SetCellSelected(launch, true);
  CutToClipboard(kClipEvents, folder);
  EXPECT_TRUE(Launches(folder).empty());
  // The cut frees the sequence along with its Launch, so the paste below can restore the note from
  // the clipboard image alone.
  EXPECT_EQ(SequenceSlotState(played), kSlotFree);
  EXPECT_EQ(ClipboardHoldsEvents(HandleData(ClipboardImageHandle())), 0) << "the image holds a Launch";
  PasteSeqEvents(folder);
  std::vector<Ptr32> back = Launches(folder);
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(PositionOfWord(CellWord(back[0])), Origin());
  // Read through the number in the pasted Launch rather than through played, whose slot the cut
  // had freed.
  EXPECT_EQ(NotePositions(LaunchRef(back[0]).Sequence()), (std::vector<int32_t>{kPositionBar1}));
}

TEST_F(ClipboardTest, ACopiedLaunchPastedBesideItsOriginalPlaysACopyOfItsSequence) {
  int32_t folder = NewFolder(2);
  int32_t played = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
  // A second, unselected Launch on another track must be left alone too.
  int32_t other = NewSeqWith({Note(kPositionBar1, 64, 90), Length(0x1000)});
  CreateSeqOnTrack(folder, Origin() + kClipBar, other, 2, false);
  Ptr32 launch = CreateSeqOnTrack(folder, Origin(), played, 1, false);
  // Selected straight after its creation, before another insertion could shift the cell that the
  // address names.
  SetCellSelected(launch, true);
  // Snapshots of whole cells, compared at the end, so a change to any part of either sequence
  // shows and not just one to the positions.
  const std::vector<Cell> playedBefore = Cells(played);
  const std::vector<Cell> otherBefore = Cells(other);
  ASSERT_EQ(CopySeqToClipboard(folder), 0);
  ASSERT_EQ(Launches(folder).size(), 2u) << "a copy leaves the folder";

  PasteSeqEvents(folder);
  EXPECT_TRUE(alerts().empty()) << ::testing::PrintToString(alerts());
  std::vector<Ptr32> after = Launches(folder);
  ASSERT_EQ(after.size(), 3u) << "the paste adds one Launch";
  int originals = 0, others = 0, copies = 0;
  // Launches are told apart by sequence number: one that names neither known sequence must be the
  // pasted copy.
  for (Ptr32 c : after) {
    const int32_t seq = LaunchRef(c).Sequence();
    if (seq == played) {
      ++originals;
      EXPECT_FALSE(IsCellSelected(c)) << "the original is deselected";
    } else if (seq == other) {
      ++others;
      EXPECT_FALSE(IsCellSelected(c));
    } else {
      ++copies;
      EXPECT_TRUE(IsCellSelected(c)) << "the pasted Launch comes in selected";
      EXPECT_EQ(PositionOfWord(CellWord(c)), Origin()) << "at the song time it was copied from";
      EXPECT_EQ(LaunchRef(c).Track(), 1);
      ASSERT_FALSE(IsFolder(seq));
      EXPECT_EQ(NotePositions(seq), (std::vector<int32_t>{kPositionBar1}));
      // Both source notes lie at kPositionBar1, so the pitch, 60 against 64, is what tells which
      // sequence was copied.
      EXPECT_EQ(Data1OfWord(CellData(Events(seq))), 60) << "a copy of the copied Launch's sequence";
    }
  }
  EXPECT_EQ(originals, 1);
  EXPECT_EQ(others, 1);
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(Cells(played), playedBefore) << "the original's sequence is unchanged";
  EXPECT_EQ(Cells(other), otherBefore);
}

TEST_F(ClipboardTest, PastedLaunchesMoveToAGivenTrackOnlyFromOneTrack) {
  // The allocation changes the song, so it stands between dirty and EndSongEdit.
  dirty();
  Ptr32 slot = AllocEnvironmentObject(0, -1, -1, 0);
  EndSongEdit();
  ASSERT_NE(slot, 0u);
  // Tracks refer to an instrument by object number, so the address held in the slot is turned back
  // into its number.
  int16_t object = static_cast<int16_t>(FindObjectNumber(kEnvObjectList, host::Load32(slot)));
  // With true both Launches lie on track 1 and move to track 3. With false they lie on tracks 1
  // and 2 and stay there, which keeps their arrangement.
  for (bool oneTrack : {true, false}) {
    int32_t folder = NewFolder(3);
    TrackEntryRef(GetTrackEntry(GetSeqPtr(folder), 3)).SetInstrument(object);
    int32_t a = NewSeqWith({Note(kPositionBar1, 60, 90), Length(0x1000)});
    int32_t b = NewSeqWith({Note(kPositionBar1, 62, 90), Length(0x1000)});
    SetCellSelected(CreateSeqOnTrack(folder, Origin(), a, 1, false), true);
    SetCellSelected(CreateSeqOnTrack(folder, Origin() + kClipBar, b, oneTrack ? 1 : 2, false), true);
    ASSERT_EQ(CopySeqToClipboard(folder), 0);
    int32_t target = NewFolder(3);
    TrackEntryRef(GetTrackEntry(GetSeqPtr(target), 3)).SetInstrument(object);
    PasteFromClipboard(kClipEvents, target, -1, 3);
    std::vector<Ptr32> pasted = Launches(target);
    ASSERT_EQ(pasted.size(), 2u);
    EXPECT_EQ(LaunchRef(pasted[0]).Track(), oneTrack ? 3 : 1);
    EXPECT_EQ(LaunchRef(pasted[1]).Track(), oneTrack ? 3 : 2);
    if (oneTrack) {
      // A Launch moved to the given track also takes the instrument set on that track of the
      // target folder.
      EXPECT_EQ(LaunchRef(pasted[0]).Instrument(), object);
    }
  }
}

TEST_F(ClipboardTest, FolderLaunchPastedIntoAnotherSongBringsEverySequenceUnderIt) {
  // Three levels: outer plays inner, and inner plays leaf. Only the Launch of inner is selected,
  // so leaf has to follow through the folder.
  int32_t outer = NewFolder(1);
  int32_t inner = NewFolder(1);
  int32_t leaf = NewSeqWith({Note(kPositionBar1, 67, 90), Length(0x1000)});
  CreateSeqOnTrack(inner, Origin(), leaf, 1, false);
  Ptr32 launch = CreateSeqOnTrack(outer, Origin(), inner, 1, false);
  SetCellSelected(launch, true);
  ASSERT_EQ(CopySeqToClipboard(outer), 0);

  SongPtr other = MakeSongBlock(kBigBlock);
  // InitNewSongInBlock takes no argument and works on the current song, so the new block has to be
  // made current first. Lookups by sequence number below then mean the other song.
  SetCurrentSong(other);
  InitNewSongInBlock();
  ASSERT_TRUE(IsSong(other));
  int32_t otherRoot = SongHeaderRef(other).RootFolder();
  PasteFromClipboard(kClipEvents, otherRoot, -1, -1);
  std::vector<Ptr32> pasted = Launches(otherRoot);
  ASSERT_EQ(pasted.size(), 1u);
  // Numbers from the first song say nothing about this one, so each level is reached through the
  // Launch found in the level above.
  int32_t folderCopy = LaunchRef(pasted[0]).Sequence();
  ASSERT_TRUE(IsFolder(folderCopy));
  std::vector<Ptr32> innerLaunches = Launches(folderCopy);
  ASSERT_EQ(innerLaunches.size(), 1u);
  int32_t leafCopy = LaunchRef(innerLaunches[0]).Sequence();
  EXPECT_FALSE(IsFolder(leafCopy));
  Ptr32 list = Events(leafCopy);
  ASSERT_NE(list, 0u);
  EXPECT_EQ(Data1OfWord(CellData(list)), 67) << "the leaf's events came along";
  // Makes the fixture's song current again before its teardown runs.
  SetCurrentSong(song);
}

}  // namespace
}  // namespace orvandel
