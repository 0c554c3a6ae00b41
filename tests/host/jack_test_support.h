// For the JACK tests and the round-trip benchmark: a JACK server of the
// test's own (`jackd -d dummy` under a server name of its own, started,
// waited for and stopped by its process id) and a small JACK client of ours
// with one MIDI port, recording what it receives or sending what it is
// given, with times on the host clock; and one with two audio inputs
// recording what reaches them.
#pragma once

#if defined(ORVANDEL_HAVE_JACK)

#include <jack/jack.h>
#include <fcntl.h>
#include <jack/midiport.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm/jack_midi.h"
#include "host/mm/midi_event_queue.h"

namespace host::jack_testing {

// Where `jackd` is on the PATH ("" when it is not).
inline std::string JackdPath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t colon = dirs.find(':', start);
    std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (!dir.empty() && access((dir + "/jackd").c_str(), X_OK) == 0) return dir + "/jackd";
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return "";
}

inline bool JackdInstalled() { return !JackdPath().empty(); }

// Held while a test runs a JACK server: servers that start and stop at the
// same moment in parallel test processes trip over the shared-memory
// registry all JACK servers of a machine share, so the JACK tests take
// turns (a lock file in the temporary folder, released also when the
// process dies).
class JackTestTurn {
 public:
  JackTestTurn() {
    fd_ = open((std::filesystem::temp_directory_path() / "orvandel-jack-tests.lock").c_str(), O_CREAT | O_RDWR, 0666);
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  JackTestTurn(const JackTestTurn&) = delete;
  JackTestTurn& operator=(const JackTestTurn&) = delete;
  ~JackTestTurn() {
    if (fd_ >= 0) close(fd_);
  }

 private:
  int fd_ = -1;
};

// A dummy-driver JACK server under its own name; stopped by its process id
// when the object goes (a failing test included).
class JackServer {
 public:
  JackServer() = default;
  JackServer(const JackServer&) = delete;
  JackServer& operator=(const JackServer&) = delete;
  ~JackServer() { Stop(); }

  // Starts `jackd -n NAME [-r] [-S] -d dummy -r RATE -p PERIOD` and waits
  // until it answers (at most 10 s).  `realTime` false runs it without
  // real-time scheduling; `synchronous` has the server wait for every
  // client each cycle, so a client that is late on a loaded machine delays
  // the cycle instead of missing it (and the events of its ports).
  bool Start(const std::string& name, unsigned period, unsigned rate, bool realTime, std::string* why,
             bool synchronous = false) {
    killed_ = killed_ && name == name_;
    name_ = name;
    std::vector<std::string> args = {"jackd", "-n", name};
    if (!realTime) args.push_back("-r");
    if (synchronous) args.push_back("-S");
    for (const char* a : {"-d", "dummy"}) args.emplace_back(a);
    args.insert(args.end(), {"-r", std::to_string(rate), "-p", std::to_string(period)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string program = JackdPath();
    // The server ends with the thread that started it, also when the test
    // is killed before it could stop it.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      if (getppid() != parent) _exit(127);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (pid_ < 0) {
      pid_ = -1;
      *why = "cannot start jackd";
      return false;
    }
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        *why = "jackd ended at once (status " + std::to_string(status) + ")";
        return false;
      }
      if (JackServerAnswers(name, nullptr)) {
        killed_ = false;
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    *why = "jackd did not answer within 10 s";
    Stop();
    return false;
  }

  // SIGTERM, then SIGKILL when it has not ended after 5 s.  A server that
  // was killed and not started again is started and stopped once more: a
  // killed server leaves its entry in the registry every JACK server of
  // the machine shares (eight entries), and only a server of the same name
  // takes it back.  Close every client of the process first (opening one,
  // as Start does, frees those whose server went away).
  void Stop() {
    if (pid_ <= 0 && killed_) {
      killed_ = false;
      std::string why;
      if (!Start(name_, 1024, 48000, false, &why)) return;
    }
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // SIGKILL: the server ends at once, as in a crash, telling its clients
  // nothing.
  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    killed_ = true;
  }

  pid_t Pid() const { return pid_; }
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
  bool killed_ = false;  // killed, its registry entry not yet taken back
};

// What a probe received: the bytes of one event, the frame it arrived at and
// that frame's time on the host clock.
struct ProbeEvent {
  int64_t micros = 0;
  uint32_t frame = 0;  // the frame it arrived at
  std::vector<BYTE> bytes;
};

// A JACK client of ours with one MIDI port: "in" (records every event) or
// "out" (sends what Send queued, at the start of the next cycle).
class JackProbe {
 public:
  enum class Direction { In, Out };

  JackProbe() : queue_(size_t{4} << 20), wakeDelays_(size_t{1} << 20, 0), eventCopy_(size_t{1} << 16) {}
  JackProbe(const JackProbe&) = delete;
  JackProbe& operator=(const JackProbe&) = delete;
  ~JackProbe() { Close(); }

