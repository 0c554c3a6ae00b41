// The clicks of the arrange window's content items: a Launch box and the
// empty area of a row (or below the last row), dispatched by the tool of
// the pressed button (the current tool, forms/mouse_tracking.h).
//
// A click first selects (the modifier word of the input state); a short
// press (released within 250 ms) only selects, a held one starts what the
// tool and the box zone under the mouse say.  Launches are held by their
// offset in the folder across `uperiodic` and the tracking loops, never by
// address.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "song/song_block.h"

namespace orvandel {

// The click routine of the Launch item (data: the Launch's first cell).
int ClickLaunch(SpecItem* item, int x, int y, DataPtr data);
// The click routine of the empty-area item (data: the row's track entry,
// or none below the rows).
int ClickEmptyArea(SpecItem* item, int x, int y, DataPtr data);
// The pointer (and pencil) on a selected Launch: the Launch of a free
// sequence slot is deleted (undoable, CN_EVENTS_REMOVED); a double click
// opens it; a held press on the left corner zone changes the left corner
// (with Ctrl it drags a copy instead), on the right zone the length, and
// anywhere else drags.  The walk's item box is the Launch's box; the
// modifiers are those of the press.
void PointerOnLaunch(Ptr32 launch, int32_t folder, uint16_t modifiers);
// The scissors on a Launch (also from the matrix window): the divide at the
// clicked Launch.
void ScissorsDivide(Ptr32 launch);

// What the presses asked for (tests), counted as each routine is called:
// drag (DragSelectedLaunches), length (DragLength), leftCorner
// (ChangeLeftCorner), rubberBand (ArrangeRubberBand), rename
// (RenameLaunchSequence), divide and scrub (ScrubTool), handScroll
// (HandScroll), openEditor (OpenLaunchEditor).
struct ArrangeToolRequests {
  int drag = 0;           // DragSelectedLaunches
  int dragFlags = 0;      //   its flags
  int length = 0;         // DragLength
  int leftCorner = 0;     // ChangeLeftCorner
  int rubberBand = 0;     // ArrangeRubberBand
  int divide = 0;         // ScrubTool in divide mode
  int scrub = 0;          // ScrubTool in position mode
  int rename = 0;         // RenameLaunchSequence's in-place text box
  int openEditor = 0;     // OpenLaunchEditor
  int handScroll = 0;     // the corner handle's hand scroll
};
ArrangeToolRequests& ToolRequests();

}  // namespace orvandel
