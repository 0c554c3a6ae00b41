/*
 * Scales integers through a product twice as wide as the operands, so that just the final quotient
 * can go out of range, and keeps one process-wide random generator in an atomic seed that threads
 * step without a lock.
 */
#include "host/kernel/arith.h"

#include <atomic>
#include <cstdint>
#include <limits>

namespace host {
namespace {
std::atomic<uint32_t> randSeed{1};
}

long long MulDiv64(long long a, long long b, long long c) {
  if (c == 0) return 0;
  __int128 p = static_cast<__int128>(a) * b;
  bool negative = (p < 0) != (c < 0);
  __int128 ap = p < 0 ? -p : p;
  __int128 ac = c < 0 ? -static_cast<__int128>(c) : c;
  // Adding half the divisor to the magnitude rounds halves away from zero: 7 * 1 / 2 gives (7 + 1)
  // / 2 = 4, and -7 gives -4.
  __int128 q = (ap + ac / 2) / ac;
  return static_cast<long long>(negative ? -q : q);
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  int64_t product = static_cast<int64_t>(a) * b;
  int64_t divisor = c;
  int64_t quotient = product / divisor;
  int64_t remainder = product % divisor;
  // |remainder| < |divisor| <= 2^31, so doubling it cannot overflow.
  int64_t twice = remainder < 0 ? -2 * remainder : 2 * remainder;
  int64_t magnitude = divisor < 0 ? -divisor : divisor;
  // The sign comes from the operands because the truncated quotient may be 0: -1 * 1 / 2 truncates
  // to 0 and must become -1.
  if (twice >= magnitude) quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
  if (quotient > std::numeric_limits<int32_t>::max() || quotient < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int>(quotient);
}

int rand() {
  uint32_t seed = randSeed.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    // A failed exchange reloads seed, so the step is recomputed from the value another thread
    // stored. From seed 1 next is 2745024, and the result is 41.
    next = seed * 214013u + 2531011u;
  } while (!randSeed.compare_exchange_weak(seed, next, std::memory_order_relaxed));
  return static_cast<int>((next >> 16) & 0x7FFF);
}

void srand(unsigned seed) { randSeed.store(seed, std::memory_order_relaxed); }

}  // namespace host
