/*
 * Turns a microsecond reading into a song position and a FrameTime by measuring the time elapsed
 * since a stored reference, instead of adding up small steps. A tick clears the delay guard,
 * ReadEngineClock extrapolates from the reference and stores the position in the song header, and
 * NextTickDelay compares the first active node with the same reference to choose the wait. Starts,
 * locates and tempo changes go through SetClockReference or ReferenceFromPosition, which replace
 * the reference under a sequence counter. A tempo change has to read the clock and take a new
 * reference before the new tempo is stored, since elapsed time is multiplied by the current tempo.
 */
#include "engine/engine_clock.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "engine/play_nodes.h"
#include "host/kernel/arith.h"
#include "host/kernel/clock.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int kReadTries = 11;
constexpr int kDelayTries = 16;
// In microseconds this is about 35.8 minutes, some 2.1 seconds short of where a signed 32-bit
// difference turns negative. ReadEngineClock renews an older reference while the difference is
// still usable.
constexpr int32_t kMaxElapsed = 0x7FE00000;
constexpr int32_t kRangeClampHighPosition = 0x7E6A0000;
constexpr int32_t kNegativePositionReplacement = 0x960000;

// 0 not chosen yet, 1 performance counter, 2 tick count.
std::atomic<int> clockSource{0};
std::atomic<int64_t> counterFrequency{0};

// The sample of the latest ReadEngineClock. NextTickDelay picks it up right after its own read, so
// delay and position rest on the same reading.
std::atomic<uint32_t> sampleHigh{0};
std::atomic<uint32_t> sampleLow{0};

// The reference, published under `referenceSequence` (odd while written).
std::atomic<uint32_t> referenceSequence{0};
std::atomic<uint32_t> referenceHigh{0};
std::atomic<uint32_t> referenceLow{0};
std::atomic<int32_t> referenceFrameTime{0};
std::atomic<int32_t> referencePosition{0x960000};

std::atomic<int32_t> clockTempo{kDefaultTempo};
std::atomic<int32_t> currentFrameTime{0};
std::atomic<uint32_t> readCount{0};
std::atomic<bool> forcePosition{false};
std::atomic<bool> scrubbing{false};
// SetTempoRate leaves these two for the time-code follower. The step doubles whenever the tempo or
// the increment is halved, so the two belong together.
std::atomic<uint32_t> externalTimeIncrement{256};
std::atomic<int32_t> externalPositionStep{256};
std::atomic<bool> doubleRate{false};
std::atomic<int32_t> positionLimit{kDefaultPositionLimit};

std::atomic<uint32_t> tempoEventCell{0};
std::atomic<int32_t> tempoEventPosition{0x960000};
std::atomic<int32_t> tempoEventFrameTime{0};
std::atomic<int32_t> tempoEventTempo{kDefaultTempo};

// Set by the first NextTickDelay of a tick and cleared by ClearNextTickDelayGuard; while it is
// set, callers get lastDelay back.
std::atomic<bool> delayComputed{false};
std::atomic<int32_t> lastDelay{7};

// A reference read whole, with the sequence it was read at.
struct ReferenceRead {
  ClockReference reference;
  uint32_t sequence = 0;
  bool consistent = false;
};

// Makes a single attempt and may return fields from two different writes. Callers have to look at
// `consistent`, which needs an even sequence that was the same before and after the fields were
// loaded.
ReferenceRead ReadReference() {
  ReferenceRead r;
  uint32_t before = referenceSequence.load(std::memory_order_acquire);
  // Acquire loads keep the second look at the sequence behind them; a
  // field written by a writer that began after `before` makes it differ.
  r.reference.sample.high = referenceHigh.load(std::memory_order_acquire);
  r.reference.sample.low = referenceLow.load(std::memory_order_acquire);
  r.reference.frameTime = referenceFrameTime.load(std::memory_order_acquire);
  r.reference.position = referencePosition.load(std::memory_order_acquire);
  uint32_t after = referenceSequence.load(std::memory_order_relaxed);
  r.sequence = before;
  r.consistent = before == after && (before & 1) == 0;
  return r;
}

