// Output routing: the budget that ends cable loops, port 0 fan-out around
// multi-port interfaces, the instrument handler's ranges and folds,
// scheduled note-offs, SysEx in 4096-byte headers, the reset messages, the
// mixer records and the sample player.
#include "engine/output_routing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/event_player.h"
#include "engine/mixer_tracking.h"
#include "engine/play_nodes.h"
#include "host/mem/global_heap.h"
#include "media/wave/wave_player_interface.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::PortMessage;
using Bytes = std::vector<uint8_t>;

// Gives each test a block of scratch event cells and a full routing budget, and on the way out
// undoes the settings that live outside the song: the edited row and the object handlers.
class OutputRoutingTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    // Large enough for the longest SysEx used here: 9000 data bytes packed into cells plus one end
    // cell, which the long SysEx test asserts against this same 4096.
    cells = host::GlobalAlloc(host::GPTR, 4096 * kEventCellSize);
    // Routing an event uses the budget up, so a test must not inherit what the one before it left
    // over.
    SetRoutingBudget(kRoutingBudget);
  }
  void TearDown() override {
    SetEditedControllerRow(0);
    // The cable loop test puts its own handler on type 3. Without this it would stay registered
    // and run for objects of that type in later tests.
    for (int t = 0; t < 32; ++t) SetObjectHandler(t, nullptr);
    host::GlobalFree(cells);
    PlaybackFixture::TearDown();
  }
  // A one-cell event in the scratch buffer (with an end word behind it).
  Ptr32 Event(uint8_t status, uint8_t data1, uint8_t data2, int32_t position = 0x960000) {
    // The status sits in the low byte of the position word, so a position must have its low 8 bits
    // clear. Event(0x90, 60, 100) gives the word 0x960090 and the data 0x3C64, with data1 in the
    // high byte.
    EventCellRef(cells).Set(static_cast<uint32_t>(position) | status, static_cast<uint16_t>(data1 << 8 | data2));
    // Tests that need a note length or a second message overwrite this cell. Since every call
    // writes the same two cells, an earlier event is gone once Event is called again.
    EventCellRef(cells).Next(1).Set(0x7FFFFFFF, 0);
    return cells;
  }
  // Reduces the log of a port, numbered from 1, to the message bytes, so that comparisons do not
  // depend on the other fields of a record.
  std::vector<Bytes> Sends(int port) {
    std::vector<Bytes> out;
    for (const PortMessage& s : Log(port, true)) out.push_back(s.bytes);
    return out;
  }
  void ClearLogs() {
    // Capture devices count from 0 while ports count from 1, so devices 0 to 4 are ports 1 to 5.
    for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  }
  // Reopens the ports with devices that report interface flags 0, 1
  // (member of a multi-port interface) or 3 (its "all" port).
  void SetInterfaceFlags(const std::vector<uint32_t>& flags) {
    // The ids have to change while the ports are closed, because the output records get their
    // interface flags when the ports are opened again. The vector must hold five entries, one for
    // each device.
    CloseMidiPorts();
    for (host::UINT d = 0; d < 5; ++d) {
      uint32_t f = flags[d];
      if (f == 0) {
        host::SetVirtualMidiIds(host::MidiDirection::Out, d, host::MM_UNMAPPED, host::MM_PID_UNMAPPED);
      } else {
        // Bit 1 of the wanted flags picks the product id: flags 3 give 0x101 and flags 1 give
        // 0x001, both under the interface maker's id. Unmapped ids give flags 0.
        host::SetVirtualMidiIds(host::MidiDirection::Out, d, kInterfaceDriverManufacturerId,
                                static_cast<host::WORD>((f & 2) ? 0x101 : 0x001));
      }
    }
    OpenMidiPorts();
    ASSERT_EQ(MidiOutputRecordCount(), 5);
    // Checks that the ids really produced the wanted flags. A failed ASSERT returns from this
    // helper but does not end the test that called it.
    for (int i = 0; i < 5; ++i) ASSERT_EQ(MidiOutputRecord(i)->interfaceFlags, flags[static_cast<size_t>(i)]);
  }

  Ptr32 cells = 0;
};

// Kept at namespace scope because the handler is a plain function pointer and has no other place
// for its count.
int deliveries = 0;
// Counts a delivery before passing the event on, so the one during which the budget runs out is
// counted too.
void CountingCableHandler(host::Addr32 event, host::Addr32 object) {
  ++deliveries;
  CableOut(event, object);
}

