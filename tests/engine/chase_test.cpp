// The chase at a locate, in virtual time on captured ports: held notes
// sound at once and end where they end, the latest controller, program or
// bend per destination wins, the order of kinds and controllers, the
// exclusions of +342 and +344 and the sustain rule.
#include "engine/chase.h"

#include <gtest/gtest.h>

#include "tests/engine/playback_fixture.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Controller;
using testing::DueMicros;
using testing::Length;
using testing::Note;
using testing::PortMessage;
using Bytes = std::vector<uint8_t>;

// The tests place events before bar 2 on an instrument, start playback at bar 2 and compare what
// the captured port sent with literal bytes. AtLocate narrows the log to channel messages at time
// 0, which is where chased events appear; the chord test reads the whole log to follow the note
// ends too. Chase settings live in the song header, so they are written before Play. Tests with
// several rows tear the fixture down and set it up again after each row.
Cell ChasedProgram(int32_t position, int channel, int program) {
  return {static_cast<uint32_t>(position) | 0xC0u | static_cast<uint32_t>(channel), static_cast<uint16_t>(program)};
}
// The data word holds the two bytes in sending order, low part first: 0 and 0x50 give 0x0050,
// which goes out as E0 00 50.
Cell ChasedBend(int32_t position, int lsb, int msb) {
  return {static_cast<uint32_t>(position) | 0xE0u, static_cast<uint16_t>(lsb << 8 | msb)};
}
// Works on a copy and ORs the channel in without clearing the old one, so the cell must come in on
// channel 0.
Cell OnChasedChannel(Cell c, int channel) {
  c.word |= static_cast<uint32_t>(channel);
  return c;
}

class ChaseTest : public testing::PlaybackFixture {
 protected:
  void SetUp() override {
    PlaybackFixture::SetUp();
    // Zero in both settings excludes nothing, so a test that wants an exclusion has to write it
    // after this.
    SongHeaderRef(song).SetChase(0);
    SongHeaderRef(song).SetSetting344(0);
  }
  // What port 1 sent at the locate (time 0), without real-time messages.
  std::vector<Bytes> AtLocate(int port = 1) {
    std::vector<Bytes> out;
    for (const PortMessage& m : Log(port)) {
      // The empty check comes first because the status byte is read right after it. Later messages
      // are dropped, so a test needs to run just a short time past the locate.
      if (m.micros == 0 && !m.bytes.empty() && m.bytes[0] < 0xF0) out.push_back(m.bytes);
    }
    return out;
  }
  // Bars count from 1: Bar(1) is kBar1 and Bar(2) lies one bar after it.
  int32_t Bar(int n) const { return kBar1 + (n - 1) * kBar; }
};

