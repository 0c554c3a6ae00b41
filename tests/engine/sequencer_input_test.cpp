// The Sequencer Input: received events inside and outside the record
// window, the input filter, channel mode messages, SysEx kept whole, the
// path of events from playing sequences, the handler guard and the limit
// of the record area.
#include "engine/sequencer_input.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/play_nodes.h"
#include "engine/record_runs.h"
#include "host/kernel/clock.h"
#include "host/mm/mm_timer.h"
#include "host/mm/virtual_midi.h"
#include "song/edit_lock.h"
#include "song/environment_objects.h"
#include "tests/engine/input_test_support.h"

namespace orvandel {
namespace {

using testing::RingCell;
using testing::InputRoutingCall;
using testing::RoutingLog;
using Kind = InputRoutingCall::Kind;

constexpr uint32_t kThruAt = 0x980000;
constexpr int32_t kThruInstrument = 68;

class SequencerInputTest : public testing::InputFixture {
 protected:
  void SetUp() override {
    InputFixture::SetUp();
    Ptr32 slot = AllocEnvironmentObject(0, -1, kThruInstrument, 0);
    ASSERT_NE(slot, 0u);
    instrument = host::Load32(slot);
    SongHeaderRef(song).SetRecordInputObject(instrument);
    SetRecordObjectNumber(kThruInstrument);
  }
  void Window(bool inside) const {
    if (inside) {
      RecordWindowRef(song).Set(0x960000, 0xA00000);
    } else {
      RecordWindowRef(song).Set(0xB00000, 0xC00000);
    }
  }
  // The filter as the song stores it: bytes exchanged.
  void Filter(uint16_t bits) const {
    SongHeaderRef(song).SetField302(static_cast<int16_t>(static_cast<uint16_t>(bits << 8 | bits >> 8)));
  }
  std::vector<RingCell> Echoed() const {
    std::vector<RingCell> out;
    for (const InputRoutingCall& c : RoutingLog::Of(Kind::kPlay)) {
      EXPECT_EQ(c.object, instrument);
      EXPECT_EQ(c.objectNumber, kThruInstrument);
      EXPECT_TRUE(c.singleCellSysEx);
      out.push_back(RingCell{c.word, c.data, 0});
    }
    return out;
  }
  host::Addr32 instrument = 0;
};

constexpr uint32_t kThruLength = kProvisionalLengthWord;

struct ThruCase {
  std::string name;
  bool inside;
  uint16_t filter;
  std::vector<int> bytes;
  std::vector<RingCell> recorded;
  std::vector<RingCell> echoed;
};

TEST_F(SequencerInputTest, ReceivedEventsAreFilteredRecordedAndEchoed) {
  const RingCell note{kThruAt | 0x90, 0x3C64, 0};
  const RingCell control{kThruAt | 0xB0, 0x0740, 0};
  const std::vector<int> sysEx = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xF7};
  const std::vector<RingCell> sysExCells = {{kThruAt | 0xF0, 0x0102, 0}, {0x86050403, 0x0807, 0}, {0x800B0A09, 0x8380, 0}};
  const ThruCase cases[] = {
      {"outside the window: echoed, not recorded", false, 0, {0x90, 0x3C, 0x64}, {}, {note}},
      {"inside: recorded with a provisional length", true, 0, {0x90, 0x3C, 0x64}, {note, {kThruLength, 0, 0}}, {note}},
      {"a zero-velocity note-on gets no length", true, 0, {0x90, 0x3C, 0x00}, {{kThruAt | 0x90, 0x3C00, 0}},
       {{kThruAt | 0x90, 0x3C00, 0}}},
      {"all notes off: neither", true, 0, {0xB0, 0x7B, 0x00}, {}, {}},
      {"reset all controllers: neither", true, 0, {0xB0, 0x79, 0x00}, {}, {}},
      {"controller 119 passes", true, 0, {0xB0, 0x77, 0x01}, {{kThruAt | 0xB0, 0x7701, 0}}, {{kThruAt | 0xB0, 0x7701, 0}}},
      {"filter bit 9: notes neither", true, 0x0200, {0x90, 0x3C, 0x64, 0xB0, 0x07, 0x40}, {control}, {control}},
      {"filter bit 11: controllers neither", true, 0x0800, {0xB0, 0x07, 0x40, 0x90, 0x3C, 0x64},
       {note, {kThruLength, 0, 0}}, {note}},
      {"filter bit 0: recorded, never echoed", true, 0x0001, {0x90, 0x3C, 0x64}, {note, {kThruLength, 0, 0}}, {}},
      {"SysEx inside, thru allowed: kept whole and echoed cell by cell", true, 0x0002, sysEx, sysExCells, sysExCells},
      {"SysEx inside, thru not allowed: recorded only", true, 0, sysEx, sysExCells, {}},
      {"SysEx outside, thru allowed: echoed only", false, 0x0002, sysEx, {}, sysExCells},
      {"filter bit 15: SysEx dropped whole", true, 0x8002, sysEx, {}, {}},
  };
  for (const ThruCase& c : cases) {
    SCOPED_TRACE(c.name);
    RoutingLog::Clear();
    Window(c.inside);
    Filter(c.filter);
    host::Addr32 before = SongHeaderRef(song).Recvec();
    Feed(0, c.bytes);
    DrainInputRing();
    EXPECT_EQ(RecordedSince(before), c.recorded);
    EXPECT_EQ(host::Load32(SongHeaderRef(song).Recvec()), kInputEndWord) << "the end word behind the cells";
    EXPECT_EQ(Echoed(), c.echoed);
  }
}

TEST_F(SequencerInputTest, TheLastInputEventIsTheLastFirstCell) {
  Window(false);
  Feed({0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7, 0xB2, 0x7B, 0x00});
  DrainInputRing();
  EXPECT_EQ(LastInputEvent().word, kThruAt | 0xB2) << "also a dropped channel mode message";
  EXPECT_EQ(LastInputEvent().data, 0x7B00);
  EXPECT_FALSE(SysExRecording());
}

// A SysEx of one port does not take the cells of another port's SysEx
// into the record area when their bytes interleave.
TEST_F(SequencerInputTest, InterleavedSysExRecordsOnlyItsOwnCells) {
  Window(true);
  Filter(0);
  host::Addr32 before = SongHeaderRef(song).Recvec();
  const std::vector<int> a = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7};
  const std::vector<int> b = {0xF0, 9, 9, 9, 9, 9, 9, 9, 9, 0xF7};
  for (size_t i = 0; i < a.size(); ++i) {
    MidiInPortByte(0, static_cast<uint8_t>(a[i]));
    MidiInPortByte(1, static_cast<uint8_t>(b[i]));
  }
  DrainInputRing();
  // Port 1's SysEx waits while port 0's is open and follows it whole;
  // every cell recorded follows its own start.
  EXPECT_EQ(RecordedSince(before), (std::vector<RingCell>{{kThruAt | 0xF0, 0x0102, 0},
                                                      {0x86050403, 0x0807, 0},
                                                      {0x80000000, 0x8080, 0},
                                                      {kThruAt | 0xF0, 0x0909, 0},
                                                      {0x89090909, 0x0909, 0},
                                                      {0x80000000, 0x8080, 0}}));
  EXPECT_EQ(LeftOutRecordRuns(), 0);
}