  bool Open(const std::string& server, const std::string& name, Direction direction) {
    direction_ = direction;
    jack_status_t status{};
    client_ = jack_client_open(name.c_str(), static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!client_) return false;
    port_ = jack_port_register(client_, direction == Direction::In ? "in" : "out", JACK_DEFAULT_MIDI_TYPE,
                               direction == Direction::In ? JackPortIsInput : JackPortIsOutput, 0);
    if (!port_) return false;
    int64_t best = INT64_MAX;
    for (int i = 0; i < 8; ++i) {
      int64_t a = ClockMicros();
      int64_t j = static_cast<int64_t>(jack_get_time());
      int64_t b = ClockMicros();
      if (b - a < best) {
        best = b - a;
        offset_ = (a + b) / 2 - j;
      }
    }
    jack_set_process_callback(client_, &JackProbe::ProcessEntry, this);
    jack_set_xrun_callback(client_, &JackProbe::XrunEntry, this);
    serverGone_.store(false);
    jack_on_info_shutdown(client_, &JackProbe::ShutdownEntry, this);
    return jack_activate(client_) == 0;
  }

  // A client whose server went away is only closed (deactivating it would
  // ask the server that is gone).
  void Close() {
    if (!client_) return;
    if (!serverGone_.load()) jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
    port_ = nullptr;
  }

  std::string PortName() const { return port_ ? jack_port_name(port_) : ""; }
  // The server went away under the probe.  Close it before anything of the
  // process opens a client again: libjack frees every client of a process
  // whose server went away when another is opened.
  bool ServerGone() const { return serverGone_.load(); }
  jack_client_t* Client() const { return client_; }
  std::thread::id ProcessThread() const { return processThread_.load(); }

  bool Connect(const std::string& from, const std::string& to) {
    return jack_connect(client_, from.c_str(), to.c_str()) == 0;
  }

  // Out: queues an event for the next cycle.
  bool Send(const std::vector<BYTE>& bytes) {
    MidiRecordHead head;
    head.length = static_cast<uint32_t>(bytes.size());
    return queue_.Push(head, bytes.data());
  }

  // In: takes what arrived since the last call into the list of all events.
  const std::vector<ProbeEvent>& Received() {
    MidiRecordHead head;
    while (queue_.Peek(&head)) {
      ProbeEvent e;
      e.micros = head.micros;
      e.frame = head.generation;
      e.bytes.resize(head.length);
      queue_.CopyBytes(e.bytes.data());
      queue_.Pop();
      received_.push_back(std::move(e));
    }
    return received_;
  }

  // In: waits (at most `seconds`) until `count` events have arrived.
  bool WaitFor(size_t count, double seconds) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (Received().size() < count) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  uint64_t Lost() const { return lost_.load(); }
  // Cycles the server reported as overrun while the probe was active.
  uint64_t Xruns() const { return xruns_.load(); }
  // For each cycle (up to 2^20 of them): how long after the cycle's start
  // the probe's process callback ran, in microseconds.
  std::vector<int64_t> WakeDelays() const {
    size_t n = std::min(wakeCount_.load(), wakeDelays_.size());
    return std::vector<int64_t>(wakeDelays_.begin(), wakeDelays_.begin() + static_cast<long>(n));
  }

 private:
  static int ProcessEntry(jack_nframes_t frames, void* self) {
    static_cast<JackProbe*>(self)->Process(frames);
    return 0;
  }

  static void ShutdownEntry(jack_status_t, const char*, void* self) { static_cast<JackProbe*>(self)->serverGone_.store(true); }

  static int XrunEntry(void* self) {
    static_cast<JackProbe*>(self)->xruns_.fetch_add(1);
    return 0;
  }

  // An event's bytes out of a port buffer of another client, which JACK
  // hands over through the server's semaphores inside libjack, where
  // ThreadSanitizer cannot see them: this read is left out of its checks
  // (byte by byte, so no library copy of its own checks it either).
  __attribute__((no_sanitize("thread"))) static void CopyFromPortBuffer(uint8_t* to, const void* from, size_t size) {
    const volatile uint8_t* bytes = static_cast<const volatile uint8_t*>(from);
    for (size_t i = 0; i < size; ++i) to[i] = bytes[i];
  }

