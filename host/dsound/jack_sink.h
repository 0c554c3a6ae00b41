// The JACK sink: two audio output ports, "out_left" and "out_right", on the
// program's JACK client (host/mm/jack_client.h: the MIDI backend's when it
// runs on the same server, else one of the sink's own, "orvandel-audio"),
// mixed in the client's process callback at the server's rate and period.
// Stopping the sink takes its ports away and leaves the MIDI backend's.  At
// start the ports are connected to the first two physical playback ports
// when the server has them.
//
// A server that goes away silences the sink with one line.  Its helper
// thread then asks twice a second for a server (reopening the shared
// client, or finding it reopened by the MIDI backend); once one answers the
// ports come back under their names on the same client, connected to the
// physical playback ports again and to the ports they were connected to as
// those appear, and the mix goes on with a new time anchor.
//
// The sink's frame count follows JACK's frame counter; for a while after an
// xrun it is held to the cycles' times (JACK's frame counter and its clock
// part there), so the onsets keep their host times.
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
#include <mutex>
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
  // How many times the ports came back on a server after one went away.
  uint64_t Reconnections() const { return reconnections_.load(std::memory_order_acquire); }
  // How many frames the sink's frame count is ahead of the frame its time
  // anchor gives the cycle's start: the median of the last cycles' (JACK's
  // estimate of a cycle's time jitters).  For tests.
  int64_t AnchorDriftFrames() const;

  // The client's callbacks (JackClientPart).  Process: the audio thread.
  void Process(uint32_t frames) override;
  void Xrun() override;
  void ServerWent() override;
  void BufferSizeChanged(uint32_t frames) override { period_.store(frames, std::memory_order_release); }
  void PortConnected(uint32_t a, uint32_t b, bool connected) override;

 private:
  // Registers the ports on the shared client's live client, anchors the
  // mixer's timing and connects the ports; false (with the reason) when
  // it cannot.  Start (the user-interface thread) and the helper thread
  // after the server came back.
  bool JoinClient(std::string* why);
  void AnchorTiming(void* client);
  void ConnectPorts(void* client, bool again);
  void HelperLoop();
  void Rejoin();
  void ReleaseClient();
  void DrainCapture();

  std::string server_;
  WavCapture* capture_;
  std::shared_ptr<SharedJackClient> shared_;
  // Of the client the ports were registered on; written while the process
  // callback leaves the ports alone (before ready_, while gone_).
  uint64_t generation_ = 0;
  std::atomic<void*> client_{nullptr};               // jack_client_t
  std::atomic<void*> ports_[2] = {nullptr, nullptr};  // jack_port_t
  // The ports' connections (full names of the other ends, by channel), kept
  // by the notification thread, made again after a server came back.
  std::mutex linksMutex_;
  std::vector<std::string> links_[2];
  std::vector<std::string> waiting_[2];  // helper thread: still to make
  std::string names_[2];                 // under linksMutex_: our ports' full names
  std::atomic<uint64_t> reconnections_{0};
  static constexpr int kDriftCycles = 64;
  std::atomic<int32_t> drift_[kDriftCycles] = {};
  std::atomic<uint32_t> driftCount_{0};
  // The host clock minus JACK's clock (both CLOCK_MONOTONIC microseconds).
  std::atomic<int64_t> hostMinusJack_{0};
  std::atomic<int64_t> startMicros_{0};  // the time anchor: host time of frame 0
  std::atomic<bool> xrun_{false};        // set by Xrun, taken by Process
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
  int settling_ = 0;  // cycles left in which the frame count follows the time anchor
  uint32_t lastJackFrame_ = 0;
  int64_t frame_ = 0;
  std::atomic<bool> running_{false};
  std::atomic<bool> gone_{false};
  std::atomic<uint64_t> xruns_{0};
  sem_t wake_;
  std::thread helper_;
};

}  // namespace host
