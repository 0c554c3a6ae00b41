// The mixer of the sound buffers: every playing buffer is read at its play
// cursor, resampled from its frequency to the sink's rate by linear
// interpolation, given its volume and pan, summed and clipped into the
// sink's period.  The sink that runs (host/dsound/audio_output.h) calls
// Mix once per period and then DeliverNotifications.
//
// The mixer runs on the sink's thread (a real-time thread for the ALSA and
// JACK sinks): Mix never allocates, never takes a lock and never waits; a
// region the program has locked is read as silence and counted as a late
// fill.  Buffers register when they are made and unregister when their
// last reference goes; unregistering waits until the mixer and the
// notification delivery are done with the buffer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "host/dsound/buffer_state.h"

namespace host {

inline constexpr size_t kMaxSoundBuffers = 512;

struct MixerTiming {
  bool running = false;
  int64_t startMicros = 0;     // host time of sink frame 0
  uint32_t rate = 48000;       // sink frames per second
  uint32_t latencyFrames = 0;  // one period and the sink's own latency
};

class Mixer {
 public:
  // False when every slot is taken.  User-interface thread.
  bool Register(BufferState* buffer);
  void Unregister(BufferState* buffer);

  // The sink's timing: a buffer started by Play at host time t becomes
  // audible at sink frame (t - startMicros) x rate (rounded up) plus the
  // latency, so onsets keep their spacing.  Set by the sink when it starts
  // and stops.
  void SetTiming(const MixerTiming& timing);
  MixerTiming Timing() const;
  // The sink frame for a Play at host time `micros`; kNoStartFrame when no
  // sink runs (the buffer then starts with the next period).
  int64_t StartFrameFor(int64_t micros) const;

  // Audio thread.  Mixes `frames` stereo frames, sink frames from
  // `firstFrame` on, into `out` (2 x frames floats, overwritten).
  void Mix(float* out, uint32_t frames, int64_t firstFrame, uint32_t rate);
  // Signals the events of the notification positions the play cursors
  // reached.  Not on a real-time thread: it takes the events' lock.
  void DeliverNotifications();
  // Whether Mix left notifications to deliver.
  bool NotificationsPending() const { return pendingAny_.load(std::memory_order_acquire); }

  // Virtual time: waits until every buffer's notification events have
  // been taken by their threads and those threads wait again (bounded by
  // two seconds of real time per event, after which one line says so).
  void Settle();

  // Figures: periods in which some buffer's locked region was met, and
  // buffers that started after the frame Play asked for.
  uint64_t LateFills() const { return lateFills_.load(std::memory_order_acquire); }
  uint64_t LateStarts() const { return lateStarts_.load(std::memory_order_acquire); }
  // Frames by which the last late start was late.
  int64_t LastStartLateness() const { return lastStartLateness_.load(std::memory_order_acquire); }

 private:
  void MixBuffer(BufferState& b, float* out, uint32_t frames, int64_t firstFrame, uint32_t rate);

  std::array<std::atomic<BufferState*>, kMaxSoundBuffers> slots_{};
  // Odd while Mix (mixEpoch_) or DeliverNotifications (deliverEpoch_)
  // reads the slots.
  std::atomic<uint64_t> mixEpoch_{0};
  std::atomic<uint64_t> deliverEpoch_{0};
  std::atomic<bool> pendingAny_{false};

  std::atomic<bool> running_{false};
  std::atomic<int64_t> startMicros_{0};
  std::atomic<uint32_t> rate_{48000};
  std::atomic<uint32_t> latencyFrames_{0};

  std::atomic<uint64_t> lateFills_{0};
  std::atomic<uint64_t> lateStarts_{0};
  std::atomic<int64_t> lastStartLateness_{0};
};

// The process's one mixer.
Mixer& TheMixer();

// A gain factor for a volume in hundredths of a decibel (-10000 or less
// is silence) and the two channel factors of a pan.
float VolumeGain(int32_t volume);
void PanGains(int32_t pan, float* left, float* right);

}  // namespace host
