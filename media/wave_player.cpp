/*
 * Passes each MIDI event to an observer held in one atomic pointer, loaded once per event so that
 * a concurrent swap cannot null it between test and call.
 */
#include "media/wave_player.h"

#include <atomic>

namespace orvandel {
namespace {
std::atomic<WavePlayerObserver> wavePlayerObserver{nullptr};
}  // namespace

// Entry point: no sample player exists yet.
int32_t WavePlayerMidiIn(int32_t status, int32_t data1, int32_t data2, int32_t delayMs) {
  if (WavePlayerObserver o = wavePlayerObserver.load(std::memory_order_acquire)) o(status, data1, data2, delayMs);
  return 0;
}

int32_t GetWavePlayerDelay() { return 5; }

WavePlayerObserver SetWavePlayerObserver(WavePlayerObserver o) { return wavePlayerObserver.exchange(o); }

}  // namespace orvandel
