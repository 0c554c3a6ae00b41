// The place an insert finds without walking the list from its start must be
// the place the walk from the start finds, for every list in time order:
// generated lists with runs of events at one position (in any status
// order), continuation cells, stray continuation cells at the start, deleted
// events and different end markers.  Out-of-order lists must still give a
// cell of the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_place.h"
#include "tests/song/event_test_support.h"

namespace orvandel {
namespace {

using testing::Cell;

constexpr size_t kNone = static_cast<size_t>(-1);

bool IsFirst(const Cell& c) { return !IsContinuationWord(c.word); }

// ---- The walks from the start, over cells held in a vector ----

// InsertEventCells: the first cell whose word is not below key + 1.
size_t WalkForCells(const std::vector<Cell>& cells, uint32_t key) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (static_cast<int32_t>(cells[i].word) >= static_cast<int32_t>(key + 1)) return i;
  }
  return kNone;
}

// FindOrInsertEvent: the first event (continuation cells skipped) whose
// word is not below the position.
size_t WalkForEvent(const std::vector<Cell>& cells, int32_t position) {
  for (size_t i = 0; i < cells.size(); ++i) {
    if (IsFirst(cells[i]) && static_cast<int32_t>(cells[i].word) >= position) return i;
  }
  return kNone;
}

// ---- Generated lists ----

struct Kind {
  uint8_t status;
  uint16_t data;
  int continuations;  // -1: a SysEx of a random length
};
const Kind kKinds[] = {
    {0x00, kDeletedData, 0}, {0x00, kDeletedData, 2}, {0x20, 0, 3}, {0x24, 0, 3},  {0x60, 0x7F00, 2},
    {0x75, 0x0100, 0},       {0x90, 0x3C64, 1},       {0x90, 0x3C64, 2}, {0x90, 0x4000, 0}, {0xB0, 0x0740, 0},
    {0xC0, 0x0500, 0},       {0xE0, 0x4000, 0},       {0xF0, 0x4142, -1},
};

// An event list in time order ending in an end marker: runs of events at
// one position in any status order, every kind's continuation cells, at
// times stray continuation cells in front of the first event.
std::vector<Cell> OrderedList(std::mt19937& random, int events) {
  std::vector<Cell> cells;
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  if (chance(20)) {
    for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) cells.push_back({0x80000000u | static_cast<uint32_t>(random() & 0xFFFFFF), 0});
  }
  int32_t position = chance(10) ? 0 : static_cast<int32_t>(random() % 0x100000) & 0x7FFFFF00;
  for (int e = 0; e < events; ++e) {
    if (!chance(45)) position += static_cast<int32_t>(1 + random() % (chance(10) ? 0x4000 : 4)) << 8;
    position = std::min(position, kMaxEventPosition);
    const Kind& kind = kKinds[random() % std::size(kKinds)];
    uint16_t data = static_cast<uint16_t>(kind.data | (chance(30) ? kSelectedBit : 0));
    cells.push_back({static_cast<uint32_t>(position) | kind.status, data});
    int more = kind.continuations >= 0 ? kind.continuations : static_cast<int>(random() % 6);
    for (int k = 0; k < more; ++k) cells.push_back({0x80000000u | static_cast<uint32_t>(random() & 0x7FFFFFFF), 0});
  }
  const uint32_t ends[] = {0x7FFFFFFFu, 0x7F000000u, 0x7F123456u};
  cells.push_back({ends[random() % std::size(ends)], 0});
  return cells;
}

// Keys around every position of a list: exact, one tick either side, with
// status bytes below, among and above those there, plus the extremes.
std::vector<uint32_t> KeysFor(const std::vector<Cell>& cells) {
  std::set<uint32_t> keys = {0u, 0x20u, 0xFFu, 0x960000u, 0x7EF10000u, 0x7EF100FFu, 0x7EFFFFFFu};
  for (const Cell& c : cells) {
    if (!IsFirst(c) || IsEndWord(c.word)) continue;
    uint32_t p = c.word & 0x7FFFFF00u;
    for (uint32_t status : {0x00u, 0x20u, 0x24u, 0x60u, 0x90u, 0xB0u, 0xF0u, 0xFFu}) {
      keys.insert(p | status);
      keys.insert((p + 0x100) | status);
      if (p >= 0x100) keys.insert((p - 0x100) | status);
    }
  }
  return {keys.begin(), keys.end()};
}

