// The view of a score symbol event's cells: each field at its offset from
// the head cell, its width and sign, and no other byte touched.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "score/model/score_symbol_cells.h"
#include "tests/song/record_layout_support.h"

namespace orvandel::testing {
namespace {

// Five cells: the head, the offsets cell and the three point cells.
constexpr uint32_t kCellsBytes = 30;

TEST(ScoreSymbolCellsTest, TheWrittenFieldsSitAtTheirOffsets) {
  ExpectFieldLayout(
      {
          LAYOUT_FIELD(ScoreSymbolCellsRef, SecondDataByte, 4, 1, 0xC3),
          LAYOUT_FIELD(ScoreSymbolCellsRef, XOffset, 6, 2, -15694),
          LAYOUT_FIELD(ScoreSymbolCellsRef, YOffset, 10, 2, -15694),
      },
      kCellsBytes, 6);
}

TEST(ScoreSymbolCellsTest, TheSizeDeltaAndThePlacementAreSingleBytes) {
  host::Addr32 a = host::SpaceAlloc(kCellsBytes, true);
  ASSERT_NE(a, 0u);
  ScoreSymbolCellsRef cells(a);
  host::Store8(a, 8, 0xF9);
  EXPECT_EQ(cells.SizeDelta(), -7) << "signed";
  host::Store8(a, 8, 0x05);
  EXPECT_EQ(cells.SizeDelta(), 5);

  std::memset(host::HostPtr(a), 0x5A, kCellsBytes);
  cells.SetPlacement(0x81);
  for (uint32_t i = 0; i < kCellsBytes; ++i) EXPECT_EQ(host::Load8(a, i), i == 15 ? 0x81 : 0x5A) << i;
  host::SpaceFree(a);
}

TEST(ScoreSymbolCellsTest, ShapePointsReadTheirCellsPlainOrBiased) {
  host::Addr32 a = host::SpaceAlloc(kCellsBytes, true);
  ASSERT_NE(a, 0u);
  ScoreSymbolCellsRef cells(a);
  struct Case {
    int k;
    uint16_t x, y;       // the cell's words at 0 and 4
    int plainX, plainY;  // read as signed words
    int slurX, slurY;    // bits 0-14 less 0x4000
  };
  const std::vector<Case> cases = {
      {0, 0x4010, 0x3FF0, 0x4010, 0x3FF0, 16, -16},
      {1, 0xC010, 0xBFF0, -16368, -16400, 16, -16},  // bit 15 is not part of a slur's offset
      {2, 0x0000, 0x7FFF, 0, 0x7FFF, -0x4000, 0x3FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.k);
    std::memset(host::HostPtr(a), 0x5A, kCellsBytes);
    const uint32_t cell = 6 * (2 + static_cast<uint32_t>(c.k));
    host::Store16(a, cell, c.x);
    host::Store16(a, cell + 4, c.y);
    EXPECT_EQ(cells.PointX(c.k), c.plainX);
    EXPECT_EQ(cells.PointY(c.k), c.plainY);
    EXPECT_EQ(cells.SlurPointX(c.k), c.slurX);
    EXPECT_EQ(cells.SlurPointY(c.k), c.slurY);
  }
  host::SpaceFree(a);
}

}  // namespace
}  // namespace orvandel::testing
