// The drag of the selected Launches of the current arrange window: the
// grabbed Launch follows the mouse by the snap word (bar or beat by the
// horizontal zoom, the modifier keys finer, Shift with Alt one tick a
// pixel with the row held), and at the release every selected Launch is
// moved by the grabbed one's time and row deltas as one undo step "Drag".
//
// While the button is down the outlines of the selected Launches follow
// the grabbed one, the info line shows "Move Objects" (or "Copy Objects"
// with Ctrl) and the position, and with the axis lock on (each press of
// Shift alone flips it) a mostly vertical move keeps the time, any other
// the row.  Each pass looks for the target under the mouse
// (editors/arrange/drag_targets.h): another editor window of this song or
// of another one, or a Launch of the folder that plays a folder; the info
// line then reads "Put into   " (that Launch drawn selected), or
// "CIRCULAR!   " when the selection would go into itself (the release
// alerts and changes nothing).  The outlines are drawn in the window under
// the mouse (its window the port while the mouse is over it, the rows
// there the rows of the copy), and beyond the edges of its content that
// window scrolls.  The drag holds the song, the folder and the
// grabbed Launch's offset in the folder across `uperiodic`, never
// addresses (callers that hold no clicked Launch go through
// editors/arrange/drag_launches.h).  With Ctrl held (at the press
// or the release) the selection is copied first, without the user's
// clipboard, and the copies move ("Copy and Drag").
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "editors/arrange/drag_outlines.h"
#include "editors/arrange/drag_targets.h"
#include "platform/editor_window_record.h"
#include "platform/port_switching.h"
#include "song/song_block.h"

namespace orvandel {

// The moving copy of a drag: the grabbed event's position word (stored
// position, status byte kept), its track word (-row) and, for a note, its
// data word (the pitch in the high byte).
struct MovingCopy {
  uint32_t word = 0;
  int16_t trackWord = 0;
  uint16_t data = 0;
};

// Program-wide: one drag at a time.
struct LaunchDragState {
  bool active = false;      // a drag runs (in-box parameter clicks are ignored)
  EditorWindowPtr home = 0; // the dragged window
  int32_t grabOffset = 0;   // mouse position - the grabbed event's position
  int snapWord = 0;
  int16_t lastMouseX = 0;   // the last normal pass, for fine moves
  int32_t lastUnsnapped = 0;
  int32_t published = 0;    // the drag's absolute position shown to others, 0 none
  int32_t snapCorrection = 0;  // grabbed position - its snapped position
  int32_t startRow = 0;        // the row under the mouse at the press
  int16_t startTrackWord = 0;  // the grabbed Launch's track word then
  uint16_t pressModifiers = 0; // the modifier word of the press
  bool axisLock = false;       // a mostly vertical move keeps the time, else the row stays
  OutlineDeltas infoDeltas;    // the deltas the info line was written for
};
LaunchDragState& LaunchDrag();

// The snap word of a drag: grid 2 (beat) below zoom step 15, else 1 (bar);
// a note one finer; always the modifier keys' 0x400; Launch-kind 0x100.
int DragSnapWord(EditorWindowPtr window, bool note, bool launchKind);

// Sets the copy's position (and row) from the mouse in the current window
// showing `sequence`: in the dragged window the row moves with the rows the
// mouse moved since the press, in another window it is the row under the
// mouse.  Any other event than a Launch takes the pitch under the mouse on
// the matrix window's key axis as its data byte 1.
void DragPositionAt(MovingCopy& copy, int32_t sequence);

// Whether a drag of Launches starts with the axis lock on (the
// preferences' "one direction" bit for Launches).
bool DragAxisLockPreference();

// The port the outlines of a drag are drawn in: the dragged window's, as
// the press left it, or another editor window's while the mouse is over it
// (its window becomes the port, its record the current editor window).
// The dragged window's port comes back when the drag ends.
class DragPort {
 public:
  explicit DragPort(EditorWindowPtr home);
  ~DragPort();
  DragPort(const DragPort&) = delete;
  DragPort& operator=(const DragPort&) = delete;

  EditorWindowPtr Shown() const { return shown_; }

  // Answers whether `window` is the port now (one without a window of its
  // own to draw in leaves the port as it was).
  bool Show(EditorWindowPtr window);

 private:
  EditorWindowPtr home_;
  EditorWindowPtr shown_;
  PortState saved_;
};

// The scroll of one pass of a drag beyond the content's edges: the
// outlines taken off (`erase`), the window under the mouse scrolled, and
// while that is the dragged window the start point and the last mouse x
// moved with its content.
void ScrollDragPass(const DragPort& port, EditorWindowPtr window, int* startX, int* startY,
                    const std::function<void()>& erase);

// The target under the mouse for one pass of a drag, in this song or
// another: its window becomes the port (the dragged window's again when it
// takes none).  `erase` takes the outlines off before the port changes.
// With `ownWhenCircular` a circular target gives way to the dragged
// window's own.
DragTarget ShowTargetUnderMouse(DragPort& port, EditorWindowPtr window, SongPtr song, int32_t source, bool notes,
                                bool ownWhenCircular, const std::function<void()>& erase);

// Drags the selected Launches of the current window with `grabbed` (a
// Launch of its folder) under the mouse until the buttons are released.
// Flag bit 0: no undo step (the caller named its own).  Answers the target
// sequence, or -1 when nothing moved.
int32_t DragSelectedLaunches(Ptr32 grabbed, int flags);

}  // namespace orvandel
