/*
 * Turns incoming quarter frames into a running time and a song position. MtcQuarterFrame files
 * each piece and then goes one of two ways: until lock, SearchingMtcPiece gathers a cycle in order
 * and LockOnMtcCycle locates and starts the song; once locked, LockedMtcPiece advances mtcTime and
 * MtcFollow converts it to a position measured from the anchor. At piece 7 of a locked cycle the
 * collected bytes are published for the user interface, which can correct the time and set the
 * step through the accessors. CheckTimeCodeSilence ends the lock when quarter frames stop coming.
 */
#include "engine/mtc_follow.h"

#include <algorithm>
#include <atomic>

#include "engine/engine_clock.h"
#include "engine/engine_commands.h"
#include "engine/external_sync.h"
#include "engine/play_nodes.h"
#include "platform/engine_song_scope.h"
#include "song/edit_lock.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int32_t kBelowRangePosition = 0xF0000;
constexpr int32_t kAboveRangePosition = 0x7E6A0000;
constexpr int32_t kLockDelayFrames = 2;
constexpr int64_t kMicrosPerSecond = 1'000'000;

// Shared with the user interface and the timer thread.
std::atomic<int> mtcLockState{kMtcSearching};
std::atomic<int32_t> mtcTime{0};
std::atomic<int32_t> quarterFrameAdvance{kQuarterFrameStep};
std::atomic<int32_t> mtcTimeAtCycle{0};
std::atomic<int32_t> frameTimeAtCycle{0};
std::atomic<uint64_t> mtcCycleBytes{kNoQuarterFrameCycle};
std::atomic<uint64_t> pieceCollection{kNoQuarterFrameCycle};
std::atomic<uint8_t> lastMtcByte{0};
std::atomic<int64_t> lastQuarterFrameMicros{0};
std::atomic<bool> timeCodeStopped{false};
// Whether the song followed time code when the input last entered it: a
// quarter frame that finds the song locked still advances MtcTime then.
std::atomic<bool> followedTimeCode{false};

std::atomic<int32_t> anchorPosition{0x960000};
std::atomic<int32_t> anchorFrameTime{0};
std::atomic<int32_t> anchorTempo{0};

// The input thread's own: the next expected piece and the time bytes
// (hours with rate, minutes, seconds, frames) being collected.
int expectedMtcPiece = 0;
uint8_t mtcTimeBytes[4] = {};

int64_t MtcMicrosOf(const ClockSample& s) { return static_cast<int64_t>(uint64_t{s.high} << 32 | s.low); }

int64_t MtcClockNow() {
  ClockSample s;
  SelectClockSource(&s);
  return MtcMicrosOf(s);
}

// Byte 0 of an eight-byte buffer marked "no cycle".
void MarkNoMtcCycle(std::atomic<uint64_t>& buffer) { buffer.fetch_or(kNoQuarterFrame, std::memory_order_acq_rel); }

void StoreMtcPiece(int piece, uint8_t byte) {
  int shift = 8 * piece;
  uint64_t mask = uint64_t{0xFF} << shift;
  // The exchange is retried because ClearQuarterFrameCollection can store from another thread in
  // between; a failed try reloads v, so the new byte is merged into the current value. Piece 2
  // goes to bits 16 to 23.
  uint64_t v = pieceCollection.load(std::memory_order_relaxed);
  while (!pieceCollection.compare_exchange_weak(v, (v & ~mask) | uint64_t{byte} << shift, std::memory_order_acq_rel,
                                           std::memory_order_relaxed)) {
  }
}

// The time byte a piece fills: frames (pieces 0, 1), seconds, minutes,
// hours with the rate bits (6, 7).
int MtcTimeByteOf(int piece) { return 3 - piece / 2; }

