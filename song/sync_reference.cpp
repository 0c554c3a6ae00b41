#include "song/sync_reference.h"

#include <algorithm>

#include "host/mem/bytes.h"
#include "platform/alerts.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/event_value_changes.h"
#include "song/position_take_over.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/song_time_bounds.h"
#include "song/tempo_map.h"
#include "song/tempo_operations.h"
#include "song/time_conversion.h"

namespace orvandel {
namespace {

constexpr int32_t kMaxFrameTime = 0x7FFFFFFF;

// The three cells of one tempo event, read as the check uses them.
struct TempoCells {
  Ptr32 first = 0;
  int32_t position = 0;
  int32_t frameTime = 0;
  int32_t tempo = 0;
  uint8_t mark = 0;

  Ptr32 TimeCell() const { return first + kEventCellSize; }
  Ptr32 TempoCell() const { return first + 2 * kEventCellSize; }
};

TempoCells ReadTempoCells(Ptr32 cell) {
  TempoCells e;
  e.first = cell;
  e.position = PositionOfWord(CellWord(cell));
  e.frameTime = static_cast<int32_t>(CellWord(e.TimeCell()) & ~kContinuationBit);
  e.tempo = static_cast<int32_t>(CellWord(e.TempoCell()) & ~kContinuationBit);
  e.mark = static_cast<uint8_t>(CellData(e.TimeCell()));
  return e;
}

// What one check did, for the answer and for what follows the walk.
struct CheckState {
  bool changed = false;
  bool nonTempoCell = false;
  bool askResolution = false;
};

// Rewrites a continuation cell's value (31 bits, bit 31 kept set); notes a
// change only when the cell held another word.
void WriteValue(CheckState& s, Ptr32 cell, int32_t value) {
  const uint32_t word = static_cast<uint32_t>(value) | kContinuationBit;
  if (CellWord(cell) == word) return;
  SetCellWord(cell, word);
  s.changed = true;
}

void WriteMark(CheckState& s, TempoCells& e, uint8_t mark) {
  const uint16_t data = CellData(e.TimeCell());
  const uint16_t marked = static_cast<uint16_t>((data & 0xFF00u) | mark);
  e.mark = mark;
  if (data == marked) return;
  SetCellData(e.TimeCell(), marked);
  s.changed = true;
}

int32_t HoldFrameTime(int64_t time) { return static_cast<int32_t>(std::clamp<int64_t>(time, 0, kMaxFrameTime)); }

// The ticks from P to E (positions keep the tick in bits 8 and up); a list
// out of order gives no span rather than a negative one.
int32_t TicksBetween(const TempoCells& p, const TempoCells& e) {
  return static_cast<int32_t>(std::max<int64_t>(0, (int64_t{e.position} - p.position) >> 8));
}

// Derives P's tempo from the real times of P and E: E first moves to at
// least ticks / 64 real-time units after P, then the tempo is
// K x ticks / real-time difference rounded to nearest, K the constant with
// which ticks at a tempo become real time (real time = ticks x K / tempo).
void DeriveTempo(CheckState& s, TempoCells& p, TempoCells& e, int32_t ticks, int64_t k) {
  const int64_t least = ticks / 64;
  int64_t span = int64_t{e.frameTime} - p.frameTime;
  if (span < least) {
    e.frameTime = HoldFrameTime(int64_t{p.frameTime} + least);
    WriteValue(s, e.TimeCell(), e.frameTime);
    span = int64_t{e.frameTime} - p.frameTime;
  }
  int64_t tempo = kSyncReferenceTopTempo;
  if (span > 0) tempo = (k * ticks + span / 2) / span;
  tempo = std::clamp<int64_t>(tempo, kSyncReferenceLowestTempo, kMaxFrameTime);
  p.tempo = static_cast<int32_t>(tempo);
  WriteValue(s, p.TempoCell(), p.tempo);
}

// The walk over the list (under the edit lock).  Answers the lowest of
// `lowest` and the final tempos of the events after the first.
int32_t WalkTempoList(CheckState& s, Ptr32 events, int mark, int32_t songTempo, int32_t lowest, SongPtr song) {
  const int64_t k = SongSmpteFormat(song).fps50000;
  CellSpan span = ListSpan(events);
  TempoCells previous, beforeLast;
  int count = 0;
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsTempoEventCell(c)) {
      s.nonTempoCell = true;
      continue;
    }
    TempoCells e = ReadTempoCells(c);
    if (count++ > 0) {
      TempoCells& p = previous;
      const int32_t ticks = TicksBetween(p, e);
      bool derive = false;
      if (p.mark == kTempoMarkRecorded) {
        WriteMark(s, p, kTempoMarkResolved);
        s.askResolution = true;
        derive = true;
      } else {
        derive = mark == kValueTempoTime && IsCellSelected(e.first);
      }
      if (derive) DeriveTempo(s, p, e, ticks, k);
      e.frameTime = HoldFrameTime(int64_t{p.frameTime} + TicksToRealTime(ticks, p.tempo, song));
      WriteValue(s, e.TimeCell(), e.frameTime);
      // P's tempo is final now; that of the list's first event does not count.
      if (count > 2 && p.tempo > 0) lowest = std::min(lowest, p.tempo);
    }
    beforeLast = previous;
    previous = e;
  }
  if (count == 0) return lowest;
  TempoCells& last = previous;
  if (last.mark == kTempoMarkRecorded) {
    WriteMark(s, last, kTempoMarkResolved);
    last.tempo = count == 1 ? songTempo : beforeLast.tempo;
    WriteValue(s, last.TempoCell(), last.tempo);
  }
  if (count > 1 && last.tempo > 0) lowest = std::min(lowest, last.tempo);
  return lowest;
}

}  // namespace

int CheckSyncReference(SongListId list, int32_t item, int mark) {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  Ptr32 events = ItemEventList(list, item);
  if (!events) return 0;
  const bool songList = list == kTempoList && item == 0;
  SongHeaderRef header(song);
  const int32_t songTempo = header.Tempo();
  const int32_t oldLowest = SongHeaderRef(song).LowestTempo();
  if (songList) SongHeaderRef(song).SetLowestTempo(songTempo);

  CheckState s;
  dirty();
  const int32_t lowest = WalkTempoList(s, events, mark, songTempo, songTempo, song);
  if (songList) SongHeaderRef(song).SetLowestTempo(lowest);
  if (s.changed)
    EndSongEdit();
  else
    EndSongEditQuiet();

  if (s.nonTempoCell) Alert(1, "[1][Non Tempo-Event found|in Sync Reference][Exit]");
  if (s.askResolution && songList) ThinOutAfterTempoRecording();
  if (songList) {
    RequestPositionTakeOver(song);
    CacheSongTimeBounds(song);
    if (lowest != oldLowest) s.changed = true;
  }
  return s.changed ? 1 : 0;
}

}  // namespace orvandel
