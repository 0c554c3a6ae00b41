// The click routines of the score's hit regions, called by the form engine
// with the clicked region (item, x and y of its box, data) after the hit
// walk that found it; each first makes the region's staff line current
// again (`SelectHitRegionStaff`).  What a click
// does depends on the window's current tool: the eraser (3) selects the
// clicked object and clears the selection, the text tool (8) starts a text
// at the click, the pencil (14) inserts the palette's current object; the
// pointer (0) and the score's symbol-palette tool (26) select, drag, open
// or play, as each routine says.
//
// The services the routines lead to (selection, the hover frame, dragging,
// clearing, text and palette insertion, going into a sequence) are reached
// through `ScoreClickServices`, so that each can be built where it belongs
// and tests can watch the routines' choices.  User-interface thread only.
#pragma once

#include <cstdint>

#include "editors/common/toolbox.h"
#include "forms/form_tree.h"

namespace orvandel {

// The score's palette tool (the others are the shared tool numbers of
// editors/common/toolbox.h).
inline constexpr uint8_t kToolScorePalette = 26;

// Drag constraint flags of a special text (meta 73) dragged by an edge.
inline constexpr uint32_t kConstrainTopEdge = 0x150;
inline constexpr uint32_t kConstrainBottomEdge = 0x180;

struct ScoreClickServices {
  // Selects a score object: a note's or symbol's event, or an attached
  // symbol's attribute cell.
  void (*selectObject)(DataPtr object);
  void (*clearSelection)();                  // the eraser's clear
  void (*startText)(int x, int y);           // the text tool
  void (*insertPaletteObject)(int x, int y);  // the pencil
  int (*paletteGroup)();                     // the palette's current group
  void (*setHoverFrame)(int x, int y, int w, int h);
  void (*clearHoverFrame)();
  void (*dragHitObject)(DataPtr object);    // the drag of the hit object alone
  void (*dragScoreObject)(DataPtr object);  // the drag of the selection
  uint32_t (*dragConstraints)();
  void (*setDragConstraints)(uint32_t flags);
  void (*openEventList)(int32_t sequence);  // the event list of the sequence
  void (*playEvent)(DataPtr event);
  bool (*clickHeld)();                      // the button stays down
  void (*waitMouseUp)();
  void (*selectSequenceAndBand)(DataPtr staffLine);  // select it, start a rubber band
  void (*enterSequence)(DataPtr staffLine);
  // The drag of one handle of a two-point object: the drag flags and the
  // handle's vector in pixels.
  void (*dragHandle)(DataPtr event, int flags, int vectorX, int vectorY);
};
ScoreClickServices& ScoreClicks();
// Tests: the services back to their defaults.
void ResetScoreClicksForTesting();

// Makes the staff line of a clicked region current.  The form engine calls
// a region's click routine after the hit walk, when the staff current is
// the last one walked: the line is the one the walk found the region on
// (`LastScoreRegionHit`), while the window's staff list is still the one
// walked.  Called from inside a walk of a staff list, it is the line being
// walked.  A region of a walk without a staff list leaves the current
// staff alone.  True when a staff line was made current.
bool SelectHitRegionStaff(SpecItem* item, DataPtr data);

int ClickNote(SpecItem* item, int x, int y, DataPtr data);
int ClickAttachedSymbol(SpecItem* item, int x, int y, DataPtr data);
int ClickScoreSymbol(SpecItem* item, int x, int y, DataPtr data);
int ClickSequenceBox(SpecItem* item, int x, int y, DataPtr data);
// A handle of a selected two-point object: the pointer tools select the
// object (a selection it belongs to stays) and, held, drag that end (with
// Alt its time stays: only the graphic offsets move); the eraser, text and
// pencil tools answer as on the object itself.
int ClickTwoPointStartHandle(SpecItem* item, int x, int y, DataPtr data);
int ClickTwoPointEndHandle(SpecItem* item, int x, int y, DataPtr data);
// The empty part of a staff: the staff click (score/edit/staff_clicks.h).
int ClickStaffLines(SpecItem* item, int x, int y, DataPtr data);

}  // namespace orvandel
