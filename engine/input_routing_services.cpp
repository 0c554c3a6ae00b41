// ENTRY POINTS: see input_routing_services.h.
#include "engine/input_routing_services.h"

#include <atomic>

#include "song/event_cell.h"

namespace orvandel {
namespace {

// Starts null, so the routines below do nothing beyond storing the event time until an observer is
// set.
std::atomic<InputRoutingObserver> routingObserver{nullptr};
std::atomic<uint32_t> routingEventTime{0};

void RoutingReport(InputRoutingCall::Kind kind, host::Addr32 event, host::Addr32 object, int32_t number, uint32_t time,
            bool singleCell) {
  // The pointer is read once into `o`, so the test and the call use the same observer even if
  // SetInputRoutingObserver swaps it in between.
  InputRoutingObserver o = routingObserver.load(std::memory_order_acquire);
  if (!o) return;
  InputRoutingCall call;
  call.kind = kind;
  // Both cells must lie inside the address space before either is read. With a zero or outlying
  // event the four cell fields stay 0, but the call is still reported.
  if (event && host::InSpace(event, 2 * kEventCellSize)) {
    EventCellRef c(event);
    call.word = c.Word();
    call.data = c.Data();
    call.nextWord = c.Next().Word();
    call.nextData = c.Next().Data();
  }
  call.object = object;
  call.objectNumber = number;
  call.time = time;
  call.singleCellSysEx = singleCell;
  o(call);
}

}  // namespace

// The budget travels in the objectNumber field: the observer sees 400 there, with event and object
// 0.
void RenewInputRoutingBudget() { RoutingReport(InputRoutingCall::Kind::kBudget, 0, 0, kInputRoutingBudget, 0, false); }

void InputCableOut(host::Addr32 event, host::Addr32 object) {
  RoutingReport(InputRoutingCall::Kind::kCableOut, event, object, 0, 0, false);
}

void InputRouteToObject(host::Addr32 event, host::Addr32 object) {
  RoutingReport(InputRoutingCall::Kind::kRoute, event, object, 0, 0, false);
}

void PlayThroughInputNode(host::Addr32 event, host::Addr32 object, int32_t objectNumber, uint32_t time,
                          bool singleCellSysEx) {
  // Stored before the report, so an observer that asks InputEventTime during the call gets this
  // event's time. The value stays in force until the next store.
  routingEventTime.store(time, std::memory_order_relaxed);
  RoutingReport(InputRoutingCall::Kind::kPlay, event, object, objectNumber, time, singleCellSysEx);
}

uint32_t InputEventTime() { return routingEventTime.load(std::memory_order_relaxed); }
void SetInputEventTime(uint32_t time) { routingEventTime.store(time, std::memory_order_relaxed); }

void SortNodesAfterInput() { RoutingReport(InputRoutingCall::Kind::kSort, 0, 0, 0, 0, false); }

void ClearCycleJumpOption() { RoutingReport(InputRoutingCall::Kind::kCycleJumpCleared, 0, 0, 0, 0, false); }

InputRoutingObserver SetInputRoutingObserver(InputRoutingObserver o) {
  return routingObserver.exchange(o, std::memory_order_acq_rel);
}

}  // namespace orvandel
