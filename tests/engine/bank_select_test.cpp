// Bank-select methods: the messages each method sends for a bank, the
// table methods, and the bank recovered from a sent controller pair.
#include "song/bank_select.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/mem/global_heap.h"
#include "song/event_cell.h"

namespace orvandel {
namespace {

// These tests write bank-select cells into a small event buffer, run the expansion on it and
// compare the messages it hands to a callback with literal lists. Collect reduces the cell it is
// given to a status and two data bytes and appends them to the Collector passed through the
// context pointer. The last test goes the other way: it writes two neighbouring cells and expects
// the bank number that their pair stands for, or -1.
struct Msg {
  uint8_t status;
  uint8_t data1;  // controller number (0 for a program change)
  uint8_t value;
  bool operator==(const Msg&) const = default;
};

// Lets a failed comparison print the message. The casts to int matter because a stream would write
// uint8_t values as characters.
std::ostream& operator<<(std::ostream& os, const Msg& m) {
  return os << "{" << std::hex << int(m.status) << " " << std::dec << int(m.data1) << " " << int(m.value) << "}";
}

// The low status nibble is channel 3, the same as in the cell that Expand writes, so a match also
// shows that the channel was kept.
Msg Cc(int n, int v) { return {0xB3, static_cast<uint8_t>(n), static_cast<uint8_t>(v)}; }
Msg Pc(int v) { return {0xC3, 0, static_cast<uint8_t>(v)}; }

struct Collector {
  std::vector<Msg> sent;
  host::Addr32 destination = 0;
};

// Reads the cell during the call, so a cell reused for the next message still leaves two separate
// entries. The data word holds the controller in its high byte and the value in its low byte:
// 0x2005 becomes 32 and 5.
void Collect(host::Addr32 event, host::Addr32 destination, void* context) {
  auto* c = static_cast<Collector*>(context);
  EventCellRef cell(event);
  c->destination = destination;
  c->sent.push_back({cell.Status(), static_cast<uint8_t>(cell.Data() >> 8), static_cast<uint8_t>(cell.Data())});
}

class BankSelectTest : public ::testing::Test {
 protected:
  // Room for three cells; the tests themselves write at most the first two.
  void SetUp() override { event = host::GlobalAlloc(host::GPTR, 3 * kEventCellSize); }
  void TearDown() override { host::GlobalFree(event); }

  // A controller-32 cell on channel 3 at a position, with the bank.
  std::vector<Msg> Expand(int method, int bank) {
    // The word carries the position above the low byte and the status, 0xB3, in it.
    EventCellRef(event).Set(0x9600B3, static_cast<uint16_t>(32 << 8 | bank));
    Collector c;
    ExpandBankSelect(method, event, 0x12340, &Collect, &c);
    // With nothing sent there is no destination to check, so the constant is compared with itself
    // and the caller's list comparison decides.
    EXPECT_EQ(c.sent.empty() ? 0x12340u : c.destination, 0x12340u);
    EXPECT_EQ(EventCellRef(event).Word() & 0xFFFFFF00u, 0x960000u) << "the position stays";
    return c.sent;
  }

