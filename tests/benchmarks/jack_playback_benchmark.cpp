// Engine playback through the MIDI backends, timed end to end: the dense
// song of the playback benchmark (24 tracks of sixteenths on two ports, 120
// BPM) played by the engine itself on the real clock and the real timer
// thread, into
//   - the virtual ports (their capture times), and
//   - the JACK backend on a JACK server of the benchmark's own (`jackd -d
//     dummy`, 128 and 1024 frames a period), each output port connected to
//     a JACK client of ours that records the frame every message arrives at,
// each once idle and once with a busy thread on every core.
//
// Lateness of a message = its arrival - the time its song position was due
// - the backend's fixed latency (one period on JACK, none on the virtual
// ports), split into the engine's part (the send call - due: the 1 ms tick's
// spread) and the backend's (arrival - send call - latency).  Messages are
// told apart by port, channel and key, so a lost one never shifts the rest.
// Lost = due - arrived; on JACK split into those the program never wrote
// into a port buffer and those the server did not pass on, beside the
// server's own figure for the same load: a trivial client of ours writing
// one event every cycle to another, and how many of those cycles arrived.
//
// It reports; it never fails on timing.  It exits 1 when a message arrives
// changed or the virtual ports lose one, 2 when the JACK backend cannot be
// opened; a machine where no JACK server can run measures the virtual
// ports only and says so.
//
//   build/tests/jack_playback_benchmark [--quick] [--seconds N] [--period FRAMES] [--busy-threads N]
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_tick.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "host/kernel/clock.h"
#include "host/mm/midi_backend.h"
#include "host/mm/midi_faults.h"
#include "host/mm/mm_timer.h"
#include "host/mm/realtime_threads.h"
#include "host/mm/virtual_midi.h"
#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/benchmarks/dense_song.h"
#include "tests/host/jack_test_support.h"

namespace orvandel {
namespace {

using host::BYTE;
using host::UINT;

constexpr int kPorts = 2;
constexpr unsigned kRate = 48000;
const std::vector<std::string> kPortNames = {"Bench A", "Bench B"};

int alerts = 0;
int CountAlert(int defaultButton, const std::string&) {
  ++alerts;
  return defaultButton;
}

// Forwards every call to the backend under it and keeps, for every short
// message, its device, bytes and the time of its send call.  The sending
// side runs on the timer thread: the records are reserved up front.
class TeeBackend final : public host::MidiBackend {
 public:
  struct Sent {
    int64_t micros = 0;
    uint8_t device = 0;
    BYTE bytes[3] = {};
  };

  TeeBackend(host::MidiBackend* inner, size_t capacity) : inner_(inner), sent_(capacity) {}

  UINT OutputCount() override { return inner_->OutputCount(); }
  UINT InputCount() override { return inner_->InputCount(); }
  bool OutputCaps(UINT device, host::MIDIOUTCAPS* caps) override { return inner_->OutputCaps(device, caps); }
  bool InputCaps(UINT device, host::MIDIINCAPS* caps) override { return inner_->InputCaps(device, caps); }
  host::MMRESULT OpenOutput(UINT device) override { return inner_->OpenOutput(device); }
  void CloseOutput(UINT device) override { inner_->CloseOutput(device); }
  host::MMRESULT PrepareOutputHeader(UINT device) override { return inner_->PrepareOutputHeader(device); }
  void SendShort(UINT device, const BYTE* bytes, size_t count, int64_t micros) override {
    size_t n = count_.load(std::memory_order_relaxed);
    if (count == 3 && n < sent_.size()) {
      Sent& s = sent_[n];
      s.micros = micros;
      s.device = static_cast<uint8_t>(device);
      std::memcpy(s.bytes, bytes, 3);
      count_.store(n + 1, std::memory_order_release);
    }
    inner_->SendShort(device, bytes, count, micros);
  }
  void SendLong(UINT device, const BYTE* bytes, size_t count, int64_t micros) override {
    inner_->SendLong(device, bytes, count, micros);
  }
  void ResetOutput(UINT device, int64_t micros) override { inner_->ResetOutput(device, micros); }
  int64_t LongMessageMicros(UINT device, size_t count) override { return inner_->LongMessageMicros(device, count); }
  host::MMRESULT OpenInput(UINT device, host::MidiInputSink* sink) override { return inner_->OpenInput(device, sink); }
  void CloseInput(UINT device) override { inner_->CloseInput(device); }
  void Service() override { inner_->Service(); }

