// The platform's arithmetic helpers: MulDiv and the C library's rand/srand
// with their 15-bit generator.
#pragma once

namespace host {

// The largest value of rand(): the platform's 15-bit range, which the
// program scales by.  (The C library's own RAND_MAX is larger.)
inline constexpr int kRandMax = 32767;

// a * b / c with a 64-bit product, rounded half away from zero; -1 when c is
// 0 or the result does not fit 32 bits.
int MulDiv(int a, int b, int c);
// The same over 64-bit operands with a 128-bit product, for arithmetic that
// must not overflow before its own clamps; 0 when c is 0, the quotient cut
// to 64 bits.
long long MulDiv64(long long a, long long b, long long c);

// The classic linear congruential generator: seed = seed * 214013 + 2531011,
// result (seed >> 16) & 0x7FFF.  One generator for the whole process, seeded
// with 1 until srand is called.
int rand();
void srand(unsigned seed);

}  // namespace host
