/*
 * Runs an editor window's drawing sequences by narrowing the shared walk clip to one strip at a
 * time and calling the routine passed in for it. DrawRulerParts has the signature of
 * DrawWindowParts' content callback, so the two can be chained: the first takes off the header
 * column and the bars, the second divides what remains. DrawSplitPanes does both jobs itself, pane
 * by pane. The sequences change shared walk state such as the clip, item size and current pane,
 * and put it back before they return.
 */
#include "forms/frame_parts.h"

#include <algorithm>

#include "forms/editor_frame.h"
#include "forms/form_layer_hooks.h"
#include "forms/frame_editor_calls.h"
#include "forms/item_drawing.h"
#include "forms/mouse_input.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/drawing_port.h"
#include "platform/drawing_primitives.h"

namespace orvandel {
namespace {

// Keeps the four clip edges as they were at construction. There is no destructor, so each path
// that narrowed the clip must call Restore itself; it may be called repeatedly, as the pane loop
// does.
struct SavedClip {
  int32_t left, top, right, bottom;
  SavedClip() {
    const WalkContext& w = Walk();
    left = w.clipLeft, top = w.clipTop, right = w.clipRight, bottom = w.clipBottom;
  }
  void Restore() const {
    WalkContext& w = Walk();
    w.clipLeft = left, w.clipTop = top, w.clipRight = right, w.clipBottom = bottom;
    ApplyClip();
  }
};

// Non-zero while visibility testing is suspended. Callers test it after ClipRect or
// GetContentRect, so that those still run and set the clip or box even when the answer no longer
// matters.
bool Forced() { return WalkAllCount() != 0; }

// The frame's right and bottom edges inside the bars.
int InnerRight(EditorFrameRef w) {
  // The bar's width counts only if the window has one: object x 10, width 400 and a 16-pixel bar
  // give 394.
  return Walk().objectX + w.Width() - ((w.FrameFlags() & kFrameVScrollBar) ? Metrics().vBarWidth : 0);
}
int InnerBottom(EditorFrameRef w) {
  return Walk().objectY + w.Height() - ((w.FrameFlags() & kFrameHScrollBar) ? Metrics().hBarHeight : 0);
}

// The header column of a window with flag 0x2000: answers its width.
int DrawHeaderColumn(EditorFrameRef w, int x, int y, SpecItem* item, FramePartRoutine header) {
  if (!(w.FrameFlags() & kFrameOwnContent) || !header) return 0;
  const int width = std::max<int>(0, w.LeftHeaderWidth());
  // A redraw without the header part skips the drawing but still answers the width, so the content
  // keeps its place.
  if (RedrawParts() & kPartHeader) {
    const SavedClip clip;
    if (ClipRect(x, y, width, InnerBottom(w) - y) || Forced()) header(w.Address(), x, y, item);
    clip.Restore();
  }
  return width;
}

}  // namespace

void DrawWindowContents(FramePartRoutine callback, SpecItem* item) {
  DrawWindowContentsPane(callback, item, nullptr, -1);
}

void DrawWindowContentsWith(FramePartRoutine callback, SpecItem* item, EndItemCallback drawer) {
  DrawWindowContentsPane(callback, item, drawer, -1);
}

void DrawWindowContentsPane(FramePartRoutine callback, SpecItem* item, EndItemCallback drawer, int pane) {
  EditorWindowPtr window = Walk().currentWindow;
  EditorFrameRef w(window);
  // These checks come before anything is saved or changed, so an early return has nothing to
  // restore.
  if (!callback || !w.IsRecord()) return;
  int mode = kContentClip | kContentSetItemSize;
  if (pane >= 0) {
    if (!w.Split() || pane > 1) return;
    PaneTop(window, pane);
    mode |= kContentPane;
  }
  WalkContext saved;
  SaveWalkContext(&saved);
  // The end-item callback, font and text mode are saved apart from the walk context and put back
  // one by one below.
  const EndItemCallback savedDrawer = WalkEndItemCallback();
  const int savedFont = Port().fontSizeIndex;
  const uint16_t savedMode = Port().textMode;
  // Only a drawing walk draws the items; a hit or locate walk keeps its own
  // end-item step, so that the content's regions meet the press.
  if (Walk().drawing) WalkEndItemCallback() = drawer ? drawer : DrawSpecEnd;
  FrameRect box;
  if (GetContentRect(window, &box, mode) || Forced()) callback(window, box.x, box.y, item);
  WalkEndItemCallback() = savedDrawer;
  if (savedFont >= 0) SetFontSize(savedFont);
  Port().textMode = savedMode;
  if (pane >= 0) CurrentPane() = PaneState{};
  RestoreWalkContext(saved);
}

void DrawWindowParts(EditorWindowPtr window, int x, int y, SpecItem* item, FrameContentCallback content,
                     FramePartRoutine header, const FrameRoutines& routines) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  // From here on x is the content's left edge, and the widths below are measured from it.
  x += DrawHeaderColumn(w, x, y, item, header);
  WalkContext& walk = Walk();
  const SavedClip clip;
  const int16_t savedW = walk.w, savedH = walk.h;
  const int width = InnerRight(w) - x, height = InnerBottom(w) - y;
  if (!ClipRect(x, y, width, height) && !Forced()) {
    clip.Restore();
    return;
  }
  // A forced walk can get here with a negative size in a very small window, so the item size stops
  // at zero.
  walk.w = static_cast<int16_t>(std::max(width, 0));
  walk.h = static_cast<int16_t>(std::max(height, 0));
  if (walk.drawing && w.BackgroundPattern()) {
    // The pattern's 30000-pixel box starts 1000 pixels before the
    // document's origin so that the pattern moves with the content; only
    // the part inside the clip is filled.
    const int left = x - w.ScrollX() - 1000, top = y - w.ScrollY() - 1000;
    // With x 200, scroll 50 and a clip from 200 to 600, left is -850, so bx is 200 and bw is 400.
    // A clip outside the box gives a size of zero or less and draws nothing.
    const int bx = std::max<int>(left, walk.clipLeft), by = std::max<int>(top, walk.clipTop);
    const int bw = std::min<int>(left + 30000, walk.clipRight) - bx;
    const int bh = std::min<int>(top + 30000, walk.clipBottom) - by;
    if (bw > 0 && bh > 0) DrawBox(bx, by, bw, bh, w.BackgroundPattern());
  }
  if (content) content(window, x, y, item, routines);
  walk.w = savedW;
  walk.h = savedH;
  clip.Restore();
}

