// The event player: dynamics and gate tables, legato, clip, program
// changes with banks, meta commands, skipped notes, the monitor ring and
// the engine commands that play through the input node.
#include "engine/event_player.h"

#include <gtest/gtest.h>

#include "engine/monitor_ring.h"
#include "engine/playback_neighbours.h"
#include "host/mem/global_heap.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::PortMessage;

// The expected values fit a scaling of the distance from 64. Mode 2 halves it, so 100 gives 64 +
// 18 = 82 and 20 gives 64 - 22 = 42, while mode 10 adds half of it again, so 20 gives 20 - 22 =
// -2. Results such as -2 and 128 show that the return value can lie outside the range of a MIDI
// data byte.
TEST(DynamicsTest, EveryModeScalesTheVelocity) {
  struct Case {
    int mode, velocity, result;
  };
  const Case cases[] = {
      {0, 100, 64},  {0, 1, 64},     {1, 100, 73},   {2, 100, 82},  {3, 100, 91},  {4, 100, 96},
      {5, 100, 98},  {2, 20, 42},    {6, 100, 100},  {7, 100, 102}, {8, 100, 104}, {9, 100, 109},
      {10, 100, 118}, {10, 20, -2},  {11, 100, 127}, {12, 80, 96},  {13, 80, 112}, {14, 80, 128},
      {15, 80, 128},
  };
  for (const Case& c : cases) EXPECT_EQ(Dynamics(c.velocity, c.mode), c.result) << c.mode << " " << c.velocity;
}

// The factors rise from a quarter in modes 0 and 1 through the unchanged length in mode 6 to four
// times in mode 14; mode 4, for example, gives 7/8 of 61440 = 53760. These modes work from the
// length alone, so the cell and the list end are passed as 0. Mode 15 has to search the list and
// is tested separately below.
TEST(GateTimeTest, EveryModeScalesTheLength) {
  struct Case {
    int mode;
    int32_t length, result;
  };
  const Case cases[] = {
      {0, 61440, 15360},   {1, 61440, 15360},   {2, 61440, 30720},  {3, 61440, 46080},  {4, 61440, 53760},
      {5, 61440, 57600},   {6, 61440, 61440},   {7, 61440, 65280},  {8, 61440, 69120},  {9, 61440, 76800},
      {10, 61440, 92160},  {11, 61440, 107520}, {12, 61440, 122880}, {13, 61440, 184320}, {14, 61440, 245760},
      {14, 0x7EF10000, 0x7EF10000},  // limited to the largest length
  };
  for (const Case& c : cases) EXPECT_EQ(GateTime(c.length, 0, c.mode, 0), c.result) << c.mode;
}

// Gives each test a scratch event list in global memory and helpers that fill it and build a node
// to play it through. Tests call PlayEvent on the first cell and then look at the captured port
// bytes or the active node list.
class EventPlayerTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    // Write does not check the size, and it adds a terminator, so a test may pass at most 63
    // cells.
    cells = host::GlobalAlloc(host::GPTR, 64 * kEventCellSize);
    SetRoutingBudget(kRoutingBudget);
  }
  void TearDown() override {
    host::GlobalFree(cells);
    PlaybackFixture::TearDown();
  }
  // Ends the list with a 0x7FFFFFFF cell and sets listEnd one cell past it; for two cells the
  // terminator is at index 2 and listEnd points at index 3. Node() copies listEnd when it is
  // called, so a later Write does not reach a node that already exists.
  void Write(const std::vector<testing::Cell>& list) {
    for (size_t i = 0; i < list.size(); ++i) EventCellRef(cells + static_cast<uint32_t>(i) * kEventCellSize).Set(list[i].word, list[i].data);
    EventCellRef(cells + static_cast<uint32_t>(list.size()) * kEventCellSize).Set(0x7FFFFFFF, 0);
    listEnd = cells + static_cast<uint32_t>(list.size() + 1) * kEventCellSize;
  }
  std::vector<Bytes> Sends(int port) {
    std::vector<Bytes> out;
    for (const PortMessage& s : Log(port, true)) out.push_back(s.bytes);
    return out;
  }
  // A node over the scratch list, ending at `end`.
  PlayNode Node(uint32_t end = 0x7FFFFFFF) {
    PlayNode n;
    n.listEnd = listEnd;
    n.end = end;
    // The monitor test expects this value back as the first field of its entries.
    n.launch = 0x12340;
    return n;
  }

  Ptr32 cells = 0;
  Ptr32 listEnd = 0;
};

