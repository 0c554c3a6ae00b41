#include "song/event_order.h"

#include <algorithm>
#include <cstring>

#include "host/mem/bytes.h"
#include "song/cell_walk.h"
#include "song/edit_lock.h"
#include "song/launch_record.h"
#include "song/sequences.h"

namespace orvandel {
namespace {

int16_t descendingData = 0;
bool moved = false;

constexpr uint32_t kRotationPiece = 360;  // 60 cells
constexpr uint32_t kPendingLengthMask = 0x800000FFu;
constexpr uint32_t kPendingLengthWord = 0x80000081u;
constexpr int32_t kShortestOpenNote = 0x3B00;
constexpr int32_t kOpenNoteLength = 0x3C00;  // 60 ticks
constexpr uint8_t kNoRelease = 128;

bool IsProgramChange(uint8_t status) { return (status & 0xF0) == 0xC0; }

// The stored track word of a Launch (bytes 14-15), when the event holds
// them inside the list's extent.
bool LaunchTrackWord(const CellSpan& span, Ptr32 event, int16_t* word) {
  if (CountEventCellsIn(span, event) * kEventCellSize < LaunchRef::kBytesThroughTrackWord) return false;
  *word = LaunchRef(event).TrackWord();
  return true;
}

// The first cell of the event in front of `cell`, not before `start`.
Ptr32 PreviousEvent(Ptr32 start, Ptr32 cell) {
  if (cell <= start) return start;
  Ptr32 c = cell - kEventCellSize;
  while (c > start && IsContinuationWord(CellWord(c))) c -= kEventCellSize;
  return c;
}

// The end of the event at `cell`: behind its last continuation cell.
Ptr32 EventEnd(const CellSpan& span, Ptr32 cell) {
  return cell + static_cast<uint32_t>(CountEventCellsIn(span, cell)) * kEventCellSize;
}

// Rotates [a, m) behind [m, e), carrying the left part in pieces of at most
// kRotationPiece bytes taken from its end.
void RotateLeftPartBehind(Ptr32 a, Ptr32 m, Ptr32 e) {
  uint8_t piece[kRotationPiece];
  while (m > a) {
    uint32_t p = std::min<uint32_t>(kRotationPiece, m - a);
    std::memcpy(piece, host::HostPtr(m - p), p);
    std::memmove(host::HostPtr(m - p), host::HostPtr(m), e - m);
    std::memcpy(host::HostPtr(e - p), piece, p);
    m -= p;
    e -= p;
  }
}

}  // namespace

int16_t DescendingDataSwitch() { return descendingData; }
void SetDescendingDataSwitch(int16_t value) { descendingData = value; }
bool EventOrderMoved() { return moved; }
void ClearEventOrderMoved() { moved = false; }

Ptr32 FindEventAtOrAfter(Ptr32 first, int32_t position) {
  if (!first) return 0;
  if (position >= static_cast<int32_t>(kEndMarkerThreshold)) position = 0x7EFFFFFF;
  CellSpan span = ListSpan(first);
  for (Ptr32 c = first; span.Holds(c); c += kEventCellSize) {
    if (static_cast<int32_t>(CellWord(c)) >= position) return c;
  }
  return 0;
}

namespace {

// EventsInOrder given the events' first words.
bool WordsInOrder(const CellSpan& span, Ptr32 prev, uint32_t prevWord, Ptr32 cur, uint32_t curWord) {
  int32_t p = static_cast<int32_t>(prevWord);
  int32_t c = static_cast<int32_t>(curWord);
  uint8_t ps = StatusOfWord(static_cast<uint32_t>(p));
  uint8_t cs = StatusOfWord(static_cast<uint32_t>(c));
  if (c > p) return PositionOfWord(static_cast<uint32_t>(c)) >= p || !IsProgramChange(cs) || IsProgramChange(ps);
  if (c < p) {
    return PositionOfWord(static_cast<uint32_t>(c)) == PositionOfWord(static_cast<uint32_t>(p)) && cs != 0 &&
           IsProgramChange(ps) && !IsProgramChange(cs);
  }
  uint8_t pd = Data1OfWord(CellData(prev));
  uint8_t cd = Data1OfWord(CellData(cur));
  if ((ps & 0xF0) == kStatusLaunch) {
    int16_t pt = 0;
    int16_t ct = 0;
    // By the stored (inverted) track word: ascending tracks.  Compared
    // whenever both words are there, not only when prev's is negative, so
    // that the rule is an order and the sort ends for any track word a file
    // brings.
    if (LaunchTrackWord(span, prev, &pt) && LaunchTrackWord(span, cur, &ct)) return pt >= ct;
  } else if ((ps & 0xF0) == 0xB0) {
    if (pd < 64 && cd < 64) return pd <= cd;
    return pd >= cd;
  }
  return descendingData ? pd >= cd : pd <= cd;
}

}  // namespace

bool EventsInOrder(const CellSpan& span, Ptr32 prev, Ptr32 cur) {
  return WordsInOrder(span, prev, CellWord(prev), cur, CellWord(cur));
}

namespace {

// MoveEventBefore inside a known extent; `start` is the list's first event.
Ptr32 MoveEventBeforeIn(const CellSpan& span, Ptr32 start, Ptr32 event) {
  if (!span.Holds(event) || event <= start) return 0;
  Ptr32 prev = PreviousEvent(start, event);
  RotateLeftPartBehind(prev, event, EventEnd(span, event));
  return prev;
}

}  // namespace

Ptr32 MoveEventBefore(Ptr32 first, Ptr32 event) {
  CellSpan span = ListSpan(first);
  if (!span.Holds(first)) return 0;
  return MoveEventBeforeIn(span, SkipContinuations(span, first), event);
}

Ptr32 RestoreEventOrder(Ptr32 first, Ptr32 tracked) {
  moved = false;
  if (!first) return tracked;
  // The whole walk is inside the edit lock: the engine reads the cells it
  // plays, and the order is read and changed only while it is kept out of
  // the song.  Moved events have it rebuild its play nodes.
  dirty();
  CellSpan span = ListSpan(first);
  Ptr32 start = SkipContinuations(span, first);
  if (IsListEnd(span, start)) {
    EndSongEditQuiet();
    return tracked;
  }
  uint32_t trackedWord = tracked ? CellWord(tracked) : 0;
  uint16_t trackedData = tracked ? CellData(tracked) : 0;
  bool locked = false;
  Ptr32 prev = start;
  Ptr32 cur = NextEvent(span, prev);
  // The pairs in order are passed over with the cells read in place (most
  // lists are in order: an import checks every sequence it made), from
  // `from` up to the next pair out of order, which the sort then moves.
  // False when the cells cannot be read so: the pairs are then stepped
  // through one by one.
  auto skipInOrder = [&](Ptr32 from) {
    Ptr32 before = 0;
    uint32_t beforeWord = 0;
    Ptr32 outOfOrder = 0;
    if (!ForEachEventInPlace(CellSpan{from, span.end}, [&](Ptr32 c, uint32_t word, int) {
          // WordsInOrder's first answer inline: a later position is in
          // order (the pairs of most lists).
          const bool later = static_cast<int32_t>(word) > static_cast<int32_t>(beforeWord) &&
                             PositionOfWord(word) >= static_cast<int32_t>(beforeWord);
          if (before && !later && !WordsInOrder(span, before, beforeWord, c, word)) {
            outOfOrder = c;
            return false;
          }
          before = c;
          beforeWord = word;
          return true;
        }))
      return false;
    prev = outOfOrder ? before : from;
    cur = outOfOrder ? outOfOrder : span.end;
    return true;
  };
  bool inPlace = skipInOrder(start);
  while (!IsListEnd(span, cur)) {
    if (EventsInOrder(span, prev, cur)) {
      if (inPlace && skipInOrder(prev)) continue;
      inPlace = false;
      prev = cur;
      cur = NextEvent(span, cur);
      continue;
    }
    if (!locked) {
      locked = true;
      moved = true;
    }
    Ptr32 at = MoveEventBeforeIn(span, start, cur);
    if (!at) break;  // cannot happen for a first cell behind the start
    if (at == start) {
      prev = at;
      cur = NextEvent(span, at);
    } else {
      prev = PreviousEvent(start, at);
      cur = at;
    }
  }
  Ptr32 found = 0;
  if (tracked) {
    for (Ptr32 c = start; !IsListEnd(span, c); c = NextEvent(span, c)) {
      if (CellWord(c) == trackedWord && CellData(c) == trackedData) {
        found = c;
        break;
      }
    }
  }
  if (locked) EndSongEdit();
  else EndSongEditQuiet();
  return found;
}

void RestoreEventOrder(SongListId list, int32_t item) {
  RestoreEventOrder(ListItemEvents(CurrentSong(), list, item), Ptr32{0});
}

void RestoreSequenceEventOrder(int32_t sequence) { RestoreEventOrder(SeqEvents(sequence), Ptr32{0}); }

Ptr32 FindNoteOff(Ptr32 note) {
  if (!note) return 0;
  CellSpan span = ListSpan(note);
  if (!span.Holds(note)) return 0;
  uint8_t status = CellStatus(note);
  uint8_t key = Data1OfWord(CellData(note));
  uint8_t off = static_cast<uint8_t>(0x80 | (status & 0x0F));
  for (Ptr32 c = NextEvent(span, note); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint16_t data = CellData(c);
    if (Data1OfWord(data) != key) continue;
    uint8_t s = CellStatus(c);
    if (s == off || (s == status && (data & 0x7F) == 0)) return c;
  }
  return 0;
}

Ptr32 PairNoteOffs(int32_t sequence, int32_t endPosition) {
  Ptr32 first = SeqEventsRaw(sequence);
  CellSpan span = ListSpan(first);
  if (!span.Holds(first)) return 0;
  dirty();
  // 1. Pending lengths.
  for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint32_t word = CellWord(c);
    if ((word & 0xF0) != 0x90 || (CellData(c) & 0x7F) == 0) continue;
    Ptr32 next = c + kEventCellSize;
    if (!span.Holds(next) || (CellWord(next) & kPendingLengthMask) != kPendingLengthWord) continue;
    int32_t length;
    uint8_t release = kNoRelease;
    if (Ptr32 end = FindNoteOff(c)) {
      length = std::max(PositionOfWord(CellWord(end)) - PositionOfWord(word), kMinNoteLength);
      if ((CellStatus(end) & 0xF0) == 0x80) release = static_cast<uint8_t>(CellData(end) & 0x7F);
    } else {
      int64_t open = (int64_t{endPosition} - PositionOfWord(word)) & ~int64_t{0xFF};
      length = open <= kShortestOpenNote ? kOpenNoteLength : static_cast<int32_t>(std::min<int64_t>(open, kMaxEventPosition));
    }
    SetCellWord(next, MakeNoteLengthCell(length, release));
    SetCellData(next, 0);
  }
  // 2. Stray continuation cells at the start of the list.
  for (Ptr32 c = first; span.Holds(c) && IsContinuationWord(CellWord(c)); c += kEventCellSize) MarkEventDeleted(c);
  // 3. Note-offs and velocity-0 note-ons; SysEx closing cells without bytes.
  for (Ptr32 c = first; !IsListEnd(span, c); c = NextEvent(span, c)) {
    uint8_t s = CellStatus(c);
    if ((s & 0xF0) == 0x80 || ((s & 0xF0) == 0x90 && (CellData(c) & 0x7F) == 0)) {
      EventCellRef(c).MarkDeleted();
      continue;
    }
    if (s != kStatusSysEx) continue;
    int cells = CountEventCellsIn(span, c);
    if (cells < 3) continue;
    EventCellRef last(c + static_cast<uint32_t>(cells - 1) * kEventCellSize);
    EventCellRef before(last.Address() - kEventCellSize);
    if (last.Byte(5) == 0x80 && (last.Byte(4) & 0x80) && IsContinuationWord(before.Word())) {
      last.MarkDeleted();
      before.SetByte(4, static_cast<uint8_t>(before.Byte(4) | 0x80));
    }
  }
  EndSongEdit();
  return ListEndMarker(span);
}

}  // namespace orvandel
