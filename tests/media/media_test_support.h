// Shared pieces of the sample player's tests: wave files made by the test
// (good and damaged ones), a song in virtual time with the null sink
// running and a capture of the mix, and the alerts shown, with their
// parameters filled in.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/kernel/clock.h"
#include "media/wave/wave_file.h"
#include "media/wave/wave_player_interface.h"
#include "platform/alerts.h"
#include "tests/song/event_test_support.h"

namespace orvandel::media_testing {

// Appends bytes by resizing and copying (the compiler's overflow check
// misreads small inserts into empty vectors).
inline void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t n) {
  if (n == 0) return;
  size_t at = out.size();
  out.resize(at + n);
  std::memcpy(out.data() + at, bytes, n);
}
inline void PutBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) {
  PutBytes(out, more.data(), more.size());
}
inline void PutLe16(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  PutBytes(out, b, 2);
}
inline void PutLe32(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                  static_cast<uint8_t>(v >> 24)};
  PutBytes(out, b, 4);
}
inline void PutId(std::vector<uint8_t>& out, const char* id) { PutBytes(out, id, 4); }
inline void PutByte(std::vector<uint8_t>& out, uint8_t v) { PutBytes(out, &v, 1); }

// The parts of a wave file, each changeable to make a damaged one.
struct WaveSpec {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = 22050;
  uint16_t bits = 8;
  int32_t blockAlign = -1;    // -1: channels x bits / 8
  int64_t averageRate = -1;   // -1: rate x block alignment
  uint32_t fmtSize = 16;      // bytes of the "fmt " chunk written (16 or more)
  int64_t fmtClaim = -1;      // the size the header claims (-1: fmtSize)
  const char* form = "WAVE";
  std::vector<uint8_t> data;  // the sample bytes
  int64_t dataClaim = -1;     // the size the "data" header claims
  int64_t riffClaim = -1;     // the size the RIFF header claims
  std::vector<uint8_t> before;  // whole chunks written between "fmt " and "data"
};

inline std::vector<uint8_t> WaveBytes(const WaveSpec& s) {
  std::vector<uint8_t> body;
  PutId(body, s.form);
  PutId(body, "fmt ");
  PutLe32(body, static_cast<uint32_t>(s.fmtClaim >= 0 ? s.fmtClaim : s.fmtSize));
  const uint32_t align = s.blockAlign >= 0 ? static_cast<uint32_t>(s.blockAlign) : s.channels * s.bits / 8u;
  PutLe16(body, s.tag);
  PutLe16(body, s.channels);
  PutLe32(body, s.rate);
  PutLe32(body, static_cast<uint32_t>(s.averageRate >= 0 ? s.averageRate : s.rate * align));
  PutLe16(body, align);
  PutLe16(body, s.bits);
  for (uint32_t i = 16; i < s.fmtSize; ++i) PutByte(body, i == 16 ? 0 : 0xAA);
  if (s.fmtSize & 1) PutByte(body, 0);
  PutBytes(body, s.before);
  PutId(body, "data");
  PutLe32(body, static_cast<uint32_t>(s.dataClaim >= 0 ? s.dataClaim : static_cast<int64_t>(s.data.size())));
  PutBytes(body, s.data);
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  PutLe32(out, static_cast<uint32_t>(s.riffClaim >= 0 ? s.riffClaim : static_cast<int64_t>(body.size())));
  PutBytes(out, body);
  return out;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Samples made by `value(frame, channel)` in the format `s` describes.
inline std::vector<uint8_t> Samples(const WaveSpec& s, int32_t frames, const std::function<int(int32_t, int)>& value) {
  std::vector<uint8_t> out;
  for (int32_t f = 0; f < frames; ++f) {
    for (int c = 0; c < s.channels; ++c) {
      int v = value(f, c);
      if (s.bits == 8) {
        PutByte(out, static_cast<uint8_t>(v));
      } else {
        PutLe16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
      }
    }
  }
  return out;
}

// The capture's samples (16-bit stereo, interleaved).
inline std::vector<int16_t> CaptureSamples(const std::string& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  std::vector<int16_t> out;
  if (bytes.size() < 44) return out;
  out.resize((bytes.size() - 44) / 2);
  std::memcpy(out.data(), bytes.data() + 44, out.size() * 2);
  return out;
}

// The first frame at or after `from` whose left or right sample's size
// reaches `level`; -1 when none.
inline int64_t FirstSoundingFrame(const std::vector<int16_t>& s, int level, int64_t from = 0) {
  for (size_t i = static_cast<size_t>(from) * 2; i + 1 < s.size(); i += 2) {
    if (std::abs(s[i]) >= level || std::abs(s[i + 1]) >= level) return static_cast<int64_t>(i / 2);
  }
  return -1;
}

// The alerts shown, each as its lines after the parameters were put in.
inline std::vector<std::string>& ShownAlerts() {
  static std::vector<std::string> shown;
  return shown;
}
inline int ObserveAlertShown(int defaultButton, const std::string& text) {
  AlertContent c = ReadAlertText(text);
  std::string lines;
  for (const std::string& l : c.lines) lines += (lines.empty() ? "" : "|") + l;
  ShownAlerts().push_back(c.title + ": " + lines);
  return defaultButton;
}

class MediaFixture : public testing::EventSongFixture {
 protected:
  void SetUp() override {
    host::StopAudioOutput();
    testing::EventSongFixture::SetUp();
    host::StartNullAudioForTesting(48000, 256);
    dir_ = std::filesystem::temp_directory_path() /
           ("orvandel-media-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ShownAlerts().clear();
    SetAlertObserver(&ObserveAlertShown);
  }
  void TearDown() override {
    DestroyWavePlayer();
    CloseAllWaveFiles();
    host::StopAudioOutput();
    SetAlertObserver(nullptr);
    std::filesystem::remove_all(dir_);
    testing::EventSongFixture::TearDown();
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Write(const std::string& name, const WaveSpec& spec) {
    WriteBytes(Path(name), WaveBytes(spec));
    return Path(name);
  }
  std::filesystem::path dir_;
};

}  // namespace orvandel::media_testing
