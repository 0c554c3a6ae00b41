/*
 * Sends the MIDI clock, song position and start messages of the playing song and plays its clicks.
 * A rebuild enters through ScheduleClickAndClock, which lets SongPositionOut settle the next clock
 * position, sends the clocks that are due and then books the callbacks. MidiClockTick and BarClick
 * book their own successors, while BeatClick does so only inside a bar and is started again by
 * BarClick. The callbacks share the next clock position and the schedule kept in the click object,
 * whose lengths BarClick renews at a signature change.
 */
#include "engine/metronome.h"

#include <algorithm>
#include <atomic>

#include "engine/external_sync.h"
#include "engine/output_routing.h"
#include "engine/play_nodes.h"
#include "host/mem/bytes.h"
#include "platform/preferences.h"
#include "song/environment_object.h"
#include "song/environment_objects.h"
#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequences.h"
#include "song/signature_events.h"
#include "song/signature_state.h"
#include "song/song_block.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr int32_t kQuarterDistance = 0x3C000;
constexpr uint8_t kClickWhilePlaying = 0x01;
constexpr uint8_t kNoClickWhileRecording = 0x02;
constexpr uint8_t kClicksSound = 0x10;
constexpr uint8_t kNoBeatOnBar = 0x80;
constexpr uint8_t kClockLocateRecording = 0x02;
constexpr uint32_t kBarClickIndex = 0;
constexpr uint32_t kBeatClickIndex = 1;
constexpr int32_t kLastClickTime = 0x7EFFFF00;

// The position of the next clock to send, not of the last one sent. SongPositionOut, the rebuild
// and MidiClockTick each move it on; relaxed order is enough because no other data is published
// through it.
std::atomic<int32_t> nextClock{kClockBar1};

// The time signature in force at a song position of the playing song's
// root folder, read as GetSignatureState reads it but without its alert
// (an illegal signature is 4/4 here too): the signature's start, bar and
// beat length and the next change.
struct ClickSignature {
  int32_t start = 0;
  int32_t barLength = 0;
  int32_t beatLength = 0;
  int32_t nextChange = kNoChange;
};

// Walks the list up to the first signature behind the position, which becomes nextChange, so the
// list has to be in position order. Without a song or a readable list the result is 4/4 from
// position 0 with no next change.
ClickSignature SignatureAt(int32_t position) {
  ClickSignature s;
  TimeSignatureFields in;  // the built-in 4/4 from position 0
  in.position = 0;
  SignatureSource src = SignatureSourceOf(kSignatureOfPlayingRoot);
  if (src.song) {
    Ptr32 events = ListItemEvents(src.song, kSignatureList, src.item);
    CellSpan span = ListSpanIn(src.song, events);
    if (span.Holds(events)) {
      // Filling the low byte lets a signature anywhere in the same 256-unit tick count as in
      // force: for position 0x960010 the limit is 0x9600FF.
      int64_t limit = int64_t{position} | 0xFF;
      for (Ptr32 c = SkipContinuations(span, events); c && !IsListEnd(span, c); c = NextEvent(span, c)) {
        int32_t at = PositionOfWord(CellWord(c));
        if (CellStatus(c) != kStatusTimeSignature) continue;
        if (at > limit) {
          s.nextChange = at;
          break;
        }
        in = ReadTimeSignature(span, c);
        if (!in.legal) {
          in = TimeSignatureFields{};
          // The replacement 4/4 still starts at the illegal signature's own position, so bars are
          // counted from there and not from 0.
          in.position = at;
        }
      }
    }
  }
  s.start = in.position;
  s.beatLength = in.BeatLength();
  s.barLength = in.BarLength();
  return s;
}

// The first multiple of `step` from `origin` at or after `position`.
int64_t FirstAtOrAfter(int64_t position, int64_t origin, int64_t step) {
  int64_t from = position - origin;
  int64_t mod = from % step;
  // The C++ remainder takes the sign of the dividend, so a position before the origin needs this
  // correction: position 50 with origin 100 and step 100 gives -50, then 50, and the result is
  // 100.
  if (mod < 0) mod += step;
  int64_t at = position - mod;
  if (at < position) at += step;
  return at;
}

