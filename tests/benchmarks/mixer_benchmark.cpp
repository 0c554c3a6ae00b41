// The mixer's cost per period: 16, 64 and 128 playing buffers of 44.1 kHz
// 16-bit stereo, each with its own volume and pan, mixed into 256-frame
// periods at 48 kHz on one core.  Prints p50, p99 and max per period and
// the share of the period's 5.33 ms that p99 takes (the aim for 64 voices:
// under 10%).  It reports; it never fails on timing.
//
//   build/tests/mixer_benchmark [--periods N]
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/dsound/mixer.h"
#include "host/dsound/sound_buffer.h"
#include "run_figures.h"

namespace {

int64_t MixerBenchNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  int periods = 20000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--periods") == 0) periods = std::max(100, std::atoi(argv[i + 1]));
  }
  const uint32_t frames = 256, rate = 48000;
  const double periodMs = 1000.0 * frames / rate;
  std::vector<float> out(2 * frames);
  for (int voices : {16, 64, 128}) {
    std::vector<host::IDirectSoundBuffer*> buffers;
    for (int v = 0; v < voices; ++v) {
      host::WAVEFORMATEX f;
      f.wFormatTag = 1;
      f.nChannels = 2;
      f.nSamplesPerSec = 44100;
      f.wBitsPerSample = 16;
      f.nBlockAlign = 4;
      f.nAvgBytesPerSec = 176400;
      host::DSBUFFERDESC d;
      d.dwSize = host::kDsBufferDescSize;
      d.dwFlags = 0x141E0;
      d.dwBufferBytes = 70560;
      d.lpwfxFormat = &f;
      host::IDirectSoundBuffer* b = nullptr;
      if (host::IDirectSoundBuffer::Create(&d, &b) != host::DS_OK) return 1;
      void *p1, *p2;
      host::DWORD s1, s2;
      b->Lock(0, 70560, &p1, &s1, &p2, &s2, 0);
      auto* s = static_cast<int16_t*>(p1);
      for (uint32_t i = 0; i < s1 / 2; ++i) s[i] = static_cast<int16_t>(8000 * std::sin(i * 0.01 * (v + 1)));
      b->Unlock(p1, s1, p2, s2);
      b->SetVolume(-100 * (v % 20));
      b->SetPan(-5000 + 100 * (v % 100));
      b->SetFrequency(44100 + 10 * v);
      b->Play(0, 0, host::DSBPLAY_LOOPING);
      buffers.push_back(b);
    }
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(periods));
    for (int k = 0; k < periods; ++k) {
      int64_t t = MixerBenchNanos();
      host::TheMixer().Mix(out.data(), frames, static_cast<int64_t>(k) * frames, rate);
      ms.push_back(static_cast<double>(MixerBenchNanos() - t) / 1e6);
      host::TheMixer().DeliverNotifications();
    }
    char what[64];
    std::snprintf(what, sizeof what, "mix %3d voices", voices);
    orvandel::Report(what, ms);
    std::printf("%-22s p99 is %.1f%% of the %.2f ms period\n", "", 100.0 * orvandel::Percentile(ms, 0.99) / periodMs,
                periodMs);
    for (host::IDirectSoundBuffer* b : buffers) b->Release();
  }
  return 0;
}
