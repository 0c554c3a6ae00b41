// The ALSA sink writes the mix: through an ALSA configuration of the test's
// own, a `file` device over `null`, the written samples are the expected
// mix.  Needs no sound card.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/dsound/sound_buffer.h"
#include "host/kernel/clock.h"

namespace host {
namespace {

#if ORVANDEL_HAVE_ALSA

TEST(AlsaSink, WritesTheMixToTheConfiguredDevice) {
  StopAudioOutput();
  UseRealClock();
  auto dir = std::filesystem::temp_directory_path() / ("orvandel-alsa-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string raw = (dir / "out.raw").string();
  const std::string conf = (dir / "asound.conf").string();
  {
    std::ofstream c(conf);
    c << "pcm.orvandel_null { type null }\n"
      << "pcm.orvandel_test { type file slave.pcm \"orvandel_null\" file \"" << raw << "\" format \"raw\" }\n";
  }
  setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
  std::string why;
  if (!StartAlsaAudioForTesting("orvandel_test", &why)) {
    unsetenv("ALSA_CONFIG_PATH");
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "this alsa-lib cannot run a file device over null: " << why;
  }
  AudioOutputState state = CurrentAudioOutput();
  EXPECT_EQ(state.sink, "alsa");
  WAVEFORMATEX f;
  f.wFormatTag = 1;
  f.nChannels = 2;
  f.nSamplesPerSec = state.rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = state.rate * 4;
  DSBUFFERDESC d;
  d.dwSize = kDsBufferDescSize;
  d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  d.dwBufferBytes = 4800 * 4;
  d.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  ASSERT_EQ(IDirectSoundBuffer::Create(&d, &b), DS_OK);
  void *p1, *p2;
  DWORD s1, s2;
  ASSERT_EQ(b->Lock(0, d.dwBufferBytes, &p1, &s1, &p2, &s2, 0), DS_OK);
  auto* s = static_cast<int16_t*>(p1);
  for (uint32_t i = 0; i < s1 / 2; ++i) s[i] = 16384;
  ASSERT_EQ(b->Unlock(p1, s1, p2, s2), DS_OK);
  ASSERT_EQ(b->SetVolume(-600), DS_OK);
  ASSERT_EQ(b->SetPan(2000), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  StopAudioOutput();
  b->Release();
  unsetenv("ALSA_CONFIG_PATH");
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  std::filesystem::remove_all(dir);
  size_t first = 0;
  while (first + 1 < out.size() && out[first] == 0 && out[first + 1] == 0) first += 2;
  ASSERT_LT(first + 2 * 4800, out.size()) << "the buffer's frames were written";
  const int16_t left = static_cast<int16_t>(std::lround(0.5 * std::pow(10.0, -600 / 2000.0) * 0.1 * 32767));
  const int16_t right = static_cast<int16_t>(std::lround(0.5 * std::pow(10.0, -600 / 2000.0) * 32767));
  for (size_t i = first; i < first + 2 * 4800; i += 2) {
    ASSERT_NEAR(out[i], left, 1) << i;
    ASSERT_NEAR(out[i + 1], right, 1) << i;
  }
  EXPECT_EQ(out[first + 2 * 4800], 0);
}

#endif

}  // namespace
}  // namespace host
