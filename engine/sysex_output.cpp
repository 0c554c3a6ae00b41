/*
 * Turns the cells of a SysEx event into long MIDI messages. The same walk over the cells runs
 * twice: first without headers, only to count the buffers needed, then, once that many headers are
 * borrowed from the pool, to fill and send them. Both runs must split at the same places, so where
 * to split depends only on the cells and the byte count. A single raw byte skips the walk and
 * takes one header directly.
 */
#include "engine/sysex_output.h"

#include "engine/sysex_headers.h"
#include "song/event_cell.h"
#include "song/event_cells.h"

namespace orvandel {
namespace {

// The bytes one cell gives and whether it ends the message.
struct CellBytes {
  uint8_t bytes[6];
  int count = 0;
  bool last = false;
};

CellBytes BytesOf(host::Addr32 cell) {
  EventCellRef c(cell);
  CellBytes b;
  b.last = (c.Byte(4) & 0x80) != 0;
  if (!IsContinuationWord(c.Word())) {
    b.bytes[0] = c.Status();
    b.bytes[1] = Data1OfWord(c.Data());
    b.bytes[2] = c.Data() & 0x7F;
    b.count = 3;
    return b;
  }
  uint8_t b5 = c.Byte(5);
  // A byte 5 of 0x83 means three data bytes; 0x45, with bit 7 clear, is data itself, so the cell
  // gives all six.
  int n = (b5 & 0x80) ? (b5 & 7) : 6;
  if ((b5 & 0x80) && n > 5) n = 5;  // the sixth byte holds the count, never data
  for (int i = 0; i < n; ++i) b.bytes[i] = c.Byte(static_cast<uint32_t>(i)) & 0x7F;
  b.count = n;
  return b;
}

// Walks the message's cells, splitting it into buffers as they are sent.
// With `headers` null only counts the messages.
int Emit(host::Addr32 event, host::Addr32 listEnd, bool singleCell, host::MIDIHDR** headers, int available) {
  int messages = 0;
  uint32_t used = 0;
  char* out = nullptr;
  auto begin = [&] {
    if (headers) {
      out = messages < available ? headers[messages]->lpData : nullptr;
    }
    used = 0;
  };
  auto finish = [&] {
    if (headers && messages < available) {
      headers[messages]->dwBytesRecorded = used;
      SendLongMessage(headers[messages]);
    }
    ++messages;
    used = 0;
  };
  auto put = [&](uint8_t byte) {
    if (out) out[used] = static_cast<char>(byte);
    ++used;
  };
  begin();
  host::Addr32 cell = event;
  bool first = true;
  for (;;) {
    if (cell + kEventCellSize > listEnd) break;
    // The first cell is exempt from this test, so the walk may start on a continuation cell;
    // later, a cell that is no continuation belongs to the next event.
    if (!first && !IsContinuationWord(EventCellRef(cell).Word())) break;
    CellBytes b = BytesOf(cell);
    // Splits fall between cells, and one byte stays free for the closing 0xF7.
    if (!first && used + static_cast<uint32_t>(b.count) >= kSysExBufferBytes - 1) {
      finish();
      begin();
    }
    for (int i = 0; i < b.count; ++i) put(b.bytes[i]);
    first = false;
    cell += kEventCellSize;
    if (b.last || singleCell) {
      if (b.last) put(0xF7);
      break;
    }
  }
  // Cells that gave no bytes at all make no message, in the count as in the sending.
  if (used > 0) finish();
  return messages;
}

}  // namespace

int SendSysExCells(host::HMIDIOUT handle, host::Addr32 event, host::Addr32 listEnd, bool singleCell) {
  if (!handle || !event || event + kEventCellSize > listEnd) return 0;
  int needed = Emit(event, listEnd, singleCell, nullptr, 0);
  if (needed <= 0 || needed > kSysExHeaderCount) return 0;
  host::MIDIHDR* headers[kSysExHeaderCount];
  for (int i = 0; i < needed; ++i) {
    headers[i] = TakeSysExHeader(handle);
    if (!headers[i]) {
      for (int k = 0; k < i; ++k) ReturnSysExHeader(headers[k]);
      return 0;
    }
  }
  return Emit(event, listEnd, singleCell, headers, needed);
}

bool SendRawByte(host::HMIDIOUT handle, uint8_t byte) {
  host::MIDIHDR* h = TakeSysExHeader(handle);
  if (!h) return false;
  h->lpData[0] = static_cast<char>(byte);
  h->dwBytesRecorded = 1;
  SendLongMessage(h);
  return true;
}

}  // namespace orvandel
