/*
 * Copies the built-in symbol-set blocks into the 32-bit space on demand, turns the stream of glyph
 * records in a block into a table of record addresses, and answers glyph codes from that table.
 * One static structure keeps the addresses and sizes of the copies, and the index builder reads it
 * to learn where a block ends. A block has to be indexed before LookupGlyph finds anything in it;
 * until then its codes give the missing glyph. The index is written into the block itself, so
 * freeing a copy discards its index too.
 */
#include "score/model/symbol_sets.h"

#include <array>
#include <cstring>
#include <span>

#include "platform/alerts.h"
#include "score/model/symbol_set_data.h"
#include "score/model/symbol_set_record.h"

namespace orvandel {

namespace {

// The marks stand where a record's row count would, and being negative they can't be taken for
// one, since a record begins with a positive word.
constexpr int16_t kSymbolMarkNextGroup = -2;
constexpr int16_t kSymbolMarkRepeat = -3;
constexpr int16_t kSymbolMarkEnd = -1;

struct SymbolSetCopies {
  // Address 0 means that no copy exists, either because none was asked for or because the copy
  // failed; the next request then tries again.
  std::array<host::Addr32, kSymbolSetCount> block{};
  std::array<uint32_t, kSymbolSetCount> size{};
  host::Addr32 missing = 0;
};
SymbolSetCopies& SymbolSetCopiesOf() {
  static SymbolSetCopies copies;
  return copies;
}

// The missing glyph: 4 rows of one word, width 4, each row 0x00 0xF0.
constexpr uint8_t kMissingGlyph[] = {4, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x00, 0xF0, 0x00, 0xF0, 0x00, 0xF0, 0x00, 0xF0};

host::Addr32 CopySymbolBytesIntoSpace(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return 0;
  host::Addr32 a = host::SpaceAlloc(static_cast<uint32_t>(bytes.size()));
  if (a) std::memcpy(host::HostPtr(a), bytes.data(), bytes.size());
  return a;
}

// The set number of a block address, or -1.
int SymbolSetOfBlock(host::Addr32 block) {
  // A set without a copy has address 0 here, so a block of 0 would match it; BuildGlyphIndex turns
  // 0 away before asking.
  for (int i = 0; i < kSymbolSetCount; ++i)
    if (SymbolSetCopiesOf().block[static_cast<size_t>(i)] == block) return i;
  return -1;
}

}  // namespace

host::Addr32 SymbolSetAddress(int set) {
  if (set < 0 || set >= kSymbolSetCount) return 0;
  SymbolSetCopies& c = SymbolSetCopiesOf();
  auto i = static_cast<size_t>(set);
  if (!c.block[i]) {
    std::span<const uint8_t> data = SymbolSetData(set);
    c.block[i] = CopySymbolBytesIntoSpace(data);
    c.size[i] = c.block[i] ? static_cast<uint32_t>(data.size()) : 0;
  }
  return c.block[i];
}

bool IsSymbolSetIndexed(int set) {
  if (set < 0 || set >= kSymbolSetCount || !SymbolSetCopiesOf().block[static_cast<size_t>(set)]) return false;
  return SymbolSetRef(SymbolSetCopiesOf().block[static_cast<size_t>(set)]).IndexPointer() != 0;
}

host::Addr32 MissingGlyph() {
  SymbolSetCopies& c = SymbolSetCopiesOf();
  if (!c.missing) c.missing = CopySymbolBytesIntoSpace(kMissingGlyph);
  return c.missing;
}

void BuildGlyphIndex(host::Addr32 block) {
  if (!block) return;
  SymbolSetRef set(block);
  int groups = set.GroupCount();
  if (groups < 0) groups = 0;
  // The block's end: the copy's size for our sets, else its allocation.
  int number = SymbolSetOfBlock(block);
  uint32_t size = number >= 0 ? SymbolSetCopiesOf().size[static_cast<size_t>(number)] : host::SpaceBlockSize(block);
  host::Addr32 end = block + size;
  // A non-zero index pointer is what IsSymbolSetIndexed and LookupGlyph test.
  set.SetIndexPointer(set.GroupTable());
  host::Addr32 array = set.PointerArray();
  if (array >= end) return;
  // The stream starts at the first non-zero word after the pointer array;
  // the array runs up to 4 bytes before it.
  host::Addr32 at = array;
  while (at + 2 <= end && SymbolSetRef::Word(at) == 0) at += 2;
  // With 40 zero bytes before the stream the capacity is 40 / 4 - 1 = 9 slots, and slotEnd lies 4
  // bytes before the first record.
  uint32_t capacity = at - array >= 4 ? (at - array) / 4 - 1 : 0;
  host::Addr32 slotEnd = array + 4 * capacity;
  host::Addr32 slot = array;
  int repeat = 1;
  int pending = 1;  // group 0 begins at the first record
  int started = 0;  // group-table entries written
  // Gives the next `count` groups the current slot as their start. `started` counts on past the
  // table's last entry, so surplus groups are reported without being written.
  auto writeStarts = [&](int count) {
    for (; count > 0; --count, ++started)
      if (started <= groups) set.SetGroupStart(started, slot);
  };
  while (at + 2 <= end) {
    int16_t word = SymbolSetRef::Word(at);
    if (word == kSymbolMarkEnd) break;
    // Each repeat mark adds one more slot for the next record: two marks in a row put the same
    // address into three slots.
    if (word == kSymbolMarkRepeat) {
      ++repeat;
      at += 2;
      continue;
    }
    // The start is written when the next record arrives. For record, mark, mark, record, groups 1
    // and 2 both start at slot 1, which leaves group 1 empty.
    if (word == kSymbolMarkNextGroup) {
      ++pending;
      at += 2;
      continue;
    }
    if (word <= 0 || at + 12 > end) break;  // no record can start here
    uint32_t bytes = SymbolSetRef::RecordSize(at);
    if (!bytes || at + bytes > end) break;
    for (int r = 0; r < repeat; ++r) {
      if (pending) {
        writeStarts(pending);
        pending = 0;
      }
      // When the array is full the walk still goes on, so that later group marks are counted.
      if (slot < slotEnd) {
        SymbolSetRef::SetSlot(slot, at);
        slot += 4;
      }
    }
    repeat = 1;
    at += bytes;
  }
  // Groups begun but still empty at the end, then the bound of the last.
  int begun = started + pending;
  writeStarts(pending);
  if (started <= groups) set.SetGroupStart(started, slot);
  // Groups the stream never began get equal start and end, so lookups in them give the missing
  // glyph.
  for (int g = started + 1; g <= groups; ++g) set.SetGroupStart(g, slot);
  if (begun > groups) FormatAlert(1, "[1][Symbol error|%, %, %][OK]", set.DesignSize(), begun, groups);
}

void IndexAllSymbolSets() {
  for (int set = 0; set < kSymbolSetCount; ++set) {
    host::Addr32 block = SymbolSetAddress(set);
    if (block && !IsSymbolSetIndexed(set)) BuildGlyphIndex(block);
  }
}

host::Addr32 LookupGlyph(host::Addr32 block, uint16_t code) {
  if (!block) return MissingGlyph();
  SymbolSetRef set(block);
  if (!set.IndexPointer()) return MissingGlyph();
  // The group byte is read as signed, so codes from 0x8000 up are negative and rejected. Code
  // 0x0205 is group 2, index 5: the slot 20 bytes after the group's start.
  int group = static_cast<int8_t>(code >> 8);
  if (group < 0 || group >= set.GroupCount()) return MissingGlyph();
  host::Addr32 first = set.GroupStart(group), next = set.GroupStart(group + 1);
  host::Addr32 slot = first + 4u * (code & 0xFFu);
  if (!first || slot >= next) return MissingGlyph();
  host::Addr32 record = SymbolSetRef::Slot(slot);
  return record ? record : MissingGlyph();
}

void FreeSymbolSetsForTesting() {
  SymbolSetCopies& c = SymbolSetCopiesOf();
  for (host::Addr32& b : c.block) {
    if (b) host::SpaceFree(b);
    b = 0;
  }
  c.size = {};
  if (c.missing) host::SpaceFree(c.missing);
  c.missing = 0;
}

}  // namespace orvandel
