// The standard drawing sequences of an editor window's frame: the content
// drawn through a callback (whole, with another item drawer, or one pane),
// the header column, content and rulers of `DrawWindowParts` and
// `DrawRulerParts`, and the split panes of `DrawSplitPanes`.
//
// Windows with a content routine of their own call these with their
// callbacks; the window object draws its default content through
// `DrawWindowParts` too (forms/editor_frame.h).  Each sequence works in the
// frame origin the window object set (the walk's object origin).
// User-interface thread only.
#pragma once

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// One part of a window drawn at x, y.
using FramePartRoutine = void (*)(EditorWindowPtr window, int x, int y, SpecItem* item);
// The four further routines DrawWindowParts hands to its content callback:
// the inner content, the left ruler, the top ruler and the corner.
struct FrameRoutines {
  FramePartRoutine content = nullptr;
  FramePartRoutine leftRuler = nullptr;
  FramePartRoutine topRuler = nullptr;
  FramePartRoutine corner = nullptr;
};
using FrameContentCallback = void (*)(EditorWindowPtr window, int x, int y, SpecItem* item,
                                      const FrameRoutines& routines);

// The content of the current window through the callback, called with the
// content's origin, the clip and the item size set to the content box, the
// form's item drawer (or `drawer`) installed, and the font and text mode
// restored afterwards.  With pane >= 0 only that pane's box (nothing when
// the window is not split into that many panes).
void DrawWindowContents(FramePartRoutine callback, SpecItem* item);
void DrawWindowContentsWith(FramePartRoutine callback, SpecItem* item, EndItemCallback drawer);
void DrawWindowContentsPane(FramePartRoutine callback, SpecItem* item, EndItemCallback drawer, int pane);

// The header column (frame flag 0x2000, mask 0x800: the header callback in
// the strip left header width wide, down to the horizontal bar), then the
// content box right of it and above the bars, clipped; a window with a
// background pattern has it filled so that it moves with the content; then
// the content callback with the routines.  Nothing is drawn in a content box
// that is not visible, unless visibility testing is suspended.
void DrawWindowParts(EditorWindowPtr window, int x, int y, SpecItem* item, FrameContentCallback content,
                     FramePartRoutine header, const FrameRoutines& routines);
// The content callback of the ruler windows: without frame flag 0x800 only
// the content; with it the corner (mask 0x800), the top ruler right of the
// track list (mask 0x200), the content below the header and right of the
// track list (unless mask 0x400) and the left ruler below the header
// (mask 0x100), each clipped to its strip.
void DrawRulerParts(EditorWindowPtr window, int x, int y, SpecItem* item, const FrameRoutines& routines);

// The split panes: the content and left ruler get the pane's index.
using PaneContentRoutine = void (*)(EditorWindowPtr window, int x, int y, SpecItem* item, int pane);
struct SplitPaneRoutines {
  FramePartRoutine header = nullptr;
  FramePartRoutine corner = nullptr;
  FramePartRoutine topRuler = nullptr;
  PaneContentRoutine content = nullptr;
  PaneContentRoutine leftRuler = nullptr;
};
inline constexpr int kSplitBelowToolbar = 1;  // start below the toolbar
inline constexpr int kSplitScrollBars = 2;    // draw the scroll bars too
inline constexpr int kDividerHeight = 8;
inline constexpr int kDividerAbove = 4;  // the divider strip starts this far above pane 0's bottom
inline constexpr uint16_t kDividerStyle = 0x5008;
// Draws the header column, the corner and top ruler, then the panes top
// down (one without a split, two with it; the last takes the rest), each
// with its content, left ruler and, with mask 0x2000 while drawing, its
// vertical bar and the divider box in the bar column.  During a click walk
// a press in the divider strip drags the divider instead.  Answers the
// number of panes.
int DrawSplitPanes(int options, EditorWindowPtr window, int x, int y, SpecItem* item,
                   const SplitPaneRoutines& routines);

}  // namespace orvandel