// Without a budget this loop would recurse without end: each delivery sends the event through a
// cable to the other object, which sends it back.
TEST_F(OutputRoutingTest, ACableLoopBetweenTwoObjectsStopsAfter399Deliveries) {
  // Two objects of a kind that passes events on through its cables, each
  // cabled to the other.
  SetObjectHandler(3, &CountingCableHandler);
  int16_t fixed = 0;
  for (int32_t number : {64, 68}) {
    // The 4 extra bytes behind the fixed part of the object hold its one cable entry.
    Ptr32 slot = AllocEnvironmentObject(3, -1, number, ObjectType(3).size + 4);
    ASSERT_NE(slot, 0u);
    // The allocation returns a list slot, and the slot holds the address of the object.
    Ptr32 object = host::Load32(slot);
    fixed = EnvObjectRef(object).FixedSize();
    ASSERT_GE(EnvObjectRef(object).Size(), fixed + 4);
    // A cable names its target by object number, not by address: 64 points to 68 and 68 to 64. The
    // second half of the 4-byte entry is zero.
    host::Store16(object, static_cast<uint32_t>(fixed), static_cast<uint32_t>(number == 64 ? 68 : 64));
    host::Store16(object, static_cast<uint32_t>(fixed) + 2, 0);
  }
  // The new objects must be in the play tables before anything is routed to them.
  SyncPlayTables();
  deliveries = 0;
  SetRoutingBudget(kRoutingBudget);
  // The object is looked up again by number, since making the second one may have moved the first.
  RouteToObject(Event(0x90, 60, 100), GetSongEnvObject(song, 64));
  EXPECT_EQ(deliveries, 399);
  EXPECT_LE(RoutingBudget(), 0);
  // The next event from outside starts with a fresh budget.
  deliveries = 0;
  // A budget of 10 gives 9 deliveries here, one fewer than the budget, just as the full budget
  // ends at 399. A small number shows that the limit comes from the budget and is not fixed in the
  // cable code.
  SetRoutingBudget(10);
  RouteToObject(Event(0x90, 60, 100), GetSongEnvObject(song, 64));
  EXPECT_EQ(deliveries, 9);
}

// A system message has no port of its own, so it takes the port 0 path to the open ports. Members
// of a multi-port interface are left out where another port of the same interface already covers
// them.
TEST_F(OutputRoutingTest, PortZeroFansOutAroundTheMembersOfMultiPortInterfaces) {
  struct Case {
    std::vector<uint32_t> flags;  // ports A..E
    uint8_t status;
    std::vector<int> reached;
  };
  // The flags do not say which interface a member belongs to, so neighbouring members count as
  // one. In {1, 1, 0, 1, 1} port C separates two groups, and a real-time message reaches the first
  // member of each: ports 1 and 4, plus port 3 itself.
  const Case cases[] = {
      // B is the "all" port of an interface whose members are C and D.
      {{0, 3, 1, 1, 0}, 0xF6, {1, 2, 5}},
      {{0, 3, 1, 1, 0}, 0xF8, {1, 2, 5}},
      // No "all" port: a real-time message reaches one member only.
      {{0, 0, 1, 1, 0}, 0xF8, {1, 2, 3, 5}},
      {{0, 0, 1, 1, 0}, 0xF6, {1, 2, 3, 4, 5}},
      {{1, 1, 0, 1, 1}, 0xF8, {1, 3, 4}},
      {{0, 0, 0, 0, 0}, 0xF8, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "status " << int(c.status) << " flags " << c.flags[0] << c.flags[1]
                                      << c.flags[2] << c.flags[3] << c.flags[4]);
    SetInterfaceFlags(c.flags);
    // The logs must be empty here because the loop below takes any entry as proof that the port
    // was reached in this case.
    ClearLogs();
    SendSystemMessage(c.status, 0, 0);
    std::vector<int> reached;
    for (int p = 1; p <= 5; ++p) {
      if (!Log(p).empty()) {
        reached.push_back(p);
        EXPECT_EQ(Log(p)[0].bytes, Bytes{c.status});
      }
    }
    EXPECT_EQ(reached, c.reached);
  }
}

TEST_F(OutputRoutingTest, NothingGoesToAClosedNegativeOrMissingPort) {
  // Five ports are open, so 6 is the first number beyond them and 200 lies far outside. The event
  // must be dropped without reading a record that does not exist.
  for (int32_t port : {-1, 6, 200}) PortOut(Event(0x90, 60, 100), port);
  for (int p = 1; p <= 5; ++p) EXPECT_TRUE(Log(p).empty()) << p;
  CloseMidiPorts();
  // With the ports closed, the fan-out of port 0 finds none to send to.
  PortOut(Event(0x90, 60, 100), 0);
  for (int p = 1; p <= 5; ++p) EXPECT_TRUE(Log(p).empty()) << p;
}

