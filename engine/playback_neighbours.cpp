#include "engine/playback_neighbours.h"

#include <atomic>

#include "engine/external_sync.h"
#include "engine/mtc_follow.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

std::atomic<int32_t> externalClockPosition{0};
std::atomic<bool> locatorApply{false};
std::atomic<bool> engineStop{false};
std::atomic<int32_t> cycleTarget{0};
std::atomic<uint8_t> metaByte{0};
std::atomic<bool> cycleJump{false};

}  // namespace

void StopTimeCode() {
  SongPtr song = PlayingSong();
  if (IsSong(song)) TakeSyncMode(song, kSyncInternal);
  ClearTimeCodeState();
}

void SetExternalClockPosition(int32_t position) { externalClockPosition.store(position, std::memory_order_relaxed); }


bool CycleJumpEnabled() { return cycleJump.load(std::memory_order_relaxed); }
void SetCycleJumpEnabled(bool on) { cycleJump.store(on, std::memory_order_relaxed); }
void ClearCycleJumpOption() { cycleJump.store(false, std::memory_order_relaxed); }

void RequestLocatorApply() { locatorApply.store(true, std::memory_order_release); }
bool TakeLocatorApplyRequest() { return locatorApply.exchange(false, std::memory_order_acq_rel); }

void ApplyLocatorsNow(SongPtr song, int flags) {
  if (!IsSong(song)) return;
  SongHeaderRef header(song);
  SongHeaderRef display = SongBlockRef(song).Display();
  header.SetLeftLocator(display.LeftLocator());
  header.SetRightLocator(display.RightLocator());
  if (flags & 1) header.SetCycle(1);
}

void RequestEngineStopNotice() { engineStop.store(true, std::memory_order_release); }
bool TakeEngineStopNotice() { return engineStop.exchange(false, std::memory_order_acq_rel); }
void SetPendingCycleTarget(int32_t target) { cycleTarget.store(target, std::memory_order_relaxed); }
int32_t PendingCycleTarget() { return cycleTarget.load(std::memory_order_relaxed); }
void SetMetaEngineByte(uint8_t value) { metaByte.store(value, std::memory_order_relaxed); }
uint8_t MetaEngineByte() { return metaByte.load(std::memory_order_relaxed); }

}  // namespace orvandel
