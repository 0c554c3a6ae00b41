/*
 * Writes float stereo frames to a 16-bit WAV file under one mutex. Open writes a header with zero
 * sample bytes to reserve its place, Write converts and appends, and Close goes back to fill in
 * the sizes from the frames counted; until then the header describes an empty file.
 */
#include "host/dsound/wav_capture.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

void CapturePut32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void CapturePut16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The 44-byte header of a 16-bit stereo file with `dataBytes` of samples.
void CaptureHeader(uint8_t* h, uint32_t rate, uint32_t dataBytes) {
  std::copy_n("RIFF", 4, h);
  // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
  CapturePut32(h + 4, 36 + dataBytes);
  std::copy_n("WAVEfmt ", 8, h + 8);
  CapturePut32(h + 16, 16);
  CapturePut16(h + 20, 1);
  CapturePut16(h + 22, 2);
  CapturePut32(h + 24, rate);
  CapturePut32(h + 28, rate * 4);
  CapturePut16(h + 32, 4);
  CapturePut16(h + 34, 16);
  std::copy_n("data", 4, h + 36);
  CapturePut32(h + 40, dataBytes);
}

}  // namespace

int16_t FloatToSample16(float v) {
  // Clamping first keeps the result in range: -1 gives -32767, and 0.5 gives 16383.5, rounded away
  // from zero to 16384.
  float c = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
  return static_cast<int16_t>(std::lround(c));
}

bool WavCapture::Open(const std::string& path, uint32_t rate) {
  // Called before the lock is taken, since Close locks the same non-recursive mutex.
  Close();
  std::lock_guard lock(mutex_);
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  rate_ = rate;
  frames_ = 0;
  uint8_t header[44];
  CaptureHeader(header, rate, 0);
  std::fwrite(header, 1, sizeof header, file_);
  return true;
}

void WavCapture::Write(const float* frames, uint32_t count) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  // A RIFF file holds at most 4 GB: the capture stops growing before that.
  if ((frames_ + count) * 4 + 36 > 0xFFFFFFFFull) return;
  // Converted 256 frames at a time: 600 frames go out as 256, 256 and 88.
  int16_t samples[512];
  uint32_t done = 0;
  while (done < count) {
    uint32_t n = std::min<uint32_t>(count - done, 256);
    for (uint32_t i = 0; i < 2 * n; ++i) samples[i] = FloatToSample16(frames[2 * done + i]);
    uint8_t bytes[1024];
    for (uint32_t i = 0; i < 2 * n; ++i) CapturePut16(bytes + 2 * i, static_cast<uint16_t>(samples[i]));
    std::fwrite(bytes, 1, 4 * n, file_);
    done += n;
  }
  frames_ += count;
}

void WavCapture::Close() {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  uint8_t header[44];
  // The limit in Write keeps this product within 32 bits.
  CaptureHeader(header, rate_, static_cast<uint32_t>(frames_ * 4));
  std::fseek(file_, 0, SEEK_SET);
  std::fwrite(header, 1, sizeof header, file_);
  std::fclose(file_);
  file_ = nullptr;
}

bool WavCapture::IsOpen() {
  std::lock_guard lock(mutex_);
  return file_ != nullptr;
}

uint64_t WavCapture::FramesWritten() {
  std::lock_guard lock(mutex_);
  return frames_;
}

}  // namespace host
