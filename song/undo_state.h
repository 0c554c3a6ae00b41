// The program-wide undo state shared by the saving and the restoring side
// of undo (song/undo.cpp, song/undo_restore.cpp).  Not for other users:
// they go through song/undo.h.
#pragma once

#include <cstdint>

#include "platform/handle_memory.h"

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
};

UndoState& TheUndoState();
// Frees the image and sets the type to 0 and the menu text to "Can't Undo".
void ClearUndoStep();
// Whether a type has a restore form.
bool UndoTypeRestorable(int type);

}  // namespace orvandel
