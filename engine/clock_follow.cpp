#include "engine/clock_follow.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/external_sync.h"
#include "engine/mtc_follow.h"
#include "engine/play_nodes.h"
#include "host/kernel/arith.h"
#include "platform/engine_song_scope.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int32_t kMeasureSpanMicros = 511'000;
constexpr int32_t kTempoPerBpm100 = 100;
constexpr int32_t kBpm100Divisor = 6'250'000;  // ticks x this / µs = BPM x 100

// ---- The follower: held by the one thread doing sync work ----
std::atomic_flag clockFollowerHeld = ATOMIC_FLAG_INIT;

bool TakeClockFollower() { return !clockFollowerHeld.test_and_set(std::memory_order_acquire); }
void LeaveClockFollower() { clockFollowerHeld.clear(std::memory_order_release); }

// The measurement (belongs to the follower's holder).
struct ClockMeasurement {
  bool sampleValid = false;
  uint32_t savedHigh = 0;
  uint32_t savedLow = 0;
  int64_t micros = 0;
  int64_t units = 0;
  int32_t previous = 0;  // BPM x 100
  ClockTrend trend;
};
ClockMeasurement clockMeasure;
std::atomic<bool> measureResetRequested{false};
std::atomic<int32_t> externalClockPosition{0};

// ---- Requests kept while the song was locked: one word, so the input
// thread adds to it and an engine thread takes it whole ----
//   bits 0-31  the position to locate to
//   bits 32-39 the start status (0 none, 0xFA, 0xFB)
//   bit  40    locate
//   bit  41    stop
//   bits 48-63 clocks missed since the start (or since the song played)
constexpr uint64_t kKeptLocate = uint64_t{1} << 40;
constexpr uint64_t kKeptStop = uint64_t{1} << 41;
constexpr int kKeptStartShift = 32;
constexpr int kKeptClocksShift = 48;
constexpr uint64_t kKeptClocksMax = 0xFFFF;
std::atomic<uint64_t> keptClockRequests{0};

uint64_t KeptStart(uint64_t k) { return (k >> kKeptStartShift) & 0xFF; }

// The position of the clock after the one at `target`: one clock on, but
// never beyond the position limit (a master that goes on clocking at the
// end of the range leaves the song there).
int32_t NextClockTarget(int32_t target) {
  return static_cast<int32_t>(std::min<int64_t>(int64_t{target} + kClockUnits, PositionLimit()));
}
uint64_t KeptClocks(uint64_t k) { return k >> kKeptClocksShift; }
int32_t KeptPosition(uint64_t k) { return static_cast<int32_t>(static_cast<uint32_t>(k)); }

uint64_t WithLocate(uint64_t k, int32_t position) {
  return (k & ~uint64_t{0xFFFFFFFF}) | kKeptLocate | static_cast<uint32_t>(position);
}
uint64_t WithClocks(uint64_t k, uint64_t clocks) {
  return (k & ((uint64_t{1} << kKeptClocksShift) - 1)) | std::min(clocks, kKeptClocksMax) << kKeptClocksShift;
}
uint64_t WithStart(uint64_t k, uint8_t status) {
  return (k & ~(uint64_t{0xFF} << kKeptStartShift)) | uint64_t{status} << kKeptStartShift;
}

// A message merged into the kept requests, which are carried out as
// locate, start, clocks, stop: a locate replaces an earlier one; Start and
// Continue drop a kept stop and the clocks counted before them (clocks
// while stopped move nothing); clocks count only while no stop is kept.
// (A stop, start and stop again within one lock keep only the clocks after
// the start.)
uint64_t MergeKept(uint64_t k, uint8_t status, int32_t position) {
  switch (status) {
    case 0xF8:
      return (k & kKeptStop) ? k : WithClocks(k, KeptClocks(k) + 1);
    case 0xFA:
      return WithClocks(WithStart(WithLocate(k, position), status), 0) & ~kKeptStop;
    case 0xFB:
      return WithClocks(WithStart(k, status), 0) & ~kKeptStop;
    case 0xF2:
      return WithLocate(k, position);
    case 0xFC:
      return k | kKeptStop;
    default:
      return k;
  }
}

