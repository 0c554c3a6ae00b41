/*
 * Keeps posted calls in a ring described by the oldest slot and a count; PostCall writes behind
 * the last entry and RunDeferredCalls takes from the front.
 */
#include "platform/deferred_calls.h"

#include <array>

#include "platform/window_hooks.h"

namespace orvandel {
namespace {

struct Ring {
  std::array<DeferredCall, kDeferredCallSlots> slots{};
  size_t read = 0;   // the oldest pending entry
  size_t count = 0;  // entries pending
};

Ring& State() {
  static Ring ring;
  return ring;
}

// Index 0 is the oldest entry; with read 18, index 5 wraps to slot 3.
size_t SlotAt(const Ring& ring, size_t index) { return (ring.read + index) % kDeferredCallSlots; }

}  // namespace

void EmptyDeferredRoutine(uintptr_t) {}

bool PostCall(DeferredFunction function, uintptr_t argument) {
  Ring& ring = State();
  // A null function is refused too, but an equal pending pair is not: it is queued a second time.
  if (!function || ring.count >= kDeferredCallSlots) return false;
  ring.slots[SlotAt(ring, ring.count)] = DeferredCall{function, argument};
  ++ring.count;
  return true;
}

DeferredCall* FindPostedCall(DeferredFunction function, uintptr_t argument) {
  Ring& ring = State();
  for (size_t i = 0; i < ring.count; ++i) {
    DeferredCall& call = ring.slots[SlotAt(ring, i)];
    if (call.function == function && call.argument == argument) return &call;
  }
  return nullptr;
}

bool IsCallPosted(DeferredFunction function, uintptr_t argument) {
  return FindPostedCall(function, argument) != nullptr;
}

bool CancelPostedCall(DeferredFunction function, uintptr_t argument) {
  DeferredCall* call = FindPostedCall(function, argument);
  if (!call) return false;
  // The slot is not removed, so the order and the count of the others stay as they are.
  call->function = EmptyDeferredRoutine;
  return true;
}

void RunDeferredCalls() {
  Ring& ring = State();
  // Only what is pending now runs; a call posted by one of these waits for
  // the next drain.
  size_t due = ring.count;
  // The count is tested again because a routine may itself drain or empty the ring.
  for (size_t i = 0; i < due && ring.count > 0; ++i) {
    DeferredCall call = ring.slots[ring.read];
    // The entry is copied out and its slot freed before the call, so the routine can post even
    // when the ring was full.
    ring.slots[ring.read] = DeferredCall{};
    ring.read = (ring.read + 1) % kDeferredCallSlots;
    --ring.count;
    if (call.function) call.function(call.argument);
  }
}

size_t PendingCallCount() { return State().count; }

bool PostCloseWindow() { return WindowHooksTable().postCloseOfCurrentWindow(); }

void ResetDeferredCallsForTesting() { State() = Ring{}; }

}  // namespace orvandel
