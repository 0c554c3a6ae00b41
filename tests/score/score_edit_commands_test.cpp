// The score window's edit commands over a folder of two shown sequences:
// cut and copy filling one clipboard item per sequence, paste at the
// snapped song position and at the clipboard's own positions (the
// clipboard left as it was), the clipboard shift and its bounds, clear
// with signature events, quantize and de-quantize, and a note command run
// on every shown sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "forms/mouse_input.h"
#include "host/mem/bytes.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "score/edit/score_edit_commands.h"
#include "score/edit/score_edit_menu.h"
#include "score/edit/score_note_symbols.h"
#include "score/edit/score_selection.h"
#include "score/layout/current_staff.h"
#include "score/window/score_view_commands.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/clipboard.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/note_operations.h"
#include "song/notice_codes.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/signature_sequence.h"
#include "song/snap_position.h"
#include "song/song_header.h"
#include "song/song_layout.h"
#include "song/undo.h"
#include "tests/score/layout/page_layout_support.h"

namespace orvandel::testing {
namespace {

constexpr int kPart1Pitch = 60;

// A note cell pair at `tick` ticks after bar 1.
std::vector<Cell> EditNote(int tick, int key, int length = 480) { return NoteAt(tick, key, length); }

class ScoreEditCommandsTest : public NotationFixture {
 protected:
  void SetUp() override {
    NotationFixture::SetUp();
    ResetScoreSelectionForTesting();
    ResetScoreEditCommandsForTesting();
    ResetClipboardForTesting();
    ResetUndoForTesting();
    Input().modifiers = 0;
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    ResetClipboardForTesting();
    ResetScoreEditCommandsForTesting();
    ResetScoreSelectionForTesting();
    NotationFixture::TearDown();
  }

  // A folder of two sequences (C E G C5 and A B), shown in the window.
  void TwoParts() {
    folder = NewFolder(2);
    a = Staff(Join({EditNote(0, 60), EditNote(960, 64), EditNote(1920, 67), EditNote(2880, 72)}), 1);
    b = Staff(Join({EditNote(0, 69), EditNote(960, 71)}), 1);
    const int32_t origin = SongHeaderRef(song).StartOffset();
    ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, a, 1, false)));
    ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, b, 2, false)));
    SetSeqLength(GetSeqPtr(folder), 8 * kQ);
    ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, origin, folder, 1, false)));
    CompileArrangement();
    Show(folder);
    ASSERT_EQ(StaffCount(), 2);
    SetCurrentEditorWindow(window->address());
    ResetChangeQueue();
  }
  // Selects note k of a sequence in the score, adding to the selection
  // (the click marks the launches up the folder).
  void Pick(int32_t n, int k) {
    const int line = n == a ? 0 : 1;
    ASSERT_EQ(SelectScoreObjectEx(line, EventAt(n, k), true, false), 1);
  }

  // The cells of clipboard sequence `item` (4, 8 ...).
  std::vector<Cell> ClipCells(int32_t item) {
    std::vector<Cell> out;
    const Handle image = ClipboardImageHandle();
    if (!image) return out;
    const Ptr32 block = HandleData(image);
    if (!GetSongItem(block, kSequenceList, item)) return out;
    const Ptr32 first = ListItemEvents(block, kSequenceList, item);
    const CellSpan span = ListSpanIn(block, first);
    const Ptr32 end = ListEndMarker(span);
    for (Ptr32 c = first; c && c < end; c += kEventCellSize) out.push_back({host::Load32(c), host::Load16(c, 4)});
    return out;
  }
  // Positions of a sequence's note-ons, and of the clipboard item's.
  std::vector<int32_t> NotePositions(int32_t n) {
    std::vector<int32_t> out;
    for (int k = 0; Ptr32 e = EventAt(n, k); ++k)
      if ((CellStatus(e) & 0xF0) == 0x90) out.push_back(PositionOfWord(CellWord(e)));
    return out;
  }
  std::vector<int> Pitches(int32_t n) {
    std::vector<int> out;
    for (int k = 0; Ptr32 e = EventAt(n, k); ++k)
      if ((CellStatus(e) & 0xF0) == 0x90) out.push_back(Data1OfWord(CellData(e)));
    return out;
  }

  int32_t folder = -1, a = -1, b = -1;
};

