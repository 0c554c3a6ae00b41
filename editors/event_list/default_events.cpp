/*
 * Holds the default event of each kind in a table that starts from fixed values and is updated
 * from existing events. LearnDefaultEvent writes to it, DefaultEvent reads single entries, and
 * DefaultEventTemplate turns an entry into a short, terminated cell list. The kind to create is
 * kept beside the table, and ResetDefaultEvents restores both.
 */
#include "editors/event_list/default_events.h"

#include <array>

#include "editors/event_list/event_list_layout.h"
#include "host/mem/global_heap.h"
#include "song/event_cell.h"
#include "song/event_cells.h"

namespace orvandel {
namespace {

using Table = std::array<DefaultEventCell, kDefaultEventCount>;

// The index is the status byte's high nibble, so 0xB0 is entry 11; the exceptions are the note
// 0x90 at entry 8 and its length cell at 9.
constexpr Table kStartTable = {{
    {0x00960000, 0x0000},
    {0x00960010, 0x0000},
    {0x00960020, 0x0000},
    {0x00960030, 0x0000},
    {0x00960040, 0x0000},
    {0x00960050, 0x0000},
    {0x00960060, 0x0000},
    {0x00960070, 0x3200},
    {0x00960090, 0x3C50},
    {0xFFFF1080, 0x0000},
    {0x009600A0, 0x4000},
    {0x009600B0, 0x077F},
    {0x009600C0, 0x0000},
    {0x009600D0, 0x0000},
    {0x009600E0, 0x0040},
    {0x009600F0, 0x0400},
    {0x80000000, 0x0080},
}};

Table defaultTable = kStartTable;
int createKindIndex = kDefaultEntryNote;
// Three cells: the event, its continuation cell and the end marker.
constexpr uint32_t kTemplateCells = 3;
constexpr uint32_t kTemplateEnd = 0x7FFFFFFF;
Ptr32 defaultTemplateBuffer = 0;

}  // namespace

DefaultEventCell DefaultEvent(int index) {
  if (index < 0 || index >= kDefaultEventCount) return {};
  return defaultTable[static_cast<size_t>(index)];
}

void ResetDefaultEvents() {
  defaultTable = kStartTable;
  createKindIndex = kDefaultEntryNote;
}

// Only the second data byte is taken over: a note with velocity 100 turns 0x3C50 into 0x3C64, and
// the default key stays 60.
void LearnDefaultEvent(Ptr32 event) {
  if (!event) return;
  CellSpan span = ListSpan(event);
  if (!span.Holds(event)) return;
  uint32_t word = CellWord(event);
  if (IsContinuationWord(word) || IsEndWord(word)) return;
  uint8_t status = StatusOfWord(word);
  int index = status >> 4;
  // Nibbles 8 and 9 share the note entry; otherwise a note-on would overwrite the length cell.
  if (index == 9 || index == 8) index = kDefaultEntryNote;
  DefaultEventCell& entry = defaultTable[static_cast<size_t>(index)];
  entry.data = static_cast<uint16_t>((entry.data & 0xFF00) | Data2OfWord(CellData(event)));
  if (index == kDefaultEntryNote) {
    Ptr32 next = event + kEventCellSize;
    // The next cell is read only inside the list, and a length of zero keeps the earlier default.
    if (span.Holds(next) && IsContinuationWord(CellWord(next)) && NoteLengthOfCell(CellWord(next)) > 0)
      defaultTable[kDefaultEntryNoteLength] = {CellWord(next), CellData(next)};
  }
}

int CreateKind() { return createKindIndex; }
// Entries that are only second cells, and indexes out of range, leave the current kind unchanged.
void SetCreateKind(int index) {
  if (index >= 0 && index < kDefaultEventCount && index != kDefaultEntryNoteLength && index != kDefaultEntrySysExData)
    createKindIndex = index;
}

// Matches one filter bit exactly; a combination gives -1, which SetCreateKind ignores.
int CreateKindOfFilter(int16_t bits) {
  switch (bits) {
    case kFilterNotes: return kDefaultEntryNote;
    case kFilterPolyPressure: return 10;
    case kFilterControl: return 11;
    case kFilterProgram: return 12;
    case kFilterChannelPressure: return 13;
    case kFilterPitchBend: return 14;
    default: return -1;
  }
}

// All calls share one buffer, allocated on first use, so a result holds only until the next call;
// 0 means a bad index or failed allocation.
Ptr32 DefaultEventTemplate(int index) {
  if (index < 0 || index >= kDefaultEventCount || index == kDefaultEntryNoteLength || index == kDefaultEntrySysExData) return 0;
  if (!defaultTemplateBuffer) defaultTemplateBuffer = host::GlobalAlloc(host::GPTR, kTemplateCells * kEventCellSize);
  if (!defaultTemplateBuffer) return 0;
  const DefaultEventCell first = defaultTable[static_cast<size_t>(index)];
  Ptr32 at = defaultTemplateBuffer;
  auto put = [&](uint32_t word, uint16_t data) {
    EventCellRef(at).Set(word, data);
    at += kEventCellSize;
  };
  put(first.word, first.data);
  if (index == kDefaultEntryNote) {
    put(defaultTable[kDefaultEntryNoteLength].word, defaultTable[kDefaultEntryNoteLength].data);
  } else if (index == kDefaultEntrySysEx) {
    put(defaultTable[kDefaultEntrySysExData].word, defaultTable[kDefaultEntrySysExData].data);
  }
  // The marker follows the last cell written: third after a note or SysEx, second otherwise.
  put(kTemplateEnd, 0);
  return defaultTemplateBuffer;
}

}  // namespace orvandel
