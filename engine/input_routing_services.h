// What the MIDI input side needs from output routing and the event player:
// delivering a drained entry through the Physical Input's cables, handing
// it to one object, playing a thru event through the input node, the
// routing budget, the event time and the sort of the active play nodes.
//
// ENTRY POINTS.  Output routing (`RouteToObject`, `CableOut`,
// `SetRoutingBudget`, the single-cell SysEx count) and the event player
// (`PlayEvent` through the input node, `EventTime`, `SortPlayNodes`) replace
// these bodies with calls of their own routines.  What they do now: each
// call is handed to the observer (tests), and nothing else happens, except
// that the event time is the value last set.  Every routine here runs on
// the timer thread and never allocates, waits or shows an alert.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"

namespace orvandel {

inline constexpr int16_t kInputRoutingBudget = 400;

// Renews the routing budget to 400 (once for every drained entry).
void RenewInputRoutingBudget();
// Every cable of `object` in order, each to its destination's handler.
void InputCableOut(host::Addr32 event, host::Addr32 object);
// The handler of `object`'s type with the budget rule.
void InputRouteToObject(host::Addr32 event, host::Addr32 object);
// Plays an event through the input node (the record track's parameters)
// to `object`, with the node's object number `objectNumber`, at event time
// `time`; with `singleCellSysEx` every SysEx cell goes out at once as its
// own long message.
void PlayThroughInputNode(host::Addr32 event, host::Addr32 object, int32_t objectNumber, uint32_t time,
                          bool singleCellSysEx);
// The song time of the event being played (a node's or a command's).
uint32_t InputEventTime();
void SetInputEventTime(uint32_t time);
// Sorts the active play nodes (callbacks may have been scheduled).
void SortNodesAfterInput();
// Clears the transport's cycle-jump option flag.
void ClearCycleJumpOption();

// ---- Tests: every call as it was made ----
struct InputRoutingCall {
  enum class Kind : uint8_t { kBudget, kCableOut, kRoute, kPlay, kSort, kCycleJumpCleared };
  Kind kind = Kind::kBudget;
  uint32_t word = 0;  // the event's first cell
  uint16_t data = 0;
  uint32_t nextWord = 0;  // its second cell
  uint16_t nextData = 0;
  host::Addr32 object = 0;
  int32_t objectNumber = 0;
  uint32_t time = 0;
  bool singleCellSysEx = false;
};
using InputRoutingObserver = void (*)(const InputRoutingCall& call);
// Null for none; answers the previous one.
InputRoutingObserver SetInputRoutingObserver(InputRoutingObserver observer);

}  // namespace orvandel
