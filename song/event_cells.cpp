#include "song/event_cells.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "host/mem/address_space.h"
#include "song/edit_lock.h"
#include "song/launch_record.h"
#include "song/song_memory.h"

namespace orvandel {
namespace {

constexpr const char* kKindNames[16] = {
    " Unused ", " CYCLE  ", " LAUNCH ", " Pseudo3", " P_FLAG ", " Pseudo5", " TRUMETA", " Meta   ",
    " ------ ", "  Note  ", " P-Press", " Control", " Program", " C-Press", " PitchBd", " SysEx  ",
};

// A song whose layout fields can be trusted enough to bound a read: one
// that passes the layout check.
bool UsableSong(SongPtr song) { return SongLayoutSound(song); }

CellSpan OneCell(Ptr32 list) {
  if (!list || !host::InSpace(list, kEventCellSize)) return {list, list};
  return {list, list + kEventCellSize};
}

}  // namespace


const char* EventKindName(uint8_t status) { return kKindNames[status >> 4]; }

int FixedCellCount(uint8_t status, uint16_t data) {
  switch (status >> 4) {
    case 0x1:
      return 3;
    case 0x2:
      return 4;
    case 0x6:
      return Data1OfWord(data) == kTempoData1 ? 3 : 0;
    case 0x9:
      return Data2OfWord(data) == 0 ? 1 : 2;
    case 0x7:
    case 0x8:
    case 0xA:
    case 0xB:
    case 0xC:
    case 0xD:
    case 0xE:
      return 1;
    default:
      return 0;
  }
}

// ---- Spans and walks ----

CellSpan ListSpanIn(SongPtr song, Ptr32 list) {
  if (!list) return {0, 0};
  // A list inside a song that fails the layout check is not walked.
  if (IsSong(song) && !UsableSong(song) && InSongBlock(song, list, 0)) return {list, list};
  if (!UsableSong(song) || !InSongBlock(song, list, kEventCellSize)) return OneCell(list);
  // Up to the next item above the list, but never past the end marker of
  // the record area (recvec) or the block.
  Ptr32 end = RecvecOf(song) + kEventCellSize;
  Ptr32 next = NextObjectAddressIn(song, list);
  if (next > list && next < end) end = next;
  Ptr32 limit = BlockLimitOf(song);
  if (end > limit) end = limit;
  if (end <= list) return {list, list};
  uint32_t cells = (end - list) / kEventCellSize;
  return {list, list + cells * kEventCellSize};
}

CellSpan ListSpan(Ptr32 list) {
  for (SongPtr song : {CurrentSong(), ActiveSong(), PlayingSong()}) {
    if (IsSong(song) && InSongBlock(song, list, kEventCellSize)) return ListSpanIn(song, list);
  }
  return OneCell(list);
}

CellSpan TemplateSpan(Ptr32 event) {
  if (!event || !host::InSpace(event, kEventCellSize)) return {event, event};
  for (SongPtr song : {CurrentSong(), ActiveSong(), PlayingSong()}) {
    if (IsSong(song) && InSongBlock(song, event, kEventCellSize)) return ListSpanIn(song, event);
  }
  // Outside the songs nothing bounds the run but the space.  A copy must
  // fit into the current song, so the walk reads one cell more than that
  // song has room for: a longer run then fails its insertion for want of
  // memory instead of being cut short.
  uint64_t cells = 1;
  SongPtr current = CurrentSong();
  if (SongLayoutSound(current)) {
    int64_t room = int64_t{BlockEndOf(current)} - RecvecOf(current) - kInsertHeadroom;
    if (room > 0) cells += static_cast<uint64_t>(room) / kEventCellSize;
  }
  uint64_t inSpace = (uint64_t{host::kSpaceEnd} - event) / kEventCellSize;
  if (cells > inSpace) cells = inSpace;
  return {event, event + static_cast<uint32_t>(cells) * kEventCellSize};
}

Ptr32 ListEndMarker(const CellSpan& span) {
  // A span inside the space is read in place (lists run to millions of
  // cells); any other is read cell by cell as before.
  if (span.end > span.begin && (span.end - span.begin) % kEventCellSize == 0 &&
      host::InSpace(span.begin, span.end - span.begin)) {
    uint8_t* cells = host::HostPtr(span.begin);
    uint32_t count = (span.end - span.begin) / kEventCellSize;
    for (uint32_t i = 0; i < count; ++i) {
      if (IsEndWord(EventCellImageRef(cells + size_t{i} * kEventCellSize).Word())) return span.begin + i * kEventCellSize;
    }
    return 0;
  }
  for (Ptr32 cell = span.begin; cell < span.end; cell += kEventCellSize) {
    if (IsEndWord(CellWord(cell))) return cell;
  }
  return 0;
}

// ---- Accessors ----

int CountEventCells(Ptr32 event) {
  CellSpan span = ListSpan(event);
  return CountEventCellsIn(span, event);
}

int32_t ListBytes(Ptr32 list) {
  CellSpan span = ListSpan(list);
  Ptr32 cell = span.begin;
  while (span.Holds(cell) && !IsEndWord(CellWord(cell))) cell += kEventCellSize;
  return static_cast<int32_t>(cell - span.begin);
}

int32_t SelectedBytes(Ptr32 list) {
  CellSpan span = ListSpan(list);
  int32_t bytes = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c);) {
    Ptr32 next = NextEvent(span, c);
    if (IsCellSelected(c)) bytes += static_cast<int32_t>(next - c);
    c = next;
  }
  return bytes;
}

