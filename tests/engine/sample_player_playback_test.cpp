// The sample player through the engine: a song whose sample player object
// holds key records plays their WAV files when its notes reach object 32,
// heard in a capture of the mix at the notes' times (one fixed latency
// later), Gated keys ending with their notes, a note on the first tick of
// play in its place, controllers 7 and 10 and pitch bend heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/output_routing.h"
#include "host/dsound/audio_output.h"
#include "media/wave/wave_file.h"
#include "media/wave/wave_player_interface.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/environment_object.h"
#include "song/sequences.h"
#include "tests/engine/sample_player_fixture.h"

namespace orvandel {
namespace {

using testing::Controller;
using testing::Length;
using testing::Note;

class SamplePlayerPlaybackTest : public testing::SamplePlayerFixture {
 protected:
  void SetUp() override {
    host::StopAudioOutput();
    PlaybackFixture::SetUp();
    host::StartNullAudioForTesting(48000, 256);
    sinkStart_ = host::ClockMicros();
    SetUpSamplePlayer("orvandel-sampler");
    ASSERT_TRUE(host::StartAudioCapture((dir_ / "mix.wav").string()));
  }
  void TearDown() override {
    TearDownSamplePlayer();
    PlaybackFixture::TearDown();
  }
  std::vector<int16_t> Capture() {
    host::StopAudioCapture();
    std::ifstream f(dir_ / "mix.wav", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<int16_t> s(bytes.size() > 44 ? (bytes.size() - 44) / 2 : 0);
    if (!s.empty()) std::memcpy(s.data(), bytes.data() + 44, s.size() * 2);
    return s;
  }
  // The capture frame at which a sound starting at host time `micros`
  // begins: one period (256 frames) after it.
  int64_t FrameOf(int64_t micros) const { return (micros - sinkStart_) * 48000 / 1'000'000 + 256; }
  static int64_t FirstFrom(const std::vector<int16_t>& s, int64_t from) {
    for (size_t i = static_cast<size_t>(std::max<int64_t>(from, 0)) * 2; i + 1 < s.size(); i += 2)
      if (std::abs(s[i]) > 1000) return static_cast<int64_t>(i / 2);
    return -1;
  }
  static int64_t SilentFrom(const std::vector<int16_t>& s, int64_t from) {
    for (size_t i = static_cast<size_t>(std::max<int64_t>(from, 0)) * 2; i + 1 < s.size(); i += 2)
      if (s[i] == 0 && s[i + 1] == 0) return static_cast<int64_t>(i / 2);
    return -1;
  }
  int64_t sinkStart_ = 0;
};

TEST_F(SamplePlayerPlaybackTest, NotesToObject32SoundTheirKeysAtTheirTimes) {
  Key(60, Click("free.wav", true, 200, 16000), true);
  Key(62, Click("gated.wav", true, 2000, 12000), false);
  ASSERT_EQ(ReloadWavePlayerKeys(), 0);
  // Bar 2 (2 s at 120 BPM): key 60; half a second later key 62 for an
  // eighth note (250 ms) of its 2-second file.
  Place({Note(kBar1 + kBar, 60, 127), Length(kQuarter / 4), Note(kBar1 + kBar + 2 * kQuarter / 2, 62, 127),
         Length(kQuarter / 2)},
        2 * kBar, 1, kBar1, kSamplePlayerObjectNumber);
  Play();
  Run(3'500'000);
  Finish();
  std::vector<int16_t> s = Capture();
  const int64_t first = FirstFrom(s, 0);
  ASSERT_GE(first, 0) << "the keys sounded";
  const int64_t expectFirst = FrameOf(start + 2'000'000);
  EXPECT_NEAR(first, expectFirst, 48 + 24) << "within a millisecond of the note (and its tick)";
  const int64_t second = FirstFrom(s, SilentFrom(s, first));
  ASSERT_GE(second, 0);
  EXPECT_NEAR(second - first, 48000 / 2, 48) << "onsets keep their spacing";
  // The Freerun key played its whole 200 ms; the Gated one stopped with
  // its note-off, an eighth (250 ms) into its 2 s.  A stop takes effect at
  // once, while the start came one period after it was asked for and the
  // note-off is handed over with the player's 5 ms pre-roll: 250 ms less
  // those two, within a millisecond.
  EXPECT_NEAR(SilentFrom(s, first) - first, 48000 / 5, 48);
  const int64_t gatedEnd = SilentFrom(s, second);
  EXPECT_NEAR(gatedEnd - second, 48000 / 4 - 5 * 48 - 256, 48);
}

TEST_F(SamplePlayerPlaybackTest, ANoteOnTheFirstTickOfPlayKeepsItsPlaceAgainstLaterNotes) {
  Key(60, Click("first.wav", true, 100, 16000), true);
  ASSERT_EQ(ReloadWavePlayerKeys(), 0);
  // Key 60 where play starts and again a quarter (500 ms) later.  The first
  // is handed over as play starts, with less than the pre-roll ahead of it:
  // it gets what remains (the least, 1 ms), so it does not sound the
  // pre-roll late against the second.
  Place({Note(kBar1, 60, 127), Length(kQuarter / 8), Note(kBar1 + kQuarter, 60, 127), Length(kQuarter / 8)}, kBar, 1,
        kBar1, kSamplePlayerObjectNumber);
  Play();
  Run(1'500'000);
  Finish();
  std::vector<int16_t> s = Capture();
  const int64_t first = FirstFrom(s, 0);
  ASSERT_GE(first, 0) << "the first note sounded";
  const int64_t second = FirstFrom(s, SilentFrom(s, first));
  ASSERT_GE(second, 0) << "the second note sounded";
  EXPECT_NEAR(first, FrameOf(start + 1'000), 48) << "at the start, 1 ms on";
  EXPECT_NEAR(second, FrameOf(start + testing::DueMicros(960)), 48);
  EXPECT_NEAR(second - first, 48000 / 2, 48) << "a quarter apart, within a millisecond";
}

// The RMS level of one channel over frames [from, to) of the capture.
double SamplerRms(const std::vector<int16_t>& s, int64_t from, int64_t to, int channel) {
  double sum = 0;
  for (int64_t f = from; f < to; ++f) {
    const double v = s[static_cast<size_t>(2 * f + channel)];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(to - from));
}

// The frequency of one channel over frames [from, to): upward zero
// crossings a second.
double SamplerFrequency(const std::vector<int16_t>& s, int64_t from, int64_t to, int channel) {
  int64_t first = -1, last = -1, crossings = 0;
  for (int64_t f = from + 1; f < to; ++f) {
    if (s[static_cast<size_t>(2 * (f - 1) + channel)] < 0 && s[static_cast<size_t>(2 * f + channel)] >= 0) {
      if (first < 0) first = f;
      last = f;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return static_cast<double>(crossings - 1) * 48000.0 / static_cast<double>(last - first);
}

// Controllers 7 and 10 and pitch bend routed to object 32 while a key
// plays, measured in the capture: the volume falls by the controller's
// curve, the pan takes the left channel away, the bend raises the pitch
// by its range (600 cents at the top).
TEST_F(SamplePlayerPlaybackTest, ControllersSevenAndTenAndPitchBendAreHeardInTheCapture) {
  Key(60, Wave("sine.wav", true, 1500, [](int32_t f, int) {
        return static_cast<int>(std::lround(16000 * std::sin(2 * M_PI * 441.0 * f / 44100.0)));
      }), true);
  ASSERT_EQ(ReloadWavePlayerKeys(), 0);
  const int32_t at = kBar1 + kBar;  // 2 s into the play
  Place({Note(at, 60, 127), Length(3 * kQuarter), Controller(at + kQuarter / 2, 7, 64),
         Controller(at + kQuarter, 10, 127),
         {static_cast<uint32_t>(at + 3 * kQuarter / 2) | 0xE0u, static_cast<uint16_t>((127 << 8) | 127)}},
        2 * kBar, 1, kBar1, kSamplePlayerObjectNumber);
  Play();
  Run(4'000'000);
  Finish();
  std::vector<int16_t> s = Capture();
  const int64_t onset = FirstFrom(s, 0);
  ASSERT_GE(onset, 0) << "the key sounded";
  ASSERT_LT(static_cast<size_t>(2 * (onset + 48 * 1000)), s.size());
  // Windows of 200 ms inside each quarter-second stretch, clear of the
  // changes at 250, 500 and 750 ms.
  auto window = [&](int k) { return std::pair<int64_t, int64_t>{onset + 48 * (250 * k + 25), onset + 48 * (250 * k + 225)}; };
  const auto [a0, a1] = window(0);
  const auto [b0, b1] = window(1);
  const auto [c0, c1] = window(2);
  const auto [d0, d1] = window(3);
  // Velocity 127 at full channel volume: -216 hundredths of a decibel.
  const double full = 16000 / std::sqrt(2.0) * std::pow(10.0, -216 / 2000.0);
  EXPECT_NEAR(SamplerRms(s, a0, a1, 0), full, full * 0.02);
  EXPECT_NEAR(SamplerRms(s, a0, a1, 1), full, full * 0.02) << "centred";
  // Controller 7 at 64: -595, both sides.
  const double half = 16000 / std::sqrt(2.0) * std::pow(10.0, -595 / 2000.0);
  EXPECT_NEAR(SamplerRms(s, b0, b1, 0), half, half * 0.02);
  EXPECT_NEAR(SamplerRms(s, b0, b1, 1), half, half * 0.02);
  // Controller 10 at 127: hard right.
  EXPECT_LT(SamplerRms(s, c0, c1, 0), 1.0);
  EXPECT_NEAR(SamplerRms(s, c0, c1, 1), half, half * 0.02);
  // The pitch: 441 Hz, then 600 cents up once the bend came.
  EXPECT_NEAR(SamplerFrequency(s, c0, c1, 1), 441.0, 2.0);
  EXPECT_NEAR(SamplerFrequency(s, d0, d1, 1), 441.0 * std::pow(2.0, 600 / 1200.0), 3.0);
  // Both controllers marked the object's mixer changes.
  EXPECT_EQ(TakeSamplePlayerMixerChanges(), 0x03);
}

}  // namespace
}  // namespace orvandel