TEST_F(ScoreEditCommandsTest, CutAndCopyPutOneClipboardItemPerSequenceInStaffOrder) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  struct Case {
    const char* what;
    bool cut;
  };
  for (const Case c : {Case{"copy", false}, Case{"cut", true}}) {
    SCOPED_TRACE(c.what);
    ResetClipboardForTesting();
    DeselectAllInScore(window->address(), true);
    Pick(a, 1);
    Pick(b, 1);
    const std::vector<Cell> beforeA = Cells(a), beforeB = Cells(b);
    ASSERT_TRUE(IsSeqLaunchSelected(a));
    ASSERT_TRUE(IsSeqLaunchSelected(b));
    EXPECT_EQ(c.cut ? ScoreCut() : ScoreCopy(), 2);
    EXPECT_EQ(ClipboardStacking(), 0) << "the append mode ends with the command";
    // Each item holds its sequence's selected note at its song position.
    const std::vector<Cell> item1 = ClipCells(4), item2 = ClipCells(8);
    ASSERT_EQ(item1.size(), 2u);
    ASSERT_EQ(item2.size(), 2u);
    EXPECT_EQ(item1[0].word & 0xFF, 0x90u);
    EXPECT_EQ(Data1OfWord(item1[0].data), 64);
    EXPECT_EQ(Data1OfWord(item2[0].data), 71);
    EXPECT_EQ(PositionOfWord(item1[0].word), At(960) + GetSeqStart(a));
    EXPECT_EQ(PositionOfWord(item2[0].word), At(960) + GetSeqStart(b));
    EXPECT_TRUE(ClipCells(12).empty());
    if (c.cut) {
      EXPECT_EQ(Pitches(a), (std::vector<int>{60, 67, 72}));
      EXPECT_EQ(Pitches(b), (std::vector<int>{69}));
      EXPECT_STREQ(GetUndoName(), "Cut");
    } else {
      EXPECT_EQ(Cells(a), beforeA);
      EXPECT_EQ(Cells(b), beforeB);
    }
  }
}

TEST_F(ScoreEditCommandsTest, ASequenceWithoutSelectionLeavesTheOthersItems) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  Pick(a, 2);
  // b's launch is marked but it has nothing selected.
  SetCellSelected(FindSeqLaunch(b), true);
  EXPECT_EQ(ScoreCopy(), 2);
  ASSERT_EQ(ClipCells(4).size(), 2u);
  EXPECT_EQ(Data1OfWord(ClipCells(4)[0].data), 67);
  EXPECT_TRUE(ClipCells(8).empty());
}

TEST_F(ScoreEditCommandsTest, CopyTakesEverySequenceWithASelectionEvenUnmarked) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  // Selected without a click (as select equal does): no launch marked.
  SetCellSelected(EventAt(a, 0), true);
  SetCellSelected(EventAt(b, 0), true);
  ASSERT_FALSE(IsSeqLaunchSelected(a));
  EXPECT_EQ(ScoreCopy(), 2);
  EXPECT_EQ(Data1OfWord(ClipCells(4).at(0).data), 60);
  EXPECT_EQ(Data1OfWord(ClipCells(8).at(0).data), 69);
}

