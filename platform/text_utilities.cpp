#include "platform/text_utilities.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <cstring>

#include "host/kernel/text_case.h"

namespace orvandel {
namespace {

// The value and the divisor are 64-bit; a digit that would take either
// beyond 64 bits is ignored.  The product with the scale is formed in 128
// bits.
constexpr uint64_t kTenfoldLimit = (UINT64_MAX - 9) / 10;
__extension__ typedef unsigned __int128 Wide;

}  // namespace

int FindTextNoCase(const Text& needle, const Text& text) {
  const char* n = needle.Get();
  const char* t = text.Get();
  if (!n || !*n) return 0;
  if (!t) return -1;
  const size_t nl = std::strlen(n), tl = std::strlen(t);
  if (nl > tl) return -1;
  for (size_t at = 0; at + nl <= tl; ++at) {
    size_t i = 0;
    while (i < nl && host::ToUpper1252(static_cast<unsigned char>(t[at + i])) ==
                         host::ToUpper1252(static_cast<unsigned char>(n[i])))
      ++i;
    if (i == nl) return static_cast<int>(at);
  }
  return -1;
}

int32_t ParseScaledDecimal(const char* text, int32_t scale) {
  if (!text) return 0;
  uint64_t value = 0, divisor = 1;
  bool negative = false, digitSeen = false, fraction = false;
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      digitSeen = true;
      // Digits that would take the value (or the divisor) beyond what the
      // arithmetic below holds are ignored.
      if (value <= kTenfoldLimit && (!fraction || divisor <= kTenfoldLimit)) {
        value = value * 10 + static_cast<uint64_t>(c - '0');
        if (fraction) divisor *= 10;
      }
    } else if (c == ',' || c == '.') {
      if (fraction) break;
      fraction = true;
    } else if (c == '-') {
      if (digitSeen) break;
      negative = true;
    }
  }
  const bool negativeScale = scale < 0;
  const uint64_t magnitude = negativeScale ? static_cast<uint64_t>(-static_cast<int64_t>(scale))
                                           : static_cast<uint64_t>(scale);
  Wide result = (static_cast<Wide>(magnitude) * value + divisor / 2) / divisor;
  if (result > 0x7FFFFFFFULL) result = 0x7FFFFFFFULL;
  int64_t signedResult = static_cast<int64_t>(result);
  if (negative != negativeScale) signedResult = -signedResult;
  return static_cast<int32_t>(signedResult);
}

int32_t ApproxDistance(int32_t a, int32_t b) {
  // Magnitudes in 64 bits: |INT32_MIN| and the squares below fit.
  int64_t big = std::llabs(static_cast<int64_t>(a)), small = std::llabs(static_cast<int64_t>(b));
  if (small == 0) return static_cast<int32_t>(big > 0x7FFFFFFF ? 0x7FFFFFFF : big);
  if (big == 0) return static_cast<int32_t>(small > 0x7FFFFFFF ? 0x7FFFFFFF : small);
  if (big < small) std::swap(big, small);
  const int64_t d = big + ((13 * small) >> 5);
  const int64_t refined = d + (big * big + small * small - d * d) / (2 * d);
  return static_cast<int32_t>(refined > 0x7FFFFFFF ? 0x7FFFFFFF : refined);
}

}  // namespace orvandel