TEST_F(EventPlayerTest, LegatoReachesTheNextNoteOnOfTheSameStatus) {
  using testing::Length;
  using testing::Note;
  // Notes a quarter apart; the first is an eighth long.
  Write({Note(0x960000, 60, 100), Length(0x1E000), Note(0x960000 + 0x1E000, 62, 0), Note(0x960000 + 0x3C000, 61, 90),
         Length(0x1E000), testing::Cell{(0x960000 + 0x3C000) | 0x91, 0x4040}});
  // The note-on at 0x3C000 = 245760 sets the gate, which ends 512 units before it, at 245248. The
  // written length of 0x1E000 plays no part once such a note is found.
  EXPECT_EQ(GateTime(0x1E000, cells, 15, listEnd), 0x3C000 - 512) << "the note-off with velocity 0 does not count";
  // A note-on of another status or too early is passed over; none found: L.
  Write({Note(0x960000, 60, 100), Length(0x3C000), Note(0x960000 + 0x1000, 62, 90), testing::Cell{0x9A0000 | 0x91, 0x4040}});
  // The 0x91 note lies 0x40000 after the start, well within reach, so only its different status
  // rules it out.
  EXPECT_EQ(GateTime(0x3C000, cells, 15, listEnd), 0x3C000);
  // Farther than 0x1E0000 away: L.
  Write({Note(0x960000, 60, 100), Length(0x1E000), Note(0x960000 + 0x200000, 62, 90)});
  EXPECT_EQ(GateTime(0x1E000, cells, 15, listEnd), 0x1E000);
}

// The gate mode first scales the length, then clip may cut it at the node's end. In the second
// case the doubled note would last 122880 but the node ends after 30000, which is rounded down to
// a multiple of 256, so the note-off comes at 29952. In the third case the end lies beyond the
// note and clip changes nothing.
TEST_F(EventPlayerTest, GateAndClipSetTheScheduledNoteOff) {
  using testing::Length;
  using testing::Note;
  Ptr32 object = Instrument(64, 0, 1);
  struct Case {
    uint8_t gate, clip;
    uint32_t end;  // the node's end
    uint32_t off;  // the note-off's time
  };
  const Case cases[] = {
      {12, 0, 0x7FFFFFFF, 0x960000 + 122880},
      {12, 1, 0x960000 + 30000, (0x960000 + 30000) & ~0xFFu},
      {6, 1, 0x960000 + 0x100000, 0x960000 + 61440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.gate));
    Write({Note(0x960000, 60, 100), Length(61440)});
    PlayNode node = Node(c.end);
    node.parameters.gate = c.gate;
    node.parameters.clip = c.clip;
    SetEventTime(0x960000);
    PlayEvent(cells, object, &node, 0x960000);
    // An empty active list has the sentinel as its first node, so the time below means something
    // only after this check.
    ASSERT_NE(FirstActiveNode(), SentinelNode());
    EXPECT_EQ(FirstActiveNode()->time, c.off);
    EXPECT_EQ(EventCellRef(cells).Next(1).Word(), MakeNoteLengthCell(61440, 0x80)) << "the length cell is restored";
    // Without this the note-off of one case would still be pending when the next case looks at the
    // first active node.
    FlushNoteOffs();
  }
}

// The high byte of the data holds the bank plus one and the low byte the program. Method 0 puts
// bank 2 in controller 32, method 1 puts it in controller 0, and method 4 sends another program
// change ahead of the real one.
TEST_F(EventPlayerTest, AProgramChangeWithABankSendsTheBankSelectFirst) {
  Ptr32 object = Instrument(64, 5, 1);
  struct Case {
    uint8_t method;
    std::vector<Bytes> sent;
  };
  const Case cases[] = {
      {0, {{0xB5, 0, 0}, {0xB5, 32, 2}, {0xC5, 17}}},
      {1, {{0xB5, 0, 2}, {0xB5, 32, 0}, {0xC5, 17}}},
      {4, {{0xC5, 125}, {0xC5, 17}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.method));
    // Empties the captures before each case, so that Sends(1) holds the bytes of this case alone.
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
    SongHeaderRef(song).SetBankSelectMethod(c.method);
    // Bank 2 (stored as 3) with program 17, on channel 0 (the instrument's 5 wins).
    Write({testing::Cell{0x960000 | 0xC0, static_cast<uint16_t>(3 << 8 | 17)}});
    PlayNode node = Node();
    PlayEvent(cells, object, &node, 0x960000);
    EXPECT_EQ(Sends(1), c.sent);
    // The channel and bank handling must affect only the output: the cell keeps its own status
    // 0xC0 and its combined data word.
    EXPECT_EQ(EventCellRef(cells).Data(), static_cast<uint16_t>(3 << 8 | 17));
    EXPECT_EQ(EventCellRef(cells).Status(), 0xC0);
  }
}