// Positions for FindOrInsertEvent: every key, the same with the low byte
// set, and a few outside the range of positions.
std::vector<int32_t> PositionsFor(const std::vector<Cell>& cells) {
  std::vector<int32_t> out = {-1, -0x960000, INT32_MIN, 0x7F000000, 0x7FFFFFFF};
  for (uint32_t key : KeysFor(cells)) out.push_back(static_cast<int32_t>(key));
  return out;
}

// Cells copied into the 32-bit space, freed on destruction.
class SpaceCells {
 public:
  explicit SpaceCells(const std::vector<Cell>& cells) {
    at_ = host::SpaceAlloc(static_cast<uint32_t>(std::max<size_t>(cells.size(), 1) * kEventCellSize));
    for (size_t i = 0; i < cells.size(); ++i) {
      host::Store32(at_ + i * kEventCellSize, 0, cells[i].word);
      host::Store16(at_ + i * kEventCellSize, 4, cells[i].data);
    }
    span_ = {at_, at_ + static_cast<uint32_t>(cells.size() * kEventCellSize)};
  }
  ~SpaceCells() { host::SpaceFree(at_); }
  SpaceCells(const SpaceCells&) = delete;
  SpaceCells& operator=(const SpaceCells&) = delete;

  const CellSpan& span() const { return span_; }
  size_t IndexOf(Ptr32 cell) const { return (cell - span_.begin) / kEventCellSize; }
  bool OnGrid(Ptr32 cell) const { return cell == span_.begin || span_.Holds(cell); }

 private:
  Ptr32 at_ = 0;
  CellSpan span_{};
};

// The insert rules applied from the place found, as the inserts do.
size_t FromPlaceForCells(const SpaceCells& list, const std::vector<Cell>& cells, uint32_t key) {
  Ptr32 from = FirstEventNotBefore(list.span(), static_cast<int32_t>(key & 0x7FFFFF00u));
  for (size_t i = list.IndexOf(from); i < cells.size(); ++i) {
    if (static_cast<int32_t>(cells[i].word) >= static_cast<int32_t>(key + 1)) return i;
  }
  return kNone;
}

size_t FromPlaceForEvent(const SpaceCells& list, const std::vector<Cell>& cells, int32_t position) {
  Ptr32 from = FirstEventNotBefore(list.span(), position);
  for (size_t i = list.IndexOf(from); i < cells.size(); ++i) {
    if (IsFirst(cells[i]) && static_cast<int32_t>(cells[i].word) >= position) return i;
  }
  return kNone;
}

// The first event at or after a position, by a walk: what the search must
// answer for a list in order.
size_t FirstEventAtOrAfter(const std::vector<Cell>& cells, int32_t position) {
  uint32_t floor = position <= 0 ? 0u : static_cast<uint32_t>(position) & 0x7FFFFF00u;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (IsFirst(cells[i]) && cells[i].word >= floor) return i;
  }
  return cells.size() - 1;
}

TEST(EventPlaceTest, OrderedListsGiveThePlaceOfTheWalkFromTheStart) {
  std::mt19937 random(20240611);
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<Cell> cells = OrderedList(random, static_cast<int>(random() % (round < 40 ? 4 : 60)));
    SpaceCells list(cells);
    SCOPED_TRACE(::testing::Message() << "round " << round << ", " << cells.size() << " cells");
    for (uint32_t key : KeysFor(cells)) {
      if (key >= 0x7F000000u) continue;  // InsertEventCells refuses such keys
      ASSERT_EQ(FromPlaceForCells(list, cells, key), WalkForCells(cells, key)) << std::hex << "key " << key;
      ++compared;
    }
    for (int32_t position : PositionsFor(cells)) {
      Ptr32 found = FirstEventNotBefore(list.span(), position);
      ASSERT_EQ(list.IndexOf(found), FirstEventAtOrAfter(cells, position)) << std::hex << "position " << position;
      ASSERT_EQ(FromPlaceForEvent(list, cells, position), WalkForEvent(cells, position))
          << std::hex << "position " << position;
    }
  }
  EXPECT_GT(compared, 10000) << "the generator makes lists worth comparing";
}