TEST_F(ScoreEditCommandsTest, PasteAtTheSnappedSongPositionOrAtTheOwnPositions) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  Pick(a, 1);
  Pick(b, 0);
  ASSERT_EQ(ScoreCopy(), 2);
  const std::vector<Cell> clip1 = ClipCells(4), clip2 = ClipCells(8);
  // The song position a few ticks past the third bar.
  const int32_t songPosition = GetSeqStart(a) + At(2 * 3840 + 7);
  SongHeaderRef(song).SetPosition(songPosition);
  const int32_t snapped = SnapPosition(songPosition, 3);
  ASSERT_NE(snapped, songPosition);
  struct Case {
    const char* what;
    int flags;
    // Where the pasted notes of a and b land (sequence positions).
    int32_t atA, atB;
  };
  // The earliest clipboard event (b's note at 0) goes to the position; a's
  // note keeps its distance of a quarter note.
  const int32_t moved = snapped - GetSeqStart(a);
  const Case cases[] = {
      {"at the song position", 0, moved + 960 * kTicks, moved},
      {"at the own positions", kScorePasteOwnPositions, At(960), At(0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<int32_t> oldA = NotePositions(a), oldB = NotePositions(b);
    EXPECT_EQ(ScorePaste(c.flags), 2);
    std::vector<int32_t> wantA = oldA, wantB = oldB;
    wantA.push_back(c.atA);
    wantB.push_back(c.atB);
    std::sort(wantA.begin(), wantA.end());
    std::sort(wantB.begin(), wantB.end());
    EXPECT_EQ(NotePositions(a), wantA);
    EXPECT_EQ(NotePositions(b), wantB);
    EXPECT_STREQ(GetUndoName(), "Paste");
    // The clipboard is as it was, the append mode off.
    EXPECT_EQ(ClipCells(4), clip1);
    EXPECT_EQ(ClipCells(8), clip2);
    EXPECT_EQ(ClipboardShift(), 0);
    EXPECT_EQ(ClipboardStacking(), 0);
  }
}

TEST_F(ScoreEditCommandsTest, PasteGivesEachItemToOneSequenceAndStopsWhenTheyRunOut) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  Pick(a, 3);
  // One item only, but both launches marked.
  SetCellSelected(FindSeqLaunch(b), false);
  ASSERT_EQ(ScoreCopy(), 1);
  SetCellSelected(FindSeqLaunch(b), true);
  const size_t before = Cells(b).size();
  ScorePasteAtOriginalPosition();
  EXPECT_EQ(Pitches(a), (std::vector<int>{60, 64, 67, 72, 72}));
  EXPECT_EQ(Cells(b).size(), before) << "no item left for the second sequence";
}

TEST_F(ScoreEditCommandsTest, TheClipboardShiftIsBoundedAndUndoneExactly) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  Pick(a, 0);
  Pick(a, 3);
  ASSERT_EQ(ScoreCopy(), 1);
  const std::vector<Cell> clip = ClipCells(4);
  ASSERT_EQ(clip.size(), 4u);
  const int32_t earliest = PositionOfWord(clip[0].word);
  const int32_t latest = PositionOfWord(clip[2].word);
  struct Case {
    const char* what;
    int32_t position;
    int32_t wantFirst;
  };
  const Case cases[] = {
      {"to a position", earliest + 4 * kQ, earliest + 4 * kQ},
      {"low bits ignored", earliest + 4 * kQ + 0x7F, earliest + 4 * kQ},
      {"past the end: held so the last fits", 0x7F000000, kMaxEventPosition - (latest - earliest)},
      {"before the start: held at the lowest", 0x100, kMinShiftedPosition},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShiftClipboard(c.position);
    const std::vector<Cell> shifted = ClipCells(4);
    ASSERT_EQ(shifted.size(), 4u);
    EXPECT_EQ(PositionOfWord(shifted[0].word), c.wantFirst);
    EXPECT_EQ(PositionOfWord(shifted[2].word) - PositionOfWord(shifted[0].word), latest - earliest);
    EXPECT_EQ(shifted[1], clip[1]) << "length cells untouched";
    EXPECT_EQ(ClipboardShift(), c.wantFirst - earliest);
    ShiftClipboard(0);
    EXPECT_EQ(ClipCells(4), clip);
  }
  // A clipboard of tempo events or none is left alone.
  ResetClipboardForTesting();
  ShiftClipboard(earliest);
  EXPECT_EQ(ClipboardShift(), 0);
}

TEST_F(ScoreEditCommandsTest, ClearDeletesTheSelectionOfEveryShownSequenceAndSignatures) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  ASSERT_TRUE(AddTimeSignature(0, At(2 * 3840), 3, 2, 0, 0, false));
  const Ptr32 signatures = ListItemEvents(song, kSignatureList, 0);
  ASSERT_NE(signatures, 0u);
  const int signaturesBefore = [&] {
    int n = 0;
    const CellSpan span = ListSpan(signatures);
    for (Ptr32 c = signatures; !IsListEnd(span, c); c = NextEvent(span, c)) ++n;
    return n;
  }();
  Pick(a, 0);
  Pick(a, 2);
  Pick(b, 1);
  // Every signature event selected: the later time signature goes, the
  // first time and key signatures stay.
  {
    const CellSpan span = ListSpan(signatures);
    for (Ptr32 c = signatures; !IsListEnd(span, c); c = NextEvent(span, c)) SetCellSelected(c, true);
  }
  EXPECT_EQ(ScoreClear(), 2);
  EXPECT_EQ(Pitches(a), (std::vector<int>{64, 72}));
  EXPECT_EQ(Pitches(b), (std::vector<int>{69}));
  EXPECT_STREQ(GetUndoName(), "Clear");
  const Ptr32 after = ListItemEvents(song, kSignatureList, 0);
  int left = 0;
  const CellSpan span = ListSpan(after);
  for (Ptr32 c = after; !IsListEnd(span, c); c = NextEvent(span, c)) {
    ++left;
    EXPECT_FALSE(IsCellSelected(c));
  }
  EXPECT_LT(left, signaturesBefore);
  EXPECT_GE(left, 1);
  // Nothing selected: nothing changes.
  const std::vector<Cell> beforeA = Cells(a);
  EXPECT_EQ(ScoreClear(), 2);
  EXPECT_EQ(Cells(a), beforeA);
}

