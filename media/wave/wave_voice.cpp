/*
 * Streams a region of a wave file into a sound buffer, first from memory and then from the file.
 * CreateBuffer makes the buffer and registers the fill callback, SetVelocityRange sizes the
 * preload, and SetRange fills it from the region's start. Start only leaves a position and a time
 * in atomics and starts the buffer; the first Fill picks them up and shifts the position by how
 * early or late it runs, and later fills carry on from there until well past the region's end.
 * ReadSamples16 reads the file independently of playback.
 */
#include "media/wave/wave_voice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "host/kernel/clock.h"

namespace orvandel {

WaveVoice::WaveVoice(WaveFile* file) : file_(file) {
  if (file_) file_->AddRef();
}

WaveVoice::~WaveVoice() {
  Stop();
  delete buffer_;  // waits for a fill in progress
  buffer_ = nullptr;
  // Released last, because a fill still running until the buffer is gone reads from the file.
  if (file_) file_->ReleaseWaveFile();
}

// Each half is rounded up to whole frames. At 11128 Hz, 16-bit mono, 200 ms come to 4451 bytes,
// which become 4452, so the buffer has 8904 bytes. Without a file or a block size the answer is 0.
int32_t WaveVoice::BufferBytes() const {
  if (!file_ || file_->Format().nBlockAlign == 0) return 0;
  const host::WAVEFORMATEX& f = file_->Format();
  uint32_t b = static_cast<uint32_t>(halfMs_) * f.nAvgBytesPerSec / 1000;
  b = (b + f.nBlockAlign - 1) / f.nBlockAlign * f.nBlockAlign;
  return static_cast<int32_t>(2 * b);
}

int32_t WaveVoice::BufferFrames() const {
  return file_ && file_->Format().nBlockAlign ? BufferBytes() / file_->Format().nBlockAlign : 0;
}

// Without a device this succeeds and leaves no buffer: Start then answers false, while the setters
// still store their values.
int32_t WaveVoice::CreateBuffer(ZqSound* device) {
  if (!file_) return kWaveFileNotFound;
  delete buffer_;
  buffer_ = nullptr;
  if (!device) return kWaveOk;
  host::WAVEFORMATEX format = file_->Format();
  host::DSBUFFERDESC d;
  d.dwSize = host::kDsBufferDescSize;
  d.dwFlags = 0x141E0;
  d.dwBufferBytes = static_cast<host::DWORD>(BufferBytes());
  d.dwReserved = 0;
  d.lpwfxFormat = &format;
  buffer_ = new (std::nothrow) ZqBuffer(device, d);
  if (!buffer_) return kWaveNoMemory;
  buffer_->SetFillCallback(&WaveVoice::VoiceFillCallback, this);
  // Values set while there was no buffer take effect here. A stored frequency of 0 means none was
  // set, and the buffer keeps its own.
  buffer_->SetVolume(volume_.load(std::memory_order_relaxed));
  buffer_->SetPan(pan_.load(std::memory_order_relaxed));
  if (uint32_t f = frequency_.load(std::memory_order_relaxed)) buffer_->SetFrequency(f);
  if (!buffer_->HasBuffer() || !buffer_->HasNotify()) return kVoiceBufferNotCreated;
  return kWaveOk;
}

int32_t WaveVoice::ReadPreload() {
  // Until SetVelocityRange has sized the preload there is nothing to read, so an earlier SetRange
  // only stores the region.
  if (preload_.empty() || !file_) return kWaveOk;
  const uint32_t align = file_->Format().nBlockAlign;
  const uint64_t position = static_cast<uint64_t>(regionStart_) * align;
  // The file is addressed with 32-bit byte positions; a region starting beyond them preloads
  // silence.
  if (position > 0xFFFFFFFFu) {
    std::memset(preload_.data(), file_->SilenceByte(), preload_.size());
    return kWaveOk;
  }
  file_->ReadWaveBytes(preload_.data(), static_cast<uint32_t>(preload_.size()), static_cast<uint32_t>(position),
                       static_cast<uint32_t>(preload_.size()));
  return kWaveOk;
}

// With 1000 frames, start 900 and length 200 give a length of 100. Start 0 with length 0 selects
// the whole file, but length 0 at a later start stays empty. A refused range leaves the previous
// region in place.
int32_t WaveVoice::SetRange(int32_t start, int32_t length) {
  if (!file_) return kWaveFileNotFound;
  const int32_t frames = file_->Frames();
  // Start and length are song data: negative values are refused.
  if (start < 0 || length < 0 || start > frames) return kVoiceInvalidRange;
  if (static_cast<int64_t>(start) + length > frames) length = frames - start;
  if (start == 0 && length == 0) length = frames;
  regionStart_ = start;
  regionLength_ = length;
  return ReadPreload();
}

int32_t WaveVoice::SetVelocityRange(int32_t range, int8_t low, int8_t high) {
  if (range < 0) return kVoiceInvalidRange;
  if (file_) {
    // Held to the file: a start offset never lies beyond its frames.
    range = std::min(range, file_->Frames());
  }
  velocityRange_ = range;
  // Equal limits would leave no slope, so they are spread by one into a switch: 64 and 64 become
  // 63 and 64, where velocity 63 starts at the region's start and 64 at the full offset.
  if (low == high) {
    if (low == 0) {
      high = 1;
    } else {
      low = static_cast<int8_t>(low - 1);
    }
  }
  lowVelocity_ = low;
  highVelocity_ = high;
  if (!file_) return kWaveFileNotFound;
  const uint32_t align = file_->Format().nBlockAlign;
  // The preload holds at least one whole buffer, and more when the velocity range is longer, so
  // that starts with an offset inside it still begin from memory.
  const uint64_t bytes = std::max<uint64_t>(static_cast<uint64_t>(BufferBytes()), static_cast<uint64_t>(range) * align);
  preload_.clear();
  preloadFrames_ = 0;
  try {
    preload_.assign(bytes, file_->SilenceByte());
  } catch (const std::bad_alloc&) {
    preload_.clear();
    return kWaveNoMemory;
  }
  preloadFrames_ = static_cast<int32_t>(bytes / align);
  // The new preload holds only silence so far; setting the same region again fills it from the
  // file.
  return SetRange(regionStart_, regionLength_);
}

void WaveVoice::GetVelocityRange(int32_t* range, int8_t* low, int8_t* high) const {
  if (range) *range = velocityRange_;
  if (low) *low = lowVelocity_;
  if (high) *high = highVelocity_;
}

// Interpolates between no offset at the low limit and the full range at the high one. With range
// 1270 and limits 0 and 127, velocity 64 starts 640 frames in. Limits the other way round, 127 and
// 0, make soft notes skip more: velocity 100 starts 270 frames in.
int32_t WaveVoice::StartOffsetForVelocity(int8_t velocity) const {
  const int32_t l = lowVelocity_, h = highVelocity_, r = velocityRange_, s = regionStart_;
  const int32_t v = velocity;
  if (l < h) {
    if (v <= l) return s;
    if (v >= h) return s + r;
    return s + static_cast<int32_t>(static_cast<double>(r) / (h - l) * (v - l));
  }
  if (l > h) {
    if (v >= l) return s;
    if (v <= h) return s + r;
    return s + static_cast<int32_t>(static_cast<double>(r) / (l - h) * (l - v));
  }
  return s;
}

bool WaveVoice::Start(uint32_t startTimeMs, int8_t velocity) {
  if (!file_ || !buffer_) return false;
  if (IsPlaying()) Stop();
  // Both values must be stored before the buffer starts, since the first fill may run on the
  // streaming thread at once.
  startTime_.store(startTimeMs, std::memory_order_relaxed);
  startPosition_.store(velocityRange_ ? StartOffsetForVelocity(velocity) : regionStart_, std::memory_order_relaxed);
  return buffer_->Start(true);
}

bool WaveVoice::Stop() {
  if (!file_ || !buffer_) return false;
  return buffer_->Stop();
}

bool WaveVoice::IsPlaying() { return buffer_ && buffer_->IsPlaying(); }

bool WaveVoice::SetVolume(int32_t volume) {
  volume_.store(volume, std::memory_order_relaxed);
  return !buffer_ || buffer_->SetVolume(volume);
}

bool WaveVoice::SetPan(int32_t pan) {
  pan_.store(pan, std::memory_order_relaxed);
  return !buffer_ || buffer_->SetPan(pan);
}

bool WaveVoice::SetFrequency(uint32_t frequency) {
  frequency_.store(frequency, std::memory_order_relaxed);
  return !buffer_ || buffer_->SetFrequency(frequency);
}

bool WaveVoice::SetPlaybackFrequency(uint32_t frequency) { return !buffer_ || buffer_->SetFrequency(frequency); }

bool WaveVoice::GetFrequency(uint32_t* frequency) {
  if (!frequency) return false;
  *frequency = frequency_.load(std::memory_order_relaxed);
  // The buffer's own value wins, so during a pitch bend the answer is the bent frequency, not the
  // stored one.
  if (buffer_) {
    uint32_t f = 0;
    if (buffer_->GetFrequency(&f)) *frequency = f;
  }
  return true;
}

void WaveVoice::WriteSilence(uint8_t* to, int32_t frames) const {
  std::memset(to, file_->SilenceByte(), static_cast<size_t>(frames) * file_->Format().nBlockAlign);
}

void WaveVoice::Fill(int32_t value) {
  (void)value;
  if (!file_ || !buffer_) return;
  if (buffer_->IsInitialFill()) {
    playPosition_ = startPosition_.load(std::memory_order_relaxed);
    scheduled_ = startTime_.load(std::memory_order_relaxed);
  }
  int64_t d = 0;
  // The signed 32-bit difference stays right when the millisecond clock wraps. A scheduled time of
  // 0 means no adjustment.
  if (scheduled_) d = static_cast<int32_t>(scheduled_ - host::timeGetTime());
  TransferChannel* channel = nullptr;
  // Nothing has been consumed yet: position and scheduled time stay as they are if the buffer
  // gives no room.
  if (!buffer_->GetLockPointer(0, &channel, 0) || !channel || !channel->data) return;
  if (scheduled_) {
    // A late start skips the frames already missed; an early one steps back. At 44100 Hz, 5 ms
    // early is about 220 frames, so a start at region start 1000 begins near 780 and the frames
    // before 1000 are written as silence.
    if (d < 0) playPosition_ += file_->MsToFrames(static_cast<int32_t>(std::min<int64_t>(-d, 0x7FFFFFFF)));
    if (d > 0) playPosition_ -= file_->MsToFrames(static_cast<int32_t>(d));
    scheduled_ = 0;
  }
  const int32_t align = file_->Format().nBlockAlign;
  uint8_t* to = channel->data;
  int32_t remaining = channel->frames;
  // Silence before the region.
  if (playPosition_ < regionStart_ && remaining > 0) {
    int32_t n = static_cast<int32_t>(std::min<int64_t>(regionStart_ - playPosition_, remaining));
    WriteSilence(to, n);
    to += static_cast<size_t>(n) * align;
    playPosition_ += n;
    remaining -= n;
  }
  // From the preload.
  const int32_t regionEnd = regionStart_ + regionLength_;
  if (remaining > 0 && playPosition_ >= regionStart_ && playPosition_ - regionStart_ < preloadFrames_) {
    int32_t at = static_cast<int32_t>(playPosition_ - regionStart_);
    int32_t n = std::min(preloadFrames_ - at, remaining);
    std::memcpy(to, preload_.data() + static_cast<size_t>(at) * align, static_cast<size_t>(n) * align);
    // Frames of the preload beyond the region's end are silence.
    if (playPosition_ + n > regionEnd) {
      // The preload can be longer than the region. With 100 frames of the region left and 300
      // copied, the last 200 are overwritten.
      int32_t from = static_cast<int32_t>(std::max<int64_t>(0, regionEnd - playPosition_));
      WriteSilence(to + static_cast<size_t>(from) * align, n - from);
    }
    to += static_cast<size_t>(n) * align;
    playPosition_ += n;
    remaining -= n;
  }
  // From the file, up to the region's end; silence after it.
  if (remaining > 0) {
    // Past the region's end the difference is negative and clamps to 0, so the rest of the block
    // is all silence.
    int32_t fromFile = static_cast<int32_t>(std::clamp<int64_t>(regionEnd - playPosition_, 0, remaining));
    if (fromFile > 0) {
      uint64_t position = static_cast<uint64_t>(playPosition_) * align;
      uint32_t bytes = static_cast<uint32_t>(fromFile) * static_cast<uint32_t>(align);
      if (position <= 0xFFFFFFFFu) {
        file_->ReadWaveBytes(to, bytes, static_cast<uint32_t>(position), bytes);
      } else {
        WriteSilence(to, fromFile);
      }
    }
    if (remaining > fromFile) WriteSilence(to + static_cast<size_t>(fromFile) * align, remaining - fromFile);
    playPosition_ += remaining;
    remaining = 0;
  }
  if (!buffer_->Commit(0)) Stop();
  // The position runs ahead of what is heard, so a full buffer of silence must follow the region
  // before the stop; stopping at its end would cut off the tail.
  if (playPosition_ > static_cast<int64_t>(regionEnd) + BufferFrames()) Stop();
}

int32_t WaveVoice::VoiceFillCallback(void* user, int32_t value) {
  if (user) static_cast<WaveVoice*>(user)->Fill(value);
  return 0;
}

// The output is zeroed before the later checks, so a refused position or a failed allocation
// leaves silence rather than old data.
int32_t WaveVoice::ReadSamples16(int32_t position, int32_t count, int16_t* out) {
  if (!file_) return kWaveFileNotFound;
  if (!out || count <= 0) return kWaveOk;
  std::fill(out, out + count, int16_t{0});
  if (position < 0) return kVoiceInvalidRange;
  const host::WAVEFORMATEX& f = file_->Format();
  const uint32_t align = f.nBlockAlign;
  std::vector<uint8_t> block;
  try {
    block.resize(static_cast<size_t>(count) * align);
  } catch (const std::bad_alloc&) {
    return kWaveNoMemory;
  }
  const uint64_t at = static_cast<uint64_t>(position) * align;
  if (at > 0xFFFFFFFFu) return kWaveOk;
  file_->ReadWaveBytes(block.data(), static_cast<uint32_t>(block.size()), static_cast<uint32_t>(at),
                       static_cast<uint32_t>(block.size()));
  const bool eight = f.wBitsPerSample == 8;
  const bool stereo = f.nChannels == 2;
  auto sample = [&](const uint8_t* p) -> int16_t {
    // 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (eight) return static_cast<int16_t>((static_cast<int32_t>(p[0]) - 128) * 256);
    return static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
  };
  const int32_t bytesPerSample = f.wBitsPerSample / 8;
  for (int32_t i = 0; i < count; ++i) {
    const uint8_t* p = block.data() + static_cast<size_t>(i) * align;
    int16_t a = sample(p);
    if (stereo) {
      int16_t b = sample(p + bytesPerSample);
      // Of the two channels the one further from zero is kept, sign included: -500 beats 300. The
      // widening matters because -32768 has no positive 16-bit counterpart.
      if (std::abs(static_cast<int32_t>(b)) > std::abs(static_cast<int32_t>(a))) a = b;
    }
    out[i] = a;
  }
  return kWaveOk;
}

}  // namespace orvandel
