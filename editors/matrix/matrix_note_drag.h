// The pointer's drag of the selected notes in the matrix window: the drag
// of the arrange window in its note mode.  The grabbed note follows the
// mouse by the snap word (one step finer than a Launch drag, the modifier
// keys finer still, Shift with Alt one tick a pixel with the row held) and
// takes the pitch of the row under the mouse; the dotted outlines of every
// selected note follow it, each new pitch of the grabbed note is heard,
// and the info line shows "Move Objects" (or "Copy Objects" with Ctrl)
// with the position.  With the preferences' one-direction bit the drag
// starts with the axis lock on (each press of Shift alone flips it): a
// mostly vertical move keeps the time, any other the pitch.  Beyond the
// content's edges the window scrolls.  At the release every selected note
// moves by the grabbed one's time and pitch deltas as one undo step
// "Drag", or with Ctrl (at the press or the release) copies move and the
// originals stay ("Copy and Drag").  Over another matrix window of the
// song (or any editor window that takes a drop and shows one sequence that
// is no folder) the outlines are drawn there, at the time and pitch under
// the mouse in that window, and the release moves (Ctrl: copies) the
// selected notes into its sequence, in time order there, as one undo step
// holding both sequences; that window comes to the front.  Over a window
// of another song copies go there and the source stays.  Another window
// taking the mouse
// cancels the drag: nothing moves and the note it sounds ends.  The drag
// holds the grabbed note by
// its offset in the list across `uperiodic`.  User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/arrange/drag_outlines.h"
#include "platform/editor_window_record.h"
#include "song/song_block.h"

namespace orvandel {

// The note drag's flag bit 0: no undo step for a plain move (the caller
// named its own).
inline constexpr int kNoteDragNoUndo = 0x01;

// How far the outlines of a note drag stand from the notes.
struct NoteDragDeltas {
  int32_t time = 0;  // stored position units
  int pitch = 0;
  friend bool operator==(const NoteDragDeltas&, const NoteDragDeltas&) = default;
};

// Draws (or, drawn again, erases) in the current matrix window the dotted
// inverted outline of every selected note-on of `sequence` moved by the
// deltas, and the guide lines through the note at `grabbedOffset`.  Notes
// that would leave the key axis are skipped.  Answers how many outlines
// stand at the deltas.
int DrawNoteDragOutlines(int32_t sequence, uint32_t grabbedOffset, const NoteDragDeltas& d);

// What the release of a note drag drops.
struct NoteDrop {
  SongPtr song = 0;            // the dragged window's song (current)
  int32_t source = -1;         // the sequence whose selected notes move
  SongPtr targetSong = 0;      // the song of the window under the mouse (0: the same)
  int32_t target = -1;         // the sequence they go into (the source: they stay)
  int32_t timeDelta = 0;       // ticks
  int pitchDelta = 0;
  bool copy = false;           // Ctrl: the originals stay, copies move
  bool noUndo = false;         // the caller named its own step (a plain move in place only)
  EditorWindowPtr window = 0;        // the dragged window, named by the notices
  EditorWindowPtr targetWindow = 0;  // the window under the mouse
};

// Applies the drop.  In one sequence: the selected notes (or, copying,
// copies of them) move by the deltas, "Drag" or "Copy and Drag".  Into
// another sequence of the song, which must be no folder: moved (or
// copied) there, in time order, one undo step holding both sequences.
// Into another song: copies pasted into the target (its undo image saved
// first, the step "Copy and Drag") and moved there by the deltas, the
// source unchanged; the target's song is current afterwards, and a copy
// that fails alerts.  Answers the target sequence, or -1 when nothing
// changed.
int32_t ApplyNoteDrop(const NoteDrop& drop);

// Drags the selected notes of `sequence` with the note at `noteOffset`
// under the mouse until the buttons are released.  Answers whether the
// notes moved (or were copied).
bool DragSelectedNotes(int32_t sequence, uint32_t noteOffset, int flags = 0);

}  // namespace orvandel
