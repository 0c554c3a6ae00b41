// The matrix window's update pass: the reaction to every notice of its
// table (with the redraw each asks for), notices of other songs and other
// sequences passed over, a linked matrix following the arrange
// selection, the pass carried out in the window, and the catch command's
// scroll to the selected note and its pitch.
#include <gtest/gtest.h>

#include <vector>

#include "editors/common/window_sequences.h"
#include "editors/matrix/matrix_catch.h"
#include "editors/matrix/matrix_notes.h"
#include "editors/matrix/matrix_updates.h"
#include "editors/matrix/matrix_window.h"
#include "engine/sequencer_input.h"
#include "host/mem/address_space.h"
#include "platform/song_pointers.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/song_header.h"
#include "tests/editors/matrix/matrix_fixture.h"
#include "tests/platform/editor_window_support.h"

namespace orvandel::testing {
namespace {

// Checks a matrix window in two steps: MatrixReactionTo turns a window and a notice into a
// MatrixReaction value, and ApplyMatrixReaction carries that value out. Most tests build a notice
// by hand and compare the value; one posts to the change queue and lets uperiodic run the whole
// pass under observers. The window opens on seq, where pitch 60 is unselected and pitch 40
// selected, so a test can tell the first note from the selected one; other holds only pitch 100.
// The later tests drive the scroll functions and the catch command directly, and read the result
// from scroll positions and row coordinates.
class MatrixUpdatesTest : public MatrixWindowFixture {
 protected:
  // The base set-up runs first, because the sequences are made in its song and the window opens on
  // one of them.
  void SetUp() override {
    MatrixWindowFixture::SetUp();
    seq = NewSeqWith({Note(Bar(1), 60, 64), Length(kBar), Note(Bar(2), 40, 90, true), Length(kBeat)});
    other = NewSeqWith({Note(Bar(1), 100, 64), Length(kBar)});
    Open(seq);
  }
  // The observers are set through free functions and do not belong to the fixture, so they are
  // cleared here; otherwise they would keep collecting after the test that set them.
  void StopInput() override {
    SetMatrixReactionObserver(nullptr);
    SetNoteBarObserver(nullptr);
  }
  // A long notice in a buffer of its own.
  NoticeRef Make(NoticeCode code, int32_t value, uint32_t window = 0, int16_t hint = 0, uint32_t first = 0,
                 SongPtr of = 0) {
    // The notice is a view of buffer_, so each call overwrites the one before: a returned notice
    // must be used before the next Make. A zero `of` stands for the fixture's song. The CN_END
    // code right behind the notice makes the buffer a complete list of one.
    NoticeRef n(buffer_);
    n.setCode(code);
    n.setSize(kNoticeLongSize);
    n.setSmallValue(hint);
    n.setWindow(window);
    n.setSong(of ? of : song);
    n.setValue(value);
    n.setFirst(first);
    n.setSecond(0);
    NoticeRef(buffer_ + kNoticeLongSize).setCode(CN_END);
    return n;
  }
  int32_t seq = 0, other = 0;
  // Must hold one long notice plus the code of the terminator behind it.
  alignas(4) uint8_t buffer_[64] = {};
};

// The expected value for a plain redraw. The cases below use 5 for an ordinary content redraw and
// 8 when the notice carries the selected-only hint.
MatrixReaction Redrawn(uint16_t flags) {
  MatrixReaction r;
  r.contentRedraw = true;
  r.contentFlags = flags;
  return r;
}

TEST_F(MatrixUpdatesTest, EachNoticeOfTheTableAndWhatItRedraws) {
  const uint32_t me = Window();
  const uint32_t elsewhere = me + 0x1000;  // another window's address
  struct Case {
    const char* name;
    NoticeCode code;
    int32_t value;
    uint32_t window;
    int16_t hint;
    bool selectedFirst;
    MatrixReaction expected;
  };
  // The expected values build on one another by copy, and the table copies them in turn, so every
  // field has to be set before `cases` is initialised. For example, `signature` starts as
  // `removed` and so already has flags 5 and locatorRange.
  MatrixReaction locators;
  locators.locatorRange = true;
  MatrixReaction removed = Redrawn(5);
  removed.locatorRange = true;
  MatrixReaction geometry = Redrawn(5);
  geometry.clearExtent = geometry.treeRedraw = geometry.locatorRange = true;
  MatrixReaction reset;
  reset.resetScroll = reset.treeRedraw = true;
  MatrixReaction scrolled = Redrawn(5);
  scrolled.scrollToEvent = true;
  MatrixReaction selectedScrolled = Redrawn(8);
  selectedScrolled.scrollToEvent = true;
  MatrixReaction fields = Redrawn(5);
  fields.songField = true;
  geometry.songField = true;
  MatrixReaction signature = removed;
  signature.songField = true;
  MatrixReaction blink;
  blink.followWindow = true;
  MatrixReaction position;
  position.followSong = true;
  const Case cases[] = {
      {"content", CN_SEQUENCE_CONTENT, seq, me, 0, false, Redrawn(5)},
      {"content interim", InterimForm(CN_SEQUENCE_CONTENT), seq, me, 0, false, Redrawn(5)},
      {"content selected only", CN_SEQUENCE_CONTENT, seq, me, kHintSelectedOnly, false, Redrawn(8)},
      {"content reset", CN_SEQUENCE_CONTENT, seq, me, kHintResetScroll, false, reset},
      {"content from another window", CN_SEQUENCE_CONTENT, seq, elsewhere, 0, true, scrolled},
      {"selected only from another window", CN_SEQUENCE_CONTENT, seq, elsewhere, kHintSelectedOnly, true,
       selectedScrolled},
      {"content of another sequence", CN_SEQUENCE_CONTENT, other, me, 0, false, MatrixReaction{}},
      {"events", CN_EVENTS, seq, me, 0, false, Redrawn(5)},
      {"selection of its own", CN_SELECTION, seq, me, 0, true, Redrawn(5)},
      {"selection from another window", CN_SELECTION, seq, elsewhere, 0, true, scrolled},
      {"removed", CN_EVENTS_REMOVED, seq, me, 0, false, removed},
      {"locators", CN_LOCATORS, 0, 0, 0, false, locators},
      {"cycle", CN_CYCLE, 0, 0, 0, false, locators},
      {"punch", CN_PUNCH, 0, 0, 0, false, locators},
      {"solo", CN_SOLO, 0, 0, 0, false, locators},
      {"sync", CN_SYNC_MODE, 0, 0, 0, false, locators},
      {"record state", CN_RECORD_STATE, 0, 0, 0, false, locators},
      {"locator range", CN_LOCATOR_RANGE, 0, 0, 0, false, locators},
      {"transport fields", CN_TRANSPORT_FIELDS, 0, 0, 0, false, fields},
      {"blink", CN_BLINK, 0, 0, 0, false, blink},
      {"position", CN_POSITION, 0, 0, 0, false, position},
      {"geometry", CN_OBJECT_GEOMETRY, seq, 0, 0, false, geometry},
      {"compiled, ours", CN_ARRANGEMENT_COMPILED, seq, 0, 0, false, removed},
      {"compiled, another", CN_ARRANGEMENT_COMPILED, other, 0, 0, false, MatrixReaction{}},
      {"signature", CN_SIGNATURE, 0, 0, 0, false, signature},
      {"record area, not recording", CN_RECORD_AREA, 0, 0, 0, false, MatrixReaction{}},
  };
  // Given as the notice's first event in the cases marked selectedFirst. "selection of its own"
  // passes it too and still expects no scroll: only a notice from a different window scrolls to
  // the event.
  const Ptr32 selectedNote = EventAt(seq, 1);
  for (const Case& c : cases) {
    const NoticeRef n = Make(c.code, c.value, c.window, c.hint, c.selectedFirst ? selectedNote : 0);
    EXPECT_EQ(MatrixReactionTo(Window(), n), c.expected) << c.name;
  }
  // Another song's notice is passed over.
  EXPECT_EQ(MatrixReactionTo(Window(), Make(CN_SEQUENCE_CONTENT, seq, me, 0, 0, song + 0x100)), MatrixReaction{});
  // A removed sequence closes the window.
  EditorWindowRef(Window()).SetSequence(-1);
  // The table's "removed" case sends the same code and expects only a redraw. What makes the
  // difference is the window's own sequence being -1, so the real number is put back afterwards.
  EXPECT_TRUE(MatrixReactionTo(Window(), Make(CN_EVENTS_REMOVED, seq)).close);
  EditorWindowRef(Window()).SetSequence(static_cast<int16_t>(seq));
}

TEST_F(MatrixUpdatesTest, TheRecordAreaScrollsToThePitchOfTheLastNoteReceived) {
  // Events reach the song's input as the engine hands them over.
  const SongPtr playing = PlayingSong();
  SetPlayingSong(song);
  // Room for two cells: the event itself and the end-of-list cell that stops the input handler.
  const Ptr32 cell = host::SpaceAlloc(2 * kEventCellSize, true);
  ASSERT_NE(cell, 0u);
  auto receive = [&](uint32_t word, uint16_t data) {
    EventCellRef(cell).Set(word, data);
    EventCellRef(cell + kEventCellSize).Set(kEndOfListPosition, 0);
    SequencerInputHandler(cell, 0);
  };
  struct Case {
    const char* what;
    uint32_t word;
    uint16_t data;
    int pitch;  // -1: no scroll
  };
  // The low byte of the word is the MIDI status, and the data holds pitch then velocity: 0x91 with
  // 0x6C50 is a note-on of pitch 0x6C = 108 at velocity 0x50. Pitch 0 is a real result, so "no
  // scroll" needs a negative value. The cases share one input and run in order, so those after the
  // first also show that 108 is not reported again.
  const Case cases[] = {
      {"a note-on", 0x00960091, 0x6C50, 108},
      {"a note-on of velocity 0 is an end", 0x00960090, 0x2400, -1},
      {"a note-off", 0x00960080, 0x2440, -1},
      {"a controller", 0x009600B0, 0x0740, -1},
      {"a note-on at the bottom", 0x0096009F, 0x0001, 0},
  };
  EditorWindowRef w(Window());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    receive(c.word, c.data);
    const MatrixReaction r = MatrixReactionTo(Window(), Make(CN_RECORD_AREA, 0));
    MatrixReaction expected;
    expected.scrollToPitch = c.pitch;
    EXPECT_EQ(r, expected);
    if (c.pitch < 0) continue;
    // Starts from the far end so that the row has to be scrolled to: from the row of pitch 0 for
    // 108, and from the top for pitch 0.
    w.SetScrollY(c.pitch > 64 ? PitchRowOffset(Window(), 0) : 0);
    ApplyMatrixReaction(Window(), Make(CN_RECORD_AREA, 0), r);
    EXPECT_GE(RowY(c.pitch), Content().y) << "the row came into view";
    EXPECT_LE(RowY(c.pitch) + MatrixRowHeight(Window()), Content().y + Content().h);
  }
  // The input state and the playing song are not part of the window, so both are put back for the
  // tests that follow.
  ResetSequencerInput();
  SetPlayingSong(playing);
  host::SpaceFree(cell);
}

TEST_F(MatrixUpdatesTest, ALinkedMatrixFollowsTheArrangeSelection) {
  const uint32_t arrange = Window() + 0x1000;
  EditorWindowRef w(Window());
  // Not linked: stays.
  w.SetViewByte(4, 0);
  EXPECT_EQ(MatrixReactionTo(Window(), Make(CN_LINK, other, arrange)).showSequence, -1);
  // Linked to the arrange selection: shows the sequence, scrolled to its
  // first note's pitch.
  w.SetViewByte(4, kLinkArrangeSelection);
  // Kept in a variable because the reaction and its application both read this notice; no other
  // Make may come between them.
  const NoticeRef n = Make(CN_SELECTION, other, arrange);
  const MatrixReaction r = MatrixReactionTo(Window(), n);
  EXPECT_EQ(r.showSequence, other);
  EXPECT_TRUE(r.scrollToFirstNote);
  ApplyMatrixReaction(Window(), n, r);
  EXPECT_EQ(w.Sequence(), other);
  const FrameRect box = Content();
  EXPECT_GE(RowY(100), box.y) << "pitch 100 scrolled into view";
  EXPECT_LE(RowY(100) + MatrixRowHeight(Window()), box.y + box.h);
  // Its own notices never switch it.
  EXPECT_EQ(MatrixReactionTo(Window(), Make(CN_LINK, seq, Window())).showSequence, -1);
}

// The observers are plain functions without access to the fixture, so they collect into
// function-local statics. These live as long as the program, and a test must clear them before it
// counts.
std::vector<MatrixReaction>& Seen() {
  static std::vector<MatrixReaction> seen;
  return seen;
}
void See(const MatrixReaction& r) { Seen().push_back(r); }
std::vector<bool>& BarsSelected() {
  static std::vector<bool> bars;
  return bars;
}
void SeeBar(const NoteBar& bar, Ptr32) { BarsSelected().push_back(bar.selected); }

TEST_F(MatrixUpdatesTest, ThePassRedrawsSelectedNotesOnlyForTheVelocityHint) {
  // Brings the selected note into view and lets pending drawing finish before the observers are
  // set, so that only bars drawn by the notice are counted.
  EditorWindowRef(Window()).SetScrollX(0);
  ScrollToPitch(Window(), 0, 40, false);
  Redraw();
  host::automation::RunUntilIdle();
  Seen().clear();
  BarsSelected().clear();
  SetMatrixReactionObserver(&See);
  SetNoteBarObserver(&SeeBar);
  // The notice is only queued here; uperiodic delivers it and runs the reaction.
  PostChangeNotice(CN_SEQUENCE_CONTENT, Window(), seq, kHintSelectedOnly, 0, 0);
  uperiodic();
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_EQ(Seen()[0], Redrawn(8));
  // Only the selected note (pitch 40) was drawn again.
  EXPECT_EQ(BarsSelected(), std::vector<bool>{true});
  // Another song's notice reaches no reaction.
  Seen().clear();
  // A locator notice posted with window 0 and value 0 still gives exactly one reaction. Seen was
  // emptied just before, so the count belongs to this notice alone.
  PostChangeNotice(CN_LOCATORS, 0, 0, 0, 0, 0);
  uperiodic();
  ASSERT_EQ(Seen().size(), 1u);
  EXPECT_TRUE(Seen()[0].locatorRange);
}

TEST_F(MatrixUpdatesTest, CatchScrollsToTheSelectedNoteAndItsPitch) {
  // The unselected note at bar 40 comes first, so a catch that took the first note instead of the
  // selected one would end at the wrong bar and pitch.
  const int32_t far = NewSeqWith({Note(Bar(40), 20, 64), Length(kBar), Note(Bar(60), 110, 90, true), Length(kBeat)});
  CloseWindows();
  Open(far);
  EditorWindowRef w(Window());
  w.SetScrollX(0);
  w.SetScrollY(0);
  // CatchCommand takes no window and works on the current one, so this has to come before it.
  SetCurrentEditorWindow(Window());
  CatchCommand();
  const FrameRect box = Content();
  // Read after the catch, since the x position of a bar depends on the scroll.
  const int x = XOf(Bar(60));
  EXPECT_EQ(x, box.x + kCatchLeftGap) << "the selected note 10 pixels into the content";
  EXPECT_GE(RowY(110), box.y);
  EXPECT_LE(RowY(110) + MatrixRowHeight(Window()), box.y + box.h);
  // Already in view: nothing moves.
  const int32_t sx = w.ScrollX(), sy = w.ScrollY();
  CatchCommand();
  EXPECT_EQ(w.ScrollX(), sx);
  EXPECT_EQ(w.ScrollY(), sy);
  EXPECT_EQ(ScrollToEvent(Window(), 0), 0);
  // While the song plays with catch on, the event scroll leaves the window.
  w.SetScrollX(0);
  SongHeaderRef(song).SetPlaying(1);
  w.SetViewByte(4, kLinkCatch);
  EXPECT_EQ(ScrollToEvent(Window(), 0), 0);
  EXPECT_EQ(w.ScrollX(), 0);
  SongHeaderRef(song).SetPlaying(0);
}

TEST_F(MatrixUpdatesTest, CatchScrollsTheListKindsToTheirSelectedEvent) {
  // Sixty notes one beat apart, of which only k == 45 is selected.
  std::vector<Cell> cells;
  for (int k = 0; k < 60; ++k) {
    cells.push_back(Note(Bar(1) + k * kBeat, 60, 64, k == 45));
    cells.push_back(Length(kBeat));
  }
  const int32_t rows = NewSeqWith(cells);
  struct Case {
    const char* what;
    uint16_t type;
  };
  const Case cases[] = {{"event list", WT_EVENT_LIST}, {"tempo list", WT_TEMPO_LIST}, {"list kind 156", 156}};
  std::vector<int32_t> scrolled;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestEditorWindow list(static_cast<int16_t>(rows), c.type);
    // A fixed height keeps row 45 outside the first view, so the first catch has to move the list
    // and the second does not.
    EditorFrameRef(list.address()).SetHeight(300);
    SetCurrentEditorWindow(list.address());
    CatchCommand();
    const int32_t y = EditorWindowRef(list.address()).ScrollY();
    EXPECT_GT(y, 0) << "row 45 lies below a window of 300 pixels";
    scrolled.push_back(y);
    // In view now: nothing moves.
    CatchCommand();
    EXPECT_EQ(EditorWindowRef(list.address()).ScrollY(), y);
    // The list window is destroyed at the end of each pass of the loop, so it must stop being the
    // current window before that.
    SetCurrentEditorWindow(0);
  }
  // Compares index 2, kind 156, with index 0, the event list; the order of `cases` matters here.
  EXPECT_EQ(scrolled[2], scrolled[0]) << "the same focus row as the event list";
}

