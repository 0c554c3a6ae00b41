// The one clock behind timeGetTime, GetTickCount, QueryPerformanceCounter,
// the multimedia timer and message times.
//
// Real by default.  In virtual mode nothing moves until a test or script
// advances the clock; AdvanceVirtualClock runs, in time order, every event
// due within the span (timer callbacks, window timers, injected input) at its
// own due time, through the sources registered with AddClockSource.
#pragma once

#include <cstdint>
#include <functional>

#include "host/types.h"

namespace host {

// Microseconds on the host clock (real: since the clock was first read,
// plus a fixed base so millisecond values are not small).
int64_t ClockMicros();

bool IsVirtualClock();

// Switches to virtual time starting at `startMicros`; the calling thread
// becomes the one that drives the clock (Sleep on it advances time).
void UseVirtualClock(int64_t startMicros = 1'000'000);
// Back to real time (for tests that must restore the default).
void UseRealClock();

// Sets the virtual time directly without running due events (tests only).
void SetVirtualClock(int64_t micros);

// Advances virtual time by `spanMicros`, running every due event of every
// source in time order.  Does nothing in real mode.
void AdvanceVirtualClock(int64_t spanMicros);

// A source of timed events for virtual time.  `nextDue` answers the earliest
// due time in microseconds or INT64_MAX when none is pending; `runDue` runs
// everything due at or before the given time.  Sources run on the thread
// that advances the clock.
struct ClockSource {
  std::function<int64_t()> nextDue;
  std::function<void(int64_t now)> runDue;
};
int AddClockSource(ClockSource source);
void RemoveClockSource(int id);

// A settler runs on the driving thread before virtual time looks for the
// next due event (and once more when an advance ends): it waits for work
// that the events just run handed to other threads, so that what those
// threads read of the clock is the same on every run.
int AddClockSettler(std::function<void()> settle);
void RemoveClockSettler(int id);

// Blocks the calling thread until the host clock reaches `micros` or
// `predicate` answers true (checked whenever the clock moves or Notify is
// called).  Answers true when the predicate became true.  In real mode it
// waits on the wall clock.  Used by Sleep, waits with time-outs and
// GetMessage.
bool WaitUntilClock(int64_t micros, const std::function<bool()>& predicate);
// Wakes every WaitUntilClock so it re-checks its predicate.
void NotifyClockWaiters();

// The platform's calls over the clock.
DWORD timeGetTime();
DWORD GetTickCount();
BOOL QueryPerformanceCounter(LONGLONG* count);
BOOL QueryPerformanceFrequency(LONGLONG* frequency);  // 1 MHz
void Sleep(DWORD milliseconds);

}  // namespace host
