/*
 * Draws the tool icon grids of the sequence editors, turns clicks on them into tool choices, picks
 * the cursor for the place under the mouse, and writes a line of text into the status bar. Layout
 * stores a grid's size in the shared walk context, and drawing and clicking work the columns out
 * again from the box width, so the two calculations must agree. A click on a tool grid stores the
 * tool in the current window, where the mouse code later reads it to set the cursor. Info line
 * calls share one static state and run in the order prepare, begin, show text, end, with hiding
 * last. A script command finds a toolbox cell by walking the window's form.
 */
#include "editors/common/toolbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "editors/common/draw_flags.h"
#include "editors/common/editor_colors.h"
#include "editors/common/event_row.h"
#include "editors/common/frames_3d.h"
#include "forms/color_records.h"
#include "forms/editor_frame.h"
#include "forms/form_redraw.h"
#include "forms/hit_testing.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "host/automation/script_commands.h"
#include "host/gdi/syscolor.h"
#include "host/kernel/resources.h"
#include "host/user/activation.h"
#include "host/user/control_constants.h"
#include "host/user/message_queue.h"
#include "host/user/messages.h"
#include "host/user/paint.h"
#include "host/user/window_calls.h"
#include "platform/cell_text.h"
#include "platform/cursors.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"
#include "platform/editor_windows.h"
#include "platform/frame_window.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"

namespace orvandel {

namespace {

constexpr uint16_t kToolIconPointer = 200;
constexpr uint16_t kToolIconText = 208;
constexpr uint16_t kEmptyIconRecord = 100;
constexpr uint16_t kSequenceEditorType = 28761;
constexpr int kCornerSize = 7;
constexpr int kInfoTextX = 8;
constexpr int kInfoTextY = 3;
constexpr int kInfoFontSize = 15;
constexpr uint16_t kToolbyteRedrawFlags = 3072;

// Gives null for a resource that is absent or shorter than a full cursor record, because the
// drawing code reads whole bit planes through the pointer without knowing a length.
const uint8_t* IconResource(uint16_t id) {
  host::HRSRC found =
      host::FindResource(host::kProgramModule, host::ResName::Id(id), host::ResName::Name("CURSORREC"));
  if (!found || host::SizeofResource(host::kProgramModule, found) < kCursorRecordSize) return nullptr;
  return host::LockResource(host::LoadResource(host::kProgramModule, found));
}

// The list may hold at most kGridMostCells tools, the size of values, since the copy has no bound
// of its own. Cell size, image offset and icon table keep the defaults of IconGrid.
IconGrid MakeToolbox(std::initializer_list<uint8_t> tools, uint8_t flags) {
  IconGrid g;
  g.item = RoutineItem{SpecItem{kKindRoutineObject}, ClickIconGrid, DrawIconGrid};
  g.count = static_cast<uint8_t>(tools.size());
  g.flags = flags;
  std::copy(tools.begin(), tools.end(), g.values);
  return g;
}

// The pixel that grid lines take from each cell, as a number, so that the size calculations need
// no branch.
int GridBit(const IconGrid& g) { return (g.flags & kGridLines) ? 1 : 0; }
// The cap keeps loops over the cells inside values, whatever the low 7 bits of count say.
int CellCount(const IconGrid& g) { return std::min<int>(g.count & 0x7F, kGridMostCells); }
// Adds back the pixel that LayoutIconGrid takes off a lined grid. Three 16-pixel columns with
// lines give a box of 47, and (47 + 1) / 16 is 3 again, where 47 / 16 would lose a column.
int Columns(const IconGrid& g, int boxW) {
  int cw = std::max<int>(g.cellWidth, 1);
  return std::max(1, (boxW + GridBit(g)) / cw);
}

// One cell: the icon's picture (IconCellPictureOf), set bits in the fore
// colour on the back colour, the other way round when selected.
void DrawCell(const IconGrid& g, int x, int y, int value, bool selected) {
  // With grid lines the cell leaves its last pixel column and row free, which is where
  // DrawIconGrid puts the lines.
  const int w = g.cellWidth - GridBit(g), h = g.cellHeight - GridBit(g);
  // A null icon table or record is allowed: the cell then shows just its background, still filled
  // when selected.
  const uint8_t* record = g.icons ? g.icons(value) : nullptr;
  if (selected) {
    Port().reverse = 1;
    FillBox(x, y, w, h);
  } else {
    EraseBox(x, y, w, h);
  }
  if (record) {
    const IconCellPicture picture = IconCellPictureOf(record, g.imageOffset, w, h);
    const int rows = std::min(h, 32), cols = std::min(w, 32);
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        if (!picture.Set(r, c)) continue;
        if (selected) EraseBox(x + c, y + r, 1, 1);
        else FillBox(x + c, y + r, 1, 1);
      }
    }
  }
  // Reset for both cases, so a selected cell does not leave the port reversed for the next one.
  Port().reverse = 0;
}