void DrawRulerParts(EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines& routines) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return;
  if (!(w.FrameFlags() & kFrameRulers)) {
    if (routines.content) routines.content(window, x, y, item);
    return;
  }
  const uint16_t parts = RedrawParts();
  const int list = std::max<int>(0, w.TrackListWidth()), header = std::max<int>(0, w.HeaderHeight());
  const SavedClip clip;
  if ((parts & kPartHeader) && routines.corner) routines.corner(window, x, y, item);
  ClipLeft(x + list);
  if ((parts & kPartTopRuler) && header && routines.topRuler) {
    // Saved after the left edge moved, so restoring it drops the bottom limit but keeps the ruler
    // and content right of the track list.
    const SavedClip strip;
    ClipBottom(y + header);
    routines.topRuler(window, x + list, y, item);
    strip.Restore();
  }
  // This top edge also holds for the left ruler, which is drawn later under the same clip.
  ClipTop(y + header);
  if (!(parts & kPartNoContent) && routines.content) routines.content(window, x + list, y + header, item);
  // The left ruler: the clip's left edge back, its right edge at the list.
  Walk().clipLeft = clip.left;
  ClipRight(x + list);
  if ((parts & kPartLeftRuler) && list && routines.leftRuler) routines.leftRuler(window, x, y + header, item);
  clip.Restore();
}

