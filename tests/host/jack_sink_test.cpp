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
#include "tests/host/jack_test_support.h"

namespace host {
namespace {

#if defined(ORVANDEL_HAVE_JACK)

constexpr unsigned kJackSinkTestPeriod = 256;
constexpr unsigned kJackSinkTestRate = 48000;

// A JACK client of ours with two audio inputs that records the first
// frames arriving there (preallocated: its process callback only copies).
class JackSinkRecorder {
 public:
  explicit JackSinkRecorder(size_t frames) : left_(frames), right_(frames) {}
  JackSinkRecorder(const JackSinkRecorder&) = delete;
  JackSinkRecorder& operator=(const JackSinkRecorder&) = delete;
  ~JackSinkRecorder() { Close(); }

  bool Open(const std::string& server) {
    jack_status_t status{};
    client_ = jack_client_open("orvandel-recorder", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!client_) return false;
    in_[0] = jack_port_register(client_, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    in_[1] = jack_port_register(client_, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!in_[0] || !in_[1]) return false;
    jack_set_process_callback(client_, &JackSinkRecorder::ProcessEntry, this);
    return jack_activate(client_) == 0;
  }
  void Close() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
  }
  bool Connect(const std::string& from, int channel) {
    return jack_connect(client_, from.c_str(), jack_port_name(in_[channel])) == 0;
  }
  // Starts recording from the next cycle on.
  void Arm() { armed_.store(true, std::memory_order_release); }
  bool WaitFull(double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (count_.load(std::memory_order_acquire) < left_.size()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  size_t Count() const { return count_.load(std::memory_order_acquire); }
  const std::vector<float>& Left() const { return left_; }
  const std::vector<float>& Right() const { return right_; }

 private:
  static int ProcessEntry(jack_nframes_t frames, void* self) {
    static_cast<JackSinkRecorder*>(self)->Process(frames);
    return 0;
  }
  // The port buffers come from the sink's client, which JACK runs before
  // this one in its graph and hands over through the server's semaphores
  // inside libjack, where ThreadSanitizer cannot see them: the reads of
  // those buffers are left out of its checks (the recorder's own state is
  // atomic).
  __attribute__((no_sanitize("thread"))) void Process(jack_nframes_t frames) {
    if (!armed_.load(std::memory_order_acquire)) return;
    const auto* l = static_cast<const float*>(jack_port_get_buffer(in_[0], frames));
    const auto* r = static_cast<const float*>(jack_port_get_buffer(in_[1], frames));
    size_t at = count_.load(std::memory_order_relaxed);
    for (jack_nframes_t i = 0; i < frames && at < left_.size(); ++i, ++at) {
      left_[at] = l[i];
      right_[at] = r[i];
    }
    count_.store(at, std::memory_order_release);
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* in_[2] = {nullptr, nullptr};
  std::vector<float> left_, right_;
  std::atomic<size_t> count_{0};
  std::atomic<bool> armed_{false};
};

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

  JackSinkRecorder recorder(kJackSinkTestRate);  // one second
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
  size_t lines = 0;
  for (char c : err) lines += c == '\n';
  EXPECT_EQ(lines, 1u) << err;
}

#endif

}  // namespace
}  // namespace host