// An event of another port arriving while a SysEx is being recorded goes
// into the record area behind that SysEx, not among its cells; what comes
// once the SysEx has ended is recorded at once again.
TEST_F(SequencerInputTest, AnEventOfAnotherPortDuringASysExFollowsIt) {
  Window(true);
  Filter(0);
  host::Addr32 before = SongHeaderRef(song).Recvec();
  Feed(0, {0xF0, 1, 2, 3, 4, 5, 6, 7, 8});
  Feed(1, {0x90, 0x3C, 0x64});
  DrainInputRing();
  EXPECT_EQ(RecordedSince(before), (std::vector<RingCell>{{kThruAt | 0xF0, 0x0102, 0}, {0x86050403, 0x0807, 0}}))
      << "the note waits";
  Feed(1, {0x80, 0x3C, 0x00});
  Feed(0, {9, 10, 0xF7});
  Feed(1, {0xB0, 0x07, 0x40});
  DrainInputRing();
  EXPECT_EQ(RecordedSince(before), (std::vector<RingCell>{{kThruAt | 0xF0, 0x0102, 0},
                                                      {0x86050403, 0x0807, 0},
                                                      {0x80000A09, 0x8280, 0},
                                                      {kThruAt | 0x90, 0x3C64, 0},
                                                      {kThruLength, 0, 0},
                                                      {kThruAt | 0x80, 0x3C00, 0},
                                                      {kThruAt | 0xB0, 0x0740, 0}}));
  EXPECT_EQ(host::Load32(SongHeaderRef(song).Recvec()), kInputEndWord);
}

