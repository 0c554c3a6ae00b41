/*
 * Holds three independent process-wide atomics; the flag and the code are read and cleared in one
 * exchange, so a report arriving meanwhile is either returned or left for the next poll.
 */
#include "host/mm/midi_faults.h"

#include <atomic>

namespace host {
namespace {

std::atomic<bool> sendFailure{false};
std::atomic<int> errorCode{0};
std::atomic<uint64_t> droppedInput{0};

}  // namespace

void NoteMidiSendFailure() { sendFailure.store(true, std::memory_order_release); }

bool TakeMidiSendFailure() { return sendFailure.exchange(false, std::memory_order_acq_rel); }

void SetMidiErrorCode(int code) {
  if (code != 0) errorCode.store(code, std::memory_order_release);
}

int TakeMidiErrorCode() { return errorCode.exchange(0, std::memory_order_acq_rel); }

// Relaxed order is enough, as the count publishes no other data.
void CountDroppedMidiInput(uint64_t events) { droppedInput.fetch_add(events, std::memory_order_relaxed); }

uint64_t DroppedMidiInputEvents() { return droppedInput.load(std::memory_order_relaxed); }

}  // namespace host
