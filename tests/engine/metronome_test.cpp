// MIDI clock output and the metronome in virtual time: Start, Continue and
// the song position pointer, a clock every 10240 units one tick early, bar
// and beat clicks in 4/4 and 3/4 and the switches that silence them.
#include "engine/metronome.h"

#include <gtest/gtest.h>

#include "engine/transport_operations.h"
#include "song/signature_sequence.h"
#include "song/song_block.h"
#include "tests/engine/metronome_fixture.h"

namespace orvandel::metronome_testing {
namespace {

// Plays the song in virtual time and checks the bytes the engine sent and the microsecond at which
// each was due. A test sets the header's switches, and the click object where it needs one, before
// Play; Run moves the clock on, and the port log is then filtered: bytes from 0xF0 for clock and
// transport, note-ons with a velocity for clicks. Expected times come from DueMicros in ticks
// counted from where Play began; 256 position units make a tick and 960 ticks a quarter. One test
// calls the pointer routine directly, without playing.
TEST_F(MetronomeTest, StartAtBarOneThenAClockEveryTenThousandUnitsOneTickEarly) {
  SongHeaderRef(song).SetTransportFlags(0);
  Play(kBar1);
  Run(1'000'000);
  std::vector<PortMessage> log = Only(1, 0xF0, 0xFF);
  ASSERT_GE(log.size(), 40u);
  EXPECT_EQ(log[0].bytes, (Bytes{0xF2, 0x00, 0x00})) << "the pointer of the locate";
  EXPECT_EQ(log[1].bytes, (Bytes{0xFA})) << "Start from bar 1";
  for (size_t k = 2; k < log.size(); ++k) {
    // The first two messages are the pointer and Start, so message 2 is clock 0. One clock step is
    // 10240 / 256 = 40 ticks, which puts the clocks at ticks -1, 39, 79 and so on.
    int64_t clock = static_cast<int64_t>(k - 2);
    ASSERT_EQ(log[k].bytes, (Bytes{0xF8})) << k;
    // Clock k stands at bar 1 + 10240 k and goes out a tick before.
    EXPECT_EQ(log[k].micros, DueMicros(clock * kClockStep / kTicksPerPosition - 1)) << k;
  }
  EXPECT_EQ(Only(2, 0xF0, 0xFF).size(), log.size()) << "every port";
}

TEST_F(MetronomeTest, ElsewhereTheSongPositionThenContinue) {
  struct Case {
    const char* name;
    int32_t position;
    Bytes pointer;
  };
  // The pointer counts sixteenths from bar 1 and sends the low seven bits first: 8 bars and one
  // sixteenth are 129, hence 0x01 0x01. The extra 0x1000 is less than a sixteenth (61440) and is
  // dropped.
  const Case cases[] = {
      {"bar 5: 64 sixteenths", kBar1 + 4 * kBar, {0xF2, 0x40, 0x00}},
      {"bar 9 and a sixteenth and a bit", kBar1 + 8 * kBar + kSixteenth + 0x1000, {0xF2, 0x01, 0x01}},
  };
  SongHeaderRef(song).SetTransportFlags(0);
  for (const Case& c : cases) {
    SetClockRunning(false);
    Play(c.position);
    Run(100'000);
    std::vector<PortMessage> log = Only(1, 0xF0, 0xFF);
    ASSERT_GE(log.size(), 3u) << c.name;
    EXPECT_EQ(log[0].bytes, c.pointer) << c.name;
    EXPECT_EQ(log[1].bytes, (Bytes{0xFB})) << c.name;
    EXPECT_EQ(log[2].bytes, (Bytes{0xF8})) << c.name;
    Finish();
  }
}

TEST_F(MetronomeTest, ARebuildNearTheNextClockSendsNoNewPointer) {
  SongHeaderRef(song).SetTransportFlags(0);
  SetClockRunning(false);
  // With no pointer pending, the distance to the next clock alone decides. A quarter is 960 * 256
  // = 0x3C000 units, so the sixteenth stays inside it and 0x3C100 lies one tick beyond.
  SetSongPositionPending(false);
  SetNextClockPosition(kBar1 + kBar);
  SongPositionOut(kBar1 + kBar + kSixteenth);
  EXPECT_TRUE(Only(1, 0xF2, 0xF2).empty()) << "within a quarter note of the next clock";
  EXPECT_EQ(NextClockPosition(), kBar1 + kBar);
  SongPositionOut(kBar1 + kBar + 0x3C100);
  EXPECT_EQ(Only(1, 0xF2, 0xF2).size(), 1u) << "more than a quarter note away";
}

TEST_F(MetronomeTest, TransportFlagSilencesEveryClockAndTransportMessage) {
  MakeClick(kClickPort);
  SongHeaderRef(song).SetTransportFlags(0x01);
  SongHeaderRef(song).SetClickSwitches(0x11);
  // Bar 1 would otherwise bring Start and bar 5 a pointer with Continue, so both ways of starting
  // are covered.
  for (int32_t from : {kBar1, kBar1 + 4 * kBar}) {
    Play(from);
    Run(600'000);
    Finish();
    EXPECT_TRUE(Only(1, 0xF0, 0xFF).empty()) << from;
    EXPECT_TRUE(Only(kClickPort, 0xF0, 0xFF).empty()) << from;
    EXPECT_FALSE(Clicks(kClickPort).empty()) << "the clicks still sound";
  }
}

TEST_F(MetronomeTest, BarAndBeatClicksInFourFour) {
  struct Case {
    const char* name;
    uint8_t switches;
    uint8_t beatKey;
    bool recording;
    std::vector<int> beats;   // the clicks of two bars, in quarter notes from bar 1
    // Goes index by index with beats; where both clicks fall on one beat, the bar click comes
    // first.
    std::vector<int> velocities;
  };
  // Bar click: velocity 112, beat click: 88.
  const Case cases[] = {
      {"same keys: only the bar click on the bar", 0x11, 37, false, {0, 1, 2, 3, 4, 5, 6, 7}, {112, 88, 88, 88, 112, 88, 88, 88}},
      {"other key: both on the bar", 0x11, 38, false, {0, 0, 1, 2, 3, 4, 4, 5, 6, 7},
       {112, 88, 88, 88, 88, 112, 88, 88, 88, 88}},
      {"bit 7: no beat click on the bar", 0x91, 38, false, {0, 1, 2, 3, 4, 5, 6, 7}, {112, 88, 88, 88, 112, 88, 88, 88}},
      {"bit 4 clear: silent", 0x01, 38, false, {}, {}},
      {"bit 0 clear: no click while playing", 0x10, 38, false, {}, {}},
      {"recording clicks by default", 0x10, 37, true, {0, 1, 2, 3, 4, 5, 6, 7}, {112, 88, 88, 88, 112, 88, 88, 88}},
      {"bit 1: none while recording", 0x13, 37, true, {}, {}},
  };
  Ptr32 click = MakeClick(kClickPort);
  for (const Case& c : cases) {
    ClickPartRef(click).Click(1).SetKey(c.beatKey);
    SongHeaderRef(song).SetClickSwitches(c.switches);
    SongHeaderRef(song).SetRecording(c.recording ? 1 : 0);
    Play(kBar1);
    Run(DueMicros(8 * 960) - 1000);  // up to the third bar line
    std::vector<PortMessage> clicks = Clicks(kClickPort);
    // Finish and the recording reset stand before the ASSERT, which leaves the test when the
    // counts differ.
    Finish();
    SongHeaderRef(song).SetRecording(0);
    ASSERT_EQ(clicks.size(), c.beats.size()) << c.name;
    for (size_t k = 0; k < clicks.size(); ++k) {
      EXPECT_EQ(clicks[k].micros, DueMicros(c.beats[k] * 960)) << c.name << " " << k;
      EXPECT_EQ(clicks[k].bytes[0], 0x99) << c.name;
      EXPECT_EQ(clicks[k].bytes[2], c.velocities[k]) << c.name << " " << k;
    }
    EXPECT_TRUE(Clicks(1).empty()) << "only the click object's port";
  }
}

TEST_F(MetronomeTest, ClicksSwitchedOffInTheObjectStaySilent) {
  Ptr32 click = MakeClick(kClickPort);
  SongHeaderRef(song).SetClickSwitches(0x11);
  ClickEventRef bar = ClickPartRef(click).Click(0);
  // Bit 31 of a click's word switches that click off; the beat click does not take its place on
  // the bar.
  bar.SetWord(bar.Word() | 0x80000000u);
  Play(kBar1);
  Run(DueMicros(4 * 960) + 1000);
  Finish();
  std::vector<PortMessage> clicks = Clicks(kClickPort);
  ASSERT_EQ(clicks.size(), 3u) << "the beats 2, 3, 4 of the first bar and none on the bars";
  for (int k = 0; k < 3; ++k) EXPECT_EQ(clicks[static_cast<size_t>(k)].micros, DueMicros((k + 1) * 960));
}

TEST_F(MetronomeTest, FromTheMiddleOfABarTheNextBeatsThenTheBar) {
  MakeClick(kClickPort);
  SongHeaderRef(song).SetClickSwitches(0x11);
  Play(kBar1 + kBar + kQuarter + 0x2000);  // a little after beat 2 of bar 2
  Run(DueMicros(3 * 960) + 1000);
  Finish();
  std::vector<PortMessage> clicks = Clicks(kClickPort);
  ASSERT_GE(clicks.size(), 3u);
  // The rest is 0x3A000 units or 928 ticks, so the clicks fall at ticks 928, 1888 and 2848, inside
  // the 2880 ticks played.
  const int32_t rest = kQuarter - 0x2000;  // to beat 3, in position units
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(clicks[static_cast<size_t>(k)].micros, DueMicros((rest + k * kQuarter) / kTicksPerPosition)) << k;
    EXPECT_EQ(clicks[static_cast<size_t>(k)].bytes[2], k == 2 ? 112 : 88) << "beats 3 and 4, then bar 3";
  }
}

TEST_F(MetronomeTest, ASignatureChangeMovesTheBarsOntoTheNewLength) {
  MakeClick(kClickPort);
  SongHeaderRef(song).SetClickSwitches(0x11);
  // With a key of its own the beat click sounds on the bar too, so the loop below picks out the
  // bar clicks by velocity 112.
  ClickPartRef(GetSongItem(song, kEnvObjectList, 12)).Click(1).SetKey(38);
  ASSERT_NE(AddTimeSignature(0, kBar1 + 8 * kBar, 3, 2, 0, 0, false), 0u);
  SyncPlayTables();
  Play(kBar1 + 7 * kBar);  // bar 8
  // Four quarters of bar 8 and two bars of three make ten; the extra millisecond lets in the click
  // at quarter 10.
  Run(DueMicros(4 * 960 + 2 * 3 * 960) + 1000);
  Finish();
  std::vector<int> bars;  // in quarter notes from bar 8
  for (const PortMessage& m : Clicks(kClickPort)) {
    if (m.bytes[2] != 112) continue;
    for (int q = 0; q < 20; ++q) {
      if (m.micros == DueMicros(q * 960)) bars.push_back(q);
    }
  }
  EXPECT_EQ(bars, (std::vector<int>{0, 4, 7, 10})) << "bar 8 in 4/4, then bars of three quarters";
}

}  // namespace
}  // namespace orvandel::metronome_testing
