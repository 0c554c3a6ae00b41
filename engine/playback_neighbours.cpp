/*
 * Process-wide atomics carry requests and values between threads here, and one routine writes the
 * song header directly. A request is stored with release and taken by an exchange that clears it,
 * so several requests made before one take count as one. The plain values use relaxed order and
 * survive being read.
 */
#include "engine/playback_neighbours.h"

#include <atomic>

#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

std::atomic<bool> locatorApply{false};
std::atomic<bool> engineStop{false};
std::atomic<int32_t> cycleTarget{0};
std::atomic<uint8_t> metaByte{0};
std::atomic<bool> cycleJump{false};

}  // namespace


bool CycleJumpEnabled() { return cycleJump.load(std::memory_order_relaxed); }
void SetCycleJumpEnabled(bool on) { cycleJump.store(on, std::memory_order_relaxed); }
void ClearCycleJumpOption() { cycleJump.store(false, std::memory_order_relaxed); }

void RequestLocatorApply() { locatorApply.store(true, std::memory_order_release); }
bool TakeLocatorApplyRequest() { return locatorApply.exchange(false, std::memory_order_acq_rel); }

void ApplyLocatorsNow(SongPtr song, int flags) {
  if (!IsSong(song)) return;
  SongHeaderRef header(song);
  // Display comes from the song block, while the header being written is the song's own.
  SongHeaderRef display = SongBlockRef(song).Display();
  header.SetLeftLocator(display.LeftLocator());
  header.SetRightLocator(display.RightLocator());
  // Only bit 0 is looked at; when it is clear the cycle switch keeps its state.
  if (flags & 1) header.SetCycle(1);
}

void RequestEngineStopNotice() { engineStop.store(true, std::memory_order_release); }
bool TakeEngineStopNotice() { return engineStop.exchange(false, std::memory_order_acq_rel); }
void SetPendingCycleTarget(int32_t target) { cycleTarget.store(target, std::memory_order_relaxed); }
int32_t PendingCycleTarget() { return cycleTarget.load(std::memory_order_relaxed); }
void SetMetaEngineByte(uint8_t value) { metaByte.store(value, std::memory_order_relaxed); }
uint8_t MetaEngineByte() { return metaByte.load(std::memory_order_relaxed); }

}  // namespace orvandel
