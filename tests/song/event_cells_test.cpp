#include <gtest/gtest.h>

#include <vector>

#include "host/mem/bytes.h"
#include "song/event_cells.h"
#include "song/launch_parameters.h"
#include "song/launches.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;
using testing::Continuation;
using testing::EventSongFixture;

// Every kind: its name, its fixed cell count, and the cells an event of the
// kind takes in a list where further continuation cells follow it.
struct KindCase {
  uint8_t status;
  uint16_t data;
  const char* name;
  int fixed;
};

class EventCellsTest : public EventSongFixture {};

TEST_F(EventCellsTest, KindsNamesAndFixedCellCounts) {
  const KindCase cases[] = {
      {0x00, 0x7F7F, " Unused ", 0}, {0x10, 0x0000, " CYCLE  ", 3}, {0x20, 0x0000, " LAUNCH ", 4},
      {0x24, 0x0000, " LAUNCH ", 4}, {0x30, 0x0000, " Pseudo3", 0}, {0x40, 0x0000, " P_FLAG ", 0},
      {0x50, 0x0000, " Pseudo5", 0}, {0x60, 0x7F00, " TRUMETA", 3}, {0x61, 0x3C00, " TRUMETA", 0},
      {0x70, 0x0100, " Meta   ", 1}, {0x80, 0x3C40, " ------ ", 1}, {0x90, 0x3C40, "  Note  ", 2},
      {0x90, 0x3C00, "  Note  ", 1}, {0xA3, 0x3C10, " P-Press", 1}, {0xB0, 0x0740, " Control", 1},
      {0xC0, 0x0500, " Program", 1}, {0xD0, 0x4000, " C-Press", 1}, {0xE0, 0x0040, " PitchBd", 1},
      {0xF0, 0x4110, " SysEx  ", 0},
  };
  for (const KindCase& k : cases) {
    SCOPED_TRACE(k.status);
    EXPECT_STREQ(EventKindName(k.status), k.name);
    EXPECT_EQ(FixedCellCount(k.status, k.data), k.fixed);
    // In a list every kind takes its first cell and the continuation cells
    // behind it; an event followed by none takes one cell.
    int32_t n = NewSeqWith({{0x960000u | k.status, k.data}, Continuation(), Continuation(),
                            {0x970000u | 0xB0, 0x0740}});
    EXPECT_EQ(CountEventCells(EventAt(n, 0)), 3);
    EXPECT_EQ(CountEventCells(EventAt(n, 1)), 1);
    EXPECT_EQ(EventAt(n, 2), 0u) << "two events in the list";
  }
}

TEST_F(EventCellsTest, NoteLengthCellLayout) {
  struct Case {
    int32_t length;
    uint8_t release;
    uint32_t word;
    int32_t readBack;
  };
  const Case cases[] = {
      {61440, 0x80, 0xFFFF1080u, 61440},
      {256, 0x40, 0xFFFFFF40u, 256},
      {0, 0x80, 0xFFFFFF80u, 256},           // below one tick: one tick
      {0x7F000000, 0x80, 0x810F0080u, 0x7EF10000},  // above the limit: the limit
      {1000, 0x80, 0xFFFFFD80u, 768},        // low byte cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    uint32_t word = MakeNoteLengthCell(c.length, c.release);
    EXPECT_EQ(word, c.word);
    EXPECT_TRUE(IsContinuationWord(word));
    EXPECT_EQ(NoteLengthOfCell(word), c.readBack);
  }
}

