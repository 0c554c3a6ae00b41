// A song played in virtual time: the bytes and microseconds each port
// sends, launch parameters, loops, tempo changes, track order within a
// tick, transport messages, edits during playback and an exhausted pool.
#include <gtest/gtest.h>

#include "engine/play_nodes.h"
#include "engine/playback_neighbours.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Controller;
using testing::Length;
using testing::Note;
using testing::PortMessage;
using testing::DueMicros;

using Bytes = std::vector<uint8_t>;

// Places sequences on tracks of the root folder, runs the virtual clock and compares what the
// ports captured with messages worked out by hand. Expected times go through DueMicros, at 960
// ticks per quarter and 120 BPM: 960 ticks give 500,000 microseconds. A note's end shows up as
// status 0x90 plus channel with velocity 0, so tests that care only about starts filter on the
// third byte. Direct changes to event cells and launches sit between dirty() and EndSongEdit(),
// which makes the engine rebuild before it plays on.
class PlaybackTest : public testing::PlaybackFixture {
 protected:
  // The log without system real-time and song position messages.
  std::vector<PortMessage> ChannelLog(int port) {
    std::vector<PortMessage> out;
    for (const PortMessage& s : Log(port)) {
      if (!s.bytes.empty() && s.bytes[0] < 0xF0) out.push_back(s);
    }
    return out;
  }
  // Counts one exact status byte and, unlike ChannelLog, sees the real-time bytes, so 0xFA, 0xFB
  // and 0xFC can be counted with it.
  int CountStatus(int port, uint8_t status) {
    int n = 0;
    for (const PortMessage& s : Log(port)) n += !s.bytes.empty() && s.bytes[0] == status ? 1 : 0;
    return n;
  }
  // The tempo is in ten-thousandths of a BPM: 600,000 is 60 BPM. The event takes three cells,
  // which are inserted at the position first and filled in afterwards. Positions keep their low
  // byte clear, so the status 0x60 can be combined with them by OR.
  void InsertTempo(int32_t position, int32_t tempo) {
    Ptr32 header = GetSongItem(song, kTempoList, 0);
    ASSERT_NE(header, 0u);
    dirty();
    Ptr32 cell = InsertEventCells(header, 3, static_cast<uint32_t>(position) | 0x60, 0);
    ASSERT_NE(cell, 0u);
    MakeTempoEvent(cell, position, 0, tempo, 0);
    EndSongEdit();
  }
};

TEST_F(PlaybackTest, TwoBarsOnTwoTracksSendTheirNotesAtTheirMicroseconds) {
  Instrument(64, 0, 1);
  Instrument(68, 1, 1);
  Place({Note(kBar1, 60, 100), Length(kQuarter), Note(kBar1 + 2 * kQuarter, 62, 90), Length(kQuarter / 2),
         Note(kBar1 + kBar, 64, 80), Length(kQuarter)},
        2 * kBar, 1, kBar1, 64);
  Place({Note(kBar1, 48, 70), Length(2 * kQuarter), Note(kBar1 + kBar + 2 * kQuarter, 50, 60), Length(kQuarter)},
        2 * kBar, 2, kBar1, 68);
  Play();
  Run(4'500'000);
  // At tick 1920 the end of key 48 on track 2 comes before the start of key 62 on track 1,
  // although track 1 goes first when both start at 0. Key 62 is 480 ticks long, so it ends at 1920
  // + 480 = 2400.
  const std::vector<PortMessage> expected = {
      {0, {0x90, 60, 100}},
      {0, {0x91, 48, 70}},
      {DueMicros(960), {0x90, 60, 0}},
      {DueMicros(1920), {0x91, 48, 0}},
      {DueMicros(1920), {0x90, 62, 90}},
      {DueMicros(2400), {0x90, 62, 0}},
      {DueMicros(3840), {0x90, 64, 80}},
      {DueMicros(4800), {0x90, 64, 0}},
      {DueMicros(5760), {0x91, 50, 60}},
      {DueMicros(6720), {0x91, 50, 0}},
  };
  EXPECT_EQ(ChannelLog(1), expected);
  EXPECT_TRUE(ChannelLog(2).empty()) << "both instruments are on port 1";
}

