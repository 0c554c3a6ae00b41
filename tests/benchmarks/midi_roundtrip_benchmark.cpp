// The MIDI round trip through the JACK backend, timed: a JACK server of its
// own (`jackd -d dummy`), the backend's output port connected to a small
// JACK client of ours, and a dense song played through midiOutShortMsg and
// midiOutLongMsg from the multimedia timer's thread, as the engine plays: a
// 1 ms one-shot event re-armed from its own callback, each tick sending the
// song's messages of that tick.  Busy threads run on every core meanwhile.
//
// Lateness of a message = the time its frame reached our client - the due
// time of the tick that sent it - the backend's fixed latency (one period).
// Prints p50, p99 and max lateness, the messages lost, the period size and
// the priorities obtained.  It reports; it never fails on timing (it fails
// only when the backend cannot be opened or a message arrives changed or
// out of order; a machine where jackd is missing or cannot run measures
// nothing and says so).
//
//   build/tests/midi_roundtrip_benchmark [--quick] [--seconds N] [--period FRAMES]
//                                        [--busy-threads N]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "host/kernel/clock.h"
#include "host/mm.h"
#include "tests/host/jack_test_support.h"

#if defined(ORVANDEL_HAVE_JACK)

namespace {

using host::BYTE;
using host::DWORD_PTR;
using host::UINT;

constexpr unsigned kRate = 48000;
// Messages of one tick: 0 to 4 note messages, as a dense arrangement on 16
// channels gives them, and a 64-byte SysEx every 250 ticks.
constexpr int kSysExEvery = 250;
constexpr size_t kSysExBytes = 64;

int64_t MonotonicNanos() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Message number n as bytes: a note-on whose channel, key and velocity spell
// n, so every message is told apart on arrival.
void NoteBytes(uint32_t n, BYTE out[3]) {
  out[0] = static_cast<BYTE>(0x90 | (n % 16));
  out[1] = static_cast<BYTE>((n / 16) % 128);
  out[2] = static_cast<BYTE>(1 + (n / 2048) % 127);
}

int NotesOfTick(uint32_t tick) { return static_cast<int>((tick * 2654435761u) >> 30); }  // 0..3, about 1.5

struct Song {
  host::HMIDIOUT out = 0;
  std::atomic<bool> running{false};
  std::atomic<unsigned> id{0};
  int64_t dueNanos = 0;      // the pending tick's due time, CLOCK_MONOTONIC
  int64_t hostMinusMono = 0;  // host-clock micros - monotonic micros
  uint32_t tick = 0;
  uint32_t next = 0;  // the next message number
  // Per message, reserved up front: the callback never allocates.
  std::vector<int64_t> scheduled;  // host micros
  std::vector<int64_t> sentAt;     // host micros, just before the send call
  std::vector<uint8_t> isSysEx;
  std::vector<host::MIDIHDR> headers;
  std::vector<std::vector<BYTE>> sysex;
  size_t notSent = 0;  // SysEx not sent: the port refused the header
};

void Tick(UINT, UINT, DWORD_PTR user, DWORD_PTR, DWORD_PTR) {
  auto* s = reinterpret_cast<Song*>(user);
  const int64_t scheduled = s->dueNanos / 1000 + s->hostMinusMono;
  const int notes = NotesOfTick(s->tick);
  for (int i = 0; i < notes && s->next < s->scheduled.size(); ++i) {
    BYTE b[3];
    NoteBytes(s->next, b);
    s->scheduled[s->next] = scheduled;
    s->sentAt[s->next] = host::ClockMicros();
    s->isSysEx[s->next] = 0;
    ++s->next;
    host::midiOutShortMsg(s->out, host::DWORD{b[0]} | host::DWORD{b[1]} << 8 | host::DWORD{b[2]} << 16);
  }
  if (s->tick % kSysExEvery == 0 && s->next < s->scheduled.size()) {
    size_t slot = (s->tick / kSysExEvery) % s->headers.size();
    host::MIDIHDR& h = s->headers[slot];
    if (!(std::atomic_ref<host::DWORD>(h.dwFlags).load(std::memory_order_acquire) & host::MHDR_INQUEUE)) {
      std::vector<BYTE>& bytes = s->sysex[slot];
      bytes[1] = static_cast<BYTE>(s->next % 128);
      bytes[2] = static_cast<BYTE>((s->next / 128) % 128);
      bytes[3] = static_cast<BYTE>((s->next / 16384) % 128);
      s->scheduled[s->next] = scheduled;
      s->sentAt[s->next] = host::ClockMicros();
      s->isSysEx[s->next] = 1;
      ++s->next;
      if (host::midiOutLongMsg(s->out, &h, sizeof h) != host::MMSYSERR_NOERROR) ++s->notSent;
    }
  }
  ++s->tick;
  if (!s->running.load(std::memory_order_acquire)) return;
  s->dueNanos = MonotonicNanos() + 1'000'000;
  s->id.store(host::timeSetEvent(1, 1, Tick, user, host::TIME_ONESHOT), std::memory_order_release);
}

int64_t At(const std::vector<int64_t>& sorted, double q) {
  if (sorted.empty()) return 0;
  size_t i = static_cast<size_t>(q * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  unsigned period = 128;
  unsigned busy = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    bool more = i + 1 < argc;
    if (std::strcmp(argv[i], "--quick") == 0) seconds = 5;
    else if (more && std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[++i]);
    else if (more && std::strcmp(argv[i], "--period") == 0) period = static_cast<unsigned>(std::atoi(argv[++i]));
    else if (more && std::strcmp(argv[i], "--busy-threads") == 0) busy = static_cast<unsigned>(std::atoi(argv[++i]));
  }
  if (seconds <= 0) seconds = 60;
  if (period < 16) period = 128;
  if (!host::jack_testing::JackdInstalled()) {
    std::printf("midi round trip: jackd is not installed; nothing measured\n");
    return 0;
  }

  using host::jack_testing::JackProbe;
  using host::jack_testing::JackServer;
  std::string name = "orvandel-bench-" + std::to_string(getpid());
  std::string why;
  host::jack_testing::JackTestTurn turn;
  JackServer server;
  bool serverRealTime = server.Start(name, period, kRate, true, &why);
  if (!serverRealTime && !server.Start(name, period, kRate, false, &why)) {
    // A machine where no JACK server can run measures nothing; that is no
    // fault of ours.
    std::printf("midi round trip: no JACK server could be started (%s); nothing measured\n", why.c_str());
    return 0;
  }
  host::JackMidiOptions options;
  options.serverName = name;
  options.ports = host::MidiPortNames{{}, {"MIDI Out 1"}};
  std::unique_ptr<host::JackMidiPorts> backend = host::OpenJackMidiBackend(options, &why);
  if (!backend || !host::InstallMidiBackend(backend.get())) {
    std::fprintf(stderr, "midi round trip: %s\n", why.c_str());
    return 2;
  }
  JackProbe sink;
  if (!sink.Open(name, "bench-sink", JackProbe::Direction::In) || !sink.Connect(backend->OutputPortName(0), sink.PortName())) {
    std::fprintf(stderr, "midi round trip: the probe client cannot connect\n");
    return 2;
  }
  host::MemoryLockInfo memory = host::LockProcessMemory();

  Song song;
  const size_t capacity = static_cast<size_t>(seconds * 1000 * 2.2) + 100;
  song.scheduled.assign(capacity, 0);
  song.sentAt.assign(capacity, 0);
  song.isSysEx.assign(capacity, 0);
  song.headers.resize(8);
  song.sysex.assign(song.headers.size(), std::vector<BYTE>(kSysExBytes, 0x55));
  if (host::midiOutOpen(&song.out, 0, nullptr, 0, host::CALLBACK_NULL) != host::MMSYSERR_NOERROR) {
    std::fprintf(stderr, "midi round trip: cannot open the output\n");
    return 2;
  }
  for (size_t i = 0; i < song.headers.size(); ++i) {
    song.sysex[i].front() = 0xF0;
    song.sysex[i].back() = 0xF7;
    song.headers[i].lpData = reinterpret_cast<char*>(song.sysex[i].data());
    song.headers[i].dwBufferLength = static_cast<host::DWORD>(kSysExBytes);
    host::midiOutPrepareHeader(song.out, &song.headers[i], sizeof(host::MIDIHDR));
  }
  {
    int64_t best = INT64_MAX;
    for (int i = 0; i < 8; ++i) {
      int64_t a = host::ClockMicros();
      int64_t m = MonotonicNanos() / 1000;
      int64_t b = host::ClockMicros();
      if (b - a < best) {
        best = b - a;
        song.hostMinusMono = (a + b) / 2 - m;
      }
    }
  }

  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (unsigned i = 0; i < busy; ++i) {
    load.emplace_back([&stop] {
      volatile uint64_t x = 1;
      while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1442695040888963407ull;
    });
  }

  song.running = true;
  song.dueNanos = MonotonicNanos() + 1'000'000;
  song.id = host::timeSetEvent(1, 1, Tick, reinterpret_cast<DWORD_PTR>(&song), host::TIME_ONESHOT);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    sink.Received();  // drains the probe's queue as the song plays
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  song.running = false;
  host::timeKillEvent(song.id.load());
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  host::timeKillEvent(song.id.load());
  stop = true;
  for (std::thread& t : load) t.join();
  const size_t sent = song.next;
  sink.WaitFor(sent, 2.0);
  const std::vector<host::jack_testing::ProbeEvent>& got = sink.Received();

  // Match arrivals to messages by the number they spell.
  const int64_t latency = backend->LatencyMicros();
  std::vector<int64_t> lateness;  // arrival - tick due - latency
  std::vector<int64_t> backendPart;  // arrival - send call - latency
  lateness.reserve(got.size());
  backendPart.reserve(got.size());
  std::vector<uint8_t> seen(sent, 0);
  size_t changed = 0;
  size_t outOfOrder = 0;
  size_t repeated = 0;  // a cycle our client missed: the server passed its last buffer again
  int64_t lastNumber = -1;
  for (const auto& e : got) {
    int64_t number = -1;
    if (e.bytes.size() == 3 && (e.bytes[0] & 0xF0) == 0x90 && e.bytes[2] > 0) {
      number = (e.bytes[0] & 0x0F) + 16 * e.bytes[1] + 2048 * static_cast<int64_t>(e.bytes[2] - 1);
    } else if (e.bytes.size() == kSysExBytes && e.bytes[0] == 0xF0 && e.bytes.back() == 0xF7) {
      number = e.bytes[1] + 128 * e.bytes[2] + 16384 * e.bytes[3];
    }
    if (number < 0 || static_cast<size_t>(number) >= sent) {
      ++changed;
      continue;
    }
    size_t n = static_cast<size_t>(number);
    if (seen[n]) {
      ++repeated;
      continue;
    }
    seen[n] = 1;
    if (number < lastNumber) ++outOfOrder;
    lastNumber = number;
    lateness.push_back(e.micros - song.scheduled[n] - latency);
    backendPart.push_back(e.micros - song.sentAt[n] - latency);
  }
  std::sort(lateness.begin(), lateness.end());
  std::sort(backendPart.begin(), backendPart.end());
  const size_t lost = sent > lateness.size() ? sent - lateness.size() : 0;

  host::midiOutReset(song.out);
  host::midiOutClose(song.out);
  host::InstallMidiBackend(nullptr);
  host::TimerThreadInfo timer = host::TimerThreadState();
  std::printf("midi round trip (JACK, dummy driver): %.1f s, %u busy threads, period %u frames at %u Hz (%.2f ms)%s\n",
              seconds, busy, backend->PeriodFrames(), backend->SampleRate(), static_cast<double>(latency) / 1000.0,
              serverRealTime ? "" : ", server without real-time scheduling");
  std::printf("  messages    %zu sent, %zu arrived, %zu lost, %zu changed, %zu out of order, %zu repeated by the server\n",
              sent, lateness.size(), lost, changed, outOfOrder, repeated);
  std::printf("  lateness    p50 %lld us   p99 %lld us   max %lld us   (arrival - tick due - %lld us latency)\n",
              static_cast<long long>(At(lateness, 0.5)), static_cast<long long>(At(lateness, 0.99)),
              static_cast<long long>(lateness.empty() ? 0 : lateness.back()), static_cast<long long>(latency));
  std::printf("  backend     p50 %lld us   p99 %lld us   max %lld us   (arrival - send call - latency)\n",
              static_cast<long long>(At(backendPart, 0.5)), static_cast<long long>(At(backendPart, 0.99)),
              static_cast<long long>(backendPart.empty() ? 0 : backendPart.back()));
  std::vector<int64_t> wakes = sink.WakeDelays();
  std::sort(wakes.begin(), wakes.end());
  std::printf("  server      %llu xruns; cycles start p50 %lld us   p99 %lld us   max %lld us late (our client's wake-up)\n",
              static_cast<unsigned long long>(sink.Xruns()), static_cast<long long>(At(wakes, 0.5)),
              static_cast<long long>(At(wakes, 0.99)), static_cast<long long>(wakes.empty() ? 0 : wakes.back()));
  std::printf("  late writes %llu (written after their frame)   send failures %s\n",
              static_cast<unsigned long long>(backend->LateMessages()), host::TakeMidiSendFailure() ? "yes" : "no");
  std::printf("  p99 below 1 ms: %s; lost 0: %s\n", At(lateness, 0.99) < 1000 ? "yes" : "no", lost == 0 ? "yes" : "no");
  std::printf("  timer thread: %s\n", timer.started ? timer.description.c_str() : "(not started)");
  std::printf("  JACK input thread: %s\n", backend->InputThreadInfo().description.c_str());
  std::printf("  %s\n", memory.description.c_str());
  sink.Close();
  backend.reset();
  server.Stop();
  if (song.notSent) std::printf("  %zu SysEx refused by the port\n", song.notSent);
  return changed == 0 && outOfOrder == 0 ? 0 : 1;
}

#else

int main() {
  std::printf("midi round trip: JACK MIDI is not built in; nothing measured\n");
  return 0;
}

#endif