int32_t CountSelected(Ptr32 list) {
  CellSpan span = ListSpan(list);
  int32_t count = 0;
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (IsCellSelected(c)) ++count;
  }
  return count;
}

int32_t FirstSelectedPos(Ptr32 list) {
  CellSpan span = ListSpan(list);
  for (Ptr32 c = SkipContinuations(span, list); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (IsCellSelected(c)) return PositionOfWord(CellWord(c));
  }
  return kPositionBar1;
}

int32_t GetLaunchSequence(Ptr32 event) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  return launch ? launch.Sequence() : -1;
}

Ptr32 SetLaunchSequence(Ptr32 event, int32_t sequence) {
  LaunchRef launch = LaunchRef::IfLaunch(event);
  if (!launch) return 0;
  launch.SetSequence(sequence);
  return event;
}

uint32_t ShiftedWord(uint32_t word, int32_t offset) {
  int64_t position = int64_t{PositionOfWord(word)} + (offset & ~0xFF);
  if (position > kMaxEventPosition) position = kMaxEventPosition;
  if (position < 0) position = kMinShiftedPosition;
  return static_cast<uint32_t>(position) | (word & 0xFFu);
}

int32_t ShiftEvent(Ptr32 event, int32_t offset) {
  EventCellRef cell(event);
  uint32_t word = ShiftedWord(cell.Word(), offset);
  cell.SetWord(word);
  return PositionOfWord(word);
}

// ---- Attribute cells ----

Ptr32 FindEventPart(Ptr32 event, uint8_t kind) {
  CellSpan span = ListSpan(event);
  EventCellRef first(event);
  if (!span.Holds(event) || IsEndWord(first.Word())) return 0;
  int fixed = FixedCellCount(first.Status(), first.Data());
  if (fixed == 0) return 0;
  Ptr32 end = NextEvent(span, event);
  for (Ptr32 cell = event + static_cast<uint32_t>(fixed) * kEventCellSize; cell < end; cell += kEventCellSize) {
    if (EventCellRef(cell).KindByte() == kind) return cell;
  }
  return 0;
}

bool DeleteEventPart(Ptr32 event, uint8_t kind) {
  Ptr32 part = FindEventPart(event, kind);
  if (!part) return false;
  dirty();
  int result = ins(part, -static_cast<int32_t>(kEventCellSize));
  EndSongEdit();
  return result == 0;
}

