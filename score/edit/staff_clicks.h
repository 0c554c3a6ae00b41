// Clicks on the empty part of a staff (selecting, opening or locating its
// sequence, the rubber band, the stave spacing drag near its left edge),
// the drags of the stave spacing and of the document's bottom line, the
// XOR shape drag they use, and going up from a shown sequence to its
// folder.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// ---- Drag shapes ----
inline constexpr uint16_t kShapeX1Follows = 0x01;
inline constexpr uint16_t kShapeY1Follows = 0x02;
inline constexpr uint16_t kShapeX2Follows = 0x04;
inline constexpr uint16_t kShapeY2Follows = 0x08;
inline constexpr uint16_t kShapeDotted = 0x10;
inline constexpr uint16_t kShapeLast = 0x8000;
inline constexpr int kMaxDragShapes = 256;
// DrawDragShapes modes: draw without erasing, and erase only.
inline constexpr int kShapesDrawOnly = 0;
inline constexpr int kShapesEraseOnly = -31000;

// One shape, relative to the drag origin; the list ends with kShapeLast.
struct DragShape {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  uint16_t flags = 0;
};

// Draws the shapes at (x, y) moved by (dx, dy) in the XOR mode: mode 0
// draws, kShapesEraseOnly erases at the offsets drawn last, any other mode
// erases there and draws at the new ones, which are remembered.
void DrawDragShapes(int x, int y, int dx, int dy, const DragShape* shapes, int mode);
// Drags the shapes while the buttons are held, the offsets limited to the
// ranges; `routine` (may be null) hears every step.  The last offsets go
// to dx and dy; 1 when the mouse moved.
using DragShapesRoutine = void (*)(int dx, int dy);
int DragShapes(int x, int y, int minDx, int maxDx, int minDy, int maxDy, int* dx, int* dy, const DragShape* shapes,
               DragShapesRoutine routine);

// ---- Stave spacing ----
// The drag kind the info line reads: 0 and 1 move a stave, 2 the bottom line.
int& StaveDragKind();
// The spaces a spacing drag changes (sixteenths of a staff space).
struct StaveSpacing {
  int headAbove = 0;
  int headBelow = 0;
  int previousBelow = 0;
  bool hasPrevious = false;
  bool operator==(const StaveSpacing&) const = default;
};
// The smallest offset in pixels a drag of the kind allows.
int StaveSpacingMinOffset(int kind, const StaveSpacing& s, int spacePixels);
// The spaces after a move of g sixteenths.
StaveSpacing MoveStaveSpacing(int kind, StaveSpacing s, int g);
// The info line's text of a drag ("Move Stave:" and the signed offset).
const char* StaveDragTitle(int kind);
// Drags the spacing of the current staff's stave (kind 0 from the staff
// region, 1 from the clicked item, 2 the bottom line) and writes it to the
// style and every sequence using it.  1 when something changed.  No undo
// image holds the style list, so a change clears the undo step: an older
// step would put a sequence's style copy back beside the new style.
int DragStaveSpacing(int kind);
// The same without the mouse: an offset in pixels (limited as the drag
// limits it) applied to the current staff's stave.
int ApplyStaveSpacingOffset(int kind, int offsetPixels);

// ---- Clicks ----
int ClickStaff(SpecItem* item, int x, int y, DataPtr data);
// The background of the window (the whole content, and the page view's
// page region): the eraser and the magnifier tools (3, 29..32) start a
// rubber band, the text tool a text object (unless Alt), the solo tool
// first deselects everything (unless Shift), the pencil inserts the
// palette's object; a click (at the mouse) on the page view's position line drags it;
// then a single click starts a rubber band and a double click shows the
// parent folder.  `data` is the window.
int ClickScoreBackground(SpecItem* item, int x, int y, DataPtr data);
// The background item's drawing: erases its box (the walk's item box) in
// the background colour when colour output is on and no drag image is
// shown.
int DrawScoreBackground(SpecItem* item, int x, int y, DataPtr data);
int ClickBottomLine(SpecItem* item, int x, int y, DataPtr data);
// Shows the clicked staff's sequence (or the folder between it and the
// shown one) in the window; 1 when it changed.
int OpenStaffSequence(EditorWindowPtr window, int32_t sequence);
// Shows the parent folder of the shown sequence; 1 when it changed.
int GoUpToFolder(EditorWindowPtr window);
void SetRecordTrackForStaff(int32_t sequence);

// What ClickStaff leads to that other parts own; tests watch the choices.
struct StaffClickServices {
  void (*openEventList)(int32_t sequence);
  void (*openSequence)(EditorWindowPtr window, int32_t sequence);
  void (*dragPositionLine)(EditorWindowPtr window, int32_t sequence, bool locate);
  void (*rubberBand)(EditorWindowPtr window);
  int (*dragSpacing)(int kind);
  void (*locateAtMouse)(EditorWindowPtr window);
  void (*background)(EditorWindowPtr window);
  void (*mergeSelected)();
  void (*stopSong)();
  bool (*songPlaying)();
  bool (*clickHeld)();
  // The background's tools that belong to the texts and the palette.
  void (*startText)(EditorWindowPtr window, int x, int y);
  void (*insertPaletteObject)(EditorWindowPtr window, int x, int y);
  int (*goUpToFolder)(EditorWindowPtr window);
};
StaffClickServices& StaffClicks();
void ResetStaffClicksForTesting();

}  // namespace orvandel
