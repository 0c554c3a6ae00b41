// ENTRY POINT: see input_ring.h.
#include "engine/input_ring.h"

#include <atomic>

namespace orvandel {
namespace {
std::atomic<MidiInByteObserver> byteObserver{nullptr};
}  // namespace

void ResetInputRing() {}

void MidiInByte(uint8_t byte) {
  if (MidiInByteObserver observer = byteObserver.load(std::memory_order_acquire)) observer(byte);
}

MidiInByteObserver SetMidiInByteObserver(MidiInByteObserver observer) {
  return byteObserver.exchange(observer, std::memory_order_acq_rel);
}

}  // namespace orvandel