TEST_F(MatrixUpdatesTest, ScrollToPitchOfTheTopRowAndOfAVisibleRow) {
  EditorWindowRef w(Window());
  w.SetZoomV(12);
  w.SetScrollY(900);
  // With no events given, the third argument is the pitch itself. 127 is the top row, so the
  // scroll goes from 900 to 0; the result is 1 when the window moved and 0 when it did not.
  EXPECT_EQ(ScrollToPitch(Window(), 0, 127, false), 1);
  EXPECT_EQ(w.ScrollY(), 0);
  EXPECT_EQ(ScrollToPitch(Window(), 0, 126, false), 0) << "already visible";
  EXPECT_EQ(w.ScrollY(), 0);
  // From the events: the first selected note-on (pitch 40) when the pitch
  // argument is not 0, else the first note-on (60).
  EXPECT_EQ(ScrollToPitch(Window(), SeqEvents(seq), 1, false), 1);
  EXPECT_GE(RowY(40), Content().y);
  // Pitch 60 lies 20 rows above pitch 40, which the previous call scrolled to, so the window has
  // to move again.
  EXPECT_EQ(ScrollToPitch(Window(), SeqEvents(seq), 0, false), 1);
  EXPECT_GE(RowY(60), Content().y);
  const int32_t empty = NewSeqWith({});
  EXPECT_EQ(ScrollToPitch(Window(), SeqEvents(empty), 0, false), 0) << "no note";
}

}  // namespace
}  // namespace orvandel::testing