TEST_F(PlaybackTest, LaunchParametersChangeKeysVelocitiesAndLengths) {
  struct Case {
    int8_t velocityOffset, transpose;
    uint8_t gate, dynamics;
    int key, velocity;
    int outKey, outVelocity;
    int64_t offTicks;
  };
  // Dynamics work on the distance from velocity 64: 100 lies 36 above it, so setting 2 gives 100 -
  // 18 = 82 and setting 10 gives 118. The velocity offset is added after that: with dynamics 0 the
  // played 30 becomes 64, and 64 + 10 = 74. The lower clamp is 1 because a velocity of 0 would
  // read as a note's end.
  const Case cases[] = {
      {0, 0, 6, 6, 60, 100, 60, 100, 480},     // neutral
      {0, 5, 6, 6, 125, 100, 118, 100, 480},   // 130 folds into the top octave
      {0, -10, 6, 6, 3, 100, 5, 100, 480},     // -7 is raised by an octave
      {20, 0, 6, 6, 60, 100, 60, 120, 480},
      {40, 0, 6, 6, 60, 100, 60, 127, 480},    // clamped
      {-120, 0, 6, 6, 60, 100, 60, 1, 480},    // clamped
      {0, 0, 6, 0, 60, 100, 60, 64, 480},      // dynamics 0: fixed 64
      {10, 0, 6, 0, 60, 30, 60, 74, 480},
      {0, 0, 6, 14, 60, 80, 60, 127, 480},     // 4v - 192 = 128, clamped
      {0, 0, 6, 2, 60, 100, 60, 82, 480},      // compressed: 100 - (36 >> 1)
      {0, 0, 6, 10, 60, 100, 60, 118, 480},    // expanded: 100 + (36 >> 1)
      {0, 0, 6, 7, 60, 120, 60, 123, 480},     // expanded: 120 + (56 >> 4)
      {0, 0, 12, 6, 60, 100, 60, 100, 960},    // gate 12 doubles the length
      {0, 0, 2, 6, 60, 100, 60, 100, 240},     // gate 2 halves it
      {0, 0, 0, 6, 60, 100, 60, 100, 60},      // gate 0: a sixty-fourth
  };
  Instrument(64, 0, 1);
  Ptr32 launch = Place({Note(kBar1, 0, 0), Length(kQuarter / 2)}, kBar, 1, kBar1, 64);
  // Both addresses are kept for the whole loop. That holds because the cases change fields in
  // place and insert no cells; an insert could move them.
  Ptr32 note = Events(LaunchRef(launch).Sequence());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.key << " vel " << c.velocity << " offset " << int(c.velocityOffset)
                                    << " transpose " << int(c.transpose) << " gate " << int(c.gate) << " dynamics "
                                    << int(c.dynamics));
    dirty();
    EventCellRef(note).SetData(static_cast<uint16_t>(c.key << 8 | c.velocity));
    LaunchRef l(launch);
    l.SetVelocityOffset(c.velocityOffset);
    l.SetTranspose(c.transpose);
    l.SetGate(c.gate);
    l.SetDynamics(static_cast<uint8_t>(0x80 | c.dynamics));
    EndSongEdit();
    Play();
    Run(1'200'000);
    // Finish stops the timer as well as the song. The next Play clears the captures and locates to
    // bar 1 again, so every case counts its microseconds from 0.
    Finish();
    const std::vector<PortMessage> expected = {{0, {0x90, static_cast<uint8_t>(c.outKey), static_cast<uint8_t>(c.outVelocity)}},
                                        {DueMicros(c.offTicks), {0x90, static_cast<uint8_t>(c.outKey), 0}}};
    EXPECT_EQ(ChannelLog(1), expected);
    EXPECT_EQ(EventCellRef(note).Data(), static_cast<uint16_t>(c.key << 8 | c.velocity)) << "the event is restored";
  }
}

TEST_F(PlaybackTest, ALoopedLaunchRepeatsAndItsLastTurnStopsAtTheLoopEnd) {
  Instrument(64, 0, 1);
  // One quarter long: an eighth at its start and one at its middle.
  Ptr32 launch = Place({Note(kBar1, 60, 100), Length(kQuarter / 4), Note(kBar1 + kQuarter / 2, 62, 100),
                        Length(kQuarter / 4)},
                       kQuarter, 1, kBar1, 64);
  dirty();
  LaunchRef l(launch);
  // Bit 0x02 turns the loop on, and the loop's length goes negated into the launch's second cell.
  l.SetFlags(static_cast<uint8_t>(l.Flags() | 0x02));
  // The loop reaches two quarters and a quarter of a quarter further.
  l.Cell(1).SetWord(static_cast<uint32_t>(-(2 * kQuarter + kQuarter / 4)));
  EndSongEdit();
  Play();
  Run(3'000'000);
  std::vector<PortMessage> ons;
  for (const PortMessage& s : ChannelLog(1)) {
    if (s.bytes[2] != 0) ons.push_back(s);
  }
  // The loop is 1920 + 240 = 2160 ticks long and its turns start at 0, 960 and 1920. In the third
  // turn key 62 would fall at 1920 + 480 = 2400, past the loop's end, so it is missing.
  const std::vector<PortMessage> expected = {
      {0, {0x90, 60, 100}},
      {DueMicros(480), {0x90, 62, 100}},
      {DueMicros(960), {0x90, 60, 100}},
      {DueMicros(1440), {0x90, 62, 100}},
      {DueMicros(1920), {0x90, 60, 100}},  // the last, partial turn
  };
  EXPECT_EQ(ons, expected);
}

