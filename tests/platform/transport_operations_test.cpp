// The transport handlers: Play's decision order, Stop, Pause, winding,
// pre-roll, the locators and the cycle list, song end, signature, tempo,
// solo, click and the position bar.
#include <gtest/gtest.h>

#include "engine/engine_commands.h"
#include "engine/locate.h"
#include "engine/transport_operations.h"
#include "forms/mouse_input.h"
#include "song/signature_state.h"
#include "tests/song/bar_positions.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

// H() refers to the song's own header and Shown() to its display copy. A test typically writes a
// value to the shown copy, runs a command such as CycleCommand or ApplyLocatorEdit, and then
// checks what reached H(). Transport, locate, input and notice state are reset separately from the
// song, so SetUp does this after the base fixture has run, and no test inherits clicks or notices.
class TransportTest : public EventSongFixture {
 protected:
  void SetUp() override {
    EventSongFixture::SetUp();
    ResetTransportForTesting();
    ResetLocateStateForTesting();
    Input() = InputState{};
    ResetChangeNotices();
  }
  void TearDown() override {
    Input() = InputState{};
    EventSongFixture::TearDown();
  }
  SongHeaderRef H() { return SongHeaderRef(song); }
  SongHeaderRef Shown() { return SongBlockRef(song).Display(); }
  // Writes only the shown locators; UpdateLocatorMarkers must follow, or the cycle list and the
  // record window would still reflect the previous ones.
  void SetLocators(int32_t left, int32_t right) {
    Shown().SetLeftLocator(left);
    Shown().SetRightLocator(right);
    UpdateLocatorMarkers();
  }
  // The cycle list's events as cells.
  std::vector<Cell> CycleCells() {
    std::vector<Cell> out;
    Ptr32 first = ListItemEvents(song, kCycleList, 0);
    CellSpan span = ListSpan(first);
    // Cells are 6 bytes apart. The span is tested before the word is read, so a list without an
    // end word stops the walk at the list's edge.
    for (Ptr32 c = first; span.Holds(c) && !IsEndWord(CellWord(c)); c += 6) out.push_back({CellWord(c), CellData(c)});
    return out;
  }
};

// Each row sets several conditions at once to show which one wins: pause beats cycle, cycle counts
// only with left before right, and the click count chooses between the last start and bar 1.
TEST_F(TransportTest, PlaysDecisionOrder) {
  struct Case {
    const char* name;
    uint8_t paused, cycle, playing, recording;
    int32_t left, right;
    int clicks;
    int32_t position;  // expected afterwards
    uint8_t playingAfter;
    int punchOuts;
  };
  // Off the bar line on purpose: a row that expects this value also proves that Play did not snap
  // the position.
  const int32_t here = Bar(7) + 0x1200;
  const Case cases[] = {
      {"paused resumes where it is, cycle or not", 1, 1, 0, 0, Bar(2), Bar(5), 1, here, 1, 0},
      {"cycle from the left locator", 0, 1, 0, 0, Bar(2), Bar(5), 1, Bar(2), 1, 0},
      {"cycle with left after right plays on", 0, 1, 0, 0, Bar(5), Bar(2), 1, here, 1, 0},
      {"stopped: from the position", 0, 0, 0, 0, Bar(2), Bar(5), 1, here, 1, 0},
      {"a triple click jumps to bar 1", 0, 0, 1, 0, Bar(2), Bar(5), 3, kPositionBar1, 1, 0},
      {"playing: back to the last start", 0, 0, 1, 0, Bar(2), Bar(5), 1, Bar(3), 1, 0},
      {"a double click while stopped also goes back", 0, 0, 0, 0, Bar(2), Bar(5), 2, Bar(3), 1, 0},
      {"recording: the pass ends, playing goes on", 0, 0, 1, 1, Bar(2), Bar(5), 1, here, 1, 1},
      {"recording, double click: to the left locator", 0, 1, 1, 1, Bar(2), Bar(5), 2, Bar(2), 1, 1},
  };
  for (const Case& c : cases) {
    // The hook counts must start at zero for each row: the last two rows both expect one
    // punch-out, and without the reset the second would see two.
    ResetTransportForTesting();
    // Bar(3) stands for the last start. It differs from both locators, bar 1 and the current
    // position, so the expected position shows which branch ran.
    SetLastLocateTarget(Bar(3));
    SetLocators(c.left, c.right);
    H().SetCycle(c.cycle);
    H().SetPaused(c.paused);
    H().SetPlaying(c.playing);
    H().SetRecording(c.recording);
    H().SetPosition(here);
    SetTransportClickCount(c.clicks);
    PlayButton();
    EXPECT_EQ(H().Position(), c.position) << c.name;
    EXPECT_EQ(H().Playing(), c.playingAfter) << c.name;
    EXPECT_EQ(H().Paused(), 0) << c.name;
    EXPECT_EQ(TransportHookCalls().punchOut, c.punchOuts) << c.name;
    // The next row calls SetLocators before it sets its own recording flag, and
    // UpdateLocatorMarkers computes a different record window while recording is on.
    H().SetRecording(0);
  }
}