// A span that goes on behind the list's end marker (a gap up to the next
// item) is searched from its start, so the walk of the insert decides.
TEST(EventPlaceTest, ASpanNotEndingOnItsEndMarkerIsSearchedFromItsStart) {
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    std::vector<Cell> cells = OrderedList(random, 1 + static_cast<int>(random() % 30));
    // Behind the end marker: cells of anything but an end word last.
    for (int k = 1 + static_cast<int>(random() % 4); k > 0; --k) cells.push_back({static_cast<uint32_t>(random() % 0x7F000000u), 0});
    SpaceCells list(cells);
    for (uint32_t key : KeysFor(cells)) {
      ASSERT_EQ(FirstEventNotBefore(list.span(), static_cast<int32_t>(key)), list.span().begin);
      if (key < 0x7F000000u) {
        ASSERT_EQ(FromPlaceForCells(list, cells, key), WalkForCells(cells, key));
      }
    }
  }
}

TEST(EventPlaceTest, SmallSpans) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    int32_t position;
    size_t index;
  };
  const Case cases[] = {
      {"empty span", {}, 0x960000, 0},
      {"only the end marker", {{0x7FFFFFFFu, 0}}, 0x960000, 0},
      {"only continuation cells", {{0x80000000u, 0}, {0x80000001u, 0}}, 0x960000, 0},
      {"stray continuations, then the end marker", {{0x80000000u, 0}, {0x80001000u, 0}, {0x7FFFFFFFu, 0}}, 0x960000, 2},
      {"one event before the position", {{0x950090u, 0}, {0x7FFFFFFFu, 0}}, 0x960000, 1},
      {"one event at the position", {{0x9600B0u, 0}, {0x7FFFFFFFu, 0}}, 0x960000, 0},
      {"the low byte of the position is ignored", {{0x9600B0u, 0}, {0x7FFFFFFFu, 0}}, 0x9600FF, 0},
      {"a negative position starts at the first event", {{0x80000000u, 0}, {0x9600B0u, 0}, {0x7FFFFFFFu, 0}}, -1, 1},
      {"a position beyond every word stays on the end marker", {{0x9600B0u, 0}, {0x7F000000u, 0}}, 0x7FFFFF00, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpaceCells list(c.cells);
    Ptr32 found = FirstEventNotBefore(list.span(), c.position);
    EXPECT_EQ(found, list.span().begin + c.index * kEventCellSize);
  }
}

// Lists out of order (and words of every kind, end words among them): the
// place is always a cell of the span, and a first cell or the span's start.
TEST(EventPlaceTest, AListOutOfOrderStillGivesACellOfTheList) {
  std::mt19937 random(99);
  for (int round = 0; round < 300; ++round) {
    std::vector<Cell> cells(static_cast<size_t>(random() % 80));
    for (Cell& c : cells) {
      uint32_t pick = random() % 10;
      c.word = pick < 3 ? (0x80000000u | random()) : pick < 4 ? (0x7F000000u + random() % 0xFFFFFF) : random() % 0x7F000000u;
    }
    if (!cells.empty() && random() % 2) cells.back().word = 0x7FFFFFFFu;
    SpaceCells list(cells);
    for (int32_t position : {INT32_MIN, 0, 0x960000, static_cast<int32_t>(random() % 0x7F000000u), 0x7FFFFFFF}) {
      Ptr32 found = FirstEventNotBefore(list.span(), position);
      ASSERT_TRUE(list.OnGrid(found)) << "round " << round;
      if (found != list.span().begin) {
        ASSERT_TRUE(IsFirst(cells[list.IndexOf(found)])) << "round " << round;
      }
    }
  }
}

// ---- Through the inserts, on sequences of a song ----

class EventPlaceInsertTest : public testing::EventSongFixture {
 protected:
  // The cells of a sequence with its end marker.
  std::vector<Cell> WithEnd(int32_t n) {
    std::vector<Cell> cells = Cells(n);
    Ptr32 end = EndMarkerOf(n);
    cells.push_back({host::Load32(end), host::Load16(end, 4)});
    return cells;
  }
  size_t IndexIn(int32_t n, Ptr32 cell) { return (cell - Events(n)) / kEventCellSize; }
};

