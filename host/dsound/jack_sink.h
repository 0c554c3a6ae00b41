// The JACK sink: two audio output ports, "out_left" and "out_right", on the
// program's JACK client (host/mm/jack_client.h: the MIDI backend's when it
// runs on the same server, else one of the sink's own, "orvandel-audio"),
// mixed in the client's process callback at the server's rate and period.
// Stopping the sink takes its ports away and leaves the MIDI backend's.  At start the ports are
// connected to the first two physical playback ports when the server has
// them.  A server that goes away stops the sink with one line; the program
// goes on silent.
//
// The process callback never allocates, takes a lock or waits: it mixes
// into a buffer made at start (in pieces when the server's period is longer
// than it), copies the period into a ring the sink's helper thread drains
// into the capture of the mix, and wakes that thread (a semaphore) to
// deliver the notifications the period reached.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/dsound/audio_sink.h"
#include "host/mm/jack_client.h"

namespace host {

class JackSink : public AudioSink, public JackClientPart {
 public:
  // `server`: the JACK server's name (empty: the default one).
  JackSink(std::string server, WavCapture* capture);
  ~JackSink() override;
  const char* Name() const override { return "jack"; }
  bool Start(std::string* why) override;
  void Stop() override;
  uint32_t Rate() const override { return rate_.load(std::memory_order_acquire); }
  uint32_t PeriodFrames() const override { return period_.load(std::memory_order_acquire); }
  // One period and the server's playback latency of our ports.
  uint32_t LatencyFrames() const override { return latency_.load(std::memory_order_acquire); }
  uint64_t Xruns() const override { return xruns_.load(std::memory_order_acquire); }
  // Whether the server went away under the sink.
  bool ServerGone() const { return gone_.load(std::memory_order_acquire); }
  // The full names of the two output ports ("" before Start).
  std::string PortName(int channel) const override;

  // The client's callbacks (JackClientPart).  Process: the audio thread.
  void Process(uint32_t frames) override;
  void Xrun() override { xruns_.fetch_add(1, std::memory_order_relaxed); }
  void ServerWent() override;
  void BufferSizeChanged(uint32_t frames) override { period_.store(frames, std::memory_order_release); }

 private:
  void HelperLoop();
  void ReleaseClient();
  void DrainCapture();

  std::string server_;
  WavCapture* capture_;
  std::shared_ptr<SharedJackClient> shared_;
  uint64_t generation_ = 0;  // of the client the ports were registered on
  void* client_ = nullptr;   // jack_client_t
  void* ports_[2] = {nullptr, nullptr};  // jack_port_t
  std::atomic<uint32_t> rate_{48000};
  std::atomic<uint32_t> period_{256};
  std::atomic<uint32_t> latency_{256};
  std::vector<float> mix_;  // interleaved stereo, made at start
  // The capture ring: interleaved stereo frames, written by the process
  // callback, read by the helper thread.
  std::vector<float> ring_;
  std::atomic<uint64_t> ringWritten_{0};
  std::atomic<uint64_t> ringRead_{0};
  std::atomic<uint64_t> ringDropped_{0};
  // The sink's frame 0 on JACK's frame clock; set before ready_.
  std::atomic<uint32_t> jackFrame0_{0};
  std::atomic<bool> ready_{false};
  // Process callback only.
  bool counting_ = false;
  uint32_t lastJackFrame_ = 0;
  int64_t frame_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<bool> gone_{false};
  std::atomic<uint64_t> xruns_{0};
  sem_t wake_;
  std::thread helper_;
};

}  // namespace host