TEST_F(ScoreEditCommandsTest, TheCommandsNoticesReachTheChangeQueue) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  auto has = [&](NoticeCode code, int32_t value) {
    for (const Notice& n : Notices())
      if (n.code == code && n.value == value) return true;
    return false;
  };
  // The refresh's periodic pass is held back so that the notices stay.
  Pick(a, 0);
  Pick(b, 0);
  SetCellSelected(ListItemEvents(song, kSignatureList, 0), true);
  ResetChangeQueue();
  UperiodicSkipCount() = 1;
  ScoreClear();
  EXPECT_TRUE(has(CN_EVENTS_REMOVED, a));
  EXPECT_TRUE(has(CN_EVENTS_REMOVED, b));
  EXPECT_TRUE(has(CN_SIGNATURE, kNoSequence));
  for (const Notice& n : NoticesOf(CN_EVENTS_REMOVED)) EXPECT_EQ(n.window, window->address());
  // Select All: one selection notice for the window.
  ResetChangeQueue();
  UperiodicSkipCount() = 1;
  ScoreSelectAll(0);
  EXPECT_TRUE(has(CN_EVENT_SELECTION, kNoSequence));
  EXPECT_TRUE(IsSeqLaunchSelected(a));
  EXPECT_TRUE(IsSeqLaunchSelected(b));
  ScoreSelectAll(1);
  EXPECT_FALSE(IsSeqLaunchSelected(a)) << "deselecting clears the folder's marks";
  // Quantize: the content notice for the window.
  ResetChangeQueue();
  ScoreQuantize(0);
  EXPECT_TRUE(has(CN_SEQUENCE_CONTENT, kNoSequence));
  UperiodicSkipCount() = 0;
}

TEST_F(ScoreEditCommandsTest, TheLaunchesOfAFolderInsideAreLeftAlone) {
  // The shown folder holds a part and a folder with a part of its own.
  folder = NewFolder(2);
  const int32_t inner = NewFolder(1);
  a = Staff(Join({EditNote(0, 60)}), 1);
  b = Staff(Join({EditNote(0, 64)}), 1);
  const int32_t origin = SongHeaderRef(song).StartOffset();
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(inner, origin, b, 1, false)));
  SetSeqLength(GetSeqPtr(inner), 4 * kQ);
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, a, 1, false)));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, inner, 2, false)));
  SetSeqLength(GetSeqPtr(folder), 4 * kQ);
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, origin, folder, 1, false)));
  CompileArrangement();
  Show(folder);
  SetCurrentEditorWindow(window->address());
  // The inner folder's Launch of b is selected, and so is a's note.
  SetCellSelected(FindSeqLaunch(b), true);
  SetCellSelected(EventAt(a, 0), true);
  const std::vector<Cell> innerBefore = Cells(inner);
  ScoreClear();
  EXPECT_TRUE(Pitches(a).empty());
  EXPECT_EQ(Cells(inner).size(), innerBefore.size()) << "the Launch and its sequence stay";
  EXPECT_EQ(Pitches(b), std::vector<int>{64});
  ScoreCut();
  EXPECT_EQ(Cells(inner).size(), innerBefore.size());
  // The selection's range counts the events of the staves, not the marked
  // launch inside the folder.
  SetCellSelected(FindSeqLaunch(b), true);
  int32_t start = -1, end = -1;
  EXPECT_EQ(ShownSelectionRange(&start, &end), 0);
  Append(a, {Controller(At(480), 64, 127)});
  ASSERT_NE(EventAt(a, 0), 0u);
  SetCellSelected(EventAt(a, 0), true);
  EXPECT_EQ(ShownSelectionRange(&start, &end), 1);
  EXPECT_EQ(start, SequenceRef(GetSeqPtr(a)).AbsoluteStart() + PositionOfWord(CellWord(EventAt(a, 0))));
  EXPECT_EQ(end, start);
}

