// The MIDI file reader over file images built by the tests: header checks,
// the cells of every event kind, note pairing, controller spread, SysEx
// packets, texts and names, and damaged files (one fault each).
#include "song/midi_file_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "song/event_cells.h"
#include "song/event_text.h"
#include "tests/song/midi_test_files.h"

namespace orvandel {
namespace {

using testing::Bytes;
using testing::Cat;
using testing::EndOfTrack;
using testing::Ev;
using testing::File;
using testing::Header;
using testing::Meta;
using testing::MetaText;
using testing::Track;
using testing::VarLen;

struct RawCell {
  uint32_t word;
  uint16_t data;
  bool operator==(const RawCell&) const = default;
};
std::ostream& operator<<(std::ostream& os, const RawCell& c) {
  char text[32];
  std::snprintf(text, sizeof text, "{%08X %04X}", c.word, c.data);
  return os << text;
}

std::vector<RawCell> CellsOf(const MidiTrackImage& t) {
  std::vector<RawCell> out;
  for (size_t i = 0; i + kEventCellSize <= t.cells.size(); i += kEventCellSize) {
    const uint8_t* c = &t.cells[i];
    out.push_back({uint32_t{c[0]} | uint32_t{c[1]} << 8 | uint32_t{c[2]} << 16 | uint32_t{c[3]} << 24,
                   static_cast<uint16_t>(c[4] | c[5] << 8)});
  }
  return out;
}

constexpr uint32_t P(int64_t ticks960) { return static_cast<uint32_t>((ticks960 + 38400) << 8); }

struct Recorder {
  static std::vector<int>& Conflicts() {
    static std::vector<int> v;
    return v;
  }
  static int& Questions() {
    static int n = 0;
    return n;
  }
  static int& Answer() {
    static int a = 1;
    return a;
  }
  static void Conflict(int track) { Conflicts().push_back(track); }
  static int Ask() {
    ++Questions();
    return Answer();
  }
};

class MidiReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::Conflicts().clear();
    Recorder::Questions() = 0;
    Recorder::Answer() = 1;
    hooks.dataConflict = &Recorder::Conflict;
    hooks.askRunningStatus = &Recorder::Ask;
  }
  MidiFileImage Read(const Bytes& file) {
    MidiFileImage image;
    ReadMidiFileImage(file.data(), static_cast<int64_t>(file.size()), answer, hooks, image);
    return image;
  }
  // One format 1 track at division 960 (file ticks are position ticks).
  MidiFileImage ReadTrack(const Bytes& events) { return Read(File(1, 960, {Track(events)})); }

  RunningStatusAnswer answer = RunningStatusAnswer::kUnasked;
  MidiReaderHooks hooks;
};

TEST_F(MidiReaderTest, HeadersAreCheckedInOrder) {
  Bytes track = Track(Cat({Ev(0, {0x90, 60, 100}), EndOfTrack()}));
  struct Case {
    const char* what;
    Bytes file;
    int result;
  };
  Bytes notMidi = {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96};
  Bytes shortHeader = Cat({Header(1, 1, 96, 4), track});
  shortHeader[7] = 4;  // the length field says 4; the bytes are there
  Bytes cut = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0};
  const Case cases[] = {
      {"no MThd", notMidi, kMidiNotMidiFile},
      {"empty", {}, kMidiNotMidiFile},
      {"header cut short", cut, kMidiBadHeader},
      {"header length 4", shortHeader, kMidiBadHeader},
      {"division 0", Cat({Header(1, 1, 0), track}), kMidiSmpteDivision},
      {"SMPTE division", Cat({Header(1, 1, 0xE728), track}), kMidiSmpteDivision},
      {"division 0x8000", Cat({Header(1, 1, 0x8000), track}), kMidiSmpteDivision},
      {"no tracks", Cat({Header(1, 0, 96), track}), kMidiNoTracks},
      {"format 2", Cat({Header(2, 1, 96), track}), kMidiBadFormat},
      {"no MTrk after the header", Header(1, 1, 96), kMidiBadHeader},
      {"track length 0", Cat({Header(1, 1, 96), Track({}, 0)}), kMidiBadHeader},
  };
  for (const Case& c : cases) {
    MidiFileImage image = Read(c.file);
    EXPECT_EQ(image.result, c.result) << c.what;
    EXPECT_TRUE(image.tracks.empty()) << c.what;
  }
  // Header bytes beyond 6 are skipped.
  MidiFileImage longer = Read(Cat({Header(1, 1, 96, 10), track}));
  EXPECT_EQ(longer.result, 0);
  ASSERT_EQ(longer.tracks.size(), 1u);
  EXPECT_EQ(CellsOf(longer.tracks[0]).size(), 2u);
}

