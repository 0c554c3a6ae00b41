/*
 * Turns a bank number into channel messages by a numbered method, sends them, and finds the bank
 * again from sent controllers. BankSelectMessages is the one place that knows the methods:
 * ExpandBankSelect sends its result, and FindBankNumber compares its result for one bank after
 * another. Sending reuses the caller's event cell for each message, so whatever is needed from the
 * cell is read before the first send.
 */
#include "song/bank_select.h"

#include <algorithm>
#include <iterator>

#include "song/event_cell.h"

namespace orvandel {
namespace {

// Banks 0 to 4 share programs 123 to 127 in this order; from bank 5 on the program is 127 - bank,
// so bank 5 gives 122 and no program is used twice.
constexpr uint8_t kMethod4Programs[] = {126, 123, 125, 127, 124};
// The two tables of a method are read at the same index, so they must stay equally long and in
// step: bank 3 of method 10 is controller 0 = 81 with controller 32 = 2.
constexpr uint8_t kMethod10Bank0[] = {80, 81, 81, 81, 82, 83, 84, 84};
constexpr uint8_t kMethod10Bank32[] = {0, 0, 1, 2, 0, 0, 0, 1};
constexpr uint8_t kMethod11Bank0[] = {80, 81, 81, 81, 81, 82, 83, 84, 84};
constexpr uint8_t kMethod11Bank32[] = {0, 0, 1, 2, 3, 0, 0, 0, 1};
constexpr uint8_t kMethod13Bank0[] = {80, 81, 81, 81, 81, 81, 82, 84, 84};
constexpr uint8_t kMethod13Bank32[] = {0, 0, 1, 2, 3, 4, 0, 0, 1};

// Banks 0 to 43 keep controller 0 at 0 and vary controller 32. Bank 44 gives 64 and 0, bank 48
// gives 63 and 1.
constexpr uint8_t kMethod12Bank0[62] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 126, 127, 63,
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
};
constexpr uint8_t kMethod12Bank32[62] = {
    0, 1, 3, 6, 8, 12, 14, 16, 17, 18, 19, 20, 24, 25, 27, 28,
    32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 64, 65, 66,
    67, 68, 69, 70, 71, 72, 96, 97, 98, 99, 100, 101, 0, 0, 0, 0,
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 64, 65,
};

constexpr uint8_t kMethod14Bank0[74] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 126,
    127, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
    63, 63, 63, 63, 63, 63, 63, 63, 63, 63,
};
// The last four values are not in rising order: bank 71 gives 66 and bank 72 gives 65. Sorting
// them would change which bank is sent.
constexpr uint8_t kMethod14Bank32[74] = {
    0, 1, 3, 6, 8, 12, 14, 16, 17, 18, 19, 20, 24, 25, 26, 27,
    28, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 45, 64, 65,
    66, 67, 68, 69, 70, 71, 72, 73, 96, 97, 98, 99, 100, 101, 0, 0,
    0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
    15, 16, 17, 18, 19, 20, 64, 66, 65, 67,
};

// Collects the messages of one expansion.
struct Messages {
  int channel;
  int count = 0;
  BankMessage* out;
  void Controller(int number, int value) {
    // The limit matches the three places of the caller's array; a further message would be
    // dropped. Controller 32 with value 5 is packed as 0x2005.
    if (count < 3)
      out[count++] = {static_cast<uint8_t>(0xB0 | channel), static_cast<uint16_t>(number << 8 | (value & 0xFF))};
  }
  void Program(int value) {
    if (count < 3) out[count++] = {static_cast<uint8_t>(0xC0 | channel), static_cast<uint16_t>(value & 0xFF)};
  }
  void Tables(int bank, int size, const uint8_t* table0, const uint8_t* table32) {
    if (bank < size) {
      Controller(0, table0[bank]);
      Controller(32, table32[bank]);
    } else {
      // A bank past the tables is sent as controller 32 alone: bank 62 of method 12 gives one
      // message with value 62.
      Controller(32, bank);
    }
  }
};

}  // namespace