// Piece 7 of a cycle that began with piece 0: lock, locate and start.
// False when the song was locked (the next cycle tries again).
bool LockOnMtcCycle() {
  SongPtr song = PlayingSong();
  EngineSongScope current(song);  // the input thread works in the song it plays
  // On failure the state stays kMtcCollecting and the expected piece is already 0, so the next
  // cycle can lock without searching anew. Each successful entry must be matched by
  // LeaveSongAfterInput.
  if (!song || !TryEnterSongForInput(song)) return false;
  if (IsSong(song)) {
    mtcLockState.store(kMtcLocked, std::memory_order_release);
    MtcLocate(song, mtcTimeBytes);
    SongHeaderRef h(song);
    // MtcLocate gives up when TakeSyncMode refuses, so the mode is read back instead of assumed.
    followedTimeCode.store(h.SyncMode() == kSyncTimeCode, std::memory_order_relaxed);
    if (h.SyncMode() == kSyncTimeCode && h.Position() < h.End()) h.SetPlaying(1);
  }
  LeaveSongAfterInput(song);
  return true;
}

void SearchingMtcPiece(int piece, uint8_t nibble) {
  MarkNoMtcCycle(mtcCycleBytes);
  MarkNoMtcCycle(pieceCollection);
  int state = mtcLockState.load(std::memory_order_acquire);
  // A gap or a wrong order drops the state to searching: after 0 and 1, a piece 3 does not match
  // the expected 2. From there only a piece 0 starts a new collection, setting the expected piece
  // to 1 whatever it was.
  if (piece != expectedMtcPiece) {
    state = kMtcSearching;
    mtcLockState.store(state, std::memory_order_release);
  }
  expectedMtcPiece = (expectedMtcPiece + 1) & 7;
  uint8_t& b = mtcTimeBytes[MtcTimeByteOf(piece)];
  // The even piece overwrites the whole byte with its low nibble and the odd one adds the high
  // nibble: 5 and then 1 give 0x15. The overwriting also removes the frames added at the last
  // piece 7.
  if (piece & 1) {
    b = static_cast<uint8_t>((b & 0x0F) | nibble << 4);
    if (piece == 7) {
      // A cycle takes two frames to arrive, so its time is that far behind at piece 7: 21 frames
      // become 23.
      mtcTimeBytes[3] = static_cast<uint8_t>(mtcTimeBytes[3] + kLockDelayFrames);
      if (state != kMtcSearching) LockOnMtcCycle();
    }
    return;
  }
  b = nibble;
  if (piece == 0 && (state == kMtcSearching || state == kMtcCollecting)) {
    mtcLockState.store(kMtcCollecting, std::memory_order_release);
    expectedMtcPiece = 1;
  }
}

void LockedMtcPiece(int piece) {
  SongPtr song = PlayingSong();
  EngineSongScope current(song);  // the input thread works in the song it plays
  if (song && TryEnterSongForInput(song)) {
    if (IsSong(song)) {
      SongHeaderRef h(song);
      bool following = h.SyncMode() == kSyncTimeCode;
      followedTimeCode.store(following, std::memory_order_relaxed);
      if (following) {
        int32_t step = quarterFrameAdvance.load(std::memory_order_relaxed);
        int32_t time = mtcTime.fetch_add(step, std::memory_order_acq_rel) + step;
        if (h.Playing()) {
          MtcAnchor a = CurrentMtcAnchor();
          MtcFollow(song, time, a.frameTime, a.position);
        }
      }
    }
    LeaveSongAfterInput(song);
  } else if (followedTimeCode.load(std::memory_order_relaxed)) {
    // The song could not be entered, so its position stays, but the time must go on counting or it
    // would fall behind by a step; the next piece that gets in places the song from the full time.
    mtcTime.fetch_add(quarterFrameAdvance.load(std::memory_order_relaxed), std::memory_order_acq_rel);
  }
  if (piece == 7) {
    // The cycle bytes go last, with release, so that a reader who takes them also sees the two
    // times stored before them.
    mtcTimeAtCycle.store(mtcTime.load(std::memory_order_acquire), std::memory_order_relaxed);
    frameTimeAtCycle.store(CurrentFrameTime(), std::memory_order_relaxed);
    mtcCycleBytes.store(pieceCollection.load(std::memory_order_acquire), std::memory_order_release);
  }
}

}  // namespace

