// The time order of event lists, the search at a position and note-off
// pairing.
#include <gtest/gtest.h>

#include "song/event_order.h"
#include "tests/song/event_test_support.h"

namespace orvandel::testing {
namespace {

constexpr int32_t P = 0x960000;  // bar 1

// Packs an event as the list stores it: the status goes in the low byte of the word, data byte 1
// in the high byte of the data. Ev(P, 0xB0, 7, 100) gives word 0x9600B0 and data 0x0764. The
// position must have a clear low byte, so the steps between events are multiples of 0x100, one
// tick.
Cell Ev(int32_t position, uint8_t status, int data1, int data2 = 0) {
  return {static_cast<uint32_t>(position) | status, static_cast<uint16_t>((data1 << 8) | data2)};
}

class EventOrderTest : public EventSongFixture {
 protected:
  // The switch outlives a single test, so it goes back to 0 here, which also happens when an
  // assertion ends a test early. Left at 1, it would turn the data byte order in the tests that
  // follow.
  void TearDown() override {
    SetDescendingDataSwitch(0);
    EventSongFixture::TearDown();
  }
};

// One list before and after sorting. `moved` is what EventOrderMoved() must report afterwards, and
// is false only where `in` already equals `out`.
struct OrderCase {
  const char* name;
  std::vector<Cell> in;
  std::vector<Cell> out;
  bool moved;
};

TEST_F(EventOrderTest, SortsByTheOrderingRule) {
  const OrderCase cases[] = {
      {"time order", {Ev(P + 0x200, 0x90, 60, 1), Ev(P, 0x90, 62, 1)}, {Ev(P, 0x90, 62, 1), Ev(P + 0x200, 0x90, 60, 1)}, true},
      {"program change before a control change at one position",
       {Ev(P, 0xB0, 7, 100), Ev(P, 0xC0, 5)},
       {Ev(P, 0xC0, 5), Ev(P, 0xB0, 7, 100)},
       true},
      {"program change of a higher channel still first",
       {Ev(P, 0x90, 60, 1), Ev(P, 0xC3, 5)},
       {Ev(P, 0xC3, 5), Ev(P, 0x90, 60, 1)},
       true},
      {"bank select (0) before volume (7)", {Ev(P, 0xB0, 7, 1), Ev(P, 0xB0, 0, 1)}, {Ev(P, 0xB0, 0, 1), Ev(P, 0xB0, 7, 1)}, true},
      {"sustain (64) before modulation (1)", {Ev(P, 0xB0, 1, 1), Ev(P, 0xB0, 64, 1)}, {Ev(P, 0xB0, 64, 1), Ev(P, 0xB0, 1, 1)}, true},
      {"controllers from 64 descending", {Ev(P, 0xB0, 64, 1), Ev(P, 0xB0, 91, 1)}, {Ev(P, 0xB0, 91, 1), Ev(P, 0xB0, 64, 1)}, true},
      {"ascending status bytes", {Ev(P, 0xB0, 1, 1), Ev(P, 0x90, 60, 1)}, {Ev(P, 0x90, 60, 1), Ev(P, 0xB0, 1, 1)}, true},
      {"notes by key", {Ev(P, 0x90, 64, 1), Ev(P, 0x90, 60, 2)}, {Ev(P, 0x90, 60, 2), Ev(P, 0x90, 64, 1)}, true},
      {"a program change at a later position stays behind",
       {Ev(P, 0x90, 60, 1), Ev(P + 0x100, 0xC0, 1)},
       {Ev(P, 0x90, 60, 1), Ev(P + 0x100, 0xC0, 1)},
       false},
      {"an event sinks over several",
       {Ev(P + 0x100, 0x90, 1, 1), Ev(P + 0x200, 0x90, 2, 1), Ev(P + 0x300, 0x90, 3, 1), Ev(P, 0x90, 4, 1)},
       {Ev(P, 0x90, 4, 1), Ev(P + 0x100, 0x90, 1, 1), Ev(P + 0x200, 0x90, 2, 1), Ev(P + 0x300, 0x90, 3, 1)},
       true},
  };
  for (const OrderCase& c : cases) {
    int32_t n = NewSeqWith(c.in);
    // With 0 as the tracked event there is nothing to find again, so the result must be 0 even
    // when events moved.
    Ptr32 result = RestoreEventOrder(Events(n), Ptr32{0});
    EXPECT_EQ(result, 0u) << c.name;
    EXPECT_EQ(Cells(n), c.out) << c.name;
    EXPECT_EQ(EventOrderMoved(), c.moved) << c.name;
    // The sort must leave the edit lock balanced, also in the case where no event moves.
    EXPECT_EQ(EditLockDepth(), 0) << c.name;
  }
}

TEST_F(EventOrderTest, IdenticalEventsNeverSwap) {
  // Equal words and data bytes 1, told apart by data byte 2.
  int32_t n = NewSeqWith({Ev(P, 0x90, 60, 1), Ev(P, 0x90, 60, 2), Ev(P, 0xB0, 70, 3), Ev(P, 0xB0, 70, 4)});
  // The pairs tie under both directions of the rule: notes sort upwards by data byte 1,
  // controllers from 64 downwards. Data byte 2 takes no part in the order, so a swap of equals
  // shows up only in this comparison.
  std::vector<Cell> before = Cells(n);
  RestoreEventOrder(Events(n), Ptr32{0});
  EXPECT_EQ(Cells(n), before);
  EXPECT_FALSE(EventOrderMoved());
}

TEST_F(EventOrderTest, TheDescendingSwitchTurnsDataByteOrder) {
  // The list starts in the order that switch value 0 keeps, so only the switch can bring key 64 to
  // the front.
  int32_t n = NewSeqWith({Ev(P, 0x90, 60, 1), Ev(P, 0x90, 64, 1)});
  SetDescendingDataSwitch(1);
  RestoreEventOrder(Events(n), Ptr32{0});
  EXPECT_EQ(Cells(n), (std::vector<Cell>{Ev(P, 0x90, 64, 1), Ev(P, 0x90, 60, 1)}));
}

TEST_F(EventOrderTest, ContinuationCellsTravelWithTheirEventAndTheTrackedEventIsFound) {
  Cell late = Note(P + 0x1000, 60, 100);
  Cell early = Note(P, 62, 90);
  int32_t n = NewSeqWith({late, Length(0x3C00, 40), early, Length(0x7800, 50)});
  Ptr32 tracked = EventAt(n, 1);
  // EventAt counts events, not cells: event 1 is the third cell here. This makes sure the tracked
  // address is the early note before the sort moves it.
  ASSERT_EQ(host::Load32(tracked), early.word);
  Ptr32 result = RestoreEventOrder(Events(n), tracked);
  EXPECT_EQ(Cells(n), (std::vector<Cell>{early, Length(0x7800, 50), late, Length(0x3C00, 40)}));
  EXPECT_EQ(result, Events(n)) << "the tracked event now leads the list";
}

TEST_F(EventOrderTest, LaunchesAtOnePositionByTrack) {
  // Launches of three cells: bytes 14-15 hold the inverted track.
  auto launch = [](int32_t track) {
    // Track 3 gives ~2 = 0xFFFD and track 1 gives ~0 = 0xFFFF, so the larger word is the lower
    // track and has to sort first. The word fills the upper half of the third cell's word, bytes
    // 2-3 of that cell and 14-15 of the event.
    int16_t word = static_cast<int16_t>(~(track - 1));
    return std::vector<Cell>{Ev(P, 0x20, 0), Continuation(), {0x80000000u | (static_cast<uint16_t>(word) << 16), 0}};
  };
  std::vector<Cell> cells = launch(3);
  std::vector<Cell> second = launch(1);
  cells.insert(cells.end(), second.begin(), second.end());
  int32_t n = NewSeqWith(cells);
  RestoreEventOrder(Events(n), Ptr32{0});
  std::vector<Cell> expected = launch(1);
  std::vector<Cell> rest = launch(3);
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(Cells(n), expected);
}

TEST_F(EventOrderTest, MoveEventBeforeRotatesLongEvents) {
  // A SysEx-like event of 100 cells moves in front of a one-cell event:
  // the rotation runs in several pieces.
  std::vector<Cell> big{Ev(P, 0xF0, 1, 2)};
  // Each continuation cell gets its own number, so a piece of the rotation put down in the wrong
  // place changes the comparison below.
  for (int i = 0; i < 99; ++i) big.push_back(Continuation(static_cast<uint16_t>(i)));
  std::vector<Cell> cells{Ev(P + 0x100, 0x90, 60, 1)};
  cells.insert(cells.end(), big.begin(), big.end());
  int32_t n = NewSeqWith(cells);
  // MoveEventBefore is called directly here, so the test puts dirty() and EndSongEdit() around it;
  // the RestoreEventOrder tests need neither.
  dirty();
  Ptr32 at = MoveEventBefore(Events(n), EventAt(n, 1));
  EndSongEdit();
  EXPECT_EQ(at, Events(n));
  std::vector<Cell> expected = big;
  expected.push_back(Ev(P + 0x100, 0x90, 60, 1));
  EXPECT_EQ(Cells(n), expected);
  EXPECT_EQ(MoveEventBefore(Events(n), Events(n)), 0u) << "nothing before the first event";
}

TEST_F(EventOrderTest, FindEventAtOrAfter) {
  int32_t n = NewSeqWith({Note(P, 60, 1), Length(0x3C00), Note(P + 0x1000, 62, 1), Length(0x3C00)});
  Ptr32 list = Events(n);
  EXPECT_EQ(FindEventAtOrAfter(list, 0), list);
  EXPECT_EQ(FindEventAtOrAfter(list, P + 0x100), EventAt(n, 1)) << "the continuation cell is passed over";
  EXPECT_EQ(FindEventAtOrAfter(list, P + 0x1000), EventAt(n, 1));
  // The second note's word is 0x961090, one below the 0x961091 searched for, so the note is missed
  // and the end marker is the answer. A caller that wants everything at a position must pass it
  // with a clear low byte.
  EXPECT_EQ(FindEventAtOrAfter(list, P + 0x1091), EndMarkerOf(n)) << "words compare with their status byte";
  EXPECT_EQ(FindEventAtOrAfter(list, P + 0x1090), EventAt(n, 1));
  EXPECT_EQ(FindEventAtOrAfter(list, 0x7F000000), EndMarkerOf(n)) << "a position at the end threshold ends at the marker";
  EXPECT_EQ(FindEventAtOrAfter(0, P), 0u);
}

TEST_F(EventOrderTest, PairNoteOffsGivesLengthsAndRemovesTheOffs) {
  // Holds the place of a length until pairing writes one. Cells 1, 3, 6, 9 and 11 start out like
  // this, and each is checked below.
  const Cell pending{0x80000081u, 0};
  int32_t n = NewSeqWith({
      Note(P, 60, 100), pending,            // ends at the note-off with release 40
      Note(P + 0x100, 60, 90), pending,     // the same key: also ends at that note-off
      Ev(P + 0x3C000, 0x80, 60, 40),        // note-off, release 40
      Note(P + 0x40000, 62, 80), pending,   // ends at a velocity-0 note-on: release 128
      Ev(P + 0x50000, 0x90, 62, 0),
      Note(P + 0x60000, 64, 70), pending,   // never ended: up to the end position
      Note(P + 0x70000, 65, 70), pending,   // never ended, end position too close
  });
  // Lies 0x11000 behind the note on key 64 but only 0x1000, 16 ticks, behind the one on key 65, so
  // the second falls under the minimum length.
  int32_t end = P + 0x70000 + 0x1000;
  Ptr32 marker = PairNoteOffs(n, end);
  EXPECT_EQ(marker, EndMarkerOf(n));
  std::vector<Cell> cells = Cells(n);
  // Deleting an event overwrites its cell and does not close the gap, so the count stays at 12 and
  // the indices below still match the input.
  ASSERT_EQ(cells.size(), 12u);
  EXPECT_EQ(cells[1], Length(0x3C000, 40));
  // One note-off ends both notes on key 60, each measured from its own start: 960 ticks for the
  // first, 959 for this one.
  EXPECT_EQ(cells[3], Length(0x3C000 - 0x100, 40));
  EXPECT_EQ(cells[4].word & 0xFF, 0u) << "the note-off is deleted";
  EXPECT_EQ(cells[4].data, 0x7F7F);
  EXPECT_EQ(cells[6], Length(0x10000, 0x80));
  EXPECT_EQ(cells[7].word & 0xFF, 0u) << "the velocity-0 note-on is deleted";
  EXPECT_EQ(cells[9], Length(end - (P + 0x60000), 0x80));
  EXPECT_EQ(cells[11], Length(0x3C00, 0x80)) << "at least 60 ticks";
  for (const Cell& c : cells) {
    uint8_t s = c.word & 0xFF;
    // The low byte of a length cell is the release, and a release of 0x80 would pass for a
    // note-off status, so continuation cells are skipped.
    if (c.word & 0x80000000u) continue;
    EXPECT_FALSE((s & 0xF0) == 0x80 || ((s & 0xF0) == 0x90 && (c.data & 0x7F) == 0)) << c;
  }
  EXPECT_EQ(EditLockDepth(), 0);
}

TEST_F(EventOrderTest, PairNoteOffsClearsStrayLeadingContinuationsAndEmptySysExTails) {
  int32_t n = NewSeqWith({Continuation(5),
                          Ev(P, 0xF0, 0x43, 0x10),
                          {0x80000000u | 0x01020304u, 0x0506},
                          {0x80000000u | 0x00000000u, 0x8080}});  // no bytes, end mark
  PairNoteOffs(n, P + 0x10000);
  std::vector<Cell> cells = Cells(n);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (Cell{0, 0x7F7F})) << "stray continuation cell deleted";
  EXPECT_EQ(cells[3], (Cell{0, 0x7F7F})) << "the empty closing cell is deleted";
  // The end mark is bit 7 of byte 4, the low byte of the data: 0x0506 becomes 0x0586. Byte 5 stays
  // 5 without bit 7, so it still reads as a data byte and not as a count.
  EXPECT_EQ(cells[2].data & 0x80, 0x80) << "the end mark moved to the cell before";
}

}  // namespace
}  // namespace orvandel::testing