// One object runs through the whole table, so each case sets all of its fields again. A channel of
// -1 keeps the event's own channel, while 0 to 15 replaces it.
TEST_F(OutputRoutingTest, TheInstrumentAppliesRangesOffsetsTransposeAndChannel) {
  struct Case {
    uint8_t keyLow, keyHigh, velocityLow, velocityHigh;
    int8_t velocityOffset, transpose, channel;
    uint8_t status, key, velocity;
    Bytes sent;  // empty: dropped
  };
  // Keys fold by octaves instead of being clamped: 120 + 12 = 132 drops by 12 to 120, and 5 - 24 =
  // -19 rises by 24 to 5. Velocities are clamped: 100 + 40 becomes 127, and 100 - 120 becomes 1
  // and not 0, because a note-on with velocity 0 would be a note-off.
  const Case cases[] = {
      {36, 60, 0, 127, 0, 0, 2, 0x90, 60, 100, {0x92, 60, 100}},
      {36, 60, 0, 127, 0, 0, 2, 0x90, 61, 100, {}},                 // above the key range
      {36, 60, 0, 127, 0, 0, 2, 0x80, 35, 64, {}},                  // note-offs too
      {0, 127, 0, 127, 0, 12, -1, 0x95, 120, 100, {0x95, 120, 100}},  // 132 folds to 120
      {0, 127, 0, 127, 0, -24, 0, 0x90, 5, 100, {0x90, 5, 100}},    // -19 raised to 5
      {0, 127, 0, 127, 40, 0, 0, 0x90, 60, 100, {0x90, 60, 127}},
      {0, 127, 0, 127, -120, 0, 0, 0x90, 60, 100, {0x90, 60, 1}},
      {0, 127, 50, 90, 0, 0, 0, 0x90, 60, 100, {}},                 // above the velocity range
      {0, 127, 50, 90, 0, 0, 0, 0x90, 60, 0, {0x90, 60, 0}},        // a note-off passes
      {0, 127, 0, 127, 0, 0, 7, 0xB3, 7, 99, {0xB7, 7, 99}},
      {0, 127, 0, 127, 0, 0, 7, 0xF6, 0, 0, {0xF6}},                // system messages pass unchanged
  };
  Ptr32 object = Instrument(64, 0, 2);
  InstrumentPartRef part(object);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << int(c.key) << " velocity " << int(c.velocity));
    part.SetKeyLow(c.keyLow);
    part.SetKeyHigh(c.keyHigh);
    part.SetVelocityLow(c.velocityLow);
    part.SetVelocityHigh(c.velocityHigh);
    // The parameters are raw bytes that the handler reads as signed: an offset of -120 is stored
    // as 0x88 and a transpose of -24 as 0xE8.
    part.SetParameter(0, static_cast<uint8_t>(c.velocityOffset));
    part.SetParameter(1, static_cast<uint8_t>(c.transpose));
    part.SetChannel(c.channel);
    ClearLogs();
    Ptr32 e = Event(c.status, c.key, c.velocity);
    // Saved before routing because the handler changes the cell in place for sending. It must put
    // word and data back, since the same cell may still be passed to other objects.
    uint32_t word = EventCellRef(e).Word();
    SetRoutingBudget(kRoutingBudget);
    RouteToObject(e, object);
    std::vector<Bytes> expected;
    if (!c.sent.empty()) expected.push_back(c.sent);
    EXPECT_EQ(Sends(2), expected);
    EXPECT_TRUE(Log(1).empty());
    EXPECT_EQ(EventCellRef(e).Word(), word) << "restored";
    EXPECT_EQ(EventCellRef(e).Data(), static_cast<uint16_t>(c.key << 8 | c.velocity)) << "restored";
  }
  // Flag bit 5: no port output.
  EnvObjectRef(object).SetObjectFlags(0x20);
  ClearLogs();
  // The last case left the key and velocity ranges fully open, so the object flag is what holds
  // this message back.
  RouteToObject(Event(0xB0, 7, 1), object);
  EXPECT_TRUE(Log(2).empty());
}