// The click object of the playing song when it is a MIDI click readable
// whole, else 0.
host::Addr32 ClickObject(SongPtr song) {
  host::Addr32 object = GetSongItem(song, kEnvObjectList, kObjectMidiClick);
  // The block test comes before the type and size are read, so no field is fetched from outside
  // the song. The object's own size is tested as well, because the schedule is written behind its
  // click events.
  if (!object || object == NullObjectOf(song) || !InSongBlock(song, object, ClickScheduleRef::kBytes)) return 0;
  if ((EnvObjectRef(object).Type() & 0x1F) != 9) return 0;
  if (EnvObjectRef(object).Size() < ClickScheduleRef::kBytes) return 0;
  return object;
}

host::Addr32 ClickEventOf(host::Addr32 object, uint32_t index) { return ClickPartRef(object).Click(index).Address(); }

void ScheduleClick(void (*routine)(host::Addr32, host::Addr32), int64_t time, host::Addr32 event, host::Addr32 object) {
  // Times arrive as 64 bits so that adding a bar length cannot overflow. A time past the last
  // click time is dropped, which ends that chain of callbacks.
  if (time < 0 || time > kLastClickTime) return;
  ScheduleCallback(routine, static_cast<uint32_t>(time), event, object, kClickCallbackFlags);
}

uint8_t ClickSwitches() {
  SongPtr song = PlayingSong();
  return IsSong(song) ? SongHeaderRef(song).ClickSwitches() : 0;
}

// Puts a click event of the object into a callback's copy (its two cells)
// and plays it.
void PlayObjectClick(host::Addr32 copy, host::Addr32 object, uint32_t index) {
  if (!copy || !host::InSpace(copy, 2 * kEventCellSize)) return;
  EventCellRef from(ClickEventOf(object, index));
  EventCellRef to(copy);
  // The click is copied afresh for every sound: PlayClick stamps a time into the copy, and
  // BarClick can play two different clicks through the same copy. The event in the song keeps its
  // own word.
  to.Set(from.Word(), from.Data());
  to.Next(1).Set(from.Next(1).Word(), from.Next(1).Data());
  PlayClick(copy, object);
}

}  // namespace

int32_t NextClockPosition() { return nextClock.load(std::memory_order_relaxed); }
void SetNextClockPosition(int32_t position) { nextClock.store(position, std::memory_order_relaxed); }

void SongPositionOut(int32_t position) {
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  bool quiet = !SendsSyncMessages(song);
  int64_t distance = int64_t{position} - nextClock.load(std::memory_order_relaxed);
  // A small distance is normal running, since the next clock may lie somewhat before or after the
  // position. Only more than 24 clocks either way, or the pending flag, counts as a jump.
  if (distance > kQuarterDistance || distance < -kQuarterDistance || SongPositionPending()) {
    SetSongPositionPending(false);
    if (!quiet) {
      int64_t from = int64_t{position} + ((h.EngineFlags() & kClockLocateRecording) ? kClockStep : 0) - kClockBar1;
      int64_t c = from < 0 ? 0 : from / kSixteenth;
      // The next clock goes back to the start of the sixteenth the pointer names. For 100000 units
      // after bar 1, c is 1 and the next clock is bar 1 + 61440; the rebuild then sends the four
      // clocks at 61440, 71680, 81920 and 92160, so a follower reaches the true position.
      nextClock.store(static_cast<int32_t>(kClockBar1 + int64_t{kSixteenth} * std::min<int64_t>(c, 0x7FFF)),
                      std::memory_order_relaxed);
      bool whileRunning = Preferences().PointerWhileRunning();
      // The pointer has 14 bits in two data bytes, low seven first, so larger counts are not sent:
      // c = 300 goes out as 44 and 2.
      if (c < 0x4000 && (!ClockRunning() || whileRunning))
        SendSystemMessage(0xF2, static_cast<int>(c & 0x7F), static_cast<int>((c >> 7) & 0x7F));
    }
  }
  // Comes after the pointer, which is held back while the clock runs unless the preference allows
  // it. The running flag is set even when the song sends no sync messages.
  if (h.Playing() && !ClockRunning()) {
    SetClockRunning(true);
    // Anything inside the first clock of bar 1 still counts as the start: bar 1 + 10239 sends
    // 0xFA, bar 1 + 10240 sends 0xFB.
    if (!quiet) SendSystemMessage(h.Position() > kClockBar1 + kClockStep - 1 ? 0xFB : 0xFA, 0, 0);
  }
}

