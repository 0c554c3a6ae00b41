/*
 * Drives the mixer from the host clock, one period at a time. Start anchors period 0 at the
 * current time and publishes the timing, then either registers clock callbacks or starts a thread.
 * Both lead to MixPeriod, which mixes, captures, advances nextPeriod_ and delivers notifications.
 */
#include "host/dsound/null_sink.h"

#include <climits>

#include "host/dsound/mixer.h"
#include "host/dsound/wav_capture.h"
#include "host/kernel/clock.h"

namespace host {

NullSink::NullSink(uint32_t rate, uint32_t periodFrames, WavCapture* capture)
    : rate_(rate ? rate : 48000), period_(periodFrames ? periodFrames : 256), capture_(capture) {
  mix_.assign(2 * static_cast<size_t>(period_), 0.0f);
}

// The thread and the clock callbacks use this object, so they must end before its members go.
NullSink::~NullSink() { Stop(); }

int64_t NullSink::PeriodTime(int64_t k) const {
  // Computed from the start each time so that rounding does not build up: at 48000 and 256 frames,
  // period 1 is at 5333 and period 3 at exactly 16000.
  return startMicros_ + k * static_cast<int64_t>(period_) * 1'000'000 / static_cast<int64_t>(rate_);
}

void NullSink::MixPeriod() {
  int64_t k = nextPeriod_.load(std::memory_order_relaxed);
  Mixer& mixer = TheMixer();
  mixer.Mix(mix_.data(), period_, k * static_cast<int64_t>(period_), rate_);
  if (capture_) capture_->Write(mix_.data(), period_);
  nextPeriod_.store(k + 1, std::memory_order_relaxed);
  mixer.DeliverNotifications();
}

bool NullSink::Start(std::string* why) {
  (void)why;
  if (running_.exchange(true)) return true;
  startMicros_ = ClockMicros();
  nextPeriod_.store(0, std::memory_order_relaxed);
  MixerTiming timing;
  timing.running = true;
  timing.startMicros = startMicros_;
  timing.rate = rate_;
  timing.latencyFrames = LatencyFrames();
  TheMixer().SetTiming(timing);
  if (IsVirtualClock()) {
    ClockSource source;
    source.nextDue = [this] { return PeriodTime(nextPeriod_.load(std::memory_order_relaxed)); };
    source.runDue = [this](int64_t now) {
      // Catches up on every period due, settling after each so that woken threads can refill
      // before the next is mixed.
      while (PeriodTime(nextPeriod_.load(std::memory_order_relaxed)) <= now) {
        MixPeriod();
        TheMixer().Settle();
      }
    };
    clockSource_ = AddClockSource(std::move(source));
    settler_ = AddClockSettler([] { TheMixer().Settle(); });
  } else {
    thread_ = std::thread([this] { RealTimeLoop(); });
  }
  return true;
}

void NullSink::RealTimeLoop() {
  while (running_.load(std::memory_order_acquire)) {
    int64_t due = PeriodTime(nextPeriod_.load(std::memory_order_relaxed));
    if (WaitUntilClock(due, [this] { return !running_.load(std::memory_order_acquire); })) break;
    MixPeriod();
  }
}

void NullSink::Stop() {
  if (!running_.exchange(false)) return;
  // Follows the clearing of running_, so the waiting thread can see its stop condition before the
  // join.
  NotifyClockWaiters();
  if (thread_.joinable()) thread_.join();
  if (clockSource_) RemoveClockSource(clockSource_);
  if (settler_) RemoveClockSettler(settler_);
  clockSource_ = settler_ = 0;
  MixerTiming timing;
  timing.running = false;
  TheMixer().SetTiming(timing);
}

}  // namespace host
