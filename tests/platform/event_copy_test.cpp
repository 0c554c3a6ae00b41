/*
 * Checks how events are copied between sequences, within one song and from one song to another,
 * and how song images and MIDI data are pasted. A test builds lists of cells, runs CopyEvents or
 * PasteMidiData, then compares the resulting cells, the answer and the alerts. A Launch is an
 * event that plays another sequence, and a deep copy follows it and copies what it plays. Pasting
 * works on the sequence shown in the current editor window. The current song, that window, the
 * copy-failed flag and the alert list are shared state, so tests set them before a call and put
 * them back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/editor_windows.h"
#include "song/arrangement_compile.h"
#include "song/event_cells.h"
#include "song/event_copy.h"
#include "song/event_paste.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launches.h"
#include "song/quiet_alerts.h"
#include "song/song_header.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"
#include "tests/song/midi_test_files.h"
#include "tests/song/song_block_bytes.h"

namespace orvandel {
namespace {

namespace song_bytes = orvandel::testing::song_bytes;

using testing::Cell;
using testing::Continuation;
using testing::Controller;
using testing::Length;
using testing::Note;

// Adds the song's start offset and a helper for placing Launches to the event fixture. The
// copy-failed flag is cleared before each test because some tests end with it set.
class EventCopyTest : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    testing::EventSongFixture::SetUp();
    SetCopyFailed(false);
    origin = SongHeaderRef(song).StartOffset();
  }
  // The offset counts from the song's start, so 0 is its first position. The address returned
  // holds only until the song's memory moves; a test that edits further has to look the Launch up
  // again.
  Ptr32 Place(int32_t folder, int32_t sequence, int32_t track, int32_t offset = 0) {
    Ptr32 launch = CreateSeqOnTrack(folder, origin + offset, sequence, track, false);
    EXPECT_NE(launch, 0u);
    return launch;
  }
  static Cell Unselected(Cell c) { return {c.word, static_cast<uint16_t>(c.data)}; }
  int32_t origin = 0;
};

TEST_F(EventCopyTest, SelectedEventsAreCopiedAsOneShiftedBlock) {
  int32_t source = NewSeqWith({Controller(0x960000, 7, 1), Note(0x970000, 60, 100, true), Length(61440),
                               Controller(0x980000, 10, 2), Controller(0x990000, 7, 3, true)});
  SetSeqName(GetSeqPtr(source), " source");
  // Cleared here so that the check further down shows the copy itself asking for a new compile.
  SetCompileNeeded(0);
  // Source song 0 stands for the current song, and target -1 asks for a new sequence. With no
  // flags, only the selected events go, and the shift is added to their positions: 0x970000 +
  // 0x20000 = 0x990000 and 0x990000 + 0x20000 = 0x9B0000. The note's length cell travels with it
  // unshifted.
  int32_t target = CopyEvents(0, kSequenceList, source, kSequenceList, -1, 0x20000, 0);
  ASSERT_GT(target, 0);
  EXPECT_NE(target, source);
  EXPECT_EQ(SeqName(GetSeqPtr(target)), " source") << "a new target gets the source's header";
  EXPECT_EQ(Cells(target), (std::vector<Cell>{Note(0x990000, 60, 100, true), Length(61440),
                                               Controller(0x9B0000, 7, 3, true)}));
  EXPECT_EQ(CompileNeeded(), 1);
  EXPECT_EQ(Cells(source).size(), 5u) << "the source is unchanged";
  // Into an existing target: the block lands at the first selected position.
  int32_t existing = NewSeqWith({Controller(0x960000, 1, 1), Controller(0x9A0000, 1, 2)});
  // The block goes in as one piece. Its last event, at 0x990000, still lies before the old event
  // at 0x9A0000, so the list stays in order.
  EXPECT_EQ(CopyEvents(0, kSequenceList, source, kSequenceList, existing, 0, 0), existing);
  EXPECT_EQ(Cells(existing),
            (std::vector<Cell>{Controller(0x960000, 1, 1), Note(0x970000, 60, 100, true), Length(61440),
                               Controller(0x990000, 7, 3, true), Controller(0x9A0000, 1, 2)}));
}

TEST_F(EventCopyTest, MergedCopyInterleavesByTime) {
  int32_t source = NewSeqWith({Controller(0x960000, 7, 1), Note(0x980000, 60, 100), Length(61440),
                               Controller(0x9A0000, 7, 3)});
  int32_t target = NewSeqWith({Controller(0x950000, 1, 1), Note(0x970000, 62, 90), Length(30720),
                               Controller(0x990000, 1, 2), Controller(0xA00000, 1, 3)});
  // kCopyMerged takes the events whether selected or not; none of the source's events is selected
  // here.
  EXPECT_EQ(CopyEvents(0, kSequenceList, source, kSequenceList, target, 0x10000, kCopyMerged), target);
  // The low byte of a word is the status, so it decides the order at equal positions. The first
  // controller moves to 0x9700B0 and goes behind the old note 0x970090. The copied note becomes
  // 0x990090 and goes in front of the old controller 0x9900B0.
  EXPECT_EQ(Cells(target),
            (std::vector<Cell>{Controller(0x950000, 1, 1), Note(0x970000, 62, 90), Length(30720),
                               Controller(0x970000, 7, 1), Note(0x990000, 60, 100), Length(61440),
                               Controller(0x990000, 1, 2), Controller(0x9B0000, 7, 3), Controller(0xA00000, 1, 3)}))
      << "each source event goes behind every old event whose word is below its own";
  EXPECT_EQ(CheckSequence(GetSeqPtr(target)), 1);
}

TEST_F(EventCopyTest, NothingToCopy) {
  int32_t source = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t slots = static_cast<int32_t>(ListSize(kSequenceList));
  EXPECT_EQ(CopyEvents(0, kSequenceList, source, kSequenceList, -1, 0, 0), kCopyNothing);
  EXPECT_EQ(static_cast<int32_t>(ListSize(kSequenceList)), slots) << "no target was made";
  // With kCopyAllowEmpty the same call makes the target although there is no event to put into it.
  int32_t header = CopyEvents(0, kSequenceList, source, kSequenceList, -1, 0, kCopyAllowEmpty);
  ASSERT_GT(header, 0);
  EXPECT_TRUE(Cells(header).empty()) << "only the header";
  // Number 4000 has no sequence behind it; a missing source gets the same answer as an empty
  // selection.
  EXPECT_EQ(CopyEvents(0, kSequenceList, 4000, kSequenceList, -1, 0, kCopyMerged), kCopyNothing);
}

TEST_F(EventCopyTest, OlderFormAnswersZeroOrMinusOne) {
  int32_t source = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t target = NewSeqWith({});
  // The form without a shift answers 0 for success instead of the target's number. It also counts
  // an empty selection as success, where the longer form answers kCopyNothing.
  EXPECT_EQ(CopyEvents(0, kSequenceList, source, kSequenceList, target, kCopyMerged), 0);
  EXPECT_EQ(Cells(target).size(), 1u);
  EXPECT_EQ(CopyEvents(0, kSequenceList, source, kSequenceList, target, 0u), 0) << "nothing selected: done";
  // The copy of a sequence with its events goes through it.
  int32_t copy = CopyObjectToList(0, kSequenceList, source, kSequenceList, -1, 1);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(Cells(copy), Cells(source));
}

TEST_F(EventCopyTest, DeepCopyCopiesThePlayedSequences) {
  int32_t folder = NewFolder(2);
  int32_t a = NewSeqWith({Controller(0x960000, 7, 1)});
  int32_t b = NewSeqWith({Controller(0x970000, 7, 2), Controller(0x980000, 7, 3)});
  Place(folder, a, 1);
  Place(folder, b, 2, 0x10000);
  // The new folder's Launches must play fresh copies of a and b, so that editing the copy leaves
  // the original sequences alone.
  int32_t copy = CopyEvents(0, kSequenceList, folder, kSequenceList, -1, 0, kCopyMerged | kCopyDeep);
  ASSERT_GT(copy, 0);
  EXPECT_FALSE(CopyFailed());

  Ptr32 first = EventAt(copy, 0);
  Ptr32 second = EventAt(copy, 1);
  int32_t copyA = GetLaunchSequence(first);
  int32_t copyB = GetLaunchSequence(second);
  EXPECT_NE(copyA, a);
  EXPECT_NE(copyB, b);
  EXPECT_EQ(LaunchRef(first).CopiedFrom(), a) << "cell 1 remembers the original";
  EXPECT_EQ(LaunchRef(second).CopiedFrom(), b);
  EXPECT_EQ(Cells(copyA), Cells(a));
  EXPECT_EQ(Cells(copyB), Cells(b));
  // Into the remembered slots: the copies go back to the numbers the
  // Launches remember, once those are free.
  int32_t again = CopyEvents(0, kSequenceList, copy, kSequenceList, -1, 0, kCopyAllowEmpty);
  ASSERT_GT(again, 0);
  // Frees number a while b stays in use, so it is the first Launch that shows the return to a
  // remembered number.
  DeleteSequence(a);
  EXPECT_EQ(CopyEvents(0, kSequenceList, copy, kSequenceList, again, 0,
                       kCopyMerged | kCopyDeep | kCopyIntoRememberedSlots),
            again);
  EXPECT_EQ(GetLaunchSequence(EventAt(again, 0)), a);
  // What now lies in slot a was copied from copyA, the sequence the first Launch of `copy` plays.
  EXPECT_EQ(Cells(a), Cells(copyA));
}

TEST_F(EventCopyTest, DeepCopyOfAFolderThatPlaysItselfEnds) {
  int32_t folder = NewFolder(1);
  int32_t a = NewSeqWith({Controller(0x960000, 7, 1)});
  Place(folder, a, 1);
  // The folder plays itself, so following its Launches without a check would go on for ever. The
  // copy still answers with a target, and the failure shows in CopyFailed alone; callers of a deep
  // copy have to look at both.
  Place(folder, folder, 1, 0x10000);
  {
    QuietAlertScope quiet;
    int32_t copy = CopyEvents(0, kSequenceList, folder, kSequenceList, -1, 0, kCopyMerged | kCopyDeep);
    EXPECT_GT(copy, 0);
  }
  EXPECT_TRUE(CopyFailed()) << "the circle stops the deep copy";
}

TEST_F(EventCopyTest, LaunchesCannotBePutIntoWhatTheyPlay) {
  int32_t a = NewFolder(1);
  int32_t inner = NewFolder(1);
  Ptr32 launch = Place(root, a, 1);
  Place(a, inner, 1);
  CompileArrangement();
  // Looked up again because the address from Place was taken before another Launch was added and
  // the arrangement compiled.
  launch = FindLaunchOfSeq(Events(root), a);
  SetCellSelected(launch, true);
  std::vector<Cell> before = Cells(inner);
  // root plays a, and a plays inner. A Launch of a inside inner would close the circle inner, a,
  // inner, so the copy is refused although inner is not itself the sequence being launched.
  EXPECT_EQ(CopyEvents(0, kSequenceList, root, kSequenceList, inner, 0, 0), kCopyNothing);
  EXPECT_EQ(alerts().back(), "[3][An Object cannot be put|into itself!][Abort]");
  EXPECT_EQ(Cells(inner), before);
}

TEST_F(EventCopyTest, OutOfMemorySetsCopyFailedQuietly) {
  // A source in a larger song than the current one can take.
  SongPtr big = MakeSongBlock(2 * 1024 * 1024);
  int32_t source = -1;
  {
    // InitNewSongInBlock, NewSequence and Append work on the current song, so the big block has to
    // be current while it is filled. The scope's end makes the fixture's song current again, and
    // the copies below write into that one.
    CurrentSongScope scope(big);
    InitNewSongInBlock();
    source = NewSequence();
    // 100000 cells of six bytes are 600000 bytes, more than the fixture's song has room for.
    std::vector<Cell> cells(100000, Controller(0x960000, 7, 1));
    Append(source, cells);
    ASSERT_EQ(Cells(source).size(), 100000u);
  }
  int32_t target = NewSeqWith({Controller(0x960000, 1, 1)});
  std::vector<Cell> before = Cells(target);
  {
    QuietAlertScope quiet;
    EXPECT_EQ(CopyEvents(big, kSequenceList, source, kSequenceList, target, 0, kCopyMerged), kCopyError);
  }
  EXPECT_TRUE(CopyFailed());
  EXPECT_TRUE(alerts().empty()) << "quiet: nothing shown";
  EXPECT_EQ(Cells(target), before) << "a target that existed is left as it was";
  int32_t slots = static_cast<int32_t>(ListSize(kSequenceList));
  // Cleared so that the second failure has to set the flag itself.
  SetCopyFailed(false);
  EXPECT_EQ(CopyEvents(big, kSequenceList, source, kSequenceList, -1, 0, kCopyMerged), kCopyError);
  EXPECT_EQ(alerts().back(), "[1][Not enough Memory!|Couldn't copy these Events!][ABORT]");
  EXPECT_TRUE(CopyFailed());
  int32_t free = 0;
  // A sequence number is the byte offset of its four-byte slot, hence the step of 4. The list may
  // have grown to make room for the new target: had it gone from 400 to 800 bytes, at least 100
  // slots would have to be free.
  for (int32_t n = 0; n < static_cast<int32_t>(ListSize(kSequenceList)); n += 4)
    if (SequenceSlotState(n) == kSlotFree) ++free;
  EXPECT_GE(free, static_cast<int32_t>(ListSize(kSequenceList)) / 4 - slots / 4) << "the new target was given back";
}

}  // namespace
}  // namespace orvandel

namespace orvandel {
namespace {

// Builds on the copy fixture for its song and start offset. Googletest ties a TEST_F to the
// fixture it names, so the copy tests are not run again here.
class EventPasteTest : public EventCopyTest {
 protected:
  static constexpr uint32_t kImageSize = 256 * 1024;

  // A song image whose root folder plays one sequence with two events,
  // copied into a handle of its own (so it lies elsewhere than where it
  // was made, as a clipboard image does).
  Handle MakeImage(int32_t* playedEvents) {
    SongPtr made = MakeSongBlock(kImageSize);
    {
      CurrentSongScope scope(made);
      InitNewSongInBlock();
      // Pinned because the Launches below name the root folder by the literal 4.
      EXPECT_EQ(SongHeaderRef(made).RootFolder(), 4);
      int32_t s = NewSequence();
      Append(s, {Controller(0x960000, 7, 1), Controller(0x970000, 7, 2)});
      *playedEvents = static_cast<int32_t>(Cells(s).size());
      Ptr32 launch = CreateSeqOnTrack(4, SongHeaderRef(made).StartOffset() + 0x20000, s, 2, false);
      EXPECT_NE(launch, 0u);
      int32_t second = NewSequence();
      Append(second, {Controller(0x960000, 10, 1)});
      EXPECT_NE(CreateSeqOnTrack(4, SongHeaderRef(made).StartOffset() + 0x40000, second, 1, false), 0u);
      // The block's pointers are absolute. Storing the address they were made for lets the paste
      // relocate each one as pointer - old address + new address; it has to be in place before the
      // bytes are copied out.
      SongHeaderRef(made).SetSelfAddress(made);
    }
    Handle h = NewHandleClear(kImageSize);
    handles.push_back(h);
    std::memcpy(HandleBytes(h), host::HostPtr(made), kImageSize);
    return h;
  }
};

TEST_F(EventPasteTest, PastedSongImageIsRelocatedCheckedAndCopied) {
  int32_t events = 0;
  Handle image = MakeImage(&events);
  int32_t folder = NewFolder(3);
  testing::TestEditorWindow window(static_cast<int16_t>(folder));
  SetCurrentEditorWindow(window.address());
  EXPECT_EQ(PasteMidiData(image), 0);
  // The window record is destroyed at the end of the test, so the current-window address is
  // cleared before it can go stale.
  SetCurrentEditorWindow(0);
  EXPECT_EQ(CurrentSong(), song) << "the current song is put back";
  Ptr32 launch = FindLaunch(Events(folder));
  ASSERT_NE(launch, 0u);
  EXPECT_TRUE(IsCellSelected(launch));
  int32_t copy = GetLaunchSequence(launch);
  EXPECT_GT(copy, 0);
  EXPECT_EQ(static_cast<int32_t>(Cells(copy).size()), events) << "the played sequence was copied in deep";
  Ptr32 next = NextLaunch(EventAt(folder, 1));
  ASSERT_NE(next, 0u) << "every event of the image's root folder is pasted";
  EXPECT_TRUE(IsCellSelected(next));
  EXPECT_EQ(Cells(GetLaunchSequence(next)).size(), 1u);
  // The paste relocates the image in its own handle, so the caller's data is changed by it.
  EXPECT_EQ(SongHeaderRef(HandleData(image)).SelfAddress(), HandleData(image));
}

// MIDI data pasted into the arrangement: the song end moves behind the
// last pasted event, so that the pasted file plays and exports whole.
TEST_F(EventPasteTest, PastedMidiDataLiesBeforeTheSongEnd) {
  // Division 96, 300 bars of 4/4 with one note each.
  testing::Bytes events;
  // At 96 ticks to the quarter a 4/4 bar has 384 ticks. Each note lasts 96, and the next one
  // starts 384 - 96 = 288 ticks after it ends, so every bar line carries one note.
  for (int bar = 0; bar < 300; ++bar) {
    testing::Bytes on = testing::Ev(bar ? 384 - 96 : 0, {0x90, 60, 100});
    testing::Bytes off = testing::Ev(96, {0x80, 60, 0});
    events.insert(events.end(), on.begin(), on.end());
    events.insert(events.end(), off.begin(), off.end());
  }
  testing::Bytes end = testing::EndOfTrack();
  events.insert(events.end(), end.begin(), end.end());
  testing::Bytes file = testing::File(1, 96, {testing::Track(events)});
  Handle data = NewHandle(static_cast<uint32_t>(file.size()));
  handles.push_back(data);
  std::memcpy(HandleBytes(data), file.data(), file.size());
  // A bar is 16 sixteenths of 61440, or 0xF0000. 200 bars counted from 0x960000 give 0xC4E0000.
  SongHeaderRef(song).SetEnd(0xC4E0000);  // bar 201
  testing::TestEditorWindow window(static_cast<int16_t>(root));
  SetCurrentEditorWindow(window.address());
  EXPECT_EQ(PasteMidiData(data), 0);
  SetCurrentEditorWindow(0);
  ASSERT_EQ(CurrentSong(), song);
  int64_t last = -1;
  int notes = 0;
  int32_t startOffset = SongHeaderRef(song).StartOffset();
  Ptr32 list = Events(root);
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    // Pasted events are left selected, which tells them from whatever else the root folder holds.
    if (!IsCellSelected(c) || GetLaunchSequence(c) <= 0) continue;
    for (const Cell& e : Cells(GetLaunchSequence(c))) {
      // Cells with the top bit set continue an event and hold no position of their own.
      if (e.word & 0x80000000u) continue;
      notes += (e.word & 0xF0) == 0x90;
      // Launch positions and event positions both include the start offset, so one of the two is
      // taken off again. The sum is formed in 64 bits so that it cannot overflow.
      last = std::max<int64_t>(last, int64_t{PositionOfWord(CellWord(c))} - startOffset + PositionOfWord(e.word));
    }
  }
  ASSERT_EQ(notes, 300) << "every bar was pasted";
  ASSERT_GT(last, 0xC4E0000) << "beyond the song end before the paste";
  int32_t songEnd = SongHeaderRef(song).End();
  EXPECT_GT(songEnd, last);
  EXPECT_LE(songEnd, last + 0xF0000) << "the bar line after it";
}

TEST_F(EventPasteTest, DamagedImagesAreRefusedBeforeTheirPointersAreUsed) {
  // The damage is added to the field because the image's address differs from run to run. The
  // addition wraps at 32 bits: adding 0xFFFF0000 moves a pointer down by 0x10000.
  struct Damage {
    const char* what;
    uint32_t offset;
    uint32_t value;  // added to the field (relative to the block)
  };
  const Damage damages[] = {
      {"a root slot beyond the block", kRootSlots + 4 * 20, 0x01000000},
      {"the NullObject beyond the block", song_bytes::kNullObjectSlot, 0x00800000},
      {"pseq below the NullObject", song_bytes::kPseqSlot, 0xFFFF0000},
      {"recvec beyond the block", song_bytes::kRecvec, 0x00400000},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    int32_t events = 0;
    // A fresh image for each case, since the paste may relocate the image and the damage stays in
    // it.
    Handle image = MakeImage(&events);
    Ptr32 block = HandleData(image);
    host::Store32(block, d.offset, host::Load32(block, d.offset) + d.value);
    int32_t folder = NewFolder(1);
    testing::TestEditorWindow window(static_cast<int16_t>(folder));
    SetCurrentEditorWindow(window.address());
    alerts().clear();
    EXPECT_EQ(PasteMidiData(image), -1);
    SetCurrentEditorWindow(0);
    EXPECT_EQ(alerts(), std::vector<std::string>{"[1][Damaged song data!|Nothing pasted.][Cancel]"});
    EXPECT_TRUE(Cells(folder).empty());
  }
  // A masterpointer that points outside the items.
  int32_t events = 0;
  Handle image = MakeImage(&events);
  Ptr32 block = HandleData(image);
  // The image has not been relocated yet, so its list pointer is converted by hand. Slot 4, the
  // root folder's, then gets an offset that fits no item.
  Ptr32 sequences = host::Load32(block, kSequenceList) - SongHeaderRef(block).SelfAddress() + block;
  host::Store32(sequences, 4, 0x7000);
  EXPECT_EQ(PasteMidiData(image), -1);
}

TEST_F(EventPasteTest, MidiFilesNeedTheReader) {
  Handle file = NewHandleClear(64);
  handles.push_back(file);
  // The tag is followed by zeros only, so recognising "MThd" must not be enough for success.
  std::memcpy(HandleBytes(file), "MThd", 4);
  EXPECT_EQ(PasteMidiData(file), -1);
  Handle junk = NewHandleClear(64);
  handles.push_back(junk);
  EXPECT_EQ(PasteMidiData(junk), -1) << "neither a MIDI file nor a song image";
}

}  // namespace
}  // namespace orvandel
