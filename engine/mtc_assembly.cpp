/*
 * Checks the time that incoming quarter frames count forward against the full time carried by each
 * cycle, and corrects it from the idle poll. AssembleMtcTime takes a waiting cycle, decodes it,
 * measures the rate and either applies the difference or only notes a jump; the rate decides
 * whether the quarter-frame step keeps running or the song is located anew. Along the way it
 * leaves the received format for AdoptMtcFrameRate and activity bits for TakeMtcActivity. The
 * measuring and jump state is plain data, while the format and the activity bits are atomics.
 */
#include "engine/mtc_assembly.h"

#include <atomic>
#include <cstdlib>

#include "engine/engine_window_hooks.h"
#include "engine/external_sync.h"
#include "engine/locate.h"
#include "engine/mtc_follow.h"
#include "engine/playback_start.h"
#include "engine/song_activation.h"
#include "platform/alerts.h"
#include "platform/input_state.h"
#include "platform/preferences.h"
#include "platform/tick_clock.h"
#include "song/change_notices.h"
#include "song/memory_redistribution.h"
#include "song/notice_codes.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/tempo_list_marks.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int32_t kRateWindowTicks = 200;
constexpr int32_t kNominalRate = 100;
constexpr int32_t kLowestPlausibleRate = 10;
constexpr int32_t kHighestPlausibleRate = 300;
constexpr int32_t kChaseLead = 2 * kMtcFrameUnits;
constexpr uint8_t kNoChaseFlag = 0x08;  // SongHeader +48

struct MtcAssemblyState {
  uint32_t rateSampleTime = 0;
  int32_t rateSampleValue = 0;
  bool rateSampled = false;
  int32_t measuredRate = kNominalRate;
  int jumpState = 0;
  bool frequencyShown = false;
  bool frequencyHintPending = true;
};
MtcAssemblyState mtcAssembly;
std::atomic<uint8_t> receivedMtcFormat{kNoReceivedFormat};
std::atomic<uint8_t> mtcActivityBits{0};

// The SmpteFormat code of the rate bits (hours byte bits 5-6): 24, 25,
// 30 drop and 30 fps time code give 0, 1, 4 and 5 (30 fps time code is
// taken as 29.97).
uint8_t SmpteFormatOfMtcRate(uint8_t hours) {
  static constexpr uint8_t kFormats[4] = {0, 1, 4, 5};
  // Hours byte 0x61 is hour 1 with rate bits 3, which gives format 5.
  return kFormats[(hours >> 5) & 3];
}

// Frames, seconds, minutes and hours of a cycle; false when a piece is
// missing or a byte is not a time byte.
bool MtcCycleTime(uint64_t cycle, uint8_t out[4]) {
  uint8_t piece[8];
  for (int i = 0; i < 8; ++i) {
    piece[i] = static_cast<uint8_t>(cycle >> (8 * i));
    if (piece[i] & 0x80) return false;
  }
  // Each piece has its number in the high nibble and four bits of time in the low one: 0x05 and
  // 0x11 give frames 0x15, which is 21, and 23 after the two frames are added below.
  uint8_t frames = static_cast<uint8_t>((piece[0] & 0x0F) | (piece[1] & 0x0F) << 4);
  uint8_t seconds = static_cast<uint8_t>((piece[2] & 0x0F) | (piece[3] & 0x0F) << 4);
  uint8_t minutes = static_cast<uint8_t>((piece[4] & 0x0F) | (piece[5] & 0x0F) << 4);
  uint8_t hours = static_cast<uint8_t>((piece[6] & 0x0F) | (piece[7] & 0x0F) << 4);
  if ((frames | seconds | minutes | hours) & 0x80) return false;
  out[0] = hours;
  out[1] = minutes;
  out[2] = seconds;
  out[3] = static_cast<uint8_t>(frames + 2);  // the cycle describes the time two frames back
  return true;
}

void MeasureMtcRate(int32_t time) {
  uint32_t now = TickCount();
  int64_t ticks = static_cast<int64_t>(now) - mtcAssembly.rateSampleTime;
  // The rate is ten times the time units gained per tick: 1500 units in 150 ticks give 100.
  // Without an earlier sample, or with one 200 or more ticks old, there is nothing usable to
  // compare with, so the nominal rate is assumed and the step runs.
  if (mtcAssembly.rateSampled && ticks > 0 && ticks < kRateWindowTicks) {
    mtcAssembly.measuredRate = static_cast<int32_t>((int64_t{time} - mtcAssembly.rateSampleValue) * 10 / ticks);
    bool plausible = mtcAssembly.measuredRate >= kLowestPlausibleRate && mtcAssembly.measuredRate <= kHighestPlausibleRate;
    // A step of 0 freezes the quarter-frame advance and is what makes AssembleMtcTime chase-locate
    // once the cycle is accepted.
    SetQuarterFrameAdvance(plausible ? kQuarterFrameStep : 0);
  } else {
    mtcAssembly.measuredRate = kNominalRate;
    SetQuarterFrameAdvance(kQuarterFrameStep);
  }
  mtcAssembly.rateSampleTime = now;
  mtcAssembly.rateSampleValue = time;
  mtcAssembly.rateSampled = true;
}