TEST_F(MidiReaderTest, TicksBecomePositionsRoundedToNearest) {
  struct Case {
    int64_t ticks;
    int division;
    int64_t position;
  };
  const Case cases[] = {
      {0, 96, 0x960000},
      {96, 96, int64_t{960 + 38400} << 8},
      {1, 480, int64_t{2 + 38400} << 8},
      {1, 1920, int64_t{1 + 38400} << 8},   // 0.5 rounds up
      {1, 1921, int64_t{0 + 38400} << 8},   // below 0.5 rounds down
      {7, 3, int64_t{2240 + 38400} << 8},
      {int64_t{1} << 40, 96, kMidiPositionLimit},
      {(0x7F0000 - 38400) - 1, 960, int64_t{0x7F0000 - 1} << 8},
      {0x7F0000 - 38400, 960, kMidiPositionLimit},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MidiTickPosition(c.ticks, c.division), c.position) << c.ticks << "/" << c.division;
}

// The reader sums a track's times as it goes: every event lies where its
// whole tick count from the start would, for divisions that divide 960 and
// ones that do not, for deltas of one to four bytes, with and without
// running status.
TEST_F(MidiReaderTest, EventTimesLieWhereTheirTickSumsDo) {
  const uint32_t deltas[] = {0, 1, 2, 3, 5, 127, 128, 479, 480, 481, 959, 961, 16383, 16384, 1000, 2097151, 2097152, 7};
  for (int division : {1, 3, 96, 384, 480, 960, 997, 1921, 32767}) {
    Bytes events;
    std::vector<uint32_t> expected;
    int64_t ticks = 0;
    for (int round = 0; round < 3; ++round) {
      for (size_t i = 0; i < std::size(deltas); ++i) {
        uint32_t delta = deltas[(i * 7 + static_cast<size_t>(round)) % std::size(deltas)];
        ticks += delta;
        bool running = i % 3 != 0;
        events = Cat({events, running && !events.empty() ? Ev(delta, {static_cast<uint8_t>(i & 0x7F), 0x40})
                                                         : Ev(delta, {0xE5, static_cast<uint8_t>(i & 0x7F), 0x40})});
        // Events at or beyond the last position are dropped.
        int64_t position = MidiTickPosition(ticks, division);
        if (position < kMidiPositionLimit) expected.push_back(static_cast<uint32_t>(position) | 0xE5);
      }
    }
    MidiFileImage image = Read(File(1, static_cast<uint16_t>(division), {Track(Cat({events, EndOfTrack()}))}));
    ASSERT_EQ(image.result, 0);
    ASSERT_EQ(image.tracks.size(), 1u);
    std::vector<uint32_t> words;
    for (const RawCell& c : CellsOf(image.tracks[0])) words.push_back(c.word);
    EXPECT_EQ(words, expected) << "division " << division;
  }
}

TEST_F(MidiReaderTest, ChannelEventsBecomeTheirCells) {
  MidiFileImage image = ReadTrack(Cat({
      Ev(0, {0x93, 60, 100}),   // note-on: length pending, then paired below
      Ev(10, {0xA3, 60, 33}),   // poly pressure
      Ev(0, {0xB3, 7, 90}),     // control change
      Ev(5, {0xC3, 12}),        // program change
      Ev(0, {0xD3, 44}),        // channel pressure
      Ev(0, {0xE3, 0x00, 0x40}),  // pitch bend
      Ev(0, {0x77, 0x01}),      // running status: another pitch bend
      Ev(5, {0x83, 60, 64}),    // note-off with release velocity 64
      EndOfTrack(),
  }));
  ASSERT_EQ(image.result, 0);
  ASSERT_EQ(image.tracks.size(), 1u);
  std::vector<RawCell> expected = {
      {P(0) | 0x93, 60 << 8 | 100}, {MakeNoteLengthCell(20 << 8, 64), 0},
      {P(10) | 0xA3, 60 << 8 | 33},  {P(10) | 0xB3, 7 << 8 | 90},
      {P(15) | 0xC3, 12},            {P(15) | 0xD3, 44 << 8 | 44},
      {P(15) | 0xE3, 0x0040},        {P(15) | 0xE3, 0x7701},
  };
  EXPECT_EQ(CellsOf(image.tracks[0]), expected);
  EXPECT_EQ(image.tracks[0].channel, 3);
  EXPECT_EQ(image.tracks[0].firstPosition, static_cast<int32_t>(P(0)));
  EXPECT_FALSE(image.tracks[0].conflict);
}

