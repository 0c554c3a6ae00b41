// The multimedia timer: timeGetDevCaps, timeBeginPeriod/timeEndPeriod and
// timeSetEvent/timeKillEvent with one-shot and periodic events.
//
// Callbacks run on the timer thread.  In real time the thread sleeps to
// absolute deadlines on the monotonic clock and runs at real-time priority
// (SCHED_FIFO) when the system allows it, else at normal priority (said once
// on stderr, readable with TimerThreadState).  In virtual time the events are
// a source of the host clock (AddClockSource): each callback runs on the
// thread that advances the clock, exactly at its due time, in due order.
//
// timeSetEvent and timeKillEvent may be called from any thread, also from a
// timer callback (that is how one-shot chains re-arm themselves); they take
// no memory (a fixed table of events).
#pragma once

#include <string>

#include "host/mm/midi_types.h"
#include "host/mm/mm_errors.h"

namespace host {

struct TIMECAPS {
  UINT wPeriodMin = 0;
  UINT wPeriodMax = 0;
};

using LPTIMECALLBACK = void (*)(UINT timerId, UINT message, DWORD_PTR user, DWORD_PTR reserved1,
                                DWORD_PTR reserved2);

inline constexpr UINT TIME_ONESHOT = 0x0000;
inline constexpr UINT TIME_PERIODIC = 0x0001;
inline constexpr UINT TIME_CALLBACK_FUNCTION = 0x0000;
inline constexpr UINT TIME_CALLBACK_EVENT_SET = 0x0010;
inline constexpr UINT TIME_CALLBACK_EVENT_PULSE = 0x0020;
inline constexpr UINT TIME_KILL_SYNCHRONOUS = 0x0100;

// The range of periods and delays in milliseconds.
inline constexpr UINT kTimerPeriodMin = 1;
inline constexpr UINT kTimerPeriodMax = 1'000'000;
// Events that can be pending at once.
inline constexpr int kMaxTimerEvents = 32;

// TIMERR_NOERROR, or TIMERR_STRUCT for a null record or a size other than
// sizeof(TIMECAPS).
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);

// Requests a timer resolution; every timeBeginPeriod is paired with a
// timeEndPeriod of the same period.  TIMERR_NOCANDO for a period outside the
// range, for an end without its begin, and when too many distinct periods
// are requested at once.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// The begins not yet ended: all of them, or those of one period (tests).
int TimerPeriodRequests();
int TimerPeriodRequests(UINT period);

// Sets an event `delay` ms from now (the resolution is accepted and not
// needed: events run at their exact time).  Answers its id, or 0 when the
// delay is outside the range, the callback is null, the flags ask for an
// event-object callback, or every event slot is in use.  A one-shot event
// ends when its callback returns; a periodic one runs every `delay` ms on
// absolute deadlines until it is killed.  Events due at the same time run
// in the order they were set, a periodic event's next run counting as set
// when its previous run ends.
UINT timeSetEvent(UINT delay, UINT resolution, LPTIMECALLBACK callback, DWORD_PTR user, UINT flags);
// Cancels an event.  Called on another thread while the event's callback
// runs, it returns after the callback has ended; called from the callback
// itself it returns at once (the callback runs to its end).  TIMERR_NOERROR,
// or MMSYSERR_INVALPARAM for an id that names no pending or running event.
MMRESULT timeKillEvent(UINT id);

// How the real-time timer thread runs (tests, benchmarks).
struct TimerThreadInfo {
  bool started = false;
  bool realTime = false;  // SCHED_FIFO was granted
  int priority = 0;       // its SCHED_FIFO priority, or the nice value
  std::string description;
};
TimerThreadInfo TimerThreadState();

// Kills every event and forgets every period request (tests).
void ResetMultimediaTimer();

}  // namespace host
