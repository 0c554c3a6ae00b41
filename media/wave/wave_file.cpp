/*
 * Opens RIFF "WAVE" files for shared reading and hands out their raw sample bytes, with silence in
 * place of what the file lacks. GetWaveFile answers an already listed object or opens a new one
 * and lists it with count 0; ReleaseWaveFile deletes an object whose count falls to 0, and the
 * destructor takes it off the list. Open fixes the format and the data bounds before an object is
 * listed, so ReadWaveBytes needs the lock only for the handle's file position.
 */
#include "media/wave/wave_file.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace orvandel {
namespace {

// Made at first use and never freed, so the list still exists for a file destroyed late in program
// exit. It holds plain pointers and adds nothing to a file's count.
std::vector<WaveFile*>& WaveFileList() {
  static auto* list = new std::vector<WaveFile*>;
  return *list;
}

uint16_t WaveLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened before its shift, as a top byte of 0x80 or more would not fit a signed int.
// Bytes 44 AC 00 00 give 0xAC44, that is 44100.
uint32_t WaveLe32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

WaveFile::WaveFile() { host::InitializeCriticalSection(&lock_); }

// Also runs after a failed Open: the handle may then be null, and the list holds nothing to erase.
WaveFile::~WaveFile() {
  if (mmio_) host::mmioClose(mmio_, 0);
  auto& list = WaveFileList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  host::DeleteCriticalSection(&lock_);
}

int32_t WaveFile::Open(const char* path) {
  if (!path) return kWaveFileNotFound;
  mmio_ = host::mmioOpenA(path, nullptr, host::MMIO_READ | host::MMIO_ALLOCBUF);
  if (!mmio_) return kWaveFileNotFound;
  host::MMCKINFO riff;
  riff.fccType = host::mmioFOURCC('W', 'A', 'V', 'E');
  if (host::mmioDescend(mmio_, &riff, nullptr, host::MMIO_FINDRIFF) != 0) return kWaveInvalidFormat;
  host::MMCKINFO chunk;
  chunk.ckid = host::mmioFOURCC('f', 'm', 't', ' ');
  if (host::mmioDescend(mmio_, &chunk, &riff, host::MMIO_FINDCHUNK) != 0) return kWaveInvalidFormat;
  if (chunk.cksize < 16) return kWaveInvalidFormat;
  // The format is read into zeroed bytes: a 16-byte chunk leaves the extra
  // size 0.
  uint8_t raw[18] = {};
  const host::LONG want = static_cast<host::LONG>(std::min<uint32_t>(chunk.cksize, 18));
  if (host::mmioRead(mmio_, reinterpret_cast<char*>(raw), want) != want) return kWaveInvalidFormat;
  format_ = host::WAVEFORMATEX{};
  format_.wFormatTag = WaveLe16(raw);
  format_.nChannels = WaveLe16(raw + 2);
  format_.nSamplesPerSec = WaveLe32(raw + 4);
  format_.nAvgBytesPerSec = WaveLe32(raw + 8);
  format_.nBlockAlign = WaveLe16(raw + 12);
  format_.wBitsPerSample = WaveLe16(raw + 14);
  format_.cbSize = WaveLe16(raw + 16);
  if (format_.nChannels != 1 && format_.nChannels != 2) return kWaveInvalidFormat;
  if (format_.wBitsPerSample != 8 && format_.wBitsPerSample != 16) return kWaveInvalidFormat;
  if (format_.wFormatTag != host::WAVE_FORMAT_PCM) return kWaveInvalidFormat;
  if (format_.nBlockAlign != format_.nChannels * format_.wBitsPerSample / 8) return kWaveInvalidFormat;
  if (format_.nSamplesPerSec == 0) return kWaveInvalidFormat;
  // Multiplied in 64 bits, since a 32-bit product could wrap and pass the test. MsToFrames counts
  // on this rate.
  const uint64_t average = static_cast<uint64_t>(format_.nSamplesPerSec) * format_.nBlockAlign;
  if (average > 0xFFFFFFFFu) return kWaveInvalidFormat;
  format_.nAvgBytesPerSec = static_cast<uint32_t>(average);
  if (host::mmioAscend(mmio_, &chunk, 0) != 0) return kWaveInvalidFormat;
  host::MMCKINFO data;
  data.ckid = host::mmioFOURCC('d', 'a', 't', 'a');
  if (host::mmioDescend(mmio_, &data, &riff, host::MMIO_FINDCHUNK) != 0) return kWaveInvalidFormat;
  dataOffset_ = data.dwDataOffset;
  // Held to what the file holds: a file cut short plays what it has.
  const int64_t held = std::max<int64_t>(0, host::mmioFileSize(mmio_) - dataOffset_);
  dataBytes_ = static_cast<uint32_t>(std::min<int64_t>(data.cksize, held));
  // Whole frames only: 1003 bytes of 4-byte frames count as 1000.
  dataBytes_ -= dataBytes_ % format_.nBlockAlign;
  if (dataBytes_ == 0) return kWaveNoData;
  try {
    path_ = path;
  } catch (const std::bad_alloc&) {
    return kWaveNoMemory;
  }
  return kWaveOk;
}

// Silence past the data end counts as delivered, a short read does not. With 1000 data bytes,
// position 900 and 300 wanted, 100 are read, 200 are silence and the answer is 300; if the file
// yields only 60 of the 100, it is 260.
int32_t WaveFile::ReadWaveBytes(uint8_t* buffer, uint32_t bufferBytes, uint32_t position, uint32_t wanted) {
  if (!buffer) return 0;
  const uint32_t n = std::min(wanted, bufferBytes);
  const uint8_t silence = SilenceByte();
  if (position >= dataBytes_) {
    std::memset(buffer, silence, bufferBytes);
    return static_cast<int32_t>(n);
  }
  uint32_t toRead = n;
  if (static_cast<uint64_t>(position) + n >= dataBytes_) {
    std::memset(buffer, silence, bufferBytes);
    toRead = dataBytes_ - position;
  }
  // Seek and read form one step: another thread's seek in between would make this read start at
  // the wrong place.
  host::EnterCriticalSection(&lock_);
  int64_t at = host::mmioSeek(mmio_, dataOffset_ + position, host::SEEK_SET_MMIO);
  host::LONG got = at < 0 ? -1 : host::mmioRead(mmio_, reinterpret_cast<char*>(buffer), static_cast<host::LONG>(toRead));
  host::LeaveCriticalSection(&lock_);
  if (at < 0) return 0;
  if (got < 0) got = 0;
  if (static_cast<uint32_t>(got) < toRead) {
    // Never stale memory: what the file did not deliver is silence.
    std::memset(buffer + got, silence, toRead - static_cast<uint32_t>(got));
    return static_cast<int32_t>(n - (toRead - static_cast<uint32_t>(got)));
  }
  return static_cast<int32_t>(n);
}

int32_t WaveFile::GetWavePath(char* destination, int32_t size) const {
  if (!destination || size <= 0 || path_.size() + 1 > static_cast<size_t>(size)) return 0;
  std::memcpy(destination, path_.c_str(), path_.size() + 1);
  return static_cast<int32_t>(path_.size());
}

// The span is cut to whole bytes, then raised to whole frames: 3 ms at 176400 bytes per second is
// 529 bytes, with 4-byte frames 532, so 133 frames.
int32_t WaveFile::MsToFrames(int32_t ms) const {
  if (ms <= 0 || format_.nBlockAlign == 0) return 0;
  // 64-bit: a span of many seconds does not wrap.
  uint64_t bytes = static_cast<uint64_t>(ms) * format_.nAvgBytesPerSec / 1000;
  bytes = (bytes + format_.nBlockAlign - 1) / format_.nBlockAlign * format_.nBlockAlign;
  return static_cast<int32_t>(std::min<uint64_t>(bytes / format_.nBlockAlign, 0x7FFFFFFF));
}

// After an answer of 0 the object is gone and the caller's pointer must not be used.
int32_t WaveFile::ReleaseWaveFile() {
  if (--refs_ <= 0) {
    delete this;
    return 0;
  }
  return refs_;
}

int32_t GetWaveFile(const char* path, WaveFile** out) {
  if (!out) return kWaveNoMemory;
  *out = nullptr;
  if (!path) return kWaveFileNotFound;
  for (WaveFile* f : WaveFileList()) {
    if (f->Path() == path) {
      *out = f;
      return kWaveOk;
    }
  }
  auto* file = new (std::nothrow) WaveFile;
  if (!file) return kWaveNoMemory;
  int32_t code = file->Open(path);
  if (code != kWaveOk) {
    delete file;
    return code;
  }
  try {
    WaveFileList().push_back(file);
  } catch (const std::bad_alloc&) {
    delete file;
    return kWaveNoMemory;
  }
  *out = file;
  return kWaveOk;
}

// Compares addresses before it reads anything through a pointer, so `file` may point to an object
// already destroyed.
bool IsWaveFileListed(const WaveFile* file, const char* path) {
  if (!file || !path) return false;
  for (WaveFile* f : WaveFileList()) {
    if (f == file) return f->Path() == path;
  }
  return false;
}

int32_t OpenWaveFileCount() { return static_cast<int32_t>(WaveFileList().size()); }

// Each destructor erases its own entry, which is what ends the loop. Reference counts are ignored,
// so nothing may still use a file.
void CloseAllWaveFiles() {
  auto& list = WaveFileList();
  while (!list.empty()) delete list.back();
}

}  // namespace orvandel
