// The JACK sink against a JACK server the test starts itself (`jackd -d
// dummy` under a name of its own): chosen by ORVANDEL_AUDIO=jack, its two
// ports carry the mix to a recording client of ours, a server that goes
// away leaves the program silent with one line, one that comes back gets
// the ports and the sound back by themselves, and an xrun leaves the
// onsets on their times.
#include "host/dsound/jack_sink.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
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
  EXPECT_NE(err.find("the JACK server went away; the sound comes back as soon as a JACK server answers again"),
            std::string::npos)
      << err;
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

// The full names of the ports connected to `port`, asked through `client`.
std::vector<std::string> JackSinkConnections(jack_client_t* client, const std::string& port) {
  std::vector<std::string> names;
  jack_port_t* p = jack_port_by_name(client, port.c_str());
  if (!p) return names;
  if (const char** list = jack_port_get_all_connections(client, p)) {
    for (const char** n = list; *n; ++n) names.emplace_back(*n);
    jack_free(list);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The sink and a MIDI backend asking the server over the one shared client
// from two threads at once: the sink started and stopped again and again
// (registering its ports, connecting them to the playback ports, parking
// them) while a second MIDI backend opens and closes (registering and
// parking its ports).  libjack answers a client's requests over one socket
// in turn, so each request must be answered before the next is asked: each
// start gets its ports and connections, each backend its ports.
TEST_F(JackSinkTest, TheSinkAndAMidiBackendAskingTheServerAtOnceEachGetTheirAnswers) {
  std::unique_ptr<JackMidiPorts> midi;
  std::unique_ptr<JackSink> keeper;
  StartJackMidiAndSink(name_, &midi, &keeper);
  if (HasFatalFailure()) return;
  keeper->Stop();  // its ports parked: the sink below takes them back
  keeper.reset();
  jack_testing::JackAudioRecorder look(16);
  ASSERT_TRUE(look.Open(name_, "orvandel-look"));
  constexpr int kRounds = 40;
  std::atomic<int> midiOpened{0};
  std::string midiWhy;
  std::thread other([&] {
    JackMidiOptions options;
    options.serverName = name_;
    options.ports = MidiPortNames{{"Other In"}, {"Other Out"}};
    for (int i = 0; i < kRounds; ++i) {
      std::string why;
      std::unique_ptr<JackMidiPorts> second = OpenJackMidiBackend(options, &why);
      if (!second) {
        midiWhy = why;
        continue;
      }
      if (second->OutputPortName(0).empty() || second->InputPortName(0).empty()) continue;
      midiOpened.fetch_add(1);
    }
  });
  int started = 0, connected = 0;
  std::string sinkWhy;
  for (int i = 0; i < kRounds; ++i) {
    JackSink sink(name_, nullptr);
    std::string why;
    if (!sink.Start(&why)) {
      sinkWhy = why;
      continue;
    }
    ++started;
    // The graph other clients read changes at the server's next cycle.
    auto both = [&] {
      return JackSinkConnections(look.Client(), sink.PortName(0)) == std::vector<std::string>{"system:playback_1"} &&
             JackSinkConnections(look.Client(), sink.PortName(1)) == std::vector<std::string>{"system:playback_2"};
    };
    for (int k = 0; k < 200 && !both(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (both()) ++connected;
    sink.Stop();
  }
  other.join();
  look.Close();
  EXPECT_EQ(started, kRounds) << sinkWhy;
  EXPECT_EQ(connected, kRounds) << "every start connected its ports to the playback ports";
  EXPECT_EQ(midiOpened.load(), kRounds) << midiWhy;
}

// A server that goes away and comes back, the sink alone on a client of
// its own or sharing the MIDI backend's: the sink falls silent with its
// line and never touches the dead client's ports; once a server answers,
// within a few seconds and with nothing called on the sink or the backend,
// its ports are back under their names on the same client, connected as
// they were, and the sound goes on.
class JackSinkRestartTest : public JackSinkTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JackSinkRestartTest, TheServerThatComesBackGetsThePortsAndTheSoundBackByThemselves) {
  const bool withMidi = GetParam();
  std::unique_ptr<JackMidiPorts> midi;
  std::unique_ptr<JackSink> sink;
  if (withMidi) {
    StartJackMidiAndSink(name_, &midi, &sink);
    if (HasFatalFailure()) return;
  } else {
    sink = std::make_unique<JackSink>(name_, nullptr);
    std::string why;
    ASSERT_TRUE(sink->Start(&why)) << why;
  }
  const std::string left = sink->PortName(0);
  const std::string right = sink->PortName(1);
  ASSERT_EQ(left, (withMidi ? midi->ClientName() : std::string("orvandel-audio")) + ":out_left");
  // A port of another client ours is connected to, besides the physical
  // playback ports the sink joins at start.
  jack_testing::JackAudioRecorder other(16);
  ASSERT_TRUE(other.Open(name_, "orvandel-other"));
  ASSERT_TRUE(other.Connect(right, 1));
  std::vector<std::string> connected;
  for (int i = 0; i < 100 && connected.size() < 2; ++i) {
    connected = JackSinkConnections(other.Client(), right);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(connected, (std::vector<std::string>{"orvandel-other:in_right", "system:playback_2"}));

  testing::internal::CaptureStderr();
  server_.Kill();
  for (int i = 0; i < 500 && !(sink->ServerGone() && other.ServerGone()); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(sink->ServerGone());
  ASSERT_TRUE(other.ServerGone());
  other.Close();  // before anything of the process opens a client again
  EXPECT_EQ(sink->PortName(0), "") << "the dead client's ports are not asked";
  // The sink's first try (0.4 s after the server went) closes the dead
  // client (libjack would free it when the test opens its probe of the new
  // server).
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  std::string why;
  ASSERT_TRUE(server_.Start(name_, kJackSinkTestPeriod, kJackSinkTestRate, false, &why, true)) << why;
  const auto started = std::chrono::steady_clock::now();
  while (sink->ServerGone() && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_FALSE(sink->ServerGone()) << "the sink never came back";
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  EXPECT_EQ(sink->Reconnections(), 1u);
  EXPECT_EQ(sink->PortName(0), left);
  EXPECT_EQ(sink->PortName(1), right);
  if (withMidi) {
    for (int i = 0; i < 300 && midi->ServerGone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(midi->ServerGone());
    EXPECT_EQ(sink->PortName(0), midi->ClientName() + ":out_left") << "one client again";
  }
  ASSERT_TRUE(TheMixer().Timing().running) << "the mixer's timing says a sink runs again";
  // The other end comes back after the sink: the connection is made again
  // once its port is there.
  ASSERT_TRUE(other.Open(name_, "orvandel-other"));
  connected.clear();
  for (int i = 0; i < 300 && connected.size() != 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    connected = JackSinkConnections(other.Client(), right);
  }
  connected = JackSinkConnections(other.Client(), right);
  EXPECT_EQ(connected, (std::vector<std::string>{"orvandel-other:in_right", "system:playback_2"}));
  other.Close();
  IDirectSoundBuffer* b = JackSinkConstantBuffer(kJackSinkTestRate, 48000, 8192);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  EXPECT_NEAR(JackSinkHeardLevel(name_, *sink, "orvandel-recorder"), 0.25f, 1e-3) << "the sound goes on";
  sink.reset();
  midi.reset();
  b->Release();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the JACK server went away; the sound comes back"), std::string::npos) << err;
  EXPECT_NE(err.find("the JACK server answers again: the sound goes on at \"" + left + "\""), std::string::npos)
      << err;
}

INSTANTIATE_TEST_SUITE_P(Clients, JackSinkRestartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "SharedWithMidi" : "OfItsOwn");
                         });

// A client of ours whose process callback takes far longer than a period
// once, when asked: the server (not waiting for its clients) reports an
// xrun.
class JackSinkHog {
 public:
  JackSinkHog() = default;
  JackSinkHog(const JackSinkHog&) = delete;
  JackSinkHog& operator=(const JackSinkHog&) = delete;
  ~JackSinkHog() { Close(); }
  bool Open(const std::string& server) {
    jack_status_t status{};
    client_ = jack_client_open("orvandel-hog", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!client_) return false;
    jack_set_process_callback(client_, &JackSinkHog::ProcessEntry, this);
    return jack_activate(client_) == 0;
  }
  void Close() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
  }
  void StallOnce(int milliseconds) { stall_.store(milliseconds); }

 private:
  static int ProcessEntry(jack_nframes_t, void* self) {
    const int ms = static_cast<JackSinkHog*>(self)->stall_.exchange(0);
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
  }
  jack_client_t* client_ = nullptr;
  std::atomic<int> stall_{0};
};

// After xruns the sink's frames still fall where its time anchor puts
// them, so a sound started at a time is heard at that time and not some
// milliseconds late for the rest of the run: the frames' offset from the
// anchor (the median over a third of a second of cycles, JACK's estimate of
// a cycle's time jitters) stays within a millisecond of what it was.
TEST_F(JackSinkTest, AfterAnXrunTheFramesKeepTheirHostTimes) {
  // A server of its own that does not wait for its clients.
  server_.Stop();
  std::string why;
  ASSERT_TRUE(server_.Start(name_, kJackSinkTestPeriod, kJackSinkTestRate, false, &why, false)) << why;
  JackSink sink(name_, nullptr);
  ASSERT_TRUE(sink.Start(&why)) << why;
  JackSinkHog hog;
  ASSERT_TRUE(hog.Open(name_));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const int64_t before = sink.AnchorDriftFrames();
  const int64_t millisecond = kJackSinkTestRate / 1000;
  for (int stall : {9, 14, 23}) {
    SCOPED_TRACE(stall);
    const uint64_t xruns = sink.Xruns();
    hog.StallOnce(stall);
    for (int i = 0; i < 200 && sink.Xruns() == xruns; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GT(sink.Xruns(), xruns) << "the stall made no xrun";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LE(std::abs(sink.AnchorDriftFrames() - before), millisecond) << "frames off the anchor's";
  }
  hog.Close();
  sink.Stop();
}

#endif

}  // namespace
}  // namespace host
