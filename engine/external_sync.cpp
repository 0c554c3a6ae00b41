#include "engine/external_sync.h"

#include <atomic>

#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint8_t kSyncSyncLockBit = 0x02;  // SongHeader +308

// Written on the input thread, read by tests on theirs.
std::atomic<int> syncClockSteps{0};
std::atomic<int> syncStarts{0};
std::atomic<uint8_t> syncLastStartStatus{0};
std::atomic<int32_t> syncLastStartPosition{0};
std::atomic<int> syncQuarterFrames{0};
std::atomic<uint8_t> syncLastQuarterFrame{0};
std::atomic<int> syncTimeCodeClears{0};

}  // namespace

void RestoreSyncAfterStop() {}

bool TakeSyncMode(SongPtr song, int mode) {
  if (!IsSong(song)) return false;
  SongHeaderRef h(song);
  uint8_t current = h.SyncMode();
  if ((current == 0 || mode == 0) && !(h.TransportFlags() & kSyncSyncLockBit)) {
    h.SetSyncMode(static_cast<uint8_t>(mode));
    current = static_cast<uint8_t>(mode);
  }
  return current == mode;
}

// Entry points: clock following is not built yet.
void ClockStep(SongPtr) { syncClockSteps.fetch_add(1, std::memory_order_relaxed); }

void ClockSyncStart(SongPtr, uint8_t status, int32_t position) {
  syncLastStartStatus.store(status, std::memory_order_relaxed);
  syncLastStartPosition.store(position, std::memory_order_relaxed);
  syncStarts.fetch_add(1, std::memory_order_release);
}

void MtcQuarterFrame(uint8_t byte) {
  syncLastQuarterFrame.store(byte, std::memory_order_relaxed);
  syncQuarterFrames.fetch_add(1, std::memory_order_release);
}

void ClearTimeCodeState() { syncTimeCodeClears.fetch_add(1, std::memory_order_relaxed); }

SyncEntryNotes SyncEntryCalls() {
  SyncEntryNotes n;
  n.starts = syncStarts.load(std::memory_order_acquire);
  n.quarterFrames = syncQuarterFrames.load(std::memory_order_acquire);
  n.clockSteps = syncClockSteps.load(std::memory_order_relaxed);
  n.lastStartStatus = syncLastStartStatus.load(std::memory_order_relaxed);
  n.lastStartPosition = syncLastStartPosition.load(std::memory_order_relaxed);
  n.lastQuarterFrame = syncLastQuarterFrame.load(std::memory_order_relaxed);
  n.timeCodeClears = syncTimeCodeClears.load(std::memory_order_relaxed);
  return n;
}

void ResetSyncEntryCalls() {
  syncClockSteps = 0;
  syncStarts = 0;
  syncLastStartStatus = 0;
  syncLastStartPosition = 0;
  syncQuarterFrames = 0;
  syncLastQuarterFrame = 0;
  syncTimeCodeClears = 0;
}

}  // namespace orvandel