TEST_F(OutputRoutingTest, TheInstrumentKeepsItsMixerFields) {
  Ptr32 object = Instrument(64, 3, 1);
  InstrumentPartRef part(object);
  part.SetChangeFlags(0);
  // The song header decides which controller belongs to which row: here row 0 follows controller 7
  // and row 1 controller 10.
  SongHeaderRef(song).SetMixerController(0, 7);
  SongHeaderRef(song).SetMixerController(1, 10);
  RouteToObject(Event(0xB0, 7, 90), object);
  // A row keeps the controller value in its high byte, so 90 is stored as 0x5A00.
  EXPECT_EQ(part.ControllerRow(0), 90 << 8);
  // The flags add up through this test, as nothing clears them between events: 0x800 and 0x001 for
  // the changed row 0, then 0x200 for controller 32 and 0x100 for the program, ending at 0xB01.
  EXPECT_EQ(part.ChangeFlags(), 0x801u);
  EXPECT_EQ(part.LastStatus(), 0xB0);
  RouteToObject(Event(0xB0, 32, 5), object);
  EXPECT_EQ(part.LastController32(), 5);
  EXPECT_EQ(part.ChangeFlags(), 0xA01u);
  // A program change carries its program in data2, the low byte of the data, and leaves data1 at
  // 0.
  RouteToObject(Event(0xC0, 0, 33), object);
  // The program word holds the bank as well, so the program has to be masked out.
  EXPECT_EQ(part.Program() & 0x7F, 33);
  EXPECT_EQ(part.ChangeFlags(), 0xB01u);
}

