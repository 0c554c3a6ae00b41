// The JACK sink against a JACK server the test starts itself (`jackd -d
// dummy` under a name of its own): chosen by ORVANDEL_AUDIO=jack, its two
// ports carry the mix to a recording client of ours, and a server that goes
// away leaves the program silent with one line.
#include "host/dsound/jack_sink.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/dsound/mixer.h"
#include "host/dsound/sound_buffer.h"
#include "host/kernel/clock.h"
#include "host/mm/jack_midi.h"
#include "tests/host/jack_test_support.h"

namespace host {
namespace {

#if defined(ORVANDEL_HAVE_JACK)

constexpr unsigned kJackSinkTestPeriod = 256;
constexpr unsigned kJackSinkTestRate = 48000;

// A 16-bit stereo buffer of `frames` frames at the sink's rate, every
// sample `value`.
IDirectSoundBuffer* JackSinkConstantBuffer(uint32_t rate, uint32_t frames, int16_t value) {
  WAVEFORMATEX f;
  f.wFormatTag = 1;
  f.nChannels = 2;
  f.nSamplesPerSec = rate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = rate * 4;
  DSBUFFERDESC d;
  d.dwSize = kDsBufferDescSize;
  d.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN;
  d.dwBufferBytes = frames * 4;
  d.lpwfxFormat = &f;
  IDirectSoundBuffer* b = nullptr;
  if (IDirectSoundBuffer::Create(&d, &b) != DS_OK) return nullptr;
  void *p1, *p2;
  DWORD s1, s2;
  if (b->Lock(0, d.dwBufferBytes, &p1, &s1, &p2, &s2, 0) != DS_OK) return b;
  auto* s = static_cast<int16_t*>(p1);
  for (uint32_t i = 0; i < s1 / 2; ++i) s[i] = value;
  b->Unlock(p1, s1, p2, s2);
  return b;
}

class JackSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!jack_testing::JackdInstalled()) GTEST_SKIP() << "jackd is not installed: the JACK sink is not run";
    turn_ = std::make_unique<jack_testing::JackTestTurn>();
    name_ = "orvandel-audio-test-" + std::to_string(getpid());
    std::string why;
    ASSERT_TRUE(server_.Start(name_, kJackSinkTestPeriod, kJackSinkTestRate, false, &why, true)) << why;
    StopAudioOutput();
    UseRealClock();
    setenv("ORVANDEL_AUDIO", "jack", 1);
    setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  }
  void TearDown() override {
    StopAudioOutput();
    unsetenv("ORVANDEL_AUDIO");
    unsetenv("JACK_DEFAULT_SERVER");
    server_.Stop();
  }

  std::unique_ptr<jack_testing::JackTestTurn> turn_;
  jack_testing::JackServer server_;
  std::string name_;
};

TEST_F(JackSinkTest, TheChoiceStartsItAndTheMixReachesBothPorts) {
  AudioBackendDecision d = StartAudioOutput();
  ASSERT_EQ(d.chosen, AudioBackendKind::Jack) << d.line;
  AudioOutputState state = CurrentAudioOutput();
  EXPECT_EQ(state.sink, "jack");
  EXPECT_EQ(state.rate, kJackSinkTestRate);
  EXPECT_EQ(state.periodFrames, kJackSinkTestPeriod);
  EXPECT_GE(state.latencyFrames, kJackSinkTestPeriod);
  ASSERT_FALSE(state.ports[0].empty());
  ASSERT_FALSE(state.ports[1].empty());

  jack_testing::JackAudioRecorder recorder(kJackSinkTestRate);  // one second
  ASSERT_TRUE(recorder.Open(name_));
  ASSERT_TRUE(recorder.Connect(state.ports[0], 0));
  ASSERT_TRUE(recorder.Connect(state.ports[1], 1));
  recorder.Arm();
  constexpr uint32_t kFrames = 4800;
  IDirectSoundBuffer* b = JackSinkConstantBuffer(state.rate, kFrames, 16384);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->SetVolume(-600), DS_OK);
  ASSERT_EQ(b->SetPan(2000), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  ASSERT_TRUE(recorder.WaitFull(20)) << "frames recorded: " << recorder.Count();
  recorder.Close();
  StopAudioOutput();
  b->Release();

  const std::vector<float>& l = recorder.Left();
  const std::vector<float>& r = recorder.Right();
  size_t first = 0;
  while (first < l.size() && l[first] == 0.0f && r[first] == 0.0f) ++first;
  ASSERT_LT(first + kFrames, l.size()) << "the buffer's frames reached the ports";
  const double gain = 16384.0 / 32768.0 * std::pow(10.0, -600 / 2000.0);
  for (size_t i = first; i < first + kFrames; ++i) {
    ASSERT_NEAR(l[i], gain * 0.1, 1e-4) << i;
    ASSERT_NEAR(r[i], gain, 1e-4) << i;
  }
  for (size_t i = first + kFrames; i < l.size(); ++i) {
    ASSERT_EQ(l[i], 0.0f) << i;
    ASSERT_EQ(r[i], 0.0f) << i;
  }
}

