// The sample player through the engine into JACK, under load: a JACK server
// of the benchmark's own (`jackd -d dummy`, 48 kHz, 256 frames a period),
// the program's JACK sink chosen by ORVANDEL_AUDIO=jack, and a song the
// engine plays on the real clock and its real timer thread: 16 tracks of
// sixteenth notes at 120 BPM on the sample player object (object 32), track
// t starting t x 15 ticks after the one before it, so a note begins every
// 7.8 ms (128 a second).  Track t alternates between keys 36 + t and
// 52 + t: 32 keys, each with a key record on a WAV the benchmark writes (a
// click of 16-bit stereo at 44.1 kHz, resampled by the mixer, 20 ms on the
// left and 9 ms on the right, each key at a level of its own), so 32 voices
// are each retriggered four times a second.  A busy thread runs on every
// other core.  A JACK client of ours records both of the sink's ports with
// the host time of every cycle.
//
// A click is found where the level rises, told by the size of the rise
// (its key) and its time (the key's nearest note).  Its lateness beyond the
// fixed latency is its host time less its note's time on the engine's
// clock less the sink's fixed latency (one period and the port's playback
// latency).  That is split into the engine's part (the player's MIDI call
// plus the delay it was given, less the note's time) and the rest (the
// voice's start request, its streaming thread's fill, Play and the mixer).
// Figures: p50/p99/max of each in microseconds and periods, xruns, late
// fills, late starts, clicks due, heard and lost, rises of no click, the
// fixed latency and the scheduling every thread of the process got.
//
// It reports; it never fails on timing.  It exits 1 when no click is heard
// at all or an alert was shown, 2 when the JACK sink or the sample player
// cannot be started; a machine without jackd measures nothing and says so.
//
//   build/tests/jack_audio_benchmark [--quick] [--seconds N] [--busy-threads N]
#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_tick.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "engine/output_routing.h"
#include "host/dsound/audio_output.h"
#include "host/dsound/mixer.h"
#include "host/kernel/clock.h"
#include "host/mm/mm_timer.h"
#include "host/mm/realtime_threads.h"
#include "host/mm/virtual_midi.h"
#include "media/wave/wave_file.h"
#include "media/wave/wave_key_record.h"
#include "media/wave/wave_player_interface.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/arrangement_compile.h"
#include "song/default_objects.h"
#include "song/edit_lock.h"
#include "song/environment_objects.h"
#include "song/launches.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "song/track_objects.h"
#include "song/track_tables.h"
#include "tests/benchmarks/dense_song.h"
#include "tests/host/jack_test_support.h"

#if defined(ORVANDEL_HAVE_JACK)