void MtcQuarterFrame(uint8_t byte) {
  NoteQuarterFrame(byte);
  lastQuarterFrameMicros.store(MtcClockNow(), std::memory_order_release);
  int piece = (byte >> 4) & 7;
  // The piece is stored before the branch below because LockedMtcPiece publishes the collection at
  // piece 7 and must find that piece in it. Byte 0x35 is piece 3 with nibble 5.
  StoreMtcPiece(piece, byte);
  lastMtcByte.store(byte, std::memory_order_relaxed);
  if (mtcLockState.load(std::memory_order_acquire) != kMtcLocked) {
    SearchingMtcPiece(piece, static_cast<uint8_t>(byte & 0x0F));
  } else {
    LockedMtcPiece(piece);
  }
}

void MtcLocate(SongPtr song, const uint8_t bytes[4]) {
  if (!TakeSyncMode(song, kSyncTimeCode)) return;
  int32_t time = MtcFullFrameToTime(bytes, song);
  mtcTime.store(time, std::memory_order_release);
  SetCurrentFrameTime(time);
  EngineLocate(song, RealTimeToPosition(time, song));
  SetClockReference(song, SongHeaderRef(song).SyncMode());
}

void MtcFollow(SongPtr song, int32_t time, int32_t anchorTime, int32_t anchorAt) {
  if (!IsSong(song)) return;
  SetCurrentFrameTime(time);
  int64_t position = 0;
  if (time < LowestRealTime()) {
    position = kBelowRangePosition;
  } else if (time > HighestRealTime()) {
    position = kAboveRangePosition;
  } else {
    int64_t since = std::clamp<int64_t>(int64_t{time} - anchorTime, INT32_MIN, INT32_MAX);
    int32_t ticks = RealTimeToTicks(static_cast<int32_t>(since), ClockTempo(), song);
    // Measured from the anchor each time, so rounding doesn't add up from step to step. With the
    // anchor at 0x960000 and 960 ticks since, the position is 0x960000 + 0x3C000 = 0x99C000. The
    // clamp keeps the later cast to 32 bits lossless.
    position = std::clamp<int64_t>(int64_t{anchorAt} + 256 * int64_t{ticks}, kBelowRangePosition, kAboveRangePosition);
  }
  SongHeaderRef h(song);
  h.SetPosition(static_cast<int32_t>(position));
  SetClockReference(song, h.SyncMode());
}

void SetMtcAnchor() {
  TempoEvent e = CurrentTempoEvent();
  // Drops the fraction of a tick and makes the frame time even: position 0x9601A7 becomes 0x960100
  // and time 1001 becomes 1000.
  SetMtcAnchorValues(e.position & ~0xFF, e.frameTime & ~1, e.tempo);
}

void SetMtcAnchorValues(int32_t position, int32_t frameTime, int32_t tempo) {
  anchorPosition.store(position, std::memory_order_relaxed);
  anchorFrameTime.store(frameTime, std::memory_order_relaxed);
  anchorTempo.store(tempo, std::memory_order_relaxed);
}

MtcAnchor CurrentMtcAnchor() {
  return MtcAnchor{anchorPosition.load(std::memory_order_relaxed), anchorFrameTime.load(std::memory_order_relaxed),
                   anchorTempo.load(std::memory_order_relaxed)};
}

void ClearTimeCodeState() {
  NoteTimeCodeClear();
  mtcLockState.store(kMtcSearching, std::memory_order_release);
  MarkNoMtcCycle(mtcCycleBytes);
}

