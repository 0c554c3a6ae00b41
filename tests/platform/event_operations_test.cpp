/*
 * Checks the operations on event lists: inserting, searching, selecting, copying a template,
 * deleting and walking. An event is a head cell followed by continuation cells, which have bit 31
 * set; a cell is a 32-bit word and 16 bits of data, six bytes together. The head's word holds
 * position and status, and bit 0x8000 of its data marks the event selected. Inserting and deleting
 * move the cells behind, so tests fetch addresses again with EventAt after an edit. Where change
 * notices matter, the sequence is shown in an editor window first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/editor_windows.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_search.h"
#include "song/event_selection.h"
#include "tests/platform/editor_window_support.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Continuation;
using testing::Controller;
using testing::Length;
using testing::Note;

// Opens an editor window only for tests that need one. ShowInWindow makes it on first use and
// afterwards just changes the sequence shown, so its address stays the same throughout a test.
// TearDown clears the current window before destroying the record it points to.
class EventOperationsTest : public testing::EventSongFixture {
 protected:
  void ShowInWindow(int32_t n) {
    if (!window) window.emplace(static_cast<int16_t>(n));
    window->Show(n);
    SetCurrentEditorWindow(window->address());
  }
  void TearDown() override {
    SetCurrentEditorWindow(0);
    window.reset();
    testing::EventSongFixture::TearDown();
  }
  std::optional<testing::TestEditorWindow> window;
};

// ---- Insertion order ----

TEST_F(EventOperationsTest, InsertEventCellsPlacesTheCellByItsKey) {
  // The cell goes in front of the first event whose word is greater than the key, and behind equal
  // ones. The words in the list are 0x9600B0, 0x970090 and 0x9700B0: key 0x970090 ties with the
  // note and lands at index 2, while 0x970020 is below it and lands at index 1.
  struct Case {
    uint32_t key;
    int index;  // where the new event stands among the three
  };
  const Case cases[] = {
      {0x970000u | 0x20, 1},  // a Launch key: behind the earlier event, in front of note and controller
      {0x970000u | 0xB0, 3},  // a controller key: behind the controller
      {0x970000u | 0x90, 2},  // a note key: behind the note, in front of the controller
      {0x970000u, 1},         // a plain position: in front of every event there
      {0x980000u, 3},         // later than everything: in front of the end marker
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    int32_t n = NewSeqWith({Controller(0x960000, 7, 1), Note(0x970000, 60, 100), Length(61440),
                            Controller(0x970000, 7, 2)});
    Ptr32 cell = InsertEventCells(GetSeqPtr(n), 4, c.key, 0);
    ASSERT_NE(cell, 0u);
    EXPECT_EQ(cell, EventAt(n, c.index));
    EXPECT_EQ(host::Load32(cell), c.key & 0x7FFFFF00u) << "status 0, the caller writes it";
    EXPECT_EQ(CountEventCells(cell), 4);
    // The extra cells already carry bit 31. Without it they would count as heads of events of
    // their own, and CountEventCells would not answer 4.
    EXPECT_EQ(host::Load32(cell, 6), 0x80000000u);
    // The list had four cells, as the note takes two; four more make eight.
    EXPECT_EQ(Cells(n).size(), 8u);
  }
}

TEST_F(EventOperationsTest, InsertEventCellsRefusesAndNotifies) {
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1)});
  // A missing sequence, a count of zero cells and the position 0x7F000000 are each refused without
  // touching the list.
  EXPECT_EQ(InsertEventCells(0, 1, 0x960000, 0), 0u);
  EXPECT_EQ(InsertEventCells(GetSeqPtr(n), 0, 0x960000, 0), 0u);
  EXPECT_EQ(InsertEventCells(GetSeqPtr(n), 1, 0x7F000000, 0), 0u);
  EXPECT_EQ(Cells(n).size(), 1u);
  ShowInWindow(n);
  SeqEvents(n);  // makes n the current sequence
  Ptr32 cell = InsertEventCells(GetSeqPtr(n), 1, 0x950000, kInsertNotify);
  ASSERT_NE(cell, 0u);
  // Despite its name, this notice also announces an insertion. It carries the window, the sequence
  // number and the address of the new cell.
  auto notices = NoticesOf(CN_EVENTS_REMOVED);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, window->address());
  EXPECT_EQ(notices[0].value, n);
  EXPECT_EQ(notices[0].first, cell);
}

TEST_F(EventOperationsTest, InsertEventCellsFailsCleanlyWhenMemoryRunsOut) {
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1)});
  std::vector<Cell> before = Cells(n);
  // 200000 cells of six bytes would need 1200000 bytes. The refusal has to come before any cell is
  // moved, as the list must compare equal afterwards.
  EXPECT_EQ(InsertEventCells(GetSeqPtr(n), 200000, 0x960000, 0), 0u);
  EXPECT_EQ(Cells(n), before);
  EXPECT_FALSE(alerts().empty()) << "the out-of-memory alert";
}

TEST_F(EventOperationsTest, FindOrInsertEventFindsOrMakesOne) {
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1), Controller(0x970000, 10, 64)});
  // The position limits the search here rather than naming a place: controller 10 at 0x970000 lies
  // below 0x980000 and is found. -1 accepts whatever second data byte it has.
  Ptr32 found = FindOrInsertEvent(GetSeqPtr(n), 0x980000, 0xB0, 0xFF, 10, -1, 0);
  EXPECT_EQ(found, EventAt(n, 1)) << "an existing controller 10";
  // No event below 0x970000 has 60 as its first data byte, so one is made. The last argument asks
  // for one cell besides the head, two together.
  Ptr32 made = FindOrInsertEvent(GetSeqPtr(n), 0x970000, 0x90, 0, 60, 0x8000, 1);
  ASSERT_EQ(made, EventAt(n, 1)) << "in front of the first event not below the position";
  EXPECT_EQ(host::Load32(made), 0x970090u);
  // The first data byte sits in the high half, so 60 gives 0x3C00.
  EXPECT_EQ(host::Load16(made, 4), 60 << 8) << "data byte 2 with bit 0x8000 gives 0";
  EXPECT_EQ(CountEventCells(made), 2);
}

// ---- Searches ----

TEST_F(EventOperationsTest, SearchesFindTheFirstMatchingEvent) {
  // The third event is a selected Launch. Its second continuation cell holds the track word
  // 0xFFFE, which is -2, in the upper half and the played sequence, 8, in the lower. The track and
  // sequence searches below read that cell.
  int32_t n = NewSeqWith({Note(0x960000, 60, 100), Length(61440), Controller(0x960000, 7, 1, true),
                          {0x970000u | 0x20, 0x8000}, Continuation(), {0x80000000u | (0xFFFE << 16) | 8, 0},
                          Continuation(0x86), Note(0x980000, 62, 90, true), Length(61440)});
  Ptr32 list = Events(n);
  EXPECT_EQ(FindStatus(list, 0xB0), EventAt(n, 1));
  EXPECT_EQ(FindStatus(list, 0xC0), 0u);
  EXPECT_EQ(FindStatusNibble(list, 0x90), EventAt(n, 0));
  EXPECT_EQ(FindStatusNibble(0, 0x90), 0u);
  // -1 accepts any status, so the selected controller comes first; asking for 0x90 passes over it
  // and over the unselected first note.
  EXPECT_EQ(FindSelected(list, -1), EventAt(n, 1));
  EXPECT_EQ(FindSelected(list, 0x90), EventAt(n, 3));
  EXPECT_EQ(FindSelectedNibble(list, 0x20), EventAt(n, 2));
  EXPECT_EQ(FindLaunch(list), EventAt(n, 2));
  EXPECT_EQ(FindLaunchOnTrack(list, -2), EventAt(n, 2)) << "track word -2: track 2";
  EXPECT_EQ(FindLaunchOnTrack(list, -1), 0u);
  EXPECT_EQ(FindLaunchOfSeq(list, 8), EventAt(n, 2));
  EXPECT_EQ(FindLaunchPlaying(list, -1), 0u);
  EXPECT_EQ(NextSelectedLaunch(list), EventAt(n, 2));
  EXPECT_EQ(FindEventMatch(list, 0x7F000000, 0x90, 0xFF, 62, -1), EventAt(n, 3));
  // The note's word, 0x980090, is not below the limit, so the search stops before reaching it.
  EXPECT_EQ(FindEventMatch(list, 0x980000, 0x90, 0xFF, 62, -1), 0u) << "the limit word ends the search";
  EXPECT_EQ(FindEventCopy(list, 0x980090, Note(0x980000, 62, 90, true).data), EventAt(n, 3));
  // Word and data have to match together: 0x960090 is in the list, but not with data 0x1234.
  EXPECT_EQ(FindEventCopy(list, 0x960090, 0x1234), 0u);
  // Every search on a list holding only its end marker.
  Ptr32 empty = Events(NewSeqWith({}));
  EXPECT_EQ(FindStatus(empty, 0), 0u);
  EXPECT_EQ(FindSelected(empty, -1), 0u);
  EXPECT_EQ(FindLaunch(empty), 0u);
  EXPECT_EQ(FindEventMatch(empty, 0x7F000000, 0, 0, -1, -1), 0u);
}

TEST_F(EventOperationsTest, FindEventPartAndDeleteEventPart) {
  int32_t n = NewSeqWith({Note(0x960000, 60, 100), Length(61440), {0x81000000u, 5}, {0x82000000u, 6},
                          Controller(0x970000, 7, 1)});
  Ptr32 note = EventAt(n, 0);
  // A part is named by the top byte of its cell. Head, length and the 0x81 cell take three times
  // six bytes, so 0x82 is at 18.
  EXPECT_EQ(FindEventPart(note, 0x82), note + 18);
  EXPECT_EQ(FindEventPart(note, 0x83), 0u);
  EXPECT_EQ(FindEventPart(note, 0xFF), 0u) << "the length cell is a fixed cell, not an attribute";
  EXPECT_TRUE(DeleteEventPart(note, 0x81));
  // The head is fetched again after the deletion. The 0x82 cell has closed the gap, from offset 18
  // to 12.
  note = EventAt(n, 0);
  EXPECT_EQ(CountEventCells(note), 3);
  EXPECT_EQ(host::Load32(note, 12), 0x82000000u);
}

// ---- Selection ----

TEST_F(EventOperationsTest, SelectingSevenEventsCountsSixAndForgetsTheFirstTwo) {
  std::vector<Cell> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(Controller(0x960000 + i * 0x10000, 7, i));
  int32_t n = NewSeqWith(cells);
  Ptr32 list = Events(n);
  // With seven events changed the answer is 6, so it cannot serve as an exact count; CountSelected
  // gives the real number. The two remembered events are 0 as well, so a notice built from them
  // would name none.
  EXPECT_EQ(SelectAll(list), 6);
  EXPECT_EQ(FirstChanged(), 0u);
  EXPECT_EQ(SecondChanged(), 0u);
  EXPECT_EQ(CountSelected(list), 7) << "the seventh is changed without being counted";
  // A second pass finds everything selected already, and only changes are counted.
  EXPECT_EQ(SelectAll(list), 0);
  EXPECT_EQ(DeselectAll(list), 6);
  EXPECT_EQ(CountSelected(list), 0);
  EXPECT_EQ(DeselectAll(Events(NewSeqWith({}))), 0);
}

TEST_F(EventOperationsTest, SelectionNoticeCarriesTheFirstTwoChangedEvents) {
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1), Controller(0x970000, 7, 2, true),
                          Controller(0x980000, 7, 3), Controller(0x990000, 7, 4)});
  ShowInWindow(n);
  Ptr32 list = Events(n);
  // A click on event 0: event 1 loses its selection, event 0 gains it.
  EXPECT_EQ(ClickSelectInWindow(EventAt(n, 0), 0), 2);
  auto notices = NoticesOf(CN_SELECTION);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].window, window->address());
  // Compared as sets because the order in which the two events are named does not matter.
  EXPECT_EQ(notices[0].value, n);
  EXPECT_EQ((std::set<uint32_t>{notices[0].first, notices[0].second}),
            (std::set<uint32_t>{EventAt(n, 0), EventAt(n, 1)}));
  // One changed event: the notice names it alone.
  ResetChangeQueue();
  // Shift adds event 2 and leaves event 0 selected, so a single event changes.
  EXPECT_EQ(ClickSelectInWindow(EventAt(n, 2), kModShift), 1);
  notices = NoticesOf(CN_SELECTION);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].first, EventAt(n, 2));
  EXPECT_EQ(notices[0].second, 0u);
  // Three or more: a notice without events, then one with the selected event.
  ResetChangeQueue();
  // Events 0 and 2 are selected by now, so SelectAll changes two. Adding 2 gives 4, which reaches
  // the case for three or more without a longer list.
  PostSelectionNotice(SelectAll(list) + 2);
  notices = NoticesOf(CN_SELECTION);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].first, 0u);
  EXPECT_EQ(notices[1].first, EventAt(n, 0));
  ResetChangeQueue();
  PostSelectionNotice(0);
  EXPECT_TRUE(NoticesOf(CN_SELECTION).empty());
}

TEST_F(EventOperationsTest, ClickSelectModes) {
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1, true), Controller(0x970000, 7, 2), Controller(0x980000, 7, 3)});
  Ptr32 list = Events(n);
  EXPECT_EQ(ClickSelect(list, EventAt(n, 0), 0, false), 0) << "a click on a selected event changes nothing";
  EXPECT_EQ(ClickSelect(list, EventAt(n, 1), kModShift, false), 1);
  EXPECT_EQ(CountSelected(list), 2);
  // Events 0 and 1 are both selected before this click. Event 1 stays and event 0 is dropped,
  // which is the one change counted.
  EXPECT_EQ(ClickSelect(list, EventAt(n, 1), kModShift | kModCtrl, true), 1) << "Ctrl: no toggling";
  EXPECT_EQ(CountSelected(list), 1);
  EXPECT_TRUE(IsCellSelected(EventAt(n, 1)));
  // Ctrl-extend from the first selected event to the clicked one.
  ShowInWindow(n);
  ClickSelect(list, EventAt(n, 2), 0, true);
  ToggleSelected(EventAt(n, 0));
  // The range runs from event 0, the first selected one, to event 1. Event 2 lies outside it and
  // still keeps its selection.
  ClickSelectExtend(EventAt(n, 1), kModCtrl, true);
  EXPECT_TRUE(IsCellSelected(EventAt(n, 0)));
  EXPECT_TRUE(IsCellSelected(EventAt(n, 1)));
  EXPECT_TRUE(IsCellSelected(EventAt(n, 2)));
}

TEST_F(EventOperationsTest, SelectRangeDeselectRangeAndChannels) {
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1, true), {0x970000u | 0x93, 0x3C40}, Length(61440),
                          {0x980000u | 0x94, 0x3E40}, Length(61440), Controller(0x990000, 7, 1)});
  // The end of the range is exclusive: the controller at 0x990000 is left out. The answer counts
  // the two events selected, not event 0, which loses its selection.
  EXPECT_EQ(SelectRange(n, 0x970000, 0x990000, 0, 0, false), 2);
  Ptr32 list = Events(n);
  EXPECT_FALSE(IsCellSelected(EventAt(n, 0))) << "outside the range: deselected";
  EXPECT_EQ(CountSelected(list), 2);
  // Event 2 is selected and goes off, event 3 goes on, and event 1 lies before the range and is
  // left alone. The answer is the one event that ends up selected in it.
  EXPECT_EQ(SelectRange(n, 0x980000, 0x9A0000, 0, 4, false), 1) << "mode 4 inverts";
  EXPECT_TRUE(IsCellSelected(EventAt(n, 1)));
  EXPECT_FALSE(IsCellSelected(EventAt(n, 2)));
  EXPECT_TRUE(IsCellSelected(EventAt(n, 3)));
  EXPECT_EQ(DeselectRange(list, 0x960000, 0x980000), 1);
  // Mode 0 compares the low four bits of the status, counted from zero: 4 finds the note with
  // status 0x94.
  EXPECT_EQ(SelectByChannel(n, 0, 4), 1);
  EXPECT_TRUE(IsCellSelected(EventAt(n, 2)));
  // Mode 1 compares the note number: 60 is 0x3C, the high byte of 0x3C40. The earlier selection is
  // replaced, not added to.
  EXPECT_EQ(SelectByChannel(n, 1, 60), 1);
  EXPECT_TRUE(IsCellSelected(EventAt(n, 1)));
  EXPECT_EQ(CountSelected(list), 1);
  // A search that matches nothing still clears the old selection.
  EXPECT_EQ(SelectByChannel(n, 7, 0), 0);
  EXPECT_EQ(CountSelected(list), 0);
}

// ---- Copies of a template ----

TEST_F(EventOperationsTest, InsertEventCopyCompletesItsTemplate) {
  int32_t templates = NewSeqWith({Note(0x960000, 60, 100), {0x960060u, 0x7F00}, Controller(0x970000, 7, 1),
                                  {0x9600F0u, 0x4110}, {0x80000000u | 0x00FF0102u, 0x8301}});
  int32_t n = NewSeqWith({});
  // A note without length cell gets a sixteenth with release byte 0x80.
  Ptr32 note = InsertEventCopy(kSequenceList, n, 0x980000, EventAt(templates, 0), false);
  ASSERT_NE(note, 0u);
  EXPECT_EQ(host::Load32(note), 0x980090u);
  EXPECT_TRUE(IsCellSelected(note));
  // The low byte is the release. The upper three bytes hold the length in units of 256, negated:
  // 0x1000000 - 0xFFFF10 = 0xF0 = 240, and 240 * 256 = 61440.
  EXPECT_EQ(host::Load32(note, 6), 0xFFFF1080u);
  EXPECT_EQ(NoteLengthOfCell(host::Load32(note, 6)), 61440);
  // A tempo event without tempo cells gets 120 BPM.
  Ptr32 tempo = InsertEventCopy(kSequenceList, n, 0x960000, EventAt(templates, 1), false);
  ASSERT_NE(tempo, 0u);
  EXPECT_EQ(CountEventCells(tempo), 3);
  // The cell holds the tempo times 10000: 120 * 10000 = 1200000.
  EXPECT_EQ(host::Load32(tempo, 12), 0x80000000u | 1200000u);
  // A SysEx keeps its bytes.
  Ptr32 sysex = InsertEventCopy(kSequenceList, n, 0x990000, EventAt(templates, 3), false);
  ASSERT_NE(sysex, 0u);
  EXPECT_EQ(CountEventCells(sysex), 2);
  EXPECT_EQ(host::Load32(sysex, 6), 0x80FF0102u);
  EXPECT_EQ(Cells(n).size(), 2u + 3 + 2);
}

TEST_F(EventOperationsTest, ATemplateOutsideTheSongsCarriesItsWholeRunOfCells) {
  struct Case {
    const char* what;
    std::vector<Cell> templ;  // the template event, then a cell that ends it
    size_t copied;            // cells of the template the copy takes
  };
  const Case cases[] = {
      {"a note keeps its length and release", {Note(0x960000, 60, 100), Length(3840, 0x40), Controller(0x970000, 7, 1)},
       2},
      {"a note drops its attribute cells",
       {Note(0x960000, 62, 90), Length(7680, 0x21), {0x85000001u, 0}, Controller(0x970000, 7, 1)},
       2},
      {"a SysEx keeps all its cells",
       {{0x9600F0u, 0x4110}, {0x80030201u, 0x0605}, {0x80000000u | 0x090807u, 0x0C0B}, {0x8000000Du, 0x8381},
        Controller(0x970000, 7, 1)},
       4},
  };
  // A second song, neither current, active nor playing.
  Ptr32 other = MakeSongBlock(64 * 1024);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The copy takes its position from the call and its status byte from the template, so only the
    // upper part of the first word is replaced.
    std::vector<Cell> expected(c.templ.begin(), c.templ.begin() + static_cast<std::ptrdiff_t>(c.copied));
    expected[0].word = 0x980000u | (expected[0].word & 0xFF);
    expected[0].data |= 0x8000;  // the copy is selected

    // In a buffer of the address space, as the program builds templates.
    Ptr32 buffer = host::SpaceAlloc(static_cast<uint32_t>(c.templ.size() * 6), true);
    ASSERT_NE(buffer, 0u);
    // Written by hand at the cells' spacing, word at 0 and data at 4 of every six bytes. The last
    // cell is the head of another event; it ends the run, which would otherwise go on past the
    // buffer.
    for (size_t k = 0; k < c.templ.size(); ++k) {
      host::Store32(buffer, static_cast<uint32_t>(6 * k), c.templ[k].word);
      host::Store16(buffer, static_cast<uint32_t>(6 * k + 4), c.templ[k].data);
    }
    int32_t n = NewSeqWith({});
    ASSERT_NE(InsertEventCopy(kSequenceList, n, 0x980000, buffer, false), 0u);
    EXPECT_EQ(Cells(n), expected) << "from a buffer";
    host::SpaceFree(buffer);

    // In another song's sequence.
    SetCurrentSong(other);
    // The second song is set up anew in each round, which clears out the sequence of the round
    // before.
    InitNewSongInBlock();
    int32_t m = NewSeqWith(c.templ);
    Ptr32 templ = EventAt(m, 0);
    // The copy goes into the current song, so this has to be switched back first. The template's
    // address stays good because the other song is not edited meanwhile.
    SetCurrentSong(song);
    ASSERT_NE(templ, 0u);
    int32_t k = NewSeqWith({});
    ASSERT_NE(InsertEventCopy(kSequenceList, k, 0x980000, templ, false), 0u);
    EXPECT_EQ(Cells(k), expected) << "from another song";
  }
}

TEST_F(EventOperationsTest, ATemplateLongerThanTheSongCanTakeIsNotCutShort) {
  // A SysEx whose continuation cells run on past the current song's free
  // room: the copy fails for want of memory instead of keeping a part.
  uint32_t room = BlockEndOf(song) - RecvecOf(song);
  // The free room in cells, rounded down, plus eight: more than the song can take even by itself.
  uint32_t cells = room / 6 + 8;
  Ptr32 buffer = host::SpaceAlloc(cells * 6, true);
  ASSERT_NE(buffer, 0u);
  host::Store32(buffer, 0, 0x9600F0u);
  host::Store16(buffer, 4, 0x4110);
  // Starts at 1 because cell 0 is the SysEx head. Bit 31 makes every further cell part of that one
  // event.
  for (uint32_t k = 1; k < cells; ++k) host::Store32(buffer, 6 * k, 0x80010101u);
  int32_t n = NewSeqWith({});
  EXPECT_EQ(InsertEventCopy(kSequenceList, n, 0x980000, buffer, false), 0u);
  EXPECT_TRUE(Cells(n).empty());
  EXPECT_FALSE(alerts().empty()) << "out of memory";
  host::SpaceFree(buffer);
}

TEST_F(EventOperationsTest, InsertEventCopyOfAContinuationCellNeedsOneSelectedSysEx) {
  int32_t templates = NewSeqWith({{0x9600F0u, 0x4110}, {0x80000000u | 0x00FF0102u, 0x8301}});
  int32_t n = NewSeqWith({{0x9600F0u, 0x4110}, {0x80801112u, 0x8301}, {0x9700F0u, 0x4110}, {0x80801112u, 0x8301}});
  // The template lies below n: inserting into n does not move it.
  Ptr32 piece = EventAt(templates, 0) + 6;
  // A continuation cell has no position or status, so it can only be added to an existing SysEx.
  // With none selected the answer is 0.
  EXPECT_EQ(InsertEventCopy(kSequenceList, n, 0, piece, false), 0u);
  ASSERT_FALSE(alerts().empty());
  EXPECT_EQ(alerts().back(), "[1][Please select any|SysEx-Event][Exit]");
  SelectAll(Events(n));
  // With two selected nothing is inserted, yet the answer is the first of them and not 0. A
  // nonzero answer alone does not prove that a cell was added.
  EXPECT_EQ(InsertEventCopy(kSequenceList, n, 0, piece, false), EventAt(n, 0));
  EXPECT_EQ(alerts().back(), "[1][Please select just|ONE SysEx-Event][Exit]");
  ToggleSelected(EventAt(n, 1));
  Ptr32 added = InsertEventCopy(kSequenceList, n, 0, piece, true);
  // The selected SysEx has its head at 0 and one continuation cell at 6, so the new cell belongs
  // at 12.
  ASSERT_EQ(added, EventAt(n, 0) + 12) << "behind the last continuation cell of the selected SysEx";
  EXPECT_EQ(CountEventCells(EventAt(n, 0)), 3);
  EXPECT_EQ(host::Load32(added), 0x80FF0102u);
  EXPECT_EQ(NoticesOf(CN_EVENTS).size(), 1u);
}

// ---- Deleting and compacting ----

TEST_F(EventOperationsTest, CompactSeqDropsDeletedEventsWithTheirCells) {
  // The cell at 0x970000 has status 0, which marks the event as deleted. Its two continuation
  // cells have to go with it, or they would be taken for parts of the controller in front.
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1), {0x970000u, 0x7F7F}, Continuation(1), Continuation(2),
                          Controller(0x980000, 7, 2), Continuation(3), Controller(0x990000, 7, 3)});
  ShowInWindow(n);
  EXPECT_TRUE(CompactSeq(kSequenceList, n, true));
  std::vector<Cell> expected = {Controller(0x960000, 7, 1), Controller(0x980000, 7, 2), Continuation(3),
                                Controller(0x990000, 7, 3)};
  EXPECT_EQ(Cells(n), expected) << "the lone continuation cell behind a kept event stays";
  EXPECT_EQ(CheckSequence(GetSeqPtr(n)), 1);
  EXPECT_EQ(NoticesOf(CN_EVENTS_REMOVED).size(), 1u);
  EXPECT_FALSE(CompactSeq(kSequenceList, n, true)) << "nothing left to drop";
  int32_t empty = NewSeqWith({});
  // An empty list is answered without starting to wait for the edit lock, so the count of waits
  // must not change.
  int locks = EditLockWaitsBegun();
  EXPECT_FALSE(CompactSeq(kSequenceList, empty, false));
  EXPECT_EQ(EditLockDepth(), 0);
  EXPECT_EQ(EditLockWaitsBegun(), locks);
}

TEST_F(EventOperationsTest, DeleteSelectedAndAllEvents) {
  int32_t n = NewSeqWith({Controller(0x960000, 7, 1), Note(0x970000, 60, 1, true), Length(256),
                          Controller(0x980000, 7, 2, true)});
  Ptr32 pseqBefore = PseqOf(song);
  EXPECT_TRUE(DeleteSelectedEvents(kSequenceList, n, 0));
  EXPECT_EQ(Cells(n), (std::vector<Cell>{Controller(0x960000, 7, 1)}));
  // The note's two cells and the controller's one are three cells, 18 bytes.
  EXPECT_EQ(PseqOf(song), pseqBefore - 18) << "the freed bytes are given back";
  EXPECT_FALSE(DeleteSelectedEvents(kSequenceList, n, 0));
  // With this flag the selection is ignored; the remaining controller is not selected and goes all
  // the same.
  EXPECT_TRUE(DeleteSelectedEvents(kSequenceList, n, kDeleteEveryEvent));
  EXPECT_TRUE(Cells(n).empty());
  Append(n, {Controller(0x960000, 7, 1), Controller(0x970000, 7, 1)});
  EXPECT_TRUE(DeleteAllEvents(kSequenceList, n, 0));
  EXPECT_TRUE(Cells(n).empty());
  EXPECT_FALSE(DeleteAllEvents(kSequenceList, 4000, 0)) << "no such item";
}

// A walk keeps its place across memory moves: deleting a sequence that lies
// below the walked one moves it, and the walk goes on at the same event.
TEST_F(EventOperationsTest, ASequenceEventWalkSurvivesMemoryMoves) {
  int32_t below = NewSeqWith({Note(0x960000, 60, 100), Length(0x100)});
  int32_t walked =
      NewSeqWith({Note(0x960000, 60, 100), Length(0x100), Note(0x970000, 62, 100), Length(0x100),
                  Note(0x980000, 64, 100), Length(0x100)});
  // The test depends on this order: freeing a sequence moves those above it down.
  ASSERT_LT(GetSeqPtr(below), GetSeqPtr(walked));
  SequenceEventWalk walk(walked);
  EXPECT_EQ(walk.Current(), 0u) << "nothing answered yet";
  Ptr32 first = walk.Next();
  ASSERT_EQ(first, Events(walked));
  ASSERT_EQ(DeleteSequence(below), 0);
  ASSERT_NE(Events(walked), first) << "the walked sequence moved";
  EXPECT_EQ(walk.Current(), Events(walked)) << "the same event at its new address";
  // Makes the next call to Next answer the current event once more instead of stepping on, for a
  // caller that has to redo its work after a move.
  walk.Again();
  EXPECT_EQ(walk.Next(), Events(walked));
  std::vector<int32_t> positions;
  while (Ptr32 c = walk.Next()) positions.push_back(PositionOfWord(host::Load32(c)));
  EXPECT_EQ(positions, (std::vector<int32_t>{0x970000, 0x980000})) << "two-cell notes are one step each";
  EXPECT_EQ(walk.Next(), 0u);
  ASSERT_EQ(DeleteSequence(walked), 0);
  // The walk looks the sequence up by number again, so it answers 0 here instead of an address
  // into freed cells.
  EXPECT_EQ(walk.Current(), 0u) << "the sequence is gone";
  EXPECT_EQ(SequenceEventWalk(walked).Next(), 0u);
}

}  // namespace
}  // namespace orvandel
