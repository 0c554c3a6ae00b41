// The engine's play nodes, as far as the song side walks them, and the
// engine run state the clock reads.
//
// PARTLY AN ENTRY POINT.  The engine tick's work replaces this with the
// real play-node pool and active list.  Until then no node is ever
// scheduled: the active list holds only its sentinel, the walk visits
// nothing and the first active node's time is what the tick last set (the
// sentinel's time when nothing is due).  The clock-running flag and the
// locate target are the tick's state; they are atomic because the timer,
// input and user-interface threads all read them.
#pragma once

#include <cstdint>
#include <functional>

#include "host/mem/address_space.h"

namespace orvandel {

// What the song side may see and change of one callback node.
struct CallbackNodeView {
  uint8_t scheduleFlags = 0;       // bit 2: the argument points into the song
  host::Addr32* argument = nullptr;  // the pointer handed to the callback
  bool silence = false;            // set by the visitor: replace the routine by the empty one
};

// Walks the active list from its head to its sentinel and hands every
// callback node (kind bit 0) to `visit`.  Answers false when a null link
// ended the walk early.
bool WalkActiveCallbackNodes(const std::function<void(CallbackNodeView&)>& visit);

// The time of the sentinel node that ends the active list.
inline constexpr int32_t kSentinelNodeTime = 0x7FFFFFFF;
// The time (Position) of the first node of the active list.  Any thread.
int32_t FirstActiveNodeTime();
// Entry point until the play-node pool exists: the tick (and tests) set the
// first node's time; kSentinelNodeTime when nothing is scheduled.
void SetFirstActiveNodeTime(int32_t time);

// Whether the clock runs (the song position follows it).  Any thread.
bool ClockRunning();
void SetClockRunning(bool running);
// The position a locate moves to.  Any thread.
int32_t LocateTarget();
void SetLocateTarget(int32_t position);

}  // namespace orvandel