TEST_F(JackSinkTest, AutoTakesItWhenTheServerAnswers) {
  setenv("ORVANDEL_AUDIO", "auto", 1);
  AudioBackendDecision d = StartAudioOutput();
  EXPECT_EQ(d.chosen, AudioBackendKind::Jack) << d.line;
  EXPECT_NE(d.line.find("a JACK server answers"), std::string::npos) << d.line;
  EXPECT_EQ(CurrentAudioOutput().sink, "jack");
}

// Needs no server: the one asked for is not there.
TEST(JackSinkChoice, JackWithoutAServerSaysSoAndGoesOnSilent) {
  StopAudioOutput();
  UseRealClock();
  setenv("ORVANDEL_AUDIO", "jack", 1);
  const std::string server = "orvandel-nobody-" + std::to_string(getpid());
  setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
  testing::internal::CaptureStderr();
  AudioBackendDecision d = StartAudioOutput();
  AudioOutputState state = CurrentAudioOutput();
  StopAudioOutput();
  const std::string err = testing::internal::GetCapturedStderr();
  unsetenv("ORVANDEL_AUDIO");
  unsetenv("JACK_DEFAULT_SERVER");
  EXPECT_EQ(d.chosen, AudioBackendKind::Null);
  EXPECT_EQ(state.sink, "null");
  EXPECT_NE(d.line.find("jack from ORVANDEL_AUDIO is not available (no JACK server answers as \"" + server),
            std::string::npos)
      << d.line;
  EXPECT_NE(err.find(d.line), std::string::npos) << err;
}

