// Playback on the real clock and the real timer thread: a dense song (24
// tracks of sixteenth notes over two ports, 120 BPM) played for 60 seconds
// (3 with --quick) while a busy thread spins on every core.  Prints, for
// every message the ports sent, its lateness against the time its position
// is due (p50, p99, max) and the events lost (expected minus sent).  It
// reports; it never fails on timing (it exits 1 only when messages are
// lost).
//
//   build/tests/playback_benchmark [--quick] [--seconds N] [--busy-threads N]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/engine_tick.h"
#include "engine/midi_ports.h"
#include "engine/midi_timer.h"
#include "host/kernel/clock.h"
#include "host/mm/virtual_midi.h"
#include "platform/alerts.h"
#include "platform/song_pointers.h"
#include "song/song_header.h"
#include "song/song_memory.h"
#include "tests/benchmarks/dense_song.h"

namespace orvandel {
namespace {

constexpr int kTracks = bench::kDenseTracks;
constexpr int kPorts = 2;

int alerts = 0;
int CountAlert(int defaultButton, const std::string&) {
  ++alerts;
  return defaultButton;
}

struct Figures {
  size_t expected = 0, sent = 0, dropped = 0;
  std::vector<double> lateness;
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  size_t k = static_cast<size_t>(p * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
  return v[k];
}

int Run(double seconds, unsigned busyThreads) {
  InitMemory();
  SetAlertObserver(&CountAlert);
  host::UseRealClock();
  host::ConfigureVirtualMidi({{}, {"Bench A", "Bench B"}});
  host::SetVirtualMidiWireMicrosPerByte(0);
  int notes = static_cast<int>(seconds * 8) + 8;  // 8 sixteenths a second at 120 BPM
  SongPtr song = bench::MakeDenseSong(notes, kPorts);
  if (!song) {
    std::printf("song memory ran out\n");
    return 1;
  }

  ResetEngineCommands();
  ResetEngineClock();
  OpenMidiPorts();
  StartEngineTick();
  SetPlayingSong(song);
  SetActiveSong(song);

  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (unsigned i = 0; i < busyThreads; ++i) {
    busy.emplace_back([&stop] {
      volatile uint64_t x = 0;
      while (!stop.load(std::memory_order_relaxed)) x = x * 6364136223846793005ull + 1;
    });
  }

  for (int p = 0; p < kPorts; ++p) host::ClearVirtualMidiCapture(static_cast<host::UINT>(p));
  EngineLocate(song, bench::kDenseBar1);
  SongHeaderRef(song).SetPlaying(1);
  StartMidiTimer();
  // The reference the clock takes at the first playing tick.
  host::Sleep(50);
  ClockReference ref = CurrentClockReference();
  host::Sleep(static_cast<host::DWORD>(seconds * 1000));
  SongHeaderRef(song).SetPlaying(0);
  host::Sleep(50);
  StopMidiTimer();
  stop.store(true);
  for (std::thread& t : busy) t.join();

  const bench::DenseSchedule schedule{static_cast<int64_t>(uint64_t{ref.sample.high} << 32 | ref.sample.low),
                                      (ref.position - bench::kDenseBar1) / 256, ClockTempo()};
  Figures f;
  // The notes that were due while the song played.
  int dueNotes = schedule.DueNotes(seconds);
  for (int p = 0; p < kPorts; ++p) {
    std::vector<int> ons(16, 0), offs(16, 0);
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(static_cast<host::UINT>(p))) {
      if (m.kind != host::CapturedMidi::Kind::Short || m.bytes.size() < 3 || (m.bytes[0] & 0xF0) != 0x90) continue;
      int channel = m.bytes[0] & 0x0F;
      bool on = m.bytes[2] != 0;
      int k = on ? ons[channel]++ : offs[channel]++;
      if (k >= dueNotes) continue;  // due only as playback stopped
      double scheduled = schedule.Due(k, on);
      f.lateness.push_back(static_cast<double>(m.micros) - scheduled);
      ++f.sent;
    }
    f.dropped += host::VirtualMidiCaptureDropped(static_cast<host::UINT>(p));
  }
  f.expected = static_cast<size_t>(dueNotes) * 2 * kTracks;
  size_t lost = f.expected > f.sent ? f.expected - f.sent : 0;
  std::vector<double> v = f.lateness;
  std::printf("playback: %d tracks, %.0f s, %u busy threads, %zu messages due, %zu sent\n", kTracks, seconds,
              busyThreads, f.expected, f.sent);
  std::printf("lateness against the scheduled time: p50 %.0f us  p99 %.0f us  max %.0f us\n", Percentile(v, 0.5),
              Percentile(v, 0.99), v.empty() ? 0.0 : *std::max_element(v.begin(), v.end()));
  size_t over1ms = static_cast<size_t>(std::count_if(v.begin(), v.end(), [](double x) { return x > 1000; }));
  std::printf("p90 %.0f us  p95 %.0f us  later than 1 ms: %zu\n", Percentile(v, 0.9), Percentile(v, 0.95), over1ms);
  std::printf("events lost: %zu (capture overflow %zu)%s\n", lost, f.dropped, alerts ? "  alerts were shown" : "");
  CloseMidiPorts();
  SetPlayingSong(0);
  // Lost or extra messages are wrong results; lateness is only reported.
  return lost == 0 && f.sent == f.expected && f.dropped == 0 && alerts == 0 ? 0 : 1;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) {
  double seconds = 60;
  unsigned busy = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) seconds = 3;
    else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
    else if (std::strcmp(argv[i], "--busy-threads") == 0 && i + 1 < argc) busy = static_cast<unsigned>(std::atoi(argv[++i]));
  }
  if (seconds <= 0) seconds = 60;
  return orvandel::Run(seconds, busy);
}
