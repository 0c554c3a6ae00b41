// Scrolling of editor windows: the scroll bar ranges and thumbs, the
// scrolling routines, the bars' change routines that move the pixels
// already shown, and the scroll by keys.
//
// An editor window scrolls its content in pixels.  Its two scroll bars are
// the frame's shared value items (forms/editor_frame.h) whose data is the
// window's scroll position; every scroll sets the value of one of them, so
// the item clamps the position to its range, redraws itself and calls its
// change routine.  The ranges are recomputed for a window when the window
// changes (the remembered window).  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/form_tree.h"
#include "platform/editor_window_record.h"

namespace orvandel {

inline constexpr int kScrollThumbLeast = 16;
inline constexpr int kScrollThumbMost = 0x7FFF;

// The ranges of one window's bars, as UpdateScrollRanges computes them.
struct ScrollRanges {
  int hBar = 0, vBar = 0;       // bar lengths
  int hVisible = 0, vVisible = 0;
  int32_t hMin = 0, hMax = 0, vMin = 0, vMax = 0;
  int hThumb = 0, vThumb = 0;
  int hTrack = 1, vTrack = 1;   // bar length minus thumb
  int32_t hTotal = 1, vTotal = 1;
};
// For a split window the vertical bar is the pane's (pane 0 by default):
// its length and visible height are the pane's height.
ScrollRanges ComputeScrollRanges(EditorWindowPtr window, int pane = 0);
// Recomputes both bars for the window (the current window when 0): the
// shared items' limits, the window's totals and thumbs, the track lengths.
void UpdateScrollRanges(EditorWindowPtr window = 0);
// Brings the current window's scroll ranges up to date (UpdateScrollRanges)
// when the current field is a frame scroll bar and the window is not the
// one whose ranges were computed last; the bar of a split window's second
// pane takes that pane's range.
void UpdateScrollRangesIfNeeded();
// The window whose ranges were computed last; forgetting it makes the next
// scroll recompute them.
EditorWindowPtr ScrollRangeWindow();
void ForgetScrollRangeWindow();
// The track lengths kept for each bar.
int HScrollTrack();
int VScrollTrack();

// The scroll limit mode editors set: high-nibble bits lift the horizontal
// limits, a non-zero word the vertical ones; 0x90 (horizontal) or 2
// (vertical) widen them only as far as the current position.
uint16_t& ScrollLimitMode();

// mode 0: value is the pixel position; 1: relative.  A window without that
// bar is set to 0.
void ScrollHorzTo(int mode, int32_t value, EditorWindowPtr window);
void ScrollVertTo(int mode, int32_t value, EditorWindowPtr window);
void SetHorzScroll(int mode, int32_t value, EditorWindowPtr window, FieldChangeRoutine change);
void SetVertScroll(int mode, int32_t value, EditorWindowPtr window, FieldChangeRoutine change);
// One pane of a split window scrolled vertically (forms/pane_scroll.h
// keeps the positions): the shared vertical bar takes that pane's range
// for the set and the pane's position as its data, and only the pane's
// pixels move.  Pane 0, or a window that is not split, scrolls as
// ScrollVertTo.
void ScrollPaneVertTo(int mode, int32_t value, EditorWindowPtr window, int pane);
// The bars' change routines: move the content by the difference and redraw
// the uncovered part and the ruler.  In a split window the vertical change
// moves the pane whose position the bar's data is, unless a pane is set.
int HScrollChanged(int32_t newValue, int32_t oldValue, int32_t zero);
int VScrollChanged(int32_t newValue, int32_t oldValue, int32_t zero);
// Both positions without moving pixels; the window is redrawn with 0x301.
void ScrollBoth(int mode, int32_t x, int32_t y, EditorWindowPtr window);
// Sets both positions again (clamping them) once both thumbs are computed.
void RestoreScroll(EditorWindowPtr window);
// 0 up and 1 down by the visible height, 2 top, 3 bottom, 4 left and 5
// right by the visible width, 6 left end, 7 right end.
void ScrollByKey(int command, EditorWindowPtr window);

// Moves the pixels of the content box (the set pane, or the content with
// the ruler along the scroll) by -dx, -dy; the uncovered strip becomes the
// pending update region and the clip.  A distance of the box's width or
// height or more moves nothing (the redraw repaints it all).  0 for (0, 0),
// else 1.
int ScrollContentBy(int dx, int dy, EditorWindowPtr window);
// Whether the last ScrollContentBy moved pixels (false: whole redraw).
bool LastScrollMovedPixels();

// Tests: every global back to the start.
void ResetScrollingForTesting();

}  // namespace orvandel
