/*
 * Turns the registered sound buffers into interleaved stereo floats and signals the events their
 * cursors pass. A sink first publishes its timing, so that a host time can be converted to a start
 * frame. Its periodic Mix then walks the slots, and MixBuffer advances each playing buffer's
 * cursor and records the positions reached as bits in notifyPending. DeliverNotifications later
 * takes those bits and sets the events, outside the mixing pass. The slots are atomics, and two
 * epoch counters, odd during a pass, let Unregister learn when a pass can no longer hold the
 * pointer.
 */
#include "host/dsound/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>

#include "host/kernel/sync.h"

namespace host {
namespace {

// One channel's sample at `p` as a float of full scale 1.
inline float MixerReadSample(const uint8_t* p, int code) {
  // Integer codes are divided by the magnitude of their most negative value. Code 1 is unsigned
  // around 128, so byte 0 gives -1 and 255 about 0.992.
  switch (code) {
    case 1: return (static_cast<float>(p[0]) - 128.0f) * (1.0f / 128.0f);
    case 2: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return static_cast<float>(v) * (1.0f / 32768.0f);
    }
    case 3: {
      // The bytes go to the top of the word so that the signed shift carries the sign down: FF FF
      // FF becomes 0xFFFFFF00, then -1.
      int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                       static_cast<uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) * (1.0f / 8388608.0f);
    }
    case 4: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return static_cast<float>(static_cast<double>(v) * (1.0 / 2147483648.0));
    }
    case 5: {
      float v;
      std::memcpy(&v, p, 4);
      // A NaN would survive both the sum and the final clamp, so non-finite samples count as
      // silence.
      return std::isfinite(v) ? v : 0.0f;
    }
    case 6: {
      double v;
      std::memcpy(&v, p, 8);
      return std::isfinite(v) ? static_cast<float>(v) : 0.0f;
    }
    default: return 0.0f;
  }
}

// The caller must clear its slot first: a pass begun later then finds nothing, and only one
// already running, shown by an odd epoch, has to be waited out. Any change of value ends the wait,
// even if another pass has begun.
void MixerWaitEpoch(const std::atomic<uint64_t>& epoch) {
  uint64_t seen = epoch.load(std::memory_order_seq_cst);
  if ((seen & 1) == 0) return;
  while (epoch.load(std::memory_order_seq_cst) == seen) std::this_thread::yield();
}

}  // namespace