int BankSelectMessages(int method, int channel, int bank, BankMessage out[3]) {
  // Channel and bank are masked first, so the table lookups below never see a negative index.
  Messages m{channel & 0x0F, 0, out};
  int b = bank & 0x7F;
  switch (method) {
    case 0:
      m.Controller(0, 0);
      m.Controller(32, b);
      break;
    case 1:
      m.Controller(0, b);
      m.Controller(32, 0);
      break;
    case 2:
      m.Controller(32, b);
      break;
    case 3:
      m.Controller(0, b);
      break;
    case 4:
      m.Program(b <= 4 ? kMethod4Programs[b] : 127 - b);
      break;
    case 5:
      m.Controller(32, b + 32);
      break;
    case 6:
      m.Controller(0, b + 80);
      m.Controller(32, 0);
      break;
    case 7:
      m.Program(b + 100);
      break;
    case 8:
      m.Program(b + 117);
      break;
    case 9:
      // The program change stands between two controller 31 messages, which makes this the one
      // method that fills all three places; their order must be kept.
      m.Controller(31, 64);
      m.Program(b);
      m.Controller(31, 0);
      break;
    case 10:
      if (b <= 7) {
        m.Controller(0, kMethod10Bank0[b]);
        m.Controller(32, kMethod10Bank32[b]);
      } else {
        // Continues above the table: bank 7 ends with 84, bank 8 gives 85.
        m.Controller(0, b + 77);
        m.Controller(32, 0);
      }
      break;
    case 11:
      m.Controller(0, kMethod11Bank0[std::min(b, 8)]);
      // From bank 8 on controller 0 stays at 84 and controller 32 counts up: bank 8 gives 1 from
      // the table, bank 9 gives 9 - 7 = 2.
      m.Controller(32, b <= 8 ? kMethod11Bank32[b] : b - 7);
      break;
    case 12:
      m.Tables(b, static_cast<int>(std::size(kMethod12Bank0)), kMethod12Bank0, kMethod12Bank32);
      break;
    case 13:
      m.Controller(0, kMethod13Bank0[std::min(b, 8)]);
      m.Controller(32, b <= 8 ? kMethod13Bank32[b] : b - 7);
      break;
    case 14:
      m.Tables(b, static_cast<int>(std::size(kMethod14Bank0)), kMethod14Bank0, kMethod14Bank32);
      break;
    default:
      m.Controller(32, b);
      break;
  }
  return m.count;
}

namespace {

void SendMessage(const BankMessage& message, host::Addr32 event, host::Addr32 destination, BankSend send,
                 void* context) {
  EventCellRef cell(event);
  // Only status and data are written, so the cell's other fields go out with every message as the
  // caller set them.
  cell.SetStatus(message.status);
  cell.SetData(message.data);
  send(event, destination, context);
}

}  // namespace

void ExpandBankSelect(int method, host::Addr32 event, host::Addr32 destination, BankSend send, void* context) {
  if (!event || !send) return;
  EventCellRef cell(event);
  BankMessage messages[3];
  int n = BankSelectMessages(method, cell.Status() & 0x0F, cell.Data() & 0x7F, messages);
  for (int i = 0; i < n; ++i) SendMessage(messages[i], event, destination, send, context);
}

void ExpandFromTables(int count, const uint8_t* table0, const uint8_t* table32, host::Addr32 event,
                      host::Addr32 destination, BankSend send, void* context) {
  if (!event || !send) return;
  EventCellRef cell(event);
  // Bank and channel are copied out here because the first message overwrites the cell they come
  // from.
  int bank = cell.Data() & 0x7F;
  if (bank < count && table0 && table32) {
    uint8_t channel = cell.Status() & 0x0F;
    SendMessage({static_cast<uint8_t>(0xB0 | channel), static_cast<uint16_t>(table0[bank])}, event, destination, send,
                context);
    SendMessage({static_cast<uint8_t>(0xB0 | channel), static_cast<uint16_t>(32 << 8 | table32[bank])}, event,
                destination, send, context);
    return;
  }
  send(event, destination, context);
}

int FindBankNumber(int method, host::Addr32 event) {
  if (!event) return -1;
  EventCellRef first(event);
  EventCellRef second = first.Next(1);
  if ((second.Status() & 0xF0) != 0xB0) return -1;
  // The selection bit is no part of the value.
  uint16_t want1 = first.Data() & 0x7FFF;
  uint16_t want2 = second.Data() & 0x7FFF;
  int channel = first.Status() & 0x0F;
  // Tries the banks in rising order, so the lowest match is answered. The data words already
  // contain the controller number, so controller and value are compared in one step.
  for (int bank = 0; bank <= 62; ++bank) {
    BankMessage m[3];
    int n = BankSelectMessages(method, channel, bank, m);
    if (n == 0 || m[0].data != want1) continue;
    // Methods with a single message are matched by the first data word; the second cell then only
    // has to be a controller.
    if (n >= 2 && m[1].data != want2) continue;
    return bank;
  }
  return -1;
}

}  // namespace orvandel