// A SysEx whose end never came (its port's next event arrives first, or its
// cells find the record area full) is taken out of the record area again,
// with nothing recorded behind it lost.
TEST_F(SequencerInputTest, ASysExWithoutItsEndIsTakenOut) {
  Window(true);
  Filter(0);
  host::Addr32 before = SongHeaderRef(song).Recvec();
  const InputEntry start{kThruAt | 0xF0, 0x0102, 1, 0};
  const InputEntry middle{0x86050403, 0x0807, 1, 0};
  ASSERT_TRUE(WriteInputEntry(start));
  ASSERT_TRUE(WriteInputEntry(middle));
  ASSERT_TRUE(WriteInputEntry(InputEntry{kThruAt | 0xB1, 0x0740, 1, 1}));  // another port's, held meanwhile
  ASSERT_TRUE(WriteInputEntry(InputEntry{kThruAt | 0x90, 0x3C64, 1, 0}));  // no end: the port's next event
  ASSERT_TRUE(WriteInputEntry(InputEntry{0x80000000, 0x8080, 1, 0}));       // a stray end cell of no SysEx
  DrainInputRing();
  EXPECT_EQ(RecordedSince(before), (std::vector<RingCell>{{kThruAt | 0xB1, 0x0740, 0},
                                                      {kThruAt | 0x90, 0x3C64, 0},
                                                      {kThruLength, 0, 0}}));
  EXPECT_EQ(LeftOutRecordRuns(), 1);
  EXPECT_EQ(host::Load32(SongHeaderRef(song).Recvec()), kInputEndWord);

  // A record area too small for the whole SysEx: it is taken out and the
  // cells after it are still recorded.
  host::Addr32 now = SongHeaderRef(song).Recvec();
  host::Addr32 limit = SongHeaderRef(song).BlockEnd();
  SongHeaderRef(song).SetBlockEnd(now + 4 * kEventCellSize + 4);
  Feed(0, {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 0xF7});
  Feed(1, {0x91, 0x40, 0x50});
  DrainInputRing();
  EXPECT_EQ(RecordedSince(now), (std::vector<RingCell>{{kThruAt | 0x91, 0x4050, 0}, {kThruLength, 0, 0}}));
  EXPECT_EQ(LeftOutRecordRuns(), 2);
  SongHeaderRef(song).SetBlockEnd(limit);
}

TEST_F(SequencerInputTest, EventsFromPlayingSequencesAreRecordedAtTheEventTimeUnfiltered) {
  Window(true);
  Filter(0x0201);  // no thru, no notes: not applied to this path
  host::Addr32 event = host::SpaceAlloc(24, true);
  EventCellRef(event).Set(0x960090, 0x3C64);
  EventCellRef(event).Next().Set(0xFFFF1080u, 0);  // its own length cell
  EventCellRef(event).Next(2).Set(kInputEndWord, 0);
  SetEventTime(0x9900C0);
  SetCycleJumpEnabled(true);
  host::Addr32 before = SongHeaderRef(song).Recvec();
  SequencerInputHandler(event, 0);
  EXPECT_EQ(RecordedSince(before), (std::vector<RingCell>{{0x990090, 0x3C64, 0}, {0xFFFF1080u, 0, 0}}))
      << "stamped with the event time, its own length kept";
  std::vector<InputRoutingCall> played = RoutingLog::Of(Kind::kPlay);
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0].object, instrument);
  EXPECT_EQ(played[0].objectNumber, kThruInstrument);
  EXPECT_EQ(played[0].time, 0x9900C0u);
  EXPECT_FALSE(played[0].singleCellSysEx);
  EXPECT_FALSE(CycleJumpEnabled()) << "input clears the transport's cycle-jump option";
  // A tempo event is recorded but not played.
  RoutingLog::Clear();
  EventCellRef(event).Set(0x960060, 0x1234);
  EventCellRef(event).Next().Set(kInputEndWord, 0);
  before = SongHeaderRef(song).Recvec();
  SequencerInputHandler(event, 0);
  EXPECT_EQ(RecordedSince(before), (std::vector<RingCell>{{0x990060, 0x1234, 0}}));
  EXPECT_TRUE(RoutingLog::Of(Kind::kPlay).empty());
  host::SpaceFree(event);
}

