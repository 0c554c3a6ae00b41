// One opened RIFF "WAVE" file of PCM samples, shared by every voice that
// plays it, and the program-wide list of open files (two keys naming the
// same path, byte for byte, share one file).  Nothing is ever written to a
// wave file.
//
// Wave files are outside input: every chunk size, offset and format field
// is checked (see Open), the data size is held to what the file holds, and
// reads past it deliver silence.
//
// The list, GetWaveFile, AddRef and ReleaseWaveFile: user-interface thread.
// ReadWaveBytes: any thread (the voices' streaming threads), serialised by
// the file's lock; it never allocates.
#pragma once

#include <cstdint>
#include <string>

#include "host/dsound/dsound_types.h"
#include "host/kernel/sync.h"
#include "host/mm/mmio.h"

namespace orvandel {

// Result codes shared with the sample player.
inline constexpr int32_t kWaveOk = 0;
inline constexpr int32_t kWaveNoMemory = 2;
inline constexpr int32_t kWaveInvalidFormat = 3;
inline constexpr int32_t kWaveNoData = 4;
inline constexpr int32_t kWaveFileNotFound = 10;

class WaveFile {
 public:
  WaveFile();
  virtual ~WaveFile();
  WaveFile(const WaveFile&) = delete;
  WaveFile& operator=(const WaveFile&) = delete;

  // Only through GetWaveFile.  Codes: 10 the file cannot be opened; 3 no
  // RIFF "WAVE" chunk, no "fmt " chunk, a "fmt " chunk under 16 bytes or
  // reaching past its parent, channels other than 1 or 2, bits other than 8
  // or 16, a tag other than PCM, a block alignment other than channels x
  // bits / 8, a rate of 0, no "data" chunk inside the RIFF chunk; 4 no
  // sample data; 2 no memory.  An average byte rate other than rate x block
  // alignment is taken as that product.
  int32_t Open(const char* path);

  // Reads `wanted` bytes (at most `bufferBytes`) of sample data from byte
  // `position`; past the data end the buffer is silence.  Answers the bytes
  // delivered.
  int32_t ReadWaveBytes(uint8_t* buffer, uint32_t bufferBytes, uint32_t position, uint32_t wanted);
  // Copies the path with its zero when it fits `size`: its length, else 0.
  int32_t GetWavePath(char* destination, int32_t size) const;
  // Frames for a span of milliseconds, whole frames rounded up.
  int32_t MsToFrames(int32_t ms) const;

  void AddRef() { ++refs_; }
  // The remaining count; at 0 the file destroys itself.
  int32_t ReleaseWaveFile();
  int32_t RefCount() const { return refs_; }

  const std::string& Path() const { return path_; }
  const host::WAVEFORMATEX& Format() const { return format_; }
  uint32_t DataBytes() const { return dataBytes_; }
  int64_t DataOffset() const { return dataOffset_; }
  int32_t Frames() const { return format_.nBlockAlign ? static_cast<int32_t>(dataBytes_ / format_.nBlockAlign) : 0; }
  uint8_t SilenceByte() const { return format_.wBitsPerSample == 8 ? 0x80 : 0x00; }

 private:
  std::string path_;
  host::WAVEFORMATEX format_;
  uint32_t dataBytes_ = 0;
  int64_t dataOffset_ = 0;
  host::HMMIO mmio_ = nullptr;
  int32_t refs_ = 0;
  host::CRITICAL_SECTION lock_;
};

// Finds the listed file for `path` or opens it (appended to the list with
// count 0).  On failure `*out` is null and the code says why.
int32_t GetWaveFile(const char* path, WaveFile** out);
// True when that very object is listed and its path equals `path`.
bool IsWaveFileListed(const WaveFile* file, const char* path);
// How many files are open (tests).
int32_t OpenWaveFileCount();
// Destroys every listed file (program exit, tests).
void CloseAllWaveFiles();

}  // namespace orvandel
