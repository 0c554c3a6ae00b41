#include "engine/recording_services.h"

#include <cstring>
#include <vector>

#include "engine/environment_object.h"
#include "engine/windows/transport_fields.h"
#include "platform/menu_items.h"
#include "platform/mouse_input.h"
#include "platform/preferences_windows.h"
#include "platform/window_types.h"
#include "song/edit_lock.h"
#include "song/event_cells.h"
#include "song/event_edit.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_header.h"
#include "song/undo.h"

namespace orvandel {

void OpenRecordPopup() { PopupMenuAt(RecordPopupTree(), Input().mouseX, Input().mouseY, nullptr); }
// The recording fields are on the Song Settings sheet's first page (with
// the click switches).
void OpenRecordingOptions() { SongSettingsCommand(0); }

int32_t ListDeleteCommand(int32_t sequence, uint16_t windowType, int flags) {
  SongPtr song = CurrentSong();
  Ptr32 header = GetSeqPtr(sequence);
  if (!IsSong(song) || !header || header == NullObjectOf(song)) return -1;
  SetUndoName("Delete");
  int32_t position = -1;
  std::vector<int32_t> played;
  if (windowType == WT_ARRANGE) {
    Ptr32 first = ItemEventList(kSequenceList, sequence);
    CellSpan span = ListSpan(first);
    int32_t start = SequenceRef(header).AbsoluteStart();
    int32_t offset = SongHeaderRef(song).StartOffset();
    for (Ptr32 c = SkipContinuations(span, first); !IsListEnd(span, c); c = NextEvent(span, c)) {
      LaunchRef launch = LaunchRef::IfLaunch(c);
      if (!launch || !IsCellSelected(c) || CountEventCellsIn(span, c) < 3) continue;
      if (position < 0) position = start + PositionOfWord(CellWord(c)) + kPositionBar1 - offset;
      Ptr32 played_header = GetSeqPtr(launch.Sequence());
      if (played_header && played_header != NullObjectOf(song) && !(SequenceRef(played_header).Flags() & kSeqFlagFolder))
        played.push_back(launch.Sequence());
    }
  }
  DeleteSelectedEvents(kSequenceList, sequence, flags | kDeleteNotify);
  for (int32_t n : played) DeleteSequence(n);
  return position;
}

}  // namespace orvandel