// A plane row is 4 bytes with the leftmost pixel in the high bit: row 1, column 10 is byte 5, mask
// 0x20.
bool PlaneBit(const uint8_t* plane, int r, int c) { return (plane[r * 4 + c / 8] & (0x80 >> (c % 8))) != 0; }

}  // namespace

IconCellPicture IconCellPictureOf(const uint8_t* record, int imageOffset, int w, int h) {
  IconCellPicture out;
  if (!record || w <= 0 || h <= 0) return out;
  // The offset counts 16-bit units, so the default 66 starts at byte 132. The plane's 32 rows of 4
  // bytes then end at byte 260, within the record.
  const uint8_t* plane = record + 2 * imageOffset;
  // The picture's box: the set pixels of the drawn plane.
  int top = 32, left = 32, bottom = -1, right = -1;
  for (int r = 0; r < 32; ++r) {
    for (int c = 0; c < 32; ++c) {
      if (!PlaneBit(plane, r, c)) continue;
      top = std::min(top, r);
      bottom = std::max(bottom, r);
      left = std::min(left, c);
      right = std::max(right, c);
    }
  }
  // A plane without set pixels gives a blank picture; past this point the box has at least one
  // pixel each way.
  if (bottom < 0) return out;
  const int cw = std::min(w, 32), ch = std::min(h, 32);
  // The test uses the far edges, not the size of the box: a small picture placed too far right or
  // down also fails it and is moved by the centring below, with a scale of 1.
  if (right < cw && bottom < ch) {
    // The bit order turns round here: the plane has its left pixel in the high bit, the result has
    // column c in bit c.
    for (int r = 0; r < ch; ++r)
      for (int c = 0; c < cw; ++c)
        if (PlaneBit(plane, r, c)) out.bits[r] |= 1u << c;
    return out;
  }
  const int boxW = right - left + 1, boxH = bottom - top + 1;
  // Both divisions round up and the larger one wins, so the shape is kept and both sides fit. A
  // box 20 wide and 12 high in a 16 x 16 cell gives max(2, 1) = 2.
  const int scale = std::max((boxW + cw - 1) / cw, (boxH + ch - 1) / ch);
  out.scale = scale;
  const int shownW = (boxW + scale - 1) / scale, shownH = (boxH + scale - 1) / scale;
  // Half the free space goes before the picture. The 20 x 12 box at scale 2 shows as 10 x 6, so dx
  // is 3 and dy is 5.
  const int dx = (cw - shownW) / 2, dy = (ch - shownH) / 2;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      if (!PlaneBit(plane, r, c)) continue;
      // Pixels of one scale x scale block land on the same cell pixel, and the OR keeps it set if
      // one of them is. Thin lines therefore survive the shrinking.
      const int cr = dy + (r - top) / scale, cc = dx + (c - left) / scale;
      out.bits[cr] |= 1u << cc;
    }
  }
  return out;
}