void ScheduleClickAndClock(int32_t position) {
  SongPositionOut(position);
  SongPtr song = PlayingSong();
  if (!IsSong(song)) return;
  SongHeaderRef h(song);
  if (SendsSyncMessages(song)) {
    int32_t next = nextClock.load(std::memory_order_relaxed);
    // A position far beyond the next clock sends at most a bar of clocks.
    for (int k = 0; next < position && k < 96; ++k) {
      SendSystemMessage(0xF8, 0, 0);
      next += kClockStep;
    }
    // If the loop stopped at its limit, the remaining clocks are skipped in silence by rounding up
    // to the clock grid, so the next clock is not before the position.
    if (next < position) next += (position - next + kClockStep - 1) / kClockStep * kClockStep;
    nextClock.store(next, std::memory_order_relaxed);
    // Booked one tick (256 units) early; the test keeps the subtraction from wrapping below 0.
    if (next >= 256) ScheduleCallbackCell(&MidiClockTick, static_cast<uint32_t>(next - 256), 0xF8, 0, 0, kClickCallbackFlags);
  }
  uint8_t sw = h.ClickSwitches();
  // While recording only the no-click bit decides; the click-while-playing bit is not looked at.
  bool clicks = h.Recording() ? !(sw & kNoClickWhileRecording) : (sw & kClickWhilePlaying) != 0;
  if (!clicks) return;
  host::Addr32 object = ClickObject(song);
  if (!object) return;
  ClickSignature s = SignatureAt(position);
  ClickScheduleRef schedule(object);
  schedule.SetNextChange(s.nextChange);
  schedule.SetBarLength(s.barLength);
  schedule.SetBeatLength(s.beatLength);
  if (s.barLength <= 0 || s.beatLength <= 0) return;
  int64_t firstBar = FirstAtOrAfter(position, s.start, s.barLength);
  schedule.SetNextBarTime(static_cast<int32_t>(std::min<int64_t>(firstBar, kNoChange)));
  ScheduleClick(&BarClick, firstBar, ClickEventOf(object, kBarClickIndex), object);
  int64_t firstBeat = FirstAtOrAfter(position, s.start, s.beatLength);
  // With a bar of 983040 and a beat of 245760, a position 100000 into the bar books the beat at
  // 245760 and the bar at 983040. When both fall together only the bar is booked, because BarClick
  // plays that beat itself.
  if (firstBeat < firstBar) ScheduleClick(&BeatClick, firstBeat, ClickEventOf(object, kBeatClickIndex), object);
  schedule.SetNextBeatTime(static_cast<int32_t>(std::min<int64_t>(firstBeat, kNoChange)));
}

void MidiClockTick(host::Addr32, host::Addr32) {
  // The switch may have been set since this chain began: it ends it.
  SongPtr song = PlayingSong();
  if (!IsSong(song) || !SendsSyncMessages(song)) return;
  SendSystemMessage(0xF8, 0, 0);
  int32_t next = nextClock.load(std::memory_order_relaxed);
  if (next > kLastClickTime - kClockStep) return;
  // Until here the value named the clock just sent; the next callback has to find the following
  // one.
  next += kClockStep;
  nextClock.store(next, std::memory_order_relaxed);
  ScheduleCallbackCell(&MidiClockTick, static_cast<uint32_t>(next - 256), 0xF8, 0, 0, kClickCallbackFlags);
}