TEST_F(ScoreEditCommandsTest, TheCommonSelectAllAndDeselectAllTakeEveryShownSequence) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  Append(b, {{static_cast<uint32_t>(At(100)) | 0xC0, 0x0500}});
  SelectAllCommand();
  EXPECT_EQ(CountSelected(Events(a)), 4);
  EXPECT_EQ(CountSelected(Events(b)), 2) << "the notes, not the program change";
  EXPECT_TRUE(IsSeqLaunchSelected(a));
  DeselectAllCommand();
  EXPECT_EQ(CountSelected(Events(a)), 0);
  EXPECT_EQ(CountSelected(Events(b)), 0);
  EXPECT_FALSE(IsSeqLaunchSelected(b));
}

TEST_F(ScoreEditCommandsTest, EachCommandIsUndoneToTheExactBytesInOneStep) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  struct Case {
    const char* what;
    const char* undoName;
    int (*run)();
  };
  const Case cases[] = {
      {"cut", "Cut", [] { return ScoreCut(); }},
      {"clear", "Clear", [] { return ScoreClear(); }},
      {"paste at the song position", "Paste", [] { return ScorePaste(0); }},
      {"paste at the own positions", "Paste", [] { return ScorePaste(kScorePasteOwnPositions); }},
      {"legato", nullptr, [] { return ForEachShownSequenceNotice(kNoteLegato) ? 1 : 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetUndoForTesting();
    DeselectAllInScore(window->address(), true);
    Pick(a, 1);
    Pick(b, 0);
    ASSERT_GE(ScoreCopy(), 1);
    SongHeaderRef(song).SetPosition(GetSeqStart(a) + At(3 * 3840));
    const std::vector<Cell> beforeA = Cells(a), beforeB = Cells(b);
    c.run();
    EXPECT_TRUE(Cells(a) != beforeA || Cells(b) != beforeB) << "the command changed something";
    if (c.undoName) {
      EXPECT_STREQ(GetUndoName(), c.undoName);
    }
    DoUndo();
    EXPECT_EQ(Cells(a), beforeA);
    EXPECT_EQ(Cells(b), beforeB);
  }
}

TEST_F(ScoreEditCommandsTest, QuantizeAgainAndDeQuantizeEveryShownSequence) {
  folder = NewFolder(2);
  // Notes a few ticks off the sixteenth grid.
  a = Staff(Join({EditNote(13, 60), EditNote(250, 62)}), 1);
  b = Staff(Join({EditNote(470, 64)}), 1);
  const int32_t origin = SongHeaderRef(song).StartOffset();
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, a, 1, false)));
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(folder, origin, b, 2, false)));
  SetSeqLength(GetSeqPtr(folder), 4 * kQ);
  ASSERT_TRUE(LaunchRef(CreateSeqOnTrack(root, origin, folder, 1, false)));
  CompileArrangement();
  Show(folder);
  SetCurrentEditorWindow(window->address());
  for (int32_t n : {a, b}) SequenceRef(GetSeqPtr(n)).SetQuantize(-6);  // sixteenths
  const std::vector<int32_t> playedA = NotePositions(a), playedB = NotePositions(b);
  EXPECT_EQ(ScoreQuantize(0), 2);
  EXPECT_STREQ(GetUndoName(), "Quantize");
  EXPECT_EQ(NotePositions(a), (std::vector<int32_t>{At(0), At(240)}));
  EXPECT_EQ(NotePositions(b), (std::vector<int32_t>{At(480)}));
  EXPECT_EQ(ScoreQuantize(1), 2);
  EXPECT_EQ(NotePositions(a), playedA);
  EXPECT_EQ(NotePositions(b), playedB);
  // One undo step takes back the quantize of both, nothing being selected.
  const std::vector<Cell> beforeA = Cells(a), beforeB = Cells(b);
  ScoreQuantize(0);
  ASSERT_NE(Cells(a), beforeA);
  DoUndo();
  EXPECT_EQ(Cells(a), beforeA);
  EXPECT_EQ(Cells(b), beforeB);
  EXPECT_FALSE(IsSeqLaunchSelected(a)) << "the launch marks as they were";
}

