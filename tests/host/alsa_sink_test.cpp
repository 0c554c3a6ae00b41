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
#include <system_error>
#include <thread>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/dsound/sound_buffer.h"
#include "host/kernel/clock.h"
#include "host/kernel/profile.h"

namespace host {
namespace {

#if ORVANDEL_HAVE_ALSA

// A buffer of `frames` frames at `rate`, 16-bit, every sample `value`.
IDirectSoundBuffer* AlsaConstantBuffer(uint32_t rate, uint16_t channels, uint32_t frames, int16_t value) {
  WAVEFORMATEX f;
  f.wFormatTag = 1;
  f.nChannels = channels;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = static_cast<uint16_t>(2 * channels);
  f.nAvgBytesPerSec = rate * f.nBlockAlign;
  DSBUFFERDESC d;
  d.dwSize = kDsBufferDescSize;
  d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  d.dwBufferBytes = frames * f.nBlockAlign;
  d.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  if (IDirectSoundBuffer::Create(&d, &b) != DS_OK) return nullptr;
  void *p1, *p2;
  DWORD s1, s2;
  if (b->Lock(0, d.dwBufferBytes, &p1, &s1, &p2, &s2, 0) == DS_OK) {
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < s1 / 2; ++i) s[i] = value;
    b->Unlock(p1, s1, p2, s2);
  }
  return b;
}

// Writes an ALSA configuration `asound.conf` into `dir` with the device
// "orvandel_file": a `file` device over `null` writing raw samples to
// `raw` (no sound card needed); answers its path.
std::string WriteAlsaFileConfig(const std::filesystem::path& dir, const std::string& raw) {
  const std::string conf = (dir / "asound.conf").string();
  std::ofstream c(conf);
  c << "pcm.orvandel_null { type null }\n"
    << "pcm.orvandel_file { type file slave.pcm \"orvandel_null\" file \"" << raw << "\" format \"raw\" }\n";
  return conf;
}

// The raw 16-bit samples a file device wrote.
std::vector<int16_t> ReadAlsaRaw(const std::string& raw) {
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

TEST(AlsaSink, WritesTheMixToTheConfiguredDevice) {
  StopAudioOutput();
  UseRealClock();
  auto dir = std::filesystem::temp_directory_path() / ("orvandel-alsa-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string raw = (dir / "out.raw").string();
  const std::string conf = WriteAlsaFileConfig(dir, raw);
  setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
  std::string why;
  if (!StartAlsaAudioForTesting("orvandel_file", &why)) {
    unsetenv("ALSA_CONFIG_PATH");
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "this alsa-lib cannot run a file device over null: " << why;
  }
  AudioOutputState state = CurrentAudioOutput();
  EXPECT_EQ(state.sink, "alsa");
  IDirectSoundBuffer* b = AlsaConstantBuffer(state.rate, 2, 4800, 16384);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->SetVolume(-600), DS_OK);
  ASSERT_EQ(b->SetPan(2000), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  StopAudioOutput();
  b->Release();
  unsetenv("ALSA_CONFIG_PATH");
  std::vector<int16_t> out = ReadAlsaRaw(raw);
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

// The program's own choice: ORVANDEL_AUDIO=alsa and the key "AudioDevice"
// naming a `file` device over `null` in an ALSA configuration of the
// test's own; two buffers played at once are written as their mix.
TEST(AlsaSink, TheChoiceOpensTheAudioDeviceKeysDeviceAndWritesTheMix) {
  StopAudioOutput();
  UseRealClock();
  auto dir = std::filesystem::temp_directory_path() / ("orvandel-alsa-choice-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string raw = (dir / "out.raw").string();
  const std::string conf = WriteAlsaFileConfig(dir, raw);
  setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
  setenv("ORVANDEL_AUDIO", "alsa", 1);
  ASSERT_TRUE(WriteProfileString("Orvandel", "AudioDevice", "orvandel_file"));
  AudioBackendDecision d = StartAudioOutput();
  const AudioOutputState state = CurrentAudioOutput();
  WriteProfileString("Orvandel", "AudioDevice", nullptr);
  unsetenv("ORVANDEL_AUDIO");
  if (d.chosen != AudioBackendKind::Alsa) {
    StopAudioOutput();
    unsetenv("ALSA_CONFIG_PATH");
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "this alsa-lib cannot run a file device over null: " << d.line;
  }
  EXPECT_EQ(d.line, "audio backend: alsa (ORVANDEL_AUDIO)");
  ASSERT_EQ(state.sink, "alsa");
  // A: stereo, 4800 frames at 16384, -6 dB, panned right (left -20 dB).
  // B: mono, 2400 frames at 8000, hard left.
  IDirectSoundBuffer* a = AlsaConstantBuffer(state.rate, 2, 4800, 16384);
  IDirectSoundBuffer* b = AlsaConstantBuffer(state.rate, 1, 2400, 8000);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->SetVolume(-600), DS_OK);
  ASSERT_EQ(a->SetPan(2000), DS_OK);
  ASSERT_EQ(b->SetPan(-10000), DS_OK);
  ASSERT_EQ(a->Play(0, 0, 0), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  StopAudioOutput();
  a->Release();
  b->Release();
  unsetenv("ALSA_CONFIG_PATH");
  std::vector<int16_t> out = ReadAlsaRaw(raw);
  std::filesystem::remove_all(dir);
  size_t first = 0;
  while (first + 1 < out.size() && out[first] == 0 && out[first + 1] == 0) first += 2;
  ASSERT_LT(first + 2 * 4800, out.size()) << "the buffers' frames were written";
  const double g = 0.5 * std::pow(10.0, -600 / 2000.0);
  const double aLeft = g * 0.1 * 32767, aRight = g * 32767, bLeft = 8000.0 / 32768 * 32767;
  // Both play for B's 2400 frames (B may start a frame after A), then A
  // alone, then silence.
  for (size_t f = 2; f < 2398; ++f) {
    ASSERT_NEAR(out[first + 2 * f], aLeft + bLeft, 2) << f;
    ASSERT_NEAR(out[first + 2 * f + 1], aRight, 2) << f;
  }
  for (size_t f = 2402; f < 4800; ++f) {
    ASSERT_NEAR(out[first + 2 * f], aLeft, 2) << f;
    ASSERT_NEAR(out[first + 2 * f + 1], aRight, 2) << f;
  }
  EXPECT_EQ(out[first + 2 * 4802], 0);
  EXPECT_EQ(out[first + 2 * 4802 + 1], 0);
}

// Whether the kernel has a PCM playback device (a /dev/snd/pcmC*D*p node).
bool KernelHasPcmPlayback() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p') return true;
  }
  return false;
}

// A kernel device, where one exists: the sink plays on it and a buffer's
// play cursor moves on with the device's periods.
TEST(AlsaSink, PlaysOnAKernelDeviceWhereThereIsOne) {
  if (!KernelHasPcmPlayback()) GTEST_SKIP() << "this machine has no kernel PCM playback device: not run";
  StopAudioOutput();
  UseRealClock();
  unsetenv("ALSA_CONFIG_PATH");
  std::string why;
  if (!StartAlsaAudioForTesting("default", &why)) GTEST_SKIP() << "the kernel's device cannot be opened: " << why;
  const AudioOutputState state = CurrentAudioOutput();
  IDirectSoundBuffer* b = AlsaConstantBuffer(state.rate, 2, state.rate, 0);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  DWORD play = 0, write = 0;
  ASSERT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
  StopAudioOutput();
  b->Release();
  EXPECT_GT(play, 0u) << "the device took periods of the mix";
}

#endif

}  // namespace
}  // namespace host