// Gives an amplitude factor: -600 yields about 0.5 and -2000 yields 0.1. Positive volumes do not
// amplify.
float VolumeGain(int32_t volume) {
  if (volume <= DSBVOLUME_MIN) return 0.0f;
  if (volume >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

// Pan only attenuates the opposite side: 1000 keeps right at 1 and gives left about 0.32.
void PanGains(int32_t pan, float* left, float* right) {
  *left = 1.0f;
  *right = 1.0f;
  if (pan < 0) *right = VolumeGain(pan);
  if (pan > 0) *left = VolumeGain(-pan);
}

Mixer& TheMixer() {
  // Never deleted, so threads still running during static destruction can go on using it.
  static Mixer* mixer = new Mixer;
  return *mixer;
}

// Claims the first empty slot. A buffer must be registered only once, because Unregister clears a
// single slot.
bool Mixer::Register(BufferState* buffer) {
  for (auto& slot : slots_) {
    BufferState* expected = nullptr;
    if (slot.compare_exchange_strong(expected, buffer, std::memory_order_seq_cst)) return true;
  }
  return false;
}

// The slot is cleared before the waits; in the other order a new pass could pick up the pointer
// after them. Calling this from within a pass would wait for itself.
void Mixer::Unregister(BufferState* buffer) {
  for (auto& slot : slots_) {
    BufferState* expected = buffer;
    if (slot.compare_exchange_strong(expected, nullptr, std::memory_order_seq_cst)) break;
  }
  MixerWaitEpoch(mixEpoch_);
  MixerWaitEpoch(deliverEpoch_);
}

void Mixer::SetTiming(const MixerTiming& timing) {
  startMicros_.store(timing.startMicros, std::memory_order_relaxed);
  rate_.store(timing.rate ? timing.rate : 48000, std::memory_order_relaxed);
  latencyFrames_.store(timing.latencyFrames, std::memory_order_relaxed);
  // Stored last with release, so a reader whose acquire load sees it also sees the values above.
  running_.store(timing.running, std::memory_order_release);
}

MixerTiming Mixer::Timing() const {
  MixerTiming t;
  t.running = running_.load(std::memory_order_acquire);
  t.startMicros = startMicros_.load(std::memory_order_relaxed);
  t.rate = rate_.load(std::memory_order_relaxed);
  t.latencyFrames = latencyFrames_.load(std::memory_order_relaxed);
  return t;
}

int64_t Mixer::StartFrameFor(int64_t micros) const {
  if (!running_.load(std::memory_order_acquire)) return kNoStartFrame;
  int64_t since = micros - startMicros_.load(std::memory_order_relaxed);
  if (since < 0) since = 0;
  int64_t rate = rate_.load(std::memory_order_relaxed);
  // Rounds up: 10,001 microseconds at 48000 is 480.048 frames and gives 481, before the latency is
  // added.
  int64_t frame = (since * rate + 999'999) / 1'000'000;
  return frame + latencyFrames_.load(std::memory_order_relaxed);
}

void Mixer::Mix(float* out, uint32_t frames, int64_t firstFrame, uint32_t rate) {
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  mixEpoch_.fetch_add(1, std::memory_order_seq_cst);
  for (auto& slot : slots_) {
    BufferState* b = slot.load(std::memory_order_seq_cst);
    if (b) MixBuffer(*b, out, frames, firstFrame, rate);
  }
  mixEpoch_.fetch_add(1, std::memory_order_seq_cst);
  // Clipping follows the sum, so buffers can cancel first: 0.8 + 0.7 - 0.6 stays 0.9.
  for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::MixBuffer(BufferState& b, float* out, uint32_t frames, int64_t firstFrame, uint32_t rate) {
  // One atomic step announces the mixing and returns the earlier bits, which tell whether a region
  // is locked. Release clears the bit on every return path.
  uint32_t guard = b.guard.fetch_or(kBufferGuardMixing, std::memory_order_seq_cst);
  struct Release {
    BufferState& b;
    ~Release() { b.guard.fetch_and(~kBufferGuardMixing, std::memory_order_seq_cst); }
  } release{b};

  uint64_t cursor = b.cursor.load(std::memory_order_relaxed);
  int64_t requested = b.requestedFrame.exchange(-1, std::memory_order_acq_rel);
  // The cursor holds the frame in its high 32 bits and the fraction in its low 32. A request is
  // taken even while stopped, and wraps: frame 1100 of 1000 becomes 100.
  if (requested >= 0 && b.frames) cursor = static_cast<uint64_t>(requested % b.frames) << 32;
  if (!b.playing.load(std::memory_order_acquire) || b.frames == 0 || rate == 0) {
    b.cursor.store(cursor, std::memory_order_relaxed);
    return;
  }

  uint32_t first = 0;
  int64_t start = b.startFrame.load(std::memory_order_acquire);
  if (start != kNoStartFrame) {
    // Not due yet: startFrame stays set for a later period.
    if (start >= firstFrame + frames) {
      b.cursor.store(cursor, std::memory_order_relaxed);
      return;
    }
    if (start > firstFrame) {
      // With firstFrame 768, 256 frames and start 1000, the buffer enters at output frame 232.
      first = static_cast<uint32_t>(start - firstFrame);
    } else if (start < firstFrame) {
      // A late buffer starts at the top of this period from its cursor, without skipping data.
      lateStarts_.fetch_add(1, std::memory_order_relaxed);
      lastStartLateness_.store(firstFrame - start, std::memory_order_relaxed);
    }
    // Clears only the value read above, so a different start frame stored meanwhile survives.
    b.startFrame.compare_exchange_strong(start, kNoStartFrame, std::memory_order_acq_rel);
  }

  // The locked region in frames (first frame, count), wrapping.
  uint32_t lockFirst = 0, lockCount = 0;
  const uint32_t align = b.format.nBlockAlign;
  if (guard & kBufferGuardLocked) {
    uint32_t lockStart = b.lockStart.load(std::memory_order_relaxed);
    uint32_t lockBytes = b.lockBytes.load(std::memory_order_relaxed);
    lockFirst = lockStart / align;
    // Partly locked frames count whole: with align 4, bytes 6 to 9 give lockFirst 1 and (2 + 4 +
    // 3) / 4 = 2 frames.
    lockCount = std::min<uint32_t>(b.frames, (lockStart % align + lockBytes + align - 1) / align);
  }
  auto inLock = [&](uint32_t frame) {
    if (lockCount == 0) return false;
    // Distance past the lock's start, wrapping: in 100 frames locked from 90 for 20, frame 5 gives
    // 15 and is locked.
    uint32_t d = frame >= lockFirst ? frame - lockFirst : frame + b.frames - lockFirst;
    return d < lockCount;
  };

  float gain = VolumeGain(b.volume.load(std::memory_order_relaxed));
  float gainLeft, gainRight;
  PanGains(b.pan.load(std::memory_order_relaxed), &gainLeft, &gainRight);
  gainLeft *= gain;
  gainRight *= gain;
  // Source frames per output frame in the cursor's format: 22050 into 44100 is half a frame.
  const uint64_t step = (static_cast<uint64_t>(b.frequency.load(std::memory_order_relaxed)) << 32) / rate;
  const bool looping = b.looping.load(std::memory_order_relaxed);
  const int code = b.formatCode;
  const int bps = b.bytesPerSample;
  const bool stereo = b.format.nChannels >= 2;
  const uint8_t* data = b.data.data();
  const uint64_t wrap = static_cast<uint64_t>(b.frames) << 32;

  const uint64_t startCursor = cursor;
  uint64_t travelled = 0;
  bool sawLock = false, ended = false;
  for (uint32_t i = first; i < frames; ++i) {
    uint32_t pos = static_cast<uint32_t>(cursor >> 32);
    uint32_t next = pos + 1;
    bool haveNext = true;
    if (next >= b.frames) {
      next = 0;
      // Without looping, the last frame is interpolated towards zero; with it, towards frame 0.
      haveNext = looping;
    }
    float left0 = 0, right0 = 0, left1 = 0, right1 = 0;
    if (inLock(pos)) {
      sawLock = true;
    } else {
      const uint8_t* p = data + static_cast<size_t>(pos) * align;
      left0 = MixerReadSample(p, code);
      right0 = stereo ? MixerReadSample(p + bps, code) : left0;
    }
    if (haveNext && !inLock(next)) {
      const uint8_t* p = data + static_cast<size_t>(next) * align;
      left1 = MixerReadSample(p, code);
      right1 = stereo ? MixerReadSample(p + bps, code) : left1;
    } else if (haveNext) {
      sawLock = true;
    }
    float t = static_cast<float>(static_cast<uint32_t>(cursor)) * (1.0f / 4294967296.0f);
    out[2 * i] += (left0 + (left1 - left0) * t) * gainLeft;
    out[2 * i + 1] += (right0 + (right1 - right0) * t) * gainRight;
    cursor += step;
    travelled += step;
    if (cursor >= wrap) {
      if (!looping) {
        ended = true;
        cursor = 0;
        break;
      }
      // A modulo, because one step can be longer than a very short buffer.
      cursor %= wrap;
    }
  }
  if (sawLock) {
    b.lateFills.fetch_add(1, std::memory_order_relaxed);
    lateFills_.fetch_add(1, std::memory_order_relaxed);
  }

  // Notification positions the cursor passed: from its byte position at
  // the period's start over the bytes travelled.
  uint32_t count = std::min<uint32_t>(b.notifyCount.load(std::memory_order_acquire), kMaxNotificationPositions);
  uint64_t pending = 0;
  const uint64_t fromByte = (startCursor >> 32) * align;
  // Adding the starting fraction counts frame crossings correctly: half a frame travelled from
  // fraction 0.5 is one frame.
  const uint64_t travelledBytes = (((startCursor & 0xFFFFFFFFu) + travelled) >> 32) * align;
  for (uint32_t k = 0; k < count; ++k) {
    uint32_t offset = b.notifyOffset[k].load(std::memory_order_relaxed);
    if (offset == DSBPN_OFFSETSTOP) {
      if (ended) pending |= uint64_t{1} << k;
      continue;
    }
    // Bytes ahead to the position, wrapping: from 900 of 1000, offset 100 is 200 ahead. Landing
    // exactly on it leaves it for the next period, where the distance is 0.
    uint64_t d = (offset + static_cast<uint64_t>(b.bytes) - fromByte % b.bytes) % b.bytes;
    if (travelledBytes > d) pending |= uint64_t{1} << k;
  }
  b.cursor.store(cursor, std::memory_order_relaxed);
  if (ended) b.playing.store(false, std::memory_order_release);
  if (pending) {
    // The bits are set before the flag, while delivery clears the flag before taking bits, so a
    // bit set during delivery is not lost.
    b.notifyPending.fetch_or(pending, std::memory_order_acq_rel);
    pendingAny_.store(true, std::memory_order_release);
  }
}

void Mixer::DeliverNotifications() {
  if (!pendingAny_.exchange(false, std::memory_order_acq_rel)) return;
  deliverEpoch_.fetch_add(1, std::memory_order_seq_cst);
  for (auto& slot : slots_) {
    BufferState* b = slot.load(std::memory_order_seq_cst);
    if (!b) continue;
    uint64_t pending = b->notifyPending.exchange(0, std::memory_order_acq_rel);
    for (uint32_t k = 0; pending && k < kMaxNotificationPositions; ++k) {
      if (!(pending & (uint64_t{1} << k))) continue;
      pending &= ~(uint64_t{1} << k);
      if (HANDLE event = b->notifyEvent[k].load(std::memory_order_relaxed)) SetEvent(event);
    }
  }
  deliverEpoch_.fetch_add(1, std::memory_order_seq_cst);
}

// Holds deliverEpoch_ odd while polling, so Unregister waits and the buffers stay valid. The
// deadline restarts for each event, and a timeout moves on to the next one.
void Mixer::Settle() {
  deliverEpoch_.fetch_add(1, std::memory_order_seq_cst);
  for (auto& slot : slots_) {
    BufferState* b = slot.load(std::memory_order_seq_cst);
    if (!b) continue;
    uint32_t count = std::min<uint32_t>(b->notifyCount.load(std::memory_order_acquire), kMaxNotificationPositions);
    for (uint32_t k = 0; k < count; ++k) {
      HANDLE event = b->notifyEvent[k].load(std::memory_order_relaxed);
      if (!event) continue;
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!IsEventSettled(event)) {
        if (std::chrono::steady_clock::now() > deadline) {
          std::fprintf(stderr, "orvandel: audio: a streaming thread did not answer its notification within 2 s\n");
          break;
        }
        std::this_thread::yield();
      }
    }
  }
  deliverEpoch_.fetch_add(1, std::memory_order_seq_cst);
}

}  // namespace host
