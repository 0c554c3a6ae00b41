// Figures for inserting events one at a time into one sequence: appending
// notes (through InsertEventCells and FindOrInsertEvent) and inserting notes
// at random positions into a full sequence.  It reports events per second,
// per-insert latencies (p50, p99, max) and how the time grows from the
// smaller to the larger sequence; it checks that the sequence came out in
// time order with every event in it and exits 1 when not.
//
//   event_insert_benchmark            10,000 and 100,000 events
//   event_insert_benchmark --quick    1,000 and 10,000 events (for CI)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "tests/benchmarks/run_figures.h"

namespace orvandel {
namespace {

using Clock = std::chrono::steady_clock;

int alertsSeen = 0;
int CountAlert(int defaultButton, const std::string& text) {
  if (alertsSeen++ < 3) std::fprintf(stderr, "alert: %s\n", text.c_str());
  return defaultButton;
}

// A fresh current song in a block of its own with one empty sequence.
class BenchSong {
 public:
  explicit BenchSong(uint32_t size) {
    handle_ = NewHandleClear(size);
    HLock(handle_);
    Ptr32 block = HandleData(handle_);
    SongHeaderRef(block).SetBlockEnd(block + size - kBlockEndGap);
    SetCurrentSong(block);
    InitNewSongInBlock();
    sequence_ = NewSequence();
  }
  ~BenchSong() {
    SetCurrentSong(0);
    DisposeHandle(handle_);
  }
  BenchSong(const BenchSong&) = delete;
  BenchSong& operator=(const BenchSong&) = delete;

  int32_t sequence() const { return sequence_; }
  Ptr32 header() const { return GetSeqPtr(sequence_); }

 private:
  Handle handle_ = 0;
  int32_t sequence_ = -1;
};

constexpr int32_t kBar1 = 0x960000;
constexpr int32_t kTick = 0x100;

// One note through InsertEventCells as a recorder or a paste writes it.
bool InsertNoteCells(Ptr32 header, int32_t position, int key) {
  Ptr32 at = InsertEventCells(header, 2, static_cast<uint32_t>(position), 0);
  if (!at) return false;
  host::Store8(at, 0, 0x90);
  host::Store16(at, 4, static_cast<uint16_t>((key << 8) | 100));
  host::Store32(at, 6, MakeNoteLengthCell(120 * kTick, 0x80));
  return true;
}

bool InsertNoteFound(Ptr32 header, int32_t position, int key) {
  Ptr32 at = FindOrInsertEvent(header, position, 0x90, 0, key, 100, 1);
  if (!at) return false;
  host::Store32(at, 6, MakeNoteLengthCell(120 * kTick, 0x80));
  return true;
}

using InsertFn = bool (*)(Ptr32, int32_t, int);

struct Figures {
  double seconds = 0;
  double p50 = 0, p99 = 0, max = 0;  // microseconds per insert
  int events = 0;
  bool ok = true;
};

Figures Summarise(std::vector<double>& micros, double seconds, bool ok) {
  Figures f;
  f.seconds = seconds;
  f.events = static_cast<int>(micros.size());
  f.ok = ok;
  if (micros.empty()) return f;
  std::sort(micros.begin(), micros.end());
  f.p50 = micros[micros.size() / 2];
  f.p99 = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  f.max = micros.back();
  return f;
}

// Whether the sequence holds `events` events in time order, each a note
// with its length cell.
bool CheckSequenceOrder(const BenchSong& song, int events) {
  Ptr32 header = song.header();
  Ptr32 list = header + static_cast<uint32_t>(host::LoadS16(header));
  CellSpan span = ListSpan(list);
  int count = 0;
  int32_t last = -1;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    int32_t position = PositionOfWord(CellWord(c));
    if (position < last || CellStatus(c) != 0x90 || CountEventCellsIn(span, c) != 2) return false;
    last = position;
    ++count;
  }
  return count == events;
}

uint32_t BlockFor(int events) { return static_cast<uint32_t>(events) * 16 + 512 * 1024; }

// Appends `events` notes, each one tick behind the one before.
Figures Append(InsertFn insert, int events) {
  BenchSong song(BlockFor(events));
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(events));
  bool ok = true;
  auto start = Clock::now();
  for (int i = 0; i < events && ok; ++i) {
    auto t0 = Clock::now();
    ok = insert(song.header(), kBar1 + i * kTick, 60 + i % 12);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ok = ok && CheckSequenceOrder(song, events);
  return Summarise(micros, seconds, ok);
}

// Fills a sequence with `existing` notes, then inserts `inserted` notes at
// random positions over its whole length (some at positions that already
// hold a note); only the random inserts are timed.
Figures RandomInserts(int existing, int inserted) {
  BenchSong song(BlockFor(existing + inserted));
  bool ok = true;
  for (int i = 0; i < existing && ok; ++i) ok = InsertNoteCells(song.header(), kBar1 + i * kTick, 60 + i % 12);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int32_t> tick(0, existing);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(inserted));
  auto start = Clock::now();
  for (int i = 0; i < inserted && ok; ++i) {
    int32_t position = kBar1 + tick(random) * kTick;
    auto t0 = Clock::now();
    ok = InsertNoteCells(song.header(), position, 72);
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ok = ok && CheckSequenceOrder(song, existing + inserted);
  return Summarise(micros, seconds, ok);
}

void Print(const char* what, const Figures& f) {
  std::printf("%-44s %8d events %9.3f s %12.0f events/s   p50 %7.2f us  p99 %7.2f us  max %9.2f us%s\n", what,
              f.events, f.seconds, f.seconds > 0 ? f.events / f.seconds : 0.0, f.p50, f.p99, f.max,
              f.ok ? "" : "   ORDER CHECK FAILED");
}

int Run(bool quick) {
  InitMemory();
  SetAlertObserver(&CountAlert);
  const int small = quick ? 1'000 : 10'000;
  const int large = quick ? 10'000 : 100'000;
  const int randomCount = quick ? 1'000 : 10'000;
  bool ok = true;
  char label[96];

  struct Kind {
    const char* name;
    InsertFn insert;
  };
  for (Kind kind : {Kind{"InsertEventCells", &InsertNoteCells}, Kind{"FindOrInsertEvent", &InsertNoteFound}}) {
    Figures a = Append(kind.insert, small);
    Figures b = Append(kind.insert, large);
    std::snprintf(label, sizeof label, "append, %s", kind.name);
    Print(label, a);
    Print(label, b);
    std::printf("%-44s %.1fx time for %dx events\n", "  growth", a.seconds > 0 ? b.seconds / a.seconds : 0.0,
                large / small);
    ok = ok && a.ok && b.ok;
  }

  Figures r1 = RandomInserts(small, randomCount);
  Figures r2 = RandomInserts(large, randomCount);
  std::snprintf(label, sizeof label, "random inserts into %d", small);
  Print(label, r1);
  std::snprintf(label, sizeof label, "random inserts into %d", large);
  Print(label, r2);
  std::printf("%-44s %.1fx time per insert for a %dx longer sequence\n", "  growth",
              r1.seconds > 0 ? r2.seconds / r1.seconds : 0.0, large / small);
  ok = ok && r1.ok && r2.ok;

  if (alertsSeen) std::printf("alerts shown: %d\n", alertsSeen);
  std::printf("%s\n", ok && !alertsSeen ? "check: every sequence in time order" : "check: FAILED");
  return ok && !alertsSeen ? 0 : 1;
}

}  // namespace
}  // namespace orvandel

int main(int argc, char** argv) { return orvandel::RunWithQuickFlag(argc, argv, orvandel::Run); }