namespace orvandel {
namespace {

constexpr unsigned kAudioBenchRate = 48000;
constexpr unsigned kAudioBenchPeriod = 256;
constexpr int kAudioBenchTracks = 16;
constexpr int kAudioBenchVoices = 2 * kAudioBenchTracks;
constexpr int kAudioBenchFirstKey = 36;
constexpr int32_t kAudioBenchStagger = 240 / kAudioBenchTracks;  // ticks between tracks
constexpr int32_t kAudioBenchLead = 960;  // ticks of silence after bar 1 before the first note
// A click begins on both channels at once and ends sooner on the right:
// a click that begins just as another ends on one channel does not on the
// other.  Clicks outlast the spacing of the notes: a voice whose fill comes
// late skips what is already due (its late correction), so a short click
// would vanish where a longer one sounds late, as a real sample would.
constexpr int kAudioBenchClickMs = 20;
constexpr int kAudioBenchRightClickMs = 9;
// Key k's click is (k + 1) x this, of 32767: the three that overlap at most
// add up unclipped.
constexpr int kAudioBenchLevelStep = 300;
// The player's velocity curve: velocity 127 plays at -216 hundredths of a
// decibel.
constexpr int kAudioBenchVolume = -216;

int audioBenchAlerts = 0;
int AudioBenchCountAlert(int defaultButton, const std::string&) {
  ++audioBenchAlerts;
  return defaultButton;
}

// The player's MIDI calls for note-ons, with their host time (the timer
// thread writes them: reserved up front).
struct AudioBenchCall {
  int64_t micros = 0;
  int32_t key = 0;
  int32_t delayMs = 0;
};
std::vector<AudioBenchCall> audioBenchCalls;
std::atomic<size_t> audioBenchCallCount{0};

void AudioBenchObserve(int32_t status, int32_t data1, int32_t data2, int32_t delayMs) {
  if ((status & 0xF0) != 0x90 || data2 == 0) return;
  const size_t n = audioBenchCallCount.load(std::memory_order_relaxed);
  if (n >= audioBenchCalls.size()) return;
  audioBenchCalls[n] = {host::ClockMicros(), data1, delayMs};
  audioBenchCallCount.store(n + 1, std::memory_order_release);
}

// A click: 16-bit stereo at 44.1 kHz, `level` on both channels.
bool WriteAudioBenchClick(const std::string& path, int level) {
  const uint32_t frames = 44100 * kAudioBenchClickMs / 1000;
  const uint32_t data = frames * 4;
  std::vector<uint8_t> b;
  auto le = [&b](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto id = [&b](const char* s) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(s[i]));
  };
  id("RIFF");
  le(4 + 8 + 16 + 8 + data, 4);
  id("WAVE");
  id("fmt ");
  le(16, 4);
  le(1, 2);
  le(2, 2);
  le(44100, 4);
  le(44100 * 4, 4);
  le(4, 2);
  le(16, 2);
  id("data");
  le(data, 4);
  const uint32_t rightFrames = 44100 * kAudioBenchRightClickMs / 1000;
  for (uint32_t i = 0; i < frames; ++i) {
    le(static_cast<uint16_t>(static_cast<int16_t>(level)), 2);
    le(static_cast<uint16_t>(static_cast<int16_t>(i < rightFrames ? level : 0)), 2);
  }
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

// Song position of track t's note i, in ticks after bar 1, and its key.
int64_t AudioBenchNoteTicks(int t, int64_t i) { return kAudioBenchLead + t * kAudioBenchStagger + i * 240; }
int AudioBenchKey(int t, int64_t i) { return kAudioBenchFirstKey + t + kAudioBenchTracks * static_cast<int>(i % 2); }

// The song: the sample player object with a key record for each of the 32
// keys on its click, and the 16 tracks of `notes` sixteenths each (a
// thirty-second long, velocity 127) playing to it.  0 when something could
// not be made.
SongPtr MakeAudioBenchSong(int notes, const std::filesystem::path& dir) {
  SongPtr song = bench::NewDenseSongBlock();
  if (!song) return 0;
  SongHeaderRef(song).SetTransportFlags(0x01);  // no MIDI clock or transport messages
  CreateSamplePlayerObject(false);
  Ptr32 object = GetEnvObject(kSamplePlayerObjectNumber);
  if (!object) return 0;
  for (int k = 0; k < kAudioBenchVoices; ++k) {
    const std::string path = (dir / ("click" + std::to_string(k) + ".wav")).string();
    if (!WriteAudioBenchClick(path, (k + 1) * kAudioBenchLevelStep)) return 0;
    dirty();
    WaveKeyRecordRef r(AddWaveKeyRecord(GetEnvObject(kSamplePlayerObjectNumber), kAudioBenchFirstKey + k));
    EndSongEdit();
    if (!r || !r.SetPath(path.c_str())) return 0;
    r.SetHighVelocity(127);
    r.SetFlags(WaveKeyRecordRef::kFlagFreerun);
  }
  const int32_t root = SongHeaderRef(song).RootFolder();
  while (TrackCount(GetSeqPtr(root)) < kAudioBenchTracks) InsertTrack(root, -1, 0);
  for (int t = 0; t < kAudioBenchTracks; ++t) {
    const int32_t n = bench::DenseSequenceOf(notes, [t](int i) { return AudioBenchKey(t, i); }, 127);
    if (n <= 0) return 0;
    const int32_t at = SongHeaderRef(song).StartOffset() + 256 * (kAudioBenchLead + t * kAudioBenchStagger);
    Ptr32 launch = CreateSeqOnTrack(root, at, n, t + 1, false);
    if (!launch) return 0;
    LaunchRef(launch).SetInstrument(kSamplePlayerObjectNumber);
    SetTrackInstrument(root, t + 1, kSamplePlayerObjectNumber);
  }
  CompileArrangement();
  SyncPlayTables();
  return song;
}

// Records the frames arriving at its two inputs and, for every cycle, where its
// frames went in the recording and the host time of the cycle's first
// frame (JACK's cycle time, turned into host time by reading both clocks
// in the cycle).  Preallocated: the process callback only copies.
class AudioBenchRecorder {
 public:
  struct Cycle {
    size_t at = 0;  // its first frame in the recording
    int64_t micros = 0;
    double periodMicros = 0;
    uint32_t frames = 0;
  };

