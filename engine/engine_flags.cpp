/*
 * Process-wide atomics through which raisers on other threads leave work for a polling reader.
 * Stores release and loads acquire, so whatever a raiser wrote beforehand is visible to the reader
 * that sees its value. Flags are consumed by exchange, which collapses several raises before one
 * take into a single request; plain getters look without consuming. The mixer mark instead steps
 * through three states, so that it fires one take later than it is first seen.
 */
#include "engine/engine_flags.h"

#include <atomic>

namespace orvandel {
namespace {

std::atomic<bool> syncButtonPressed{false};
std::atomic<bool> rootInstrumentResend{false};
std::atomic<bool> engineSound{false};
std::atomic<int32_t> pendingSequenceContent{0};
std::atomic<uint8_t> trackMixerStale{0};
std::atomic<int32_t> dragPosition{0};
std::atomic<bool> firstRecordedShown{false};
std::atomic<bool> sendFailureAlert{true};

constexpr uint8_t kTrackMixerClean = 0;
constexpr uint8_t kTrackMixerMarked = 1;
constexpr uint8_t kTrackMixerSeen = 2;

}  // namespace




void SetSyncButtonPressed(bool pressed) { syncButtonPressed.store(pressed, std::memory_order_release); }
bool SyncButtonPressed() { return syncButtonPressed.load(std::memory_order_acquire); }

void RequestRootInstrumentResend() { rootInstrumentResend.store(true, std::memory_order_release); }
bool TakeRootInstrumentResend() { return rootInstrumentResend.exchange(false, std::memory_order_acq_rel); }

void RequestEngineSound() { engineSound.store(true, std::memory_order_release); }
bool TakeEngineSoundRequest() { return engineSound.exchange(false, std::memory_order_acq_rel); }

void SetPendingSequenceContent(int32_t sequence) {
  pendingSequenceContent.store(sequence, std::memory_order_release);
}
int32_t PendingSequenceContent() { return pendingSequenceContent.load(std::memory_order_acquire); }
// `seen` is a by-value copy, so a failed exchange leaves the caller's number untouched. If the
// poll read 5 and an editor then stored 7, clearing with 5 returns false and 7 stays pending.
bool ClearPendingSequenceContent(int32_t seen) {
  return pendingSequenceContent.compare_exchange_strong(seen, 0, std::memory_order_acq_rel);
}

void MarkTrackMixerStale() { trackMixerStale.store(kTrackMixerMarked, std::memory_order_release); }
uint8_t TrackMixerStaleState() { return trackMixerStale.load(std::memory_order_acquire); }
// After one mark, the first call moves 1 to 2 and returns false, the second moves 2 to 0 and
// returns true, and later calls return false until the next mark.
bool TakeTrackMixerStale() {
  // A mark the poll has seen once waits for one periodic pass; a mark made
  // again meanwhile starts that wait over.
  uint8_t seen = kTrackMixerSeen;
  if (trackMixerStale.compare_exchange_strong(seen, kTrackMixerClean, std::memory_order_acq_rel)) return true;
  uint8_t marked = kTrackMixerMarked;
  // The result is ignored: a clean state fails this exchange too and stays clean.
  trackMixerStale.compare_exchange_strong(marked, kTrackMixerSeen, std::memory_order_acq_rel);
  return false;
}

void SetDragPosition(int32_t position) { dragPosition.store(position, std::memory_order_release); }
void ClearDragPosition() { dragPosition.store(0, std::memory_order_release); }
int32_t DragPosition() { return dragPosition.load(std::memory_order_acquire); }

void SetFirstRecordedShown(bool on) { firstRecordedShown.store(on, std::memory_order_release); }
bool TakeFirstRecordedShown() { return firstRecordedShown.exchange(false, std::memory_order_acq_rel); }
bool FirstRecordedShown() { return firstRecordedShown.load(std::memory_order_acquire); }

void SetSendFailureAlertEnabled(bool on) { sendFailureAlert.store(on, std::memory_order_release); }
bool SendFailureAlertEnabled() { return sendFailureAlert.load(std::memory_order_acquire); }

// These values must match the initialisers above; the alert alone returns to true. The stores are
// separate, so a raiser running meanwhile may have its flag wiped or kept.
void ResetEngineFlags() {
  syncButtonPressed.store(false);
  rootInstrumentResend.store(false);
  engineSound.store(false);
  pendingSequenceContent.store(0);
  trackMixerStale.store(kTrackMixerClean);
  dragPosition.store(0);
  firstRecordedShown.store(false);
  sendFailureAlert.store(true);
}

}  // namespace orvandel
