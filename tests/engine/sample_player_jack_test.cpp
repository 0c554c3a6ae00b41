// The sample player through the engine into JACK: a JACK server of the
// test's own (`jackd -d dummy`), the program's JACK sink on it, and a JACK
// client of ours recording the sink's ports while a song plays clicks from
// WAV files; the recording holds them at the notes' times with their
// levels.  On the real clock: the engine's timer and the server run as in
// the program.  A server killed and started again while an alert is open
// gets the MIDI and audio ports back by themselves, and the song sounds on
// them again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_alerts.h"
#include "host/dsound/audio_output.h"
#include "host/dsound/mixer.h"
#include "host/kernel/clock.h"
#include "host/mm/jack_midi.h"
#include "host/mm/midi_faults.h"
#include "host/mm/mm_errors.h"
#include "platform/alerts.h"
#include "platform/notices.h"
#include "tests/engine/sample_player_fixture.h"
#include "tests/host/jack_test_support.h"

namespace orvandel {
namespace {

#if defined(ORVANDEL_HAVE_JACK)

using testing::Length;
using testing::Note;

constexpr unsigned kSamplerJackRate = 48000;
constexpr unsigned kSamplerJackPeriod = 256;

bool TheMixerRunning() { return host::TheMixer().Timing().running; }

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
  const uint64_t xrunsBefore = host::AudioSinkXruns();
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
  // The recording counts the server's frames: after an xrun (a loaded
  // machine) the sink skips the frames the server lost to keep the notes on
  // their times, and the frames no longer measure the time between them.
  const double msPerFrame = 1000.0 / kSamplerJackRate;
  if (host::AudioSinkXruns() == xrunsBefore) {
    EXPECT_NEAR((onsets[1].frame - onsets[0].frame) * msPerFrame, 500.0, 3.0);
    EXPECT_NEAR((onsets[2].frame - onsets[0].frame) * msPerFrame, 1250.0, 3.0);
  } else {
    EXPECT_LT(onsets[0].frame, onsets[1].frame);
    EXPECT_LT(onsets[1].frame, onsets[2].frame);
  }
  // The first no earlier than a quarter of a second into the play and one
  // fixed latency, counted from the recording's first frame.  How much
  // later depends on when the engine's timer thread first runs: the spacing
  // above is the measure.
  ASSERT_NE(recorder.FirstFrameMicros(), 0);
  const double firstMs = onsets[0].frame * msPerFrame - (playStart - recorder.FirstFrameMicros()) / 1000.0;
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

// What the test does while the user interface is inside an alert: the
// server is started again, and the MIDI and audio ports must come back
// while it stays there.
struct HeldAlert {
  std::function<void()> whileOpen;
  std::vector<std::string> texts;
  static HeldAlert& Current() {
    static HeldAlert held;
    return held;
  }
  static int Observe(int defaultButton, const std::string& text) {
    HeldAlert& held = Current();
    held.texts.push_back(text);
    if (held.whileOpen) {
      std::function<void()> run = std::move(held.whileOpen);
      held.whileOpen = nullptr;
      run();
    }
    return defaultButton;
  }
};

TEST_F(SamplePlayerJackTest, AServerKilledAndStartedAgainUnderAnOpenAlertGetsThePortsAndTheSoundBack) {
  Key(60, Click("loud.wav", true, 40, 16000), true);
  ASSERT_EQ(ReloadWavePlayerKeys(), 0);
  Place({Note(kBar1 + kQuarter / 2, 60, 127), Length(kQuarter / 8)}, kBar, 1, kBar1, kSamplePlayerObjectNumber);
  // The MIDI backend on the same server: the program's one client.
  host::JackMidiOptions options;
  options.serverName = server_;
  options.ports = host::MidiPortNames{{"MIDI In 1"}, {"MIDI Out 1"}};
  std::string why;
  std::unique_ptr<host::JackMidiPorts> midi = host::OpenJackMidiBackend(options, &why);
  ASSERT_NE(midi, nullptr) << why;
  const host::AudioOutputState before = host::CurrentAudioOutput();
  ASSERT_EQ(before.sink, "jack");
  const std::string midiOut = midi->OutputPortName(0);
  const std::string midiIn = midi->InputPortName(0);
  ASSERT_EQ(before.ports[0], midi->ClientName() + ":out_left");
  (void)host::TakeMidiErrorCode();

  jackd_.Kill();
  for (int i = 0; i < 500 && !(midi->ServerGone() && !TheMixerRunning()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(midi->ServerGone());
  ASSERT_FALSE(TheMixerRunning()) << "the sink fell silent";

  // The engine's word for it is a notice: it does not wait.
  HeldAlert::Current() = HeldAlert{};
  const AlertObserver saved = SetAlertObserver(&HeldAlert::Observe);
  ShowEngineAlerts();
  ASSERT_EQ(HeldAlert::Current().texts.size(), 1u);
  EXPECT_NE(HeldAlert::Current().texts[0].find("The JACK server has gone away!"), std::string::npos);
  EXPECT_EQ(NoticeWindow(), 0u) << "the observer took it";

  // Another alert is open (nothing pressed, the idle poll never runs) while
  // a server answers again: both kinds of ports are back within 3 s.
  bool started = false;
  bool midiBack = false, audioBack = false;
  double backSeconds = -1;
  std::string state;
  HeldAlert::Current().whileOpen = [&] {
    // The backend's and the sink's first tries closed the dead client
    // (libjack would free it when the test opens its probe of the new
    // server).
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    std::string reason;
    started = jackd_.Start(server_, kSamplerJackPeriod, kSamplerJackRate, false, &reason, true);
    if (!started) return;
    const auto from = std::chrono::steady_clock::now();
    host::jack_testing::JackAudioRecorder look(16);
    if (!look.Open(server_, "orvandel-look")) return;
    while (std::chrono::steady_clock::now() - from < std::chrono::seconds(10)) {
      midiBack = !midi->ServerGone() && look.PortExists(midiOut) && look.PortExists(midiIn);
      const host::AudioOutputState now = host::CurrentAudioOutput();
      audioBack = look.PortExists(before.ports[0]) && look.PortExists(before.ports[1]) &&
                  now.ports[0] == before.ports[0] && now.ports[1] == before.ports[1] && TheMixerRunning();
      if (midiBack && audioBack) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    backSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    state = "MIDI backend gone " + std::to_string(midi->ServerGone()) + ", reconnections " +
            std::to_string(midi->Reconnections()) + ", output port there " + std::to_string(look.PortExists(midiOut)) +
            ", input port there " + std::to_string(look.PortExists(midiIn));
    look.Close();
  };
  Alert(1, "[1][Left open while the server comes back.][OK]");
  SetAlertObserver(saved);
  ASSERT_TRUE(started) << "jackd did not start again";
  EXPECT_TRUE(midiBack) << "the MIDI ports never came back: " << state;
  EXPECT_TRUE(audioBack) << "the audio ports never came back";
  EXPECT_LT(backSeconds, 3.0);
  if (!midiBack || !audioBack) return;
  const host::AudioOutputState after = host::CurrentAudioOutput();
  EXPECT_EQ(after.ports[0], before.ports[0]);
  EXPECT_EQ(after.ports[1], before.ports[1]);

  // MIDI goes out of the port that came back.
  host::jack_testing::JackProbe notes;
  ASSERT_TRUE(notes.Open(server_, "probe-notes", host::jack_testing::JackProbe::Direction::In));
  ASSERT_TRUE(notes.Connect(midiOut, notes.PortName()));
  ASSERT_EQ(midi->OpenOutput(0), host::MMSYSERR_NOERROR);
  const host::BYTE note[3] = {0x90, 64, 100};
  midi->SendShort(0, note, 3, host::ClockMicros());
  ASSERT_TRUE(notes.WaitFor(1, 5.0));
  EXPECT_EQ(notes.Received()[0].bytes, (std::vector<host::BYTE>{0x90, 64, 100}));
  notes.Close();

  // The sample player's note sounds on the audio ports, recorded there.
  host::jack_testing::JackAudioRecorder recorder(kSamplerJackRate);  // one second
  ASSERT_TRUE(recorder.Open(server_));
  ASSERT_TRUE(recorder.Connect(after.ports[0], 0));
  ASSERT_TRUE(recorder.Connect(after.ports[1], 1));
  recorder.Arm();
  Play();
  ASSERT_TRUE(recorder.WaitFull(20)) << "frames recorded: " << recorder.Count();
  Stop();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  StopMidiTimer();
  recorder.Close();
  std::vector<SamplerJackOnset> onsets = SamplerJackOnsets(recorder.Left(), 500.0f / 32768);
  ASSERT_EQ(onsets.size(), 1u) << "the note sounds once";
  EXPECT_NEAR(onsets[0].peak, 16000.0 / 32768 * std::pow(10.0, -216 / 2000.0), 2e-3);
  midi.reset();
}

#endif

}  // namespace
}  // namespace orvandel