TEST_F(TransportTest, StopWhileStopped) {
  SetLocators(Bar(3), Bar(6));
  H().SetCycle(1);
  H().SetPosition(Bar(9));
  StopButton();
  EXPECT_EQ(H().Position(), Bar(3)) << "to the left locator";
  // Nothing but the position has changed since the first press, so standing on the left locator is
  // what sends this one on to bar 1.
  StopButton();
  EXPECT_EQ(H().Position(), kPositionBar1) << "already there: to bar 1";
  H().SetCycle(0);
  H().SetPosition(Bar(9));
  StopButton();
  EXPECT_EQ(H().Position(), kPositionBar1);
}

TEST_F(TransportTest, StopWhilePlaying) {
  H().SetPlaying(1);
  H().SetRunning(1);
  H().SetPosition(Bar(9));
  // Bit 0x02 of these flags is the sync lock. It is clear here and set for the second stop below,
  // which is the only reason the two results differ.
  H().SetTransportFlags(0);
  H().SetSyncMode(2);
  StopSequencer(false);
  EXPECT_EQ(H().Playing(), 0);
  EXPECT_EQ(H().EngineFlags() & 0x04, 0x04) << "a chase at the next start";
  EXPECT_EQ(H().Position(), Bar(9)) << "a stop while playing stays";
  EXPECT_EQ(H().SyncMode(), 0) << "the sync mode drops to internal";
  H().SetPlaying(1);
  H().SetSyncMode(2);
  H().SetTransportFlags(0x02);
  StopSequencer(false);
  EXPECT_EQ(H().SyncMode(), 2) << "the sync lock keeps it";
}

// Running tells the two pauses apart: it stays 1 when playback was paused and 0 when the sequencer
// was stopped, and only the first resumes on release.
TEST_F(TransportTest, Pause) {
  H().SetPlaying(1);
  H().SetRunning(1);
  PauseButton();
  EXPECT_EQ(H().Paused(), 1);
  EXPECT_EQ(H().Playing(), 0);
  EXPECT_EQ(H().Running(), 1);
  // The display copy is brought up to date between the presses, so the second one does not meet a
  // shown state from before the first.
  CopyStateToDisplayBlock();
  PauseButton();
  EXPECT_EQ(H().Paused(), 0);
  EXPECT_EQ(H().Playing(), 1) << "released: playing again";
  // Paused from stop: releasing starts nothing.
  H().SetPlaying(0);
  H().SetRunning(0);
  PauseButton();
  EXPECT_EQ(H().Paused(), 1);
  EXPECT_EQ(H().Running(), 0);
  CopyStateToDisplayBlock();
  PauseButton();
  EXPECT_EQ(H().Paused(), 0);
  EXPECT_EQ(H().Playing(), 0);
}

