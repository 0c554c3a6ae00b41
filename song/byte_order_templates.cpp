/*
 * Runs the byte-order programs over records in host memory, reversing fields in place and stepping
 * an address forward item by item. SwapRecordTo decodes the steps and hands each item to SwapItem,
 * which applies two limits held in file-level state: the block, which stays set until the next
 * SetSwapBlock, and the record end, which each template run replaces and then restores. The
 * address moves on by an item's full size even when the item is left as stored, so later fields
 * keep their offsets.
 */
#include "song/byte_order_templates.h"

#include <algorithm>
#include <utility>

#include "platform/alerts.h"

namespace orvandel {

namespace {

host::Addr32 recordEnd = 0;  // 0: none
host::Addr32 blockBegin = 0;
host::Addr32 blockEnd = 0;

// The end is exclusive, and the sum is taken in 64 bits so that an address near the top of the
// 32-bit range can't wrap round and pass.
bool InBlock(host::Addr32 a, int bytes) {
  if (blockBegin == 0 && blockEnd == 0) return true;
  return a >= blockBegin && uint64_t{a} + static_cast<uint32_t>(bytes) <= blockEnd;
}

void Reverse(host::Addr32 a, int n) {
  uint8_t* p = host::HostPtr(a);
  std::reverse(p, p + n);
}

// One conversion of an item, without the limit check.
void Convert(host::Addr32 a, uint8_t code) {
  // Every case is its own inverse; SwapItem relies on this to undo an item by converting it again.
  switch (code) {
    case 7: Reverse(a, 4); break;
    case 8:
    case 9:
    case 10:
      // The field count comes from the code: 8 gives 2 fields, 10 gives 4.
      for (int i = 0; i < code - 6; ++i) Reverse(a + static_cast<uint32_t>(4 * i), 4);
      break;
    case 11: Reverse(a, 2); break;
    case 12:
    case 13:
    case 14:
      for (int i = 0; i < code - 10; ++i) Reverse(a + static_cast<uint32_t>(2 * i), 2);
      break;
    case 15:
      Reverse(a, 4);
      Reverse(a + 4, 2);
      break;
    default: break;
  }
}

}  // namespace

int SwapItemBytes(uint8_t code) {
  switch (code) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 6: return 4;
    case 7: return 4;
    case 8: return 8;
    case 9: return 12;
    case 10: return 16;
    case 11: return 2;
    case 12: return 4;
    case 13: return 6;
    case 14: return 8;
    case 15: return 6;
    case 16: return 2;
    default: return 1;
  }
}

host::Addr32 SwapItem(host::Addr32 address, uint8_t code) {
  // Codes 0 to 2 are step markers that mean something only to SwapRecordTo, so here they count as
  // unknown too.
  if (code < 3 || code > 16) {
    Alert(1, "[1][unknown Swap Type][Exit]");
    return address + 1;
  }
  int bytes = SwapItemBytes(code);
  if (!InBlock(address, bytes)) return address + static_cast<uint32_t>(bytes);
  if (code == 16) {
    // The size is exchanged before it is read low byte first, so the limit comes out right for a
    // size stored high byte first.
    Reverse(address, 2);
    const uint8_t* p = host::HostPtr(address);
    recordEnd = address + static_cast<uint32_t>(p[0] | p[1] << 8);
  } else {
    Convert(address, code);
  }
  // Past the record end: converted back, left as stored.
  if (recordEnd && uint64_t{address} + static_cast<uint32_t>(bytes) > recordEnd) {
    if (code == 16)
      Reverse(address, 2);
    else
      Convert(address, code);
  }
  return address + static_cast<uint32_t>(bytes);
}

host::Addr32 SwapItems(host::Addr32 address, uint8_t code, int count) {
  for (int i = 0; i < count; ++i) address = SwapItem(address, code);
  return address;
}

