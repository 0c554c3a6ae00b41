/*
 * Exercises one undo step from its creation to its restore: MakeUndo saves part of the song into
 * an image, the test edits the song, and DoUndo brings the saved part back and posts change
 * notices. A song has one step at a time, and a successful restore uses it up, while a cancelled
 * or failed one leaves it in place. Most checks compare cells or raw bytes read before the step
 * with those read after the undo. The steps cover sequences, folders, tempo and signature lists,
 * cycle items, a record item and global texts, along with the menu text and the alerts.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/menu_items.h"
#include "platform/preferences.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "song/song_memory.h"
#include "song/tempo_list_marks.h"
#include "song/undo.h"
#include "tests/song/event_test_support.h"
#include "tests/song/global_text_cells.h"

namespace orvandel::testing {
namespace {

// Position units per tick: the 240-tick length used for the notes below is 0xF000 units.
constexpr int32_t kUndoTick = 0x100;
constexpr char kUndoNoRoom[] = "[1][Sorry|Undo not possible|Not enough memory][Abort]";

// The helpers read a list from its first cell up to, but not including, its end marker, so two
// readings compare by content even if the list has moved in song memory. SetUp clears the undo
// step, the tempo mark and the shared options, because these are not part of the song that the
// base fixture builds.
class UndoTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetUndoForTesting();
    ClearTempoChangedMark();
    // Undo on Ctrl+Z, asked before it runs.
    KeyAssignmentRef(761).SetKey('z');
    KeyAssignmentRef(761).SetModifiers(0x08);
    // With bit 0x01 clear, DoUndo asks before it restores. Tests that are not about the question
    // set the bit, so any alert they then see is an error message.
    Preferences().SetSharedOptions(0);
  }
  void TearDown() override {
    ResetUndoForTesting();
    EventSongFixture::TearDown();
  }

  // A sequence of `count` notes ten ticks apart (every third selected).
  int32_t NotesSequence(int count) {
    std::vector<Cell> cells;
    for (int i = 0; i < count; ++i) {
      // Each note takes two 6-byte cells, the note and its length, so a sequence of 1500 notes
      // holds 18000 bytes. The pitch wraps after twelve notes and stays within 60 to 71 for any
      // count.
      cells.push_back(Note(kPositionBar1 + i * 10 * kUndoTick, 60 + i % 12, 100, i % 3 == 0));
      cells.push_back(Length(240 * kUndoTick));
    }
    return NewSeqWith(cells);
  }

  std::vector<Cell> TempoCells() {
    std::vector<Cell> out;
    Ptr32 list = ItemEventList(kTempoList, 0);
    Ptr32 end = ListEndMarker(ListSpan(list));
    for (Ptr32 c = list; c && c < end; c += kEventCellSize) out.push_back({host::Load32(c), host::Load16(c, 4)});
    return out;
  }

  std::vector<uint8_t> SongBytes() {
    // Takes the song from its first byte through the record vector's first cell, which is the part
    // in use; the free space up to the block end is not compared.
    Ptr32 end = RecvecOf(song) + kEventCellSize;
    return std::vector<uint8_t>(host::HostPtr(song), host::HostPtr(end));
  }

  // The cells of a cycle list item in front of its end marker.
  std::vector<Cell> CycleCells(int32_t n) {
    std::vector<Cell> out;
    Ptr32 list = ListItemEvents(song, kCycleList, n);
    // A missing item reads as an empty list, so a test can expect {} both for an item without
    // events and for one that was never made.
    if (!list) return out;
    Ptr32 end = ListEndMarker(ListSpan(list));
    for (Ptr32 c = list; c && c < end; c += kEventCellSize) out.push_back({host::Load32(c), host::Load16(c, 4)});
    return out;
  }
  // Replaces the events of a cycle list item (created when missing).
  void SetCycleCells(int32_t n, const std::vector<Cell>& cells) {
    // An ASSERT in a helper leaves only the helper, not the calling test, so callers check the
    // cells again themselves.
    ASSERT_NE(GetCycleListItem(n), 0u);
    DeleteAllEvents(kCycleList, n, 0);
    if (cells.empty()) return;
    Ptr32 list = ListItemEvents(song, kCycleList, n);
    Ptr32 end = ListEndMarker(ListSpan(list));
    // InsertEventSpace may move the item, so the insert point is kept as an offset from the item's
    // start and turned back into an address afterwards.
    uint32_t offset = end - GetItem(kCycleList, n);
    dirty();
    ASSERT_EQ(InsertEventSpace(end, static_cast<int32_t>(cells.size())), 0);
    end = GetItem(kCycleList, n) + offset;
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(end + i * kEventCellSize, 0, cells[i].word);
      host::Store16(end + i * kEventCellSize, 4, cells[i].data);
    }
    EndSongEdit();
  }
  // A cycle region: its first cell and two continuation cells.
  static std::vector<Cell> Region(int32_t from, int32_t to) {
    // The second cell holds the length, not the end position. Three cells make 18 bytes a region,
    // which the low-memory test relies on for its sizes.
    return {{static_cast<uint32_t>(from) | 0x12u, 0}, {kContinuationBit | static_cast<uint32_t>(to - from), 0},
            {kContinuationBit, 0}};
  }

  std::vector<bool> Selection(int32_t n) {
    std::vector<bool> out;
    for (int k = 0; Ptr32 e = EventAt(n, k); ++k) out.push_back(IsCellSelected(e));
    return out;
  }
};

// The name drops the ampersand, everything from the bar on, leading blanks and a bracketed
// shortcut letter. "   Quantize (&Q)" therefore keeps one blank at its end. A name that already
// begins with Undo is not prefixed twice, and a shortcut after a tab is replaced by the undo key's
// own.
TEST_F(UndoTest, MenuTextNamesTheStepAndTheUndoKey) {
  int32_t s = NotesSequence(3);
  struct Case {
    const char* name;
    const char* undoName;
    const char* menu;
  };
  const Case cases[] = {
      {"&Delete|Deletes the selected events", "Delete", "Undo Delete\tCtrl+Z"},
      {"   Quantize (&Q)", "Quantize ", "Undo Quantize \tCtrl+Z"},
      {"Undo Paste", "Undo Paste", "Undo Paste\tCtrl+Z"},
      {"Cut\tCtrl+X", "Cut\tCtrl+X", "Undo Cut\tCtrl+Z"},
  };
  for (const Case& c : cases) {
    SetUndoName(c.name);
    EXPECT_STREQ(GetUndoName(), c.undoName);
    ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
    EXPECT_STREQ(GetUndoText(), c.menu);
    EXPECT_EQ(UndoMenuText(), GetUndoText());
  }
  // A long name is cut to fit the 200 characters.
  std::string longName(400, 'x');
  SetUndoName(longName.c_str());
  // 199 characters and the terminating zero fill the 200-byte buffer.
  EXPECT_EQ(std::strlen(GetUndoName()), 199u);
  alerts().clear();
  ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
  std::string menu = GetUndoText();
  // 193 characters, a TAB and "Ctrl+Z" would reach 200.
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[3][SetUndoText failed!][Please save your song.]");
  EXPECT_EQ(menu.size(), 199u);
  EXPECT_EQ(menu.substr(0, 5), "Undo ");
  // The tab at index 193 leaves five places before the limit of 199, one fewer than "Ctrl+Z"
  // needs, which is why the alert appears.
  EXPECT_EQ(menu[193], '\t');
  SetUndoName(static_cast<const char*>(nullptr));
  EXPECT_STREQ(GetUndoName(), "");
}

TEST_F(UndoTest, UndoRestoresTheSequenceOnceAndAsksFirst) {
  int32_t s = NotesSequence(4);
  std::vector<Cell> before = Cells(s);
  SetUndoName("&Delete|Deletes the selected events");
  ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
  ASSERT_TRUE(UndoImageComplete());
  DeleteSelectedEvents(kSequenceList, s, 0);
  // The name is in the sequence header, not in its cells, so this checks that the step saves the
  // header as well.
  SetSeqName(GetSeqPtr(s), "Renamed");
  ASSERT_NE(Cells(s), before);

  // Cancel keeps everything as it is.
  Answer(1);
  DoUndo();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[2][Undo Delete?][Cancel|Undo]");
  EXPECT_NE(Cells(s), before);
  EXPECT_NE(UndoImageHandle(), 0u);

  alerts().clear();
  // Emptied just before the restore, so that the one CN_EVENTS counted below belongs to the undo
  // and not to the deletion.
  ResetChangeQueue();
  DoUndo();
  EXPECT_EQ(alerts().size(), 1u);
  EXPECT_EQ(Cells(s), before);
  EXPECT_EQ(SeqName(GetSeqPtr(s)), " Sequence");
  EXPECT_EQ(NoticesOf(CN_EVENTS).size(), 1u);
  EXPECT_STREQ(GetUndoText(), "Can't Undo");
  EXPECT_EQ(UndoImageHandle(), 0u);

  // A second undo does nothing.
  DeleteSelectedEvents(kSequenceList, s, 0);
  std::vector<Cell> after = Cells(s);
  alerts().clear();
  DoUndo();
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(Cells(s), after);
}

TEST_F(UndoTest, QuestionIsBrokenIntoLinesAndCanBeSwitchedOff) {
  int32_t s = NotesSequence(2);
  SetUndoName("Change Velocity of All Selected Notes");
  ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
  Answer(1);
  DoUndo();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[2][Undo Change Velocity|of All Selected Notes?][Cancel|Undo]");

  std::vector<Cell> before = Cells(s);
  // No new step is made here: the cancelled question kept the first one, and that is what restores
  // the notes.
  DeleteAllEvents(kSequenceList, s, 0);
  Preferences().SetSharedOptions(0x01);
  alerts().clear();
  DoUndo();
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(Cells(s), before);
}

// Both sequences share one image and one DoUndo. Given the same index twice, MakeUndo falls back
// to a single-sequence step, so the sequence is not saved or restored twice.
TEST_F(UndoTest, TwoSequencesAndTheSameOneTwice) {
  int32_t a = NotesSequence(3);
  int32_t b = NotesSequence(5);
  std::vector<Cell> beforeA = Cells(a), beforeB = Cells(b);
  ASSERT_EQ(MakeUndo(kUndoTwoSequences, a, b), 0);
  EXPECT_EQ(UndoStepType(), kUndoTwoSequences);
  DeleteAllEvents(kSequenceList, a, 0);
  DeleteAllEvents(kSequenceList, b, 0);
  Preferences().SetSharedOptions(0x01);
  DoUndo();
  EXPECT_EQ(Cells(a), beforeA);
  EXPECT_EQ(Cells(b), beforeB);

  ASSERT_EQ(MakeUndo(kUndoTwoSequences, a, a), 0);
  EXPECT_EQ(UndoStepType(), kUndoSequence);
  DeleteAllEvents(kSequenceList, a, 0);
  DoUndo();
  EXPECT_EQ(Cells(a), beforeA);
}

// The image starts at 0x5400 bytes and doubles whenever the copy does not fit. 17000 notes are
// 34000 cells or 204000 bytes; 172032 is too small, so the fourth doubling gives 344064.
TEST_F(UndoTest, ImageDoublesUntilTheCopyFits) {
  // About 200 KB of events.
  int32_t s = NotesSequence(17000);
  std::vector<Cell> before = Cells(s);
  uint32_t bytes = static_cast<uint32_t>(before.size() * kEventCellSize);
  ASSERT_GT(bytes, 200000u);
  ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
  uint32_t size = GetHandleSize(UndoImageHandle());
  uint32_t steps = 0;
  while ((kUndoImageFirstSize << steps) < size) ++steps;
  EXPECT_EQ(kUndoImageFirstSize << steps, size);  // 0x5400, 0xA800, ...
  EXPECT_GE(size, bytes);
  // Together with the check above this pins the size to the first doubling that fits, not just to
  // one that is large enough.
  EXPECT_LT(size / 2, bytes);  // the size before could not hold it
  DeleteAllEvents(kSequenceList, s, 0);
  Preferences().SetSharedOptions(0x01);
  DoUndo();
  EXPECT_EQ(Cells(s), before);
}

TEST_F(UndoTest, RestoreWithoutRoomLeavesTheSongAsItIs) {
  int32_t s = NotesSequence(1500);  // 18 KB
  ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
  // The deletion has to come before the free space is measured; otherwise the room given up by the
  // notes would be left over for the restore.
  DeleteAllEvents(kSequenceList, s, 0);
  // Fill the song until 6 KB are left.
  int32_t freeBytes = static_cast<int32_t>(BlockEndOf(song) - RecvecOf(song));
  // Leaves at most about 6000 bytes for an image that needs 18000. The new sequence's own header
  // takes a little more.
  int32_t fill = (freeBytes - 6000) / static_cast<int32_t>(kEventCellSize);
  std::vector<Cell> filler(static_cast<size_t>(fill), Controller(kPositionBar1, 7, 100));
  NewSeqWith(filler);
  ASSERT_FALSE(HasFreeSongMemory(18000));
  std::vector<uint8_t> before = SongBytes();
  std::string menu = GetUndoText();
  Preferences().SetSharedOptions(0x01);
  DoUndo();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], kUndoNoRoom);
  // A byte comparison of the whole used part shows that the room is checked before anything is
  // written. The step itself stays, so the undo can be tried again once memory has been freed.
  EXPECT_EQ(SongBytes(), before);
  EXPECT_NE(UndoImageHandle(), 0u);
  EXPECT_EQ(GetUndoText(), menu);
  EXPECT_EQ(UndoStepType(), kUndoSequence);
}

TEST_F(UndoTest, StepsWithoutARestoreFormAreNotOffered) {
  int32_t s = NotesSequence(2);
  struct Case {
    int type;
    bool alerts;
  };
  const Case cases[] = {{kUndoNothing, false}, {kUndoSequenceDeep, false}, {kUndoEventListItem, false},
                        {9, true}, {10, true}, {99, true}};
  for (const Case& c : cases) {
    // A valid step is made first in each round, so the refused call is also shown to discard the
    // step before it: the text, handle and type checked below must all be cleared, not merely left
    // unset.
    ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
    alerts().clear();
    EXPECT_EQ(MakeUndo(c.type, s, 0), -1) << c.type;
    EXPECT_STREQ(GetUndoText(), "Can't Undo") << c.type;
    EXPECT_EQ(UndoImageHandle(), 0u) << c.type;
    EXPECT_EQ(UndoStepType(), kUndoNone);
    if (c.alerts) {
      ASSERT_EQ(alerts().size(), 1u) << c.type;
      EXPECT_EQ(alerts()[0], "[3][Unknown Undo type][Abort]");
    } else {
      EXPECT_TRUE(alerts().empty()) << c.type;
    }
    DeleteAllEvents(kSequenceList, s, 0);
    std::vector<Cell> now = Cells(s);
    alerts().clear();
    DoUndo();
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(Cells(s), now);
  }
  alerts().clear();
  // A negative sequence index is reported before any step type is handled.
  MakeUndo(kUndoSequence, -4, 0);
  ASSERT_FALSE(alerts().empty());
  EXPECT_EQ(alerts()[0], "[1][MakeUndo: Illegal index][Abort]");
}

TEST_F(UndoTest, CycleListItemComesBackWithItsEvents) {
  Preferences().SetSharedOptions(0x01);
  const int32_t bar = 0xF0000;
  std::vector<Cell> regions;
  for (int k = 0; k < 3; ++k) {
    // Regions lie on alternate bars: k = 0 covers bar 1, k = 1 bar 3 and k = 2 bar 5, nine cells
    // in all.
    std::vector<Cell> r = Region(kPositionBar1 + 2 * k * bar, kPositionBar1 + (2 * k + 1) * bar);
    regions.insert(regions.end(), r.begin(), r.end());
  }
  // Item numbers count in steps of 4.
  struct Case {
    const char* what;
    int32_t item;
    bool exists;
    std::vector<Cell> saved;
  };
  const Case cases[] = {
      {"three regions", 4, true, regions},
      {"one region", 0, true, Region(kPositionBar1, kPositionBar1 + bar)},
      {"an empty item", 8, true, {}},
      {"an item made after the step", 16, false, {}},
  };
  for (const Case& c : cases) {
    if (c.exists) SetCycleCells(c.item, c.saved);
    ASSERT_EQ(CycleCells(c.item), c.saved) << c.what;
    // A second item is watched alongside the edited one, so a restore written to the wrong item
    // number would be noticed.
    int32_t other = c.item == 4 ? 0 : 4;
    std::vector<Cell> otherBefore = CycleCells(other);
    std::vector<Cell> rootFolder = Cells(SongHeaderRef(song).RootFolder());
    SetUndoName("Delete");
    ASSERT_EQ(MakeUndo(kUndoCycleList, c.item, 0), 0) << c.what;
    EXPECT_EQ(UndoStepType(), kUndoCycleList);
    EXPECT_STREQ(GetUndoText(), "Undo Delete\tCtrl+Z") << c.what;
    // The edit: other regions in place of the saved ones.
    SetCycleCells(c.item, Region(kPositionBar1 + 9 * bar, kPositionBar1 + 11 * bar));
    ASSERT_NE(CycleCells(c.item), c.saved) << c.what;
    ResetChangeQueue();
    alerts().clear();
    DoUndo();
    EXPECT_TRUE(alerts().empty()) << c.what;
    EXPECT_EQ(CycleCells(c.item), c.saved) << c.what;
    EXPECT_EQ(CycleCells(other), otherBefore) << c.what;
    EXPECT_EQ(Cells(SongHeaderRef(song).RootFolder()), rootFolder) << c.what;
    ASSERT_EQ(NoticesOf(CN_EVENTS).size(), 1u) << c.what;
    // The notice names the list item, so windows showing other cycle items can tell that they are
    // not concerned.
    EXPECT_EQ(NoticesOf(CN_EVENTS)[0].value, c.item) << c.what;
    EXPECT_STREQ(GetUndoText(), "Can't Undo") << c.what;
    EXPECT_EQ(UndoImageHandle(), 0u) << c.what;
  }
}

TEST_F(UndoTest, CycleListRestoreWithoutRoomLeavesTheSongAsItIs) {
  std::vector<Cell> regions;
  for (int k = 0; k < 1000; ++k) {
    // 0x3C000 is a quarter of a bar, so half-beat regions follow one another without overlap; 1000
    // of them take 3000 cells or 18000 bytes.
    std::vector<Cell> r = Region(kPositionBar1 + k * 0x3C000, kPositionBar1 + k * 0x3C000 + 0x1E000);
    regions.insert(regions.end(), r.begin(), r.end());
  }
  SetCycleCells(4, regions);  // 18 KB
  ASSERT_EQ(MakeUndo(kUndoCycleList, 4, 0), 0);
  SetCycleCells(4, {});
  int32_t freeBytes = static_cast<int32_t>(BlockEndOf(song) - RecvecOf(song));
  int32_t fill = (freeBytes - 6000) / static_cast<int32_t>(kEventCellSize);
  NewSeqWith(std::vector<Cell>(static_cast<size_t>(fill), Controller(kPositionBar1, 7, 100)));
  ASSERT_FALSE(HasFreeSongMemory(18000));
  std::vector<uint8_t> before = SongBytes();
  Preferences().SetSharedOptions(0x01);
  DoUndo();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], kUndoNoRoom);
  EXPECT_EQ(SongBytes(), before);
  EXPECT_EQ(UndoStepType(), kUndoCycleList);
}

// A folder step saves the folder's own events and the sequences of its selected Launches. The
// edited sequence is therefore behind a selected Launch and the kept one behind an unselected
// Launch, whose sequence must simply stay untouched.
TEST_F(UndoTest, FolderUndoPlaysTheRestoredSequenceFromItsOldSlot) {
  int32_t folder = NewFolder(2);
  int32_t spare = NotesSequence(1);
  int32_t edited = NotesSequence(4);
  int32_t kept = NotesSequence(2);
  Ptr32 l1 = CreateSeqOnTrack(folder, 0x870000, edited, 1, false);
  ASSERT_NE(l1, 0u);
  SetCellSelected(l1, true);
  Ptr32 l2 = CreateSeqOnTrack(folder, 0x960000, kept, 1, false);
  ASSERT_NE(l2, 0u);
  SetCellSelected(l2, false);
  std::vector<Cell> editedBefore = Cells(edited);
  std::vector<Cell> keptBefore = Cells(kept);

  ASSERT_EQ(MakeUndo(kUndoFolder, folder, 0), 0);
  // A free slot below the edited sequence's: the copy must not take it.
  DeleteSequence(spare);
  // Edit the selected Launch's sequence, move the other Launch to track 2
  // and add a new Launch.
  DeleteAllEvents(kSequenceList, edited, 0);
  Append(edited, {Note(kPositionBar1, 40, 20)});
  // The Launch is looked up again instead of using l2, because inserting and deleting events may
  // have moved it.
  LaunchRef(FindLaunchOfSeq(SeqEvents(folder), kept)).SetTrack(2);
  int32_t added = NotesSequence(1);
  ASSERT_NE(CreateSeqOnTrack(folder, 0xA50000, added, 2, false), 0u);

  Preferences().SetSharedOptions(0x01);
  DoUndo();
  Ptr32 restored = FindLaunchOfSeq(SeqEvents(folder), edited);
  ASSERT_NE(restored, 0u);
  EXPECT_EQ(LaunchRef(restored).Track(), 1);
  EXPECT_EQ(Cells(edited), editedBefore);
  // The restored sequence could have gone into this lower free slot, but then every reference to
  // its old number would point to the wrong place.
  EXPECT_EQ(SequenceSlotState(spare), kSlotFree);
  Ptr32 other = FindLaunchOfSeq(SeqEvents(folder), kept);
  ASSERT_NE(other, 0u);
  EXPECT_EQ(LaunchRef(other).Track(), 1);
  EXPECT_EQ(Cells(kept), keptBefore);
  EXPECT_EQ(FindLaunchOfSeq(SeqEvents(folder), added), 0u);
  // A Launch added after the step disappears along with its sequence, which would otherwise stay
  // behind without any Launch playing it.
  EXPECT_EQ(SequenceSlotState(added), kSlotFree);
  EXPECT_STREQ(GetUndoText(), "Can't Undo");
}

TEST_F(UndoTest, RestoreUndoSelectionFollowsSelectedLaunches) {
  int32_t folder = NewFolder(1);
  int32_t s = NotesSequence(6);
  Ptr32 launch = CreateSeqOnTrack(folder, 0x870000, s, 1, false);
  ASSERT_NE(launch, 0u);
  SetCellSelected(launch, true);
  std::vector<bool> before = Selection(s);
  ASSERT_EQ(MakeUndo(kUndoFolder, folder, 0), 0);
  // Selects only the second event, which the saved pattern, with every third note selected, leaves
  // unselected.
  for (int k = 0; Ptr32 e = EventAt(s, k); ++k) SetCellSelected(e, k == 1);
  ASSERT_NE(Selection(s), before);
  EXPECT_EQ(RestoreUndoSelection(), 1);
  EXPECT_EQ(Selection(s), before);

  ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
  // A plain sequence step has no Launches to follow, so the call answers 0.
  EXPECT_EQ(RestoreUndoSelection(), 0);
}

TEST_F(UndoTest, TempoStepMarksTheTempoListChanged) {
  std::vector<Cell> before = TempoCells();
  ASSERT_EQ(MakeUndo(kUndoTempo, 0, 0), 0);
  ASSERT_NE(InsertTempoEvent(0, 0xA50000, 600000, false), 0u);
  ASSERT_NE(TempoCells(), before);
  Preferences().SetSharedOptions(0x01);
  DoUndo();
  EXPECT_EQ(TempoCells(), before);
  // SetUp cleared the mark, so the 1 shows that it was set during this test.
  EXPECT_EQ(TempoChangedMark(), 1);
}

// An image has the form of a song block and stores absolute addresses of itself. After it has
// moved or grown, RelocateImages must rewrite the self address and the block end, or a restore
// would read from the old place.
TEST_F(UndoTest, ImagesMoveWithTheRedistributedMemory) {
  int32_t s = NotesSequence(40);
  std::vector<Cell> before = Cells(s);
  ASSERT_EQ(MakeUndo(kUndoSequence, s, 0), 0);
  Handle image = UndoImageHandle();
  Ptr32 was = HandleData(image);
  // The image has to be unlocked before it can move; the 64 blocks of 4096 bytes behind it then
  // keep it from growing in place.
  UnlockImages();
  // Blocks behind the image make it move when it grows.
  std::vector<Handle> blockers;
  for (int k = 0; k < 64; ++k) blockers.push_back(NewHandle(4096));
  SetHandleSize(image, GetHandleSize(image) * 4);
  RelocateImages();
  Ptr32 now = HandleData(image);
  EXPECT_TRUE(IsSong(now));
  EXPECT_EQ(SongHeaderRef(now).SelfAddress(), now);
  EXPECT_EQ(BlockEndOf(now), now + GetHandleSize(image) - kBlockEndGap);
  // Without a real move the address checks above would pass trivially.
  EXPECT_NE(was, now);
  DeleteAllEvents(kSequenceList, s, 0);
  Preferences().SetSharedOptions(0x01);
  DoUndo();
  EXPECT_EQ(Cells(s), before);
  for (Handle h : blockers) DisposeHandle(h);
}

// Three folder-based step types run one after another on the same folder. The readings taken at
// the top serve all three, which works only because each undo brings the folder back fully before
// the next step is made.
TEST_F(UndoTest, FolderWithHeaderTempoAndSignatureSteps) {
  Preferences().SetSharedOptions(0x01);
  int32_t folder = NewFolder(2);
  int32_t s = NotesSequence(3);
  ASSERT_NE(CreateSeqOnTrack(folder, 0x870000, s, 1, false), 0u);
  std::vector<Cell> folderBefore = Cells(folder);
  std::vector<Cell> seqBefore = Cells(s);
  std::vector<Cell> tempoBefore = TempoCells();
  std::vector<Cell> signaturesBefore;
  {
    Ptr32 list = ItemEventList(kSignatureList, 0);
    Ptr32 end = ListEndMarker(ListSpan(list));
    for (Ptr32 c = list; c < end; c += kEventCellSize) signaturesBefore.push_back({host::Load32(c), host::Load16(c, 4)});
  }
  // Fetches the list address anew on each call, since the edits and the restores can move it.
  auto signatures = [] {
    std::vector<Cell> out;
    Ptr32 list = ItemEventList(kSignatureList, 0);
    Ptr32 end = ListEndMarker(ListSpan(list));
    for (Ptr32 c = list; c < end; c += kEventCellSize) out.push_back({host::Load32(c), host::Load16(c, 4)});
    return out;
  };

  // Type 5: the folder's header comes back with its events.
  ASSERT_EQ(MakeUndo(kUndoFolderHeader, folder, 0), 0);
  SetSeqName(GetSeqPtr(folder), "Renamed folder");
  // The Launch is created with -1 in place of a sequence index, so this edit changes the folder
  // alone and adds no sequence.
  ASSERT_NE(CreateSeqOnTrack(folder, 0x960000, -1, 2, false), 0u);
  ResetChangeQueue();
  DoUndo();
  EXPECT_EQ(SeqName(GetSeqPtr(folder)), " Sequence");
  EXPECT_EQ(Cells(folder), folderBefore);
  EXPECT_EQ(NoticesOf(CN_TRACKS).size(), 1u);

  // Type 12: tempo, signatures and the folder.
  ASSERT_EQ(MakeUndo(kUndoTempoSignatures, folder, 0), 0);
  ASSERT_NE(InsertTempoEvent(0, 0xA50000, 600000, false), 0u);
  ASSERT_NE(AddTimeSignature(0, 0xB40000, 3, 2, 0, 0, false), 0u);
  ASSERT_NE(CreateSeqOnTrack(folder, 0x960000, -1, 2, false), 0u);
  DoUndo();
  EXPECT_EQ(TempoCells(), tempoBefore);
  EXPECT_EQ(signatures(), signaturesBefore);
  EXPECT_EQ(Cells(folder), folderBefore);

  // Type 7: every Launch's sequence is saved, selected or not, and comes
  // back into its slot; the tempo list with it.
  ASSERT_EQ(MakeUndo(kUndoFolderTempo, folder, 0), 0);
  DeleteAllEvents(kSequenceList, s, 0);
  ASSERT_NE(InsertTempoEvent(0, 0xA50000, 700000, false), 0u);
  DoUndo();
  // The search uses the old index s, so it succeeds only if the sequence is back in the slot it
  // had.
  Ptr32 launch = FindLaunchOfSeq(SeqEvents(folder), s);
  ASSERT_NE(launch, 0u);
  EXPECT_EQ(Cells(s), seqBefore);
  EXPECT_EQ(TempoCells(), tempoBefore);
}

TEST_F(UndoTest, RecordItemIsRestoredWhole) {
  Preferences().SetSharedOptions(0x01);
  Ptr32 item = GetOrCreateObject(kUndoRecordList, 4, 40);
  ASSERT_NE(item, 0u);
  // Bytes 2 to 39 each hold their own index, so a shifted or shortened copy would not match. The
  // 0xEE written later equals none of them.
  for (uint32_t k = 2; k < 40; ++k) host::Store8(item, k, static_cast<uint8_t>(k));
  // For this type the item number is the third argument and the second is -1, unlike the cycle
  // list step, which takes its item second.
  ASSERT_EQ(MakeUndo(kUndoRecordItem, -1, 4), 0);
  item = GetItem(kUndoRecordList, 4);
  for (uint32_t k = 2; k < 40; ++k) host::Store8(item, k, 0xEE);
  ResetChangeQueue();
  DoUndo();
  // The item's address is fetched again after the step and after the undo, because both can move
  // song memory.
  item = GetItem(kUndoRecordList, 4);
  ASSERT_NE(item, 0u);
  for (uint32_t k = 2; k < 40; ++k) EXPECT_EQ(host::Load8(item, k), k) << k;
  ASSERT_EQ(NoticesOf(CN_ROOT_ITEM_RESTORED).size(), 1u);
  EXPECT_EQ(NoticesOf(CN_ROOT_ITEM_RESTORED)[0].value, 4);
}

TEST_F(UndoTest, LaunchesWhoseSequenceIsGoneAreDroppedWithAWarning) {
  Preferences().SetSharedOptions(0x01);
  int32_t folder = NewFolder(1);
  int32_t gone = NotesSequence(2);
  int32_t stays = NotesSequence(2);
  Ptr32 l1 = CreateSeqOnTrack(folder, 0x870000, gone, 1, false);
  ASSERT_NE(l1, 0u);
  SetCellSelected(l1, false);
  Ptr32 l2 = CreateSeqOnTrack(folder, 0x960000, stays, 1, false);
  ASSERT_NE(l2, 0u);
  SetCellSelected(l2, false);
  ASSERT_EQ(MakeUndo(kUndoFolder, folder, 0), 0);
  // The unselected Launch goes with its sequence.
  SetCellSelected(FindLaunchOfSeq(SeqEvents(folder), gone), true);
  DeleteLaunches(folder, false);
  ASSERT_EQ(SequenceSlotState(gone), kSlotFree);
  alerts().clear();
  DoUndo();
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0], "[1][Warning!|Couldn't complete Undo][Exit]");
  EXPECT_EQ(FindLaunchOfSeq(SeqEvents(folder), gone), 0u);
  EXPECT_NE(FindLaunchOfSeq(SeqEvents(folder), stays), 0u);
  // The warning path must still close the edit it opened; a lock left behind would hold up later
  // changes to the song.
  EXPECT_EQ(EditLockDepth(), 0);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The global text list: its header and events up to and with the end
// marker, byte for byte; empty when the song has none.
std::vector<uint8_t> GlobalTextListBytes(SongPtr song) {
  const Ptr32 item = GetSongItem(song, kGlobalObjectList, kGlobalTextListItem);
  const Ptr32 events = ListItemEvents(song, kGlobalObjectList, kGlobalTextListItem);
  // An absent list can show as a zero address or as the song's shared null object, and both must
  // count as none.
  if (!item || item == NullObjectOf(song) || !events) return {};
  const Ptr32 end = ListEndMarker(ListSpan(events));
  if (!end) return {};
  return std::vector<uint8_t>(host::HostPtr(item), host::HostPtr(end + kEventCellSize));
}


// Two global texts' worth of cells: a meta event and continuation cells.
std::vector<Cell> GlobalTexts() {
  // The first text takes three cells and the second two, so the second begins at index 3, four
  // bars of 0xF0000 later.
  return {{static_cast<uint32_t>(kPositionBar1) | 0x70u, 60 << 8},
          {kContinuationBit | 0x00123456u, 0x8001},
          {kContinuationBit | 0x00ABCDEFu, 0x8004},
          {static_cast<uint32_t>(kPositionBar1 + 0x3C0000) | 0x70u, 60 << 8 | 0x8000},
          {kContinuationBit | 0x00654321u, 0x8002}};
}

TEST_F(UndoTest, TheGlobalTextListComesBackToTheByteWithTheShownSequence) {
  Preferences().SetSharedOptions(0x01);
  struct Case {
    const char* what;
    int folderType;      // b: how the sequence is saved beside the list
    bool sequenceBack;   // the sequence's edit is undone too
  } cases[] = {
      {"with the sequence and its header", kUndoFolderHeader, true},
      {"with the sequence as a folder step", kUndoFolder, true},
      {"with the tempo list, the signatures and the sequence", kUndoTempoSignatures, true},
      {"the list alone", 0, false},
  };
  // Added once before the loop: every round's undo puts the same texts back, so each row starts
  // from an equal list.
  AppendGlobalTextCells(GlobalTexts());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t s = NotesSequence(3);
    const std::vector<uint8_t> listBefore = GlobalTextListBytes(song);
    ASSERT_FALSE(listBefore.empty());
    const std::vector<Cell> seqBefore = Cells(s);
    SetUndoName("Global Text Edit");
    ASSERT_EQ(MakeUndo(kUndoGlobalTexts, s, c.folderType), 0);
    EXPECT_EQ(UndoStepType(), kUndoGlobalTexts);
    EXPECT_STREQ(GetUndoText(), "Undo Global Text Edit\tCtrl+Z");
    // The edit: a text's cells changed, a text deleted, a note gone.
    SetCellData(ItemEventList(kGlobalObjectList, kGlobalTextListItem) + kEventCellSize, 0x8077);
    MarkEventDeleted(ItemEventList(kGlobalObjectList, kGlobalTextListItem) + 3 * kEventCellSize);
    // Marking only flags the cell; compacting takes it out, so the restore also has to make the
    // list longer again.
    CompactSeq(kGlobalObjectList, kGlobalTextListItem, false);
    DeleteAllEvents(kSequenceList, s, 0);
    ASSERT_NE(GlobalTextListBytes(song), listBefore);
    const std::vector<Cell> seqEdited = Cells(s);
    alerts().clear();
    DoUndo();
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(GlobalTextListBytes(song), listBefore);
    // With a third argument of 0 only the list is saved, and the sequence must keep its deletion.
    // The other rows save it in the form that argument names.
    EXPECT_EQ(Cells(s), c.sequenceBack ? seqBefore : seqEdited);
    EXPECT_STREQ(GetUndoText(), "Can't Undo");
    EXPECT_EQ(UndoImageHandle(), 0u);
  }
}

TEST_F(UndoTest, GlobalTextsAddedAfterTheStepGoWithTheUndo) {
  Preferences().SetSharedOptions(0x01);
  ASSERT_NE(GetOrCreateObject(kGlobalObjectList, kGlobalTextListItem, 0), 0u);
  const std::vector<uint8_t> empty = GlobalTextListBytes(song);
  // Even a list without texts has bytes to compare, its header and the end marker, so this also
  // separates an empty list from a missing one.
  ASSERT_FALSE(empty.empty());
  const int32_t s = NotesSequence(2);
  ASSERT_EQ(MakeUndo(kUndoGlobalTexts, s, kUndoFolderHeader), 0);
  AppendGlobalTextCells(GlobalTexts());
  ASSERT_NE(GlobalTextListBytes(song), empty);
  DoUndo();
  EXPECT_EQ(GlobalTextListBytes(song), empty);
}

}  // namespace
}  // namespace orvandel::testing