// From a bar line a wind moves a whole bar; from inside a bar it first reaches the nearest line in
// its direction. Eight bars on from Bar(3) + kBeat would be Bar(11) + kBeat, so the wind ends on
// the next line, Bar(12).
TEST_F(TransportTest, WindingLandsOnBarLines) {
  struct Case {
    const char* name;
    void (*command)();
    int32_t from;
    int32_t to;
  };
  const Case cases[] = {
      {"rewind from bar 3 beat 1", RewindCommand, Bar(3), Bar(2)},
      {"rewind from bar 3 beat 3", RewindCommand, Bar(3) + 2 * kBeat, Bar(3)},
      {"forward from bar 3 beat 1", ForwardCommand, Bar(3), Bar(4)},
      {"forward from bar 3 beat 4", ForwardCommand, Bar(3) + 3 * kBeat, Bar(4)},
      {"eight bars back", [] { FastWindCommand(0); }, Bar(12), Bar(4)},
      {"eight bars on", [] { FastWindCommand(1); }, Bar(3) + kBeat, Bar(12)},
      {"to the bar start", GoToBarOrStart, Bar(6) + kBeat, Bar(6)},
  };
  for (const Case& c : cases) {
    H().SetPosition(c.from);
    c.command();
    EXPECT_EQ(H().Position(), c.to) << c.name;
    EXPECT_EQ(LastLocateTarget(), c.to) << c.name << ": remembered";
  }
  // On a bar line already, the start button goes on to bar 1.
  H().SetPosition(Bar(6));
  GoToBarOrStart();
  EXPECT_EQ(H().Position(), kPositionBar1);
}

TEST_F(TransportTest, WindingWhilePausedScrubsByBeats) {
  H().SetPaused(1);
  // 0x100 past the beat rounds down to Bar(3) + kBeat, and the forward step adds one beat to that.
  // The rewind then takes one beat off the last locate, not off the rounded start.
  H().SetPosition(Bar(3) + kBeat + 0x100);
  ForwardCommand();
  EXPECT_TRUE(FastWindActive());
  EXPECT_EQ(H().Playing(), 1) << "scrub playback";
  EXPECT_EQ(H().Position(), Bar(3) + 2 * kBeat) << "from the nearest beat, one beat on";
  RewindCommand();
  EXPECT_EQ(H().Position(), Bar(3) + kBeat) << "later steps start from the last locate";
  SetFastWindHold(true);
  FinishFastWind();
  EXPECT_TRUE(FastWindActive()) << "a hold keeps it running";
  // FinishFastWind gives way to the hold, while EndFastWind ends the scrub even though the hold is
  // still set.
  EndFastWind();
  EXPECT_FALSE(FastWindActive());
}

// Code 0 takes the position as asked. Codes 1 to 3 count bars back from the nearest bar line, 7
// and 8 count two and three beats, and -1 only rounds to the beat. With code 2, Bar(5) plus just
// over half a bar rounds to Bar(6), and two bars back gives Bar(4).
TEST_F(TransportTest, PreRoll) {
  struct Case {
    int8_t code;
    int32_t asked;
    int32_t start;
    int32_t target;
  };
  const Case cases[] = {
      {0, Bar(5) + 0x1000, Bar(5) + 0x1000, Bar(5) + 0x1000},
      {1, Bar(5) + 0x1000, Bar(4), Bar(5)},
      {2, Bar(5) + 0x1000, Bar(3), Bar(5)},
      {2, Bar(5) + kBar / 2 + 0x100, Bar(4), Bar(6)},  // nearest bar: 6
      {7, Bar(5), Bar(5) - 2 * kBeat, Bar(5)},
      {-1, Bar(5) + kBeat + 0x1000, Bar(5) + kBeat, Bar(5) + kBeat},
  };
  for (const Case& c : cases) {
    // The record start is kept from the first locate until a reset, so without this line each
    // later row would still read the first row's value.
    ResetTransportForTesting();
    H().SetPreRoll(c.code);
    LocateWithPreRoll(c.asked);
    EXPECT_EQ(H().Position(), c.start) << int{c.code};
    EXPECT_EQ(LastLocateTarget(), c.target) << int{c.code};
    EXPECT_EQ(RecordStartPosition(), c.start) << int{c.code};
    EXPECT_EQ(RecordStartRequest(), c.asked) << int{c.code};
  }
  // A second start keeps the first record start.
  LocateWithPreRoll(Bar(9));
  // This is the start of the table's last row, code -1, still standing because no reset came in
  // between.
  EXPECT_EQ(RecordStartPosition(), Bar(5) + kBeat);
  EXPECT_EQ(PreRollLength(3), 3 * kBar);
  EXPECT_EQ(PreRollLength(8), 3 * kBeat);
}