// Engine command 6 plays an event through the input node to an object at
// the song position and records it there when the position lies in the
// record window; code 12 and other node ids only play it.
TEST_F(SequencerInputTest, CommandSixPlaysThroughTheInputNodeAndRecordsInsideTheWindow) {
  host::Addr32 event = host::SpaceAlloc(12, true);
  EventCellRef(event).Set(0x90, 0x4050);
  EventCellRef(event).Next().Set(kInputEndWord, 0);
  const RingCell note{kThruAt | 0x90, 0x4050, 0};
  struct Case {
    const char* name;
    int code;
    uint32_t node;
    bool inside;
    std::vector<RingCell> recorded;
  };
  const Case cases[] = {
      {"inside the window", 6, kInputNodeId, true, {note, {kThruLength, 0, 0}}},
      {"node id 0 is the input node too", 6, 0, true, {note, {kThruLength, 0, 0}}},
      {"outside the window", 6, kInputNodeId, false, {}},
      {"another node id", 6, 5, true, {}},
      {"code 12 never records", 12, kInputNodeId, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoutingLog::Clear();
    Window(c.inside);
    host::Addr32 before = SongHeaderRef(song).Recvec();
    ASSERT_EQ(PostEngineRecord(c.code, event, kThruInstrument, c.node, 0), 0);
    RunEngineCommands();
    EXPECT_EQ(RecordedSince(before), c.recorded);
    std::vector<InputRoutingCall> played = RoutingLog::Of(Kind::kPlay);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].object, instrument);
    EXPECT_EQ(played[0].objectNumber, kThruInstrument);
    EXPECT_EQ(played[0].time, kThruAt) << "at the song position";
    EXPECT_EQ(played[0].data, 0x4050);
    EXPECT_FALSE(played[0].singleCellSysEx);
  }
  host::SpaceFree(event);
}

// Engine command 7 sends a note-off thru for every key the input holds.
TEST_F(SequencerInputTest, CommandSevenReleasesTheHeldKeys) {
  Window(false);
  Filter(0x0001);  // no thru of the notes themselves
  Feed({0x92, 0x30, 0x64, 0x92, 0x34, 0x64});
  DrainInputRing();
  ASSERT_EQ(HeldNoteCount(), 2);
  RoutingLog::Clear();
  ASSERT_EQ(PostEngineCommand(7), 0);
  RunEngineCommands();
  std::vector<RingCell> offs;
  for (const InputRoutingCall& c : RoutingLog::Of(Kind::kPlay)) {
    EXPECT_EQ(c.object, instrument);
    EXPECT_TRUE(c.singleCellSysEx);
    offs.push_back(RingCell{c.word & 0xFF, c.data, 0});
  }
  EXPECT_EQ(offs, (std::vector<RingCell>{{0x82, 0x3000, 0}, {0x82, 0x3400, 0}}));
  EXPECT_EQ(HeldNoteCount(), 0);
}

// A handler reached again while it runs (through a cable loop) returns at
// once.
TEST_F(SequencerInputTest, ANestedCallReturnsAtOnce) {
  Window(false);
  static int nested = 0;
  nested = 0;
  RoutingLog::AfterCall().store([](const InputRoutingCall& c) {
    if (c.kind == Kind::kPlay && nested++ < 3) SequencerInputHandler(InputScratch(InputScratchBuffer::kThru), 0);
  });
  Feed({0x90, 0x3C, 0x64});
  DrainInputRing();
  EXPECT_EQ(RoutingLog::Of(Kind::kPlay).size(), 1u);
  EXPECT_EQ(nested, 1);
}