// Writers exclude each other: the sequence is odd while one writes.
uint32_t BeginReferenceWrite() {
  // Takes the sequence from even to odd, for example 4 to 5, and EndReferenceWrite moves it on to
  // 6. Each begin needs its end: a sequence left odd would keep other writers and
  // CurrentClockReference spinning.
  for (;;) {
    uint32_t s = referenceSequence.load(std::memory_order_relaxed);
    if ((s & 1) == 0 &&
        referenceSequence.compare_exchange_weak(s, s + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) {
      return s + 1;
    }
  }
}

void EndReferenceWrite(uint32_t sequence) { referenceSequence.store(sequence + 1, std::memory_order_release); }

void WriteReference(const ClockReference& reference) {
  uint32_t s = BeginReferenceWrite();
  referenceHigh.store(reference.sample.high, std::memory_order_release);
  referenceLow.store(reference.sample.low, std::memory_order_release);
  referenceFrameTime.store(reference.frameTime, std::memory_order_release);
  referencePosition.store(reference.position, std::memory_order_release);
  EndReferenceWrite(s);
}

void ReadSource(ClockSample* record) {
  int64_t micros = 0;
  if (clockSource.load(std::memory_order_acquire) == 1) {
    host::LONGLONG count = 0;
    host::QueryPerformanceCounter(&count);
    int64_t frequency = counterFrequency.load(std::memory_order_relaxed);
    // count x 1,000,000 / frequency without overflowing the product.  A reset
    // running beside this read can clear the frequency after the source was
    // seen: the tick count then stands in for this one sample.
    if (frequency > 0) {
      // Whole seconds and the remainder are converted apart. With a frequency of 10,000,000 and a
      // count of 25,000,000 this gives 2,000,000 + 500,000 = 2,500,000 microseconds.
      micros = (count / frequency) * 1'000'000 + (count % frequency) * 1'000'000 / frequency;
    } else {
      micros = int64_t{host::GetTickCount()} * 1000;
    }
  } else {
    micros = int64_t{host::GetTickCount()} * 1000;
  }
  record->high = static_cast<uint32_t>(static_cast<uint64_t>(micros) >> 32);
  record->low = static_cast<uint32_t>(micros);
}

int32_t FrameConstant(SongPtr song) { return SongSmpteFormat(song).fps800; }

// Sync modes in which the clock follows MIDI clock: the position never
// reaches the locate target before the next clock arrives.
bool FollowsMidiClock(uint8_t syncMode) { return (syncMode & 1) != 0; }

void StoreSongPosition(SongPtr song, int32_t position) { SongHeaderRef(song).SetPosition(position); }

}  // namespace

void SelectClockSource(ClockSample* record) {
  if (clockSource.load(std::memory_order_acquire) == 0) {
    host::LONGLONG frequency = 0;
    bool counter = host::QueryPerformanceFrequency(&frequency) && frequency > 0;
    // Stored before the source is published with release order, so a thread that sees source 1
    // through its acquire load also sees this frequency.
    counterFrequency.store(counter ? frequency : 0, std::memory_order_relaxed);
    int expected = 0;
    // If two threads choose at the same time, the first exchange stands and the other leaves it
    // alone.
    clockSource.compare_exchange_strong(expected, counter ? 1 : 2, std::memory_order_release);
  }
  if (record) ReadSource(record);
}

// Works in 64 bits because doubling may leave the 32-bit range. With double rate on, 30,000,000
// becomes 60,000,000 and is halved back to 30,000,000.
int32_t ClockTempoFor(int32_t tempo) {
  int64_t n = tempo;
  if (doubleRate.load(std::memory_order_relaxed)) n *= 2;
  if (n < 1) return 0;
  while (n > kMaxClockTempo) n /= 2;
  return static_cast<int32_t>(n);
}

void SetTempoRate(int32_t tempo, SongPtr song) {
  if (ClockScrubbing() || !song || song != PlayingSong() || !IsSong(song)) return;
  int64_t n = tempo;
  if (DoubleRate()) n *= 2;
  if (n < 1) return;
  // 256 is one tick in position units. Each halving below doubles it, so increment and step
  // together still describe the same speed.
  int32_t step = 256;
  while (n > kMaxClockTempo) {
    n /= 2;
    step *= 2;
  }
  SongHeaderRef header(song);
  int32_t divisor = header.SyncMode() == 8 ? SongSmpteFormat(song).fps25000 : 625'000;
  int64_t c = host::MulDiv(static_cast<int32_t>(n), 0xFFFFFF, divisor);
  // Keeps the increment within 32 bits once it is multiplied by 256. Without time code, a tempo of
  // 1,200,000 gives 32,212,253, which is halved to 16,106,126 with a step of 512; times 256 that
  // is 4,123,168,256.
  while (c > 0xFFFFFE) {
    c /= 2;
    step *= 2;
  }
  externalTimeIncrement.store(static_cast<uint32_t>(std::max<int64_t>(c * 256, 256)), std::memory_order_relaxed);
  externalPositionStep.store(step, std::memory_order_relaxed);
  int32_t clockTempo = static_cast<int32_t>(n);
  if (ClockTempo() == clockTempo) return;
  if (header.Playing()) {
    // Brings the header position up to now at the old tempo, and the new reference then starts
    // from it. Without this pair, the time since the old reference would be counted again at the
    // new tempo and the position would jump.
    ReadEngineClock(song);
    SetClockReference(song, header.SyncMode());
  }
  // Comes after SetClockReference, which sets the clock tempo from the song header; the tempo
  // passed in has to win.
  SetClockTempo(clockTempo);
}

