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
#include "engine/environment_object.h"
#include "engine/environment_objects.h"
#include "engine/midi_timer.h"
#include "engine/midi_ports.h"
#include "host/kernel/clock.h"
#include "host/mem/bytes.h"
#include "host/mm/virtual_midi.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "song/arrangement_compile.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/launches.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/track_objects.h"
#include "song/song_memory.h"
#include "song/track_tables.h"

namespace orvandel {
namespace {

constexpr int kTracks = 24;
constexpr int kPorts = 2;
constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kSixteenth = 240 * 256;
constexpr int32_t kNoteLength = 120 * 256;
constexpr int32_t kTempo = 1'200'000;

int alerts = 0;
int CountAlert(int defaultButton, const std::string&) {
  ++alerts;
  return defaultButton;
}

// A sequence of `notes` sixteenth notes, each a thirty-second long.
int32_t DenseSequence(int notes, int key) {
  int32_t n = NewSequence();
  if (n <= 0) return 0;
  Ptr32 header = GetSeqPtr(n);
  Ptr32 end = ListEndMarker(ListSpan(SequenceRef(header).Events()));
  uint32_t offset = end - header;
  dirty();
  if (InsertEventSpace(end, 2 * notes) != 0) {
    EndSongEdit();
    return 0;
  }
  Ptr32 cell = GetSeqPtr(n) + offset;
  for (int i = 0; i < notes; ++i) {
    int32_t position = kBar1 + i * kSixteenth;
    host::Store32(cell, 0, static_cast<uint32_t>(position) | 0x90u);
    host::Store16(cell, 4, static_cast<uint16_t>((key + i % 12) << 8 | 100));
    host::Store32(cell + kEventCellSize, 0, MakeNoteLengthCell(kNoteLength, 0x80));
    host::Store16(cell + kEventCellSize, 4, 0);
    cell += 2 * kEventCellSize;
  }
  SequenceRef(GetSeqPtr(n)).SetLength(notes * kSixteenth);
  EndSongEdit();
  return n;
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
  const uint32_t blockSize = 8 * 1024 * 1024;
  Handle h = NewHandleClear(blockSize);
  HLock(h);
  SongPtr song = HandleData(h);
  SongHeaderRef(song).SetBlockEnd(song + blockSize - kBlockEndGap);
  SetCurrentSong(song);
  InitNewSongInBlock();
  if (!IsSong(song)) {
    std::printf("no song\n");
    return 1;
  }
  int32_t root = SongHeaderRef(song).RootFolder();
  while (TrackCount(GetSeqPtr(root)) < kTracks) InsertTrack(root, -1, 0);
  int notes = static_cast<int>(seconds * 8) + 8;  // 8 sixteenths a second at 120 BPM
  for (int t = 0; t < kTracks; ++t) {
    int32_t number = 64 + 4 * t;
    Ptr32 slot = AllocEnvironmentObject(0, -1, number, 0);
    if (!slot) return 1;
    InstrumentPartRef part(host::Load32(slot));
    part.SetChannel(static_cast<int8_t>(t / kPorts));  // one channel per track on its port
    part.SetPort(static_cast<uint8_t>(1 + t % kPorts));
    int32_t n = DenseSequence(notes, 36 + t);
    Ptr32 launch = n ? CreateSeqOnTrack(root, SongHeaderRef(song).StartOffset(), n, t + 1, false) : 0;
    if (!launch) {
      std::printf("song memory ran out\n");
      return 1;
    }
    LaunchRef(launch).SetInstrument(number);
    // The track's own instrument too: a new song's tracks come with the
    // default instruments, and Launches follow their track's.
    SetTrackInstrument(root, t + 1, number);
  }
  CompileArrangement();
  SongHeaderRef(song).SetTempo(kTempo);
  SongHeaderRef(song).SetTransportFlags(0x01);
  SyncPlayTables();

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
  EngineLocate(song, kBar1);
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

  int64_t refMicros = static_cast<int64_t>(uint64_t{ref.sample.high} << 32 | ref.sample.low);
  int64_t refTicks = (ref.position - kBar1) / 256;
  int32_t clockTempo = ClockTempo();
  Figures f;
  // The notes that were due while the song played.
  int dueNotes = static_cast<int>(seconds * 1e6 / (240 * 625e6 / clockTempo));
  for (int p = 0; p < kPorts; ++p) {
    std::vector<int> ons(16, 0), offs(16, 0);
    for (const host::CapturedMidi& m : host::VirtualMidiCapture(static_cast<host::UINT>(p))) {
      if (m.kind != host::CapturedMidi::Kind::Short || m.bytes.size() < 3 || (m.bytes[0] & 0xF0) != 0x90) continue;
      int channel = m.bytes[0] & 0x0F;
      bool on = m.bytes[2] != 0;
      int k = on ? ons[channel]++ : offs[channel]++;
      if (k >= dueNotes) continue;  // due only as playback stopped
      int64_t ticks = int64_t{k} * 240 + (on ? 0 : 120) - refTicks;
      double scheduled = static_cast<double>(refMicros) + static_cast<double>(ticks) * 625e6 / clockTempo;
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
