// What the score's lower layers (model, layout, drawing) ask of the layers
// above them at once: the display lists emptied after the settings
// changed, the Partbox made ready at start, a window's position to show,
// the text being edited in place and the hover frame of the drawing pass.
//
// The layers below include none of the upper headers: they call through
// this table, which RegisterScoreHooks (score/window/score_hook_registration.h)
// fills at start, the layout's own slot through the layout's registration
// (RegisterScoreLayoutHooks, which it runs); the program's start-up and
// every test executable of the score and above run it.
// Until a routine is registered its slot does nothing: no lists to empty,
// no window to show a position in, no text being edited, no frame.
// The hit regions' click routines are not here: the drawing's region
// descriptors hold them, filled by the same registration.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "host/mem/address_space.h"
#include "platform/editor_window_record.h"

namespace orvandel {

struct ScoreHooks {
  // ---- the model ----
  // Empties or cuts the display lists of a sequence from a position
  // (sequence -1: every list of the current song), as
  // score/layout/display_list_clearing.h's ClearDisplayLists does.
  void (*clearDisplayLists)(int32_t sequence, int32_t position) = [](int32_t, int32_t) {};
  // Readies the Partbox's groups at start (score/partbox/partbox.h).
  void (*initPartbox)() = [] {};

  // ---- the layout ----
  // Where a score window keeps the position it is to show at its next
  // refresh (the window's own state); null for a window that keeps none.
  // The address is good until the window's state goes.
  int32_t* (*positionToShow)(EditorWindowPtr window) = [](EditorWindowPtr) -> int32_t* { return nullptr; };

  // ---- the drawing ----
  // The text event being edited in place (0 none): the pass leaves it to
  // the edit field.
  host::Addr32 (*textBeingEdited)() = []() -> host::Addr32 { return 0; };
  // Stores the box (window content pixels) the hover-frame pass found for
  // the object under the mouse.
  void (*setHoverFrame)(int x, int y, int w, int h) = [](int, int, int, int) {};
  // The colour of a staff's lines (mode 0: the window's own sequence) and
  // of a sequence box (highlighted or not), which follows the score
  // window's background (score/window/score_colors.h).
  void (*selectStaffLineColour)(int colourMode) = [](int) {};
  void (*selectSequenceBoxColour)(bool highlight) = [](bool) {};
};
ScoreHooks& ScoreHooksTable();

}  // namespace orvandel
