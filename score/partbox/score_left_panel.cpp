/*
 * Draws the score window's left panel, takes its clicks and moves the dividers around it.
 * DrawScoreLeftPanel serves drawing and hit testing alike: it works out the parts from top to
 * bottom and offers the items to the walk, each in its own box. A whole pass records where the
 * palette began, which later lets the palette be redrawn alone. Divider hits are turned into tool
 * numbers and back, and the offset of a drag ends in MoveScoreDivider, which limits the sizes and
 * redraws only after a change.
 */
#include "score/partbox/score_left_panel.h"

#include <algorithm>

#include "editors/arrange/arrange_window.h"
#include "editors/arrange/outline_drag.h"
#include "editors/common/frames_3d.h"
#include "editors/common/toolbox.h"
#include "forms/editor_frame.h"
#include "forms/form_redraw.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/mouse_tracking.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "forms/widget_drawing.h"
#include "host/mem/address_space.h"
#include "platform/boxed_text.h"
#include "platform/drawing_primitives.h"
#include "score/layout/score_window_data.h"
#include "score/model/score_window_record.h"
#include "score/partbox/partbox.h"
#include "score/partbox/partbox_drawing.h"
#include "score/partbox/score_param_box.h"
#include "score/partbox/score_param_state.h"
#include "score/window/score_colors.h"
#include "score/window/score_view_commands.h"
#include "score/window/score_window_core.h"

namespace orvandel {

namespace {

constexpr int kLpPanelLeastDrawn = 10;
constexpr int kLpPanelInset = 2;
constexpr int kLpButtonsInset = 5;
// Counted to either side of the line, so a divider is caught over a band 5 pixels wide.
constexpr int kLpDividerReach = 2;
constexpr int kLpViewButtonSize = 10;
constexpr uint8_t kLpHeaderFlag = 0x08;  // view byte 1: the window shows its header
constexpr int kLpStandardButtonCount = 3;
// Button faces: raised, and pressed while the switch is on.
constexpr int kLpFaceOff = 3, kLpFaceOn = 4;
constexpr uint32_t kLpRedrawAll = 0xFFFF;

// An item handed to the walk's end-item callback (drawing or hit testing)
// in a box of its own.
void LpOffer(SpecItem* item, int x, int y, int w, int h, DataPtr data) {
  // Item routines read their size from the walk, as the grip does with its height, so the box's
  // size is put there for the call and the old one restored. A callback gets the item whether the
  // walk draws or tests for a hit; without one the item is drawn, or skipped when the walk is not
  // drawing.
  WalkContext& walk = Walk();
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(w);
  walk.h = static_cast<int16_t>(h);
  if (EndItemCallback end = WalkEndItemCallback()) end(item, x, y, data);
  else if (walk.drawing) DrawSpecEnd(item, x, y, data);
  walk.w = savedW;
  walk.h = savedH;
}

int LpViewButtonClick(SpecItem*, int, int, DataPtr data) {
  // The data is the address of the window record; when it is null the walk's current window stands
  // in.
  ClickScoreViewButton(data ? host::ToAddr32(data) : Walk().currentWindow);
  return 0;
}
int LpViewButtonDraw(SpecItem*, int x, int y, DataPtr data) {
  if (!Walk().drawing) return 0;
  const EditorWindowPtr window = data ? host::ToAddr32(data) : Walk().currentWindow;
  const bool page = (EditorWindowRef(window).ViewFlags() & kScoreViewPageView) != 0;
  // A sheet: filled in page view, an outline in the linear view.
  EraseBox(x, y, kLpViewButtonSize, kLpViewButtonSize);
  FrameBox(x + 1, y, kLpViewButtonSize - 2, kLpViewButtonSize);
  // The fill is 4 by 6 pixels and keeps two pixels in from the 8 by 10 outline on each side.
  if (page) FillBox(x + 3, y + 2, kLpViewButtonSize - 6, kLpViewButtonSize - 4);
  return 0;
}
SpecItem* LpViewButtonItem() {
  // One static item serves every score window, because it holds no window of its own and gets it
  // with each call.
  static RoutineItem item{SpecItem{kKindRoutineObject}, LpViewButtonClick, LpViewButtonDraw};
  return item.spec();
}

// The MIDI Thru switch of selected events: a button face pressed while
// the bit is on, marked "TH" as the event list's.
int LpThruDraw(SpecItem*, int x, int y, DataPtr data) {
  if (!Walk().drawing) return 0;
  // Here the data points to view byte 4 and not to the window; null reads as off.
  const bool on = data && (data[0] & kScoreThruSelected);
  DrawButtonFace(x, y, kPanelButtonSize, kPanelButtonSize, on ? kLpFaceOn : kLpFaceOff);
  DrawTextCells(2, x + 3, y + 4, "TH");
  return 0;
}
int LpThruClick(SpecItem*, int, int, DataPtr) {
  // The data is a view byte and cannot name the window, so it is taken from the walk, or else the
  // current score window is used.
  const EditorWindowPtr window = Walk().currentWindow;
  return ClickScoreThruSwitch(window ? window : CurrentScoreWindow());
}
SpecItem* LpThruItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, LpThruClick, LpThruDraw};
  return item.spec();
}

