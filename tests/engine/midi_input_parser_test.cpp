// The MIDI input parser: byte sequences and the ring cells and port bytes
// they give, ports that interleave, the held-key table, the position stamp
// while the song is locked, and the system messages it follows.
#include "engine/midi_input_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "song/edit_lock.h"
#include "tests/engine/input_test_support.h"

namespace orvandel {
namespace {

using testing::RingCell;

// Feeds raw MIDI bytes to the parser and compares what comes out: cells popped from the input
// ring, the held-key table, note-offs sent through the routing, and the notes kept by the sync
// entries. An event's cell holds the song position with the status in its low byte, then the data
// bytes, then the cable number. Parser state runs on from one Feed to the next, so a test either
// resets it between cases or builds on it step by step. Transport messages write no cells and act
// on the song's header or the sync entries instead.
class MidiInputParserTest : public testing::InputFixture {};

constexpr uint32_t kParserAt = 0x980000;  // the fixture's song position

struct ByteCase {
  std::string name;
  std::vector<int> bytes;
  // The first SysEx cell carries two data bytes. A continuation cell has bit 31 set and holds up
  // to six: 3 to 8 give 0x86050403, 0x0807, the fourth sharing its byte with the mark. The last
  // cell's top data byte is 0x80 plus its number of bytes, so 9, 10, 11 give 0x800B0A09, 0x8380.
  std::vector<RingCell> cells;
};

TEST_F(MidiInputParserTest, ByteSequencesGiveTheirCellsAndPortBytes) {
  const ByteCase cases[] = {
      {"running status: two note-ons", {0x90, 0x3C, 0x64, 0x3E, 0x64}, {{kParserAt | 0x90, 0x3C64, 1}, {kParserAt | 0x90, 0x3E64, 1}}},
      {"two program changes, the program in the low byte", {0xC0, 0x05, 0x06}, {{kParserAt | 0xC0, 0x05, 1}, {kParserAt | 0xC0, 0x06, 1}}},
      {"channel pressure", {0xD3, 0x40}, {{kParserAt | 0xD3, 0x40, 1}}},
      {"pitch bend", {0xE1, 0x00, 0x40}, {{kParserAt | 0xE1, 0x0040, 1}}},
      {"cable prefix", {0xF5, 0x03, 0x90, 0x3C, 0x64}, {{kParserAt | 0x90, 0x3C64, 3}}},
      {"data bytes without a status", {0x3C, 0x64, 0x20}, {}},
      {"real-time bytes inside a message", {0x90, 0x3C, 0xF8, 0xFE, 0x64}, {{kParserAt | 0x90, 0x3C64, 1}}},
      {"song select is not read and stops running status", {0x90, 0x3C, 0x64, 0xF3, 0x05, 0x3E, 0x64}, {{kParserAt | 0x90, 0x3C64, 1}}},
      {"thirteen-byte SysEx",
       {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0xF7},
       {{kParserAt | 0xF0, 0x0102, 1}, {0x86050403, 0x0807, 1}, {0x800B0A09, 0x8380, 1}}},
      {"SysEx of three data bytes", {0xF0, 1, 2, 3, 0xF7}, {{kParserAt | 0xF0, 0x0102, 1}, {0x80000003, 0x8180, 1}}},
      {"SysEx of two data bytes writes nothing", {0xF0, 1, 2, 0xF7}, {}},
      {"SysEx of eight data bytes ends with an empty cell",
       {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7},
       {{kParserAt | 0xF0, 0x0102, 1}, {0x86050403, 0x0807, 1}, {0x80000000, 0x8080, 1}}},
      {"a status byte ends a SysEx",
       {0xF0, 1, 2, 3, 4, 0x90, 0x3C, 0x64},
       {{kParserAt | 0xF0, 0x0102, 1}, {0x80000403, 0x8280, 1}, {kParserAt | 0x90, 0x3C64, 1}}},
      {"universal real-time SysEx with a song open", {0xF0, 0x7F, 1, 2, 3, 4, 0xF7, 0x90, 0x3C, 0x64}, {{kParserAt | 0x90, 0x3C64, 1}}},
  };
  for (const ByteCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the resets a case would inherit state from the one before, for example cable 3 from
    // the prefix case.
    ResetInputRing();
    ResetInputParsers();
    Feed(0, c.bytes);
    EXPECT_EQ(PopAll(), c.cells);
  }
}

TEST_F(MidiInputParserTest, WithoutASongEventsAreStampedZeroAndUniversalSysExIsKept) {
  // With no song the position part is 0 and the first word is the bare status. The universal
  // SysEx, dropped while a song is open, now gets its cells.
  SetPlayingSong(0);
  Feed({0xF0, 0x7F, 1, 2, 0xF7, 0x91, 0x3C, 0x64});
  EXPECT_EQ(PopAll(), (std::vector<RingCell>{{0xF0, 0x7F01, 1}, {0x80000002, 0x8180, 1}, {0x91, 0x3C64, 1}}));
}

TEST_F(MidiInputParserTest, AResetReturnsTheCableToOne) {
  Feed({0xF5, 0x05, 0x90, 0x3C, 0x64});
  // Only the ring is reset, so the running status 0x90 survives and turns the next two bytes into
  // a note, while the cable goes from 5 back to 1.
  ResetInputRing();
  Feed({0x3E, 0x64});
  EXPECT_EQ(PopAll(), (std::vector<RingCell>{{kParserAt | 0x90, 0x3E64, 1}}));
}

// Two ports sending at once, byte by byte: each keeps its own running
// status, SysEx and cable.
TEST_F(MidiInputParserTest, InterleavedPortsNeverMixRunningStatusOrSysEx) {
  const std::vector<int> a = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xF7, 0x3C};
  const std::vector<int> b = {0xF5, 2, 0x92, 0x40, 0x7F, 0x41, 0x7F, 0xC1, 0x09, 0x0A, 0x0B, 0x0C};
  // One index walks both lists, so they must keep the same length, 12 bytes each.
  for (size_t i = 0; i < a.size(); ++i) {
    MidiInPortByte(0, static_cast<uint8_t>(a[i]));
    MidiInPortByte(1, static_cast<uint8_t>(b[i]));
  }
  std::vector<RingCell> port0, port1;
  // The cable tells the ports apart: the first stays on 1, the second chose 2 with its F5 prefix.
  // The order between the ports is not checked.
  for (const RingCell& c : PopAll()) (c.port == 1 ? port0 : port1).push_back(c);
  EXPECT_EQ(port0, (std::vector<RingCell>{{kParserAt | 0xF0, 0x0102, 1}, {0x86050403, 0x0807, 1}, {0x80000009, 0x8180, 1}}))
      << "the data byte after F7 has no status";
  EXPECT_EQ(port1, (std::vector<RingCell>{{kParserAt | 0x92, 0x407F, 2},
                                      {kParserAt | 0x92, 0x417F, 2},
                                      {kParserAt | 0xC1, 0x09, 2},
                                      {kParserAt | 0xC1, 0x0A, 2},
                                      {kParserAt | 0xC1, 0x0B, 2},
                                      {kParserAt | 0xC1, 0x0C, 2}}));
}

TEST_F(MidiInputParserTest, HeldKeysFollowNoteOnsAndOffs) {
  struct Step {
    std::vector<int> bytes;
    int key;
    // Bit n stands for the channel in the status's low nibble, so 0x93 after 0x90 gives 0x0009.
    // The steps build on each other, with nothing cleared between them.
    uint16_t channels;
    int16_t count;
  };
  const Step steps[] = {
      {{0x90, 60, 100}, 60, 0x0001, 1},
      {{0x93, 60, 90}, 60, 0x0009, 2},
      {{0x90, 60, 0}, 60, 0x0008, 1},    // a zero-velocity note-on is a note-off
      {{0x83, 60, 64}, 60, 0x0000, 0},   // the release velocity does not matter
      {{0x80, 60, 0}, 60, 0x0000, 0},    // the count never goes below 0
      {{0x9F, 127, 1}, 127, 0x8000, 1},
      {{0xA0, 127, 1}, 127, 0x8000, 1},  // polyphonic pressure changes nothing
  };
  for (const Step& s : steps) {
    Feed(0, s.bytes);
    EXPECT_EQ(HeldKeyChannels(s.key), s.channels) << std::hex << s.bytes[0];
    EXPECT_EQ(HeldNoteCount(), s.count) << std::hex << s.bytes[0];
  }
}

TEST_F(MidiInputParserTest, ReleasingHeldKeysSendsNoteOffsThruAndClearsTheTable) {
  Ptr32 slot = AllocEnvironmentObject(0, -1, 64, 0);
  ASSERT_NE(slot, 0u);
  SongHeaderRef(song).SetRecordInputObject(host::Load32(slot));
  SetRecordObjectNumber(64);
  Feed({0x90, 60, 100, 0x95, 60, 100, 0x90, 62, 100, 0x90, 64, 100, 0x80, 64, 0});
  // Drops the calls made for the notes fed above, so that the log holds only the releases.
  testing::RoutingLog::Clear();
  ReleaseHeldKeys();
  std::vector<RingCell> offs;
  for (const testing::InputRoutingCall& c : testing::RoutingLog::Of(testing::InputRoutingCall::Kind::kPlay)) {
    EXPECT_TRUE(c.singleCellSysEx);
    EXPECT_EQ(c.objectNumber, 64);
    offs.push_back(RingCell{c.word, c.data, 0});
  }
  // One note-off for each held key and channel, by key and then by channel, with velocity 0 in the
  // low byte. Key 64 was released before and gets none.
  EXPECT_EQ(offs, (std::vector<RingCell>{{kParserAt | 0x80, 60 << 8, 0}, {kParserAt | 0x85, 60 << 8, 0}, {kParserAt | 0x80, 62 << 8, 0}}));
  for (int key : {60, 62, 64}) EXPECT_EQ(HeldKeyChannels(key), 0) << key;
  EXPECT_EQ(HeldNoteCount(), 0);
}

// While the user interface holds the edit lock the input does not read the
// song: events carry the last position it read.
TEST_F(MidiInputParserTest, ALockedSongStampsTheLastPositionRead) {
  Feed({0x90, 60, 100});
  dirty();
  // Moved under the lock, so key 61 still carries 0x980000; key 62, fed once the lock is gone,
  // carries 0xA00000.
  SongHeaderRef(song).SetPosition(0xA00000);
  Feed({0x90, 61, 100});
  EndSongEditQuiet();
  Feed({0x90, 62, 100});
  EXPECT_EQ(PopAll(), (std::vector<RingCell>{{kParserAt | 0x90, 0x3C64, 1}, {kParserAt | 0x90, 0x3D64, 1}, {0xA00090, 0x3E64, 1}}));
}

TEST_F(MidiInputParserTest, StartContinueAndSongPositionTakeMidiClockSync) {
  struct SyncCase {
    std::string name;
    uint8_t syncMode;
    uint8_t transportFlags;
    std::vector<int> bytes;
    int starts;
    uint8_t status;
    int32_t position;
    uint8_t modeAfter;
  };
  // The song position counts sixteenths of 61440 units from 0x960000, low seven bits first: 16
  // gives 0xA50000, and the bytes 1, 1 give 129. Continue passes -1 instead of a position. Flag
  // 0x02 keeps mode 0 from turning into 1.
  const SyncCase cases[] = {
      {"start from internal sync", 0, 0, {0xFA}, 1, 0xFA, 0x960000, 1},
      {"continue", 1, 0, {0xFB}, 1, 0xFB, -1, 1},
      {"song position 16", 0, 0, {0xF2, 16, 0}, 1, 0xF2, 0xA50000, 1},
      {"song position with both bytes", 1, 0, {0xF2, 1, 1}, 1, 0xF2, 0x960000 + 129 * 61440, 1},
      {"sync lock keeps internal sync", 0, 0x02, {0xFA, 0xFB, 0xF2, 4, 0}, 0, 0, 0, 0},
      {"time code sync ignores them", 8, 0, {0xFA, 0xF2, 4, 0}, 0, 0, 0, 8},
  };
  for (const SyncCase& c : cases) {
    SCOPED_TRACE(c.name);
    ResetSyncEntryCalls();
    SongHeaderRef h(song);
    h.SetSyncMode(c.syncMode);
    h.SetTransportFlags(c.transportFlags);
    Feed(0, c.bytes);
    SyncEntryNotes n = SyncEntryCalls();
    EXPECT_EQ(n.starts, c.starts);
    if (c.starts) {
      EXPECT_EQ(n.lastStartStatus, c.status);
      EXPECT_EQ(n.lastStartPosition, c.position);
    }
    EXPECT_EQ(h.SyncMode(), c.modeAfter);
    EXPECT_TRUE(PopAll().empty()) << "system messages write no entries";
  }
}

TEST_F(MidiInputParserTest, ClockStopAndQuarterFrames) {
  SongHeaderRef h(song);
  h.SetSyncMode(1);
  h.SetPlaying(0);
  Feed({0xF8});
  EXPECT_EQ(SyncEntryCalls().clockSteps, 0) << "a stopped song follows no clock";
  h.SetPlaying(1);
  Feed({0xF8, 0xF8});
  EXPECT_EQ(SyncEntryCalls().clockSteps, 2);
  // Static, so that the lambda below can reach it without a capture.
  static std::vector<int> commands;
  commands.clear();
  EngineCommandObserver previous = SetEngineCommandObserver([](const EngineCommand& c) { commands.push_back(c.code); });
  Feed({0xFC});
  EXPECT_EQ(h.Playing(), 0);
  EXPECT_EQ(SyncEntryCalls().timeCodeClears, 1);
  // The stop clears the playing flag at once but only posts its commands; the observer sees them
  // when they are run here.
  RunEngineCommands();
  SetEngineCommandObserver(previous);
  EXPECT_EQ(commands, (std::vector<int>{1, 5})) << "flush and reset, posted without waiting";
  h.SetSyncMode(0);
  h.SetPlaying(1);
  Feed({0xFC, 0xF8});
  EXPECT_EQ(h.Playing(), 1) << "stop and clock are followed only in MIDI-clock sync";
  EXPECT_EQ(SyncEntryCalls().clockSteps, 2);
  // Quarter frames are passed on even in internal sync, each with its data byte.
  Feed({0xF1, 0x25, 0xF1, 0x31});
  EXPECT_EQ(SyncEntryCalls().quarterFrames, 2);
  EXPECT_EQ(SyncEntryCalls().lastQuarterFrame, 0x31);
  // While the song is locked none of them reaches it.
  h.SetSyncMode(1);
  dirty();
  // Mode 1 and the playing flag would let both bytes through, so it is the lock alone that holds
  // them back.
  Feed({0xF8, 0xFC});
  EndSongEditQuiet();
  EXPECT_EQ(SyncEntryCalls().clockSteps, 2);
  EXPECT_EQ(h.Playing(), 1);
}

}  // namespace
}  // namespace orvandel