namespace {

// What the info line calls hand to each other. PrepareInfoLine fills the measurements and the
// clip, BeginInfoLineDrawing the rest, and EndInfoLineDrawing puts the saved values back.
struct InfoLineState {
  bool shown = false;
  int width = 0, height = 0;
  // The walk's clip as left, top, right, bottom.
  int32_t clip[4] = {};
  int fontSize = -1;
  // BeginInfoLineDrawing's saved state.
  int drawFontSize = -1;
  int16_t boxW = 0, boxH = 0;
  host::HDC savedDc = 0;
  host::HWND savedWindow = 0;
  // Nonzero just between a begin that found the status bar and its end, which tells
  // EndInfoLineDrawing whether there is a device context to give back.
  host::HDC barDc = 0;
};
InfoLineState& InfoLine() {
  static InfoLineState state;
  return state;
}

}  // namespace

const uint8_t* ToolboxIconRecord(int tool) {
  if (tool < 0 || tool >= kToolCount) return nullptr;
  // The pointer and text tools are tested before the built-in cursors, so their toolbox icons win
  // over a cursor record of the same number.
  if (tool == kToolPointer) return IconResource(kToolIconPointer);
  if (tool == kToolText) return IconResource(kToolIconText);
  if (const uint8_t* record = BuiltInCursorRecord(tool)) return record;
  return IconResource(kEmptyIconRecord);
}

// One static grid for the whole program, as with the other toolboxes. ToolboxCellPoint looks for
// the toolbox in a form by the address of this object's item, so a copy would not be found.
IconGrid& EventListToolbox() {
  static IconGrid g = MakeToolbox({kToolPointer, kToolPencil, kToolEraser}, kGridTool | kGridKeepWidth);
  return g;
}
IconGrid& ArrangeToolbox() {
  static IconGrid g = MakeToolbox({kToolPointer, kToolPencil, kToolEraser, kToolText, kToolScissors, kToolGlue,
                                   kToolSolo, kToolMute, kToolMagnifier},
                                  kGridTool | kGridKeepWidth);
  return g;
}
IconGrid& MatrixToolbox() {
  static IconGrid g =
      MakeToolbox({kToolPointer, kToolPencil, kToolEraser, kToolLength, kToolVelocity, kToolMagnifier}, kGridTool);
  return g;
}
IconGrid& ScoreToolbox() {
  static IconGrid g =
      MakeToolbox({kToolPointer, kToolPencil, kToolEraser, kToolText, kToolMagnifier}, kGridTool | kGridKeepWidth);
  return g;
}

void LayoutIconGrid(const IconGrid& g) {
  WalkContext& walk = Walk();
  const int boxW = walk.w;
  const int cw = std::max<int>(g.cellWidth, 1), ch = g.cellHeight;
  // An empty grid is laid out as if it had one cell, which keeps rows at 1 or more for the
  // division below.
  const int count = std::max(CellCount(g), 1);
  int columns = std::max(1, boxW / cw);
  const int rows = (count - 1) / columns + 1;
  int h = rows * ch + (boxW == 18 ? 2 : 0);
  int w = boxW;
  if (!(g.flags & kGridKeepWidth)) {
    // Evens the columns out over the rows. The six matrix tools in a box 80 wide start with 5
    // columns and 2 rows; this makes it 3 columns, and the width becomes 48.
    columns = (count - 1) / rows + 1;
    w = columns * cw;
  }
  // The last line of a lined grid falls outside the box, and Columns allows for the missing pixel.
  if (g.flags & kGridLines) {
    --w;
    --h;
  }
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  walk.tag = columns;
}

int DrawIconGridField(IconGrid& g, int x, int y, DataPtr data) {
  LayoutIconGrid(g);
  // Read before the drawer runs, so the returned y does not depend on what the drawer leaves in
  // the walk.
  const int h = Walk().h;
  if (EndItemCallback end = WalkEndItemCallback()) end(g.spec(), x, y, data);
  else DrawIconGrid(g.spec(), x, y, data);
  return y + h;
}