// A cell is written only when it, its end word and a note's length cell
// fit below the limit.
TEST_F(SequencerInputTest, TheRecordAreaLimitLeavesRoomForTheEndWordAndTheLength) {
  struct LimitCase {
    std::vector<int> bytes;
    uint32_t room;
    size_t cells;
  };
  const LimitCase cases[] = {
      {{0x90, 0x3C, 0x64}, 16, 2}, {{0x90, 0x3C, 0x64}, 15, 0}, {{0x90, 0x3C, 0x64}, 11, 0},
      {{0xB0, 0x07, 0x40}, 10, 1}, {{0xB0, 0x07, 0x40}, 9, 0},  {{0x90, 0x3C, 0x00}, 10, 1},
  };
  Window(true);
  Filter(0x0001);
  SongHeaderRef h(song);
  host::Addr32 end = h.BlockEnd();
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.bytes[0]) + " room " + std::to_string(c.room));
    ResetInputParsers();
    host::Addr32 before = h.Recvec();
    h.SetBlockEnd(before + c.room);
    Feed(0, c.bytes);
    DrainInputRing();
    EXPECT_EQ(RecordedSince(before).size(), c.cells);
    EXPECT_LE(h.Recvec() + 4, h.BlockEnd());
    EXPECT_EQ(host::Load32(h.Recvec()), kInputEndWord);
    h.SetBlockEnd(end);
  }
  // With the hold set nothing is written.
  SetRecordHold(true);
  host::Addr32 before = h.Recvec();
  Feed({0x90, 0x3C, 0x64});
  DrainInputRing();
  EXPECT_EQ(h.Recvec(), before);
}

// The whole input path on virtual ports in virtual time: bytes injected
// at a port arrive through the port callback, are stamped with the song
// position the running clock gives at their arrival, and the drain records
// and echoes them.
class InputFromPortsTest : public SequencerInputTest {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "orvandel-input-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    if (const char* old = getenv("ORVANDEL_HOME")) oldHome_ = old;
    setenv("ORVANDEL_HOME", home_.c_str(), 1);
    host::UseVirtualClock(1'000'000);
    host::ResetMultimediaTimer();
    ASSERT_TRUE(host::ConfigureVirtualMidi(host::MidiPortNames{{"Keys"}, {"Synth"}}));
    SequencerInputTest::SetUp();
  }
  void TearDown() override {
    CloseMidiPorts();
    SetClockRunning(false);
    ResetEngineClock();
    SequencerInputTest::TearDown();
    host::ResetMultimediaTimer();
    host::UseRealClock();
    if (oldHome_) {
      setenv("ORVANDEL_HOME", oldHome_->c_str(), 1);
    } else {
      unsetenv("ORVANDEL_HOME");
    }
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  void DrainInsideTheSong() const {
    ASSERT_NE(TryEnterSongForTick(song), TickEntry::kRefused);
    DrainInputRing();
    LeaveSongAfterTick(song);
  }
  std::string home_;
  std::optional<std::string> oldHome_;
};

TEST_F(InputFromPortsTest, InjectedInputIsStampedRecordedAndEchoed) {
  OpenMidiPorts();
  ASSERT_EQ(MidiInputRecordCount(), 1);
  // The engine tick stays out: it would stop the clock of a song that does
  // not play, and this test drains the ring itself.
  StopMidiTimer();
  // The clock runs at 120 beats a minute from 0x960000: half a second is
  // one quarter note (0x3C000 units).
  ClockSample now;
  SelectClockSource(&now);
  SetCurrentClockReference(ClockReference{now, 0, 0x960000});
  SetClockTempo(1'200'000);
  SetClockRunning(true);
  RecordWindowRef(song).Set(0x960000, 0x9A0000);
  Filter(0x0002);
  host::Addr32 before = SongHeaderRef(song).Recvec();
  int64_t t = host::ClockMicros();
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, t, {0x90, 0x3C, 0x64}));
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, t + 500'000, {0x3C, 0x00, 0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7}));
  ASSERT_TRUE(host::InjectVirtualMidiInput(0, t + 1'000'000, {0xB0, 0x7B, 0x00, 0x90, 0x40, 0x50}));
  host::AdvanceVirtualClock(1'100'000);
  DrainInsideTheSong();
  const RingCell noteOn{0x960090, 0x3C64, 0};
  const RingCell noteOff{0x99C090, 0x3C00, 0};
  const RingCell sysEx{0x99C0F0, 0x4310, 0};
  const RingCell sysExEnd{0x8000004C, 0x8280, 0};
  EXPECT_EQ(RecordedSince(before), (std::vector<RingCell>{noteOn, {kThruLength, 0, 0}, noteOff, sysEx, sysExEnd}))
      << "the note at 0x9D8000 lies beyond the window";
  EXPECT_EQ(Echoed(), (std::vector<RingCell>{noteOn, noteOff, sysEx, sysExEnd, {0x9D8090, 0x4050, 0}}))
      << "all notes off is neither recorded nor echoed";
}

}  // namespace
}  // namespace orvandel