TEST_F(MidiReaderTest, NoteOffsPairIntoLengths) {
  MidiFileImage image = ReadTrack(Cat({
      Ev(0, {0x90, 60, 100}),
      Ev(0, {0x91, 60, 90}),    // another channel: its own note-off
      Ev(100, {0x90, 60, 0}),   // velocity 0 ends the channel 1 note
      Ev(50, {0x81, 60, 64}),   // release velocity 64
      Ev(0, {0x90, 62, 80}),    // never ended
      Ev(0, {0x80, 70, 10}),    // a note-off that ends nothing is removed too
      EndOfTrack(),
  }));
  ASSERT_EQ(image.tracks.size(), 1u);
  std::vector<RawCell> expected = {
      {P(0) | 0x90, 60 << 8 | 100},
      {MakeNoteLengthCell(100 << 8, kNoReleaseVelocity), 0},
      {P(0) | 0x91, 60 << 8 | 90},
      {MakeNoteLengthCell(150 << 8, 64), 0},
      {P(150) | 0x90, 62 << 8 | 80},
      {MakeNoteLengthCell(static_cast<int32_t>((kMidiPositionLimit - P(150)) & ~0xFF), kNoReleaseVelocity), 0},
  };
  EXPECT_EQ(CellsOf(image.tracks[0]), expected);
  EXPECT_EQ(image.tracks[0].channel, 16) << "two channels";

  // Two note-ons of one key before its note-off both end there.
  std::vector<uint8_t> cells;
  auto put = [&](uint32_t w, uint16_t d) {
    for (int s = 0; s < 32; s += 8) cells.push_back(static_cast<uint8_t>(w >> s));
    cells.push_back(static_cast<uint8_t>(d));
    cells.push_back(static_cast<uint8_t>(d >> 8));
  };
  put(P(0) | 0x90, 60 << 8 | 1);
  put(0x80000081u, 0);
  put(P(10) | 0x90, 60 << 8 | 2);
  put(0x80000081u, 0);
  put(P(30) | 0x80, 60 << 8 | 5);
  PairNoteOffCells(cells, kMidiPositionLimit);
  ASSERT_EQ(cells.size(), 4u * kEventCellSize);
  MidiTrackImage t;
  t.cells = cells;
  EXPECT_EQ(CellsOf(t)[1].word, MakeNoteLengthCell(30 << 8, 5));
  EXPECT_EQ(CellsOf(t)[3].word, MakeNoteLengthCell(20 << 8, 5));
}

TEST_F(MidiReaderTest, ControllersAtOneTickSpreadOverTicks) {
  // Division 96: one file tick is ten position ticks, so the spread (one
  // position tick a controller) stays inside the file tick.
  MidiFileImage image = Read(File(1, 96, {Track(Cat({
      Ev(96, {0xB0, 0, 1}),      // bank select MSB
      Ev(0, {0xB0, 32, 2}),      // LSB: one tick later
      Ev(0, {0xC0, 5}),          // program: one more
      Ev(0, {0xB0, 7, 100}),     // behind a program change: at the tick again
      Ev(0, {0x90, 60, 1}),      // a note is never spread
      Ev(1, {0xB0, 10, 64}),     // a new tick resets the spread
      Ev(0, {0xB0, 11, 64}),
      EndOfTrack(),
  }))}));
  ASSERT_EQ(image.tracks.size(), 1u);
  // The cells come in the list's order: by position, and at one position
  // by status (the note before the controllers).
  std::vector<RawCell> expected = {
      {P(960) | 0x90, 60 << 8 | 1},
      {MakeNoteLengthCell(static_cast<int32_t>((kMidiPositionLimit - P(960)) & ~0xFF), kNoReleaseVelocity), 0},
      {P(960) | 0xB0, 0 << 8 | 1},
      {P(960) | 0xB0, 7 << 8 | 100},
      {(P(960) + 0x100) | 0xB0, 32 << 8 | 2},
      {(P(960) + 0x200) | 0xC0, 5},
      {P(970) | 0xB0, 10 << 8 | 64},
      {(P(970) + 0x100) | 0xB0, 11 << 8 | 64},
  };
  EXPECT_EQ(CellsOf(image.tracks[0]), expected);
}

