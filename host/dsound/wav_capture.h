// A capture of the mix: 16-bit stereo PCM in a RIFF "WAVE" file at the
// sink's rate, the sizes written when it is closed.  Thread-safe (a mutex:
// never used from a real-time thread).
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace host {

class WavCapture {
 public:
  ~WavCapture() { Close(); }
  // Starts a new file (closing one that is open); false when it cannot be
  // made.
  bool Open(const std::string& path, uint32_t rate);
  // Appends stereo frames (2 floats each, full scale 1, clipped).
  void Write(const float* frames, uint32_t count);
  void Close();
  bool IsOpen();
  uint64_t FramesWritten();

 private:
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  uint32_t rate_ = 0;
  uint64_t frames_ = 0;
};

// One float sample as a 16-bit value: clipped, scaled by 32767, rounded.
int16_t FloatToSample16(float v);

}  // namespace host