// Without data no cell is selected. A bit set needs at least two readable bytes here, low byte
// first; other grids compare the first byte.
bool IconGridCellSelected(const IconGrid& g, int value, DataPtr data) {
  if (!data) return false;
  if (g.flags & kGridBitSet) {
    uint16_t bits = static_cast<uint16_t>(data[0] | data[1] << 8);
    return value >= 0 && value < 16 && (bits & (1u << value));
  }
  // For data 0 to 2 a lined grid also selects the cells up to two values below it: data 2 selects
  // values 0, 1 and 2. The value 0 cell thus stays selected when a click in its right half has
  // stored 1 or 2.
  if ((g.flags & kGridLines) && data[0] < 3) return value <= data[0] && data[0] <= value + 2;
  return data[0] == value;
}

int DrawIconGrid(SpecItem* item, int x, int y, DataPtr data) {
  // The cast holds because the SpecItem is the first thing in an IconGrid; the item must be one
  // that spec() gave out.
  IconGrid& g = *reinterpret_cast<IconGrid*>(item);
  WalkContext& walk = Walk();
  if (!walk.drawing) return 0;
  const int boxW = walk.w, boxH = walk.h;
  DrawBoxFrame(x, y, boxW, boxH);
  PushAllColors();
  const EditorColorRecords& colors = EditorColors();
  SetAllColors(&colors.toolboxFore, &colors.toolboxBack, &colors.toolboxFore);
  const int columns = Columns(g, boxW);
  const int cw = g.cellWidth, ch = std::max<int>(g.cellHeight, 1);
  // The width the cells really take. In a box 50 wide, three 16-pixel columns use 48, and the 2
  // pixels left over are erased so that old drawing does not show there.
  const int used = columns * cw - GridBit(g);
  if (boxW > used) EraseBox(x + used, y, boxW - used, boxH);
  const int count = CellCount(g);
  const int rows = std::max(1, (count + columns - 1) / columns);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int i = r * columns + c;
      const int cx = x + c * cw, cy = y + r * ch;
      // Places after the last cell in the final row are cleared at full cell size.
      if (i >= count) {
        EraseBox(cx, cy, cw, ch);
        continue;
      }
      DrawCell(g, cx, cy, g.values[i], IconGridCellSelected(g, g.values[i], data));
    }
  }
  // Lines come after the cells, since clearing an unused place also covers the pixels the lines
  // stand on.
  if (g.flags & kGridLines) {
    for (int c = 1; c <= columns; ++c) DrawVLine(x + c * cw - 1, y, rows * ch);
    for (int r = 1; r <= rows; ++r) DrawHLine(x, y + r * ch - 1, columns * cw);
  }
  if (boxH > rows * ch) EraseBox(x, y + rows * ch, boxW, boxH - rows * ch);
  PopAllColors();
  return 0;
}

// The result can index values directly: it is below the cell count, or 0 for an empty grid. Points
// outside the cells fall back to the first cell, so callers that must tell a miss have to test the
// box themselves.
int IconGridCellAt(const IconGrid& g, int boxX, int boxY, int boxW, int mouseX, int mouseY) {
  const int cw = std::max<int>(g.cellWidth, 1), ch = std::max<int>(g.cellHeight, 1);
  const int columns = Columns(g, boxW);
  // Division rounds toward 0, so a point less than one cell left of or above the box still counts
  // as column or row 0.
  int col = (mouseX - boxX) / cw, row = (mouseY - boxY) / ch;
  int index = (col < 0 || row < 0 || col >= columns) ? -1 : columns * row + col;
  if (index < 0 || index >= CellCount(g)) index = 0;
  return index;
}

// The reverse of IconGridCellAt. Cell 4 of a grid three columns wide with 16-pixel cells is column
// 1, row 1, so its middle is 24 pixels right of and below the box corner.
IconGridPoint IconGridCellMiddle(const IconGrid& g, int boxX, int boxY, int boxW, int index) {
  const int cw = std::max<int>(g.cellWidth, 1), ch = std::max<int>(g.cellHeight, 1);
  const int columns = Columns(g, boxW);
  if (index < 0 || index >= CellCount(g)) index = 0;
  return IconGridPoint{boxX + (index % columns) * cw + cw / 2, boxY + (index / columns) * ch + ch / 2};
}