// The events of one tick come out in the order an event list keeps, not
// in file order: program changes first (by status), then by status, then
// by data byte 1 (controllers from 64 descending, then below 64
// ascending); equal ones keep their file order.  No two controllers here
// follow each other, so none is spread.
TEST_F(MidiReaderTest, TheEventsOfOneTickComeInTheListsOrder) {
  MidiFileImage image = ReadTrack(Cat({
      Ev(100, {0xB0, 70, 1}), Ev(0, {0x91, 60, 90}), Ev(0, {0xC1, 3}), Ev(0, {0xB0, 10, 1}), Ev(0, {0xE0, 0, 64}),
      Ev(0, {0xC0, 5}), Ev(0, {0xB0, 80, 1}), Ev(0, {0xA0, 60, 9}), Ev(0, {0xB0, 10, 2}), Ev(0, {0x91, 55, 80}),
      Ev(0, {0x90, 40, 70}), Ev(20, {0x81, 60, 0}), Ev(0, {0x81, 55, 0}), Ev(0, {0x80, 40, 0}), Ev(5, {0xB0, 0, 0}),
      EndOfTrack(),
  }));
  ASSERT_EQ(image.tracks.size(), 1u);
  const uint32_t length = MakeNoteLengthCell(20 << 8, 0);
  std::vector<RawCell> expected = {
      {P(100) | 0xC0, 5},           {P(100) | 0xC1, 3},           {P(100) | 0x90, 40 << 8 | 70}, {length, 0},
      {P(100) | 0x91, 55 << 8 | 80}, {length, 0},                  {P(100) | 0x91, 60 << 8 | 90}, {length, 0},
      {P(100) | 0xA0, 60 << 8 | 9}, {P(100) | 0xB0, 80 << 8 | 1}, {P(100) | 0xB0, 70 << 8 | 1}, {P(100) | 0xB0, 10 << 8 | 1},
      {P(100) | 0xB0, 10 << 8 | 2}, {P(100) | 0xE0, 0 << 8 | 64}, {P(125) | 0xB0, 0},
  };
  EXPECT_EQ(CellsOf(image.tracks[0]), expected);
}

// Many events at one tick (more than are put in place one by one as they
// come) are sorted as well, equal ones keeping their file order.
TEST_F(MidiReaderTest, ManyEventsAtOneTickAreSortedToo) {
  Bytes events;
  for (int k = 0; k < 60; ++k) {
    // Keys falling, each twice with another velocity: the first of a pair
    // stays first.
    Bytes e = Cat({Ev(0, {0x90, static_cast<uint8_t>(100 - k / 2), static_cast<uint8_t>(1 + k % 2)})});
    events.insert(events.end(), e.begin(), e.end());
  }
  Bytes end = EndOfTrack(10);
  events.insert(events.end(), end.begin(), end.end());
  MidiFileImage image = ReadTrack(events);
  ASSERT_EQ(image.tracks.size(), 1u);
  std::vector<RawCell> cells = CellsOf(image.tracks[0]);
  ASSERT_EQ(cells.size(), 120u);
  for (int k = 0; k < 60; ++k) {
    const RawCell& note = cells[static_cast<size_t>(2 * k)];
    EXPECT_EQ(note.word, P(0) | 0x90) << k;
    EXPECT_EQ(note.data, (71 + k / 2) << 8 | (1 + k % 2)) << k;
  }
}

// The facts the reader keeps of a track's cells are what a walk over them
// finds: the last position, the last note end, whether a program change
// or a controller 0 is among them.
TEST_F(MidiReaderTest, TheFactsOfATrackAreThoseOfItsCells) {
  struct Case {
    const char* what;
    Bytes events;
    int32_t lastPosition;
    int64_t lastNoteEnd;
    bool program;
    bool bank;
  };
  const Case cases[] = {
      {"no events", Cat({Meta(10, 0x58, {4, 2, 24, 8}), EndOfTrack()}), -1, -1, false, false},
      {"a long note before a later controller",
       Cat({Ev(0, {0x90, 60, 90}), Ev(10, {0xB0, 7, 1}), Ev(990, {0x80, 60, 0}), EndOfTrack()}), static_cast<int32_t>(P(10)),
       int64_t{P(0)} + (1000 << 8), false, false},
      {"a program change and a bank select",
       Cat({Ev(0, {0xB0, 0, 3}), Ev(0, {0x90, 61, 90}), Ev(40, {0x90, 61, 0}), Ev(5, {0xC0, 9}), EndOfTrack()}),
       static_cast<int32_t>(P(45)), int64_t{P(0)} + (40 << 8), true, true},
      {"controller 32 is no bank select", Cat({Ev(3, {0xB0, 32, 0}), EndOfTrack()}), static_cast<int32_t>(P(3)), -1,
       false, false},
  };
  for (const Case& c : cases) {
    MidiFileImage image = ReadTrack(c.events);
    ASSERT_EQ(image.tracks.size(), 1u) << c.what;
    const MidiCellFacts& f = image.tracks[0].facts;
    EXPECT_EQ(f.lastPosition, c.lastPosition) << c.what;
    EXPECT_EQ(f.lastNoteEnd, c.lastNoteEnd) << c.what;
    EXPECT_EQ(f.hasProgramChange, c.program) << c.what;
    EXPECT_EQ(f.hasBankSelect, c.bank) << c.what;
  }
}

