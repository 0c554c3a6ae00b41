/*
 * Switches a song's sync mode, both for user commands and when incoming sync arrives or ends. The
 * user commands all go through SetSyncMode, which writes the mode and then resets the followers;
 * TakeSyncMode instead swaps the mode atomically on the song it is given and resets nothing.
 * RestoreSyncMode and RestoreSyncAfterStop form a pair around a transport run, joined by the
 * remembered mode and a mark in the transport flags. The rest counts follower and transport calls
 * for tests.
 */
#include "engine/external_sync.h"

#include <atomic>

#include "engine/clock_follow.h"
#include "engine/engine_window_hooks.h"
#include "engine/mtc_assembly.h"
#include "engine/mtc_follow.h"
#include "platform/alerts.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

// Both query bits lie above the mode byte, so one code carries question and mode: 0x208 asks
// whether mode 8 is checked, plain 8 selects it.
constexpr uint32_t kMenuQueryEnabled = 0x100;
constexpr uint32_t kMenuQueryCheck = 0x200;

constexpr SyncPopupEntry kSyncPopup[] = {
    {"Internal Sync", kSyncInternal},       {"SMPTE Sync (MTC)", kSyncTimeCode},
    {"MIDI Clock Sync", kSyncMidiClock},    {"-", kSyncPopupSeparator},
    {"Open Tempo List...", kSyncPopupTempoList},
};

// Written by the follower threads, read by tests on theirs.
std::atomic<int> notedClockSteps{0};
std::atomic<int> notedStarts{0};
std::atomic<uint8_t> notedStartStatus{0};
std::atomic<int32_t> notedStartPosition{0};
std::atomic<int> notedQuarterFrames{0};
std::atomic<uint8_t> notedQuarterFrame{0};
std::atomic<int> notedTimeCodeClears{0};

SyncModeCallCounts syncModeCalls;

bool HaveSyncSong() { return IsSong(CurrentSong()); }
SongHeaderRef SyncSongHeader() { return SongHeaderRef(CurrentSong()); }
bool SyncLockSet(SongHeaderRef h) { return (h.TransportFlags() & kSyncLockBit) != 0; }

}  // namespace

bool TakeSyncMode(SongPtr song, int mode) {
  if (!IsSong(song)) return false;
  SongHeaderRef h(song);
  std::atomic_ref<uint8_t> syncMode = h.SyncModeAtomic();
  uint8_t current = syncMode.load(std::memory_order_acquire);
  auto wanted = static_cast<uint8_t>(mode);
  // A failed exchange reloads current, so the whole rule is tested again, lock included. With
  // current 1 and mode 8 the loop never runs and the answer is false; a mode already in place
  // answers true even under the lock.
  while ((current == 0 || mode == 0) && current != wanted && !SyncLockSet(h)) {
    if (syncMode.compare_exchange_weak(current, wanted, std::memory_order_acq_rel, std::memory_order_acquire)) {
      current = wanted;
    }
  }
  return current == mode;
}

bool SendsSyncMessages(SongPtr song) {
  if (!IsSong(song)) return true;
  SongHeaderRef h(song);
  return !(h.TransportFlags() & kSyncNoTransportOutBit) && h.SyncMode() != kSyncMidiClock;
}

void SetSyncMode(int mode) {
  if (!HaveSyncSong()) return;
  SyncSongHeader().SetSyncMode(static_cast<uint8_t>(mode));
  // Runs even when the mode did not change, so choosing the same entry again restarts the
  // followers.
  ResetSyncFollow();
}

void ResetSyncFollow() {
  ++syncModeCalls.resetSyncFollow;
  ResetTimeCodeFollow();
  RequestClockMeasureReset();
}

void RememberSyncMode(int mode) {
  // Zero is ignored, so going internal does not erase the mode to come back to.
  if (mode != 0 && HaveSyncSong()) SyncSongHeader().SetExternalSyncMode(static_cast<uint8_t>(mode));
}

void RestoreSyncMode() {
  ++syncModeCalls.restoreSyncMode;
  if (!HaveSyncSong()) return;
  SongHeaderRef h = SyncSongHeader();
  uint8_t mode = h.SyncMode();
  if (mode == 0) return;
  // Must precede the switch to 0. With mode 8 and flags 0x02, +245 becomes 8, the mode 0 and the
  // flags 0x42.
  RememberSyncMode(mode);
  SetSyncMode(0);
  if (SyncLockSet(h)) h.SetTransportFlags(static_cast<uint8_t>(h.TransportFlags() | kSyncRestoreAfterStopBit));
}