TEST_F(ChaseTest, AChordHeldAtTheLocateSoundsAndEndsWhereItsNotesEnd) {
  Instrument(64, 0, 1);
  // Seen from bar 2, with 960 ticks to a quarter and 3840 to a bar: note 64 starts a quarter into
  // bar 1 and lasts five quarters, so it ends 1920 ticks after the locate. Notes 60 and 67 end at
  // 3840 and 7680. Note 72 starts after the locate and plays normally from 960 to 1440.
  Place({Note(kBar1, 40, 90), Length(kQuarter),  // over before bar 2: not chased
         Note(kBar1 + kQuarter, 60, 100), Length(2 * kBar - kQuarter), Note(kBar1 + kQuarter, 64, 101),
         Length(kBar + kQuarter), Note(kBar1 + kQuarter, 67, 102), Length(3 * kBar - kQuarter),
         Note(Bar(2) + kQuarter, 72, 80), Length(kQuarter / 2)},
        4 * kBar, 1, kBar1, 64);
  Play(Bar(2));
  // Two bars reach the last note end at 7680 ticks, and the extra 10 ms let it arrive in the log.
  Run(DueMicros(2 * 3840) + 10'000);
  Finish();
  std::vector<PortMessage> log;
  for (const PortMessage& m : Log(1)) {
    if (m.bytes[0] < 0xF0) log.push_back(m);
  }
  // The comparison is ordered: the chased chord comes out as 67, 64, 60, the reverse of the order
  // in which it was placed.
  const std::vector<PortMessage> expected = {
      {0, {0x90, 67, 102}},
      {0, {0x90, 64, 101}},
      {0, {0x90, 60, 100}},
      {DueMicros(960), {0x90, 72, 80}},
      {DueMicros(1440), {0x90, 72, 0}},
      {DueMicros(1920), {0x90, 64, 0}},  // bar 1 + 1 + 1/4 bars
      {DueMicros(3840), {0x90, 60, 0}},  // bar 3
      {DueMicros(7680), {0x90, 67, 0}},  // bar 4
  };
  EXPECT_EQ(log, expected);
}

TEST_F(ChaseTest, TheLatestValuePerDestinationWins) {
  struct Case {
    const char* name;
    int channel;  // of the instrument; -1 keeps the events'
    std::vector<Cell> first, second;  // two sequences on the same instrument
    std::vector<Bytes> expected;
  };
  // The instrument's channel decides what counts as one destination. With channel 2 fixed, the
  // values 10 and 20 from channels 0 and 1 compete, and the later 20 goes out as B2. With -1 the
  // channels stay apart, so channel 0 sends its later 30 and channel 1 its 20.
  const Case cases[] = {
      {"volume 100 then 80: only 80", 0, {Controller(kBar1, 7, 100), Controller(kBar1 + kQuarter, 7, 80)}, {},
       {{0xB0, 7, 80}}},
      {"the later of two sequences", 0, {Controller(kBar1 + 2 * kQuarter, 7, 50)}, {Controller(kBar1 + kQuarter, 7, 90)},
       {{0xB0, 7, 50}}},
      {"the later of two sequences, the other way round", 0, {Controller(kBar1 + kQuarter, 7, 50)},
       {Controller(kBar1 + 2 * kQuarter, 7, 90)}, {{0xB0, 7, 90}}},
      {"a fixed channel searches across channels", 2,
       {OnChasedChannel(Controller(kBar1, 7, 10), 0), OnChasedChannel(Controller(kBar1 + kQuarter, 7, 20), 1)}, {},
       {{0xB2, 7, 20}}},
      {"channels kept: one per channel", -1,
       {OnChasedChannel(Controller(kBar1, 7, 10), 0), OnChasedChannel(Controller(kBar1 + kQuarter, 7, 20), 1),
        OnChasedChannel(Controller(kBar1 + 2 * kQuarter, 7, 30), 0)},
       {}, {{0xB0, 7, 30}, {0xB1, 7, 20}}},
      {"an event after the position is not chased", 0,
       {Controller(kBar1, 7, 10), Controller(Bar(2) + kQuarter, 7, 99)}, {}, {{0xB0, 7, 10}}},
      {"program and bend", 0, {ChasedProgram(kBar1, 0, 5), ChasedProgram(kBar1 + kQuarter, 0, 6), ChasedBend(kBar1, 0, 0x50)}, {},
       {{0xC0, 6}, {0xE0, 0, 0x50}}},
  };
  for (const Case& c : cases) {
    Instrument(64, c.channel, 1);
    Place(c.first, 4 * kBar, 1, kBar1, 64);
    // An empty second list means the row uses a single sequence.
    if (!c.second.empty()) Place(c.second, 4 * kBar, 2, kBar1, 64);
    Play(Bar(2));
    Run(2'000);
    EXPECT_EQ(AtLocate(), c.expected) << c.name;
    Finish();
    TearDown();  // a fresh song for the next case
    // Ending the loop body on a set-up leaves a live fixture for the TearDown that gtest runs
    // after the test.
    SetUp();
  }
}

TEST_F(ChaseTest, KindsAndControllersInTheirOrder) {
  Instrument(64, 0, 1);
  // The events share one position, so their order in the output cannot come from time. They are
  // also placed out of the expected order, with the program last.
  Place({Controller(kBar1, 1, 11), Controller(kBar1, 7, 77), Controller(kBar1, 10, 64), Controller(kBar1, 6, 3),
         Controller(kBar1, 101, 0), Controller(kBar1, 120, 0), Controller(kBar1, 64, 0), ChasedBend(kBar1, 0, 0x40),
         {static_cast<uint32_t>(kBar1) | 0xD0u, 0x0020}, {static_cast<uint32_t>(kBar1) | 0xA0u, 0x3C10},
         ChasedProgram(kBar1, 0, 9)},
        4 * kBar, 1, kBar1, 64);
  Play(Bar(2));
  Run(2'000);
  // Program first, then controllers in the chase's own order, then channel pressure, bend and key
  // pressure. Controller 6 follows 101 but precedes 64.
  const std::vector<Bytes> expected = {{0xC0, 9},       {0xB0, 120, 0}, {0xB0, 101, 0}, {0xB0, 6, 3},
                                       {0xB0, 64, 0},   {0xB0, 10, 64}, {0xB0, 7, 77},  {0xB0, 1, 11},
                                       {0xD0, 0x20},    {0xE0, 0, 0x40}, {0xA0, 0x3C, 0x10}};
  EXPECT_EQ(AtLocate(), expected);
}

TEST_F(ChaseTest, Exclusions) {
  struct Case {
    const char* name;
    uint16_t excluded;  // +342
    uint8_t options;    // +344
    std::vector<Bytes> expected;
  };
  // The three controllers fall into different option groups: 1 lies in 0..15, 70 in 64..71, and 91
  // in neither. Options 0, 1 and 2 therefore remove exactly one of them per row.
  const Case cases[] = {
      {"0xFE00 switches the chase off", 0xFE00, 0, {}},
      {"nothing excluded", 0, 0, {{0xC0, 9}, {0xB0, 91, 40}, {0xB0, 70, 5}, {0xB0, 1, 11}, {0x90, 60, 100}}},
      {"bit 11: no controllers", 0x0800, 0, {{0xC0, 9}, {0x90, 60, 100}}},
      {"bit 12: no program", 0x1000, 0, {{0xB0, 91, 40}, {0xB0, 70, 5}, {0xB0, 1, 11}, {0x90, 60, 100}}},
      {"bit 9: no notes", 0x0200, 0, {{0xC0, 9}, {0xB0, 91, 40}, {0xB0, 70, 5}, {0xB0, 1, 11}}},
      {"option 0: no controllers 0..15", 0, 0x01, {{0xC0, 9}, {0xB0, 91, 40}, {0xB0, 70, 5}, {0x90, 60, 100}}},
      {"option 1: none of 64..71", 0, 0x02, {{0xC0, 9}, {0xB0, 91, 40}, {0xB0, 1, 11}, {0x90, 60, 100}}},
      {"option 2: no other controllers", 0, 0x04, {{0xC0, 9}, {0xB0, 70, 5}, {0xB0, 1, 11}, {0x90, 60, 100}}},
      {"option 4 without a locate while recording changes nothing", 0, 0x10,
       {{0xC0, 9}, {0xB0, 91, 40}, {0xB0, 70, 5}, {0xB0, 1, 11}, {0x90, 60, 100}}},
  };
  for (const Case& c : cases) {
    // The cast keeps the bit pattern, so 0xFE00 is stored as -512.
    SongHeaderRef(song).SetChase(static_cast<int16_t>(c.excluded));
    SongHeaderRef(song).SetSetting344(c.options);
    Instrument(64, 0, 1);
    // The note lasts two bars from bar 1, so it still sounds at bar 2 and shows up unless notes
    // are excluded.
    Place({ChasedProgram(kBar1, 0, 9), Controller(kBar1, 1, 11), Controller(kBar1, 91, 40), Controller(kBar1, 70, 5),
           Note(kBar1, 60, 100), Length(2 * kBar)},
          4 * kBar, 1, kBar1, 64);
    Play(Bar(2));
    Run(2'000);
    EXPECT_EQ(AtLocate(), c.expected) << c.name;
    Finish();
    TearDown();  // a fresh song for the next case
    SetUp();
  }
}

TEST_F(ChaseTest, TheSustainPedalKeepsNotesSinceItsEventSounding) {
  struct Case {
    const char* name;
    uint8_t options;
    int pedal;  // the pedal's value
    std::vector<Bytes> expected;
  };
  // The pedal's own controller is sent in each row, even where option 6 stops it from holding
  // notes.
  const Case cases[] = {
      {"pedal down: the notes since the pedal and one sounding at it", 0, 127,
       {{0xB0, 64, 127}, {0x90, 64, 70}, {0x90, 62, 60}}},
      {"option 6: the pedal is ignored", 0x40, 127, {{0xB0, 64, 127}}},
      {"pedal up: only what still sounds", 0, 0, {{0xB0, 64, 0}}},
  };
  for (const Case& c : cases) {
    SongHeaderRef(song).SetSetting344(c.options);
    Instrument(64, 0, 1);
    // In quarters from bar 1, note 50 ends at 0.5, the pedal comes at 1, note 62 ends at 1.5, note
    // 64 runs from 2 to 3, and the locate is at 4. No note is held by its own length there, so any
    // note-on in the result is due to the pedal.
    Place({Note(kBar1, 50, 50), Length(kQuarter / 2),        // over before the pedal
           Note(kBar1, 62, 60), Length(kQuarter + kQuarter / 2),  // still sounding at the pedal
           Controller(kBar1 + kQuarter, 64, c.pedal),
           Note(kBar1 + 2 * kQuarter, 64, 70), Length(kQuarter)},  // ended before bar 2
          4 * kBar, 1, kBar1, 64);
    Play(Bar(2));
    Run(2'000);
    std::vector<Bytes> ons;
    for (const Bytes& b : AtLocate()) {
      // Drops note-ons with velocity 0, which are note ends. The third byte is read for note-ons
      // only, so shorter messages are not indexed past their end.
      if (b[0] != 0x90 || b[2] > 0) ons.push_back(b);
    }
    EXPECT_EQ(ons, c.expected) << c.name;
    Finish();
    TearDown();  // a fresh song for the next case
    SetUp();
  }
}

TEST_F(ChaseTest, TheControllerOrderAndTheCounter) {
  std::vector<int> order;
  for (int i = 0; i < kChasedControllerCount; ++i) order.push_back(ChasedController(i));
  std::vector<int> expected;
  for (int k = 120; k >= 100; --k) expected.push_back(k);
  // Controller 6 is moved up to stand right after 100, so a registered parameter number sent with
  // 101 and 100 goes out before its data entry value. The list has 21 + 1 + 93 + 6 = 121 entries,
  // controllers 0 to 120 once each.
  expected.push_back(6);
  for (int k = 99; k >= 7; --k) expected.push_back(k);
  for (int k = 5; k >= 0; --k) expected.push_back(k);
  EXPECT_EQ(order, expected);
  Instrument(64, 0, 1);
  Place({Controller(kBar1, 7, 1)}, 4 * kBar, 1, kBar1, 64);
  // Taken before Play because the test checks the increase, not an absolute count.
  uint32_t before = ChaseCount();
  Play(Bar(2));
  Run(2'000);
  EXPECT_EQ(ChaseCount(), before + 1) << "one chase per locate";
}

}  // namespace
}  // namespace orvandel
