// The null sink: the mix goes nowhere (or only to the capture) on the
// host clock.  In real time a thread of its own mixes one period at each
// period's time; in virtual time every period is a clock source event, and
// a clock settler makes the stepper wait for the fills each period wakes,
// so a capture is the same on every run.  Its own latency is 0: the fixed
// latency is one period.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/dsound/audio_sink.h"

namespace host {

class NullSink : public AudioSink {
 public:
  NullSink(uint32_t rate, uint32_t periodFrames, WavCapture* capture);
  ~NullSink() override;
  const char* Name() const override { return "null"; }
  bool Start(std::string* why) override;
  void Stop() override;
  uint32_t Rate() const override { return rate_; }
  uint32_t PeriodFrames() const override { return period_; }
  uint32_t LatencyFrames() const override { return period_; }

 private:
  int64_t PeriodTime(int64_t k) const;
  void MixPeriod();
  void RealTimeLoop();

  const uint32_t rate_;
  const uint32_t period_;
  WavCapture* capture_;
  std::vector<float> mix_;
  int64_t startMicros_ = 0;
  std::atomic<int64_t> nextPeriod_{0};
  std::atomic<bool> running_{false};
  int clockSource_ = 0;
  int settler_ = 0;
  std::thread thread_;
};

}  // namespace host