TEST_F(ScoreEditCommandsTest, NoteCommandsRunOnEveryShownSequence) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  // Legato: each selected note lasts up to the next one of its sequence.
  ASSERT_EQ(ScoreSelectAll(0), 6);
  EXPECT_TRUE(ForEachShownSequenceNotice(kNoteLegato));
  for (int32_t n : {a, b}) {
    const Ptr32 first = EventAt(n, 0);
    EXPECT_GT(NoteLengthOfCell(CellWord(first + kEventCellSize)), 480 * kTicks) << "sequence " << n;
  }
  // Without a score window in front the caller's own handling runs.
  SetCurrentEditorWindow(0);
  EXPECT_FALSE(ForEachShownSequenceNotice(kNoteLegato));
}

TEST_F(ScoreEditCommandsTest, CommandsWithoutAScoreWindowOrSelectionChangeNothing) {
  const int32_t n = Staff(Join({EditNote(0, kPart1Pitch)}), 1);
  const std::vector<Cell> before = Cells(n);
  EXPECT_EQ(EditScoreWindow(), 0u);
  EXPECT_EQ(ScoreCut(), -1);
  EXPECT_EQ(ScoreCopy(), -1);
  EXPECT_EQ(ScorePaste(0), -1);
  EXPECT_EQ(ScoreClear(), -1);
  EXPECT_EQ(ScoreQuantize(0), -1);
  EXPECT_FALSE(ForEachShownSequenceNotice(kNoteLegato));
  EXPECT_EQ(Cells(n), before);
  EXPECT_EQ(ClipboardKind(), kClipNothing);
  // A shown sequence with nothing selected: cut and copy leave the
  // clipboard empty, paste of an empty clipboard adds nothing.
  Show(n);
  SetCurrentEditorWindow(window->address());
  EXPECT_EQ(ScoreCut(), 1);
  EXPECT_EQ(ScoreCopy(), 1);
  EXPECT_EQ(ClipboardKind(), kClipNothing);
  EXPECT_EQ(ScorePaste(0), 1);
  EXPECT_EQ(Cells(n), before);
}

