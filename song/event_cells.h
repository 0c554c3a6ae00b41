// Event cells: the 6-byte unit of every event list, the event kinds and the
// number of cells each kind takes, the layouts of the multi-cell kinds
// (note length and attribute cells, tempo cells, SysEx packing) and the
// bounded walk over a list.
//
// Cell layout (little-endian): a 32-bit word of status (bits 0-7),
// position (bits 8-30) and continuation bit 31, then a 16-bit data word
// (data byte 2 in bits 0-7, data byte 1 in bits 8-14, bit 15 selected).
// A first cell whose word is at or above 0x7F000000 ends the list.
//
// Event lists live inside song blocks, which are outside input (song files
// reach them): every walk here stops at the end marker, at the end of the
// item the list belongs to, or at the end of the block, whichever comes
// first, and never reads past it.
#pragma once

#include <cstdint>
#include <vector>

#include "song/event_cell.h"
#include "song/song_block.h"

namespace orvandel {

// ---- Cell words ----
inline constexpr int32_t kMaxEventPosition = 0x7EF10000;
inline constexpr int32_t kMinShiftedPosition = 0xF0000;
inline constexpr int32_t kMinNoteLength = 256;
inline constexpr int32_t kDefaultNoteLength = 61440;  // a sixteenth note
inline constexpr uint8_t kNoReleaseVelocity = 0x80;
inline constexpr uint32_t kDefaultNoteLengthCell = 0xFFFF1080u;  // -61440 with release 0x80
inline constexpr uint8_t kSkippedNoteMark = 0xFE;
inline constexpr int32_t kPlaceholderLaunchLength = 0xF0000;  // one 4/4 bar
inline constexpr uint8_t kStatusLaunch = 0x20;
inline constexpr uint8_t kStatusPlaceholderLaunch = 0x24;
inline constexpr uint8_t kStatusTempo = 0x60;
inline constexpr uint8_t kTempoData1 = 0x7F;
inline constexpr uint8_t kStatusSysEx = 0xF0;

inline bool IsContinuationWord(uint32_t word) { return (word & kContinuationBit) != 0; }
inline bool IsEndWord(uint32_t word) { return !IsContinuationWord(word) && word >= 0x7F000000u; }
// The length cell of a note that has no length (the editors draw no bar
// for it and a lane takes no value from it).
inline constexpr uint32_t kNoLengthCell = 0x800000FEu;
inline uint8_t StatusOfWord(uint32_t word) { return static_cast<uint8_t>(word); }
inline int32_t PositionOfWord(uint32_t word) { return static_cast<int32_t>(word & 0x7FFFFF00u); }
inline uint8_t Data1OfWord(uint16_t data) { return static_cast<uint8_t>((data >> 8) & 0x7F); }
inline uint8_t Data2OfWord(uint16_t data) { return static_cast<uint8_t>(data); }

// Cell fields at an address of the 32-bit space: a façade of the cell view
// (song/event_cell.h), which alone knows the cell's layout; each of these
// calls the view's accessor of the same meaning.  Inline: every walk over
// a list reads its cells through them.
inline uint32_t CellWord(Ptr32 cell) { return EventCellRef(cell).Word(); }
inline uint16_t CellData(Ptr32 cell) { return EventCellRef(cell).Data(); }
inline uint8_t CellStatus(Ptr32 cell) { return EventCellRef(cell).Status(); }
inline void SetCellWord(Ptr32 cell, uint32_t word) { EventCellRef(cell).SetWord(word); }
inline void SetCellData(Ptr32 cell, uint16_t data) { EventCellRef(cell).SetData(data); }
inline bool IsCellSelected(Ptr32 cell) { return EventCellRef(cell).Selected(); }
inline void SetCellSelected(Ptr32 cell, bool selected) { EventCellRef(cell).SetSelected(selected); }
// Whether an event is Launch-kind (status nibble 0x20: Launches and their
// placeholders).
inline bool IsLaunchKindEvent(Ptr32 event) { return event && (CellStatus(event) & 0xF0) == kStatusLaunch; }

// ---- Event kinds ----
// The 8-character label the editors show for a status byte's high nibble
// (" Unused ", " CYCLE  ", ... " SysEx  ").
const char* EventKindName(uint8_t status);
// The fixed cell count of a kind by its status byte and data byte 1
// (0 = variable: the first cell and every continuation cell behind it).
// A note with velocity 0 is a note-off in one cell; a 0x6n event with data
// byte 1 0x7F is a tempo event of 3 cells.
int FixedCellCount(uint8_t status, uint16_t data);

// ---- The readable extent of a list ----
// Cells from `begin` that may be read, up to (not including) `end`; `end`
// lies on the cell grid of `begin`.
struct CellSpan {
  Ptr32 begin = 0;
  Ptr32 end = 0;
  bool Holds(Ptr32 cell) const { return cell >= begin && cell < end && (cell - begin) % 6 == 0; }
};
// The extent of the list whose cells start at `list` inside `song`: up to
// the next item above it, the record area's end marker or the block end.
// A list inside a song that fails the layout check (song_memory.h) is
// empty; a list outside the song (the shared empty list) may be read one
// cell.
CellSpan ListSpanIn(SongPtr song, Ptr32 list);
// The same for the current song, or for the active or playing song when
// the list lies in one of them.
CellSpan ListSpan(Ptr32 list);
// The extent of an event that is to be copied (a template): inside the
// current, active or playing song as ListSpan; outside them (a cell image
// the program built) as far as its continuation cells run, up to one cell
// more than the current song has room for and never past the address
// space, so that the whole event is read.
CellSpan TemplateSpan(Ptr32 event);

// The walk's steps are inline: the editors and the passes over a song run
// them over every event of large lists.
// Whether the cell ends a walk: it is not inside the span, or it is a first
// cell holding an end word.
inline bool IsListEnd(const CellSpan& span, Ptr32 cell) { return !span.Holds(cell) || IsEndWord(CellWord(cell)); }
// The first cell of the next event after the event at `cell` (skipping its
// continuation cells); the span's end when none is readable.  A walk loops
// `for (c = first; !IsListEnd(span, c); c = NextEvent(span, c))`.
inline Ptr32 NextEvent(const CellSpan& span, Ptr32 cell) {
  if (!span.Holds(cell)) return span.end;
  cell += kEventCellSize;
  while (cell < span.end && IsContinuationWord(CellWord(cell))) cell += kEventCellSize;
  return cell;
}
// The first non-continuation cell at or after `cell` (lists may begin with
// stray continuation cells).
inline Ptr32 SkipContinuations(const CellSpan& span, Ptr32 cell) {
  if (!span.Holds(cell)) return span.end;
  while (cell < span.end && IsContinuationWord(CellWord(cell))) cell += kEventCellSize;
  return cell;
}
// The end marker of a list (the first first-cell end word), 0 when the list
// has none inside its span.
Ptr32 ListEndMarker(const CellSpan& span);

// ---- Accessors ----
// The cells of the event at `cell`: the first cell and every continuation
// cell behind it (bounded by the current song's extent of its list).
int CountEventCells(Ptr32 event);
inline int CountEventCellsIn(const CellSpan& span, Ptr32 event) {
  if (!span.Holds(event)) return 0;
  return static_cast<int>((NextEvent(span, event) - event) / kEventCellSize);
}
// Bytes of a list up to (not including) its end marker.
int32_t ListBytes(Ptr32 list);
// Bytes of the selected events with their continuation cells.
int32_t SelectedBytes(Ptr32 list);
int32_t CountSelected(Ptr32 list);
// Position of the first selected event; 0x960000 when none.
int32_t FirstSelectedPos(Ptr32 list);
// The sequence number of a status-0x20 event; -1 for any other event.
int32_t GetLaunchSequence(Ptr32 event);
// Sets it on a status-0x20 event and answers the event; 0 otherwise.
Ptr32 SetLaunchSequence(Ptr32 event, int32_t sequence);
// Adds offset & ~0xFF to the event's position, keeping its status: above
// 0x7EF10000 (also on overflow) the result is 0x7EF10000, below 0 it is
// 0xF0000.  Answers the new position.
int32_t ShiftEvent(Ptr32 event, int32_t offset);
// The same on a first word.
uint32_t ShiftedWord(uint32_t word, int32_t offset);

// ---- Notes ----
// The length held by a note's length cell word (its negated position bits).
// Inline: imports and walks over every note read it.
inline int32_t NoteLengthOfCell(uint32_t lengthWord) {
  // The word is -(length) with its low byte replaced by the release byte.
  int64_t length = -int64_t{static_cast<int32_t>(lengthWord & 0xFFFFFF00u)};
  return static_cast<int32_t>(length < 0x7FFFFF00 ? length : 0x7FFFFF00);
}
// A length cell word for a length (clamped to 256 .. 0x7EF10000) and a
// release velocity byte.
inline uint32_t MakeNoteLengthCell(int32_t length, uint8_t release) {
  length = (length < kMinNoteLength ? kMinNoteLength : length > kMaxEventPosition ? kMaxEventPosition : length) & ~0xFF;
  uint32_t negated = static_cast<uint32_t>(-length);
  return (negated & 0xFFFFFF00u) | release | kContinuationBit;
}

// ---- Attribute cells ----
// The attribute cell of byte-3 kind `kind` (0x80 .. 0xBF) behind the fixed
// cells of an event; 0 for kinds with a variable cell count or none found.
Ptr32 FindEventPart(Ptr32 event, uint8_t kind);
// Removes that one cell through `ins` under the edit lock; whether it did.
bool DeleteEventPart(Ptr32 event, uint8_t kind);

// ---- Tempo events ----
// Writes the three cells of a tempo event at `cell`: position | 0x60 with
// data 0x7F00, 0x80000000 | time with the given data word, and
// 0x80000000 | tempo; answers the address behind the third cell.
Ptr32 MakeTempoEvent(Ptr32 cell, int32_t position, uint32_t time, int32_t tempo, uint16_t timeCellData);

// ---- SysEx ----
// The cells of a SysEx message (the bytes between F0 and F7, each 7-bit)
// at a position: the first cell holds the first two bytes (a shorter
// message is padded with zero bytes: the player always sends two), six more
// per continuation cell; bit 7 of byte 4 of the last cell marks the end and
// a last cell with fewer than six bytes holds its count | 0x80 in byte 5.
std::vector<uint8_t> PackSysEx(int32_t position, const std::vector<uint8_t>& bytes);
// The bytes of the SysEx event at `event` (bounded by `span`), read as the
// player sends them: the two bytes of the first cell, then from every
// continuation cell six bytes or the count its byte 5 holds with bit 7 set
// (a closing cell of the recorder holds none).  False when the event is no
// SysEx, a count exceeds five or the last cell lacks the end mark (an
// unfinished message).
bool UnpackSysEx(const CellSpan& span, Ptr32 event, std::vector<uint8_t>& bytes);

}  // namespace orvandel
