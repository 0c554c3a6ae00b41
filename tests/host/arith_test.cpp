#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "host/kernel/arith.h"

namespace host {
namespace {

struct MulDivCase {
  int a, b, c, want;
};

TEST(MulDivTest, RoundsHalvesAwayFromZeroAndReportsOverflow) {
  const MulDivCase cases[] = {
      {10, 10, 3, 33},       // 33.33 down
      {20, 10, 3, 67},       // 66.67 up
      {1, 1, 2, 1},          // +0.5 away from zero
      {-1, 1, 2, -1},        // -0.5 away from zero
      {3, 1, 2, 2},          // 1.5
      {-3, 1, 2, -2},        // -1.5
      {3, -1, 2, -2},        // negative factor
      {3, 1, -2, -2},        // negative divisor
      {-3, -1, -2, -2},      // three signs
      {-3, 1, -2, 2},        // two negatives
      {5, 1, 4, 1},          // 1.25
      {7, 1, 4, 2},          // 1.75
      {-5, 1, 4, -1},        // -1.25
      {-7, 1, 4, -2},        // -1.75
      {1, 1, 3, 0},
      {2, 1, 3, 1},
      {0, 12345, 7, 0},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the 64-bit product does not overflow
      {INT_MIN, 1, 1, INT_MIN},
      {65536, 65536, 2, -1},       // 2^31: one beyond the range
      {65536, 65536, -2, INT_MIN},  // -2^31 still fits
      {INT_MAX, 2, 1, -1},   // overflow
      {INT_MIN, -1, 1, -1},  // 2^31 overflows too
      {INT_MAX, 2, 2, INT_MAX},
      {5, 5, 0, -1},         // zero divisor
      {0, 0, 0, -1},
      {60000000, 10000, 500000, 1200000},
      {1000, 960, 96, 10000},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.want) << t.a << " * " << t.b << " / " << t.c;
  }
}

// The 64-bit form rounds the same way, with products beyond 64 bits.
TEST(MulDivTest, SixtyFourBitFormKeepsTheRounding) {
  struct Case {
    long long a, b, c, expected;
  };
  const Case cases[] = {
      {5, 1, 2, 3},    {-5, 1, 2, -3},  {5, -1, 2, -3}, {7, 3, 4, 5},
      {1, 1, 0, 0},    // no divisor: 0
      {0x7FFFFFFFFFFFLL, 0x100000, 0x100000, 0x7FFFFFFFFFFFLL},  // the product needs 128 bits
      {-3000000000LL, 3000000000LL, 1000000000LL, -9000000000LL},
  };
  for (const Case& c : cases) EXPECT_EQ(MulDiv64(c.a, c.b, c.c), c.expected) << c.a << " " << c.b << " " << c.c;
  for (int a : {-7, -1, 0, 3, 1000}) EXPECT_EQ(MulDiv64(a, 3, 2), MulDiv(a, 3, 2)) << a;
}

TEST(RandTest, ClassicSequenceAfterSeedOne) {
  srand(1);
  std::vector<int> got;
  for (int i = 0; i < 6; ++i) got.push_back(rand());
  EXPECT_EQ(got, (std::vector<int>{41, 18467, 6334, 26500, 19169, 15724}));
}

TEST(RandTest, FollowsTheGeneratorForAnySeedWithinRange) {
  EXPECT_EQ(kRandMax, 32767);
  for (unsigned seed : {0u, 7u, 0xFFFFFFFFu, 123456789u}) {
    srand(seed);
    uint32_t state = seed;
    for (int i = 0; i < 100; ++i) {
      state = state * 214013u + 2531011u;
      int value = rand();
      ASSERT_EQ(value, static_cast<int>((state >> 16) & 0x7FFF)) << "seed " << seed << " step " << i;
      ASSERT_GE(value, 0);
      ASSERT_LE(value, kRandMax);
    }
  }
  // Seeding again restarts the sequence.
  srand(1);
  EXPECT_EQ(rand(), 41);
}

}  // namespace
}  // namespace host