namespace orvandel::testing {
namespace {

TEST_F(EventOrderTest, TheRuleIsAnOrderForAnyPairSoTheSortEnds) {
  // For every pair of sample events at one position, at most one order is
  // out of order; a list of all of them in every rotation sorts to one
  // result.
  std::vector<Cell> samples = {Ev(P, 0x00, 0x7F, 0x7F), Ev(P, 0xC0, 1), Ev(P, 0xC1, 0), Ev(P, 0x90, 60, 1),
                               Ev(P, 0xB0, 1, 1),       Ev(P, 0xB0, 64, 1), Ev(P, 0xB0, 91, 1), Ev(P, 0xE0, 0, 64),
                               Ev(P + 0x100, 0xC0, 2)};
  std::vector<Cell> sorted;
  for (size_t r = 0; r < samples.size(); ++r) {
    std::vector<Cell> list(samples.begin() + static_cast<long>(r), samples.end());
    list.insert(list.end(), samples.begin(), samples.begin() + static_cast<long>(r));
    int32_t n = NewSeqWith(list);
    RestoreEventOrder(Events(n), Ptr32{0});
    // The unrotated list supplies the reference, so the comparison starts to test something at r =
    // 1.
    if (r == 0) sorted = Cells(n);
    EXPECT_EQ(Cells(n), sorted) << "rotation " << r;
  }
  EXPECT_EQ(sorted.front(), Ev(P, 0x00, 0x7F, 0x7F)) << "a deleted event stays in front of the program changes";
}

TEST_F(EventOrderTest, LaunchesSortByTheirStoredTrackWordWhateverItHolds) {
  // Bytes 14-15 share bit 31 with the continuation bit, so a stored word
  // reads negative; tracks far apart (words 0x8005, 0xFFFD, 0x8000) order
  // by the word all the same.
  auto launch = [](int16_t word) {
    // -3 becomes 0xFFFD0000 and -32768 becomes 0x80000000, the latter the same as a continuation
    // cell that holds nothing.
    return std::vector<Cell>{Ev(P, 0x20, 0), Continuation(), {0x80000000u | (static_cast<uint32_t>(static_cast<uint16_t>(word)) << 16), 0}};
  };
  std::vector<Cell> cells;
  for (int16_t w : {int16_t{-32763}, int16_t{-3}, int16_t{-32768}}) {
    std::vector<Cell> l = launch(w);
    cells.insert(cells.end(), l.begin(), l.end());
  }
  int32_t n = NewSeqWith(cells);
  RestoreEventOrder(Events(n), Ptr32{0});
  std::vector<Cell> expected;
  // Larger words come first: -3, then -32763, then -32768. From the input order only the first two
  // launches have to change places.
  for (int16_t w : {int16_t{-3}, int16_t{-32763}, int16_t{-32768}}) {
    std::vector<Cell> l = launch(w);
    expected.insert(expected.end(), l.begin(), l.end());
  }
  EXPECT_EQ(Cells(n), expected);
}

}  // namespace
}  // namespace orvandel::testing