int LpGripClick(SpecItem*, int, int, DataPtr data) {
  const EditorWindowPtr window = data ? host::ToAddr32(data) : Walk().currentWindow;
  return ClickScoreDivider(window, PanelDivider::kPanel);
}
int LpGripDraw(SpecItem*, int x, int y, DataPtr) {
  if (!Walk().drawing) return 0;
  DrawRaisedVertical(x + 2, y, Walk().h);
  DrawRaisedVertical(x + 6, y, Walk().h);
  return 0;
}
SpecItem* LpGripItem() {
  static RoutineItem item{SpecItem{kKindRoutineObject}, LpGripClick, LpGripDraw};
  return item.spec();
}

}  // namespace

int ClickScoreThruSwitch(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return 0;
  // Flips the one bit and leaves the rest of the byte alone, which the catch and link buttons are
  // given too. The redraw is then limited to fields showing this byte.
  w.SetViewByte(4, static_cast<uint8_t>(w.ViewByte(4) ^ kScoreThruSelected));
  RedrawFieldsForData(w.ViewByteField(4), 1);
  return 1;
}

LeftPanelPart LeftPanelPartToDraw(EditorWindowPtr window) {
  const ScoreWindowState* state = ScoreWindowStateOf(window);
  // A negative offset means there is no recorded place for the palette, so only a whole pass will
  // do.
  if (!state || state->paletteOffset < 0) return LeftPanelPart::kWhole;
  if (PendingPartboxRedraw().window == window && PendingPartboxRedraw().group >= 0) return LeftPanelPart::kPalette;
  if (ParamBoxesOnlyWindow() == window) return LeftPanelPart::kParamBoxes;
  return LeftPanelPart::kWhole;
}

int ParamBoxWidth(EditorWindowPtr window) { return EditorFrameRef(window).TrackListWidth(); }

// Spreads the buttons evenly over the rows they need instead of filling each row to the limit. For
// 5 buttons in 4 columns, 4 / (4 / 4 + 1) + 1 gives 3 per row, so they lie as 3 and 2 and not as 4
// and 1.
int EvenButtonsPerRow(int count, int columns) {
  columns = std::max(1, columns);
  if (count <= 1) return 1;
  return (count - 1) / ((count - 1) / columns + 1) + 1;
}

