/*
 * Renames the sequences of the selected Launches through a text box that stays open after the
 * opening call returns. RenameLaunchSequence fills a static buffer, remembers song and folder and
 * registers the completion; FinishLaunchRename later reads the buffer back. That static state is
 * all that links the two steps, and another opening overwrites it.
 */
#include "editors/arrange/launch_rename.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "editors/arrange/arrange_tools.h"
#include "editors/arrange/arrange_window.h"
#include "editors/common/position_line.h"
#include "forms/text_edit_box.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/list_items.h"
#include "song/sequence_header.h"
#include "song/sequences.h"
#include "song/undo.h"

namespace orvandel {
namespace {

constexpr int kNameCharacters = static_cast<int>(kSeqNameBytes) - 1;  // after the mark
constexpr int kRenameFont = 2;

struct RenameState {
  SongPtr song = 0;
  int32_t folder = -1;
  char buffer[kSeqNameBytes + 1] = {};
};
RenameState& R() {
  static RenameState state;
  return state;
}

void Completion() { FinishLaunchRename(); }

}  // namespace

bool RenameLaunchSequence(Ptr32 launch, int32_t folder) {
  LaunchRef l = LaunchRef::IfLaunch(launch);
  SongPtr song = CurrentSong();
  if (!l || CellStatus(launch) != kStatusLaunch || !IsSong(song)) return false;
  const int32_t played = l.Sequence();
  // A Launch that plays its own folder is refused, as is a number whose slot holds no sequence.
  if (played == folder || SequenceSlotState(played) >= kSlotFree) return false;
  Ptr32 header = GetSeqPtr(played);
  if (!header) return false;
  EditorWindowPtr window = CurrentEditorWindow();
  const LaunchBoxPlace box = window ? LaunchBoxOf(window, launch) : LaunchBoxPlace{};
  RenameState& r = R();
  r.song = song;
  r.folder = folder;
  const std::string name = SequenceRef(header).Name();
  std::memset(r.buffer, 0, sizeof r.buffer);
  // The first character is the mark and stays out of the box: a name of 5 characters puts 4 into
  // the buffer, and a name of only the mark leaves it empty. The copy adds no terminator; the
  // cleared buffer supplies it.
  if (name.size() > 1) name.copy(r.buffer, std::min<size_t>(name.size() - 1, kNameCharacters), 1);
  if (window) EraseSongPositionLine(window);
  if (folder > 0) {
    SetUndoName("Renaming");
    MakeUndo(kUndoFolder, folder, 0);
  }
  // Without a visible box for the Launch, the text opens at the walk context's current place.
  const bool opened = box.visible ? EditTextAt(r.buffer, kNameCharacters, box.x, box.y, kRenameFont)
                                  : EditTextAt(r.buffer, kNameCharacters, Walk().x, Walk().y, kRenameFont);
  if (opened) SetTextEditCompletion(&Completion);
  return opened;
}

void RenameFirstSelectedLaunch(int32_t folder) {
  Ptr32 list = SeqEvents(folder);
  if (!list) return;
  const CellSpan span = ListSpan(list);
  for (Ptr32 e = list; !IsListEnd(span, e); e = NextEvent(span, e)) {
    if (IsCellSelected(e) && CellStatus(e) == kStatusLaunch && LaunchRef::IfLaunch(e)) {
      RenameLaunchSequence(e, folder);
      return;
    }
  }
}

int FinishLaunchRename() {
  RenameState& r = R();
  // The song is zero until a first rename, and may have changed while the box was open; the
  // remembered folder number would then mean another song's folder.
  if (!r.song || r.song != CurrentSong() || !IsSong(r.song)) return 0;
  const std::string_view typed(r.buffer, strnlen(r.buffer, kNameCharacters));
  return RenameSelectedLaunches(r.folder, typed);
}

}  // namespace orvandel