// ---- Tempo ----

Ptr32 MakeTempoEvent(Ptr32 cell, int32_t position, uint32_t time, int32_t tempo, uint16_t timeCellData) {
  EventCellRef first(cell);
  first.Set((static_cast<uint32_t>(position) & 0x7FFFFF00u) | kStatusTempo, static_cast<uint16_t>(kTempoData1 << 8));
  first.Next(1).Set(time | kContinuationBit, timeCellData);
  first.Next(2).Set(static_cast<uint32_t>(tempo) | kContinuationBit, 0);
  return first.Next(3).Address();
}

// ---- SysEx ----

std::vector<uint8_t> PackSysEx(int32_t position, const std::vector<uint8_t>& bytes) {
  // The stored stream is the message followed by the F7, stored as 0.  The
  // first cell takes two bytes of it, every continuation cell six.  An F7
  // that would fall first in a new cell is not stored: the end mark then
  // goes to the cell before.
  const size_t n = bytes.size();
  auto at = [&](size_t i) -> uint8_t { return i < n ? static_cast<uint8_t>(bytes[i] & 0x7F) : 0; };
  size_t rest = n > 2 ? n - 2 : 0;
  size_t continuation = (rest + 5) / 6;  // cells holding data bytes
  std::vector<uint8_t> out((1 + continuation) * kEventCellSize, 0);
  EventCellImageRef first(out.data());
  uint16_t data = static_cast<uint16_t>((at(0) << 8) | at(1));
  if (continuation == 0) data |= 0x80;  // the message ends in the first cell
  first.Set((static_cast<uint32_t>(position) & 0x7FFFFF00u) | kStatusSysEx, data);
  for (size_t c = 0; c < continuation; ++c) {
    EventCellImageRef cell = first.Next(static_cast<uint32_t>(1 + c));
    size_t base = 2 + c * 6;
    size_t count = std::min<size_t>(6, n - base);
    for (size_t k = 0; k < count; ++k) cell.SetByte(static_cast<uint32_t>(k), at(base + k));
    cell.SetByte(3, cell.Byte(3) | 0x80);  // continuation flag
    if (c + 1 == continuation) {
      cell.SetByte(4, cell.Byte(4) | 0x80);  // end of the message
      if (count < 6) cell.SetByte(5, static_cast<uint8_t>(count | 0x80));
    }
  }
  return out;
}

bool UnpackSysEx(const CellSpan& span, Ptr32 event, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (!span.Holds(event) || CellStatus(event) != kStatusSysEx || IsContinuationWord(CellWord(event))) return false;
  // The first cell always holds two bytes, data byte 1 and data byte 2:
  // the recorder stores the first two bytes there and the player sends both.
  EventCellRef first(event);
  bytes = {static_cast<uint8_t>(first.Byte(5) & 0x7F), static_cast<uint8_t>(first.Byte(4) & 0x7F)};
  Ptr32 end = NextEvent(span, event);
  if (end == event + kEventCellSize) return (first.Byte(4) & 0x80) != 0;
  // Every continuation cell holds six bytes, or the count in its byte 5
  // when that byte has bit 7 set (0 in the recorder's closing cell).  The
  // end mark of the last cell tells whether the message was complete.
  bool ended = false;
  for (Ptr32 cell = event + kEventCellSize; cell < end; cell += kEventCellSize) {
    EventCellRef c(cell);
    uint32_t count = 6;
    if (c.Byte(5) & 0x80) {
      count = c.Byte(5) & 0x7Fu;
      if (count > 5) return false;  // byte 5 cannot be a count and a data byte
    }
    for (uint32_t k = 0; k < count; ++k) bytes.push_back(static_cast<uint8_t>(c.Byte(k) & 0x7F));
    ended = (c.Byte(4) & 0x80) != 0;
  }
  return ended;
}

}  // namespace orvandel
