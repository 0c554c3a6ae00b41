// The ALSA PCM sink: the mix written to a PCM device (the key
// "AudioDevice" of win.ini's [Orvandel] section, "default" without it) as
// 16-bit stereo at 48 kHz in 256-frame periods, by a writer thread at
// real-time priority where the system allows it.  Underruns are recovered
// and counted; a device that goes away stops the sink with one line and the
// program goes on silent.  A device that takes frames faster than it plays
// them (a file or null device) is paced by the host clock, so the sink never
// runs more than its buffer ahead of the time it plays.
//
// The writer never allocates or waits on a lock the user interface holds:
// notifications are handed to a thread of their own through a semaphore
// (only an open capture of the mix takes the capture's own lock).
#pragma once

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/dsound/audio_sink.h"

namespace host {

class AlsaSink : public AudioSink {
 public:
  AlsaSink(std::string device, WavCapture* capture);
  ~AlsaSink() override;
  const char* Name() const override { return "alsa"; }
  bool Start(std::string* why) override;
  void Stop() override;
  uint32_t Rate() const override { return rate_; }
  uint32_t PeriodFrames() const override { return period_; }
  uint32_t LatencyFrames() const override { return period_ + bufferFrames_; }
  uint64_t Xruns() const override { return xruns_.load(std::memory_order_acquire); }
  // Whether the device can be opened for playback now (the probe).
  static bool CanOpen(const std::string& device, std::string* why);

 private:
  void WriterLoop();
  void NotifierLoop();

  std::string device_;
  WavCapture* capture_;
  void* pcm_ = nullptr;  // snd_pcm_t
  uint32_t rate_ = 48000;
  uint32_t period_ = 256;
  uint32_t bufferFrames_ = 768;
  std::vector<float> mix_;
  std::vector<int16_t> samples_;
  std::atomic<bool> running_{false};
  std::atomic<uint64_t> xruns_{0};
  sem_t wake_;
  std::thread writer_;
  std::thread notifier_;
};

}  // namespace host
