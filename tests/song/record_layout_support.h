// Layout checks for record views: a table of fields, each with the offset
// and width its record layout gives, a value and the view's setter and
// getter.  For every row the setter must write exactly the field's bytes,
// little-endian, at that offset and touch no other byte of the record; and
// the getter must read back a value written there byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/mem/address_space.h"

namespace orvandel::testing {

struct FieldCase {
  const char* name;
  uint32_t offset;
  uint32_t width;  // 1, 2 or 4
  int64_t value;   // a value of the field's type, every byte distinct from the fill
  void (*set)(host::Addr32 record, int64_t value);
  int64_t (*get)(host::Addr32 record);
};

// The byte every other byte of the record holds while a field is checked.
inline constexpr uint8_t kLayoutFill = 0x5A;

inline std::vector<uint8_t> ExpectedImage(uint32_t recordBytes, const FieldCase& c) {
  std::vector<uint8_t> image(recordBytes, kLayoutFill);
  uint64_t bits = static_cast<uint64_t>(c.value);
  for (uint32_t k = 0; k < c.width; ++k) image[c.offset + k] = static_cast<uint8_t>(bits >> (8 * k));
  return image;
}

// Runs every row against a record of `recordBytes` bytes placed `lead`
// bytes into a block of the 32-bit space (the view gets its address).
inline void ExpectFieldLayout(const std::vector<FieldCase>& cases, uint32_t recordBytes, uint32_t lead = 0) {
  host::Addr32 block = host::SpaceAlloc(lead + recordBytes, true);
  ASSERT_NE(block, 0u);
  host::Addr32 record = block + lead;
  uint8_t* bytes = host::HostPtr(record);
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.offset + c.width, recordBytes);
    std::vector<uint8_t> expected = ExpectedImage(recordBytes, c);

    std::memset(bytes, kLayoutFill, recordBytes);
    c.set(record, c.value);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + recordBytes), expected) << "written by the setter";

    std::memset(bytes, kLayoutFill, recordBytes);
    std::memcpy(bytes + c.offset, expected.data() + c.offset, c.width);
    EXPECT_EQ(c.get(record), c.value) << "read by the getter";
  }
  host::SpaceFree(block);
}

}  // namespace orvandel::testing

// One row: the view type, the field's accessor name (setter Set<Field>),
// its offset and width in the layout, and the value to write.
#define LAYOUT_FIELD(View, Field, offset, width, value)                                                   \
  ::orvandel::testing::FieldCase {                                                                        \
    #Field, offset, width, value,                                                                         \
        [](::host::Addr32 a, int64_t v) { View(a).Set##Field(static_cast<decltype(View(0).Field())>(v)); }, \
        [](::host::Addr32 a) -> int64_t { return View(a).Field(); }                                      \
  }
