/*
 * Drives the engine clock with a chain of one-shot multimedia timer events. `StartMidiTimer` picks
 * the resolution and arms the first event; `EngineTimerProc` then does a tick's work and arms the
 * next with the delay the engine asks for. `StopMidiTimer` lowers `running`, which ends the
 * re-arming, and kills the pending event. The flag, event id and resolution are atomics because
 * the timer thread uses them too.
 */
#include "engine/midi_timer.h"

#include <algorithm>
#include <atomic>

#include "engine/engine_clock.h"
#include "engine/engine_tick.h"
#include "host/kernel/version.h"
#include "platform/alerts.h"
#include "platform/text.h"

namespace orvandel {
namespace {

std::atomic<bool> running{false};
std::atomic<host::UINT> currentId{0};
std::atomic<host::UINT> resolution{0};
// The period timeBeginPeriod granted, 0 for none: only it is ended.
std::atomic<host::UINT> periodBegun{0};

// Windows 95 reports version 4.0 and Windows 98 reports 4.10, so the minor version separates them.
// An unreadable version counts as no.
bool OnOldConsumerSystem() {
  host::OSVERSIONINFO info;
  if (!host::GetVersionEx(&info)) return false;
  return info.dwPlatformId == host::VER_PLATFORM_WIN32_WINDOWS && info.dwMajorVersion == 4 &&
         info.dwMinorVersion == 0;
}

}  // namespace

void StartMidiTimer() {
  // Ends an earlier chain first, so two never run side by side.
  StopMidiTimer();
  if (OnOldConsumerSystem()) Alert(1, Text(MakeTextID('H', "y8")));
  host::TIMECAPS caps;
  if (host::timeGetDevCaps(&caps, sizeof(caps)) != host::TIMERR_NOERROR) return;
  host::UINT period = std::max<host::UINT>(caps.wPeriodMin, 1);
  if (period > caps.wPeriodMax) period = caps.wPeriodMax;
  if (host::timeBeginPeriod(period) == host::TIMERR_NOERROR) periodBegun.store(period, std::memory_order_relaxed);
  resolution.store(period, std::memory_order_relaxed);
  // Raised before the event is armed: a first tick that found it false would not re-arm.
  running.store(true, std::memory_order_release);
  host::UINT id = host::timeSetEvent(1, period, EngineTimerProc, 0, host::TIME_ONESHOT);
  currentId.store(id, std::memory_order_release);
  if (id == 0) running.store(false, std::memory_order_release);
}

void StopMidiTimer() {
  if (running.exchange(false, std::memory_order_acq_rel)) {
    // A tick in progress may re-arm once more before it sees the flag:
    // kill until the id stays the same.
    for (;;) {
      host::UINT id = currentId.load(std::memory_order_acquire);
      if (id) host::timeKillEvent(id);
      if (currentId.load(std::memory_order_acquire) == id) break;
    }
    currentId.store(0, std::memory_order_release);
  }
  // Outside the test above, so the period is also ended when the first event could not be armed.
  host::UINT period = periodBegun.exchange(0, std::memory_order_relaxed);
  if (period) host::timeEndPeriod(period);
  resolution.store(0, std::memory_order_relaxed);
}

void EngineTimerProc(host::UINT, host::UINT, host::DWORD_PTR, host::DWORD_PTR, host::DWORD_PTR) {
  ClearNextTickDelayGuard();
  ClockTimerTick();
  if (!running.load(std::memory_order_acquire)) return;
  // Keeps the delay within 1 to 7 ms: 0 becomes 1 and 20 becomes 7.
  int32_t delay = std::clamp(NextTickDelay(), 1, 7);
  host::UINT id = host::timeSetEvent(static_cast<host::UINT>(delay), resolution.load(std::memory_order_relaxed),
                                     EngineTimerProc, 0, host::TIME_ONESHOT);
  currentId.store(id, std::memory_order_release);
}

bool MidiTimerRunning() { return running.load(std::memory_order_acquire); }
host::UINT MidiTimerResolution() { return resolution.load(std::memory_order_relaxed); }

}  // namespace orvandel
