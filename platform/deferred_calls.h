// Deferred calls: a small ring of {function, argument} pairs that the idle
// hook runs after the current action has ended (closing a window from inside
// its own handler, redistributing song memory after an edit).
//
// The ring holds 20 pending calls.  A full ring refuses a post: nothing
// pending is overwritten or dropped, and the caller learns it from the
// answer.  Calls run first in, first out; calls posted while the ring is
// drained wait for the next drain.  User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvandel {

using DeferredFunction = void (*)(uintptr_t argument);

inline constexpr size_t kDeferredCallSlots = 20;

struct DeferredCall {
  DeferredFunction function = nullptr;
  uintptr_t argument = 0;
};

// Queues a call; false (nothing queued) when 20 calls are pending.
bool PostCall(DeferredFunction function, uintptr_t argument);
// The first pending entry with this function and argument, or null.
DeferredCall* FindPostedCall(DeferredFunction function, uintptr_t argument);
bool IsCallPosted(DeferredFunction function, uintptr_t argument);
// Turns the first matching pending entry into the empty routine (the entry
// keeps its place and does nothing when it runs); answers whether one was
// found.
bool CancelPostedCall(DeferredFunction function, uintptr_t argument);
// Runs the calls pending now, oldest first.
void RunDeferredCalls();
// The number of entries pending (cancelled ones included).
size_t PendingCallCount();

// The routine a cancelled entry runs.
void EmptyDeferredRoutine(uintptr_t argument);

// A call that names a window passes the object handle of its record and
// looks the record up when it runs, so a window that went meanwhile makes
// the call do nothing (a new record at the old address is never taken for
// it).
//
// Window closes through the ring; answers whether the call was queued.
// PostCloseWindow closes the current window (platform/window_manager.h,
// PostCloseOfWindow, reached through platform/window_hooks.h).  The song
// memory's redistribution posts itself the same way
// (song/memory_redistribution.h).
bool PostCloseWindow();

// Tests: empties the ring.
void ResetDeferredCallsForTesting();

}  // namespace orvandel