void DropExternalSync() {
  ++syncModeCalls.dropExternalSync;
  if (HaveSyncSong() && !SyncLockSet(SyncSongHeader())) SetSyncMode(0);
}

void RestoreSyncAfterStop() {
  if (!HaveSyncSong()) return;
  SongHeaderRef h = SyncSongHeader();
  if (h.Playing() || !(h.TransportFlags() & kSyncRestoreAfterStopBit)) return;
  // Cleared before the lock is tested: if the lock went off meanwhile, the mark is used up and the
  // mode stays as it is.
  h.SetTransportFlags(static_cast<uint8_t>(h.TransportFlags() & ~kSyncRestoreAfterStopBit));
  if (SyncLockSet(h)) SetSyncMode(h.ExternalSyncMode());
}

int32_t SyncMenuItem(uint32_t code) {
  if (!HaveSyncSong()) return 0;
  SongHeaderRef h = SyncSongHeader();
  // Tested first, so a code with both query bits gets the check-mark answer.
  if (code & kMenuQueryCheck) return h.SyncMode() == (code & 0x7F) ? 1 : 0;
  if (code & kMenuQueryEnabled) return 1;
  int mode = static_cast<int>(code & 0xFF);
  SetSyncMode(mode);
  if (mode == kSyncTimeCode && !SyncLockSet(h)) Alert(1, kAutoSyncHint);
  return 0;
}

void SyncButton() {
  if (!HaveSyncSong()) return;
  SongHeaderRef h = SyncSongHeader();
  h.SetTransportFlags(static_cast<uint8_t>(h.TransportFlags() | kSyncLockBit));
  // Any nonzero remembered mode turns to 0, time code too: from 8 the first press gives internal,
  // the next MIDI clock.
  h.SetExternalSyncMode(h.ExternalSyncMode() == 0 ? 1 : 0);
  SetSyncMode(h.ExternalSyncMode());
}

std::span<const SyncPopupEntry> SyncPopupEntries() { return kSyncPopup; }

void SyncPopupChoice(int index) {
  if (index < 0 || index >= static_cast<int>(std::size(kSyncPopup))) return;
  int code = kSyncPopup[index].code;
  if (code == kSyncPopupTempoList) {
    EngineWindowHooksTable().openTempoList();
  } else if (code >= 0) {
    SyncMenuItem(static_cast<uint32_t>(code));
  }
}

// ---- Notes ----

void NoteClockStep() { notedClockSteps.fetch_add(1, std::memory_order_relaxed); }
void NoteClockSyncStart(uint8_t status, int32_t position) {
  notedStartStatus.store(status, std::memory_order_relaxed);
  notedStartPosition.store(position, std::memory_order_relaxed);
  // Counted last with release, so a reader that acquires this count also sees the status and
  // position stored above.
  notedStarts.fetch_add(1, std::memory_order_release);
}
void NoteQuarterFrame(uint8_t byte) {
  notedQuarterFrame.store(byte, std::memory_order_relaxed);
  notedQuarterFrames.fetch_add(1, std::memory_order_release);
}
void NoteTimeCodeClear() { notedTimeCodeClears.fetch_add(1, std::memory_order_relaxed); }

SyncEntryNotes SyncEntryCalls() {
  SyncEntryNotes n;
  // The counts are acquired before the values they cover; a start arriving in between can still
  // make those values newer than the count.
  n.starts = notedStarts.load(std::memory_order_acquire);
  n.quarterFrames = notedQuarterFrames.load(std::memory_order_acquire);
  n.clockSteps = notedClockSteps.load(std::memory_order_relaxed);
  n.lastStartStatus = notedStartStatus.load(std::memory_order_relaxed);
  n.lastStartPosition = notedStartPosition.load(std::memory_order_relaxed);
  n.lastQuarterFrame = notedQuarterFrame.load(std::memory_order_relaxed);
  n.timeCodeClears = notedTimeCodeClears.load(std::memory_order_relaxed);
  return n;
}

void ResetSyncEntryCalls() {
  notedClockSteps = 0;
  notedStarts = 0;
  notedStartStatus = 0;
  notedStartPosition = 0;
  notedQuarterFrames = 0;
  notedQuarterFrame = 0;
  notedTimeCodeClears = 0;
}

SyncModeCallCounts SyncModeCalls() { return syncModeCalls; }
void ResetSyncModeCalls() { syncModeCalls = SyncModeCallCounts{}; }

void ResetExternalSync() {
  ResetClockFollow();
  ResetMtcFollow();
  ResetMtcAssembly();
}

}  // namespace orvandel