uint32_t ExternalTimeIncrement() { return externalTimeIncrement.load(std::memory_order_relaxed); }
int32_t ExternalPositionStep() { return externalPositionStep.load(std::memory_order_relaxed); }

void ReadEngineClock(SongPtr song) {
  if (!IsSong(song)) return;
  readCount.fetch_add(1, std::memory_order_relaxed);
  SongHeaderRef header(song);
  bool updatePosition = ClockRunning() || forcePosition.load(std::memory_order_relaxed);
  int32_t frameConstant = FrameConstant(song);
  ClockSample sample;
  ReferenceRead ref;
  int32_t elapsed = 0;
  int32_t frameTime = 0;
  int32_t position = header.Position();
  for (int attempt = 0; attempt < kReadTries; ++attempt) {
    ref = ReadReference();
    SelectClockSource(&sample);
    // The unsigned subtraction stays right when the low word wraps: from 0xFFFFFF00 to 0x00000100
    // it gives 512 microseconds.
    elapsed = static_cast<int32_t>(sample.low - ref.reference.sample.low);
    frameTime = static_cast<int32_t>(std::clamp<int64_t>(
        int64_t{host::MulDiv(elapsed, frameConstant, 10'000'000)} + ref.reference.frameTime, INT32_MIN, INT32_MAX));
    if (updatePosition) {
      // Rounds to whole ticks before scaling by 256, so the reference's low eight bits are kept.
      // At tempo 1,200,000, 10,000 microseconds are 19.2 ticks, rounded to 19, which adds 4,864.
      int64_t p = ref.reference.position +
                  256 * int64_t{host::MulDiv(elapsed, clockTempo.load(std::memory_order_relaxed),
                                             kMicrosTempoDivisor)};
      if (p < 0) p = kNegativePositionReplacement;
      position = static_cast<int32_t>(std::min<int64_t>(p, INT32_MAX));
    }
    // Done when no other thread re-referenced while we sampled.
    if (ref.consistent && ReadReference().sequence == ref.sequence && elapsed >= 0) break;
  }
  sampleHigh.store(sample.high, std::memory_order_relaxed);
  sampleLow.store(sample.low, std::memory_order_relaxed);
  currentFrameTime.store(frameTime, std::memory_order_relaxed);
  // The position written here has not yet been cut to the limit or the locate target; those bounds
  // apply to the stored song position alone.
  if (sample.high != ref.reference.sample.high || elapsed > kMaxElapsed) {
    // The clock stepped or the reference grew old: the sample becomes the
    // new reference, so the position continues instead of jumping.
    WriteReference(ClockReference{sample, frameTime, position});
  }
  if (!updatePosition) return;
  position = std::min(position, positionLimit.load(std::memory_order_relaxed));
  if (FollowsMidiClock(header.SyncMode())) {
    int32_t target = LocateTarget();
    // One tick below the target.
    if (position >= target) position = target - 256;
  }
  StoreSongPosition(song, position);
}

// The FrameTime of a position through the tempo event in force: looked up
// in the tempo list while the play nodes are not valid (busy byte 0 or 255),
// else the engine's current tempo event.
int32_t FrameTimeAtPosition(SongPtr song, int32_t position) {
  // Something that is not a song counts as 255 and so takes the tempo list path.
  uint8_t busy = IsSong(song) ? ReadBusyByte(song) : 255;
  TempoEvent e = (busy == 0 || busy == 255) ? TempoAt(position, song) : CurrentTempoEvent();
  // A position before the event gives negative ticks and so a FrameTime earlier than the event's.
  int32_t ticks = static_cast<int32_t>((int64_t{position} - e.position) >> 8);
  return static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{TicksToRealTime(ticks, e.tempo, song)} + e.frameTime, INT32_MIN, INT32_MAX));
}