int DrawSplitPanes(int options, EditorWindowPtr window, int x, int y, SpecItem* item,
                   const SplitPaneRoutines& routines) {
  EditorFrameRef w(window);
  if (!w.IsRecord()) return 0;
  WalkContext& walk = Walk();
  const uint16_t parts = RedrawParts();
  if (options & kSplitBelowToolbar) {
    // A negative height means it is not yet known; the hook runs first and the height is then read
    // again.
    if (w.ToolbarHeight() < 0) FormLayerHooksTable().computeToolbarHeight(window);
    y += std::max<int>(0, w.ToolbarHeight());
  }
  x += DrawHeaderColumn(w, x, y, item, routines.header);
  const int list = std::max<int>(0, w.TrackListWidth()), header = std::max<int>(0, w.HeaderHeight());
  const int right = InnerRight(w);
  const SavedClip clip;
  if ((parts & kPartHeader) && routines.corner) routines.corner(window, x, y, item);
  if ((parts & kPartTopRuler) && header && routines.topRuler) {
    if (ClipRect(x + list, y, right - x - list, header) || Forced()) routines.topRuler(window, x + list, y, item);
    clip.Restore();
  }
  const int first = y + header;
  const PaneHeights heights = SplitPaneHeights(InnerBottom(w) - first, w.Split(), w.PaneHeight(0), w.PaneHeight(1));
  const bool drawingBars = (parts & kPartScrollBars) && walk.drawing && walk.mode != WALK_HOVER;
  int top = first;
  for (int pane = 0; pane < heights.count; ++pane) {
    const int height = heights.height[pane];
    // Set before the pane's routines run, so they can read their pane's top and height; it is
    // emptied on both ways out of the loop.
    CurrentPane() = PaneState{top, height};
    const bool visible = ClipRect(x, top, right - x, height) || Forced();
    if (visible && !(parts & kPartNoContent) && routines.content) {
      ClipLeft(x + list);
      routines.content(window, x + list, top, item, pane);
    }
    clip.Restore();
    if ((parts & kPartLeftRuler) && list && routines.leftRuler) {
      if (ClipRect(x, top, list, height) || Forced()) routines.leftRuler(window, x, top, item, pane);
      clip.Restore();
    }
    const bool divided = heights.count > 1 && pane == 0;
    if (drawingBars) {
      // The divider box takes the bar column's pixels around the pane edge.
      const int below = pane > 0 ? kDividerHeight - kDividerAbove : 0;
      // With pane 0 at 100 and 200 high, its bar ends at 296, the divider box covers 296 to 304,
      // and pane 1, starting at 300, begins its bar at 304.
      DrawPaneScrollBar(window, walk.objectX, top + below, (divided ? height - kDividerAbove : height) - below, pane);
      if (divided && (w.FrameFlags() & kFrameVScrollBar)) {
        DrawBox(walk.objectX + w.Width() - Metrics().vBarWidth, top + height - kDividerAbove, Metrics().vBarWidth,
                kDividerHeight, kDividerStyle);
      }
    }
    if (divided && walk.mode == WALK_HIT && Input().eventKind == kEventMousePress && Input().buttons != 0) {
      const int my = Input().mouseY, mx = Input().mouseX;
      const int strip = top + height - kDividerAbove;
      // The strip reaches across the whole window, not just the bar column. Pane 0's routines have
      // already run by now; a press here skips pane 1 and the closing scroll bars.
      if (my >= strip && my < strip + kDividerHeight && mx >= walk.objectX && mx < walk.objectX + w.Width()) {
        CurrentPane() = PaneState{};
        DragPaneDivider(window, my, 0);
        return heights.count;
      }
    }
    top += height;
  }
  CurrentPane() = PaneState{};
  // Drawing is not tested here, unlike for the bars in the loop, so a hit walk reaches these bars
  // too. They take the object origin because x and y have moved past the header column and
  // toolbar.
  if ((options & kSplitScrollBars) && (parts & kPartScrollBars)) {
    if (w.Split()) DrawSplitScrollBars(window, walk.objectX, walk.objectY);
    else DrawScrollBars(window, walk.objectX, walk.objectY);
  }
  return heights.count;
}

}  // namespace orvandel