// Cells are kept in order of position, so the CYCLE event moves within the list: it sits 10496
// units before the right locator, after one marker when the markers stand on the locators, but
// after both when they stand on the punch range.
TEST_F(TransportTest, TheCycleListHoldsTheCycleEventAndThePunchMarkers) {
  Shown().SetPunchIn(Bar(4));
  Shown().SetPunchOut(Bar(3));  // in reverse order
  Shown().SetCycle(1);
  Shown().SetPunch(0);
  SetLocators(Bar(2), Bar(6));
  CycleCommand();
  EXPECT_EQ(H().PunchIn(), Bar(3));
  EXPECT_EQ(H().PunchOut(), Bar(4));
  std::vector<Cell> cells = CycleCells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (Cell{static_cast<uint32_t>(Bar(2)) | 0x11, 0x0000})) << "punch start at the left locator";
  EXPECT_EQ(cells[1], (Cell{static_cast<uint32_t>(Bar(6) - 10496) | 0x10, 0x8000})) << "CYCLE, switched on";
  EXPECT_EQ(cells[2].word, static_cast<uint32_t>(-(Bar(2) - 10240)));
  EXPECT_EQ(cells[3], (Cell{static_cast<uint32_t>(Bar(6)) | 0x11, 0x0100})) << "punch end";
  // Cycle and punch on: the record range is the punch locators.
  Shown().SetPunch(1);
  // Both the queue and the recorded notices are emptied, so the single CN_CYCLE counted below
  // comes from the second command alone.
  ResetChangeQueue();
  ResetChangeNotices();
  CycleCommand();
  std::vector<Notice> cycle = NoticesOf(CN_CYCLE);
  ASSERT_EQ(cycle.size(), 1u);
  EXPECT_EQ(cycle[0].value, 1) << "the old cycle byte";
  cells = CycleCells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0].word, static_cast<uint32_t>(Bar(3)) | 0x11);
  EXPECT_EQ(cells[1].word, static_cast<uint32_t>(Bar(4)) | 0x11);
  EXPECT_EQ(cells[2].word, static_cast<uint32_t>(Bar(6) - 10496) | 0x10);
  // Cycle off clears bit 15; the event stays.
  Shown().SetCycle(0);
  CycleCommand();
  cells = CycleCells();
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[2].data, 0);
}

TEST_F(TransportTest, TheRecordWindow) {
  SetLocators(Bar(2), Bar(6));
  // With the start far above the end, no position lies inside the window while nothing is
  // recorded.
  EXPECT_EQ(RecordWindowStart(), 0x7F000000);
  EXPECT_EQ(RecordWindowEnd(), 0);
  H().SetRecording(1);
  // Setting the flag does not move the window by itself; UpdateLocatorMarkers has to run after
  // each change of recording, cycle or punch.
  UpdateLocatorMarkers();
  EXPECT_EQ(RecordWindowStart(), RootFolderStart() + H().StartOffset());
  EXPECT_EQ(RecordWindowEnd(), 0x7DD40000);
  H().SetCycle(1);
  H().SetPunch(1);
  Shown().SetPunchIn(Bar(3));
  Shown().SetPunchOut(Bar(4));
  UpdateLocatorMarkers();
  EXPECT_EQ(RecordWindowStart(), Bar(3));
  EXPECT_EQ(RecordWindowEnd(), Bar(4));
  H().SetRecording(0);
}

TEST_F(TransportTest, LocatorEditsPostTheirNotices) {
  SetLocators(Bar(2), Bar(6));
  Shown().SetRightLocator(0x7F500000);
  // The right locator is limited to 0x7EF10000. The notice still carries Bar(2) and Bar(6), the
  // range before the edit, so a receiver can tell what has to be redrawn.
  ApplyLocatorEdit(LocatorField::kRight);
  EXPECT_EQ(H().RightLocator(), 0x7EF10000) << "clamped";
  std::vector<Notice> locators = NoticesOf(CN_LOCATORS);
  ASSERT_EQ(locators.size(), 1u);
  EXPECT_EQ(locators[0].first, static_cast<uint32_t>(Bar(2)));
  EXPECT_EQ(locators[0].second, static_cast<uint32_t>(Bar(6)));
  Shown().SetPunchIn(Bar(5));
  ApplyLocatorEdit(LocatorField::kPunchIn);
  EXPECT_EQ(NoticesOf(CN_PUNCH).size(), 1u);
}