int32_t ReferenceFromPosition(SongPtr song, int32_t position) {
  if (position < 0) position = referencePosition.load(std::memory_order_relaxed);
  int32_t frameTime = FrameTimeAtPosition(song, position);
  // The clock sample stays as it was, so the next read still counts elapsed time from the older
  // reading. SetClockReference replaces all three parts.
  uint32_t s = BeginReferenceWrite();
  referencePosition.store(position, std::memory_order_release);
  referenceFrameTime.store(frameTime, std::memory_order_release);
  EndReferenceWrite(s);
  return frameTime;
}

void SetClockReference(SongPtr song, int32_t mode) {
  if (!IsSong(song)) return;
  SongHeaderRef header(song);
  uint8_t syncMode = header.SyncMode();
  // The equality test is needed for sync mode 0, which shares no bit with any mode. A mode of 9
  // matches a song in mode 8 through the shared bit.
  if ((mode & 0xFF) != syncMode && (static_cast<uint32_t>(mode) & syncMode) == 0) return;
  ClockSample sample;
  SelectClockSource(&sample);
  int32_t position = header.Position();
  int32_t frameTime = 0;
  if (syncMode == 1 || syncMode == 8) {
    // External sync: the reference keeps the time the clock reached, kept
    // inside the song's real-time range.
    frameTime = currentFrameTime.load(std::memory_order_relaxed);
    // Time and position are replaced together, so the reference never pairs a clamped time with
    // the old position.
    if (frameTime < LowestRealTime()) {
      frameTime = LowestRealTime();
      position = kMinShiftedPosition;
    } else if (frameTime > HighestRealTime()) {
      frameTime = HighestRealTime();
      position = kRangeClampHighPosition;
    }
  } else {
    frameTime = FrameTimeAtPosition(song, position);
  }
  // One write, so no reader sees the new reading with the old time.
  WriteReference(ClockReference{sample, frameTime, position});
  // While scrubbing, the clock tempo is left as it is. A song tempo below 1 arrives as 0 and
  // SetClockTempo raises it to 1.
  if (!scrubbing.load(std::memory_order_relaxed)) SetClockTempo(ClockTempoFor(header.Tempo()));
}

int32_t NextTickDelay() {
  if (delayComputed.exchange(true, std::memory_order_acq_rel)) return lastDelay.load(std::memory_order_relaxed);
  SongPtr song = PlayingSong();
  if (!IsSong(song) || !SongHeaderRef(song).Playing()) {
    lastDelay.store(7, std::memory_order_relaxed);
    return 7;
  }
  int32_t candidate = -2000;
  for (int attempt = 0; attempt < kDelayTries; ++attempt) {
    ReferenceRead before = ReadReference();
    ReadEngineClock(song);
    ReferenceRead ref = ReadReference();
    // Distance in whole ticks from the reference, not from the current position; the elapsed time
    // is taken off further down.
    int64_t d = int64_t{FirstActiveNodeTime() & ~0xFF} - (ref.reference.position & ~0xFF);
    ClockSample sample = LastClockSample();
    if (d < 256) {
      // The node is less than a tick past the reference, or behind it, which gives a 2 millisecond
      // wait.
      candidate = -2000;
    } else if (sample.high != ref.reference.sample.high) {
      candidate = -1200;
    } else {
      int64_t elapsed = static_cast<int32_t>(sample.low - ref.reference.sample.low);
      int64_t tempo = std::max(clockTempo.load(std::memory_order_relaxed), 1);
      // MulDiv(d >> 8, 625,000,000, tempo) in 64 bits: a node far away
      // must not overflow into "due now".
      int64_t due = ((d >> 8) * kMicrosTempoDivisor + tempo / 2) / tempo;
      // Candidates are negative microseconds. With 1,000 elapsed and a node due at 5,000, the
      // result is -4,300, and the division below cuts it to 4 milliseconds. The clamp holds a
      // playing song's wait to 1 to 6; 7 is for a stopped one.
      candidate = static_cast<int32_t>(std::clamp<int64_t>(elapsed - due - 300, -6000, -1000));
    }
    // The read in between may itself have renewed the reference, so the attempt counts only when
    // position and FrameTime match on both sides of it.
    if (before.consistent && ref.consistent && before.reference.position == ref.reference.position &&
        before.reference.frameTime == ref.reference.frameTime)
      break;
  }
  int32_t delay = std::max(candidate / -1000, 1);
  lastDelay.store(delay, std::memory_order_relaxed);
  return delay;
}

