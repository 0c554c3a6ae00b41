#include "song/tempo_operation_services.h"

#include <algorithm>

#include "engine/tempo_map.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/tempo_operations.h"
#include "song/undo.h"

namespace orvandel {

void CheckSyncReference(SongListId list, int32_t item, int) {
  Ptr32 events = ItemEventList(list, item);
  if (!events) return;
  CellSpan span = ListSpan(events);
  bool fromDefault = list == kTempoList;
  TempoEvent previous = DefaultTempoEvent(CurrentSong());
  bool havePrevious = fromDefault;
  dirty();
  for (Ptr32 c = SkipContinuations(span, events); !IsListEnd(span, c); c = NextEvent(span, c)) {
    if (!IsTempoEventCell(c)) continue;
    Ptr32 timeCell = c + kEventCellSize;
    TempoEvent e;
    e.position = PositionOfWord(CellWord(c));
    e.frameTime = static_cast<int32_t>(CellWord(timeCell) & 0x7FFFFFFFu);
    e.tempo = static_cast<int32_t>(CellWord(c + 2 * kEventCellSize) & 0x7FFFFFFFu);
    if (havePrevious) {
      int64_t time = int64_t{previous.frameTime} + TempoSpanFrames(e.position - previous.position, previous.tempo);
      e.frameTime = static_cast<int32_t>(std::clamp<int64_t>(time, 0, 0x7FFFFFFF));
      SetCellWord(timeCell, static_cast<uint32_t>(e.frameTime) | kContinuationBit);
    }
    previous = e;
    havePrevious = true;
  }
  EndSongEdit();
}

void SaveTempoUndo() {
  SetUndoName("Tempo Operation ");
  MakeUndo(kUndoTempo, 0, 0);
}

bool LastUndoConcernsTempoList() { return UndoImageHandle() != 0 && UndoStepType() == kUndoTempo; }

void RunTempoUndo() { DoUndo(); }

}  // namespace orvandel
