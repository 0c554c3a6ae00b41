// The program-wide undo state shared by the saving and the restoring side
// of undo (song/undo.cpp, song/undo_restore.cpp).  Not for other users:
// they go through song/undo.h.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"
#include "platform/song_pointers.h"

namespace orvandel {

inline constexpr int kUndoTextSize = 200;

struct UndoState {
  Handle image = 0;           // the image's handle, 0 when none
  int type = 0;               // the saved step's type
  int32_t a = 0, b = 0;       // the items it was saved for
  char name[kUndoTextSize] = {};
  char menuText[kUndoTextSize] = {};
  bool menuTextSet = false;   // false: no text was written yet
  bool complete = false;      // cleared while an image is built or restored
  // The song the step was saved from: its document's song handle (the
  // block may move), or the block itself for a song without a document.
  Handle ownerHandle = 0;
  SongPtr ownerSong = 0;
};

UndoState& TheUndoState();
// Frees the image and sets the type to 0 and the menu text to "Can't Undo".
void ClearUndoStep();
// After a step of `song` was saved (MakeUndo): the step belongs to the
// song, and the song's document is marked changed, since the operation
// the step was saved for changes it, whichever path (menu, key, click)
// ran it.
void NoteUndoStepOf(SongPtr song);
// Whether a type has a restore form.
bool UndoTypeRestorable(int type);

}  // namespace orvandel