// Unlike ClearTimeCodeState, this brings back a step that a rate measurement may have set to 0,
// and it leaves a waiting cycle in place.
void ResetTimeCodeFollow() {
  quarterFrameAdvance.store(kQuarterFrameStep, std::memory_order_relaxed);
  mtcLockState.store(kMtcSearching, std::memory_order_release);
}

int MtcState() { return mtcLockState.load(std::memory_order_acquire); }
int32_t MtcTime() { return mtcTime.load(std::memory_order_acquire); }
void SetMtcTime(int32_t time) { mtcTime.store(time, std::memory_order_release); }
void AddToMtcTime(int32_t difference) { mtcTime.fetch_add(difference, std::memory_order_acq_rel); }
int32_t QuarterFrameAdvance() { return quarterFrameAdvance.load(std::memory_order_relaxed); }
void SetQuarterFrameAdvance(int32_t step) { quarterFrameAdvance.store(step, std::memory_order_relaxed); }
int32_t MtcTimeAtCycle() { return mtcTimeAtCycle.load(std::memory_order_relaxed); }
int32_t FrameTimeAtCycle() { return frameTimeAtCycle.load(std::memory_order_relaxed); }

bool QuarterFrameCycleWaiting() {
  return (mtcCycleBytes.load(std::memory_order_acquire) & 0xFF) != kNoQuarterFrame;
}
uint64_t TakeQuarterFrameCycle() { return mtcCycleBytes.exchange(kNoQuarterFrameCycle, std::memory_order_acq_rel); }
uint64_t QuarterFrameCollection() { return pieceCollection.load(std::memory_order_acquire); }
void ClearQuarterFrameCollection() { pieceCollection.store(kNoQuarterFrameCycle, std::memory_order_release); }
uint8_t LastQuarterFrameByte() { return lastMtcByte.load(std::memory_order_relaxed); }

void CheckTimeCodeSilence(SongPtr song) {
  if (!IsSong(song) || mtcLockState.load(std::memory_order_acquire) != kMtcLocked) return;
  SongHeaderRef h(song);
  if (h.SyncMode() != kSyncTimeCode || !h.Playing()) return;
  // One frame at 25 frames per second counts as 40000 microseconds; a gap exactly as long as the
  // bound is not yet silence.
  int64_t bound = kTimeCodeSilenceFrames * kMicrosPerSecond / SongSmpteFormat(song).framesPerSecond;
  if (MtcClockNow() - lastQuarterFrameMicros.load(std::memory_order_acquire) <= bound) return;
  TakeSyncMode(song, kSyncInternal);
  h.SetPlaying(0);
  // Leaving the locked state makes later calls return at the first check, so one silence is
  // reported once.
  ClearTimeCodeState();
  RaiseTimeCodeStopped();
  PostEngineRecord(-1, 0, 0, 0, 0);
  PostEngineRecord(-5, 0, 0, 0, 0);
}

void RaiseTimeCodeStopped() { timeCodeStopped.store(true, std::memory_order_release); }
bool TakeTimeCodeStopped() { return timeCodeStopped.exchange(false, std::memory_order_acq_rel); }
bool TimeCodeStopped() { return timeCodeStopped.load(std::memory_order_acquire); }

void ResetMtcFollow() {
  mtcLockState.store(kMtcSearching);
  mtcTime.store(0);
  quarterFrameAdvance.store(kQuarterFrameStep);
  mtcTimeAtCycle.store(0);
  frameTimeAtCycle.store(0);
  mtcCycleBytes.store(kNoQuarterFrameCycle);
  pieceCollection.store(kNoQuarterFrameCycle);
  lastMtcByte.store(0);
  lastQuarterFrameMicros.store(0);
  timeCodeStopped.store(false);
  followedTimeCode.store(false);
  SetMtcAnchorValues(0x960000, 0, 0);
  expectedMtcPiece = 0;
  std::fill(std::begin(mtcTimeBytes), std::end(mtcTimeBytes), 0);
}

}  // namespace orvandel
