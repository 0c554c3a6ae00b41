// The sample player through the engine into JACK: a JACK server of the
// test's own (`jackd -d dummy`), the program's JACK sink on it, and a JACK
// client of ours recording the sink's ports while a song plays clicks from
// WAV files; the recording holds them at the notes' times with their
// levels.  On the real clock: the engine's timer and the server run as in
// the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/kernel/clock.h"
#include "tests/engine/sample_player_fixture.h"
#include "tests/host/jack_test_support.h"

namespace orvandel {
namespace {

#if defined(ORVANDEL_HAVE_JACK)

using testing::Length;
using testing::Note;

constexpr unsigned kSamplerJackRate = 48000;
constexpr unsigned kSamplerJackPeriod = 256;

struct SamplerJackOnset {
  size_t frame;
  float peak;
};

// Where sounds begin (above `threshold` after at least 10 ms below it), with
// the highest level of each.
std::vector<SamplerJackOnset> SamplerJackOnsets(const std::vector<float>& left, float threshold) {
  std::vector<SamplerJackOnset> out;
  const size_t quiet = kSamplerJackRate / 100;
  size_t below = quiet;
  for (size_t i = 0; i < left.size(); ++i) {
    const float level = std::fabs(left[i]);
    if (level <= threshold) {
      ++below;
      continue;
    }
    if (below >= quiet) out.push_back({i, 0.0f});
    below = 0;
    out.back().peak = std::max(out.back().peak, level);
  }
  return out;
}

class SamplePlayerJackTest : public testing::SamplePlayerFixture {
 protected:
  void SetUp() override {
    if (!host::jack_testing::JackdInstalled()) GTEST_SKIP() << "jackd is not installed: the JACK song test is not run";
    host::StopAudioOutput();
    PlaybackFixture::SetUp();
    host::UseRealClock();
    turn_ = std::make_unique<host::jack_testing::JackTestTurn>();
    server_ = "orvandel-sampler-jack-" + std::to_string(getpid());
    std::string why;
    ASSERT_TRUE(jackd_.Start(server_, kSamplerJackPeriod, kSamplerJackRate, false, &why, true)) << why;
    ASSERT_TRUE(host::StartJackAudioForTesting(server_, &why)) << why;
    SetUpSamplePlayer("orvandel-sampler-jack");
  }
  void TearDown() override {
    if (!turn_) return;
    TearDownSamplePlayer();
    jackd_.Stop();
    PlaybackFixture::TearDown();
  }
  std::unique_ptr<host::jack_testing::JackTestTurn> turn_;
  host::jack_testing::JackServer jackd_;
  std::string server_;
};

TEST_F(SamplePlayerJackTest, ARecordingOfTheSinksPortsHoldsTheClicksAtTheNotesTimesAndLevels) {
  Key(60, Click("loud.wav", true, 40, 16000), true);
  Key(62, Click("soft.wav", false, 40, 6400), true);
  ASSERT_EQ(ReloadWavePlayerKeys(), 0);
  // At 120 BPM: key 60 at 250 ms, key 62 at 750 ms, key 60 again at
  // 1500 ms.
  Place({Note(kBar1 + kQuarter / 2, 60, 127), Length(kQuarter / 8), Note(kBar1 + 3 * kQuarter / 2, 62, 127),
         Length(kQuarter / 8), Note(kBar1 + 3 * kQuarter, 60, 127), Length(kQuarter / 8)},
        kBar, 1, kBar1, kSamplePlayerObjectNumber);
  const host::AudioOutputState out = host::CurrentAudioOutput();
  ASSERT_EQ(out.sink, "jack");
  ASSERT_EQ(out.rate, kSamplerJackRate);
  host::jack_testing::JackAudioRecorder recorder(2 * kSamplerJackRate);  // two seconds
  ASSERT_TRUE(recorder.Open(server_));
  ASSERT_TRUE(recorder.Connect(out.ports[0], 0));
  ASSERT_TRUE(recorder.Connect(out.ports[1], 1));
  recorder.Arm();
  const int64_t armed = host::ClockMicros();
  Play();
  const int64_t playStart = start;
  ASSERT_TRUE(recorder.WaitFull(20)) << "frames recorded: " << recorder.Count();
  Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  StopMidiTimer();
  recorder.Close();

  std::vector<SamplerJackOnset> onsets = SamplerJackOnsets(recorder.Left(), 500.0f / 32768);
  ASSERT_EQ(onsets.size(), 3u) << "one sound a note";
  // Spaced as the notes: within 3 ms, less than a period (5.3 ms), so a
  // click placed at its period's start rather than its own frame, or a
  // period late, is told apart; the rest is the real-time timer thread's.
  const double msPerFrame = 1000.0 / kSamplerJackRate;
  EXPECT_NEAR((onsets[1].frame - onsets[0].frame) * msPerFrame, 500.0, 3.0);
  EXPECT_NEAR((onsets[2].frame - onsets[0].frame) * msPerFrame, 1250.0, 3.0);
  // The first no earlier than a quarter of a second into the play and one
  // fixed latency (the recording began within a period of being armed).
  // How much later depends on when the engine's timer thread first runs:
  // the spacing above is the measure.
  const double firstMs = onsets[0].frame * msPerFrame - (playStart - armed) / 1000.0;
  const double latencyMs = out.latencyFrames * msPerFrame;
  const double periodMs = kSamplerJackPeriod * msPerFrame;
  EXPECT_GE(firstMs, 250.0 + latencyMs - periodMs - 1.0);
  // Levels: velocity 127 plays at -216 hundredths of a decibel (the player's
  // velocity curve), key 60's file at 16000 of 32768, key 62's 8-bit one at
  // its level 6400 as 8 bits hold it (25 x 256).
  const double gain = std::pow(10.0, -216 / 2000.0);
  EXPECT_NEAR(onsets[0].peak, 16000.0 / 32768 * gain, 2e-3);
  EXPECT_NEAR(onsets[1].peak, 6400.0 / 32768 * gain, 2e-3);
  EXPECT_NEAR(onsets[2].peak, onsets[0].peak, 1e-5) << "the two notes of key 60 alike";
}

#endif

}  // namespace
}  // namespace orvandel
