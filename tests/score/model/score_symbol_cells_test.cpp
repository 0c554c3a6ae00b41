// The view of a score symbol event's cells: each field at its offset from
// the head cell, its width and sign, and no other byte touched.
#include <gtest/gtest.h>

#include <algorithm>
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

// A slur's and a hairpin's cells as the palette's templates write them
// (behind the head and the length cell): each reading at its bytes.
TEST(ScoreSymbolCellsTest, TheTemplatesShapeCellsReadAsTheirPointsAndControls) {
  host::Addr32 a = host::SpaceAlloc(kCellsBytes, true);
  ASSERT_NE(a, 0u);
  ScoreSymbolCellsRef cells(a);
  auto put = [a](uint32_t k, uint32_t word, uint16_t data) {
    host::Store32(a, 6 * k, word);
    host::Store16(a, 6 * k + 4, data);
  };
  // The slur bending down: start 0, 0; controls at 384 and 16000 of 16384,
  // one space down; end 0, 0.
  put(2, 0xC0000180u, 0xFFF0);
  put(3, 0xC0003E80u, 0xFFF0);
  put(4, 0xC0000000u, 0);
  EXPECT_EQ(cells.SlurPointX(0), 0);
  EXPECT_EQ(cells.SlurPointY(0), 0);
  EXPECT_EQ(cells.SlurPointX(1), 0);
  EXPECT_EQ(cells.SlurPointY(1), 0);
  EXPECT_EQ(cells.SlurControlPlace(0), 384);
  EXPECT_EQ(cells.SlurControlPlace(1), 16000);
  EXPECT_EQ(cells.SlurControlHeight(0), -16);
  EXPECT_EQ(cells.SlurControlHeight(1), -16);
  // The hairpin: start and end 0, 0, opening 8.
  put(2, 0x80000000u, 0);
  put(3, 0x80080000u, 0);
  EXPECT_EQ(cells.HairpinPointX(0), 0);
  EXPECT_EQ(cells.HairpinPointY(1), 0);
  EXPECT_EQ(cells.HairpinOpening(), 8);
  host::SpaceFree(a);
}

TEST(ScoreSymbolCellsTest, ShapePointsReadTheirBytesPlainOrBiased) {
  host::Addr32 a = host::SpaceAlloc(kCellsBytes, true);
  ASSERT_NE(a, 0u);
  ScoreSymbolCellsRef cells(a);
  struct Case {
    const char* what;
    uint32_t at;     // byte offset from the head
    uint16_t value;  // the 16-bit word there
    int (*read)(const ScoreSymbolCellsRef&);
    int expected;
  };
  const Case cases[] = {
      {"slur start x: cell 2's high half, biased", 14, 0xC010, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurPointX(0); }, 16},
      {"bit 15 is not part of it", 14, 0x4010, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurPointX(0); }, 16},
      {"slur start y: cell 3's high half, biased", 20, 0xBFF0, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurPointY(0); }, -16},
      {"slur end x: cell 4's low half", 24, 0xFFE0, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurPointX(1); }, -32},
      {"slur end y: cell 4's data", 28, 0x0030, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurPointY(1); }, 48},
      {"first control place: cell 2's low half", 12, 0x0180, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurControlPlace(0); }, 384},
      {"second control place: cell 3's low half", 18, 0x3E80, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurControlPlace(1); }, 16000},
      {"first control height: cell 2's data", 16, 0xFFF0, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurControlHeight(0); }, -16},
      {"second control height: cell 3's data", 22, 0x0010, [](const ScoreSymbolCellsRef& c) -> int { return c.SlurControlHeight(1); }, 16},
      {"hairpin start x: cell 2's low half", 12, 0xFFF8, [](const ScoreSymbolCellsRef& c) -> int { return c.HairpinPointX(0); }, -8},
      {"hairpin start y: cell 2's data", 16, 0x0050, [](const ScoreSymbolCellsRef& c) -> int { return c.HairpinPointY(0); }, 80},
      {"hairpin end x: cell 3's low half", 18, 0x0020, [](const ScoreSymbolCellsRef& c) -> int { return c.HairpinPointX(1); }, 32},
      {"hairpin end y: cell 3's data", 22, 0xFFA0, [](const ScoreSymbolCellsRef& c) -> int { return c.HairpinPointY(1); }, -96},
      {"hairpin opening: cell 3's high half", 20, 0x800C, [](const ScoreSymbolCellsRef& c) -> int { return c.HairpinOpening(); }, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(host::HostPtr(a), 0, kCellsBytes);
    // Cleared cells read 0 biased words as -0x4000: give every biased half
    // its zero first, so that only the word under test differs.
    host::Store16(a, 14, 0x4000);
    host::Store16(a, 20, 0x4000);
    const int before = c.read(cells);
    host::Store16(a, c.at, c.value);
    EXPECT_EQ(c.read(cells), c.expected);
    EXPECT_NE(before, c.expected) << "the word under test is the one read";
  }
  host::SpaceFree(a);
}

// Setting a point writes its words and no other byte: a slur's start keeps
// the continuation bits of cells 2 and 3 and is held to what the bias
// holds.
TEST(ScoreSymbolCellsTest, SettingAPointWritesOnlyItsWords) {
  host::Addr32 a = host::SpaceAlloc(kCellsBytes, true);
  ASSERT_NE(a, 0u);
  ScoreSymbolCellsRef cells(a);
  struct Case {
    const char* what;
    bool slur;
    int k, x, y;
    std::vector<uint32_t> written;  // the bytes offsets the call may change
    int readX, readY;
  };
  const Case cases[] = {
      {"slur start", true, 0, -40, 24, {14, 15, 20, 21}, -40, 24},
      {"slur start beyond the bias", true, 0, 0x5000, -0x5000, {14, 15, 20, 21}, 0x3FFF, -0x4000},
      {"slur end", true, 1, 300, -300, {24, 25, 28, 29}, 300, -300},
      {"hairpin start", false, 0, -8, 80, {12, 13, 16, 17}, -8, 80},
      {"hairpin end", false, 1, 32, -96, {18, 19, 22, 23}, 32, -96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::memset(host::HostPtr(a), 0xA5, kCellsBytes);
    if (c.slur) cells.SetSlurPoint(c.k, c.x, c.y);
    else cells.SetHairpinPoint(c.k, static_cast<int16_t>(c.x), static_cast<int16_t>(c.y));
    EXPECT_EQ(c.slur ? cells.SlurPointX(c.k) : cells.HairpinPointX(c.k), c.readX);
    EXPECT_EQ(c.slur ? cells.SlurPointY(c.k) : cells.HairpinPointY(c.k), c.readY);
    for (uint32_t i = 0; i < kCellsBytes; ++i) {
      if (std::find(c.written.begin(), c.written.end(), i) == c.written.end()) {
        EXPECT_EQ(host::Load8(a, i), 0xA5) << "byte " << i;
      }
    }
    if (c.slur && c.k == 0) {
      EXPECT_EQ(host::Load16(a, 14) & 0x8000, 0x8000) << "cell 2 still continues";
      EXPECT_EQ(host::Load16(a, 20) & 0x8000, 0x8000) << "cell 3 still continues";
    }
  }
  // A start point of a cell without the continuation bit leaves it clear.
  std::memset(host::HostPtr(a), 0, kCellsBytes);
  cells.SetSlurPoint(0, 5, -5);
  EXPECT_EQ(host::Load16(a, 14), 0x4005);
  EXPECT_EQ(host::Load16(a, 20), 0x3FFB);
  host::SpaceFree(a);
}

}  // namespace
}  // namespace orvandel::testing
