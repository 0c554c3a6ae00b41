// One voice of the sample player: plays one region of a wave file through
// one streaming buffer, started at a scheduled time with a velocity-
// dependent start offset, and converts its file's samples to 16-bit values
// for the overviews.
//
// A voice is configured (CreateBuffer, SetRange, SetVelocityRange,
// SetFrequency, the option flag) on the user-interface thread before the
// sample player lets other threads reach it, and not changed afterwards:
// the player makes a new voice for a new assignment.  Start, Stop,
// IsPlaying and the volume, pan and frequency setters are called on the
// thread that delivers MIDI to the player (the engine's timer thread or
// the user-interface thread): they never allocate or wait.  Fill runs on
// the buffer's streaming thread and never allocates either.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "media/dsound/zq_buffer.h"
#include "media/dsound/zq_sound.h"
#include "media/wave/wave_file.h"

namespace orvandel {

inline constexpr int32_t kVoiceInvalidRange = 12;
inline constexpr int32_t kVoiceBufferNotCreated = 13;

class WaveVoice {
 public:
  // Takes a reference on `file`.
  explicit WaveVoice(WaveFile* file);
  virtual ~WaveVoice();
  WaveVoice(const WaveVoice&) = delete;
  WaveVoice& operator=(const WaveVoice&) = delete;

  // Twice 200 ms of the file's bytes, each half whole frames.
  int32_t BufferBytes() const;
  int32_t BufferFrames() const;

  int32_t CreateBuffer(ZqSound* device);
  int32_t SetRange(int32_t start, int32_t length);
  int32_t SetVelocityRange(int32_t range, int8_t low, int8_t high);
  void GetVelocityRange(int32_t* range, int8_t* low, int8_t* high) const;
  int32_t StartOffsetForVelocity(int8_t velocity) const;

  bool Start(uint32_t startTimeMs, int8_t velocity);
  bool Stop();
  bool IsPlaying();
  bool SetVolume(int32_t volume);
  bool SetPan(int32_t pan);
  bool SetFrequency(uint32_t frequency);
  // The buffer's frequency only (a pitch bend): the stored one stays.
  bool SetPlaybackFrequency(uint32_t frequency);
  bool GetFrequency(uint32_t* frequency);

  int32_t ReadSamples16(int32_t position, int32_t count, int16_t* out);

  // The streaming thread's fill (the buffer's callback).
  void Fill(int32_t value);
  static int32_t VoiceFillCallback(void* user, int32_t value);

  WaveFile* File() const { return file_; }
  ZqBuffer* Buffer() const { return buffer_; }
  int32_t RegionStart() const { return regionStart_; }
  int32_t RegionLength() const { return regionLength_; }
  int32_t PreloadFrames() const { return preloadFrames_; }
  uint8_t OptionFlag() const { return option_.load(std::memory_order_relaxed); }
  void SetOptionFlag(uint8_t v) { option_.store(v, std::memory_order_relaxed); }
  int32_t Volume() const { return volume_.load(std::memory_order_relaxed); }
  int32_t Pan() const { return pan_.load(std::memory_order_relaxed); }

 private:
  int32_t ReadPreload();
  void WriteSilence(uint8_t* to, int32_t frames) const;

  WaveFile* file_;
  ZqBuffer* buffer_ = nullptr;
  int32_t halfMs_ = 200;
  int32_t regionStart_ = 0;
  int32_t regionLength_ = 0;
  std::atomic<int32_t> volume_{0};
  std::atomic<int32_t> pan_{0};
  std::atomic<uint32_t> frequency_{0};
  std::vector<uint8_t> preload_;
  int32_t preloadFrames_ = 0;
  // Set by Start, taken by the first fill of a start.
  std::atomic<int32_t> startPosition_{0};
  std::atomic<uint32_t> startTime_{0};
  // The streaming thread's own.
  int64_t playPosition_ = 0;
  uint32_t scheduled_ = 0;
  int32_t velocityRange_ = 0;
  int8_t lowVelocity_ = 0;
  int8_t highVelocity_ = 0;
  std::atomic<uint8_t> option_{0};
};

}  // namespace orvandel
