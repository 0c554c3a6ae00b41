/*
 * Converts between list positions and a script's bar and tick, with the bar length taken from the
 * signature state.
 */
#include "editors/common/script_positions.h"

#include <algorithm>

#include "editors/common/time_axis.h"
#include "song/signature_state.h"

namespace orvandel {
namespace {

constexpr int32_t kTickUnit = 256;

}  // namespace

void ScriptBarAndTick(int32_t position, int32_t sequence, long long* bar, long long* tick) {
  SignatureState st;
  const int32_t at = std::max(position, kLeastPosition);
  GetSignatureState(at, sequence, st);
  // At least one tick, so the divisions below never divide by zero.
  const int64_t barLength = std::max<int32_t>(st.barLength, kTickUnit);
  // With bar length 983040, a distance of 1000000 is one whole bar and, from the remaining 16960,
  // tick 66.
  const int64_t into = std::max<int64_t>(0, int64_t{at} - st.start);
  *bar = st.barIndex + 1 + into / barLength;
  *tick = (into % barLength) / kTickUnit;
}

int32_t ScriptPositionOf(int32_t sequence, long long bar, long long tick) {
  SignatureState st;
  GetSignatureState(kBarOnePosition, sequence, st);
  const int64_t barLength = std::max<int32_t>(st.barLength, kTickUnit);
  const int64_t position = kBarOnePosition + (bar - 1) * barLength + tick * kTickUnit;
  return static_cast<int32_t>(std::clamp<int64_t>(position, kLeastPosition, kEndOfListPosition));
}

}  // namespace orvandel