namespace {

// Carries the grid into LocateToolbox and the place found back out, because the window handler is
// called without arguments.
struct ToolboxSearch {
  IconGrid* grid = nullptr;
  bool found = false;
  int x = 0, y = 0, w = 0;
};
ToolboxSearch& Search() {
  static ToolboxSearch search;
  return search;
}

// In the window's context: its form is walked for the toolbox.
void LocateToolbox() {
  ToolboxSearch& s = Search();
  WindowRecord* record = CurrentWindowRecord();
  if (!record || !record->form || !s.grid) return;
  WalkContext& walk = Walk();
  // The form root is shared walk state, so it is put back after the search and a walk already
  // under way keeps its own.
  SpecItem* savedRoot = walk.formRoot;
  walk.formRoot = record->form;
  FieldHitRecord found;
  if (WalkToField(&found, s.grid->spec(), nullptr)) {
    s.found = true;
    s.x = found.x;
    s.y = found.context.y;
    s.w = found.context.w;
  }
  Walk().formRoot = savedRoot;
}

}  // namespace

namespace {

// The script step `toolbox arrange|matrix|list N`: logs the screen point
// of cell N of the toolbox of the first window of that kind (list: the
// event list).
std::string RunToolboxStep(const std::vector<std::string>& args) {
  // Returns an empty string for success and otherwise the message to report, as the command's
  // check does.
  if (args.size() != 2 || (args[0] != "arrange" && args[0] != "matrix" && args[0] != "list"))
    return "toolbox: arrange N, matrix N or list N";
  const bool arrange = args[0] == "arrange", list = args[0] == "list";
  IconGrid& grid = arrange ? ArrangeToolbox() : list ? EventListToolbox() : MatrixToolbox();
  const uint16_t type = arrange ? WT_ARRANGE : list ? WT_EVENT_LIST : WT_MATRIX;
  const int cells = grid.count & 0x7F;
  char* end = nullptr;
  const long index = std::strtol(args[1].c_str(), &end, 10);
  // The test of *end refuses text after the number, such as 3x, which strtol alone would read as
  // 3.
  if (args[1].empty() || *end != 0 || index < 0 || index >= cells)
    return "toolbox: N from 0 to " + std::to_string(cells - 1);
  WindowRecord* record = nullptr;
  // The loop ends with the first window whose type matches; later ones of the same kind are not
  // looked at.
  for (WindowRecord* r = FirstWindow(); r && !record; r = NextWindow(r)) {
    const EditorWindowPtr w = FindEditorWindow(r);
    if (w && EditorWindowRef(w).Type() == type) record = r;
  }
  if (!record) return "toolbox: no such window is open";
  IconGridPoint point;
  if (!ToolboxCellPoint(record, grid, static_cast<int>(index), &point)) return "toolbox: the window shows no toolbox";
  // The cell point is in client coordinates and this origin moves it to the screen. For a record
  // without a window handle the origin stays 0, 0 and the client point is logged.
  host::POINT origin{0, 0};
  if (record->window) host::ClientToScreen(record->window, &origin);
  char text[64];
  std::snprintf(text, sizeof text, "point %d %d", origin.x + point.x, origin.y + point.y);
  host::automation::Log(text);
  return "";
}

void RegisterToolboxScriptCommand() {
  host::automation::ScriptCommand c;
  c.name = "toolbox";
  c.minArgs = 2;
  c.maxArgs = 2;
  // Checks the window kind and the number of arguments early. The range of N is checked when the
  // step runs, against the grid's own count.
  c.check = [](const host::automation::ScriptStep& step) {
    const bool ok =
        step.args.size() == 2 && (step.args[0] == "arrange" || step.args[0] == "matrix" || step.args[0] == "list");
    return ok ? std::string() : std::string("toolbox: arrange N, matrix N or list N");
  };
  c.run = [](const host::automation::ScriptStep& step, host::HWND) { return RunToolboxStep(step.args); };
  c.usage = "toolbox arrange|matrix|list N";
  c.help = "logs the screen point of a toolbox cell of the arrange, matrix or event list window, where the window "
           "shows it";
  c.section = "Program commands";
  host::automation::RegisterScriptCommand(c);
}

// Registered when the program starts, before a script given on the command
// line is parsed.
[[maybe_unused]] const bool kToolboxCommandRegistered = (RegisterToolboxScriptCommand(), true);

}  // namespace