// The selection's range is in song positions, whatever the window shows:
// each event's position from its sequence's start in the song.
TEST_F(ScoreEditCommandsTest, TheShownSelectionRangeIsInSongPositions) {
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  auto absolute = [&](int32_t n, int k) {
    return SequenceRef(GetSeqPtr(n)).AbsoluteStart() + PositionOfWord(CellWord(EventAt(n, k)));
  };
  // The folder two bars into the song, the second part a bar after the
  // first: the window's own positions differ from the song's.
  SequenceRef(GetSeqPtr(folder)).SetAbsoluteStart(2 * kWholeBar);
  SequenceRef(GetSeqPtr(a)).SetAbsoluteStart(2 * kWholeBar);
  SequenceRef(GetSeqPtr(b)).SetAbsoluteStart(3 * kWholeBar);
  struct Case {
    std::vector<std::pair<int32_t, int>> picked;  // sequence, event
    int count;
  };
  const Case cases[] = {
      {{{a, 2}}, 1},
      {{{a, 1}, {b, 1}}, 2},
      {{{b, 0}, {a, 3}, {a, 0}}, 3},
      {{}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    DeselectAllInScore(window->address(), true);
    int32_t lo = INT32_MAX, hi = INT32_MIN;
    for (auto [n, k] : c.picked) {
      Pick(n, k);
      lo = std::min(lo, absolute(n, k));
      hi = std::max(hi, absolute(n, k));
    }
    int32_t start = -1, end = -1;
    EXPECT_EQ(ShownSelectionRange(&start, &end), c.count);
    EXPECT_EQ(start, c.count ? lo : 0);
    EXPECT_EQ(end, c.count ? hi : 0);
  }
}

TEST_F(ScoreEditCommandsTest, TheEditMenuRunsTheCommands) {
  auto* bar = reinterpret_cast<MenuContainerItem*>(ScoreMenuBar());
  ASSERT_GE(bar->children.size(), 1u);
  auto* edit = reinterpret_cast<ButtonItem*>(bar->children[0]);
  // The frame's own Edit title, so that it takes the base Edit menu's place.
  EXPECT_STREQ(edit->label.c_str(), "&Edit ");
  std::vector<std::string> labels;
  for (SpecItem* item : edit->menu) labels.push_back(reinterpret_cast<MenuCommandItem*>(item)->label.c_str());
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "Undo|^Z|Undoes the last action", "-",
                        "Cut|^X|Cuts the selection and moves it on the Clipboard",
                        "Copy|^C|Copies the selection to the Clipboard",
                        "Paste|^V|Inserts the Clipboard contents at the insertion point",
                        "Clear|BS|Deletes the selection", "-", "Select &All|^A|Selects all Objects or text",
                        "Set &Locators by Objects|sB", "-", "Quantize again", "De-Quantize"}));
  ASSERT_NO_FATAL_FAILURE(TwoParts());
  auto run = [&](const char* label) {
    for (SpecItem* item : edit->menu) {
      auto* entry = reinterpret_cast<MenuCommandItem*>(item);
      if (std::string(entry->label.c_str()).rfind(label, 0) != 0) continue;
      EXPECT_EQ(entry->command(entry->value | 0x100), 1) << label << " enabled in a score window";
      entry->command(entry->value);
      return;
    }
    ADD_FAILURE() << "no item " << label;
  };
  // Select All keeps the notes only; Copy, Clear and Paste at the song
  // position (the song position before every note) give them back.
  Append(a, {{static_cast<uint32_t>(At(100)) | 0xC0, 0x0500}, Controller(At(200), 7, 100), Controller(At(300), 64, 127)});
  run("Select &All");
  int selected = 0;
  for (int k = 0; Ptr32 e = EventAt(a, k); ++k) {
    const uint8_t kind = CellStatus(e) & 0xF0;
    const bool score = kind == 0x90 || (kind == 0xB0 && Data1OfWord(CellData(e)) == 64);
    EXPECT_EQ(IsCellSelected(e), score) << "event " << k;
    selected += IsCellSelected(e);
  }
  EXPECT_EQ(selected, 5);
  // The locators span the selection of both sequences.
  run("Set &Locators");
  EXPECT_EQ(SongHeaderRef(song).LeftLocator(), GetSeqStart(a) + At(0));
  EXPECT_EQ(SongHeaderRef(song).RightLocator(), GetSeqStart(a) + At(2880));
  run("Copy");
  run("Clear");
  EXPECT_TRUE(Pitches(a).empty());
  EXPECT_TRUE(Pitches(b).empty());
  SongHeaderRef(song).SetPosition(GetSeqStart(a) + At(0));
  run("Paste");
  EXPECT_EQ(Pitches(a), (std::vector<int>{60, 64, 67, 72}));
  EXPECT_EQ(Pitches(b), (std::vector<int>{69, 71}));
  // Quantize again and De-Quantize run on every shown sequence.
  SequenceRef(GetSeqPtr(a)).SetQuantize(-6);
  run("Quantize again");
  EXPECT_STREQ(GetUndoName(), "Quantize");
  run("De-Quantize");
  EXPECT_EQ(NotePositions(a), (std::vector<int32_t>{At(0), At(960), At(1920), At(2880)}));
  // Without a score window in front nothing is enabled.
  SetCurrentEditorWindow(0);
  auto* cut = reinterpret_cast<MenuCommandItem*>(edit->menu[2]);
  EXPECT_EQ(cut->command(cut->value | 0x100), 0);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

// The note heads and accents over a staff with a three-note chord and a
// single note.
class ScoreNoteSymbolsTest : public ScoreEditCommandsTest {
 protected:
  void Chord() {
    n = Staff(Join({EditNote(0, 60), EditNote(0, 64), EditNote(0, 67), EditNote(960, 72)}), 1);
    Show(n);
    SetCurrentEditorWindow(window->address());
  }
  // The attribute cells of kind `kind` behind event k's length cell.
  int Attributes(int k, uint8_t kind, uint8_t* byte2 = nullptr) {
    const Ptr32 e = EventAt(n, k);
    const CellSpan span = ListSpan(Events(n));
    int found = 0;
    for (Ptr32 c = e + 2 * kEventCellSize; span.Holds(c) && IsContinuationWord(CellWord(c)); c += kEventCellSize) {
      if ((CellWord(c) >> 24) != kind) continue;
      ++found;
      if (byte2) *byte2 = static_cast<uint8_t>(CellWord(c) >> 16);
    }
    return found;
  }
  int32_t n = -1;
};

