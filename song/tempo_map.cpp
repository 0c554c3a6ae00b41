/*
 * Looks up the tempo event in force at a position or a real time, and converts between the two by
 * running on from that event at its tempo. Position lookups go through FindEventAtPosition and
 * time lookups through FindTempoEventAtTime; both paths end in the default event when no usable
 * tempo event is found. The last tempo and the two time bounds are separate relaxed atomics, so a
 * reader may see a new lower bound beside an old upper one.
 */
#include "song/tempo_map.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "song/event_cell.h"
#include "song/event_cells.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int32_t kLastSearchPosition = 0x7EFFFFFF;
// Shifted left by 8 this is kBeyondLastPosition, so the limit in RealTimeToPosition and the one in
// FindEventAtPosition agree.
constexpr int32_t kMaxTicks = 0x7F0000;
constexpr int32_t kBeyondLastPosition = 0x7F000000;

std::atomic<int32_t> lastTempo{kDefaultTempo};
std::atomic<int32_t> lowestRealTime{INT32_MIN};
std::atomic<int32_t> highestRealTime{INT32_MAX};

int32_t Low31(uint32_t word) { return static_cast<int32_t>(word & ~kContinuationBit); }

// The fields of a tempo event known to be readable.
TempoEvent ReadTempoEvent(Ptr32 cell) {
  EventCellRef first(cell);
  return TempoEvent{cell, PositionOfWord(first.Word()), Low31(first.Next(1).Word()), Low31(first.Next(2).Word())};
}

// The events of item 0 of the song's tempo list, 0 when it has none.
Ptr32 SongTempoEvents(SongPtr song) {
  if (!IsSong(song)) return 0;
  Ptr32 header = GetSongItem(song, kTempoList, 0);
  if (!header || header == NullObjectOf(song)) return 0;
  if (!InSongBlock(song, header, MSEQ)) return 0;
  Ptr32 events = SequenceRef(header).Events();
  return InSongBlock(song, events, kEventCellSize) ? events : 0;
}

}  // namespace

TempoEvent DefaultTempoEvent(SongPtr song) {
  int32_t tempo = IsSong(song) ? SongHeaderRef(song).Tempo() : kDefaultTempo;
  return TempoEvent{0, kPositionBar1, 0, tempo & 0x7FFFFFFF};
}

bool IsTempoEventCell(Ptr32 cell) {
  if (!cell) return false;
  CellSpan span = ListSpan(cell);
  // All three cells must fit in the extent before the second and third are read; a tempo event cut
  // off by the end counts as none.
  if (!span.Holds(cell) || cell + 3 * kEventCellSize > span.end) return false;
  EventCellRef first(cell);
  uint32_t word = first.Word();
  if (IsContinuationWord(word) || StatusOfWord(word) != kStatusTempo) return false;
  if ((Data1OfWord(first.Data()) & 0x7F) != kTempoData1) return false;
  return IsContinuationWord(first.Next(1).Word()) && IsContinuationWord(first.Next(2).Word());
}

Ptr32 FindEventAtPosition(Ptr32 events, int32_t position) {
  if (!events) return 0;
  if (position >= kBeyondLastPosition) position = kLastSearchPosition;
  CellSpan span = ListSpan(events);
  if (!span.Holds(events)) return events;
  // Whole words are compared, status byte included, so an event exactly at the position does not
  // count as below it: a tempo event at 0xF0000 has the word 0xF0060 and is found only by a search
  // from 0xF0061 on, unless it is the list's first.
  if (static_cast<int32_t>(CellWord(events)) >= position) return events;
  // The last first cell whose word lies below the position; continuation
  // cells (negative words) never stop the walk.
  Ptr32 last = events;
  for (Ptr32 cell = events; cell < span.end; cell += kEventCellSize) {
    int32_t word = static_cast<int32_t>(CellWord(cell));
    if (word >= position) break;
    if (word >= 0) last = cell;
  }
  return last;
}

