// The JACK audio sink under load: a JACK server of the benchmark's own
// (`jackd -d dummy`, 48 kHz, 256 frames a period), the program's JACK sink
// chosen by ORVANDEL_AUDIO=jack, and 32 sound buffers (short clicks)
// retriggered one after the other at the rate of a dense song (each voice
// twice a second, 64 onsets a second), with a busy thread on every other
// core.  A JACK client of ours records the sink's left port for the whole
// run.
//
// Figures: the sink's xruns, the mixer's late fills and late starts, and
// the onset lateness beyond the fixed latency: for every click, the frame
// it arrived at on the recorder less the frame its Play's host time asks
// for, counted from the earliest such difference (an onset on time has the
// fixed latency only), p50/p99/max, in frames and periods.  Clicks that
// never arrived are counted as lost.
//
// It reports; it never fails on timing.  It exits 2 when the JACK sink
// cannot be started; a machine without jackd measures nothing and says so.
//
//   build/tests/jack_audio_benchmark [--quick] [--seconds N] [--voices N] [--busy-threads N]
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/dsound/audio_output.h"
#include "host/dsound/mixer.h"
#include "host/dsound/sound_buffer.h"
#include "host/kernel/clock.h"
#include "tests/host/jack_test_support.h"

namespace {

constexpr unsigned kAudioBenchRate = 48000;
constexpr unsigned kAudioBenchPeriod = 256;
constexpr uint32_t kAudioBenchClickFrames = 96;  // 2 ms
constexpr int16_t kAudioBenchClickLevel = 8000;

#if defined(ORVANDEL_HAVE_JACK)

// Records the first frames arriving at its input (preallocated: the
// process callback only copies).
class AudioBenchRecorder {
 public:
  explicit AudioBenchRecorder(size_t frames) : left_(frames, 0.0f) {}
  AudioBenchRecorder(const AudioBenchRecorder&) = delete;
  AudioBenchRecorder& operator=(const AudioBenchRecorder&) = delete;
  ~AudioBenchRecorder() { Close(); }

  bool Open(const std::string& server, const std::string& from) {
    jack_status_t status{};
    client_ = jack_client_open("bench-audio-recorder", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!client_) return false;
    in_ = jack_port_register(client_, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!in_) return false;
    jack_set_process_callback(client_, &AudioBenchRecorder::ProcessEntry, this);
    if (jack_activate(client_) != 0) return false;
    return jack_connect(client_, from.c_str(), jack_port_name(in_)) == 0;
  }
  void Close() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
  }
  // Records from the next cycle on.
  void Arm() { armed_.store(true, std::memory_order_release); }
  size_t Count() const { return count_.load(std::memory_order_acquire); }
  const std::vector<float>& Left() const { return left_; }