TEST_F(TransportTest, SongEndSignatureTempoSoloAndClick) {
  SetSongEnd(Bar(2));
  EXPECT_EQ(H().End(), 0xB40000) << "at least bar 3";
  EXPECT_EQ(Shown().End(), 0xB40000);
  // The length has a floor of 61440, which is 0xF000 or a sixteenth of a 0xF0000 bar, for a song
  // end close to the root folder's start.
  EXPECT_EQ(SequenceRef(GetSeqPtr(root)).Length(), std::max<int32_t>(0xB40000 - RootFolderStart() - kPositionBar1, 61440));
  SetSongEnd(Bar(101));
  EXPECT_EQ(H().End(), Bar(101));

  H().SetPlaying(1);
  alerts().clear();
  Shown().SetSignatureNumerator(3);
  ApplySignatureEdit();
  EXPECT_EQ(alerts(), std::vector<std::string>{"[1][You should stop the|sequencer to get a precise|Position][Cancel]"});
  EXPECT_EQ(H().SignatureNumerator(), 4) << "refused while playing";
  H().SetPlaying(0);
  H().SetPosition(Bar(3) + kBeat);
  // The refused edit left the 3 in the shown copy, so the same call now succeeds without setting
  // it again. The signature goes in at Bar(3), although the position is a beat later.
  ApplySignatureEdit();
  EXPECT_EQ(H().SignatureNumerator(), 3);
  SignatureState state;
  GetSignatureState(Bar(3) + 2 * kBeat, kSignatureOfRoot, state);
  EXPECT_EQ(state.numerator, 3) << "the song's signature list holds the new signature";
  EXPECT_EQ(state.startAbsolute, Bar(3)) << "at the bar line before the position";
  GetSignatureState(Bar(2), kSignatureOfRoot, state);
  EXPECT_EQ(state.numerator, 4) << "the bars before it keep theirs";

  SetTransportTempo(1000000);
  EXPECT_EQ(H().Tempo(), 1000000);
  EXPECT_FALSE(TemporaryTempoOverride());
  EXPECT_EQ(NoticesOf(CN_TEMPO).size(), 1u);
  Input().modifiers = 0x20;
  SetTransportTempo(800000);
  EXPECT_EQ(H().Tempo(), 800000);
  EXPECT_TRUE(TemporaryTempoOverride()) << "the right button overrides for now";
  Input().modifiers = 0;

  SetSoloMode(3);
  EXPECT_EQ(TransportClickCount(), 2);
  EXPECT_EQ(H().Solo(), 1);
  EXPECT_EQ(NoticesOf(CN_SOLO).size(), 1u);
  // Mode 3 already set solo to 1, so asking for 1 is no change and the count of CN_SOLO stays at
  // one.
  SetSoloMode(1);
  EXPECT_EQ(NoticesOf(CN_SOLO).size(), 1u) << "no change, no notice";

  Shown().SetClickSwitches(0x13);
  // Checked first, so that the notice found at the end can only come from the click commands.
  EXPECT_TRUE(NoticesOf(CN_RECORD_STATE).empty());
  ClickButton(false);
  EXPECT_EQ(H().ClickSwitches(), 0x13);
  ToggleClickForMode();
  EXPECT_EQ(H().ClickSwitches(), 0x12) << "bit 0 while not recording";
  H().SetRecording(1);
  // The mode picks the bit: 0x13 lost bit 0 and became 0x12 while not recording; recording now
  // clears bit 1, which leaves 0x10.
  ToggleClickForMode();
  EXPECT_EQ(H().ClickSwitches(), 0x10);
  H().SetRecording(0);
  EXPECT_FALSE(NoticesOf(CN_RECORD_STATE).empty());
}

// The arguments are the mouse x, the bar's left edge and its width. At x 300 on a 400-wide bar
// from 100, the mouse is 200 pixels in, so the result is halfway between bar 1 and the song end.
TEST_F(TransportTest, ThePositionBarCannotOverflow) {
  SetSongEnd(Bar(201));
  EXPECT_EQ(PositionBarPosition(100, 100, 400), kPositionBar1);
  EXPECT_EQ(PositionBarPosition(500, 100, 400), Bar(201));
  EXPECT_EQ(PositionBarPosition(300, 100, 400), (kPositionBar1 + Bar(201)) / 2);
  EXPECT_EQ(PositionBarPosition(-5000, 100, 400), kPositionBar1) << "left of the bar";
  H().SetEnd(0x7EF10000);
  // The distance times the song length needs far more than 32 bits here, so the product has to be
  // formed in a wider type before the division.
  int32_t far = PositionBarPosition(0x7FFFFFFF, 0, 0x7FFFFFFF);
  EXPECT_GE(far, kPositionBar1);
  EXPECT_LE(far, 0x7EF10000);
  EXPECT_EQ(PositionBarPosition(10, 0, 0), 0x7EF10000) << "a zero width is taken as one pixel";
  H().SetPosition(0x7EF10000);
  EXPECT_EQ(PositionBarFill(0x7FFFFFFF), 0x7FFFFFFF);
  // An end at bar 1 makes the length zero, which must be caught before it becomes a divisor.
  H().SetEnd(kPositionBar1);
  EXPECT_EQ(PositionBarFill(400), 0) << "no length: nothing filled";
  PositionBarDrag(300, 100, 400);
  EXPECT_EQ(H().Position(), PositionBarPosition(300, 100, 400));
}

