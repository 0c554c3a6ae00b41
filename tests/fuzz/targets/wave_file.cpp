// A wave file as a key record may name it: the input is the file's bytes.
// The RIFF reader walks its chunks, the wave file opens or refuses it with
// a code, and what opens must describe only what the file holds: reads
// anywhere deliver silence past the data, never more than asked.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/mm/mmio.h"
#include "media/wave/wave_file.h"
#include "media/wave/wave_voice.h"

namespace {

using namespace orvandel;  // NOLINT(google-build-using-namespace): a target reads like the player code

// Every chunk of the file, one level into RIFF and LIST chunks.
void WaveFuzzWalkChunks(const std::string& path) {
  host::HMMIO f = host::mmioOpenA(path.c_str(), nullptr, host::MMIO_READ);
  FUZZ_CHECK(f != nullptr);
  host::MMCKINFO top;
  int chunks = 0;
  while (chunks < 64 && host::mmioDescend(f, &top, nullptr, 0) == 0) {
    ++chunks;
    FUZZ_CHECK(top.dwDataOffset >= 8);
    if (top.ckid == host::FOURCC_RIFF || top.ckid == host::FOURCC_LIST) {
      host::MMCKINFO inner;
      while (chunks < 64 && host::mmioDescend(f, &inner, &top, 0) == 0) {
        ++chunks;
        FUZZ_CHECK(inner.dwDataOffset + static_cast<int64_t>(inner.cksize) <=
                   top.dwDataOffset + static_cast<int64_t>(top.cksize));
        char buffer[16];
        FUZZ_CHECK(host::mmioRead(f, buffer, sizeof buffer) <= static_cast<host::LONG>(sizeof buffer));
        host::mmioAscend(f, &inner, 0);
      }
    }
    host::mmioAscend(f, &top, 0);
  }
  host::mmioClose(f, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orvandel::fuzz::EnsureProcessState();
  if (size > (1u << 20)) return 0;
  const std::string path = orvandel::fuzz::HomeFolder::ForInput() + "/input.wav";
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  } else {
    return 0;
  }
  WaveFuzzWalkChunks(path);
  WaveFile* file = nullptr;
  int32_t code = GetWaveFile(path.c_str(), &file);
  if (code != kWaveOk) {
    FUZZ_CHECK(file == nullptr);
    FUZZ_CHECK(code == kWaveInvalidFormat || code == kWaveNoData || code == kWaveFileNotFound);
    FUZZ_CHECK(OpenWaveFileCount() == 0);
    return 0;
  }
  const host::WAVEFORMATEX& f = file->Format();
  FUZZ_CHECK(f.nChannels == 1 || f.nChannels == 2);
  FUZZ_CHECK(f.wBitsPerSample == 8 || f.wBitsPerSample == 16);
  FUZZ_CHECK(f.nBlockAlign == f.nChannels * f.wBitsPerSample / 8);
  FUZZ_CHECK(f.nAvgBytesPerSec == f.nSamplesPerSec * f.nBlockAlign);
  FUZZ_CHECK(file->DataBytes() > 0 && file->DataBytes() % f.nBlockAlign == 0);
  FUZZ_CHECK(file->DataOffset() + static_cast<int64_t>(file->DataBytes()) <= static_cast<int64_t>(size));
  std::vector<uint8_t> buffer(512);
  for (uint32_t at : {0u, file->DataBytes() / 2, file->DataBytes() - 1, file->DataBytes(), 0xFFFFFF00u}) {
    int32_t got = file->ReadWaveBytes(buffer.data(), static_cast<uint32_t>(buffer.size()), at, 300);
    FUZZ_CHECK(got >= 0 && got <= 300);
    if (at >= file->DataBytes()) {
      for (uint8_t b : buffer) FUZZ_CHECK(b == file->SilenceByte());
    }
  }
  WaveVoice voice(file);
  std::vector<int16_t> values(700);
  FUZZ_CHECK(voice.ReadSamples16(file->Frames() > 10 ? file->Frames() - 10 : 0, 700, values.data()) == kWaveOk);
  FUZZ_CHECK(voice.SetRange(0, 0) == kWaveOk);
  FUZZ_CHECK(voice.RegionLength() == file->Frames());
  return 0;
}