  // After playback.
  std::vector<Sent> Records() const {
    size_t n = count_.load(std::memory_order_acquire);
    return std::vector<Sent>(sent_.begin(), sent_.begin() + static_cast<long>(n));
  }

 private:
  host::MidiBackend* inner_;
  std::vector<Sent> sent_;
  std::atomic<size_t> count_{0};
};

// Which message of the song bytes on a port are: track, note and on or off,
// the note found from the key and the time it was sent or arrived at
// (`micros`, latency taken off).
struct NoteId {
  bool valid = false;
  int track = 0;
  int64_t note = 0;
  bool on = false;
  size_t Index() const { return (static_cast<size_t>(track) * 2 + (on ? 1 : 0)); }
};

NoteId Identify(int port, const BYTE* b, double micros, const bench::DenseSchedule& s, int notes) {
  NoteId id;
  int status = b[0] & 0xF0;
  if (status != 0x90 && status != 0x80) return id;
  id.on = status == 0x90 && b[2] != 0;
  id.track = (b[0] & 0x0F) * kPorts + port;
  int step = b[1] - bench::kDenseFirstKey - id.track;
  if (id.track >= bench::kDenseTracks || step < 0 || step >= 12) return id;
  double estimate = (micros - static_cast<double>(s.refMicros)) / (240 * 625e6 / s.clockTempo) +
                    static_cast<double>(s.refTicks) / 240.0 - (id.on ? 0.0 : 0.5);
  id.note = std::llround((estimate - step) / 12.0) * 12 + step;
  id.valid = id.note >= 0 && id.note < notes;
  return id;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

double Max(const std::vector<double>& v) { return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()); }

#if defined(ORVANDEL_HAVE_JACK)
// The server's own figure: a client that writes one event every cycle,
// counting them, read by a probe of ours.
class CycleWriter {
 public:
  ~CycleWriter() { Close(); }
  bool Open(const std::string& server) {
    jack_status_t status{};
    client_ = jack_client_open("bench-cycles", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                               &status, server.c_str());
    if (!client_) return false;
    port_ = jack_port_register(client_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!port_) return false;
    jack_set_process_callback(client_, &CycleWriter::ProcessEntry, this);
    return jack_activate(client_) == 0;
  }
  void Close() {
    if (!client_) return;
    jack_deactivate(client_);
    jack_client_close(client_);
    client_ = nullptr;
  }
  std::string PortName() const { return port_ ? jack_port_name(port_) : ""; }
  uint64_t Written() const { return written_.load(); }

