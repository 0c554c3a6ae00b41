// The state of one secondary sound buffer that its interface (the program's
// side, host/dsound/sound_buffer.h) and the mixer (the sink's side,
// host/dsound/mixer.h) share.  Everything the two sides both touch is
// atomic; the sample bytes are shared through the lock word: the program
// writes only the region it has locked, the mixer never reads a locked
// region, and unlocking publishes what was written.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "host/dsound/dsound_types.h"

namespace host {

// Bits of BufferState::guard.
inline constexpr uint32_t kBufferGuardLocked = 1;  // a region is locked by the program
inline constexpr uint32_t kBufferGuardMixing = 2;  // the mixer reads the buffer now

// No start frame is pending (the buffer runs on from its cursor).
inline constexpr int64_t kNoStartFrame = INT64_MIN;

struct BufferState {
  // Fixed at creation.
  WAVEFORMATEX format;
  DWORD flags = 0;
  DWORD bytes = 0;
  DWORD frames = 0;
  int formatCode = 0;      // the sample formats of the transfer table, 1..6
  int bytesPerSample = 0;  // of one channel
  std::vector<uint8_t> data;

  std::atomic<uint32_t> guard{0};
  std::atomic<uint32_t> lockStart{0};  // bytes; valid while kBufferGuardLocked is set
  std::atomic<uint32_t> lockBytes{0};

  std::atomic<bool> playing{false};
  std::atomic<bool> looping{false};
  std::atomic<bool> lost{false};       // the test hook: the next Lock answers DSERR_BUFFERLOST
  std::atomic<int> failedRestores{0};  // the test hook: Restores that fail before one restores
  std::atomic<int32_t> volume{0};      // hundredths of a decibel, -10000..0
  std::atomic<int32_t> pan{0};         // -10000..10000
  std::atomic<uint32_t> frequency{0};  // Hz

  // The play cursor in frames, 32.32 fixed point; written by the mixer only.
  std::atomic<uint64_t> cursor{0};
  // A cursor asked for by SetCurrentPosition (frames), -1 none; the mixer
  // takes it.
  std::atomic<int64_t> requestedFrame{-1};
  // The sink frame at which a buffer just started by Play becomes audible.
  std::atomic<int64_t> startFrame{kNoStartFrame};

  std::atomic<uint32_t> notifyCount{0};
  std::array<std::atomic<uint32_t>, kMaxNotificationPositions> notifyOffset{};
  std::array<std::atomic<HANDLE>, kMaxNotificationPositions> notifyEvent{};
  // Positions the cursor reached, bit i for entry i, to be signalled.
  std::atomic<uint64_t> notifyPending{0};

  // Periods in which the mixer met a locked region (read as silence).
  std::atomic<uint64_t> lateFills{0};
};

}  // namespace host