// Inserts into generated sequences, each at the place the walk from the
// start finds, with every other cell kept as it was.
TEST_F(EventPlaceInsertTest, InsertsLandWhereTheWalkFromTheStartPutsThem) {
  std::mt19937 random(31337);
  for (int round = 0; round < 12; ++round) {
    std::vector<Cell> generated = OrderedList(random, 20 + static_cast<int>(random() % 40));
    generated.pop_back();  // the sequence has its own end marker
    // A sequence starts on an event: stray continuation cells stay for the
    // cell tests above.
    while (!generated.empty() && !IsFirst(generated.front())) generated.erase(generated.begin());
    int32_t n = NewSeqWith(generated);
    std::vector<Cell> expected = WithEnd(n);
    ASSERT_EQ(expected.size(), generated.size() + 1);
    std::vector<uint32_t> keys = KeysFor(expected);
    std::shuffle(keys.begin(), keys.end(), random);
    keys.resize(std::min<size_t>(keys.size(), 40));
    for (uint32_t key : keys) {
      if (key >= 0x7F000000u) continue;
      SCOPED_TRACE(::testing::Message() << "round " << round << std::hex << " key " << key);
      if (random() % 2) {
        int32_t cellsToAdd = 1 + static_cast<int32_t>(random() % 3);
        size_t place = WalkForCells(expected, key);
        ASSERT_NE(place, kNone);
        Ptr32 cell = InsertEventCells(GetSeqPtr(n), cellsToAdd, key, 0);
        ASSERT_NE(cell, 0u);
        ASSERT_EQ(IndexIn(n, cell), place);
        // As a caller does: the status byte of the key.
        host::Store8(cell, 0, key & 0xFF);
        std::vector<Cell> added(static_cast<size_t>(cellsToAdd), Cell{kContinuationBit, 0});
        added[0] = {key, 0};
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), added.begin(), added.end());
      } else {
        int32_t position = static_cast<int32_t>(key);
        size_t place = WalkForEvent(expected, position);
        ASSERT_NE(place, kNone);
        Ptr32 cell = FindOrInsertEvent(GetSeqPtr(n), position, 0xB0, 0, 7, 64, 1);
        ASSERT_NE(cell, 0u);
        ASSERT_EQ(IndexIn(n, cell), place);
        Cell first{(static_cast<uint32_t>(position) & 0x7FFFFF00u) | 0xB0u, 0x0740};
        expected.insert(expected.begin() + static_cast<std::ptrdiff_t>(place), {first, Cell{kContinuationBit, 0}});
      }
      ASSERT_EQ(WithEnd(n), expected);
    }
  }
}

// A sequence out of order: every insert still lands inside the list, in
// front of its end marker or on it, and keeps every old cell in its order.
TEST_F(EventPlaceInsertTest, InsertsIntoASequenceOutOfOrderStayInsideIt) {
  std::mt19937 random(4242);
  std::vector<Cell> cells;
  for (int i = 0; i < 60; ++i) {
    uint32_t position = (0x900000u + (random() % 0x100000u)) & 0x7FFFFF00u;
    cells.push_back({position | 0x90u, 0x3C64});
    cells.push_back({MakeNoteLengthCell(0x1000, 0x80), 0});
  }
  int32_t n = NewSeqWith(cells);
  for (int i = 0; i < 40; ++i) {
    std::vector<Cell> before = WithEnd(n);
    uint32_t key = (0x900000u + (random() % 0x110000u)) & 0x7FFFFF00u;
    Ptr32 cell = i % 2 ? InsertEventCells(GetSeqPtr(n), 2, key | 0x90, 0)
                       : FindOrInsertEvent(GetSeqPtr(n), static_cast<int32_t>(key), 0x90, 0, 60, 100, 1);
    ASSERT_NE(cell, 0u) << i;
    std::vector<Cell> after = WithEnd(n);
    ASSERT_EQ(after.size(), before.size() + 2);
    size_t at = IndexIn(n, cell);
    ASSERT_LT(at, after.size() - 2) << "the new event stands in front of the end marker";
    after.erase(after.begin() + static_cast<std::ptrdiff_t>(at), after.begin() + static_cast<std::ptrdiff_t>(at) + 2);
    ASSERT_EQ(after, before) << "the old cells are kept in their order";
    ASSERT_TRUE(IsFirst(before[at])) << "the new event does not split an event";
  }
}

}  // namespace
}  // namespace orvandel