// A note-off leaves no cell, yet it stands between two controllers of one
// tick as an event of its own: the second controller is not spread.
TEST_F(MidiReaderTest, ANoteOffBetweenControllersOfOneTickEndsTheSpread) {
  struct Case {
    const char* what;
    Bytes off;
    uint8_t release;
  };
  const Case cases[] = {
      {"note-off", Ev(0, {0x80, 60, 33}), 33},
      {"note-on of velocity 0", Ev(0, {0x90, 60, 0}), kNoReleaseVelocity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiFileImage image = ReadTrack(Cat({Ev(0, {0x90, 60, 100}), Ev(960, {0xB0, 7, 1}), c.off, Ev(0, {0xB0, 10, 2}),
                                         Ev(0, {0xB0, 11, 3}), EndOfTrack()}));
    ASSERT_EQ(image.tracks.size(), 1u);
    std::vector<RawCell> expected = {
        {P(0) | 0x90, 60 << 8 | 100},
        {MakeNoteLengthCell(static_cast<int32_t>(P(960) - P(0)), c.release), 0},
        {P(960) | 0xB0, 7 << 8 | 1},
        {P(960) | 0xB0, 10 << 8 | 2},
        {(P(960) + 0x100) | 0xB0, 11 << 8 | 3},
    };
    EXPECT_EQ(CellsOf(image.tracks[0]), expected);
  }
}

// The room cells are written into never runs far past what a track's
// bytes can fill: many small tracks keep small cell buffers.
TEST_F(MidiReaderTest, TheCellRoomOfATrackStaysWithinWhatItsBytesCanFill) {
  Bytes file = Header(1, 300, 96);
  Bytes track = Track(Cat({Ev(0, {0x90, 60, 100}), Ev(10, {60, 0}), Ev(0, {0xC0, 5}), EndOfTrack()}));
  for (int i = 0; i < 300; ++i) file.insert(file.end(), track.begin(), track.end());
  MidiFileImage image = Read(file);
  ASSERT_EQ(image.tracks.size(), 300u);
  for (const MidiTrackImage& t : image.tracks) {
    ASSERT_EQ(t.cells.size(), 3 * kEventCellSize);
    EXPECT_LE(t.cells.capacity(), 4 * (track.size() - 8) + 2 * kEventCellSize);
  }
}

TEST_F(MidiReaderTest, SysExCellsPacketsAndPadding) {
  // Short: padded to the two bytes of the first cell.
  MidiFileImage shortOne = ReadTrack(Cat({Ev(0, {0xF0, 0x02, 0x7E, 0xF7}), EndOfTrack()}));
  ASSERT_EQ(shortOne.tracks.size(), 1u);
  EXPECT_EQ(CellsOf(shortOne.tracks[0]), (std::vector<RawCell>{{P(0) | 0xF0, 0x7E00 | 0x80}}));
  // Long, then split in a continuation packet: one message.
  Bytes long1 = {0xF0, 0x05, 0x43, 0x10, 0x4C, 0x00, 0x00};
  Bytes packet = {0xF7, 0x04, 0x7E, 0x00, 0x01, 0xF7};
  MidiFileImage split = ReadTrack(Cat({Ev(0, long1), Ev(7, packet), Ev(0, {0x90, 60, 100}), EndOfTrack()}));
  ASSERT_EQ(split.tracks.size(), 1u);
  std::vector<uint8_t> expected = PackSysEx(static_cast<int32_t>(P(0)), {0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0x01});
  std::vector<uint8_t> got(split.tracks[0].cells.begin(), split.tracks[0].cells.begin() + static_cast<std::ptrdiff_t>(expected.size()));
  EXPECT_EQ(got, expected);
  std::vector<RawCell> cells = CellsOf(split.tracks[0]);
  ASSERT_EQ(cells.size(), expected.size() / kEventCellSize + 2);
  EXPECT_EQ(cells[cells.size() - 2], (RawCell{P(7) | 0x90, 60 << 8 | 100})) << "the note after the packet keeps its time";
  // A packet without F7 followed by another event: closed without end mark.
  MidiFileImage open = ReadTrack(Cat({Ev(0, {0xF0, 0x03, 0x01, 0x02, 0x03}), Ev(3, {0xB0, 1, 2}), EndOfTrack()}));
  ASSERT_EQ(open.tracks.size(), 1u);
  std::vector<RawCell> o = CellsOf(open.tracks[0]);
  ASSERT_EQ(o.size(), 3u);
  EXPECT_EQ(o[0], (RawCell{P(0) | 0xF0, 0x0102}));
  EXPECT_EQ(o[1].data & 0x0080, 0) << "no end mark";
  EXPECT_EQ(o[2], (RawCell{P(3) | 0xB0, 0x0102}));
  EXPECT_TRUE(Recorder::Conflicts().empty());
}

// One fault a file: each ends its track with a data conflict, keeping the
// events before it.
TEST_F(MidiReaderTest, DamagedTracksEndWithAConflict) {
  Bytes note = Ev(0, {0x90, 60, 100});
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes truncated = Cat({Header(1, 1, 960), Track(Cat({note, Ev(0, {0x90, 62})}), 200)});
  const Case cases[] = {
      {"chunk length past the file", truncated},
      {"meta length past the chunk", File(1, 960, {Track(Cat({note, Bytes{0x00, 0xFF, 0x01, 0x20, 'a', 'b'}}))})},
      {"SysEx length past the chunk", File(1, 960, {Track(Cat({note, Bytes{0x00, 0xF0, 0x40, 0x01, 0xF7}}))})},
      {"F7 length past the chunk", File(1, 960, {Track(Cat({note, Bytes{0x00, 0xF7, 0x10, 0x01}}))})},
      {"first data byte with bit 7", File(1, 960, {Track(Cat({note, Ev(0, {0x90, 0x90, 1}), EndOfTrack()}))})},
      {"second data byte with bit 7", File(1, 960, {Track(Cat({note, Ev(0, {0xB0, 7, 0x85}), EndOfTrack()}))})},
      {"SysEx byte with bit 7", File(1, 960, {Track(Cat({note, Ev(0, {0xF0, 0x03, 0x01, 0x88, 0xF7}), EndOfTrack()}))})},
      {"delta time of five bytes", File(1, 960, {Track(Cat({note, Bytes{0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 1, 1}}))})},
      {"event cut by the chunk end", File(1, 960, {Track(Cat({note, Bytes{0x00, 0xB0, 7}}))})},
  };
  for (const Case& c : cases) {
    Recorder::Conflicts().clear();
    MidiFileImage image = Read(c.file);
    ASSERT_EQ(image.tracks.size(), 1u) << c.what;
    EXPECT_TRUE(image.tracks[0].conflict) << c.what;
    EXPECT_EQ(Recorder::Conflicts(), std::vector<int>{1}) << c.what;
    ASSERT_GE(image.tracks[0].cells.size(), 2 * kEventCellSize) << c.what;
    EXPECT_EQ(CellsOf(image.tracks[0])[0], (RawCell{P(0) | 0x90, 60 << 8 | 100})) << c.what;
  }
  // A clean track without an end-of-track event is no conflict.
  Recorder::Conflicts().clear();
  MidiFileImage clean = Read(File(1, 960, {Track(note)}));
  EXPECT_FALSE(clean.tracks[0].conflict);
  EXPECT_TRUE(Recorder::Conflicts().empty());
}

TEST_F(MidiReaderTest, ChunksAfterAConflictAreStillRead) {
  Bytes file = File(1, 960, {Track(Cat({Ev(0, {0x90, 0x90, 1})})), Track(Cat({Ev(0, {0x91, 61, 1}), EndOfTrack()}))});
  // Another chunk type between them is skipped.
  Bytes unknown = {'X', 'Y', 'Z', 'W', 0, 0, 0, 3, 1, 2, 3};
  size_t second = Header(1, 2, 960).size() + Track(Cat({Ev(0, {0x90, 0x90, 1})})).size();
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(second), unknown.begin(), unknown.end());
  MidiFileImage image = Read(file);
  EXPECT_EQ(image.result, 0);
  ASSERT_EQ(image.tracks.size(), 2u);
  EXPECT_TRUE(image.tracks[0].conflict);
  EXPECT_TRUE(image.tracks[0].cells.empty());
  EXPECT_FALSE(image.tracks[1].conflict);
  EXPECT_EQ(CellsOf(image.tracks[1]).size(), 2u);
  // A chunk missing where the header promises one: the tracks before it count.
  MidiFileImage missing = Read(Cat({Header(1, 3, 960), Track(Cat({Ev(0, {0x90, 1, 1}), EndOfTrack()}))}));
  EXPECT_EQ(missing.result, kMidiBadHeader);
  EXPECT_EQ(missing.tracks.size(), 1u);
}