TEST_F(EventCellsTest, TempoAndLaunchLayouts) {
  int32_t n = NewSeqWith({Continuation(), Continuation(), Continuation()});
  Ptr32 c = Events(n);
  Ptr32 behind = MakeTempoEvent(c, 0x960123, 0x1234, 1200000, 2);
  EXPECT_EQ(behind, c + 18);
  EXPECT_EQ(host::Load32(c), 0x960160u);
  EXPECT_EQ(host::Load16(c, 4), 0x7F00);
  EXPECT_EQ(host::Load32(c, 6), 0x80001234u);
  EXPECT_EQ(host::Load16(c, 10), 2);
  EXPECT_EQ(host::Load32(c, 12), 0x80000000u | 1200000u);
  EXPECT_EQ(FixedCellCount(host::Load8(c), host::Load16(c, 4)), 3);

  int32_t m = NewSeqWith({Continuation(), Continuation(), Continuation(), Continuation()});
  Ptr32 l = Events(m);
  EXPECT_EQ(MakeLaunch(0, 1, 4, 64), 1);
  ASSERT_EQ(MakeLaunch(l, 3, 8, 0x7F, false), 0);
  const uint8_t expected[24] = {0x20, 0, 0, 0, 0, 0,  0, 0, 0, 0x81, 0, 0,
                                8,    0, 0xFD, 0xFF, 0x7C, 0, 0, 0, 6, 0x86, 0, 0};
  EXPECT_EQ(std::memcmp(host::HostPtr(l), expected, 24), 0);
  EXPECT_EQ(CountEventCells(l), 4) << "cells 1-3 all read as continuation cells";
  EXPECT_EQ(GetLaunchSequence(l), 8);
  EXPECT_EQ(SetLaunchSequence(l, 12), l);
  EXPECT_EQ(GetLaunchSequence(l), 12);
  host::Store8(l, 0, 0x24);
  EXPECT_EQ(GetLaunchSequence(l), -1) << "a placeholder plays nothing";
  EXPECT_EQ(SetLaunchSequence(l, 16), 0u);
}

TEST_F(EventCellsTest, SysExPackedAndUnpacked) {
  struct Case {
    size_t bytes;
    size_t cells;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {4000, 668}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    std::vector<uint8_t> message(c.bytes);
    for (size_t i = 0; i < c.bytes; ++i) message[i] = static_cast<uint8_t>(1 + (i * 37) % 127);
    std::vector<uint8_t> packed = PackSysEx(0x960000, message);
    ASSERT_EQ(packed.size(), c.cells * 6);
    EXPECT_EQ(host::Load32(packed.data()), 0x9600F0u);
    // Every cell behind the first is a continuation cell; the last one
    // carries the end mark, and only it.
    for (size_t k = 1; k < c.cells; ++k) {
      EXPECT_TRUE(packed[k * 6 + 3] & 0x80) << k;
      EXPECT_EQ((packed[k * 6 + 4] & 0x80) != 0, k + 1 == c.cells) << k;
    }
    // Into a sequence and back.
    std::vector<Cell> cells;
    for (size_t k = 0; k < c.cells; ++k)
      cells.push_back({host::Load32(packed.data() + k * 6), host::Load16(packed.data() + k * 6 + 4)});
    cells.push_back({0x970000u | 0xB0, 0x0740});
    int32_t n = NewSeqWith(cells);
    Ptr32 event = EventAt(n, 0);
    EXPECT_EQ(CountEventCells(event), static_cast<int>(c.cells));
    std::vector<uint8_t> back;
    ASSERT_TRUE(UnpackSysEx(ListSpan(event), event, back));
    // The first cell always holds two bytes, as the player sends them: a
    // shorter message reads back padded with zero bytes.
    std::vector<uint8_t> expected = message;
    if (expected.size() < 2) expected.resize(2, 0);
    EXPECT_EQ(back, expected);
    EXPECT_EQ(CellStatus(EventAt(n, 1)), 0xB0) << "the next event follows the SysEx";
  }
}

TEST_F(EventCellsTest, SysExOfSevenBytesCellByCell) {
  std::vector<uint8_t> packed = PackSysEx(0x960000, {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F});
  const uint8_t expected[12] = {0xF0, 0x00, 0x96, 0x00, 0x10, 0x41,  // 41 in data byte 1, 10 in data byte 2
                                0x42, 0x12, 0x40, 0x80, 0xFF, 0x85};  // 5 bytes, end mark, count | 0x80
  ASSERT_EQ(packed.size(), 12u);
  EXPECT_EQ(std::memcmp(packed.data(), expected, 12), 0);
}

// A cell from its six bytes as stored.
Cell CellOfBytes(const uint8_t (&b)[6]) {
  return {static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24),
          static_cast<uint16_t>(b[4] | b[5] << 8)};
}