void ClearNextTickDelayGuard() { delayComputed.store(false, std::memory_order_release); }

ClockSample LastClockSample() {
  return ClockSample{sampleHigh.load(std::memory_order_relaxed), sampleLow.load(std::memory_order_relaxed)};
}

ClockReference CurrentClockReference() {
  // Spins until a whole reference is read, so it must not be called between BeginReferenceWrite
  // and EndReferenceWrite.
  ReferenceRead r = ReadReference();
  while (!r.consistent) r = ReadReference();
  return r.reference;
}

void SetCurrentClockReference(const ClockReference& reference) { WriteReference(reference); }

int32_t ClockTempo() { return clockTempo.load(std::memory_order_relaxed); }
void SetClockTempo(int32_t tempo) {
  // The lower bound of 1 keeps the tempo usable as a divisor in NextTickDelay.
  clockTempo.store(std::clamp(tempo, 1, kMaxClockTempo), std::memory_order_relaxed);
}
int32_t CurrentFrameTime() { return currentFrameTime.load(std::memory_order_relaxed); }
void SetCurrentFrameTime(int32_t frameTime) { currentFrameTime.store(frameTime, std::memory_order_relaxed); }
uint32_t ClockReadCount() { return readCount.load(std::memory_order_relaxed); }
bool ForcePosition() { return forcePosition.load(std::memory_order_relaxed); }
void SetForcePosition(bool on) { forcePosition.store(on, std::memory_order_relaxed); }
bool ClockScrubbing() { return scrubbing.load(std::memory_order_relaxed); }
void SetClockScrubbing(bool on) { scrubbing.store(on, std::memory_order_relaxed); }
bool DoubleRate() { return doubleRate.load(std::memory_order_relaxed); }
void SetDoubleRate(bool on) { doubleRate.store(on, std::memory_order_relaxed); }
int32_t PositionLimit() { return positionLimit.load(std::memory_order_relaxed); }
void SetPositionLimit(int32_t limit) { positionLimit.store(limit, std::memory_order_relaxed); }

TempoEvent CurrentTempoEvent() {
  return TempoEvent{tempoEventCell.load(std::memory_order_relaxed), tempoEventPosition.load(std::memory_order_relaxed),
                    tempoEventFrameTime.load(std::memory_order_relaxed),
                    tempoEventTempo.load(std::memory_order_relaxed)};
}

void SetCurrentTempoEvent(const TempoEvent& event) {
  tempoEventCell.store(event.cell, std::memory_order_relaxed);
  tempoEventPosition.store(event.position, std::memory_order_relaxed);
  tempoEventFrameTime.store(event.frameTime, std::memory_order_relaxed);
  tempoEventTempo.store(event.tempo, std::memory_order_relaxed);
}

void ResetEngineClock() {
  clockSource.store(0, std::memory_order_relaxed);
  counterFrequency.store(0, std::memory_order_relaxed);
  sampleHigh.store(0, std::memory_order_relaxed);
  sampleLow.store(0, std::memory_order_relaxed);
  // Goes through the normal write, so the sequence moves on instead of returning to zero and a
  // reader under way notices the change.
  WriteReference(ClockReference{{0, 0}, 0, 0x960000});
  clockTempo.store(kDefaultTempo, std::memory_order_relaxed);
  currentFrameTime.store(0, std::memory_order_relaxed);
  readCount.store(0, std::memory_order_relaxed);
  forcePosition.store(false, std::memory_order_relaxed);
  scrubbing.store(false, std::memory_order_relaxed);
  // Opens the range fully, so the external-sync clamps in SetClockReference have no effect until a
  // song's range is set.
  SetRealTimeRange(INT32_MIN, INT32_MAX);
  doubleRate.store(false, std::memory_order_relaxed);
  positionLimit.store(kDefaultPositionLimit, std::memory_order_relaxed);
  SetCurrentTempoEvent(TempoEvent{0, 0x960000, 0, kDefaultTempo});
  delayComputed.store(false, std::memory_order_relaxed);
  lastDelay.store(7, std::memory_order_relaxed);
}

}  // namespace orvandel