TEST_F(MidiReaderTest, HugeDeltaTimesDropTheEventsBeyondTheLastPosition) {
  // Each delta is the 28-bit maximum; at division 1 the third is past the end.
  Bytes max = VarLen(0x0FFFFFFF);
  Bytes events;
  for (int i = 0; i < 40; ++i) events = Cat({events, max, Bytes{0xB0, 7, static_cast<uint8_t>(i)}});
  MidiFileImage image = Read(File(1, 960, {Track(Cat({Ev(0, {0x90, 60, 100}), events, EndOfTrack()}))}));
  ASSERT_EQ(image.tracks.size(), 1u);
  std::vector<RawCell> cells = CellsOf(image.tracks[0]);
  ASSERT_EQ(cells.size(), 2u) << "every controller lies beyond the last position";
  EXPECT_LT(NoteLengthOfCell(cells[1].word), 0x7F000000);
  EXPECT_FALSE(image.tracks[0].conflict);
}

TEST_F(MidiReaderTest, RunningStatusBehindMetaAsksOnceAndKeepsTheAnswer) {
  Bytes text = MetaText(0, 0x01, "x");
  Bytes events = Cat({Ev(0, {0x90, 60, 100}), text, Bytes{0x00, 0x40, 0x10},  // 40 10 behind the meta
                      text, Bytes{0x00, 0x41, 0x10}, EndOfTrack()});
  struct Case {
    int answer;
    size_t noteCells;  // cells of status 0x9n
  };
  for (Case c : {Case{1, 1}, Case{3, 3}}) {
    answer = RunningStatusAnswer::kUnasked;
    Recorder::Questions() = 0;
    Recorder::Answer() = c.answer;
    MidiFileImage image = ReadTrack(events);
    ASSERT_EQ(image.tracks.size(), 1u);
    EXPECT_EQ(Recorder::Questions(), 1) << "asked once per import";
    size_t notes = 0;
    for (const RawCell& cell : CellsOf(image.tracks[0])) notes += (cell.word & 0x800000F0u) == 0x90;
    EXPECT_EQ(notes, c.noteCells) << "answer " << c.answer;
    // A retry of the same import keeps the answer.
    ReadTrack(events);
    EXPECT_EQ(Recorder::Questions(), 1);
  }
  // Meta: the byte is the type of another meta event (here a text).
  answer = RunningStatusAnswer::kUnasked;
  Recorder::Answer() = 2;
  MidiFileImage meta = ReadTrack(Cat({MetaText(0, 0x01, "a"), Bytes{0x00, 0x01, 0x01, 'b'}, EndOfTrack()}));
  size_t texts = 0;
  for (const RawCell& cell : CellsOf(meta.tracks[0])) texts += (cell.word & 0x800000FFu) == 0x70;
  EXPECT_EQ(texts, 2u);
  // Running status behind a SysEx followed by a status byte is skipped unasked.
  answer = RunningStatusAnswer::kUnasked;
  Recorder::Questions() = 0;
  MidiFileImage sysex = ReadTrack(Cat({Ev(0, {0xF0, 0x01, 0xF7}), Bytes{0x00, 0x05, 0xB0, 7, 1}, EndOfTrack()}));
  EXPECT_EQ(Recorder::Questions(), 0);
  std::vector<RawCell> s = CellsOf(sysex.tracks[0]);
  ASSERT_EQ(s.size(), 2u);
  // The controller goes before the SysEx of its position (by status).
  EXPECT_EQ(s[0], (RawCell{P(0) | 0xB0, 7 << 8 | 1}));
  EXPECT_EQ(s[1].word & 0xFFu, 0xF0u);
}