// The search state is filled before the handler call and cleared after it, so no grid pointer
// stays behind. With a null point the call just tells whether the toolbox was found.
bool ToolboxCellPoint(WindowRecord* record, IconGrid& grid, int index, IconGridPoint* point) {
  ToolboxSearch& s = Search();
  s = ToolboxSearch{&grid};
  CallWindowHandler(record, LocateToolbox);
  const ToolboxSearch found = s;
  s = ToolboxSearch{};
  if (!found.found || !point) return found.found;
  *point = IconGridCellMiddle(grid, found.x, found.y, found.w, index);
  return true;
}

int IconGridClickValue(const IconGrid& g, int boxX, int boxY, int boxW, int mouseX, int mouseY) {
  const int index = IconGridCellAt(g, boxX, boxY, boxW, mouseX, mouseY);
  const int value = g.values[index];
  if ((g.flags & kGridQuarters) && value == 0) {
    const int cw = std::max<int>(g.cellWidth, 1), ch = std::max<int>(g.cellHeight, 1);
    const int columns = Columns(g, boxW);
    const int inX = (mouseX - boxX) - (index % columns) * cw;
    const int inY = (mouseY - boxY) - (index / columns) * ch;
    // In a 16 x 16 cell the right part starts at x 10: the point 12, 10 gives 1, the point 12, 3
    // gives 2, and 5, 3 keeps the value 0.
    if (inX > cw / 2 + 1) return inY >= ch / 2 ? 1 : 2;
  }
  return value;
}