  host::Addr32 event = 0;
};

TEST_F(BankSelectTest, EveryMethodSendsItsMessages) {
  struct Case {
    int method, bank;
    std::vector<Msg> expected;
  };
  // Several rows sit on both sides of a step. Method 12 sends CC0 0 and CC32 101 for bank 43, CC0
  // 64 and CC32 0 for bank 44, and at bank 62 just controller 32 with the bank itself.
  const Case cases[] = {
      {0, 5, {Cc(0, 0), Cc(32, 5)}},
      {1, 5, {Cc(0, 5), Cc(32, 0)}},
      {2, 5, {Cc(32, 5)}},
      {3, 5, {Cc(0, 5)}},
      {4, 2, {Pc(125)}},
      {4, 0, {Pc(126)}},
      {4, 4, {Pc(124)}},
      {4, 10, {Pc(117)}},
      {5, 5, {Cc(32, 37)}},
      {6, 5, {Cc(0, 85), Cc(32, 0)}},
      {7, 5, {Pc(105)}},
      {8, 5, {Pc(122)}},
      {9, 5, {Cc(31, 64), Pc(5), Cc(31, 0)}},
      {10, 3, {Cc(0, 81), Cc(32, 2)}},
      {10, 7, {Cc(0, 84), Cc(32, 1)}},
      {10, 8, {Cc(0, 85), Cc(32, 0)}},
      {11, 4, {Cc(0, 81), Cc(32, 3)}},
      {11, 8, {Cc(0, 84), Cc(32, 1)}},
      {11, 12, {Cc(0, 84), Cc(32, 5)}},
      {13, 5, {Cc(0, 81), Cc(32, 4)}},
      {13, 6, {Cc(0, 82), Cc(32, 0)}},
      {13, 20, {Cc(0, 84), Cc(32, 13)}},
      {12, 0, {Cc(0, 0), Cc(32, 0)}},
      {12, 43, {Cc(0, 0), Cc(32, 101)}},
      {12, 44, {Cc(0, 64), Cc(32, 0)}},
      {12, 46, {Cc(0, 127), Cc(32, 0)}},
      {12, 59, {Cc(0, 63), Cc(32, 12)}},
      {12, 61, {Cc(0, 63), Cc(32, 65)}},
      {12, 62, {Cc(32, 62)}},
      {14, 14, {Cc(0, 0), Cc(32, 26)}},
      {14, 45, {Cc(0, 0), Cc(32, 101)}},
      {14, 48, {Cc(0, 127), Cc(32, 0)}},
      {14, 69, {Cc(0, 63), Cc(32, 20)}},
      {14, 71, {Cc(0, 63), Cc(32, 66)}},
      {14, 73, {Cc(0, 63), Cc(32, 67)}},
      {14, 74, {Cc(32, 74)}},
      {15, 9, {Cc(32, 9)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "method " << c.method << " bank " << c.bank);
    EXPECT_EQ(Expand(c.method, c.bank), c.expected);
  }
}

TEST_F(BankSelectTest, FromTablesSendsThePairBelowTheCountAndTheEventBeyondIt) {
  const uint8_t t0[] = {10, 11};
  const uint8_t t32[] = {20, 21};
  // Bank 1 is the last index of the two-entry tables, giving 11 and 21.
  EventCellRef(event).Set(0xB3, static_cast<uint16_t>(32 << 8 | 1));
  Collector c;
  ExpandFromTables(2, t0, t32, event, 0, &Collect, &c);
  EXPECT_EQ(c.sent, (std::vector<Msg>{Cc(0, 11), Cc(32, 21)}));
  // Bank 2 equals the count, the first value with no table entry, so the cell goes out as it is.
  EventCellRef(event).Set(0xB3, static_cast<uint16_t>(32 << 8 | 2));
  // Collect appends, so the first pair has to go before the next comparison.
  c.sent.clear();
  ExpandFromTables(2, t0, t32, event, 0, &Collect, &c);
  EXPECT_EQ(c.sent, (std::vector<Msg>{Cc(32, 2)}));
}

TEST_F(BankSelectTest, FindBankNumberReadsTheSentPair) {
  struct Case {
    int method;
    uint16_t first, second;
    uint8_t secondStatus;
    int bank;
  };
  const Case cases[] = {
      {1, 0x0005, 0x2000, 0xB3, 5},            // CC0 = 5, CC32 = 0
      {1, 0x8005, 0xA000, 0xB3, 5},            // selected cells: bit 15 is no part of the value
      {0, 0x0000, 0x2007, 0xB3, 7},            // CC0 = 0, CC32 = 7
      {12, 0x007F, 0x2000, 0xB3, 46},          // the table pair of bank 46
      {6, 0x0055, 0x2000, 0xB3, 5},            // CC0 = 85, CC32 = 0
      {1, 0x0005, 0x2000, 0x93, -1},           // the next cell is no controller
      {1, 0x0050, 0x2000, 0xB3, -1},           // bank 80 lies beyond the search
      {2, 0x2011, 0x0000, 0xB3, 17},           // one message: the second cell is not compared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "method " << c.method << " first " << c.first);
    EventCellRef(event).Set(0x9600B3, c.first);
    EventCellRef(event).Next(1).Set(0x960000u | c.secondStatus, c.second);
    EXPECT_EQ(FindBankNumber(c.method, event), c.bank);
    // The search must leave the first cell's data as it found it, including bit 15 in the 0x8005
    // row.
    EXPECT_EQ(EventCellRef(event).Data(), c.first) << "the data words are restored";
  }
}

}  // namespace
}  // namespace orvandel