LeftPanelLayout LayoutLeftPanel(EditorWindowPtr window, int x, int y) {
  EditorFrameRef f(window);
  LeftPanelLayout l;
  l.x = x;
  l.y = y;
  l.width = std::max<int>(0, f.LeftHeaderWidth());
  int buttonsWidth = l.width - kLpButtonsInset;
  // The parameter box column adds to the room counted for buttons once it is at least one button
  // cell wide.
  if (ParamBoxWidth(window) >= kPanelButtonCell) buttonsWidth += ParamBoxWidth(window);
  l.buttonColumns = std::max(1, buttonsWidth / kPanelButtonCell);
  l.buttonsPerRow = EvenButtonsPerRow(kLpStandardButtonCount, l.buttonColumns);
  // Rounds up: 3 buttons at 2 per row take (3 + 2 - 1) / 2 = 2 rows.
  l.buttonRows = (kLpStandardButtonCount + l.buttonsPerRow - 1) / l.buttonsPerRow;
  l.buttonsY = y + kLpPanelInset;
  l.contentWidth = std::max(0, l.width - kPanelGripWidth - kLpPanelInset);
  l.boxesY = l.buttonsY + l.buttonRows * kPanelButtonCell;
  return l;
}

void DrawScoreLeftPanel(EditorWindowPtr window, int x, int y, SpecItem*) {
  EditorFrameRef f(window);
  if (!f.IsRecord()) return;
  WalkContext& walk = Walk();
  // A group number from outside the palette's groups reads as group 0.
  if (ScoreWindowRef(window).PartboxGroup() >= kPartboxGroupCount) ScoreWindowRef(window).SetPartboxGroup(0);
  LeftPanelLayout l = LayoutLeftPanel(window, x, y);
  const int bottom = walk.clipBottom;
  const int height = std::max(0, bottom - y);
  const DataPtr data = host::HostPtr(window);
  const SavedWalkClip saved;
  ClipRect(x, y, l.width, height);
  // A selection change in the palette redraws the palette alone where it
  // was drawn last; a change of the parameter boxes the boxes alone.
  ScoreWindowState* state = ScoreWindowStateOf(window);
  // Hit testing goes through the whole panel, since a partial pass would offer the click only one
  // of its parts.
  const LeftPanelPart part = walk.drawing ? LeftPanelPartToDraw(window) : LeftPanelPart::kWhole;
  if (part == LeftPanelPart::kPalette) {
    // The state cannot be null here: LeftPanelPartToDraw answers kPalette only after it has found
    // one with a recorded offset.
    const int paletteHeight = LayoutPalette(window, x + kLpPanelInset, y + state->paletteOffset, l.contentWidth).height;
    const int16_t savedW = walk.w;
    LpOffer(PaletteItem(), x + kLpPanelInset, y + state->paletteOffset, l.contentWidth, paletteHeight, data);
    walk.w = savedW;
    return;
  }
  if (part == LeftPanelPart::kParamBoxes) {
    const int16_t savedW = walk.w, savedH = walk.h;
    // The boxes are drawn at the content's width, and the walk's own size is put back after the
    // call.
    walk.w = static_cast<int16_t>(l.contentWidth);
    DrawScoreParamBoxes(window, x + kLpPanelInset, l.boxesY);
    walk.w = savedW;
    walk.h = savedH;
    return;
  }
  if (walk.drawing) {
    EraseBox(x, y, l.width, height);
    DrawPartboxFrame(x, y, l.width, height);
  }
  // The grip starts 14 pixels down and the view button ends at 12, so neither takes the other's
  // clicks.
  LpOffer(LpGripItem(), x + l.width - kPanelGripWidth, y + kLpViewButtonSize + 4, kPanelGripWidth,
        std::max(0, height - kLpViewButtonSize - 4), data);
  LpOffer(LpViewButtonItem(), x + l.width - kPanelGripWidth + 1, y + 2, kLpViewButtonSize, kLpViewButtonSize, data);
  // Even a panel too narrow for its content has offered the grip and the view button by now, so it
  // can still be pulled wider.
  if (l.width < kLpPanelLeastDrawn) return;
  // The standard buttons in their grid.
  SpecItem* const buttons[kLpStandardButtonCount] = {CatchSwitchItem(), LinkSwitchItem(), LpThruItem()};
  for (int i = 0; i < kLpStandardButtonCount; ++i) {
    // Fills row by row: with two buttons per row, button 2 goes to column 0 of row 1.
    const int bx = x + kLpPanelInset + i % l.buttonsPerRow * kPanelButtonCell;
    const int by = l.buttonsY + i / l.buttonsPerRow * kPanelButtonCell;
    LpOffer(buttons[i], bx, by, kPanelButtonSize, kPanelButtonSize, f.ViewByteField(4));
  }
  // The parameter boxes, the toolbox, the group selector and the palette.
  const int16_t savedW = walk.w, savedH = walk.h;
  walk.w = static_cast<int16_t>(l.contentWidth);
  int cy = DrawScoreParamBoxes(window, x + kLpPanelInset, l.boxesY);
  l.toolboxY = cy;
  if (!(f.ViewByte(1) & kScoreViewByteToolboxHidden)) {
    // Set again, so the toolbox gets the content's width even if drawing the boxes changed the
    // walk's.
    walk.w = static_cast<int16_t>(l.contentWidth);
    // The left and right mouse buttons have a tool byte each, side by side; while the right one is
    // down the grid works on the second.
    DataPtr toolByte = f.ButtonToolsField() + ((Input().buttons & kButtonRight) ? 1 : 0);
    cy = DrawIconGridField(ScoreToolbox(), x + kLpPanelInset, cy, toolByte);
  }
  // With the toolbox hidden, cy is still the end of the parameter boxes, and the selector and
  // palette move up.
  l.selectorY = cy + 2;
  const int selectorHeight = GroupSelectorHeight(l.contentWidth);
  LpOffer(GroupSelectorItem(), x + kLpPanelInset, l.selectorY, l.contentWidth, selectorHeight, data);
  l.paletteY = l.selectorY + selectorHeight + 2;
  // Kept relative to the panel's top, so a later palette redraw finds it from whatever y the panel
  // is then drawn at.
  if (state) state->paletteOffset = l.paletteY - y;
  const int paletteHeight = LayoutPalette(window, x + kLpPanelInset, l.paletteY, l.contentWidth).height;
  LpOffer(PaletteItem(), x + kLpPanelInset, l.paletteY, l.contentWidth, paletteHeight, data);
  walk.w = savedW;
  walk.h = savedH;
}