TEST_F(MidiReaderTest, TextsBecomeTextEventsAndNameTheTrack) {
  std::string longName(40, 'N');
  MidiFileImage image = ReadTrack(Cat({
      MetaText(0, 0x01, "Verse"),
      MetaText(0, 0x05, "la"),
      MetaText(0, 0x04, std::string(35, 'I')),
      MetaText(0, 0x01, ""),  // empty: no event
      EndOfTrack(),
  }));
  ASSERT_EQ(image.tracks.size(), 1u);
  const MidiTrackImage& t = image.tracks[0];
  EXPECT_EQ(t.name, "Verse") << "the first text names the sequence";
  EXPECT_EQ(t.instrumentName, std::string(30, 'I'));
  EXPECT_TRUE(image.textsImported);
  // Text event: 4 header cells and one text cell of five codes.
  std::vector<RawCell> c = CellsOf(t);
  ASSERT_EQ(c.size(), 10u);
  EXPECT_EQ(c[0], (RawCell{P(0) | 0x70, 60 << 8}));
  EXPECT_EQ(c[1], (RawCell{0x80000000u, 72}));
  EXPECT_EQ(c[2], (RawCell{0x80000000u, 0}));
  EXPECT_EQ(c[3], (RawCell{0x80000000u, 0}));
  const uint8_t* text = &t.cells[4 * kEventCellSize];
  EXPECT_EQ(Bytes(text, text + 6), (Bytes{'s', 'r', 'e', 'V' | 0x80, 0x85, 'e'}));
  char decoded[32];
  EXPECT_EQ(DecodeTextCells(text, 1, decoded, sizeof decoded), 5);
  EXPECT_STREQ(decoded, "Verse");
  // Lyric form.
  EXPECT_EQ(c[5], (RawCell{P(0) | 0x70, 61 << 8}));
  EXPECT_EQ(c[6], (RawCell{0x80000000u, static_cast<uint16_t>(-100)}));
  EXPECT_EQ(c[7], (RawCell{0x81000000u, 0}));

  // A track name replaces a name taken from a text and is cut to 31.
  MidiFileImage named = ReadTrack(Cat({MetaText(0, 0x01, "first"), MetaText(0, 0x03, longName),
                                       MetaText(0, 0x01, "later"), EndOfTrack()}));
  EXPECT_EQ(named.tracks[0].name, std::string(31, 'N'));
}

