// An undo step belongs to the song it was saved from: restoring it into
// another song is refused (nothing asked, nothing changed, the step kept),
// the song's going away drops it, and saving it marks the song's document
// changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/preferences.h"
#include "song/documents.h"
#include "song/event_edit.h"
#include "song/open_songs.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/undo.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

class UndoOwnerTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetUndoForTesting();
    Preferences().SetSharedOptions(0);
    songHandle_ = handles.back();
    // A second song in a block of its own.
    other_ = MakeSongBlock(kBigBlock);
    SetCurrentSong(other_);
    InitNewSongInBlock();
    ASSERT_TRUE(IsSong(other_));
    SetCurrentSong(song);
    sequence_ = NewSeqWith({Note(kPositionBar1, 60, 100, true), Length(0x1000), Note(kPositionBar1 + 0x2000, 64, 90),
                            Length(0x1000)});
  }
  void TearDown() override {
    ResetUndoForTesting();
    EventSongFixture::TearDown();
  }

  std::vector<uint8_t> Bytes(SongPtr s) {
    Ptr32 end = RecvecOf(s) + kEventCellSize;
    return std::vector<uint8_t>(host::HostPtr(s), host::HostPtr(end));
  }

  // The step "Delete": the sequence saved, its selected note deleted.
  void DeleteWithStep() {
    SetUndoName("Delete");
    ASSERT_EQ(MakeUndo(kUndoSequence, sequence_, 0), 0);
    DeleteSelectedEvents(kSequenceList, sequence_, 0);
  }

  Handle songHandle_ = 0;
  SongPtr other_ = 0;
  int32_t sequence_ = 0;
};

TEST_F(UndoOwnerTest, AStepIsRefusedInAnotherSongAndRestoresInItsOwn) {
  const std::vector<Cell> before = Cells(sequence_);
  DeleteWithStep();
  const std::vector<Cell> deleted = Cells(sequence_);
  ASSERT_NE(deleted, before);
  EXPECT_TRUE(UndoStepBelongsTo(song));
  EXPECT_FALSE(UndoStepBelongsTo(other_));

  // With the other song current: nothing asked, neither song touched.
  const std::vector<uint8_t> otherBefore = Bytes(other_);
  SetCurrentSong(other_);
  Answer(2);
  DoUndo();
  EXPECT_TRUE(alerts().empty()) << alerts().front();
  EXPECT_EQ(Bytes(other_), otherBefore);
  SetCurrentSong(song);
  EXPECT_EQ(Cells(sequence_), deleted);
  ASSERT_NE(UndoImageHandle(), 0u) << "the step stays for its song";

  // In its own song it restores.
  DoUndo();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(Cells(sequence_), before);
}

TEST_F(UndoOwnerTest, TheSongGoingAwayDropsItsStepAndOnlyItsOwn) {
  DeleteWithStep();
  RemoveOpenSong(other_);
  EXPECT_NE(UndoImageHandle(), 0u) << "another song's going leaves the step";
  RemoveOpenSong(song);
  EXPECT_EQ(UndoImageHandle(), 0u);
  EXPECT_FALSE(UndoStepBelongsTo(song));
  // Nothing is left to restore into a song that takes its place.
  const std::vector<Cell> now = Cells(sequence_);
  Answer(2);
  DoUndo();
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(Cells(sequence_), now);
}

TEST_F(UndoOwnerTest, ADocumentsStepFollowsItsHandleAndMarksTheDocumentChanged) {
  Document document;
  document.songHandle = songHandle_;
  OpenDocuments().push_back(&document);
  DeleteWithStep();
  EXPECT_EQ(document.changed, 1) << "the step's operation changes the song";
  EXPECT_TRUE(UndoStepBelongsTo(HandleData(songHandle_)));
  EXPECT_FALSE(UndoStepBelongsTo(other_));
  std::vector<Document*>& open = OpenDocuments();
  open.erase(std::remove(open.begin(), open.end(), &document), open.end());
}

}  // namespace
}  // namespace orvandel::testing