 private:
  static int ProcessEntry(jack_nframes_t frames, void* self) {
    static_cast<AudioBenchRecorder*>(self)->Process(frames);
    return 0;
  }
  // Each cycle's frames stand where JACK's frame clock puts them, so a
  // cycle the server skips (an xrun) leaves a gap instead of shifting the
  // frames behind it.
  void Process(jack_nframes_t frames) {
    if (!armed_.load(std::memory_order_acquire)) return;
    const jack_nframes_t now = jack_last_frame_time(client_);
    if (!started_) {
      started_ = true;
      first_ = now;
    }
    const auto* l = static_cast<const float*>(jack_port_get_buffer(in_, frames));
    size_t at = static_cast<jack_nframes_t>(now - first_);
    for (jack_nframes_t i = 0; i < frames && at < left_.size(); ++i, ++at) left_[at] = l[i];
    count_.store(std::max(at, count_.load(std::memory_order_relaxed)), std::memory_order_release);
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* in_ = nullptr;
  std::vector<float> left_;
  std::atomic<size_t> count_{0};
  std::atomic<bool> armed_{false};
  // Process callback only.
  bool started_ = false;
  jack_nframes_t first_ = 0;
};

host::IDirectSoundBuffer* AudioBenchClick() {
  host::WAVEFORMATEX f;
  f.wFormatTag = 1;
  f.nChannels = 2;
  f.nSamplesPerSec = kAudioBenchRate;
  f.wBitsPerSample = 16;
  f.nBlockAlign = 4;
  f.nAvgBytesPerSec = kAudioBenchRate * 4;
  host::DSBUFFERDESC d;
  d.dwSize = host::kDsBufferDescSize;
  d.dwFlags = host::DSBCAPS_CTRLVOLUME | host::DSBCAPS_CTRLPAN;
  d.dwBufferBytes = kAudioBenchClickFrames * 4;
  d.lpwfxFormat = &f;
  host::IDirectSoundBuffer* b = nullptr;
  if (host::IDirectSoundBuffer::Create(&d, &b) != host::DS_OK) return nullptr;
  void *p1, *p2;
  host::DWORD s1, s2;
  if (b->Lock(0, d.dwBufferBytes, &p1, &s1, &p2, &s2, 0) == host::DS_OK) {
    auto* s = static_cast<int16_t*>(p1);
    for (uint32_t i = 0; i < s1 / 2; ++i) s[i] = kAudioBenchClickLevel;
    b->Unlock(p1, s1, p2, s2);
  }
  return b;
}

int64_t AudioBenchPercentile(std::vector<int64_t> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

int RunAudioBench(double seconds, unsigned voices, unsigned busyThreads) {
  if (!host::jack_testing::JackdInstalled()) {
    std::printf("jack audio: jackd is not installed; nothing measured\n");
    return 0;
  }
  host::jack_testing::JackTestTurn turn;
  host::jack_testing::JackServer server;
  const std::string name = "orvandel-audio-bench-" + std::to_string(getpid());
  std::string why;
  bool realTime = server.Start(name, kAudioBenchPeriod, kAudioBenchRate, true, &why);
  if (!realTime && !server.Start(name, kAudioBenchPeriod, kAudioBenchRate, false, &why)) {
    std::printf("jack audio: the JACK server does not start (%s); nothing measured\n", why.c_str());
    return 0;
  }
  host::StopAudioOutput();
  host::UseRealClock();
  setenv("ORVANDEL_AUDIO", "jack", 1);
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  host::AudioBackendDecision decision = host::StartAudioOutput();
  host::AudioOutputState state = host::CurrentAudioOutput();
  if (decision.chosen != host::AudioBackendKind::Jack || state.ports[0].empty()) {
    std::printf("jack audio: the JACK sink does not start: %s\n", decision.line.c_str());
    return 2;
  }
  const size_t frames = static_cast<size_t>((seconds + 1.0) * state.rate);
  AudioBenchRecorder recorder(frames);
  if (!recorder.Open(name, state.ports[0])) {
    std::printf("jack audio: the recording client does not start\n");
    host::StopAudioOutput();
    return 2;
  }
  std::vector<host::IDirectSoundBuffer*> buffers;
  for (unsigned v = 0; v < voices; ++v) {
    host::IDirectSoundBuffer* b = AudioBenchClick();
    if (!b) {
      std::printf("jack audio: sound buffer %u cannot be made\n", v);
      host::StopAudioOutput();
      return 2;
    }
    buffers.push_back(b);
  }

  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (unsigned i = 0; i < busyThreads; ++i) {
    busy.emplace_back([&stop] {
      volatile uint64_t x = 1;
      while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1442695040888963407ull;
    });
  }

  // The recording's frames are counted from the host time of arming; the
  // cycle it starts with and the fixed latency add the same to every
  // onset, so only differences between onsets are figures.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const int64_t latency = state.latencyFrames;
  recorder.Arm();
  const int64_t armMicros = host::ClockMicros();
  // One onset every 500 ms / voices: each voice retriggered twice a second.
  const int64_t stepMicros = 500'000 / std::max(voices, 1u);
  const size_t onsets = static_cast<size_t>(seconds * 1'000'000 / static_cast<double>(stepMicros));
  std::vector<int64_t> playMicros;
  playMicros.reserve(onsets);
  const auto begin = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  for (size_t k = 0; k < onsets; ++k) {
    std::this_thread::sleep_until(begin + std::chrono::microseconds(static_cast<int64_t>(k) * stepMicros));
    host::IDirectSoundBuffer* b = buffers[k % buffers.size()];
    b->Stop();
    b->SetCurrentPosition(0);
    playMicros.push_back(host::ClockMicros());
    b->Play(0, 0, 0);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop.store(true);
  for (std::thread& t : busy) t.join();
  const uint64_t xruns = host::AudioSinkXruns();
  const uint64_t lateFills = host::TheMixer().LateFills();
  const uint64_t lateStarts = host::TheMixer().LateStarts();
  recorder.Close();
  host::StopAudioOutput();
  for (host::IDirectSoundBuffer* b : buffers) b->Release();
  unsetenv("ORVANDEL_AUDIO");
  unsetenv("JACK_DEFAULT_SERVER");
  server.Stop();

  // The recorded onsets: frames above half the click's level after at
  // least a millisecond below it.
  const std::vector<float>& l = recorder.Left();
  const size_t recorded = std::min(recorder.Count(), l.size());
  const float threshold = 0.5f * kAudioBenchClickLevel / 32768.0f;
  std::vector<int64_t> arrived;
  size_t quiet = 48;
  for (size_t i = 0; i < recorded; ++i) {
    if (l[i] < threshold) {
      ++quiet;
      continue;
    }
    if (quiet >= 48) arrived.push_back(static_cast<int64_t>(i));
    quiet = 0;
  }
  // Each Play against the frame its host time asks for (in the recording's
  // frames, from the host time of arming).  Plays that came within 4 ms of
  // a neighbour (the retrigger thread woke late and caught up) make one
  // sound with it and are left out.  The reference is the first Play's
  // difference; each later Play is matched with the first arrival from
  // its own frame on, and one not heard within half the onset spacing is
  // counted as lost.
  std::vector<int64_t> asked;
  for (int64_t micros : playMicros) asked.push_back((micros - armMicros) * state.rate / 1'000'000);
  const int64_t apart = state.rate / 250;
  const int64_t window = stepMicros * state.rate / 2'000'000;
  std::vector<int64_t> lateness;
  size_t lost = 0, merged = 0;
  if (!asked.empty() && !arrived.empty()) {
    const int64_t reference = arrived[0] - asked[0];
    size_t next = 0;
    for (size_t k = 0; k < asked.size(); ++k) {
      const bool close = (k > 0 && asked[k] - asked[k - 1] < apart) || (k + 1 < asked.size() && asked[k + 1] - asked[k] < apart);
      if (close) {
        ++merged;
        continue;
      }
      const int64_t due = asked[k] + reference;
      while (next < arrived.size() && arrived[next] < due - apart) ++next;
      if (next == arrived.size() || arrived[next] > due + window) {
        ++lost;
        continue;
      }
      lateness.push_back(arrived[next] - due);
    }
  }
  const int64_t earliest = lateness.empty() ? 0 : *std::min_element(lateness.begin(), lateness.end());
  for (int64_t& v : lateness) v -= earliest;
  const double periodFrames = state.periodFrames ? state.periodFrames : kAudioBenchPeriod;
  std::printf("jack audio: %u voices, %zu onsets in %.1f s, %u busy threads, server %s\n", voices, playMicros.size(),
              seconds, busyThreads, realTime ? "real-time" : "not real-time");
  std::printf("  rate %u, period %u frames, fixed latency %lld frames (%.2f ms)\n", state.rate, state.periodFrames,
              static_cast<long long>(latency), 1000.0 * static_cast<double>(latency) / state.rate);
  std::printf("  xruns %llu, late fills %llu, late starts %llu, onsets measured %zu, lost %zu, "
              "left out (within 4 ms of a neighbour) %zu\n",
              static_cast<unsigned long long>(xruns), static_cast<unsigned long long>(lateFills),
              static_cast<unsigned long long>(lateStarts), lateness.size(), lost, merged);
  const int64_t p50 = AudioBenchPercentile(lateness, 0.50);
  const int64_t p99 = AudioBenchPercentile(lateness, 0.99);
  const int64_t max = lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end());
  std::printf("  onset lateness beyond the fixed latency (frames / periods): p50 %lld / %.2f, p99 %lld / %.2f, "
              "max %lld / %.2f (target p99 under one period)\n",
              static_cast<long long>(p50), static_cast<double>(p50) / periodFrames, static_cast<long long>(p99),
              static_cast<double>(p99) / periodFrames, static_cast<long long>(max),
              static_cast<double>(max) / periodFrames);
  return 0;
}

#endif

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  unsigned voices = 32;
  unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  unsigned busy = hardware > 1 ? hardware - 1 : 0;
  for (int i = 1; i < argc; ++i) {
    bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--quick") == 0) seconds = 3;
    else if (more && std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[++i]);
    else if (more && std::strcmp(argv[i], "--voices") == 0) voices = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (more && std::strcmp(argv[i], "--busy-threads") == 0) busy = static_cast<unsigned>(std::atoi(argv[++i]));
  }
  if (seconds <= 0) seconds = 60;
  if (voices == 0) voices = 32;
#if defined(ORVANDEL_HAVE_JACK)
  return RunAudioBench(seconds, voices, busy);
#else
  (void)busy;
  std::printf("jack audio: built without JACK; nothing measured\n");
  return 0;
#endif
}