  AudioBenchRecorder(size_t frames, size_t cycles) : channels_{std::vector<float>(frames), std::vector<float>(frames)},
                                                      cycles_(cycles) {}
  AudioBenchRecorder(const AudioBenchRecorder&) = delete;
  AudioBenchRecorder& operator=(const AudioBenchRecorder&) = delete;
  ~AudioBenchRecorder() { Close(); }

  bool Open(const std::string& server, const std::string (&from)[2]) {
    jack_status_t status{};
    client_ = jack_client_open("bench-audio-recorder", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!client_) return false;
    in_[0] = jack_port_register(client_, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    in_[1] = jack_port_register(client_, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!in_[0] || !in_[1]) return false;
    jack_set_process_callback(client_, &AudioBenchRecorder::ProcessEntry, this);
    jack_set_xrun_callback(client_, &AudioBenchRecorder::XrunEntry, this);
    if (jack_activate(client_) != 0) return false;
    return jack_connect(client_, from[0].c_str(), jack_port_name(in_[0])) == 0 &&
           jack_connect(client_, from[1].c_str(), jack_port_name(in_[1])) == 0;
  }
  void Close() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
  }
  bool ServerRealTime() const { return client_ && jack_is_realtime(client_); }
  // Records from the next cycle on.
  void Arm() { armed_.store(true, std::memory_order_release); }
  size_t Frames() const { return frames_.load(std::memory_order_acquire); }
  size_t CycleCount() const { return cycleCount_.load(std::memory_order_acquire); }
  uint64_t Xruns() const { return xruns_.load(); }
  // Channel 0 left, 1 right.
  const std::vector<float>& Channel(int c) const { return channels_[c]; }
  // The scheduling of the recorder's process thread, as JACK runs every
  // client's process thread on this server.
  int ProcessPolicy() const { return policy_.load(); }
  int ProcessPriority() const { return priority_.load(); }

  // The host time of recorded frame `f` (after recording).
  double MicrosOf(size_t f) const {
    const size_t n = CycleCount();
    auto it = std::upper_bound(cycles_.begin(), cycles_.begin() + static_cast<long>(n), f,
                               [](size_t v, const Cycle& c) { return v < c.at; });
    if (it == cycles_.begin()) return 0;
    const Cycle& c = *(it - 1);
    return static_cast<double>(c.micros) +
           static_cast<double>(f - c.at) * c.periodMicros / static_cast<double>(c.frames ? c.frames : 1);
  }

 private:
  static int ProcessEntry(jack_nframes_t frames, void* self) {
    static_cast<AudioBenchRecorder*>(self)->Process(frames);
    return 0;
  }
  static int XrunEntry(void* self) {
    static_cast<AudioBenchRecorder*>(self)->xruns_.fetch_add(1);
    return 0;
  }
  void Process(jack_nframes_t frames) {
    if (policy_.load(std::memory_order_relaxed) < 0) {
      sched_param p{};
      int policy = 0;
      if (pthread_getschedparam(pthread_self(), &policy, &p) == 0) {
        priority_.store(p.sched_priority);
        policy_.store(policy);
      }
    }
    if (!armed_.load(std::memory_order_acquire)) return;
    jack_nframes_t first = 0;
    jack_time_t start = 0, next = 0;
    float periodUsecs = 0;
    if (jack_get_cycle_times(client_, &first, &start, &next, &periodUsecs) != 0 || next <= start) return;
    // Both clocks read back to back: the offset between them now.
    const int64_t hostNow = host::ClockMicros();
    const int64_t jackNow = static_cast<int64_t>(jack_get_time());
    const size_t at = frames_.load(std::memory_order_relaxed);
    const size_t c = cycleCount_.load(std::memory_order_relaxed);
    if (c >= cycles_.size() || at + frames > channels_[0].size()) return;
    cycles_[c] = {at, static_cast<int64_t>(start) + hostNow - jackNow, static_cast<double>(next - start), frames};
    for (int ch = 0; ch < 2; ++ch) {
      const auto* in = static_cast<const float*>(jack_port_get_buffer(in_[ch], frames));
      std::copy(in, in + frames, channels_[ch].begin() + static_cast<long>(at));
    }
    cycleCount_.store(c + 1, std::memory_order_release);
    frames_.store(at + frames, std::memory_order_release);
  }

