// The score window's walk over its staff lines and their display lists in
// the current drawing pass: the visible range widened to whole bars, the
// three regions of the window (content, document bottom line, headroom
// line), the paper and background, each staff line's lines or sequence box
// and its objects.  The same walk draws, registers hit regions, tests the
// rubber band, moves the selection feedback and frames a remembered event.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"
#include "score/draw/drawing_pass.h"

namespace orvandel {

inline constexpr char kNothingToDisplay[] = "(Nothing to display.)";
// Half a note either side of the clip, in positions.
inline constexpr int32_t kDrawRangeMargin = 0x78000;

// What the last walk did (tests).
struct ScoreDrawPassRecord {
  int pass = -1;
  bool nothingToDisplay = false;
  int32_t rangeStart = 0, rangeEnd = 0;  // the visible range walked
  int headroomY = 0, bottomY = 0;
  int staffLinesWalked = 0;
  int objectsDrawn = 0;
  // The position of the last chord or rest past the range's end handed to
  // the drawing (0 none).
  int32_t pastEndPosition = 0;
  bool paperDrawn = false;
};
const ScoreDrawPassRecord& LastScoreDrawPass();

// The walk in the caller's DrawingPass.
void ScoreDrawPass(EditorWindowPtr window);
// The walk in a given pass (restored afterwards), reporting to `sink` (the
// form walk's when null).
void ScoreDrawPassIn(EditorWindowPtr window, int pass, ScoreWalkSink* sink = nullptr);
// Pass 7: the staff lines, name boxes and group lines only.
void DrawStavesOnly(EditorWindowPtr window);
// The content: pass 2 in a drawing walk, else pass 0 (the regions).
void DrawScoreContent(EditorWindowPtr window, int x, int y, SpecItem* item);
// The window's frame drawing path: the layout made to reach the visible
// part, the hover frame hidden (or the feedback set to mode 2), the frame
// with DrawScoreContent as content, the hover frame shown again.
void DrawScoreWindowFrame(EditorWindowPtr window, int x, int y, SpecItem* item);
// The window's selection feedback in a mode (selection_feedback.h).
void SetScoreSelectionFeedbackMode(EditorWindowPtr window, int mode);
// The same with the drag offsets (mode 3 moves the image to them).
void SetScoreSelectionFeedback(EditorWindowPtr window, int mode, const DragOffsets& offsets);

// The window's position to pixel mapping of the walk (through the column
// table in the linear view): the x of the left edge of the column at a
// window position, and the x of the position itself.
int32_t ScoreWindowX(int32_t position);
int32_t ScoreWindowObjectX(int32_t position);

// The three window regions' descriptors.
struct ScoreWindowRegions {
  RoutineItem content, bottomLine, headroomLine;
};
ScoreWindowRegions& ScoreWindowHitRegions();

// The page view's walk (DrawScorePages of page_view_drawing.h, every line
// meeting the clip).
void DrawScorePagesEntry(EditorWindowPtr window);
// The content click of the window: the background click
// (score/edit/staff_clicks.h).
int ClickScoreContent(SpecItem* item, int x, int y, DataPtr data);
// The document's bottom line: its spacing drag (score/edit/staff_clicks.h).
int ClickScoreBottomLine(SpecItem* item, int x, int y, DataPtr data);

}  // namespace orvandel