void KeepClockMessage(uint8_t status, int32_t position) {
  uint64_t k = keptClockRequests.load(std::memory_order_relaxed);
  while (!keptClockRequests.compare_exchange_weak(k, MergeKept(k, status, position), std::memory_order_acq_rel,
                                                  std::memory_order_relaxed)) {
  }
}

// One message followed, inside the song, holding the follower.
void FollowClockMessage(SongPtr song, uint8_t status, int32_t position) {
  SongHeaderRef h(song);
  switch (status) {
    case 0xF8:
      if (h.SyncMode() == kSyncMidiClock && h.Playing()) ClockStep(song);
      break;
    case 0xFA:
    case 0xFB:
    case 0xF2:
      if (TakeSyncMode(song, kSyncMidiClock)) ClockSyncStart(song, status, position);
      break;
    case 0xFC:
      if (h.SyncMode() == kSyncMidiClock) ClockSyncStop(song);
      break;
    default:
      break;
  }
}

// A clock that found the song locked: the song moves on by it, without a
// measurement (its time is lost).
void StepForMissedClock(SongPtr song) {
  int32_t target = LocateTarget();
  SetExternalClockPosition(target);
  SongHeaderRef(song).SetPosition(target);
  SetLocateTarget(NextClockTarget(target));
}

void CarryOutKeptClockRequests(SongPtr song) {
  uint64_t k = keptClockRequests.exchange(0, std::memory_order_acq_rel);
  if (k == 0) return;
  auto start = static_cast<uint8_t>(KeptStart(k));
  bool locate = (k & kKeptLocate) != 0;
  if (start || locate) {
    FollowClockMessage(song, start ? start : uint8_t{0xF2}, locate ? KeptPosition(k) : -1);
  }
  SongHeaderRef h(song);
  uint64_t clocks = KeptClocks(k);
  if (clocks && h.SyncMode() == kSyncMidiClock && h.Playing()) {
    for (uint64_t i = 0; i < clocks; ++i) StepForMissedClock(song);
    RequestClockMeasureReset();
    SetClockReference(song, kSyncMidiClock);
  }
  if (k & kKeptStop) FollowClockMessage(song, 0xFC, -1);
}

void ResetClockMeasurement() {
  clockMeasure.micros = 0;
  clockMeasure.units = 0;
  clockMeasure.trend = ClockTrend{};
  clockMeasure.previous = ClockTempo() / kTempoPerBpm100;
}

void FeedClockTrend(int32_t value) {
  ClockTrend& t = clockMeasure.trend;
  if (value > t.average) {
    if (t.direction == 1) {
      ++t.count;
    } else {
      t.direction = 1;
      t.count = 0;
    }
  } else if (value < t.average) {
    if (t.direction == -1) {
      ++t.count;
    } else {
      t.direction = -1;
      t.count = 0;
    }
  }
  t.average = static_cast<int32_t>((int64_t{value} + 3 * int64_t{t.average}) / 4);
}

}  // namespace

void ClockMessageIn(uint8_t status, int32_t position) {
  SongPtr song = PlayingSong();
  if (!song) return;
  EngineSongScope current(song);  // the input thread works in the song it plays
  if (TakeClockFollower()) {
    if (TryEnterSongForInput(song)) {
      if (IsSong(song)) {
        CarryOutKeptClockRequests(song);
        FollowClockMessage(song, status, position);
      }
      LeaveSongAfterInput(song);
      LeaveClockFollower();
      return;
    }
    LeaveClockFollower();
  }
  KeepClockMessage(status, position);
}

void ClockStep(SongPtr song) {
  NoteClockStep();
  if (!IsSong(song)) return;
  ReadEngineClock(song);
  int32_t target = LocateTarget();
  SetExternalClockPosition(target);
  SongHeaderRef h(song);
  h.SetPosition(target);
  SetLocateTarget(NextClockTarget(target));
  SetClockReference(song, kSyncMidiClock);
  h.SetTempo(MeasureClockTempo(song, kClockUnits));
}

