// The tools of the sequence editors and their toolboxes: the tool numbers,
// the tool icon table over the built cursor records, the icon grid widget
// (a routine item of the form engine that lays out, draws and clicks a
// grid of 16 x 16 icons), the tool under the mouse that decides the
// cursor, and the info line written into the frame window's status bar
// while the user drags.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_view_state.h"
#include "platform/editor_window_record.h"
#include "platform/text.h"

namespace orvandel {

struct WindowRecord;

// ---- tools ----
inline constexpr uint8_t kToolScissors = 1;
inline constexpr uint8_t kToolGlue = 2;
inline constexpr uint8_t kToolEraser = 3;
inline constexpr uint8_t kToolCorner = 7;  // the corner handle: never in a toolbox
inline constexpr uint8_t kToolText = 8;
inline constexpr uint8_t kToolSolo = 12;
inline constexpr uint8_t kToolPencil = 14;
inline constexpr uint8_t kToolMute = 17;
inline constexpr uint8_t kToolLength = 19;
inline constexpr uint8_t kToolMagnifier = 29;
inline constexpr uint8_t kToolVelocity = 41;
// (kToolPointer and kToolCount are platform/editor_view_state.h.)

// The icon record (a 264-byte cursor record) of a tool: its built cursor
// record, the toolbox icons of tools 0 and 8 (whose cursors are system
// cursors), else the shared empty record; null for a number outside
// 0 .. 43 or a missing resource.
const uint8_t* ToolboxIconRecord(int tool);
using ToolIconTable = const uint8_t* (*)(int tool);

// ---- the icon grid ----
inline constexpr uint8_t kGridExclusiveBit = 0x01;
inline constexpr uint8_t kGridBitSet = 0x02;
inline constexpr uint8_t kGridLines = 0x04;
inline constexpr uint8_t kGridQuarters = 0x08;
inline constexpr uint8_t kGridKeepWidth = 0x10;
inline constexpr uint8_t kGridTool = 0x20;
inline constexpr uint8_t kGridNoWait = 0x40;
inline constexpr int kGridMostCells = 16;

struct IconGrid {
  RoutineItem item;
  uint8_t cellWidth = 16;
  uint8_t cellHeight = 16;
  uint8_t count = 0;  // low 7 bits
  uint8_t flags = 0;
  int8_t imageOffset = 66;  // 16-bit units into the record: the second plane
  uint8_t spare = 0;
  ToolIconTable icons = ToolboxIconRecord;
  uint8_t values[kGridMostCells] = {};
  constexpr SpecItem* spec() { return &item.item; }
};

// The toolboxes of the event list, arrange, matrix and score windows.
IconGrid& EventListToolbox();
IconGrid& ArrangeToolbox();
IconGrid& MatrixToolbox();
IconGrid& ScoreToolbox();

// Lays the grid out in the current item box's width W: columns W / cell
// width (at least 1), rows to hold the cells, height rows x cell height
// (+2 when W is 18); unless kGridKeepWidth the columns are evened out and
// the width follows; grid lines take 1 from both.  The column count is
// left in the walk's tag.
void LayoutIconGrid(const IconGrid& grid);
// Lays out, then hands the grid to the walk's end-item drawer; the y below.
int DrawIconGridField(IconGrid& grid, int x, int y, DataPtr data);
// The item routines: draw (frame, toolbox colours, cells) and click (run
// with 0 for x and y, as every fixed object's click: the cell is found in
// the current field's box, the walk's x, y and w).
int DrawIconGrid(SpecItem* item, int x, int y, DataPtr data);
int ClickIconGrid(SpecItem* item, int x, int y, DataPtr data);
// The cell index under a point of a grid box (the first for a point past
// the count); the value a click there chooses (1 or 2 in the right half
// of an empty quarters cell).
int IconGridCellAt(const IconGrid& grid, int boxX, int boxY, int boxW, int mouseX, int mouseY);
int IconGridClickValue(const IconGrid& grid, int boxX, int boxY, int boxW, int mouseX, int mouseY);
// The middle of cell `index` of a grid box (the first cell's for an index
// past the count): the point a click on that cell's icon takes.
struct IconGridPoint {
  int x = 0, y = 0;
};
IconGridPoint IconGridCellMiddle(const IconGrid& grid, int boxX, int boxY, int boxW, int index);
// The middle of cell `index` of a toolbox in the window's client area, where
// the walk of the window's form lays the toolbox out (a locate walk in the
// window's context); false when the form shows no such toolbox.
bool ToolboxCellPoint(WindowRecord* record, IconGrid& grid, int index, IconGridPoint* point);
// The picture a cell of w x h pixels shows of an icon record: the plane at
// `imageOffset` (16-bit units) as it stands when its set pixels fit the
// cell from the top left, else the box of its set pixels shrunk by the
// smallest whole factor that fits it, centred, a cell pixel set where any
// pixel of its block is.  Row r's bit c is (bits[r] >> c) & 1.
struct IconCellPicture {
  uint32_t bits[32] = {};
  int scale = 1;
  bool Set(int r, int c) const { return r >= 0 && r < 32 && c >= 0 && c < 32 && ((bits[r] >> c) & 1u); }
};
IconCellPicture IconCellPictureOf(const uint8_t* record, int imageOffset, int w, int h);
// Whether the cell of value v shows selected for the data.
bool IconGridCellSelected(const IconGrid& grid, int value, DataPtr data);

// The tool byte the current mouse button uses: the right-button tool while
// the right button is down, else the left-button tool.
uint8_t GetToolSlot(EditorWindowPtr window);
// 1 when the mouse is over something that takes a tool (the current tool
// and cursor are set), else 0 (see toolbox.cpp).
int GetToolUnderMouse(EditorWindowPtr window);
// The score window's divider test: true when the mouse (window client
// point) lies on one of its panel dividers, the window's current tool then
// being the divider's cursor.  Registered by the score; none by default.
using ScoreDividerToolTest = bool (*)(EditorWindowPtr window, int x, int y);
ScoreDividerToolTest& ScoreDividerTool();
// The corner handle square of a window with a track list: its top left.
struct CornerSquare {
  int x = 0, y = 0;
};
CornerSquare CornerHandleSquare(EditorWindowPtr window);

// (The tool under the mouse, ToolUnderMouse, is platform/editor_view_state.h.)

// ---- the info line ----
// The status bar in simple mode, measured; clip and font size saved; the
// text origin x 8, y 3.
void PrepareInfoLine();
// Draw into the status bar: its device context, clipped to it, font size
// 15, background the button face; and back.
void BeginInfoLineDrawing();
void EndInfoLineDrawing();
// Writes the text opaquely from x 8, y 3 over 15 character widths when an
// event follows (then drawn as an event list row), else 99.
void ShowInfoText(const Text& text, uint32_t event);
// Simple mode off: the status bar's parts come back.
void HideInfoLine();
bool InfoLineShown();

}  // namespace orvandel