host::Addr32 SwapRecordTo(host::Addr32 address, SwapTemplate program, host::Addr32 end) {
  // The new end replaces the outer one rather than narrowing it, and 0 lifts it for this run.
  host::Addr32 saved = std::exchange(recordEnd, end);
  for (const uint8_t* p = program; p && *p;) {
    uint8_t step = *p++;
    if (step == 1) {
      uint8_t code = *p++;
      address = SwapItems(address, code, *p++);
    } else if (step == 2) {
      uint8_t code = *p++;
      // The bytes 0x04, 0x0E give 1038 items.
      int count = p[0] << 8 | p[1];
      p += 2;
      address = SwapItems(address, code, count);
    } else {
      address = SwapItem(address, step);
    }
  }
  recordEnd = saved;
  return address;
}

host::Addr32 SwapRecord(host::Addr32 address, SwapTemplate program) { return SwapRecordTo(address, program, 0); }

host::Addr32 Swap32s(host::Addr32 address, int n) { return SwapItems(address, 7, n); }
host::Addr32 Swap16s(host::Addr32 address, int n) { return SwapItems(address, 11, n); }

host::Addr32 SwapRecordEnd() { return recordEnd; }
void SetSwapRecordEnd(host::Addr32 end) { recordEnd = end; }

void SetSwapBlock(host::Addr32 begin, host::Addr32 end) {
  blockBegin = begin;
  blockEnd = end;
}

// Must decode steps exactly as SwapRecordTo does. Record ends play no part: a code 16 just adds
// its 2 bytes.
int TemplateBytes(SwapTemplate program) {
  int total = 0;
  for (const uint8_t* p = program; p && *p;) {
    uint8_t step = *p++;
    if (step == 1) {
      uint8_t code = *p++;
      total += SwapItemBytes(code) * *p++;
    } else if (step == 2) {
      uint8_t code = *p++;
      total += SwapItemBytes(code) * (p[0] << 8 | p[1]);
      p += 2;
    } else {
      total += SwapItemBytes(step);
    }
  }
  return total;
}

// Steps: 7 w32, 8-10 2-4 x w32, {1, 7, n} n x w32; 11 w16, 12-14 2-4 x w16,
// {1, 11, n} n x w16; 3-6 1-4 bytes, {1, 3, n} n bytes; 15 a cell; 16 the size.
const uint8_t kSongHeaderTemplate[] = {
    7, 14, 8, 11, 10, 8, 6, 1, 7, 8, 7, 6, 1, 7, 15, 1, 3, 96, 1, 7, 11, 1, 11, 6, 4, 1, 3, 6,
    9, 4, 9, 12, 4, 11, 4, 1, 3, 22, 13, 1, 3, 8, 0};
const uint8_t kSequenceTemplate[] = {11, 13, 1, 3, 6, 1, 3, 32, 8, 12, 4, 13, 4, 12, 6, 4, 6, 8,
                                     13, 4, 12, 6, 4, 15, 13, 7, 14, 11, 9, 11, 0};
// 4 + 6 + 4 = 14 bytes.
const uint8_t kTrackEntryTemplate[] = {6, 13, 7, 0};
const uint8_t kStyleHeadTemplate[] = {11, 6, 7, 12, 0};
const uint8_t kStaveEntryTemplate[] = {4, 12, 1, 3, 6, 11, 1, 3, 22, 7, 0};
const uint8_t kInstrumentSetHeadTemplate[] = {11, 4, 14, 11, 1, 3, 26, 12, 11, 4, 7, 0};
const uint8_t kInstrumentSetEntryTemplate[] = {1, 3, 42, 14, 0};
const uint8_t kTextStyleTemplate[] = {11, 4, 14, 11, 1, 3, 70, 13, 4, 12, 7, 0};
const uint8_t kMarkerTemplate[] = {14, 0};
// Code 16 stands first, so the size counts from the record's start: a size of 82 leaves the last
// 20 of the 102 bytes as stored.
const uint8_t kWindowLayoutTemplate[] = {16, 13, 4, 14, 8, 1, 11, 8, 12, 4, 12, 4, 11, 1, 3, 6,
                                         1, 11, 10, 6, 13, 11, 7, 12, 0};
const uint8_t kEnvObjectHeadTemplate[] = {11, 4, 1, 11, 8, 11, 1, 3, 32, 12, 6, 11, 0};

}  // namespace orvandel
