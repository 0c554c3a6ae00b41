// Peak overviews of a key's wave file: for every block of 256 frames the
// smallest and the largest 16-bit value (divided by 256, as signed bytes),
// in memory a handle whose block is the ".OVM" file's image, cached on
// disk beside the wave file.  Overview files are outside input: their size
// is checked before they are read, and only a file named after a path
// ending in ".wav" (any case) is ever read or written; a new one is written
// to a temporary file and renamed over the old.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/mem/address_space.h"
#include "host/mem/bytes.h"
#include "platform/handle_memory.h"

namespace orvandel {

// The overview image: frames summarised, a zero word, then the pairs.
class PeakOverviewRef {
 public:
  explicit PeakOverviewRef(host::Addr32 block) : a_(block) {}
  // 8 + 2 x ceil(frames / 256) bytes; 0 for a negative count.
  static uint32_t SizeFor(int32_t frames) {
    return frames < 0 ? 0 : 8 + 2 * ((static_cast<uint32_t>(frames) + 255) / 256);
  }
  int32_t Frames() const { return host::LoadS32(a_, kFrames); }
  void SetFrames(int32_t v) const { host::Store32(a_, kFrames, static_cast<uint32_t>(v)); }
  int8_t Minimum(uint32_t block) const { return host::LoadS8(a_, kPairs + 2 * block); }
  int8_t Maximum(uint32_t block) const { return host::LoadS8(a_, kPairs + 2 * block + 1); }
  void SetPair(uint32_t block, int8_t low, int8_t high) const {
    host::Store8(a_, kPairs + 2 * block, static_cast<uint8_t>(low));
    host::Store8(a_, kPairs + 2 * block + 1, static_cast<uint8_t>(high));
  }

 private:
  static constexpr uint32_t kFrames = 0;  // i32
  static constexpr uint32_t kZero = 4;    // i32, 0
  static constexpr uint32_t kPairs = 8;   // signed min, signed max per block
  host::Addr32 a_;
};

// The overview file beside a wave file: the path with ".wav" replaced by
// ".OVM"; empty when the path does not end in ".wav" or is too short.
std::string OverviewPathFor(const char* wavePath);

// The overview file read whole when its size, count and reads all fit
// `frames`; else 0.
Handle LoadPeakOverview(const char* wavePath, int32_t frames);
// Reads 16-bit values of the key's file (a position, a count, the output)
// and answers a result code.
using PeakSampleReader = std::function<int32_t(int32_t position, int32_t count, int16_t* out)>;
// Builds the overview of `frames` frames; a failing read is reported
// through `failed` and ends the build (the count then stays short).  0
// without memory.
Handle BuildPeakOverview(int32_t frames, const PeakSampleReader& read, const std::function<void(int32_t)>& failed);
// Writes a complete overview (count equal to `frames`); incomplete ones
// and write errors leave the file as it was.
void WritePeakOverview(const char* wavePath, Handle overview, int32_t frames);

}  // namespace orvandel