TEST_F(ScoreNoteSymbolsTest, AccentsOnAChordGoToItsLowestSelectedNoteAndTheSelectionComesBack) {
  ASSERT_NO_FATAL_FAILURE(Chord());
  struct Case {
    const char* what;
    std::vector<int> selected;
    std::vector<int> accented;  // per event, the symbols attached
  };
  const Case cases[] = {
      {"the whole chord and the single note", {0, 1, 2, 3}, {1, 0, 0, 1}},
      {"the upper two of the chord", {1, 2}, {0, 1, 0, 0}},
      {"the top note alone", {2}, {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetUndoForTesting();
    // Each case on a fresh copy of the staff.
    n = Staff(Join({EditNote(0, 60), EditNote(0, 64), EditNote(0, 67), EditNote(960, 72)}), 1);
    Show(n);
    for (int k : c.selected) SetCellSelected(EventAt(n, k), true);
    EXPECT_EQ(ScoreAccents(5), 1);
    EXPECT_STREQ(GetUndoName(), "Accents");
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(Attributes(k, 0xC5), c.accented[static_cast<size_t>(k)]) << "event " << k;
      const bool was = std::find(c.selected.begin(), c.selected.end(), k) != c.selected.end();
      EXPECT_EQ(IsCellSelected(EventAt(n, k)), was) << "event " << k << " selected as before";
    }
  }
}

TEST_F(ScoreNoteSymbolsTest, NoteHeadsForEverySelectedNote) {
  ASSERT_NO_FATAL_FAILURE(Chord());
  SetCellSelected(EventAt(n, 1), true);
  SetCellSelected(EventAt(n, 3), true);
  EXPECT_EQ(ScoreNoteHeads(3), 1);
  EXPECT_STREQ(GetUndoName(), "Note Heads");
  for (int k = 0; k < 4; ++k) {
    uint8_t head = 0;
    const int cells = Attributes(k, 0x82, &head);
    EXPECT_EQ(cells, k == 1 || k == 3 ? 1 : 0) << "event " << k;
    if (cells) {
      EXPECT_EQ(head & 0x1F, 3) << "event " << k;
    }
  }
  // Nothing selected: nothing changes.
  DeselectAll(Events(n));
  const std::vector<Cell> before = Cells(n);
  EXPECT_EQ(ScoreNoteHeads(4), 0);
  EXPECT_EQ(ScoreAccents(5), 0);
  EXPECT_EQ(Cells(n), before);
}

TEST_F(ScoreNoteSymbolsTest, AccentsAndNoteHeadsAreUndoneInOneStep) {
  ASSERT_NO_FATAL_FAILURE(Chord());
  for (int k = 0; k < 4; ++k) SetCellSelected(EventAt(n, k), true);
  for (auto run : {+[] { return ScoreAccents(5); }, +[] { return ScoreNoteHeads(3); }}) {
    ResetUndoForTesting();
    const std::vector<Cell> before = Cells(n);
    EXPECT_EQ(run(), 1);
    EXPECT_NE(Cells(n), before);
    DoUndo();
    EXPECT_EQ(Cells(n), before);
  }
}

TEST_F(ScoreNoteSymbolsTest, SelectChordNotesKeepsTheFirstSelectedNoteOfEachChord) {
  ASSERT_NO_FATAL_FAILURE(Chord());
  for (int k = 0; k < 4; ++k) SetCellSelected(EventAt(n, k), true);
  EXPECT_EQ(SelectChordNotes(), 2);
  EXPECT_TRUE(IsCellSelected(EventAt(n, 0)));
  EXPECT_FALSE(IsCellSelected(EventAt(n, 1)));
  EXPECT_FALSE(IsCellSelected(EventAt(n, 2)));
  EXPECT_TRUE(IsCellSelected(EventAt(n, 3))) << "a single note is no chord";
  EXPECT_EQ(SelectChordNotes(), 0);
}

}  // namespace
}  // namespace orvandel::testing