TEST_F(PlaybackTest, ATempoEventChangesTheTimingFromItsPositionOn) {
  Instrument(64, 0, 1);
  Place({Note(kBar1, 60, 100), Length(kQuarter / 4), Note(kBar1 + kBar, 62, 100), Length(kQuarter / 4),
         Note(kBar1 + kBar + kQuarter, 64, 100), Length(kQuarter / 4)},
        2 * kBar, 1, kBar1, 64);
  InsertTempo(kBar1 + kBar, 600'000);  // 60 BPM from bar 2
  Play();
  Run(5'000'000);
  std::vector<PortMessage> ons;
  for (const PortMessage& s : ChannelLog(1)) {
    if (s.bytes[2] != 0) ons.push_back(s);
  }
  // The second note shares the tempo event's position and still arrives at the old tempo, at
  // 2,000,000 microseconds. Only the quarter after it is stretched, which puts the third note at
  // 3,000,000.
  const std::vector<PortMessage> expected = {
      {0, {0x90, 60, 100}},
      {DueMicros(3840), {0x90, 62, 100}},
      {DueMicros(3840) + 1'000'000, {0x90, 64, 100}},  // a quarter now takes a second
  };
  EXPECT_EQ(ons, expected);
}

TEST_F(PlaybackTest, WithinOneTickLowerTracksPlayFirst) {
  Instrument(64, 0, 1);
  Instrument(68, 1, 1);
  Instrument(72, 2, 1);
  // Placed in the reverse order; the notes lie a quarter into each object.
  Place({Note(kBar1 + kQuarter, 30, 100)}, kBar, 3, kBar1, 72);
  Place({Note(kBar1 + kQuarter, 20, 100)}, kBar, 2, kBar1, 68);
  Place({Note(kBar1 + kQuarter, 10, 100)}, kBar, 1, kBar1, 64);
  // All three notes are due at 500,000 microseconds, so only their order in the log tells the
  // tracks apart. Placing them as 3, 2, 1 rules out that the order follows insertion.
  Play();
  Run(600'000);
  const std::vector<PortMessage> expected = {
      {DueMicros(960), {0x90, 10, 100}}, {DueMicros(960), {0x91, 20, 100}}, {DueMicros(960), {0x92, 30, 100}}};
  EXPECT_EQ(ChannelLog(1), expected);
}

TEST_F(PlaybackTest, TwelveNotesAtOnePositionTakeTwoTicks) {
  Instrument(64, 0, 1);
  std::vector<Cell> cells;
  for (int k = 0; k < 12; ++k) cells.push_back(Note(kBar1, 40 + k, 100));
  Place(cells, kBar, 1, kBar1, 64);
  Play();
  Run(50'000);
  std::vector<PortMessage> log = ChannelLog(1);
  // The checks below index up to log[11], so a wrong count has to end the test here.
  ASSERT_EQ(log.size(), 12u);
  // One tick sends ten of the twelve notes; the other two follow together on a later tick.
  for (int k = 0; k < 10; ++k) EXPECT_EQ(log[k].micros, 0) << k;
  EXPECT_GT(log[10].micros, 0);
  EXPECT_EQ(log[11].micros, log[10].micros);
  for (int k = 0; k < 12; ++k) EXPECT_EQ(log[k].bytes[1], 40 + k) << "in list order";
}

TEST_F(PlaybackTest, ContinueOnceWithoutALocateNoneAfterOneAndStopOnce) {
  // The fixture sets bit 0, which silences transport messages, so it is cleared for the first two
  // runs.
  SongHeaderRef(song).SetTransportFlags(0);
  Instrument(64, 0, 1);
  Place({Note(kBar1 + kBar, 60, 100), Length(kQuarter)}, 4 * kBar, 1, kBar1, 64);
  Play();  // after a locate to bar 1: Start from the song position output, no Continue
  Run(300'000);
  EXPECT_EQ(CountStatus(1, 0xFA), 1);
  EXPECT_EQ(CountStatus(1, 0xFB), 0);
  Stop();
  // Stop only clears the playing flag. The 0xFC goes out when a later tick sees the change, and
  // the ticks after it must not send another.
  Run(100'000);
  EXPECT_EQ(CountStatus(1, 0xFC), 1);
  for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  // Play would locate first, so the flag is set directly. The timer is still running, since Stop
  // was used and not Finish.
  SongHeaderRef(song).SetPlaying(1);  // on again without a locate
  Run(300'000);
  EXPECT_EQ(CountStatus(1, 0xFB), 1);
  EXPECT_EQ(CountStatus(1, 0xFA), 0);
  Stop();
  Run(100'000);
  EXPECT_EQ(CountStatus(1, 0xFC), 1);
  EXPECT_EQ(CountStatus(2, 0xFC), 1) << "every port";
  SongHeaderRef(song).SetTransportFlags(0x01);
  for (int p = 0; p < 5; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  SongHeaderRef(song).SetPlaying(1);
  Run(100'000);
  Stop();
  Run(100'000);
  // Log keeps real-time bytes, so a transport message would show here. The song has played about
  // 300 + 300 + 100 = 700 ms from bar 1, well short of the note at 2 s.
  EXPECT_TRUE(Log(1).empty()) << "SongHeader +308 bit 0 sends no transport messages";
}

TEST_F(PlaybackTest, AnEditDuringPlaybackRebuildsAndPlaysOnWithoutRepeating) {
  Instrument(64, 0, 1);
  std::vector<Cell> cells;
  for (int k = 0; k < 8; ++k) {
    cells.push_back(Note(kBar1 + k * kQuarter / 2, 60 + k, 100));
    cells.push_back(Length(kQuarter / 4));
  }
  Place(cells, kBar, 1, kBar1, 64);
  Play();
  Run(1'200'000);
  // This run without edits is the reference: the edited run must match it in bytes and in
  // microseconds, so a repeated, lost or late note fails the last check.
  std::vector<PortMessage> plain = ChannelLog(1);
  Finish();
  Play();
  // Edits right after a note went out, between notes, and on a note's tick.
  for (int64_t at : {DueMicros(480) + 300, DueMicros(720), DueMicros(1440)}) {
    // The clock minus start is the capture time already reached, so Run gets only what is left up
    // to the wanted moment.
    Run(at - (host::ClockMicros() - start));
    // Nothing is changed between the two calls; the pair alone drops the busy byte to 0 and so
    // forces the rebuild.
    dirty();
    EndSongEdit();
    EXPECT_EQ(ReadBusyByte(song), 0);
  }
  Run(1'200'000 - (host::ClockMicros() - start));
  EXPECT_EQ(ReadBusyByte(song), 1) << "rebuilt";
  EXPECT_EQ(ChannelLog(1), plain);
}

TEST_F(PlaybackTest, ACycleEventJumpsToItsTarget) {
  Instrument(64, 0, 1);
  Place({Note(kBar1, 60, 100), Note(kBar1 + kBar + kQuarter, 61, 100), Note(kBar1 + 2 * kBar, 62, 100)},
        4 * kBar, 1, kBar1, 64);
  dirty();
  Ptr32 cycle = GetCycleListItem(0);
  ASSERT_NE(cycle, 0u);
  // The event needs two cells: the first holds its position and status, the second the target
  // position, negated.
  Ptr32 cell = InsertEventCells(cycle, 2, static_cast<uint32_t>(kBar1 + kBar) | 0x10, 0);
  ASSERT_NE(cell, 0u);
  EventCellRef(cell).Set(static_cast<uint32_t>(kBar1 + kBar) | 0x10, 0x8000);  // active
  EventCellRef(cell).Next(1).SetWord(static_cast<uint32_t>(-(kBar1 + 2 * kBar)));
  EndSongEdit();
  Play();
  Run(2'500'000);
  std::vector<PortMessage> log = ChannelLog(1);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (PortMessage{0, {0x90, 60, 100}}));
  EXPECT_EQ(log[1].bytes, (Bytes{0x90, 62, 100})) << "the note a quarter after the cycle event is jumped over";
  // Bar 1 takes two seconds, then the jump from bar 2 lands on bar 3, where key 62 lies. It is
  // therefore due near 2,000,000 microseconds and not at 4,000,000, where it would come without
  // the jump.
  EXPECT_GE(log[1].micros, DueMicros(3840));
  EXPECT_LE(log[1].micros, DueMicros(3840) + 7000) << "at the tick after the jump";
  EXPECT_EQ(SongHeaderRef(song).EngineFlags(), 0) << "the rebuild cleared the locate bits";
}

TEST_F(PlaybackTest, MetaFiftyOneJumpsToACycleRegionAndAsksForItsLocators) {
  Instrument(64, 0, 1);
  // Meta 51 with entry 1 at bar 2; a note at bar 4 that the jump reaches.
  Place({{static_cast<uint32_t>(kBar1 + kBar) | 0x70, static_cast<uint16_t>(51 << 8 | 1)},
         Note(kBar1 + 3 * kBar, 62, 100)},
        6 * kBar, 1, kBar1, 64);
  dirty();
  Ptr32 regions = GetCycleListItem(4);
  ASSERT_NE(regions, 0u);
  // Regions at bar 9 and bar 4 (two bars long: a length cell), inserted in
  // time order.
  Ptr32 a = InsertEventCells(regions, 1, static_cast<uint32_t>(kBar1 + 3 * kBar) | 0x12, 0);
  ASSERT_NE(a, 0u);
  EventCellRef(a).Set(static_cast<uint32_t>(kBar1 + 3 * kBar) | 0x12, 0);
  // The list is fetched again because the insert before this one may have moved it.
  Ptr32 b = InsertEventCells(GetCycleListItem(4), 2, static_cast<uint32_t>(kBar1 + 8 * kBar) | 0x12, 0);
  ASSERT_NE(b, 0u);
  EventCellRef(b).Set(static_cast<uint32_t>(kBar1 + 8 * kBar) | 0x12, 0);
  EventCellRef(b).Next(1).SetWord(static_cast<uint32_t>(-(2 * kBar)));
  EndSongEdit();
  // No request may be waiting before playback, so the one found afterwards comes from the jump.
  EXPECT_FALSE(TakeLocatorApplyRequest());
  Play();
  Run(2'100'000);
  // The locators are read from the display copy of the header, the position further down from the
  // playing song's own header. Entries count from 0, so entry 1 is the region at bar 9, and its
  // length of two bars puts the right locator at bar 11.
  SongHeaderRef display = SongBlockRef(song).Display();
  EXPECT_EQ(display.LeftLocator(), kBar1 + 8 * kBar) << "entry 1 is the second region";
  EXPECT_EQ(display.RightLocator(), kBar1 + 10 * kBar);
  EXPECT_TRUE(TakeLocatorApplyRequest());
  EXPECT_GE(SongHeaderRef(song).Position(), kBar1 + 8 * kBar);
  EXPECT_TRUE(ChannelLog(1).empty()) << "the note at bar 4 lies before the jump's target";
}

TEST_F(PlaybackTest, WithThePoolExhaustedFurtherLaunchesStaySilentAndTheNestingFlagIsSet) {
  Instrument(64, 0, 1);
  Instrument(68, 1, 1);
  Instrument(72, 2, 1);
  // A Launch plays (opens its node) one bar before its object starts: the
  // song start offset lies a bar before bar 1.
  Place({Controller(kBar1, 7, 1)}, kBar, 1, kBar1 + 2 * kBar, 64);
  Place({Controller(kBar1, 7, 2)}, kBar, 2, kBar1 + 2 * kBar, 68);
  Place({Controller(kBar1, 7, 3)}, kBar, 3, kBar1 + 2 * kBar, 72);
  Play();
  Run(10'000);
  // The launches lie at bar 3 and open a bar earlier, at about 2 s. After 10 ms the play list is
  // built but none of them has taken its node yet.
  ASSERT_EQ(ReadBusyByte(song), 1);
  EXPECT_FALSE(TakeFolderNestingFlag());
  // Everything but one node waits far in the future.
  while (FreePlayNodeCount() > 1) ScheduleCallbackCell(nullptr, 0x7E000000, 0xB0, 0, 0, 0);
  Run(4'500'000);
  // The launch on track 1 gets the one free node and plays at 4,000,000 microseconds. The
  // controller values 1, 2 and 3 name the tracks, so a message from another launch would be
  // recognised.
  const std::vector<PortMessage> expected = {{DueMicros(2 * 3840), {0xB0, 7, 1}}};
  EXPECT_EQ(ChannelLog(1), expected);
  EXPECT_TRUE(TakeFolderNestingFlag());
}

}  // namespace
}  // namespace orvandel