TEST_F(TransportTest, EngineCommandsOfTheMenu) {
  SetPlayingSong(song);
  ResetEngineCommands();
  // 0x100 marks a query: it answers without queueing anything, as the pending count of 0 confirms.
  EXPECT_EQ(MaximumVolumeCommand(0x100), 1) << "the query answers whether a song exists";
  EXPECT_EQ(EngineCommandsPending(), 0);
  MaximumVolumeCommand(0);
  EXPECT_EQ(EngineCommandsPending(), 12) << "one 12-byte command 8";
  MidiResetCommand(0);
  // The count is in bytes: 12 from before plus two more 12-byte commands make 36.
  EXPECT_EQ(EngineCommandsPending(), 36) << "then commands 1 and 5";
  ResetEngineCommands();
  // The queue and the playing song outlive the fixture, so both are put back for the next test.
  SetPlayingSong(0);
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(TransportTest, ToggleContinueCycleButtonAndMemory) {
  H().SetSyncMode(2);
  H().SetTransportFlags(0);
  TogglePlayStop();
  EXPECT_EQ(H().Playing(), 1);
  EXPECT_EQ(TransportHookCalls().restoreSyncMode, 1);
  TogglePlayStop();
  EXPECT_EQ(H().Playing(), 0);
  EXPECT_EQ(H().SyncMode(), 0) << "stopping drops external sync";

  SetLastLocateTarget(Bar(4));
  H().SetPosition(Bar(9));
  ContinueFromPosition(0);
  EXPECT_EQ(H().Position(), Bar(4)) << "no objects set the locators: back to the last target";
  EXPECT_EQ(H().Playing(), 1);
  H().SetPlaying(0);

  // With punch on, the Cycle button copies the shown locators into the
  // shown punch values first.
  SetLocators(Bar(2), Bar(6));
  Shown().SetPunch(1);
  Shown().SetCycle(1);
  CycleButton(true, false);
  EXPECT_EQ(H().PunchIn(), Bar(2));
  EXPECT_EQ(H().PunchOut(), Bar(6));
  EXPECT_EQ(H().Cycle(), 1);

  int32_t memory = Bar(8);
  H().SetPosition(Bar(3) + kBeat);
  // No button is down yet, which counts as a plain click. The next two calls store instead, both
  // from Bar(5) + kBeat, so only the modifier decides whether the bar line or the exact position
  // is kept.
  MemoryLocateButton(&memory);
  EXPECT_EQ(H().Position(), Bar(8)) << "a click recalls";
  Input().buttons = kButtonRight;
  H().SetPosition(Bar(5) + kBeat);
  MemoryLocateButton(&memory);
  EXPECT_EQ(memory, Bar(5)) << "the right button stores, on the bar";
  Input().modifiers = 0x04;
  MemoryLocateButton(&memory);
  EXPECT_EQ(memory, Bar(5) + kBeat) << "with Shift unsnapped";
  Input() = InputState{};

  // Typed values are in ticks of 256 position units: 42240 shifted left by 8 is 0xA50000, the
  // start of bar 2.
  SetTypedPosition(38400 + 3840);
  EXPECT_EQ(H().Position(), Bar(2));
  EXPECT_EQ(LastLocateTarget(), Bar(2));
  SetTypedPosition(0x7FFFFFFF);
  EXPECT_EQ(H().Position(), 0x7EF10000) << "a typed value cannot overflow the shift";
}

}  // namespace
}  // namespace orvandel::testing
