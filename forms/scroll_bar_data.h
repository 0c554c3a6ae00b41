// The data of a scroll bar item: the 32-bit position at the item's data
// address, the 16-bit thumb size 2 bytes and the signed 32-bit total 6
// bytes before it (little-endian, at any alignment).  An editor window
// keeps its own two bars' data so, and a split window's second pane keeps
// a block of the same layout.
//
// `ScrollBarDataRef` is the only code that knows this layout.  Accessors
// are inline and never allocate.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "host/mem/bytes.h"

namespace orvandel {

class ScrollBarDataRef {
 public:
  // The view of the data whose position lies at `position`.
  explicit ScrollBarDataRef(DataPtr position) : p_(position) {}
  // The view of a block of kBlockBytes bytes laid out as the data.
  static ScrollBarDataRef InBlock(uint8_t* block) { return ScrollBarDataRef(block + kPositionInBlock); }
  static constexpr uint32_t kBlockBytes = 10;

  DataPtr Position() const { return p_; }
  int32_t Value() const { return host::LoadS32(p_); }
  void SetValue(int32_t v) const { host::Store32(p_, static_cast<uint32_t>(v)); }
  int16_t Thumb() const { return host::LoadS16(OffsetData(p_, kThumbBefore)); }
  void SetThumb(int16_t v) const { host::Store16(OffsetData(p_, kThumbBefore), static_cast<uint16_t>(v)); }
  int32_t Total() const { return host::LoadS32(OffsetData(p_, kTotalBefore)); }
  void SetTotal(int32_t v) const { host::Store32(OffsetData(p_, kTotalBefore), static_cast<uint32_t>(v)); }

 private:
  static constexpr int32_t kThumbBefore = -2;
  static constexpr int32_t kTotalBefore = -6;
  static constexpr uint32_t kPositionInBlock = 6;
  DataPtr p_;
};

}  // namespace orvandel
