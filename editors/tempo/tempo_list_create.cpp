#include "editors/tempo/tempo_list_create.h"

#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "platform/song_pointers.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_selection.h"
#include "song/list_items.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/tempo_list_marks.h"
#include "song/tempo_map.h"
#include "song/undo.h"

namespace orvandel {

namespace {
constexpr int32_t kSongTempoItem = 0;
constexpr uint16_t kTimeChosen = 2;  // the recording mark of a set tempo
}  // namespace

Ptr32 CreateTempoEventAtPosition() {
  SongPtr song = CurrentSong();
  if (!IsSong(song)) return 0;
  SetUndoName(kCreateTempoUndoName);
  MakeUndo(kUndoTempo, kSongTempoItem, 0);
  const SongHeaderRef header(song);
  const int32_t position = header.Position();
  const int32_t tempo = header.Tempo();
  const uint32_t time = PositionToTime(position);
  Ptr32 event = InsertTempoEvent(kSongTempoItem, position, tempo, false);
  if (!event) return 0;
  // The insert leaves the event at real time 0 and selected: it takes the
  // time of its position, and the selection a click would make.
  dirty();
  MakeTempoEvent(event, position, time & 0x7FFFFFFFu, tempo, kTimeChosen);
  SetCellSelected(event, false);
  ClickSelect(FirstEvent(kTempoList, kSongTempoItem), event, Input().modifiers, false);
  EndSongEdit();
  MarkTempoChanged();
  WaitMouseUp();
  return event;
}

}  // namespace orvandel