// In a 0x70 cell the high byte of the data selects the command and the low byte is its argument.
// Command 49 stores the argument, 50 sends it after 0xF3, and 0x2F sends it as a single raw byte.
// The bytes are compared once at the end, so the two messages there also prove that the other four
// events sent nothing.
TEST_F(EventPlayerTest, MetaCommandsAndSkippedNotes) {
  Ptr32 object = Instrument(64, 0, 1);
  PlayNode node = Node();
  Write({testing::Cell{0x960000 | 0x70, static_cast<uint16_t>(49 << 8 | 77)}});
  PlayEvent(cells, object, &node, 0x960000);
  EXPECT_EQ(MetaEngineByte(), 77);
  Write({testing::Cell{0x960000 | 0x70, static_cast<uint16_t>(50 << 8 | 9)}});
  PlayEvent(cells, object, &node, 0x960000);
  Write({testing::Cell{0x960000 | 0x70, static_cast<uint16_t>(0x2F << 8 | 0xFE)}});
  PlayEvent(cells, object, &node, 0x960000);
  // A note whose length cell's low byte is 0xFE is not played.
  Write({testing::Note(0x960000, 60, 100), testing::Cell{MakeNoteLengthCell(61440, 0xFE), 0}});
  PlayEvent(cells, object, &node, 0x960000);
  // Score symbols, cycle regions and placeholders make no sound.
  Write({testing::Cell{0x960000 | 0x61, 0x1000}});
  PlayEvent(cells, object, &node, 0x960000);
  Write({testing::Cell{0x960000 | 0x30, 0x1000}});
  PlayEvent(cells, object, &node, 0x960000);
  EXPECT_EQ(Sends(1), (std::vector<Bytes>{{0xF3, 9}, {0xFE}}));
}

TEST_F(EventPlayerTest, MonitorEntriesRecordWhatWasPlayed) {
  Ptr32 object = Instrument(64, 0, 1);
  ResetMonitorRing();
  // The ring is measured from this position and not from 0, so the test does not depend on where a
  // reset leaves the counters.
  uint32_t from = MonitorRingWritePosition();
  PlayNode node = Node();
  node.parameters.transpose = 2;
  Write({testing::Note(0x960000, 60, 100)});
  PlayEvent(cells, object, &node, 0x960000);
  Write({testing::Controller(0x960000, 7, 0x85)});
  PlayEvent(cells, object, &node, 0x960000);
  ASSERT_EQ(MonitorRingWritePosition() - from, 2u);
  // The entry holds the note after transposition, 60 + 2 = 62, and the controller value 0x85
  // appears below as 5, without its high bit. Both match the bytes sent.
  EXPECT_EQ(MonitorRingEntry(from), (MonitorEntry{0x12340, 0, 0x90, 62, 100}));
  EXPECT_EQ(MonitorRingEntry(from + 1), (MonitorEntry{0x12340, 0, 0xB0, 7, 5}));
  EXPECT_EQ(Sends(1), (std::vector<Bytes>{{0x90, 62, 100}, {0xB0, 7, 5}}));
}

// Positions count on without wrapping at the ring's size: a full ring shows a difference of
// kMonitorRingEntries, not 0. Once the reader has moved on by 10, the next write succeeds and is
// found at from + kMonitorRingEntries.
TEST_F(EventPlayerTest, TheMonitorRingDropsRatherThanOverwritingUnreadEntries) {
  ResetMonitorRing();
  uint32_t from = MonitorRingWritePosition();
  uint32_t dropped = MonitorRingDropped();
  for (uint32_t i = 0; i < kMonitorRingEntries + 5; ++i) WriteMonitorEntry(i, 0x90, static_cast<uint8_t>(i), 1);
  EXPECT_EQ(MonitorRingWritePosition() - from, kMonitorRingEntries);
  EXPECT_EQ(MonitorRingDropped() - dropped, 5u);
  EXPECT_EQ(MonitorRingEntry(from).data1, 0) << "the oldest unread entry is kept";
  SetMonitorRingReadPosition(from + 10);
  WriteMonitorEntry(0, 0x80, 99, 0);
  EXPECT_EQ(MonitorRingEntry(from + kMonitorRingEntries).data1, 99);
  ResetMonitorRing();
  EXPECT_EQ(MonitorRingReadPosition(), MonitorRingWritePosition());
}

// The command names the instrument by its number, 64, and that instrument plays on port 2. The
// cell's own time is 0, so the note-off at 0xA50000 + 0x1E000 shows that the song position
// replaces it. The posted record is carried out by the tick.
TEST_F(EventPlayerTest, EngineCommandSixPlaysThroughTheInputNodeAtTheSongPosition) {
  Instrument(64, 0, 2);
  SongHeaderRef(song).SetPosition(0xA50000);
  Write({testing::Note(0, 60, 100), testing::Length(0x1E000)});
  PostEngineRecord(6, cells, 64, kInputNodeId, 0);
  ClockTimerTick();
  EXPECT_EQ(Sends(2), (std::vector<Bytes>{{0x90, 60, 100}}));
  ASSERT_NE(FirstActiveNode(), SentinelNode());
  EXPECT_EQ(FirstActiveNode()->time, 0xA50000u + 0x1E000u) << "the note-off is placed in the list";
}

}  // namespace
}  // namespace orvandel