// The flags are tested in the order bit set, tool, plain byte, and the first match decides where
// the value goes. Tool grids ignore data and store the choice in the current window, for the mouse
// button that is down.
int ClickIconGrid(SpecItem* item, int, int, DataPtr data) {
  IconGrid& g = *reinterpret_cast<IconGrid*>(item);
  WalkContext& walk = Walk();
  const InputState& in = Input();
  // A fixed object's click routine is run with 0 for its place: the grid's
  // box is the current field's, where the hit walk found it.
  const int value = IconGridClickValue(g, walk.x, walk.y, walk.w, in.mouseX, in.mouseY);
  if (g.flags & kGridBitSet) {
    if (data) {
      // The set is four bytes, low byte first, all read and written back, so the data behind a bit
      // set grid must be at least that long.
      uint32_t bits = static_cast<uint32_t>(data[0] | data[1] << 8 | data[2] << 16) | uint32_t{data[3]} << 24;
      // A value of 32 or more names no bit of the 32-bit set.
      if (value >= 0 && value < 32) {
        // With bits 0x05 and value 3, the exclusive flag gives 0x08 and the toggle gives 0x0D; a
        // second toggle takes the bit out again.
        if (g.flags & kGridExclusiveBit) bits = 1u << value;
        else bits ^= 1u << value;
      }
      for (int i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
  } else if (g.flags & kGridTool) {
    if (EditorWindowPtr window = CurrentEditorWindow()) {
      EditorWindowRef w(window);
      if (in.buttons & kButtonRight) w.SetRightButtonTool(static_cast<uint8_t>(value));
      else w.SetLeftButtonTool(static_cast<uint8_t>(value));
    }
  } else if (data) {
    data[0] = static_cast<uint8_t>(value);
  }
  // Redrawing before the wait shows the new selection while the button is still held.
  RedrawCurrentField();
  if (!(g.flags & kGridNoWait)) WaitMouseUpIdle();
  return 1;
}

uint8_t GetToolSlot(EditorWindowPtr window) {
  EditorWindowRef w(window);
  return (Input().buttons & kButtonRight) ? w.RightButtonTool() : w.LeftButtonTool();
}

// In the coordinates of the walk's object. With 6 taken off and a side of kCornerSize, the
// square's last pixel lies on the pane corner itself. A negative toolbar height counts as 0.
CornerSquare CornerHandleSquare(EditorWindowPtr window) {
  EditorWindowRef w(window);
  const WalkContext& walk = Walk();
  CornerSquare s;
  s.x = walk.objectX + w.LeftHeaderWidth() + w.PaneSize76() - 6;
  s.y = walk.objectY + w.PaneSize78() + std::max<int>(w.ToolbarHeight(), 0) - 6;
  return s;
}

// The tests run from general to special: no button down, this window really under the mouse, then
// corner handle, score divider and content. The first hit sets the cursor; a 0 leaves the cursor
// shape alone.
int GetToolUnderMouse(EditorWindowPtr window) {
  if (!window) return 0;
  const InputState& in = Input();
  if (in.buttons != 0 || !host::GetActiveWindow()) return 0;
  host::HWND under = host::WindowFromPoint(host::POINT{in.screenX, in.screenY});
  if (!under || under != Port().window) return 0;
  // Packs x into the low and y into the high 16 bits, as WM_NCHITTEST expects. The masks keep a
  // negative coordinate from spilling into the other half.
  const host::LPARAM point = static_cast<host::LPARAM>((in.screenX & 0xFFFF) | ((in.screenY & 0xFFFF) << 16));
  if (host::SendMessageA(under, host::WM_NCHITTEST, 0, point) != host::HTCLIENT) return 0;
  EditorWindowRef w(window);
  const uint16_t type = w.Type();
  if (type == WT_ARRANGE || type == WT_MATRIX || type == WT_HYPER || type == kSequenceEditorType) {
    CornerSquare s = CornerHandleSquare(window);
    if (in.mouseX >= s.x && in.mouseX < s.x + kCornerSize && in.mouseY >= s.y && in.mouseY < s.y + kCornerSize &&
        in.mouseX > Walk().objectX + w.LeftHeaderWidth() + 1) {
      w.SetTool(kToolCorner);
      SetCursorShape(kToolCorner);
      return 1;
    }
  }
  // The registered test sets the window's tool itself, so the cursor is taken from Tool() after
  // the call.
  if (type == WT_SCORE && ScoreDividerTool() && ScoreDividerTool()(window, in.mouseX, in.mouseY)) {
    SetCursorShape(w.Tool());
    return 1;
  }
  const uint8_t tool = GetToolSlot(window);
  // Redraws the tool buttons just on a change, not on each mouse move. The global draw flags are
  // swapped for this redraw and put back. This happens even when the mouse turns out to be outside
  // the content.
  if (w.Tool() != tool) {
    w.SetTool(tool);
    const uint16_t saved = ArrangeDrawFlags();
    ArrangeDrawFlags() = kToolbyteRedrawFlags;
    RedrawFieldsForData(w.ButtonToolsField(), static_cast<int32_t>(EditorWindowRef::kButtonToolsBytes));
    ArrangeDrawFlags() = saved;
  }
  FrameRect content;
  GetContentRect(window, &content, 0);
  if (in.mouseX >= content.x && in.mouseX < content.x + content.w && in.mouseY >= content.y &&
      in.mouseY < content.y + content.h) {
    SetCursorShape(tool);
    return 1;
  }
  return 0;
}

ScoreDividerToolTest& ScoreDividerTool() {
  static ScoreDividerToolTest test = nullptr;
  return test;
}

// ---- the info line ----

void PrepareInfoLine() {
  // Must come before BeginInfoLineDrawing, which clips to the size measured here, and before
  // EndInfoLineDrawing, which restores the clip saved here. Without a status bar nothing changes.
  InfoLineState& s = InfoLine();
  host::HWND bar = StatusBarWindow();
  if (!bar) return;
  host::SendMessageA(bar, host::SB_SIMPLE, 1, 0);
  host::RECT r{};
  host::GetWindowRect(bar, &r);
  s.width = r.right - r.left;
  s.height = r.bottom - r.top;
  const WalkContext& walk = Walk();
  s.clip[0] = walk.clipLeft;
  s.clip[1] = walk.clipTop;
  s.clip[2] = walk.clipRight;
  s.clip[3] = walk.clipBottom;
  s.fontSize = Port().fontSizeIndex;
  s.shown = true;
}

void BeginInfoLineDrawing() {
  InfoLineState& s = InfoLine();
  // Font size and box are saved before the test for a status bar, because EndInfoLineDrawing
  // restores them in either case.
  s.drawFontSize = Port().fontSizeIndex;
  s.boxW = Walk().w;
  s.boxH = Walk().h;
  host::HWND bar = StatusBarWindow();
  if (!Port().dc || !bar) return;
  s.savedDc = Port().dc;
  s.savedWindow = Port().window;
  s.barDc = host::GetDC(bar);
  Port().dc = s.barDc;
  Port().window = bar;
  // A font is selected per device context, so the size noted for the window's context does not
  // hold for the bar's. The same reset follows when the old context returns.
  Port().fontSizeIndex = -1;
  WalkContext& walk = Walk();
  walk.clipLeft = 0;
  walk.clipTop = 0;
  walk.clipRight = s.width;
  walk.clipBottom = s.height;
  ApplyClip();
  SetFontSize(kInfoFontSize);
  Port().reverse = 0;
  PushBackRgb();
  SetBackColorRgb(host::GetSysColor(host::COLOR_BTNFACE));
}

void EndInfoLineDrawing() {
  InfoLineState& s = InfoLine();
  // Undoes the port changes only if the begin made them; the background colour is popped here to
  // match its push.
  if (s.barDc) {
    PopBackRgb();
    host::ReleaseDC(StatusBarWindow(), s.barDc);
    Port().dc = s.savedDc;
    Port().window = s.savedWindow;
    Port().fontSizeIndex = -1;
    s.barDc = 0;
  }
  if (s.drawFontSize >= 0) SetFontSize(s.drawFontSize);
  WalkContext& walk = Walk();
  walk.clipLeft = s.clip[0];
  walk.clipTop = s.clip[1];
  walk.clipRight = s.clip[2];
  walk.clipBottom = s.clip[3];
  ApplyClip();
  walk.w = s.boxW;
  walk.h = s.boxH;
}

void ShowInfoText(const Text& text, uint32_t event) {
  // With an event the text gets 15 character widths: at 7 pixels each that is 105, so the event
  // row starts at x 113.
  const int cells = event ? 15 : 99;
  const uint16_t savedMode = Port().textMode;
  Port().textMode = kTextModeOpaque;
  const int width = cells * std::max<int>(Port().charWidth, 1);
  // Clears the full width first, since the new text may be shorter than the one it replaces.
  EraseBox(kInfoTextX, kInfoTextY, width, std::max<int>(Port().lineHeight, 1));
  DrawTextAt(kInfoTextX, kInfoTextY, text);
  // Restored before the event row, which is drawn in the caller's text mode.
  Port().textMode = savedMode;
  if (event) DrawEventRow(event, kInfoTextX + width, kInfoTextY);
}

// The shown flag is cleared even when there is no status bar to switch back.
void HideInfoLine() {
  if (host::HWND bar = StatusBarWindow()) host::SendMessageA(bar, host::SB_SIMPLE, 0, 0);
  InfoLine().shown = false;
}

bool InfoLineShown() { return InfoLine().shown; }

}  // namespace orvandel