// The cells the MIDI input writes for a SysEx received byte by byte: the
// first two data bytes in the first cell; each further six bytes, as they
// arrive, in a continuation cell (bit 7 of byte 3); at the F7 one closing
// cell with the bytes left over (none to five), its count | 0x80 in byte 5
// and the end mark in bit 7 of byte 4.
std::vector<Cell> RecordedSysEx(int32_t position, const std::vector<uint8_t>& message) {
  std::vector<Cell> cells = {
      {(static_cast<uint32_t>(position) & 0x7FFFFF00u) | 0xF0u, static_cast<uint16_t>(message[0] << 8 | message[1])}};
  size_t at = 2;
  for (; message.size() - at >= 6; at += 6) {
    uint8_t b[6];
    for (size_t k = 0; k < 6; ++k) b[k] = message[at + k];
    b[3] |= 0x80;
    cells.push_back(CellOfBytes(b));
  }
  uint8_t last[6] = {0, 0, 0, 0, 0, 0};
  size_t rest = message.size() - at;
  for (size_t k = 0; k < rest; ++k) last[k] = message[at + k];
  last[3] |= 0x80;
  last[4] |= 0x80;
  last[5] = static_cast<uint8_t>(rest | 0x80);
  cells.push_back(CellOfBytes(last));
  return cells;
}

TEST_F(EventCellsTest, SysExReadAsTheInputRecordsIt) {
  // Three data bytes are the least the input records; lengths of 2 + 6k
  // close with a cell that holds no bytes.
  int closedEmpty = 0;
  for (size_t length = 3; length <= 21; ++length) {
    SCOPED_TRACE(length);
    std::vector<uint8_t> message(length);
    for (size_t i = 0; i < length; ++i) message[i] = static_cast<uint8_t>((i * 53 + 7) % 128);
    std::vector<Cell> cells = RecordedSysEx(0x960000, message);
    ASSERT_EQ(cells.size(), 2 + (length - 2) / 6);
    if ((cells.back().data >> 8) == 0x80) ++closedEmpty;
    cells.push_back({0x970000u | 0xB0, 0x0740});
    int32_t n = NewSeqWith(cells);
    Ptr32 event = EventAt(n, 0);
    EXPECT_EQ(CountEventCells(event), static_cast<int>(cells.size() - 1));
    std::vector<uint8_t> back;
    EXPECT_TRUE(UnpackSysEx(ListSpan(event), event, back));
    EXPECT_EQ(back, message);
  }
  EXPECT_EQ(closedEmpty, 3) << "lengths 8, 14 and 20";
}

TEST_F(EventCellsTest, SysExCellsReadAsThePlayerSendsThem) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;  // the event's cells
    std::vector<uint8_t> bytes;
    bool ended;
  };
  const Case cases[] = {
      {"the input's 13-byte example", {{0x9600F0u, 0x0102}, CellOfBytes({3, 4, 5, 0x86, 7, 8}),
                                       CellOfBytes({9, 10, 11, 0x80, 0x80, 0x83})},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, true},
      {"ended in the first cell, data byte 2 zero", {{0x9600F0u, 0x4380}}, {0x43, 0x00}, true},
      {"ended in the first cell, both zero", {{0x9600F0u, 0x0080}}, {0x00, 0x00}, true},
      {"ended in the first cell", {{0x9600F0u, 0x7E81}}, {0x7E, 0x01}, true},
      {"a first cell without end mark", {{0x9600F0u, 0x4300}}, {0x43, 0x00}, false},
      {"data byte 2 zero before a closing cell", {{0x9600F0u, 0x4300}, CellOfBytes({1, 0, 0, 0x80, 0x80, 0x81})},
       {0x43, 0x00, 0x01}, true},
      {"a closing cell holding no bytes", {{0x9600F0u, 0x4110}, CellOfBytes({1, 2, 3, 0x84, 5, 6}),
                                           CellOfBytes({0, 0, 0, 0x80, 0x80, 0x80})},
       {0x41, 0x10, 1, 2, 3, 4, 5, 6}, true},
      {"a count in a cell before the last", {{0x9600F0u, 0x4110}, CellOfBytes({1, 2, 0, 0x80, 0, 0x82}),
                                             CellOfBytes({3, 4, 5, 0x86, 0x87, 8})},
       {0x41, 0x10, 1, 2, 3, 4, 5, 6, 7, 8}, true},
      {"five bytes: byte 4 carries data and the end mark",
       {{0x9600F0u, 0x4110}, CellOfBytes({1, 2, 3, 0x84, 0x85, 0x85})},
       {0x41, 0x10, 1, 2, 3, 4, 5},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Cell> cells = c.cells;
    cells.push_back({0x970000u | 0xB0, 0x0740});
    int32_t n = NewSeqWith(cells);
    Ptr32 event = EventAt(n, 0);
    std::vector<uint8_t> back;
    EXPECT_EQ(UnpackSysEx(ListSpan(event), event, back), c.ended);
    EXPECT_EQ(back, c.bytes);
  }
}