TEST_F(OutputRoutingTest, AnUnchangedControllerFlagsItsRowOnlyWhileThatRowIsBeingEdited) {
  Instrument(64, 3, 1);
  Instrument(68, 4, 1);
  // Objects move when others are made: look both up once both exist.
  Ptr32 object = GetEnvObject(64);
  Ptr32 other = GetEnvObject(68);
  ASSERT_NE(object, 0u);
  ASSERT_NE(other, 0u);
  InstrumentPartRef part(object);
  SongHeaderRef(song).SetMixerController(0, 7);
  SongHeaderRef(song).SetMixerController(1, 10);
  // The edited row is identified by the address of its field, which covers both the instrument and
  // the row. That is why the same row of another instrument does not match.
  auto rowField = [](Ptr32 o, uint32_t row) { return InstrumentPartRef(o).ControllerRowAddress(row); };
  struct Case {
    const char* what;
    Ptr32 edited;
    uint8_t value;
    uint32_t flags;
    uint16_t stored;
  };
  // Bit 0 is set when the value differs from the stored one or when this very row is being edited,
  // while 0x800 comes with each of these messages. Sending 90 over a stored 90 gives 0x800 with no
  // edit and 0x801 during an edit of the row.
  const Case cases[] = {
      {"nothing edited, same value", 0, 90, 0x800, 90 << 8},
      {"nothing edited, new value", 0, 91, 0x801, 91 << 8},
      {"this row edited, same value", rowField(object, 0), 90, 0x801, 90 << 8},
      {"this row edited, new value", rowField(object, 0), 92, 0x801, 92 << 8},
      {"another row of it edited", rowField(object, 1), 90, 0x800, 90 << 8},
      {"the same row of another instrument", rowField(other, 0), 90, 0x800, 90 << 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a stored 90 with clear flags, otherwise the 91 and 92 of earlier cases
    // would make the next 90 look like a change.
    part.SetControllerRow(0, 90 << 8);
    part.SetChangeFlags(0);
    InstrumentPartRef(other).SetChangeFlags(0);
    SetEditedControllerRow(c.edited);
    ASSERT_EQ(EditedControllerRow(), c.edited);
    RouteToObject(Event(0xB0, 7, c.value), object);
    EXPECT_EQ(part.ChangeFlags(), c.flags);
    EXPECT_EQ(part.ControllerRow(0), c.stored);
    EXPECT_EQ(InstrumentPartRef(other).ChangeFlags() & 0xFF, 0u);
  }
  SetEditedControllerRow(0);
  part.SetChangeFlags(0);
  // The last case left 90 in the row, so this 90 is unchanged, and with no row being edited bit 0
  // stays clear.
  RouteToObject(Event(0xB0, 7, 90), object);
  EXPECT_EQ(part.ChangeFlags(), 0x800u) << "the edit ended";
}

TEST_F(OutputRoutingTest, ANoteWithALengthSchedulesItsNoteOffForItsPort) {
  struct Case {
    uint8_t release;
    Bytes off;
  };
  // The release byte selects the form of the note-off: 0x40 is sent as the velocity of a real
  // note-off 0x83, while 0x80 asks for a note-on 0x93 with velocity 0.
  const Case cases[] = {{0x40, {0x83, 60, 0x40}}, {0x80, {0x93, 60, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.release));
    ClearLogs();
    SetEventTime(0xA50000);
    Ptr32 e = Event(0x93, 60, 100);
    // The length cell belongs directly behind its note and replaces the end word that Event wrote
    // there, so a new end word follows it.
    EventCellRef(e).Next(1).Set(MakeNoteLengthCell(0x3C000, c.release), 0);
    EventCellRef(e).Next(2).Set(0x7FFFFFFF, 0);
    PortOut(e, 3);
    ASSERT_NE(FirstActiveNode(), SentinelNode());
    EXPECT_TRUE(FirstActiveNode()->IsCallback());
    // Times count 256 units to a tick: 0x3C000 is 960 ticks, which puts the note-off at 0xA8C000.
    EXPECT_EQ(FirstActiveNode()->time, 0xA50000u + 0x3C000u);
    // The node carries the port number, so that the note-off reaches the port that played the
    // note.
    EXPECT_EQ(FirstActiveNode()->argument, 3u);
    EXPECT_EQ(Sends(3), (std::vector<Bytes>{{0x93, 60, 100}}));
    // Sends the pending note-offs at once, without the clock having to reach their time.
    FlushNoteOffs();
    EXPECT_EQ(Sends(3), (std::vector<Bytes>{{0x93, 60, 100}, c.off}));
    EXPECT_EQ(FirstActiveNode(), SentinelNode()) << "the flush finished the node";
  }
}

// The sum 0x7EF00000 + 0x7EF10000 is 0xFDE10000, which is negative as a signed 32-bit time. The
// note-off must still be scheduled, at 0x7EFFFF00, or the note would hang.
TEST_F(OutputRoutingTest, ANoteOffDueBeyondTheLastTimeIsClampedNotDropped) {
  SetEventTime(0x7EF00000);
  Ptr32 e = Event(0x90, 61, 100);
  EventCellRef(e).Next(1).Set(MakeNoteLengthCell(0x7EF10000, 0x80), 0);
  PortOut(e, 1);
  ASSERT_NE(FirstActiveNode(), SentinelNode());
  EXPECT_EQ(FirstActiveNode()->time, 0x7EFFFF00u);
  FlushNoteOffs();
  EXPECT_EQ(Sends(1), (std::vector<Bytes>{{0x90, 61, 100}, {0x90, 61, 0}}));
}

TEST_F(OutputRoutingTest, ALongSysExGoesOutInThreeBuffersEndingWithF7) {
  Bytes data(9000);
  // The remainder keeps every byte below 0x80, as SysEx data requires. Neighbouring bytes differ,
  // so a lost or doubled byte at a buffer border shows up.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7 % 128);
  Bytes packed = PackSysEx(0x960000, data);
  ASSERT_LE(packed.size() + kEventCellSize, 4096u * kEventCellSize);
  std::memcpy(host::HostPtr(cells), packed.data(), packed.size());
  EventCellRef(cells + static_cast<uint32_t>(packed.size())).Set(0x7FFFFFFF, 0);
  PortOut(cells, 2);
  std::vector<Bytes> sent = Sends(2);
  // With F0 and F7 the message has 9002 bytes. Two buffers of 4096 hold 8192 of them, so a third
  // is needed.
  ASSERT_EQ(sent.size(), 3u);
  // The pieces are joined before comparing, because the borders between buffers must add or lose
  // nothing.
  Bytes all;
  for (const Bytes& b : sent) {
    EXPECT_LE(b.size(), 4096u);
    all.insert(all.end(), b.begin(), b.end());
  }
  Bytes expected{0xF0};
  expected.insert(expected.end(), data.begin(), data.end());
  expected.push_back(0xF7);
  EXPECT_EQ(all, expected);
  EXPECT_EQ(sent.back().back(), 0xF7);
  Run(1'000);  // the device's done messages come with the clock
  EXPECT_EQ(FreeSysExHeaderCount(), kSysExHeaderCount) << "every header came back";
  // For a SysEx of many cells, the event remembered as last sent is its first cell.
  EXPECT_EQ(LastSentEvent().word, EventCellRef(cells).Word());
}

TEST_F(OutputRoutingTest, WithoutHeadersForAllOfItNothingOfTheSysExGoesOut) {
  Bytes data(9000, 0x11);
  Bytes packed = PackSysEx(0x960000, data);
  std::memcpy(host::HostPtr(cells), packed.data(), packed.size());
  EventCellRef(cells + static_cast<uint32_t>(packed.size())).Set(0x7FFFFFFF, 0);
  host::HMIDIOUT handle = MidiOutputHandle(2);
  // Headers taken here are out of the pool until they are returned, which leaves two for a message
  // that needs three.
  std::vector<host::MIDIHDR*> held;
  while (FreeSysExHeaderCount() > 2) held.push_back(TakeSysExHeader(handle));
  // Sending must be all or nothing: a beginning without its F7 would leave the receiver in the
  // middle of a message.
  PortOut(cells, 2);
  EXPECT_TRUE(Sends(2).empty()) << "three buffers are needed, two are free";
  // A failed attempt may not keep any header, or the pool would shrink with each one.
  EXPECT_EQ(FreeSysExHeaderCount(), 2);
  for (host::MIDIHDR* h : held) ReturnSysExHeader(h);
  // The same cells go out once the headers are back, so the failed attempt has not changed the
  // event.
  PortOut(cells, 2);
  EXPECT_EQ(Sends(2).size(), 3u);
}

// In this mode a cell is sent by itself, without gathering the cells that follow it into one
// message.
TEST_F(OutputRoutingTest, SingleCellModeSendsEachCellAtOnce) {
  EnterSingleCellSysEx();
  // A closing continuation cell with three bytes and the end mark.
  EventCellRef c(cells);
  // The word's bytes go out lowest first, 01 02 03 and then 00, with F7 behind them. The 05 of
  // byte 4 is not among the bytes expected below.
  c.SetWord(0x80000000u | 0x00030201u);
  c.SetByte(4, 0x80 | 0x05);
  c.SetByte(5, 0x80 | 4);
  PortOut(cells, 1);
  // A first cell alone.
  Event(0xF0, 0x43, 0x10);
  PortOut(cells, 1);
  // The mode is left before the check, so that a failure cannot carry it into later tests.
  LeaveSingleCellSysEx();
  EXPECT_EQ(Sends(1), (std::vector<Bytes>{{0x01, 0x02, 0x03, 0x00, 0xF7}, {0xF0, 0x43, 0x10}}));
}

// Of the 0x70 events, the one with 0x2F in data1 sends its data2 as a single byte without a
// status. The one with 0x30 sends nothing.
TEST_F(OutputRoutingTest, MetaEndOfTrackGoesOutAsARawByte) {
  PortOut(Event(0x70, 0x2F, 0xFE), 1);
  PortOut(Event(0x70, 0x30, 0xFE), 1);
  EXPECT_EQ(Sends(1), (std::vector<Bytes>{{0xFE}}));
}

// The status decides how many data bytes follow: two for F2, one for F3 and F1, none for FA. The
// program change takes its value from data2 and drops bit 7, so 0x85 goes out as 0x05.
TEST_F(OutputRoutingTest, SystemMessagesKeepTheirLengths) {
  PortOut(Event(0xF2, 0x10, 0x02), 1);
  PortOut(Event(0xF3, 0x05, 0x00), 1);
  PortOut(Event(0xF1, 0x21, 0x00), 1);
  PortOut(Event(0xFA, 0, 0), 1);
  PortOut(Event(0xC4, 0, 0x85), 1);
  EXPECT_EQ(Sends(1), (std::vector<Bytes>{{0xF2, 0x10, 0x02}, {0xF3, 0x05}, {0xF1, 0x21}, {0xFA}, {0xC4, 0x05}}));
}

TEST_F(OutputRoutingTest, TheResetMessagesGoToEveryChannelOfEveryPort) {
  SendResetMessages();
  // Eight messages on 16 channels make 128 for each port. The last entry centres the pitch bend:
  // 00 40 is 0x2000, the middle of the 14-bit range.
  const Bytes table[] = {{0xB0, 0x7B, 0}, {0xB0, 0x79, 0}, {0xB0, 0x40, 0}, {0xB0, 0x04, 0},
                         {0xB0, 0x02, 0}, {0xB0, 0x01, 0}, {0xD0, 0x00},    {0xE0, 0x00, 0x40}};
  std::vector<Bytes> expected;
  for (const Bytes& m : table) {
    // The order matters for the comparison: one message goes to all 16 channels before the next
    // message begins.
    for (int channel = 0; channel < 16; ++channel) {
      Bytes b = m;
      b[0] = static_cast<uint8_t>(b[0] | channel);
      expected.push_back(b);
    }
  }
  for (int p = 1; p <= 5; ++p) EXPECT_EQ(Sends(p), expected) << p;
  // Resetting asks for a mixer reset only when the setting below is on. It is switched off again
  // at the end, so that later tests start without it.
  EXPECT_FALSE(TakeMixerResetRequest());
  SetResetSendsMixerReset(true);
  SendResetMessages();
  EXPECT_TRUE(TakeMixerResetRequest());
  SetResetSendsMixerReset(false);
}

TEST_F(OutputRoutingTest, SentChannelMessagesAreTrackedInTheMixerRecords) {
  dirty();
  Ptr32 low = GetOrCreateObject(kGlobalObjectList, 80, kMixerRecordMinSize);
  Ptr32 high = GetOrCreateObject(kGlobalObjectList, 28, kMixerRecordMinSize);
  EndSongEdit();
  for (Ptr32 r : {low, high}) {
    ASSERT_NE(r, 0u);
    std::memset(host::HostPtr(r), 0, kMixerRecordMinSize);
    host::Store16(r, 0, kMixerRecordMinSize);
    // Bytes 122 to 125 name the controllers that the record tracks besides volume. The
    // expectations below find 74 at offset 66, 93 at 50, 91 at 34 and 10 at 18.
    host::Store8(r, 122, 74);
    host::Store8(r, 123, 93);
    host::Store8(r, 124, 91);
    host::Store8(r, 125, 10);
  }
  ASSERT_EQ(MixerRecordForPort(song, 1), GetSongItem(song, kGlobalObjectList, 80));
  // The records are looked up by port from here on: ports 1 and 5 use different records, objects
  // 80 and 28.
  low = MixerRecordForPort(song, 1);
  high = MixerRecordForPort(song, 5);
  SongHeaderRef(song).SetBankSelectMethod(1);
  PortOut(Event(0xB2, 7, 90), 1);
  PortOut(Event(0xB2, 10, 20), 1);
  PortOut(Event(0xB2, 91, 33), 1);
  PortOut(Event(0xB2, 93, 44), 1);
  PortOut(Event(0xB2, 74, 55), 1);
  PortOut(Event(0xC2, 0, 17), 1);
  // The bank pair: controller 0 with controller 32 in the cell after it.
  EventCellRef(cells).Set(0x9600B2, 0x0005);
  EventCellRef(cells).Next(1).Set(0x9600B2, 0x2000);
  PortOut(cells, 1);
  // Each tracked value has an array of 16 bytes, one for each channel, so 2 + 2 is the volume
  // array plus channel 2. Pan starts at 18 and the program at 82.
  EXPECT_EQ(host::Load8(low, 2 + 2), 90);
  EXPECT_EQ(host::Load8(low, 18 + 2), 20);
  EXPECT_EQ(host::Load8(low, 34 + 2), 33);
  EXPECT_EQ(host::Load8(low, 50 + 2), 44);
  EXPECT_EQ(host::Load8(low, 66 + 2), 55);
  EXPECT_EQ(host::Load8(low, 82 + 2), 17);
  // The bank array has two bytes for each channel, which puts channel 2 at 142 + 4. The second
  // byte holds the bank plus one.
  EXPECT_EQ(host::Load8(low, 142 + 2 * 2 + 1), 6) << "bank 5 + 1";
  EXPECT_EQ(host::Load16(low, 136), 1u << 2);
  EXPECT_EQ(host::Load16(low, 138), 1u << 2);
  // These change bits add up to 0x77. The record for port 5 below ends with 0x02 alone after a
  // volume, so that is the volume bit.
  EXPECT_EQ(host::Load16(low, 140), 0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x40);
  // The last status is kept without its channel, as 0xB0 for a sent 0xB2.
  EXPECT_EQ(host::Load8(low, 174 + 2), 0xB0);
  // A muted volume is not unmuted by a zero.
  host::Store8(low, 2 + 2, 0x80 | 90);
  PortOut(Event(0xB2, 7, 0), 1);
  EXPECT_EQ(host::Load8(low, 2 + 2), 0x80 | 90);
  // Ports above 3 track only volume and pan, in the record of port 0.
  PortOut(Event(0xB1, 7, 70), 5);
  PortOut(Event(0xB1, 91, 70), 5);
  PortOut(Event(0xC1, 0, 9), 5);
  EXPECT_EQ(host::Load8(high, 2 + 1), 70);
  EXPECT_EQ(host::Load8(high, 34 + 1), 0);
  EXPECT_EQ(host::Load8(high, 82 + 1), 0);
  EXPECT_EQ(host::Load16(high, 136), 0u);
  EXPECT_EQ(host::Load16(high, 140), 0x02);
}

// Compared as whole calls, so that a wrong delay fails a test just like a wrong message. The list
// is at namespace scope because the observer is a plain function.
struct WaveCall {
  int32_t status, data1, data2, delay;
  bool operator==(const WaveCall&) const = default;
};
std::vector<WaveCall> waveCalls;
void ObserveWave(int32_t s, int32_t d1, int32_t d2, int32_t delay) { waveCalls.push_back({s, d1, d2, delay}); }

TEST_F(OutputRoutingTest, TheSamplePlayerGetsChannelEventsWithItsLatencyAndEndsItsNotes) {
  Ptr32 slot = AllocEnvironmentObject(21, -1, -1, 0);
  ASSERT_NE(slot, 0u);
  Ptr32 player = host::Load32(slot);
  SyncPlayTables();
  waveCalls.clear();
  SetWavePlayerObserver(&ObserveWave);
  SetEventTime(0xA50000);
  SongHeaderRef(song).SetTransportPosition(0xA50000);  // handed over its whole latency ahead
  Ptr32 e = Event(0x91, 64, 100);
  // A length of 0x1E000 is 480 ticks. The release byte 0x80 asks for a note-on with velocity 0 as
  // the note-off.
  EventCellRef(e).Next(1).Set(MakeNoteLengthCell(0x1E000, 0x80), 0);
  RouteToObject(e, player);
  RouteToObject(Event(0xF6, 0, 0), player);  // no channel event: nothing
  RouteToObject(Event(0xB1, 7, 80), player);
  // 100 ticks kept at start: (MulDiv(200, 625000, 1200000) + 1) / 2 ms.
  EXPECT_EQ(waveCalls, (std::vector<WaveCall>{{0x91, 64, 100, 52}, {0xB1, 7, 80, 52}}));
  EXPECT_EQ(TakeSamplePlayerMixerChanges(), 0x01);
  // An event handed over later than its latency ahead (due at the start of
  // play) gets what remains before it is due, at least 1 ms.
  struct Left {
    int32_t ticksLate;
    int32_t ms;
  };
  // The remaining ticks go through the formula above: 50 late leaves 50 ticks, MulDiv gives 52 and
  // (52 + 1) / 2 is 26 ms. At 100 late nothing remains and the minimum of 1 applies. At -500 there
  // are 600 ticks left, which would be 313 ms, but 300 is the most that is passed on.
  for (const Left& c : {Left{50, 26}, Left{99, 1}, Left{100, 1}, Left{400, 1}, Left{-500, 300}}) {
    SCOPED_TRACE(c.ticksLate);
    SongHeaderRef(song).SetTransportPosition(0xA50000 + 256 * c.ticksLate);
    waveCalls.clear();
    RouteToObject(Event(0xB1, 10, 20), player);
    EXPECT_EQ(waveCalls, (std::vector<WaveCall>{{0xB1, 10, 20, c.ms}}));
  }
  TakeSamplePlayerMixerChanges();
  SongHeaderRef(song).SetTransportPosition(0xA50000);
  ASSERT_NE(FirstActiveNode(), SentinelNode());
  EXPECT_EQ(FirstActiveNode()->time, 0xA50000u + 0x1E000u);
  // Opening a launch to the sample player asks for its delay (5 ms): 10
  // ticks at 120 BPM.
  EXPECT_EQ(SamplePlayerLatencyTicks(song, true), 10);
  FlushNoteOffs();
  EXPECT_EQ(waveCalls.back(), (WaveCall{0x91, 64, 0, 5}));
  SetWavePlayerObserver(nullptr);
}

// What comes in live (the input's thru and released keys) is played at its
// time, never handed over ahead of it: the sample player starts it at once,
// whatever latency it keeps for the song's events, the transport stopped or
// running.  The song's own events keep their latency.
TEST_F(OutputRoutingTest, TheSamplePlayerStartsLiveInputAtOnce) {
  Ptr32 slot = AllocEnvironmentObject(21, -1, -1, 0);
  ASSERT_NE(slot, 0u);
  Ptr32 player = host::Load32(slot);
  SyncPlayTables();
  SetWavePlayerObserver(&ObserveWave);
  // The first pass keeps the latency from the start and the second switches to the player's own.
  // Live input must get 0 in both.
  for (const int32_t latency : {0, 10}) {
    SCOPED_TRACE(latency);
    // 0: the latency kept at start (100 ticks); 10: the player's own (5 ms).
    if (latency) {
      ASSERT_EQ(SamplePlayerLatencyTicks(song, true), latency);
    }
    SongHeaderRef(song).SetTransportPosition(0xA50000);
    SongHeaderRef(song).SetPosition(0xA50000);
    waveCalls.clear();
    // The event time equals the song position, so the route through the input node, and not
    // lateness, is what makes the delay 0. On the normal route even a late event gets 1 ms.
    PlayThroughInputNode(Event(0x91, 64, 100), player, 0, 0xA50000, true);
    PlayThroughInputNode(Event(0x81, 64, 0), player, 0, 0xA50000, true);
    EXPECT_EQ(waveCalls, (std::vector<WaveCall>{{0x91, 64, 100, 0}, {0x81, 64, 0, 0}}));
    waveCalls.clear();
    SetEventTime(0xA50000);
    // The same player and time, but routed as a song event: the delay is back, which shows that
    // the live notes did not change the latency.
    RouteToObject(Event(0x91, 65, 100), player);
    ASSERT_EQ(waveCalls.size(), 1u);
    EXPECT_EQ(waveCalls[0].delay, latency ? 5 : 52) << "a song event keeps its latency";
  }
  FlushNoteOffs();
  SetWavePlayerObserver(nullptr);
}

}  // namespace
}  // namespace orvandel
