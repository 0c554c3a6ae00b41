// Surface pixels: every pixel defined from the start, copies independent,
// and a black surface that costs no page until it is drawn.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

#include "host/gdi/surface.h"

namespace host {
namespace {

struct FillCase {
  const char* name;
  int width, height;
  uint32_t fill;
  size_t pixels;
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SurfaceFillTest : public ::testing::TestWithParam<FillCase> {};

TEST_P(SurfaceFillTest, EveryPixelHoldsTheFill) {
  const FillCase& c = GetParam();
  Surface s(c.width, c.height, c.fill);
  ASSERT_EQ(s.pixels.size(), c.pixels);
  EXPECT_EQ(s.pixels.empty(), c.pixels == 0);
  size_t others = 0;
  for (uint32_t p : s.pixels) others += p != c.fill;
  EXPECT_EQ(others, 0u);
  if (c.pixels) {
    EXPECT_EQ(s.At(0, 0), c.fill);
    EXPECT_EQ(s.At(s.width - 1, s.height - 1), c.fill);
  }
}

INSTANTIATE_TEST_SUITE_P(Fills, SurfaceFillTest,
                         ::testing::Values(FillCase{"Black", 7, 5, 0x000000, 35},
                                           FillCase{"White", 7, 5, 0xFFFFFF, 35},
                                           FillCase{"Teal", 1, 1, 0x008080, 1},
                                           FillCase{"LargeBlack", 1280, 1024, 0x000000, 1280u * 1024u},
                                           FillCase{"LargeWhite", 1280, 1024, 0xFFFFFF, 1280u * 1024u},
                                           FillCase{"NoWidth", 0, 5, 0xFFFFFF, 0},
                                           FillCase{"NegativeHeight", 5, -3, 0x000000, 0}),
                         [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

TEST(SurfaceTest, TheDefaultFillIsWhite) {
  Surface s(3, 2);
  for (uint32_t p : s.pixels) EXPECT_EQ(p, 0xFFFFFFu);
  Surface none;
  EXPECT_EQ(none.width, 0);
  EXPECT_TRUE(none.pixels.empty());
  EXPECT_EQ(none.pixels.data(), nullptr);
}

TEST(SurfaceTest, CopiesAreEqualAndIndependent) {
  Surface a(4, 3, 0);
  a.At(1, 2) = 0x123456;
  Surface b = a;
  EXPECT_EQ(b.pixels, a.pixels);
  EXPECT_NE(b.pixels.data(), a.pixels.data());
  b.At(1, 2) = 0xABCDEF;
  EXPECT_EQ(a.At(1, 2), 0x123456u);
  EXPECT_FALSE(b.pixels == a.pixels);
  a = b;
  EXPECT_EQ(a.At(1, 2), 0xABCDEFu);
  EXPECT_EQ(a.pixels, b.pixels);
  // Assigning a surface to itself keeps it.
  Surface& same = a;
  a = same;
  EXPECT_EQ(a.At(1, 2), 0xABCDEFu);
  // Sizes differ: not equal even where the shorter one matches.
  Surface c(4, 2, 0);
  EXPECT_FALSE(c.pixels == a.pixels);
  EXPECT_EQ(Surface().pixels, Surface(0, 0).pixels);
}

TEST(SurfaceTest, MovingHandsThePixelsOver) {
  Surface a(5, 5, 0x00FF00);
  const uint32_t* data = a.pixels.data();
  Surface b = std::move(a);
  EXPECT_EQ(b.pixels.data(), data);
  EXPECT_EQ(b.At(4, 4), 0x00FF00u);
  Surface c(2, 2, 0);
  c = std::move(b);
  EXPECT_EQ(c.pixels.data(), data);
  EXPECT_EQ(c.pixels.size(), 25u);
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// A black screen-sized surface is zeroed pages: making it touches (almost)
// none of its 1280 pages, and reading it gives zeros.  So it stays after
// large surfaces drawn and freed before it (which lead the C allocator to
// keep such blocks in its heap, where calloc clears them by hand).
TEST(SurfaceTest, ABlackSurfaceTouchesNoPageUntilDrawn) {
  constexpr long kPages = 1280L * 1024 * 4 / 4096;
  for (int i = 0; i < 3; ++i) {
    Surface drawn(1280, 1024, 0x123456);
    EXPECT_EQ(drawn.At(1279, 1023), 0x123456u);
  }
  long before = MinorFaults();
  Surface black(1280, 1024, 0);
  long made = MinorFaults() - before;
  EXPECT_LT(made, kPages / 4) << "faults while making a black surface";
  EXPECT_EQ(black.At(640, 512), 0u);
  EXPECT_EQ(black.At(1279, 1023), 0u);
}

}  // namespace
}  // namespace host
