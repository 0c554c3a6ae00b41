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
std::atomic<int32_t> nextClock{0x960000};
std::atomic<bool> sendPointerWhileRunning{false};
std::atomic<bool> cycleJump{false};

}  // namespace

// Entry points: their subsystems are not built yet.
void ChaseEvents(SongPtr) {}
void ScheduleMetronome(int32_t position) { SongPositionOut(position); }

void SongPositionOut(int32_t position) {
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  bool quiet = !SendsSyncMessages(song);
  int64_t distance = int64_t{position} - nextClock.load(std::memory_order_relaxed);
  if (distance > 0x3C000 || distance < -0x3C000 || SongPositionPending()) {
    SetSongPositionPending(false);
    if (!quiet) {
      int64_t from = int64_t{position} + ((h.EngineFlags() & 0x02) ? 10240 : 0) - 0x960000;
      int64_t c = from < 0 ? 0 : from / 61440;
      nextClock.store(static_cast<int32_t>(0x960000 + 61440 * std::min<int64_t>(c, 0x7FFF)), std::memory_order_relaxed);
      if (c < 0x4000 && (!ClockRunning() || sendPointerWhileRunning.load(std::memory_order_relaxed)))
        SendSystemMessage(0xF2, static_cast<int>(c & 0x7F), static_cast<int>((c >> 7) & 0x7F));
    }
  }
  if (h.Playing() && !ClockRunning()) {
    SetClockRunning(true);
    if (!quiet) SendSystemMessage(h.Position() > 0x960000 + 10239 ? 0xFB : 0xFA, 0, 0);
  }
}

int32_t NextClockPosition() { return nextClock.load(std::memory_order_relaxed); }
void SetNextClockPosition(int32_t position) { nextClock.store(position, std::memory_order_relaxed); }
void StopTimeCode() {
  SongPtr song = PlayingSong();
  if (IsSong(song)) TakeSyncMode(song, kSyncInternal);
  ClearTimeCodeState();
}

void SetTimeCodeAnchor(int32_t position, int32_t frameTime, int32_t tempo) {
  SetMtcAnchorValues(position, frameTime, tempo);
}
void SetExternalClockPosition(int32_t position) { externalClockPosition.store(position, std::memory_order_relaxed); }


bool IsSoundCardPort(int) { return false; }
bool CycleJumpEnabled() { return cycleJump.load(std::memory_order_relaxed); }
void SetCycleJumpEnabled(bool on) { cycleJump.store(on, std::memory_order_relaxed); }
void ClearCycleJumpOption() { cycleJump.store(false, std::memory_order_relaxed); }

void RequestLocatorApply() { locatorApply.store(true, std::memory_order_release); }
bool TakeLocatorApplyRequest() { return locatorApply.exchange(false, std::memory_order_acq_rel); }

void ApplyLocatorsNow(SongPtr song, int flags) {
  if (!IsSong(song)) return;
  SongHeaderRef header(song);
  SongHeaderRef display(song + kDisplayHeader);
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