 private:
  static int ProcessEntry(jack_nframes_t frames, void* self) {
    auto* w = static_cast<CycleWriter*>(self);
    void* buffer = jack_port_get_buffer(w->port_, frames);
    jack_midi_clear_buffer(buffer);
    // Counted only once connected: every one counted must arrive.
    jack_midi_data_t event[3] = {0xF2, 0, 0};
    if (jack_port_connected(w->port_) && jack_midi_event_write(buffer, 0, event, 3) == 0) w->written_.fetch_add(1);
    return 0;
  }
  jack_client_t* client_ = nullptr;
  jack_port_t* port_ = nullptr;
  std::atomic<uint64_t> written_{0};
};
#endif

struct Scenario {
  bool jack = false;
  unsigned period = 0;
  unsigned busy = 0;
};

struct Outcome {
  bool measured = false;
  bool changed = false;
  size_t lostVirtual = 0;
};

// One run: backend up, ports open, the song played from bar 1 for
// `seconds`, the figures printed, everything closed again.
Outcome Play(const Scenario& sc, double seconds, SongPtr song, int notes, const std::string& serverName) {
  (void)serverName;
  Outcome outcome;
  std::string label = sc.jack ? "JACK " + std::to_string(sc.period) : std::string("virtual");
  label += sc.busy ? ", " + std::to_string(sc.busy) + " busy threads" : std::string(", idle");
  const size_t capacity = static_cast<size_t>(seconds * 24 * 16 * 1.5) + 1000;
  std::unique_ptr<TeeBackend> tee;
  int64_t latency = 0;
#if defined(ORVANDEL_HAVE_JACK)
  host::jack_testing::JackServer server;
  std::unique_ptr<host::JackMidiPorts> jack;
  std::vector<std::unique_ptr<host::jack_testing::JackProbe>> sinks;
  host::jack_testing::JackProbe cycleSink;
  CycleWriter cycles;
  bool serverRealTime = false;
#endif
  if (sc.jack) {
#if defined(ORVANDEL_HAVE_JACK)
    std::string why;
    serverRealTime = server.Start(serverName, sc.period, kRate, true, &why);
    if (!serverRealTime && !server.Start(serverName, sc.period, kRate, false, &why)) {
      std::printf("%s: no JACK server could be started (%s); nothing measured\n", label.c_str(), why.c_str());
      return outcome;
    }
    host::JackMidiOptions options;
    options.serverName = serverName;
    options.ports = host::MidiPortNames{{}, kPortNames};
    jack = host::OpenJackMidiBackend(options, &why);
    if (!jack) {
      std::fprintf(stderr, "%s: %s\n", label.c_str(), why.c_str());
      std::exit(2);
    }
    for (int p = 0; p < kPorts; ++p) {
      sinks.push_back(std::make_unique<host::jack_testing::JackProbe>());
      if (!sinks.back()->Open(serverName, "bench-sink-" + std::to_string(p), host::jack_testing::JackProbe::Direction::In) ||
          !sinks.back()->Connect(jack->OutputPortName(static_cast<UINT>(p)), sinks.back()->PortName())) {
        std::fprintf(stderr, "%s: the probe clients cannot connect\n", label.c_str());
        std::exit(2);
      }
    }
    if (!cycleSink.Open(serverName, "bench-cycle-sink", host::jack_testing::JackProbe::Direction::In) ||
        !cycles.Open(serverName) || !cycleSink.Connect(cycles.PortName(), cycleSink.PortName())) {
      std::fprintf(stderr, "%s: the reference clients cannot connect\n", label.c_str());
      std::exit(2);
    }
    latency = jack->LatencyMicros();
    tee = std::make_unique<TeeBackend>(jack.get(), capacity);
#else
    std::printf("%s: JACK MIDI is not built in; nothing measured\n", label.c_str());
    return outcome;
#endif
  } else {
    host::ConfigureVirtualMidi({{}, kPortNames});
    host::SetVirtualMidiWireMicrosPerByte(0);
    tee = std::make_unique<TeeBackend>(&host::VirtualMidiBackend(), capacity);
  }
  if (!host::InstallMidiBackend(tee.get())) {
    std::fprintf(stderr, "%s: the backend cannot be installed\n", label.c_str());
    std::exit(2);
  }
  host::TakeMidiSendFailure();

  ResetEngineCommands();
  ResetEngineClock();
  OpenMidiPorts();
  StartEngineTick();
  SetPlayingSong(song);
  SetActiveSong(song);
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (unsigned i = 0; i < sc.busy; ++i) {
    busy.emplace_back([&stop] {
      volatile uint64_t x = 0;
      while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1;
    });
  }
  for (int p = 0; p < kPorts; ++p) host::ClearVirtualMidiCapture(static_cast<UINT>(p));
  EngineLocate(song, bench::kDenseBar1);
  SongHeaderRef(song).SetPlaying(1);
  StartMidiTimer();
  host::Sleep(50);  // the reference the clock takes at the first playing tick
  const bench::DenseSchedule schedule = bench::DenseSchedule::Now();
  host::Sleep(static_cast<host::DWORD>(seconds * 1000));
  SongHeaderRef(song).SetPlaying(0);
  host::Sleep(50);
  StopMidiTimer();
  stop.store(true);
  for (std::thread& t : busy) t.join();
  host::Sleep(100);  // what is on its way arrives
  CloseMidiPorts();
  SetPlayingSong(0);
  host::InstallMidiBackend(nullptr);

  // The messages due while the song played, and when each was sent.
  const int dueNotes = std::min(notes, schedule.DueNotes(seconds));
  const size_t slots = static_cast<size_t>(bench::kDenseTracks) * 2 * static_cast<size_t>(notes);
  auto slot = [&](const NoteId& id) { return static_cast<size_t>(id.note) * bench::kDenseTracks * 2 + id.Index(); };
  std::vector<int64_t> sentAt(slots, 0);
  size_t sentDue = 0;
  for (const TeeBackend::Sent& s : tee->Records()) {
    NoteId id = Identify(s.device, s.bytes, static_cast<double>(s.micros), schedule, notes);
    if (!id.valid || sentAt[slot(id)] != 0) continue;
    sentAt[slot(id)] = s.micros;
    if (id.note < dueNotes) ++sentDue;
  }

  struct Arrival {
    int port;
    int64_t micros;
    std::vector<BYTE> bytes;
  };
  std::vector<Arrival> arrivals;
  uint64_t xruns = 0, late = 0, written = 0, cyclesWritten = 0, cyclesArrived = 0, probeLost = 0;
  if (sc.jack) {
#if defined(ORVANDEL_HAVE_JACK)
    cycles.Close();
    host::Sleep(20);
    for (int p = 0; p < kPorts; ++p) {
      for (const host::jack_testing::ProbeEvent& e : sinks[static_cast<size_t>(p)]->Received()) {
        arrivals.push_back({p, e.micros, e.bytes});
      }
      xruns = std::max(xruns, sinks[static_cast<size_t>(p)]->Xruns());
      probeLost += sinks[static_cast<size_t>(p)]->Lost();
    }
    late = jack->LateMessages();
    written = jack->WrittenMessages();
    cyclesWritten = cycles.Written();
    cyclesArrived = cycleSink.Received().size();
#endif
  } else {
    for (int p = 0; p < kPorts; ++p) {
      for (const host::CapturedMidi& m : host::VirtualMidiCapture(static_cast<UINT>(p))) {
        if (m.kind == host::CapturedMidi::Kind::Short) arrivals.push_back({p, m.micros, m.bytes});
      }
    }
  }

  std::vector<uint8_t> seen(slots, 0);
  std::vector<double> lateness, enginePart, backendPart;
  size_t repeated = 0, unknown = 0;
  for (const Arrival& a : arrivals) {
    if (a.bytes.size() != 3) {
      ++unknown;
      continue;
    }
    if ((a.bytes[0] & 0xF0) == 0xB0) continue;  // the reset's controllers as the ports close
    NoteId id = Identify(a.port, a.bytes.data(), static_cast<double>(a.micros - latency), schedule, notes);
    if (!id.valid) {
      ++unknown;
      continue;
    }
    if (seen[slot(id)]) {
      ++repeated;
      continue;
    }
    seen[slot(id)] = 1;
    if (id.note >= dueNotes) continue;  // due only as playback stopped
    double due = schedule.Due(id.note, id.on);
    lateness.push_back(static_cast<double>(a.micros - latency) - due);
    if (int64_t sent = sentAt[slot(id)]) {
      enginePart.push_back(static_cast<double>(sent) - due);
      backendPart.push_back(static_cast<double>(a.micros - sent - latency));
    }
  }
  const size_t due = static_cast<size_t>(dueNotes) * 2 * bench::kDenseTracks;
  const size_t arrived = lateness.size();
  const size_t lost = due > arrived ? due - arrived : 0;

  std::printf("%s: %.1f s, %zu messages due, %zu sent, %zu arrived, %zu lost", label.c_str(), seconds, due, sentDue,
              arrived, lost);
  if (sc.jack) {
#if defined(ORVANDEL_HAVE_JACK)
    const uint64_t sentAll = tee->Records().size();
    std::printf(" (%llu never written by the program, %llu written but not passed on by the server)",
                static_cast<unsigned long long>(sentAll > written ? sentAll - written : 0),
                static_cast<unsigned long long>(written > arrivals.size() ? written - arrivals.size() : 0));
#endif
  }
  std::printf("\n");
  std::printf("  lateness  p50 %6.0f us  p99 %6.0f us  max %6.0f us  (arrival - due - %lld us latency)\n",
              Percentile(lateness, 0.5), Percentile(lateness, 0.99), Max(lateness), static_cast<long long>(latency));
  std::printf("  engine    p50 %6.0f us  p99 %6.0f us  max %6.0f us  (send call - due: the 1 ms tick)\n",
              Percentile(enginePart, 0.5), Percentile(enginePart, 0.99), Max(enginePart));
  std::printf("  backend   p50 %6.0f us  p99 %6.0f us  max %6.0f us  (arrival - send call - latency)\n",
              Percentile(backendPart, 0.5), Percentile(backendPart, 0.99), Max(backendPart));
  if (sc.jack) {
#if defined(ORVANDEL_HAVE_JACK)
    std::printf("  server    %s, %llu xruns; %llu written after their frame; a trivial client's events of %llu "
                "cycles: %llu lost%s\n",
                serverRealTime ? "real-time" : "without real-time scheduling", static_cast<unsigned long long>(xruns),
                static_cast<unsigned long long>(late), static_cast<unsigned long long>(cyclesWritten),
                static_cast<unsigned long long>(cyclesWritten > cyclesArrived ? cyclesWritten - cyclesArrived : 0),
                probeLost ? " (the probe's queue overflowed)" : "");
#endif
  }
  if (repeated || unknown || host::TakeMidiSendFailure()) {
    std::printf("  %zu repeated, %zu not of the song, send failures %s\n", repeated, unknown,
                host::TakeMidiSendFailure() ? "yes" : "no");
  }
#if defined(ORVANDEL_HAVE_JACK)
  for (auto& s : sinks) s->Close();
  cycleSink.Close();
  jack.reset();
  server.Stop();
#endif
  outcome.measured = true;
  outcome.changed = unknown != 0;
  outcome.lostVirtual = sc.jack ? 0 : lost;
  return outcome;
}

int Run(double seconds, unsigned busyThreads, unsigned onlyPeriod) {
  InitMemory();
  SetAlertObserver(&CountAlert);
  host::UseRealClock();
  host::MemoryLockInfo memory = host::LockProcessMemory();
  const int notes = static_cast<int>(seconds * 8) + 16;  // 8 sixteenths a second at 120 BPM
  host::ConfigureVirtualMidi({{}, kPortNames});
  SongPtr song = bench::MakeDenseSong(notes, kPorts);
  if (!song) {
    std::printf("song memory ran out\n");
    return 1;
  }
  std::vector<Scenario> scenarios;
  for (unsigned busy : {0u, busyThreads}) scenarios.push_back({false, 0, busy});
  for (unsigned period : {128u, 1024u}) {
    if (onlyPeriod && period != onlyPeriod) continue;
    for (unsigned busy : {0u, busyThreads}) scenarios.push_back({true, period, busy});
  }
  if (onlyPeriod && onlyPeriod != 128 && onlyPeriod != 1024) {
    for (unsigned busy : {0u, busyThreads}) scenarios.push_back({true, onlyPeriod, busy});
  }
#if defined(ORVANDEL_HAVE_JACK)
  const bool jackd = host::jack_testing::JackdInstalled();
  std::unique_ptr<host::jack_testing::JackTestTurn> turn;
  if (jackd) turn = std::make_unique<host::jack_testing::JackTestTurn>();
#else
  const bool jackd = false;
#endif
  std::printf("engine playback: %d tracks of sixteenths on %d ports at 120 BPM, %.1f s a run\n", bench::kDenseTracks,
              kPorts, seconds);
  bool changed = false;
  size_t lostVirtual = 0;
  int serial = 0;
  for (const Scenario& sc : scenarios) {
    if (sc.jack && !jackd) {
      std::printf("JACK %u: jackd is not installed; nothing measured\n", sc.period);
      continue;
    }
    std::string name = "orvandel-bench-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    Outcome o = Play(sc, seconds, song, notes, name);
    changed |= o.changed;
    lostVirtual += o.lostVirtual;
  }
  host::TimerThreadInfo timer = host::TimerThreadState();
  std::printf("timer thread: %s\n", timer.started ? timer.description.c_str() : "(not started)");
  std::printf("%s\n", memory.description.c_str());
  if (alerts) std::printf("alerts were shown\n");
  return changed || lostVirtual || alerts ? 1 : 0;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  double seconds = 10;
  unsigned busy = std::max(1u, std::thread::hardware_concurrency());
  unsigned period = 0;
  for (int i = 1; i < argc; ++i) {
    bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--quick") == 0) seconds = 0.5;
    else if (more && std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[++i]);
    else if (more && std::strcmp(argv[i], "--period") == 0) period = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (more && std::strcmp(argv[i], "--busy-threads") == 0) busy = static_cast<unsigned>(std::atoi(argv[++i]));
  }
  if (seconds <= 0) seconds = 10;
  return orvandel::Run(seconds, busy, period);
}