  jack_client_t* client_ = nullptr;
  jack_port_t* in_[2] = {nullptr, nullptr};
  std::vector<float> channels_[2];
  std::vector<Cycle> cycles_;
  std::atomic<size_t> frames_{0};
  std::atomic<size_t> cycleCount_{0};
  std::atomic<bool> armed_{false};
  std::atomic<uint64_t> xruns_{0};
  std::atomic<int> policy_{-1};
  std::atomic<int> priority_{0};
};

double AudioBenchPercentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

const char* AudioBenchPolicyName(int policy) {
  switch (policy) {
    case SCHED_FIFO: return "SCHED_FIFO";
    case SCHED_RR: return "SCHED_RR";
    case SCHED_OTHER: return "SCHED_OTHER";
    case SCHED_BATCH: return "SCHED_BATCH";
    case SCHED_IDLE: return "SCHED_IDLE";
    default: return "unknown";
  }
}

// Every thread of the process, counted by scheduling policy and priority.
std::string AudioBenchThreadSchedules() {
  std::map<std::pair<int, int>, int> counts;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d)) {
      const pid_t tid = static_cast<pid_t>(std::atoi(e->d_name));
      if (tid <= 0) continue;
      const int policy = sched_getscheduler(tid);
      sched_param p{};
      if (policy < 0 || sched_getparam(tid, &p) != 0) continue;
      ++counts[{policy, p.sched_priority}];
    }
    closedir(d);
  }
  std::string out;
  for (const auto& [key, n] : counts) {
    if (!out.empty()) out += ", ";
    out += std::to_string(n) + " " + AudioBenchPolicyName(key.first);
    if (key.first == SCHED_FIFO || key.first == SCHED_RR) {
      out += ' ';
      out += std::to_string(key.second);
    }
  }
  return out;
}

void AudioBenchReport(const char* what, const std::vector<double>& micros, double periodMicros) {
  const double p50 = AudioBenchPercentile(micros, 0.50), p99 = AudioBenchPercentile(micros, 0.99);
  const double max = micros.empty() ? 0 : *std::max_element(micros.begin(), micros.end());
  const double min = micros.empty() ? 0 : *std::min_element(micros.begin(), micros.end());
  std::printf("  %-34s p50 %7.0f us / %5.2f  p99 %7.0f us / %5.2f  max %7.0f us / %5.2f  (min %.0f us)\n", what, p50,
              p50 / periodMicros, p99, p99 / periodMicros, max, max / periodMicros, min);
}

struct AudioBenchOnset {
  size_t frame = 0;
  float level = 0;
};

// Where clicks begin: a rise of more than `threshold` from one frame to the
// next, at least 8 frames after the last one.  Its level is the rise over
// the following frames (the resampling's ramp is one frame long), so a
// click that begins while another still sounds is told apart by its own
// level; where the level moves on either side (another click ends there)
// the rise is given level 0, a rise of no click.
std::vector<AudioBenchOnset> AudioBenchOnsets(const std::vector<float>& x, size_t frames, float threshold) {
  std::vector<AudioBenchOnset> out;
  for (size_t i = 2; i + 4 < frames; ++i) {
    if (x[i] - x[i - 1] <= threshold) continue;
    if (!out.empty() && i - out.back().frame < 8) continue;
    const float still = 0.4f * threshold;
    const bool steady = std::fabs(x[i - 1] - x[i - 2]) < still && std::fabs(x[i + 4] - x[i + 3]) < still;
    out.push_back({i, steady ? x[i + 3] - x[i - 1] : 0.0f});
  }
  return out;
}