TEST_F(JackSinkTest, AServerThatGoesAwayLeavesTheProgramSilentWithOneLine) {
  AudioBackendDecision d = StartAudioOutput();
  ASSERT_EQ(d.chosen, AudioBackendKind::Jack) << d.line;
  ASSERT_TRUE(TheMixer().Timing().running);
  testing::internal::CaptureStderr();
  server_.Kill();
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (TheMixer().Timing().running && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(TheMixer().Timing().running) << "the mixer's timing says no sink runs";
  // Sounds made now play nowhere, and ending the sink does not wait on
  // the server that is gone.
  IDirectSoundBuffer* b = JackSinkConstantBuffer(kJackSinkTestRate, 480, 1000);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
  StopAudioOutput();
  b->Release();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the JACK server went away; the program goes on silent"), std::string::npos) << err;
  // One line of ours; libjack's own ("orvandel: jack: ..."), which it says
  // once the MIDI backend is up in the same process, are not the sink's.
  size_t lines = 0;
  for (size_t at = 0; at < err.size();) {
    size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    if (err.compare(at, 16, "orvandel: jack: ") != 0) ++lines;
    at = end + 1;
  }
  EXPECT_EQ(lines, 1u) << err;
}

// The left level a recorder of ours hears on the sink's ports, once the
// sound began: recorded a tenth of a second at a time, for up to five
// seconds (a loaded machine can take a while to start the mixing), 0 when
// no sound began, -1 when it could not record.
float JackSinkHeardLevel(const std::string& server, const JackSink& sink, const char* recorderName) {
  for (int attempt = 0; attempt < 50; ++attempt) {
    jack_testing::JackAudioRecorder recorder(kJackSinkTestRate / 10);
    if (!recorder.Open(server, recorderName) || !recorder.Connect(sink.PortName(0), 0) ||
        !recorder.Connect(sink.PortName(1), 1))
      return -1.0f;
    recorder.Arm();
    if (!recorder.WaitFull(10)) return -1.0f;
    recorder.Close();
    for (float v : recorder.Left()) {
      if (v != 0.0f) return v;
    }
  }
  return 0.0f;
}

// The MIDI backend with one output ("MIDI Out 1") and the sink, both on
// `server`, the backend first.
void StartJackMidiAndSink(const std::string& server, std::unique_ptr<JackMidiPorts>* midi,
                          std::unique_ptr<JackSink>* sink) {
  JackMidiOptions options;
  options.serverName = server;
  options.ports = MidiPortNames{{}, {"MIDI Out 1"}};
  std::string why;
  *midi = OpenJackMidiBackend(options, &why);
  ASSERT_NE(*midi, nullptr) << why;
  *sink = std::make_unique<JackSink>(server, nullptr);
  ASSERT_TRUE((*sink)->Start(&why)) << why;
}

// The MIDI backend and the sink on one server share the program's client:
// the sink's ports are the MIDI backend's client's, the one process
// callback serves both, and stopping either leaves the other working.
TEST_F(JackSinkTest, TheMidiBackendAndTheSinkShareOneClientAndEitherStopsAlone) {
  std::unique_ptr<JackMidiPorts> midi;
  std::unique_ptr<JackSink> sink;
  StartJackMidiAndSink(name_, &midi, &sink);
  if (HasFatalFailure()) return;
  std::string why;
  const std::string client = midi->ClientName();
  EXPECT_EQ(sink->PortName(0), client + ":out_left");
  EXPECT_EQ(sink->PortName(1), client + ":out_right");

  jack_testing::JackProbe notes;
  ASSERT_TRUE(notes.Open(name_, "probe-notes", jack_testing::JackProbe::Direction::In));
  ASSERT_TRUE(notes.Connect(midi->OutputPortName(0), notes.PortName()));
  ASSERT_EQ(midi->OpenOutput(0), MMSYSERR_NOERROR);
  auto sendNote = [&](BYTE key) {
    const BYTE bytes[3] = {0x90, key, 100};
    midi->SendShort(0, bytes, 3, ClockMicros());
  };
  // Both at once: a note and a sound.
  IDirectSoundBuffer* b = JackSinkConstantBuffer(kJackSinkTestRate, 48000, 8192);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_NEAR(JackSinkHeardLevel(name_, *sink, "orvandel-recorder-1"), 0.25f, 1e-3);
  sendNote(60);
  ASSERT_TRUE(notes.WaitFor(1, 5.0));
  jack_testing::JackAudioRecorder look(16);
  ASSERT_TRUE(look.Open(name_, "orvandel-look"));
  EXPECT_FALSE(look.PortExists("orvandel-audio:out_left")) << "no client of the sink's own";

  // The sink stops: its ports are parked on the client (left registered,
  // disconnected and silent), the MIDI backend's carry notes on.
  sink->Stop();
  EXPECT_TRUE(look.PortExists(client + ":out_left"));
  EXPECT_TRUE(look.PortExists(midi->OutputPortName(0)));
  sendNote(61);
  ASSERT_TRUE(notes.WaitFor(2, 5.0));
  EXPECT_EQ(notes.Received()[1].bytes, (std::vector<BYTE>{0x90, 61, 100}));

  // Started again it joins the same client and takes its ports back under
  // their names; then the MIDI backend goes (its ports parked) and the sink
  // plays on, on the client the backend opened.
  ASSERT_TRUE(sink->Start(&why)) << why;
  EXPECT_EQ(sink->PortName(0), client + ":out_left");
  EXPECT_EQ(sink->PortName(1), client + ":out_right");
  midi.reset();
  EXPECT_TRUE(look.PortExists(client + ":MIDI Out 1"));
  EXPECT_TRUE(look.PortExists(client + ":out_left"));
  EXPECT_NEAR(JackSinkHeardLevel(name_, *sink, "orvandel-recorder-2"), 0.25f, 1e-3);
  sink.reset();
  EXPECT_FALSE(look.PortExists(client + ":out_left")) << "the last holder closed the client";
  look.Close();
  notes.Close();
  b->Release();
}

// A shared client whose server goes away: the sink falls silent with its
// line and never touches the dead client's ports, the MIDI backend brings
// the client back when a server answers again, and the sink then stops and
// starts again on it.
TEST_F(JackSinkTest, ASharedClientsServerThatGoesAndComesBackLeavesTheSinkSilentUntilStartedAgain) {
  std::unique_ptr<JackMidiPorts> midi;
  std::unique_ptr<JackSink> sink;
  StartJackMidiAndSink(name_, &midi, &sink);
  if (HasFatalFailure()) return;
  std::string why;
  const std::string client = midi->ClientName();
  testing::internal::CaptureStderr();
  server_.Kill();
  for (int i = 0; i < 500 && !(midi->ServerGone() && sink->ServerGone()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(midi->ServerGone());
  ASSERT_TRUE(sink->ServerGone());
  EXPECT_EQ(sink->PortName(0), "") << "the dead client's ports are not asked";
  midi->Service();  // closes the dead client while no server answers
  ASSERT_TRUE(server_.Start(name_, kJackSinkTestPeriod, kJackSinkTestRate, false, &why, true)) << why;
  for (int i = 0; i < 500 && midi->ServerGone(); ++i) {
    midi->Service();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_FALSE(midi->ServerGone()) << "the MIDI backend never came back";
  EXPECT_EQ(midi->ClientName(), client);
  EXPECT_TRUE(sink->ServerGone()) << "the sink stays silent";
  EXPECT_EQ(sink->PortName(0), "");
  sink->Stop();
  ASSERT_TRUE(sink->Start(&why)) << why;
  EXPECT_EQ(sink->PortName(0), client + ":out_left") << "on the client the MIDI backend brought back";
  IDirectSoundBuffer* b = JackSinkConstantBuffer(kJackSinkTestRate, 48000, 8192);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_NEAR(JackSinkHeardLevel(name_, *sink, "orvandel-recorder"), 0.25f, 1e-3);
  sink.reset();
  midi.reset();
  b->Release();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the JACK server went away; the program goes on silent"), std::string::npos) << err;
}

#endif

}  // namespace
}  // namespace host