PanelDivider HitTestScoreDividers(EditorWindowPtr window, int x, int y) {
  EditorFrameRef f(window);
  if (!f.IsRecord()) return PanelDivider::kNone;
  // The panel ends at the content's left edge; the parameter box column
  // follows it, then the header strip lies over the content.
  const int panelRight = f.BoxX() + ContentLeft(window);
  const int boxRight = panelRight + std::max<int>(0, f.TrackListWidth());
  const int headerBottom = f.BoxY() + ContentTop(window) + std::max<int>(0, f.HeaderHeight());
  const bool page = (f.ViewFlags() & kScoreViewPageView) != 0;
  // The order of the tests settles overlaps: where the panel's edge and the box's edge are both
  // within reach, the panel's wins.
  if (std::abs(x - panelRight) <= kLpDividerReach) return PanelDivider::kPanel;
  if ((f.TrackListWidth() > 0 || page) && std::abs(x - boxRight) <= kLpDividerReach) return PanelDivider::kParamBox;
  // The header's divider counts only to the right of the parameter boxes, where the strip lies.
  if (x > boxRight && f.HeaderHeight() > 0 && std::abs(y - headerBottom) <= kLpDividerReach) return PanelDivider::kHeader;
  return PanelDivider::kNone;
}

bool ScoreDividerUnderMouse(EditorWindowPtr window, int x, int y) {
  const PanelDivider d = HitTestScoreDividers(window, x, y);
  if (d == PanelDivider::kNone) return false;
  // The tool changes only on a hit; after a miss the caller chooses it.
  EditorWindowRef(window).SetTool(static_cast<uint8_t>(DividerCursor(d)));
  return true;
}

// The inverse of DividerCursor, so a number changed in one must be changed in the other.
PanelDivider DividerOfTool(int tool) {
  switch (tool) {
    case 20: return PanelDivider::kPanel;
    case 21: return PanelDivider::kParamBox;
    case 7: return PanelDivider::kHeader;
    default: return PanelDivider::kNone;
  }
}