TEST_F(MidiReaderTest, ConductorMetasInRangeAreKept) {
  MidiFileImage image = ReadTrack(Cat({
      Meta(0, 0x54, {0x41, 0x02, 0x03, 0x04, 0x05}),  // 25 fps
      Meta(0, 0x51, {0x07, 0xA1, 0x20}),              // 500000 us: 120 bpm
      Meta(0, 0x58, {3, 3, 24, 8}),
      Meta(0, 0x59, {0xFE, 1}),                       // 2 flats, minor
      Meta(960, 0x51, {0x07, 0xA1, 0x20}),            // the same tempo: not kept
      Meta(0, 0x51, {0x0F, 0x42, 0x40}),              // 60 bpm
      Meta(0, 0x51, {0x00, 0x00, 0x01}),              // held at the top of the range
      Meta(0, 0x51, {0x00, 0x00, 0x00}),              // 0: ignored
      Meta(0, 0x58, {0, 2, 24, 8}),                   // numerator 0
      Meta(0, 0x58, {4, 7, 24, 8}),                   // power 7
      Meta(0, 0x58, {4, 2, 24}),                      // length 3
      Meta(0, 0x59, {8, 0}),                          // 8 sharps
      Meta(0, 0x59, {0, 2}),                          // mode 2
      Meta(0, 0x20, {0x05}),                          // channel prefix
      Ev(0, {0x91, 60, 0}),
      EndOfTrack(),
  }));
  ASSERT_EQ(image.result, 0);
  EXPECT_TRUE(image.firstTempoSeen);
  EXPECT_EQ(image.firstTempo, 1'200'000);
  ASSERT_EQ(image.conductor.size(), 5u);
  EXPECT_EQ(image.conductor[0].kind, MidiConductorChange::kSmpteOffset);
  EXPECT_EQ(image.conductor[1].kind, MidiConductorChange::kTimeSignature);
  EXPECT_EQ(image.conductor[1].numerator, 3);
  EXPECT_EQ(image.conductor[1].power, 3);
  EXPECT_EQ(image.conductor[2].kind, MidiConductorChange::kKeySignature);
  EXPECT_EQ(image.conductor[2].key, 5);
  EXPECT_TRUE(image.conductor[2].minor);
  EXPECT_EQ(image.conductor[3].kind, MidiConductorChange::kTempo);
  EXPECT_EQ(image.conductor[3].tempo, 600'000);
  EXPECT_EQ(image.conductor[3].position, static_cast<int32_t>(P(960)));
  EXPECT_TRUE(image.conductor[3].hasSmpte);
  EXPECT_EQ(image.conductor[4].tempo, 99'990'000);
  EXPECT_EQ(image.tracks[0].channel, 0x25) << "a channel prefix sticks";
  EXPECT_TRUE(image.tracks[0].cells.empty());
}

TEST_F(MidiReaderTest, TrackCountsAndFormats) {
  Bytes track = Track(Cat({Ev(0, {0x90, 60, 100}), EndOfTrack()}));
  Bytes many = Header(1, 2001, 96);
  for (int i = 0; i < 2001; ++i) many.insert(many.end(), track.begin(), track.end());
  MidiFileImage image = Read(many);
  EXPECT_TRUE(image.tooManyTracks);
  EXPECT_EQ(image.tracks.size(), 2000u);
  EXPECT_EQ(image.declaredTracks, 2001);
  // Format 0 reads its one chunk even when the header counts more.
  Bytes zero = Cat({Header(0, 2, 96), track, track});
  MidiFileImage f0 = Read(zero);
  EXPECT_EQ(f0.result, 0);
  EXPECT_EQ(f0.tracks.size(), 1u);
}

TEST_F(MidiReaderTest, EveryPrefixOfAFileReadsWithoutFault) {
  Bytes file = File(1, 96, {Track(Cat({Meta(0, 0x51, {0x07, 0xA1, 0x20}), MetaText(0, 0x03, "name"),
                                       Ev(0, {0xF0, 0x03, 1, 2, 0xF7}), Ev(0, {0x90, 60, 100}),
                                       Ev(96, {0x80, 60, 0}), EndOfTrack()})),
                            Track(Cat({Ev(0, {0xB1, 7, 1}), Ev(5, {0xC1, 3}), EndOfTrack()}))});
  for (size_t n = 0; n <= file.size(); ++n) {
    Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    MidiFileImage image = Read(prefix);
    for (const MidiTrackImage& t : image.tracks) EXPECT_EQ(t.cells.size() % kEventCellSize, 0u);
    if (n < file.size() && !image.tracks.empty()) {
      EXPECT_TRUE(image.tracks.back().conflict || image.result < 0) << n;
    }
  }
}

}  // namespace
}  // namespace orvandel