int RunAudioBench(double seconds, unsigned busyThreads) {
  if (!host::jack_testing::JackdInstalled()) {
    std::printf("jack audio: jackd is not installed; nothing measured\n");
    return 0;
  }
  InitMemory();
  SetAlertObserver(&AudioBenchCountAlert);
  host::UseRealClock();
  const host::MemoryLockInfo memory = host::LockProcessMemory();
  host::jack_testing::JackTestTurn turn;
  host::jack_testing::JackServer server;
  const std::string name = "orvandel-audio-bench-" + std::to_string(getpid());
  std::string why;
  const bool realTimeAsked = server.Start(name, kAudioBenchPeriod, kAudioBenchRate, true, &why);
  if (!realTimeAsked && !server.Start(name, kAudioBenchPeriod, kAudioBenchRate, false, &why)) {
    std::printf("jack audio: the JACK server does not start (%s); nothing measured\n", why.c_str());
    return 0;
  }
  host::StopAudioOutput();
  setenv("ORVANDEL_AUDIO", "jack", 1);
  setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
  const host::AudioBackendDecision decision = host::StartAudioOutput();
  const host::AudioOutputState state = host::CurrentAudioOutput();
  if (decision.chosen != host::AudioBackendKind::Jack || state.ports[0].empty()) {
    std::printf("jack audio: the JACK sink does not start: %s\n", decision.line.c_str());
    return 2;
  }

  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("orvandel-audio-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const int notes = static_cast<int>(seconds * 8) + 16;  // 8 sixteenths a second at 120 BPM
  host::ConfigureVirtualMidi({{}, {"Bench A"}});
  SongPtr song = MakeAudioBenchSong(notes, dir);
  int loaded = song ? ReloadWavePlayerKeys() : -1;
  auto finish = [&](int code) {
    SetWavePlayerObserver(nullptr);
    DestroyWavePlayer();
    CloseAllWaveFiles();
    host::StopAudioOutput();
    unsetenv("ORVANDEL_AUDIO");
    unsetenv("JACK_DEFAULT_SERVER");
    server.Stop();
    std::filesystem::remove_all(dir);
    return code;
  };
  if (!song || loaded != 0) {
    std::printf("jack audio: the song or its sample player cannot be made (code %d)\n", loaded);
    return finish(2);
  }
  const double periodMicros = 1e6 * (state.periodFrames ? state.periodFrames : kAudioBenchPeriod) / state.rate;
  const size_t frames = static_cast<size_t>((seconds + 2.0) * state.rate);
  AudioBenchRecorder recorder(frames, frames / 16 + 64);
  if (!recorder.Open(name, state.ports)) {
    std::printf("jack audio: the recording client does not start\n");
    return finish(2);
  }
  audioBenchCalls.assign(static_cast<size_t>(notes) * kAudioBenchTracks + 64, AudioBenchCall{});
  audioBenchCallCount.store(0);
  SetWavePlayerObserver(&AudioBenchObserve);

  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (unsigned i = 0; i < busyThreads; ++i) {
    busy.emplace_back([&stop] {
      volatile uint64_t x = 1;
      while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1442695040888963407ull;
    });
  }
  host::Sleep(200);
  recorder.Arm();
  host::Sleep(50);
  const int64_t recordFrom = host::ClockMicros();
  ResetEngineCommands();
  ResetEngineClock();
  OpenMidiPorts();
  StartEngineTick();
  SetPlayingSong(song);
  SetActiveSong(song);
  EngineLocate(song, bench::kDenseBar1);
  SongHeaderRef(song).SetPlaying(1);
  StartMidiTimer();
  host::Sleep(50);  // the reference the clock takes at the first playing tick
  const bench::DenseSchedule schedule = bench::DenseSchedule::Now();
  host::Sleep(static_cast<host::DWORD>(seconds * 1000));
  const std::string schedules = AudioBenchThreadSchedules();
  const int64_t stopped = host::ClockMicros();
  SongHeaderRef(song).SetPlaying(0);
  host::Sleep(50);
  StopMidiTimer();
  host::Sleep(200);  // the last clicks reach the recorder
  stop.store(true);
  for (std::thread& t : busy) t.join();
  const host::TimerThreadInfo timer = host::TimerThreadState();
  const int32_t advanceTicks = SamplePlayerLatencyTicks(song, false);
  const uint64_t xruns = std::max<uint64_t>(host::AudioSinkXruns(), recorder.Xruns());
  const uint64_t lateFills = host::TheMixer().LateFills();
  const uint64_t lateStarts = host::TheMixer().LateStarts();
  const bool serverRealTime = recorder.ServerRealTime();
  const int processPolicy = recorder.ProcessPolicy(), processPriority = recorder.ProcessPriority();
  recorder.Close();
  CloseMidiPorts();
  SetPlayingSong(0);
  finish(0);

  // The notes counted: due from the first full period of recording on until
  // playback stopped; every click of those must be heard.
  const double latencyMicros = 1e6 * state.latencyFrames / state.rate;
  const double usPerTick = schedule.MicrosPerTick();
  auto dueOf = [&](int t, int64_t i) { return schedule.DueAt(AudioBenchNoteTicks(t, i)); };
  auto counted = [&](double due) {
    return due >= static_cast<double>(recordFrom) && due + latencyMicros < static_cast<double>(stopped);
  };
  size_t due = 0;
  for (int t = 0; t < kAudioBenchTracks; ++t) {
    for (int64_t i = 0; i < notes; ++i) due += counted(dueOf(t, i)) ? 1 : 0;
  }
  // Each note's place in the tables below.
  auto slotOf = [&](int t, int64_t i) {
    return static_cast<size_t>(t) * static_cast<size_t>(notes) + static_cast<size_t>(i);
  };
  // Which note a key's sound at host time `micros` (latency taken off) is:
  // the key's nearest note; -1 when none is.
  auto noteOf = [&](int k, double micros) -> int64_t {
    const int t = k % kAudioBenchTracks, parity = k / kAudioBenchTracks;
    const double ticks = (micros - static_cast<double>(schedule.refMicros)) / usPerTick +
                         static_cast<double>(schedule.refTicks) - kAudioBenchLead - t * kAudioBenchStagger;
    const int64_t i = 2 * std::llround((ticks / 240.0 - parity) / 2.0) + parity;
    return i >= 0 && i < notes ? i : -1;
  };

  // The engine's part, from the player's MIDI calls: the call plus the delay
  // it was given, less the note's time.
  std::vector<double> callAt(static_cast<size_t>(kAudioBenchTracks) * static_cast<size_t>(notes), 0.0);
  std::vector<double> enginePart;
  const size_t calls = std::min(audioBenchCallCount.load(), audioBenchCalls.size());
  for (size_t c = 0; c < calls; ++c) {
    const AudioBenchCall& call = audioBenchCalls[c];
    const int k = call.key - kAudioBenchFirstKey;
    if (k < 0 || k >= kAudioBenchVoices) continue;
    const double meant = static_cast<double>(call.micros) + 1000.0 * call.delayMs;
    const int64_t i = noteOf(k, meant);
    if (i < 0) continue;
    const size_t slot = slotOf(k % kAudioBenchTracks, i);
    if (callAt[slot] != 0) continue;
    callAt[slot] = meant;
    const double d = dueOf(k % kAudioBenchTracks, i);
    if (counted(d)) enginePart.push_back(meant - d);
  }

  // The clicks: level (of the click's key) times the velocity's gain.
  const float gain = host::VolumeGain(kAudioBenchVolume);
  const float step = gain * kAudioBenchLevelStep / 32768.0f;
  // Each channel's clicks, each told by its level (its key) and its time
  // (the key's nearest note); a click is heard at the frame of its left
  // rise, else of its right one (where it began as another ended on the
  // left).
  constexpr size_t kNone = ~size_t{0};
  std::vector<size_t> heardAt[2] = {std::vector<size_t>(callAt.size(), kNone),
                                    std::vector<size_t>(callAt.size(), kNone)};
  size_t unidentified[2] = {0, 0}, repeated[2] = {0, 0};
  for (int ch = 0; ch < 2; ++ch) {
    for (const AudioBenchOnset& o : AudioBenchOnsets(recorder.Channel(ch), recorder.Frames(), 0.25f * step)) {
      const float levels = o.level / step;
      const int k = static_cast<int>(std::lround(levels)) - 1;
      const double at = recorder.MicrosOf(o.frame) - latencyMicros;
      const int64_t i = k < 0 || k >= kAudioBenchVoices ? -1 : noteOf(k, at);
      if (i < 0 || std::fabs(levels - static_cast<float>(k + 1)) > 0.3f) {
        ++unidentified[ch];  // a click that began as another ended, or a sound of no key
        continue;
      }
      const size_t slot = slotOf(k % kAudioBenchTracks, i);
      // Clicks that begin in the same frame (notes the timer thread sent
      // together after it woke late) rise by the sum of their levels, which
      // may be another key's: a click is its note's only when it sounds from
      // the player's call on, and within 60 ms of it.
      if (callAt[slot] == 0 || at < callAt[slot] - 3000 || at > callAt[slot] + 60000) {
        ++unidentified[ch];
        continue;
      }
      if (heardAt[ch][slot] != kNone) {
        ++repeated[ch];
        continue;
      }
      heardAt[ch][slot] = o.frame;
    }
  }
  std::vector<double> lateness, playerPart;
  size_t rightOnly = 0, disagreeing = 0;
  for (int t = 0; t < kAudioBenchTracks; ++t) {
    for (int64_t i = 0; i < notes; ++i) {
      const size_t slot = slotOf(t, i);
      const double d = dueOf(t, i);
      const size_t left = heardAt[0][slot], right = heardAt[1][slot];
      if (!counted(d) || (left == kNone && right == kNone)) continue;
      if (left == kNone) ++rightOnly;
      else if (right != kNone && (left > right + 2 || right > left + 2)) ++disagreeing;
      const double at = recorder.MicrosOf(left != kNone ? left : right) - latencyMicros;
      lateness.push_back(at - d);
      if (callAt[slot] != 0) playerPart.push_back(at - callAt[slot]);
    }
  }
  const size_t lost = due > lateness.size() ? due - lateness.size() : 0;

  std::printf("jack audio: %d voices retriggered by %d tracks of sixteenths at 120 BPM through the engine and the "
              "sample player, a note every %.2f ms, %.1f s, %u busy threads\n",
              kAudioBenchVoices, kAudioBenchTracks, kAudioBenchStagger * usPerTick / 1000.0, seconds, busyThreads);
  std::printf("  rate %u, period %u frames (%.2f ms), fixed latency %u frames (%.2f ms); notes handed to the player "
              "%d ticks (%.2f ms) ahead\n",
              state.rate, state.periodFrames, periodMicros / 1000.0, state.latencyFrames, latencyMicros / 1000.0,
              advanceTicks, advanceTicks * usPerTick / 1000.0);
  std::printf("  xruns %llu, late fills %llu, late starts %llu; clicks due %zu, heard %zu, lost %zu\n",
              static_cast<unsigned long long>(xruns), static_cast<unsigned long long>(lateFills),
              static_cast<unsigned long long>(lateStarts), due, lateness.size(), lost);
  std::printf("  rises of no click (left / right) %zu / %zu, repeated %zu / %zu; heard on the right only %zu, "
              "channels more than 2 frames apart %zu\n",
              unidentified[0], unidentified[1], repeated[0], repeated[1], rightOnly, disagreeing);
  std::printf("  lateness (us / periods; target p99 under one period):\n");
  AudioBenchReport("onset - note time - fixed latency", lateness, periodMicros);
  AudioBenchReport("engine: player call + delay - note", enginePart, periodMicros);
  AudioBenchReport("player and sink: onset - that", playerPart, periodMicros);
  std::printf("  JACK server %s (asked %s); its clients' process threads %s %d\n",
              serverRealTime ? "real-time" : "not real-time", realTimeAsked ? "real-time" : "without real-time",
              AudioBenchPolicyName(processPolicy), processPriority);
  std::printf("  timer thread: %s\n", timer.started ? timer.description.c_str() : "(not started)");
  std::printf("  the process's threads while playing: %s\n", schedules.c_str());
  std::printf("  %s\n", memory.description.c_str());
  if (audioBenchAlerts) std::printf("  alerts were shown: %d\n", audioBenchAlerts);
  // Not a matter of timing: a song none of whose clicks sounds, or an
  // alert, is a broken path.
  return lateness.empty() || audioBenchAlerts ? 1 : 0;
}

}  // namespace
}  // namespace orvandel

#endif

int main(int argc, char** argv) {
  double seconds = 60;
  unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  unsigned busy = hardware > 1 ? hardware - 1 : 0;
  for (int i = 1; i < argc; ++i) {
    bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--quick") == 0) seconds = 3;
    else if (more && std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[++i]);
    else if (more && std::strcmp(argv[i], "--busy-threads") == 0) busy = static_cast<unsigned>(std::atoi(argv[++i]));
  }
  if (seconds <= 0) seconds = 60;
#if defined(ORVANDEL_HAVE_JACK)
  return orvandel::RunAudioBench(seconds, busy);
#else
  (void)busy;
  std::printf("jack audio: built without JACK; nothing measured\n");
  return 0;
#endif
}
