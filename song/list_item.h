// The views of a list item and of the masterpointer slot that names it.
//
// Every item of a song's lists begins with a 16-bit field: its size (for an
// event-list item the header length `sevstart`, after which the events
// follow).  In the counted-record list a first field of 0x8000 means the
// size is the distance to the next item.  A slot of a list's masterpointer
// array holds the item's 32-bit address.
//
// These views are the only code that knows those offsets.  They hold a
// 32-bit address: they are invalid after any call that may move memory
// (`ins` or anything that creates, grows or deletes items).  Accessors are
// inline and never allocate.
#pragma once

#include <cstdint>

#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr uint32_t kSlotBytes = 4;
inline constexpr uint16_t kItemSizeIsDistance = 0x8000;  // counted records: the size is the distance

class ListItemRef {
 private:
  static constexpr uint32_t kItemSize = 0;  // i16: size (or header length)

 public:
  explicit ListItemRef(host::Addr32 item) : a_(item) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  int16_t Size() const { return host::LoadS16(a_, kItemSize); }
  // The same field unsigned (to test for 0x8000).
  uint16_t RawSize() const { return host::Load16(a_, kItemSize); }
  void SetSize(int32_t v) const { host::Store16(a_, kItemSize, static_cast<uint32_t>(v)); }

 private:
  host::Addr32 a_;
};

class ListSlotRef {
 private:
  static constexpr uint32_t kSlotItem = 0;  // u32: the item's address

 public:
  explicit ListSlotRef(host::Addr32 slot) : a_(slot) {}
  host::Addr32 Address() const { return a_; }
  explicit operator bool() const { return a_ != 0; }

  host::Addr32 Item() const { return host::Load32(a_, kSlotItem); }
  void SetItem(host::Addr32 item) const { host::Store32(a_, kSlotItem, item); }
  // The slot k slots further on.
  ListSlotRef Next(uint32_t k = 1) const { return ListSlotRef(a_ + k * kSlotBytes); }

 private:
  host::Addr32 a_;
};

}  // namespace orvandel
