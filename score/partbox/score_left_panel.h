// The left panel of a score window: its frame and the divider grip with
// the view button at its right edge, the window's standard buttons, the
// two parameter boxes, the toolbox, the palette's group selector and the
// palette; and the dividers that set the panel width, the parameter box
// width and the header height.
//
// User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kPanelWidthNew = 136;
inline constexpr int kPanelGripWidth = 12;
inline constexpr int kPanelLeastWidth = 30;
inline constexpr int kHeaderLeastHeight = 16;
inline constexpr int kHeaderMostHeight = 80;
inline constexpr int kPanelButtonSize = 21;
inline constexpr int kPanelButtonCell = 25;

// The window's three standard buttons, in this order: the catch switch,
// the link switch and the MIDI Thru switch of selected events (bit 0x10 of
// the fourth view byte: selected and dragged notes are heard).
inline constexpr uint8_t kScoreThruSelected = 0x10;
// A click on the MIDI Thru switch: the bit toggled and the switch redrawn.
int ClickScoreThruSwitch(EditorWindowPtr window);

// The left-pane routine the score window gives its frame.
void DrawScoreLeftPanel(EditorWindowPtr window, int x, int y, SpecItem* item);

// What a drawing of the panel draws: all of it, the palette alone (a
// selection change in it) or the parameter boxes alone (their values or
// rows changed, their number of rows did not), each partial one only once
// the whole panel has been drawn.
enum class LeftPanelPart : uint8_t { kWhole, kPalette, kParamBoxes };
LeftPanelPart LeftPanelPartToDraw(EditorWindowPtr window);

// Where the panel's parts lie (window pixels), as the drawing lays them
// out.
struct LeftPanelLayout {
  int x = 0, y = 0, width = 0;
  int buttonsY = 0, buttonColumns = 1, buttonsPerRow = 1, buttonRows = 0;
  int boxesY = 0, toolboxY = 0, selectorY = 0, paletteY = 0;
  int contentWidth = 0;  // the width the parts below the buttons get
};
LeftPanelLayout LayoutLeftPanel(EditorWindowPtr window, int x, int y);
// Buttons per row of a grid of `count` buttons in `columns` columns, so
// that the rows come out even.
int EvenButtonsPerRow(int count, int columns);

// ---- dividers ----
enum class PanelDivider : uint8_t { kNone, kPanel, kParamBox, kHeader };
// The divider within 2 pixels of a window point, and the cursor it shows
// (20 panel, 21 parameter box, 7 header; 0 none).
PanelDivider HitTestScoreDividers(EditorWindowPtr window, int x, int y);
int DividerCursor(PanelDivider divider);
// The tool-under-mouse test of a score window: on a divider the window's
// current tool becomes the divider's cursor.
bool ScoreDividerUnderMouse(EditorWindowPtr window, int x, int y);
// The divider a tool number stands for (kNone for the editing tools).
PanelDivider DividerOfTool(int tool);
// A drag of a divider by dx, dy (with a modifier the parameter box width
// gives what the panel takes); 1 when anything changed (the window is
// then redrawn).
int MoveScoreDivider(EditorWindowPtr window, PanelDivider divider, int dx, int dy, bool modifier);
// A double click on the panel divider: back to 136 pixels.
int ResetPanelWidth(EditorWindowPtr window);
// The divider click: the drag (or the double click).
int ClickScoreDivider(EditorWindowPtr window, PanelDivider divider);

// The view button in the grip column: a click toggles page view.
void ClickScoreViewButton(EditorWindowPtr window);

// The parameter box column's width (the frame's second left column).
int ParamBoxWidth(EditorWindowPtr window);

}  // namespace orvandel
