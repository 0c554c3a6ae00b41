#include "score/edit/dragged_notes.h"

#include <algorithm>

#include "engine/engine_commands.h"
#include "platform/song_pointers.h"
#include "song/event_cells.h"
#include "song/launch_parameters.h"
#include "song/song_header.h"
#include "song/song_layout.h"

namespace orvandel {

namespace {

// A played copy and the end word behind it.
constexpr uint32_t kSlotBytes = 3 * kEventCellSize;
// All position bits of a length cell: the engine schedules no end.
constexpr uint32_t kLengthPositionBits = 0x7FFFFF00u;
// The position the first unplayed copy takes so that playing stops there.
constexpr uint32_t kLaterPosition = 0x100;
constexpr int kSentLog = 256;

struct Sounding {
  host::Addr32 slots = 0;  // kMaxDraggedNotes played copies, owned
  int count = 0;
  int32_t object = 0;
  PlayedNote sent[kSentLog];
  int sentCount = 0;
};

DraggedNoteList g_list;
Sounding g_sounding;

host::Addr32 ListCell(int index) { return g_list.cells + static_cast<uint32_t>(index) * kEventCellSize; }
host::Addr32 Slot(int index) { return g_sounding.slots + static_cast<uint32_t>(index) * kSlotBytes; }

host::Addr32 EnsureSlots() {
  if (!g_sounding.slots) g_sounding.slots = host::SpaceAlloc(kMaxDraggedNotes * kSlotBytes, true);
  return g_sounding.slots;
}

// The first other copy carries a later position while the others are to
// stay silent.
void MarkOthers(bool play) {
  if (g_list.others == 0) return;
  const host::Addr32 first = ListCell(2 * (g_list.count - g_list.others));
  const uint32_t word = CellWord(first);
  SetCellWord(first, (word & 0xFF) | (play ? 0 : kLaterPosition));
}

void Note(const host::Addr32 copy) {
  if (g_sounding.sentCount >= kSentLog) return;
  const uint16_t data = CellData(copy);
  g_sounding.sent[g_sounding.sentCount++] =
      PlayedNote{StatusOfWord(CellWord(copy)), static_cast<uint8_t>(Data1OfWord(data) & 0x7F),
                 static_cast<uint8_t>(Data2OfWord(data) & 0x7F)};
}

// Writes a copy into slot `index` once the engine has taken every earlier
// command, stamped at the song position, and posts it.
void Send(int index, host::Addr32 from, uint16_t data) {
  WaitEngineIdle();
  const host::Addr32 slot = Slot(index);
  SongPtr song = CurrentSong();
  const int32_t position = IsSong(song) ? SongHeaderRef(song).Position() : 0;
  SetCellWord(slot, (static_cast<uint32_t>(position) & ~0xFFu) | (CellWord(from) & 0xFF));
  SetCellData(slot, data);
  SetCellWord(slot + kEventCellSize, CellWord(from + kEventCellSize) | kLengthPositionBits | kContinuationBit);
  SetCellData(slot + kEventCellSize, CellData(from + kEventCellSize));
  SetCellWord(slot + 2 * kEventCellSize, kEndMarker);
  SetCellData(slot + 2 * kEventCellSize, 0);
  Note(slot);
  PostEngineRecord(6, slot, g_sounding.object, kInputNodeId, 0);
}

}  // namespace

DraggedNoteList& DraggedNotes() { return g_list; }

DraggedNoteList& ClearDraggedNoteList() {
  if (!g_list.cells) g_list.cells = host::SpaceAlloc((2 * kMaxDraggedNotes + 1) * kEventCellSize, true);
  g_list.count = 0;
  g_list.others = 0;
  if (g_list.cells) {
    SetCellWord(g_list.cells, kEndMarker);
    SetCellData(g_list.cells, 0);
  }
  return g_list;
}

bool AppendDraggedNote(host::Addr32 note, bool selected) {
  if (!g_list.cells || g_list.count >= kMaxDraggedNotes || !note) return false;
  const CellSpan span = ListSpan(note);
  if (!span.Holds(note)) return false;
  const host::Addr32 at = ListCell(2 * g_list.count);
  SetCellWord(at, CellWord(note) & 0xFF);
  const uint16_t data = CellData(note);
  SetCellData(at, static_cast<uint16_t>(selected ? data | 0x8000 : data & 0x7FFF));
  const host::Addr32 length = note + kEventCellSize;
  const bool hasLength = span.Holds(length) && IsContinuationWord(CellWord(length));
  SetCellWord(at + kEventCellSize, hasLength ? CellWord(length) : kContinuationBit);
  SetCellData(at + kEventCellSize, hasLength ? CellData(length) : 0);
  ++g_list.count;
  if (!selected) ++g_list.others;
  SetCellWord(ListCell(2 * g_list.count), kEndMarker);
  SetCellData(ListCell(2 * g_list.count), 0);
  return true;
}

void SetOtherNotesPlay(bool play) { MarkOthers(play); }

void PlayDraggedNotes(int mode, const DraggedNoteList& notes, int32_t sequence, int transposition, int code) {
  if (mode == 0 || !EnsureSlots()) return;
  // 1. The notes sounding end.
  for (int i = 0; i < g_sounding.count; ++i) {
    const host::Addr32 slot = Slot(i);
    Send(i, slot, static_cast<uint16_t>(CellData(slot) & 0x7F00));
  }
  g_sounding.count = 0;
  if (mode < 0 || !notes.cells) return;
  // 2. The list from the first copy while its position is not later.
  g_sounding.object = ComputeEffectiveParameters(sequence).instrument;
  const uint32_t first = PositionOfWord(CellWord(notes.cells));
  for (int i = 0; i < notes.count && i < kMaxDraggedNotes; ++i) {
    const host::Addr32 copy = notes.cells + static_cast<uint32_t>(2 * i) * kEventCellSize;
    if (IsEndWord(CellWord(copy)) || static_cast<uint32_t>(PositionOfWord(CellWord(copy))) > first) break;
    uint16_t data = CellData(copy);
    if ((data & 0x8000) && (code & 0xFF) == 53) {
      const int key = Data1OfWord(data) + transposition;
      // A pitch beyond 0..127 fails the change: the note keeps its own.
      if (key >= 0 && key <= 127) data = static_cast<uint16_t>((data & 0x80FF) | (key << 8));
    }
    Send(g_sounding.count, copy, static_cast<uint16_t>(data & 0x7FFF));
    ++g_sounding.count;
  }
}

int SentDraggedNotes(PlayedNote* out, int capacity) {
  const int n = std::min(capacity, g_sounding.sentCount);
  std::copy(g_sounding.sent, g_sounding.sent + n, out);
  return n;
}

int SoundingDraggedNotes() { return g_sounding.count; }

void ResetDraggedNotesForTesting() {
  g_sounding.count = 0;
  g_sounding.sentCount = 0;
  ClearDraggedNoteList();
}

}  // namespace orvandel