TempoEvent FindTempoEventAtTime(Ptr32 events, int32_t frameTime, SongPtr song) {
  TempoEvent fallback = DefaultTempoEvent(song);
  if (!events) return fallback;
  CellSpan span = ListSpan(events);
  Ptr32 first = SkipContinuations(span, events);
  if (IsListEnd(span, first) || !IsTempoEventCell(first)) return fallback;
  TempoEvent current = ReadTempoEvent(first);
  // A time before the first event also gets that event, so the caller's span turns negative and
  // runs back from it.
  if (current.frameTime >= frameTime) return current;
  for (Ptr32 next = NextEvent(span, first); !IsListEnd(span, next); next = NextEvent(span, next)) {
    // An event of another kind met on the way gives the default tempo, whereas the sync reference
    // check skips such events.
    if (!IsTempoEventCell(next)) return fallback;
    TempoEvent e = ReadTempoEvent(next);
    if (e.frameTime > frameTime) break;
    current = e;
  }
  return current;
}

TempoEvent TempoAt(int32_t position, SongPtr song) {
  Ptr32 cell = FindEventAtPosition(SongTempoEvents(song), position);
  if (IsTempoEventCell(cell)) return ReadTempoEvent(cell);
  return DefaultTempoEvent(song);
}

TempoEvent TempoEventAt(int32_t position) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return DefaultTempoEvent(0);
  return TempoAt(position, song);
}

int32_t TempoAtPosition(int32_t position) {
  int32_t tempo = TempoEventAt(position).tempo;
  lastTempo.store(tempo, std::memory_order_relaxed);
  return tempo;
}

int32_t LastTempo() { return lastTempo.load(std::memory_order_relaxed); }

uint32_t PositionToTime(int32_t position) {
  TempoEvent e = TempoEventAt(position);
  // When the position lies before the whole list, the event found lies after it and the ticks are
  // negative.
  int32_t ticks = static_cast<int32_t>((int64_t{position} - e.position) >> 8);
  return static_cast<uint32_t>(e.frameTime + TicksToRealTime(ticks, e.tempo, CurrentSong()));
}

void SetRealTimeRange(int32_t lowest, int32_t highest) {
  lowestRealTime.store(lowest, std::memory_order_relaxed);
  highestRealTime.store(highest, std::memory_order_relaxed);
}
int32_t LowestRealTime() { return lowestRealTime.load(std::memory_order_relaxed); }
int32_t HighestRealTime() { return highestRealTime.load(std::memory_order_relaxed); }

int32_t RealTimeToPosition(int32_t frameTime, SongPtr song) {
  if (song && song == PlayingSong()) {
    if (frameTime < LowestRealTime()) return kMinShiftedPosition;
    if (frameTime > HighestRealTime()) return kMaxEventPosition;
  }
  TempoEvent e = FindTempoEventAtTime(SongTempoEvents(song), frameTime, song);
  // RealTimeToTicks in 64 bits: a time far from the event saturates
  // instead of overflowing MulDiv into -1.
  int64_t span = int64_t{frameTime} - e.frameTime;
  int64_t divisor = SongSmpteFormat(song).fps50000;
  int64_t product = span * 2 * e.tempo;
  int64_t quotient = (product >= 0 ? product + divisor / 2 : product - divisor / 2) / divisor;
  // The quotient is twice the tick count, halved here with halves going up: 5 gives (5 + 1) >> 1 =
  // 3, and 4 gives 2.
  int64_t ticks = ((quotient + 1) >> 1) + (e.position >> 8);
  if (ticks >= kMaxTicks) return kBeyondLastPosition;
  if (ticks < 1) ticks = 1;
  return static_cast<int32_t>(ticks << 8);
}

int32_t RealTimeToPos(int32_t frameTime) { return RealTimeToPosition(frameTime, CurrentSong()); }

}  // namespace orvandel
