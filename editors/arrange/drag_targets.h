// Where a drag of selected Launches goes: the window under the mouse (the
// dragged one, another editor window of the same song or a window of
// another song), the sequence it shows, a Launch under the mouse that
// plays a folder, and the circular case, in which the selection would be
// put into itself or into something it plays.  And the drop at the
// release: the move into the target with its undo step, or, into another
// song, copies of the selection (the source unchanged, the user's
// clipboard kept).  User-interface thread only.
#pragma once

#include <cstdint>

#include "host/user/window_calls.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// A window type that takes a drop scrolls over a cached content width.
inline constexpr uint16_t kWindowTypeTakesDrop = 0x40;

struct DragTarget {
  EditorWindowPtr window = 0;  // the window the drop goes to
  SongPtr song = 0;            // that window's song
  int32_t sequence = -1;       // the sequence the dragged events go into
  bool circular = false;       // refused: the target lies in the selection
  bool intoFolder = false;     // over an unselected Launch that plays a folder
  int32_t folderShift = 0;     // the dragged folder's start - the target folder's start
  // Into a folder: the sequence holding the Launch that plays it and the
  // Launch's byte offset in its list (the drop target drawn highlighted).
  int32_t launchIn = -1;
  uint32_t launchOffset = 0;
};

// The editor window at a point of the screen and, through its document,
// its song (0 without).  0 when no editor window is there.
EditorWindowPtr EditorWindowAtScreenPoint(host::POINT screen, SongPtr* song);

// The target of a drag of the selection of `source`, shown in `dragged`
// of `song`, while `under` of `underSong` lies under the mouse: another
// window that takes a drop and shows one sequence gives its sequence,
// refused for notes over a folder; the dragged window's own sequence
// otherwise.  Circular when the other window's sequence lies in or under
// what the selected Launches play.  Runs in `song` (the current song).
DragTarget ChooseDragTarget(EditorWindowPtr dragged, SongPtr song, int32_t source, bool notes,
                            EditorWindowPtr under, SongPtr underSong);

// The first unselected Launch of `folder` on `track` whose span holds the
// stored position and that plays a folder (no alias): the folder's
// number, or -1.
int32_t FolderLaunchAt(int32_t folder, int32_t position, int32_t track);
// The same Launch itself, or 0.
Ptr32 FolderLaunchEventAt(int32_t folder, int32_t position, int32_t track);

// Over such a Launch in the target's own folder the target becomes the
// folder it plays (circular when that lies in the selection); the time
// delta then takes the difference of the two folders' starts.  Answers
// whether the target changed.
bool TakeFolderLaunchTarget(DragTarget& target, int32_t source, int32_t position, int32_t track);

// The info line's label of a drag pass.
const char* DragInfoLabel(const DragTarget& target, bool copy);

// What the release drops.
struct LaunchDrop {
  SongPtr song = 0;        // the dragged window's song (current)
  int32_t source = -1;     // the sequence whose selection is dragged
  DragTarget target;
  int32_t timeDelta = 0;   // ticks
  int32_t rowDelta = 0;    // tracks (not used into a folder: the tracks stay)
  bool copy = false;       // Ctrl: the originals stay, copies move
  bool noUndo = false;     // the caller named its own step (a plain move only)
};

// Applies the drop.  Circular: the alert "[3][An Object cannot be
// put|into itself!][Abort]" and nothing changes.  Another song: the
// selection is copied through a private image into the target (the
// target's undo image saved first, the step "Copy and Drag"), moved there
// by the deltas and becomes its selection; the source stays; the target's
// song is current afterwards (its window comes to the front and its undo
// step is the one offered).  A paste that fails alerts and moves nothing.
// Same song: as the drag in one window, the moved (or copied) selection
// going into the target when that is another sequence.  Answers the
// target sequence, or -1 when nothing changed.
int32_t ApplyLaunchDrop(const LaunchDrop& drop);

// The alert of a drop into another song that could not be copied.
inline constexpr char kDropCopyFailedAlert[] = "[3][The Objects could not|be copied!][Abort]";

}  // namespace orvandel