TEST_F(EventCellsTest, SysExCountsAboveFiveAreRefused) {
  for (uint8_t count : {6, 7, 0x7F}) {
    SCOPED_TRACE(count);
    uint8_t last[6] = {1, 2, 3, 0x84, 0x85, static_cast<uint8_t>(count | 0x80)};
    int32_t n = NewSeqWith({{0x9600F0u, 0x4110}, CellOfBytes(last)});
    Ptr32 event = EventAt(n, 0);
    std::vector<uint8_t> back;
    EXPECT_FALSE(UnpackSysEx(ListSpan(event), event, back));
  }
}

TEST_F(EventCellsTest, DamagedSysExIsRefused) {
  // Continuation cells that never mark the end.
  int32_t n = NewSeqWith({{0x9600F0u, 0x4110}, {0x80000000u | 0x010203, 0x0405}, {0x970000u | 0xB0, 0}});
  std::vector<uint8_t> bytes;
  Ptr32 e = EventAt(n, 0);
  EXPECT_FALSE(UnpackSysEx(ListSpan(e), e, bytes));
  Ptr32 cc = EventAt(n, 1);
  EXPECT_FALSE(UnpackSysEx(ListSpan(cc), cc, bytes)) << "not a SysEx";
}

TEST_F(EventCellsTest, AccessorsOnAnEmptyList) {
  int32_t n = NewSeqWith({});
  Ptr32 list = Events(n);
  EXPECT_EQ(ListBytes(list), 0);
  EXPECT_EQ(SelectedBytes(list), 0);
  EXPECT_EQ(CountSelected(list), 0);
  EXPECT_EQ(FirstSelectedPos(list), 0x960000);
  EXPECT_EQ(ListBytes(SharedEmptyList()), 0);
}

TEST_F(EventCellsTest, SelectedBytesCountContinuationCells) {
  int32_t n = NewSeqWith({testing::Note(0x960000, 60, 100), testing::Length(61440),
                          testing::Note(0x970000, 62, 100, true), testing::Length(61440),
                          testing::Controller(0x980000, 7, 100, true)});
  Ptr32 list = Events(n);
  EXPECT_EQ(ListBytes(list), 30);
  EXPECT_EQ(SelectedBytes(list), 18);
  EXPECT_EQ(CountSelected(list), 2);
  EXPECT_EQ(FirstSelectedPos(list), 0x970000);
}

TEST_F(EventCellsTest, ShiftEventClampsBothWays) {
  struct Case {
    int32_t from;
    int32_t offset;
    int32_t to;
  };
  const Case cases[] = {
      {0x960000, 0x7F000000, 0x7EF10000},  // beyond the last position
      {0x7EF00000, 0x7FFFFF00, 0x7EF10000},  // the word overflows on the way up
      {0x960000, -0x7F000000, 0xF0000},    // below 0
      {0x960000, 0x1FF, 0x960100},         // the low byte of the offset is ignored
      {0x960000, -0x10000, 0x950000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    int32_t n = NewSeqWith({{static_cast<uint32_t>(c.from) | 0xB3, 0x0740}});
    Ptr32 e = EventAt(n, 0);
    EXPECT_EQ(ShiftEvent(e, c.offset), c.to);
    EXPECT_EQ(host::Load32(e), static_cast<uint32_t>(c.to) | 0xB3) << "status kept";
  }
}

TEST_F(EventCellsTest, WalksStopAtTheEndOfTheItemWithoutAnEndMarker) {
  // Two sequences; the first loses its end marker, so its cells run into
  // the second item's header.  The walk must stop at the item's end.
  int32_t a = NewSeqWith({testing::Controller(0x960000, 7, 1), testing::Controller(0x970000, 7, 2)});
  int32_t b = NewSeqWith({testing::Controller(0x980000, 10, 3)});
  Ptr32 end = EndMarkerOf(a);
  host::Store32(end, 0, 0x80000000u);  // a continuation cell where the marker was
  Ptr32 list = Events(a);
  CellSpan span = ListSpan(list);
  EXPECT_LE(span.end, GetSeqPtr(b)) << "the span ends where the next item begins";
  EXPECT_EQ(ListEndMarker(span), 0u);
  int events = 0;
  for (Ptr32 c = list; !IsListEnd(span, c); c = NextEvent(span, c)) ++events;
  EXPECT_EQ(events, 2);
  EXPECT_EQ(ListBytes(list), static_cast<int32_t>(span.end - span.begin));
}

}  // namespace
}  // namespace orvandel