void PlayClick(host::Addr32 event, host::Addr32 clickObject) {
  if (!event || !host::InSpace(event, kEventCellSize)) return;
  EventCellRef c(event);
  // Keeps the status byte and replaces the position: time 0x960130 with status 0x99 gives
  // 0x960199.
  c.SetWord((EventTime() & 0x7FFFFF00u) | c.Status());
  ToObjectPort(event, clickObject);
}

void BarClick(host::Addr32 event, host::Addr32 clickObject) {
  SongPtr song = PlayingSong();
  // The click object may have been replaced since this callback was booked; a mismatch ends the
  // chain before the schedule is read.
  if (!IsSong(song) || ClickObject(song) != clickObject) return;
  ClickScheduleRef schedule(clickObject);
  int64_t t = EventTime() & ~0xFFu;
  if (t >= schedule.NextChange()) {
    int32_t change = schedule.NextChange();
    ClickSignature s = SignatureAt(change);
    schedule.SetNextChange(s.nextChange);
    schedule.SetBarLength(s.barLength);
    schedule.SetBeatLength(s.beatLength);
    // Counting goes on from the signature's own position, so the next bar lies one new bar length
    // after the change even if this callback came later than it.
    t = change;
  }
  int32_t bar = schedule.BarLength();
  int32_t beat = schedule.BeatLength();
  if (bar <= 0 || beat <= 0) return;
  schedule.SetNextBarTime(static_cast<int32_t>(std::min<int64_t>(t + bar, kNoChange)));
  schedule.SetNextBeatTime(static_cast<int32_t>(std::min<int64_t>(t + beat, kNoChange)));
  uint8_t sw = ClickSwitches();
  ClickEventRef barClick = ClickPartRef(clickObject).Click(kBarClickIndex);
  ClickEventRef beatClick = ClickPartRef(clickObject).Click(kBeatClickIndex);
  if (!barClick.SwitchedOff() && (sw & kClicksSound)) PlayObjectClick(event, clickObject, kBarClickIndex);
  // Booked whether or not the click sounded, so the switches can be turned on again during
  // playback and the next bar is heard.
  ScheduleClick(&BarClick, t + bar, barClick.Address(), clickObject);
  // With the same key for both clicks the beat would only strike the bar's note a second time, so
  // it is left out.
  if (!beatClick.SwitchedOff() && !(sw & kNoBeatOnBar) && beatClick.Key() != barClick.Key() && (sw & kClicksSound))
    PlayObjectClick(event, clickObject, kBeatClickIndex);
  // The beats inside the bar; the bar click takes the one on the next bar.
  if (beat < bar) ScheduleClick(&BeatClick, t + beat, beatClick.Address(), clickObject);
}

void BeatClick(host::Addr32 event, host::Addr32 clickObject) {
  SongPtr song = PlayingSong();
  if (!IsSong(song) || ClickObject(song) != clickObject) return;
  ClickScheduleRef schedule(clickObject);
  int64_t t = EventTime() & ~0xFFu;
  if (t >= schedule.NextBarTime()) return;
  int32_t beat = schedule.BeatLength();
  if (beat <= 0) return;
  ClickEventRef beatClick = ClickPartRef(clickObject).Click(kBeatClickIndex);
  if (!beatClick.SwitchedOff() && (ClickSwitches() & kClicksSound)) PlayObjectClick(event, clickObject, kBeatClickIndex);
  int64_t next = t + beat;
  schedule.SetNextBeatTime(static_cast<int32_t>(std::min<int64_t>(next, kNoChange)));
  // With four beats to the bar this chain plays beats two, three and four; the next time equals
  // the bar time, so it stops and BarClick starts a new one.
  if (next < schedule.NextBarTime()) ScheduleClick(&BeatClick, next, beatClick.Address(), clickObject);
}

}  // namespace orvandel
