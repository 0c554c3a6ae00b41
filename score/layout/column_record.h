// The column record of the linear view's column table (10 bytes: width,
// position, x), read and written only through ColumnRef.  The table is a
// run of records in rising position ended by a record of position
// 0x7F000000 and a zero word.  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"

namespace orvandel {

inline constexpr uint32_t kColumnSize = 10;
inline constexpr int32_t kColumnTableEnd = 0x7F000000;
inline constexpr uint32_t kColumnTableGrowth = 4096;

// One column record of the window's layout block.
class ColumnRef {
 public:
  explicit ColumnRef(host::Addr32 a) : a_(a) {}
  static ColumnRef At(host::Addr32 begin, int i) { return ColumnRef(begin + kColumnSize * static_cast<uint32_t>(i)); }
  uint16_t Width() const { return host::Load16(a_, kWidth); }
  void SetWidth(uint16_t v) const { host::Store16(a_, kWidth, v); }
  int32_t Position() const { return host::LoadS32(a_, kPosition); }
  void SetPosition(int32_t v) const { host::Store32(a_, kPosition, static_cast<uint32_t>(v)); }
  int32_t X() const { return host::LoadS32(a_, kX); }
  void SetX(int32_t v) const { host::Store32(a_, kX, static_cast<uint32_t>(v)); }
  // The zero word behind the table's end record.
  void SetZeroWordBehind() const { host::Store16(a_, kColumnSize, 0); }

 private:
  static constexpr uint32_t kWidth = 0;     // u16, layout units
  static constexpr uint32_t kPosition = 2;  // i32
  static constexpr uint32_t kX = 6;         // i32, layout units
  host::Addr32 a_;
};

}  // namespace orvandel