int DividerCursor(PanelDivider divider) {
  switch (divider) {
    case PanelDivider::kPanel: return 20;
    case PanelDivider::kParamBox: return 21;
    case PanelDivider::kHeader: return 7;
    default: return 0;
  }
}

// Adds the drag's offset to the stored sizes, limits the result and answers 1 if a size or the
// header flag is different afterwards. The values read at the top serve both as the start of the
// move and for that comparison.
int MoveScoreDivider(EditorWindowPtr window, PanelDivider divider, int dx, int dy, bool modifier) {
  EditorFrameRef f(window);
  const bool page = (f.ViewFlags() & kScoreViewPageView) != 0;
  const int16_t panel = f.LeftHeaderWidth(), box = f.TrackListWidth(), header = f.HeaderHeight();
  const uint8_t view1 = f.ViewByte(1);
  switch (divider) {
    case PanelDivider::kPanel: {
      const int width = std::max(kPanelLeastWidth, panel + dx);
      // With a modifier the parameter boxes give up what the panel gains: panel 100 and box 80
      // moved by 10 become 110 and 70, and their sum stays the same until the box reaches its
      // least width. The limited width counts, not dx itself.
      if (modifier) f.SetTrackListWidth(static_cast<int16_t>(std::max(kPanelLeastWidth, box - (width - panel))));
      f.SetLeftHeaderWidth(static_cast<int16_t>(width));
      break;
    }
    case PanelDivider::kParamBox: {
      int width = box + dx;
      // Pulled below zero the column closes; from zero up it takes at least the least width, so no
      // sliver can be left.
      if (width < 0) width = 0;
      else width = std::max(kPanelLeastWidth, width);
      // In page view the column must exceed the header's height by the least width, so it cannot
      // be closed there.
      if (page) width = std::max(width, header + kPanelLeastWidth);
      f.SetTrackListWidth(static_cast<int16_t>(width));
      break;
    }
    case PanelDivider::kHeader: {
      int h = header + dy;
      // Pulled above its top the header closes and its flag is cleared with it; any other height
      // is kept within the two limits.
      if (h < 0) {
        h = 0;
        f.SetViewByte(1, static_cast<uint8_t>(view1 & ~kLpHeaderFlag));
      } else {
        h = std::clamp(h, kHeaderLeastHeight, kHeaderMostHeight);
      }
      f.SetHeaderHeight(static_cast<int16_t>(h));
      break;
    }
    default: return 0;
  }
  // Compares what is stored now, so a drag that the limits cancel out causes no redraw.
  const bool changed = f.LeftHeaderWidth() != panel || f.TrackListWidth() != box || f.HeaderHeight() != header ||
                       f.ViewByte(1) != view1;
  if (changed) RedrawScoreWindowParts(window, kLpRedrawAll);
  return changed ? 1 : 0;
}

int ResetPanelWidth(EditorWindowPtr window) {
  EditorFrameRef f(window);
  if (f.LeftHeaderWidth() == kPanelWidthNew) return 0;
  f.SetLeftHeaderWidth(kPanelWidthNew);
  RedrawScoreWindowParts(window, kLpRedrawAll);
  return 1;
}

int ClickScoreDivider(EditorWindowPtr window, PanelDivider divider) {
  // A double click on the panel's divider restores the standard width. It waits for the release
  // first and starts no outline drag.
  if (divider == PanelDivider::kPanel && Input().clickCount >= 2) {
    WaitMouseUp();
    return ResetPanelWidth(window);
  }
  const OutlineOffset d = DragOutlineOffset(Input().mouseX, Input().mouseY);
  const bool modifier = (Input().modifiers & (kModShift | kModCtrl | kModAlt)) != 0;
  return MoveScoreDivider(window, divider, d.dx, d.dy, modifier);
}

void ClickScoreViewButton(EditorWindowPtr window) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  // The flag is flipped before SwitchScoreView, which is handed only the window and so has to find
  // the new view there.
  w.SetViewFlags(static_cast<uint16_t>(w.ViewFlags() ^ kScoreViewPageView));
  SwitchScoreView(window);
  WaitMouseUp();
}

}  // namespace orvandel