void ClockSyncStart(SongPtr song, uint8_t status, int32_t position) {
  NoteClockSyncStart(status, position);
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  if (position >= 0) EngineLocate(song, position);
  int32_t target = LocateTarget();
  int32_t frameTime = ReferenceFromPosition(song, target);
  ClockSample sample;
  SelectClockSource(&sample);
  SetCurrentClockReference(ClockReference{sample, frameTime, target});
  bool force = ForcePosition();
  SetForcePosition(true);
  ReadEngineClock(song);
  SetForcePosition(force);
  h.SetPosition(target);
  SetClockReference(song, kSyncMidiClock);
  if (status == 0xFA || status == 0xFB) {
    MeasureClockTempo(song, 0);
    ReadEngineClock(song);
    // Playing, the song waits one tick before the next expected clock, as
    // between clocks: what lies at the target plays with the first clock.
    h.SetPosition(target - 256);
    h.SetPlaying(1);
  }
}

void ClockSyncStop(SongPtr song) {
  if (!IsSong(song)) return;
  SongHeaderRef(song).SetPlaying(0);
  ClearTimeCodeState();
  PostEngineRecord(-1, 0, 0, 0, 0);
  PostEngineRecord(-5, 0, 0, 0, 0);
}

int32_t MeasureClockTempo(SongPtr, int32_t units) {
  ClockReference ref = CurrentClockReference();
  if (measureResetRequested.exchange(false, std::memory_order_acq_rel)) {
    clockMeasure.sampleValid = false;
    ResetClockMeasurement();
  }
  if (units == 0) {
    clockMeasure.sampleValid = false;
    ResetClockMeasurement();
    return ClockTempo();
  }
  if (!clockMeasure.sampleValid || ref.sample.high != clockMeasure.savedHigh) {
    clockMeasure.sampleValid = true;
    clockMeasure.savedHigh = ref.sample.high;
    clockMeasure.savedLow = ref.sample.low;
    ResetClockMeasurement();
    return ClockTempo();
  }
  uint32_t elapsed = ref.sample.low - clockMeasure.savedLow;
  clockMeasure.savedLow = ref.sample.low;
  if (elapsed == 0) return ClockTempo();
  auto micros = static_cast<int32_t>(std::min<uint32_t>(elapsed, INT32_MAX));
  clockMeasure.micros += micros;
  clockMeasure.units += units;
  FeedClockTrend(host::MulDiv(units >> 8, kMicrosTempoDivisor, micros));
  if (clockMeasure.trend.count <= 2 && clockMeasure.micros <= kMeasureSpanMicros) return ClockTempo();
  auto ticks = static_cast<int32_t>(std::min<int64_t>(clockMeasure.units >> 8, INT32_MAX));
  auto span = static_cast<int32_t>(std::min<int64_t>(clockMeasure.micros, INT32_MAX));
  int32_t result = std::max(host::MulDiv(ticks, kBpm100Divisor, span), 0);
  if (clockMeasure.trend.count <= 2) {
    result = static_cast<int32_t>((int64_t{result} + 3 * int64_t{clockMeasure.previous}) / 4);
  }
  clockMeasure.previous = result;
  clockMeasure.micros = 0;
  clockMeasure.units = 0;
  SetClockTempo(static_cast<int32_t>(std::min<int64_t>(int64_t{result} * kTempoPerBpm100, kMaxClockTempo)));
  return ClockTempo();
}

bool ClockRequestPending() { return keptClockRequests.load(std::memory_order_acquire) != 0; }

void CarryOutClockRequests(SongPtr song) {
  if (!IsSong(song) || !TakeClockFollower()) return;
  CarryOutKeptClockRequests(song);
  LeaveClockFollower();
}

void RequestClockMeasureReset() { measureResetRequested.store(true, std::memory_order_release); }

ClockTrend ClockTempoTrend() { return clockMeasure.trend; }
int32_t PreviousClockMeasurement() { return clockMeasure.previous; }

void ResetClockFollow() {
  keptClockRequests.store(0, std::memory_order_relaxed);
  measureResetRequested.store(false, std::memory_order_relaxed);
  clockMeasure = ClockMeasurement{};
  clockMeasure.previous = ClockTempo() / kTempoPerBpm100;
  clockFollowerHeld.clear(std::memory_order_release);
}

void SetExternalClockPosition(int32_t position) { externalClockPosition.store(position, std::memory_order_relaxed); }
int32_t ExternalClockPosition() { return externalClockPosition.load(std::memory_order_relaxed); }

}  // namespace orvandel