// False when the difference is a jump only noted in this pass.
bool AcceptMtcDifference(int64_t difference) {
  int64_t size = std::llabs(difference);
  // A lasting difference of 5000 is noted once and applied on the next cycle; one of 70000 is
  // noted twice and applied on the third. The state isn't cleared here: AssembleMtcTime sets it
  // back to 0 after an accepted or matching cycle.
  if (mtcAssembly.jumpState == 0 && size > kMtcJumpLimit) {
    mtcAssembly.jumpState = 1;
    return false;
  }
  if (mtcAssembly.jumpState == 1 && size > kMtcSecondJumpLimit) {
    mtcAssembly.jumpState = 2;
    return false;
  }
  return true;
}

// Locates the song to the time code without a chase of the events before
// it, starts playback and waits until it runs.
void ChaseLocateToTimeCode(SongPtr song, int32_t time) {
  int32_t lead = time - kChaseLead;
  SetMtcTime(lead);
  SongHeaderRef(song).EngineFlagsAtomic().fetch_or(kNoChaseFlag, std::memory_order_acq_rel);
  ChaseToPosition(RealTimeToPos(lead));
  SongHeaderRef(song).SetPlaying(1);
  WaitForPlaybackStart();
}

}  // namespace

void AssembleMtcTime() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  if (h.SyncMode() != kSyncTimeCode || !h.Playing() || !QuarterFrameCycleWaiting()) return;
  uint64_t cycle = TakeQuarterFrameCycle();
  uint8_t bytes[4];
  if (MtcCycleTime(cycle, bytes)) {
    int32_t time = MtcFullFrameToTime(bytes, song);
    receivedMtcFormat.store(SmpteFormatOfMtcRate(bytes[0]), std::memory_order_relaxed);
    // LockedMtcPiece stores this value before it publishes the cycle, so taking the cycle first
    // guarantees that it is at least as new as the bytes.
    int32_t atCycle = MtcTimeAtCycle();
    bool noted = false;
    if (time != atCycle) {
      MeasureMtcRate(time);
      int64_t difference = int64_t{time} - atCycle;
      if (AcceptMtcDifference(difference)) {
        // Added rather than stored, because quarter frames may have moved the time since piece 7:
        // with 10000 at the cycle, 10040 now and 10100 assembled, the result is 10140.
        AddToMtcTime(static_cast<int32_t>(difference));
        mtcActivityBits.fetch_or(kMtcActivityMoved, std::memory_order_relaxed);
      } else {
        noted = true;
      }
    }
    if (!noted) {
      mtcActivityBits.fetch_or(kMtcActivityCycle, std::memory_order_relaxed);
      mtcAssembly.jumpState = 0;
      if (QuarterFrameAdvance() == 0 && h.SyncMode() != kSyncInternal) ChaseLocateToTimeCode(song, time);
    }
  }
  // Cleared even after an unreadable cycle, so that its pieces can't fill gaps in the next one.
  ClearQuarterFrameCollection();
}

void AdoptMtcFrameRate() {
  uint8_t received = receivedMtcFormat.exchange(kNoReceivedFormat, std::memory_order_relaxed);
  SongPtr song = CurrentSong();
  if (received == kNoReceivedFormat || !IsSong(song)) return;
  SongHeaderRef h(song);
  uint8_t format = h.SmpteFormat();
  if (received == format || (h.TransportFlags() & kSyncKeepSmpteFormatBit)) return;
  // SmpteFormatOfMtcRate gives 5 or 4 but never 3 or 2, so without this exception a song in format
  // 3 or 2 would be switched by time code that suits it.
  if ((received == 5 && format == 3) || (received == 4 && format == 2)) return;
  h.SetSmpteFormat(received);
  SetSmpteFormat(received);
  PostSongNotice(CN_SMPTE_FORMAT);
  MarkTempoChanged();
}

void MtcFieldClick() {
  const InputState& in = Input();
  if ((in.modifiers & (kModShift | kModCtrl | kModRightButton)) || in.clickCount >= 2) {
    if (Alert(1, kReorganizeMemoryQuestion) == 2) RedistributeSongMemory();
    return;
  }
  SongPtr song = CurrentSong();
  if (!Preferences().ClockFollowingTimer() || !IsSong(song) ||
      SongHeaderRef(song).SyncMode() != kSyncTimeCode)
    return;
  mtcAssembly.frequencyShown = !mtcAssembly.frequencyShown;
  if (mtcAssembly.frequencyShown && mtcAssembly.frequencyHintPending) {
    mtcAssembly.frequencyHintPending = false;
    Alert(1, kMtcFrequencyHint);
  }
  EngineWindowHooksTable().redrawTransportMemoryField();
}

uint8_t ReceivedSmpteFormat() { return receivedMtcFormat.load(std::memory_order_relaxed); }
void SetReceivedSmpteFormat(uint8_t format) { receivedMtcFormat.store(format, std::memory_order_relaxed); }
int32_t MeasuredMtcRate() { return mtcAssembly.measuredRate; }
int MtcJumpState() { return mtcAssembly.jumpState; }
uint8_t TakeMtcActivity() { return mtcActivityBits.exchange(0, std::memory_order_relaxed); }
uint8_t MtcActivity() { return mtcActivityBits.load(std::memory_order_relaxed); }
bool MtcFrequencyShown() { return mtcAssembly.frequencyShown; }
bool MtcFrequencyHintPending() { return mtcAssembly.frequencyHintPending; }

void ResetMtcAssembly() {
  // The next rate will be nominal, since no sample is held any more, and the hint can appear
  // again.
  mtcAssembly = MtcAssemblyState{};
  receivedMtcFormat.store(kNoReceivedFormat, std::memory_order_relaxed);
  mtcActivityBits.store(0, std::memory_order_relaxed);
}

}  // namespace orvandel