  void Process(jack_nframes_t frames) {
    processThread_.store(std::this_thread::get_id());
    void* buffer = jack_port_get_buffer(port_, frames);
    // The cycle's timing, read once: every frame of the cycle is turned
    // into time with the same estimate, linear between the cycle's start
    // and the next one's, as JACK's own conversion does.
    jack_nframes_t first = 0;
    jack_time_t start = 0, next = 0;
    float periodUsecs = 0;
    if (jack_get_cycle_times(client_, &first, &start, &next, &periodUsecs) != 0 || next <= start) {
      first = jack_last_frame_time(client_);
      start = jack_frames_to_time(client_, first);
      next = start + 1;
    }
    auto timeOf = [&](jack_nframes_t frame) {
      return static_cast<int64_t>(start) +
             std::llround(static_cast<double>(static_cast<int32_t>(frame - first)) * static_cast<double>(next - start) /
                          static_cast<double>(frames ? frames : 1));
    };
    size_t slot = wakeCount_.load(std::memory_order_relaxed);
    if (slot < wakeDelays_.size()) {
      wakeDelays_[slot] = static_cast<int64_t>(jack_get_time()) - static_cast<int64_t>(start);
      wakeCount_.store(slot + 1, std::memory_order_release);
    }
    if (direction_ == Direction::In) {
      uint32_t count = jack_midi_get_event_count(buffer);
      for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0) continue;
        MidiRecordHead head;
        head.micros = timeOf(first + event.time) + offset_;
        head.generation = first + event.time;  // the probe's queue keeps the frame there
        head.length = static_cast<uint32_t>(event.size);
        if (event.size > eventCopy_.size()) {
          lost_.fetch_add(1);
          continue;
        }
        CopyFromPortBuffer(eventCopy_.data(), event.buffer, event.size);
        if (!queue_.Push(head, eventCopy_.data())) lost_.fetch_add(1);
      }
      return;
    }
    jack_midi_clear_buffer(buffer);
    MidiRecordHead head;
    BYTE bytes[4096];
    while (queue_.Peek(&head) && head.length <= sizeof bytes) {
      queue_.CopyBytes(bytes);
      if (jack_midi_event_write(buffer, 0, bytes, head.length) != 0) break;
      queue_.Pop();
    }
  }

  Direction direction_ = Direction::In;
  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  int64_t offset_ = 0;
  MidiEventQueue queue_;
  std::vector<ProbeEvent> received_;
  std::atomic<std::thread::id> processThread_{};
  std::atomic<uint64_t> lost_{0};
  std::atomic<uint64_t> xruns_{0};
  std::atomic<bool> serverGone_{false};
  std::vector<int64_t> wakeDelays_;  // written by the process callback below wakeCount_
  std::atomic<size_t> wakeCount_{0};
  std::vector<uint8_t> eventCopy_;  // the process callback's copy of one received event
};

// A JACK client of ours with two audio inputs that records the first
// frames arriving there (preallocated: its process callback only copies).
class JackAudioRecorder {
 public:
  explicit JackAudioRecorder(size_t frames) : left_(frames), right_(frames) {}
  JackAudioRecorder(const JackAudioRecorder&) = delete;
  JackAudioRecorder& operator=(const JackAudioRecorder&) = delete;
  ~JackAudioRecorder() { Close(); }

  bool Open(const std::string& server, const char* name = "orvandel-recorder") {
    jack_status_t status{};
    client_ = jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!client_) return false;
    in_[0] = jack_port_register(client_, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    in_[1] = jack_port_register(client_, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!in_[0] || !in_[1]) return false;
    jack_set_process_callback(client_, &JackAudioRecorder::ProcessEntry, this);
    serverGone_.store(false);
    jack_on_info_shutdown(client_, &JackAudioRecorder::ShutdownEntry, this);
    return jack_activate(client_) == 0;
  }
  // A recorder whose server went away is only closed (deactivating it would
  // ask the server that is gone).
  void Close() {
    if (!client_) return;
    if (!serverGone_.load()) jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
  }
  bool Connect(const std::string& from, int channel) {
    return jack_connect(client_, from.c_str(), jack_port_name(in_[channel])) == 0;
  }
  jack_client_t* Client() const { return client_; }
  bool ServerGone() const { return serverGone_.load(); }
  // Whether a port of that full name exists on the server.
  bool PortExists(const std::string& name) const { return jack_port_by_name(client_, name.c_str()) != nullptr; }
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
  // The host time (ClockMicros) of the first frame recorded: the start of
  // the first cycle after Arm(), which a loaded server may run more than a
  // period later; 0 before it.
  int64_t FirstFrameMicros() const { return firstFrameMicros_.load(std::memory_order_acquire); }
  const std::vector<float>& Left() const { return left_; }
  const std::vector<float>& Right() const { return right_; }

 private:
  static int ProcessEntry(jack_nframes_t frames, void* self) {
    static_cast<JackAudioRecorder*>(self)->Process(frames);
    return 0;
  }
  static void ShutdownEntry(jack_status_t, const char*, void* self) {
    static_cast<JackAudioRecorder*>(self)->serverGone_.store(true);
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
    if (at == 0) {
      // The cycle's first frame in the host's clock: now, less how long ago
      // the server says the cycle began.
      const jack_time_t begun = jack_frames_to_time(client_, jack_last_frame_time(client_));
      const auto sinceBegun = static_cast<int64_t>(jack_get_time()) - static_cast<int64_t>(begun);
      firstFrameMicros_.store(ClockMicros() - sinceBegun, std::memory_order_release);
    }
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
  std::atomic<int64_t> firstFrameMicros_{0};
  std::atomic<bool> armed_{false};
  std::atomic<bool> serverGone_{false};
};

}  // namespace host::jack_testing

#endif
