// The zoom of the editor windows: each window has a horizontal step (an
// index into the time axis's ticks-per-pixel table) and a vertical step
// (track or key row heights, list rows, score sizes) held in a range by
// window type.  The frame's two zoom controls, the four zoom key commands
// and the magnifier tool change them.  A horizontal zoom keeps the first
// selected event, the song position or the left edge at the same x; a
// vertical zoom keeps the track row under its anchor.  The magnifier keeps
// a history of ten steps back, shared by the windows of the type that
// zoomed last.  User-interface thread only.
#pragma once

#include <cstdint>

#include "forms/editor_frame.h"
#include "platform/editor_window_hooks.h"
#include "platform/editor_window_record.h"

namespace orvandel {

// ---- ranges ----
struct ZoomStepRange {
  int least = 0, most = 30;
};
// Horizontal: 0-21, the mixer (8225) 0-3.
ZoomStepRange HorizontalZoomSteps(uint16_t windowType);
// Vertical by window type: 5, 7, 4111, 4114, 4115: 0-2; 30, 156, 8321,
// 8331: 0-9; 4182: 0-64; 8225: 0-3; the matrix 5-12; the score 0-10; all
// others 0-30.
ZoomStepRange VerticalZoomSteps(uint16_t windowType);

// Adds `value` (relative: as a signed byte) to the step byte or stores it,
// clamps it to least .. most; answers whether the byte changed.
bool ClampZoomStep(bool relative, int least, int most, uint8_t* step, int value);

// ---- zooming ----
inline constexpr int kNoZoomAnchor = INT32_MIN;
// Zooms the window by `step` (+1 in, -1 out) on the axes of bit 0
// (horizontal) and bit 1 (vertical).  The transport window resizes
// instead (smaller for a step of 0 or less, else larger).  A horizontal
// zoom in makes the ticks-per-pixel index smaller.  When a step changed:
// a score window adapts its layout, the cached scroll-bar words are
// cleared, the window is redrawn (0x2207 horizontal, 0x2307 vertical,
// plus 0x0800 for the mixer), the window follows the song position again
// and its scroll positions are set again inside their ranges.  The
// windows call it as ZoomStep (platform/editor_window_hooks.h).
void StepWindowZoom(EditorWindowPtr window, int step, int axes);
// The horizontal step changed (relative by `value`, else set to it) with
// an anchor whose position stays at the same x: without `anchorX` the
// first selected event of a window showing a sequence (40 pixels margin
// at the right edge), else the song position (2 pixels), else the origin
// (left header + left list + 10); with `anchorX` the position there stays
// at `anchorAtX` (the origin when none).  Windows without a time axis keep
// no anchor.  Answers whether the step changed.
bool ZoomHorizontal(EditorWindowPtr window, bool relative, int value, int anchorX = kNoZoomAnchor,
                    int anchorAtX = kNoZoomAnchor);
// The vertical step changed with the row under the anchor kept there
// (default: the content top; in an arrange window the row of the first
// selected Launch).  Answers whether the step changed.
bool ZoomVertical(EditorWindowPtr window, bool relative, int value, int anchorY = kNoZoomAnchor);

// ---- the frame's zoom controls ----
// The click of a control at box: the half under the mouse gives the
// direction (beyond half the width or height + 1 zooms in), the right
// button zooms both axes; the pressed half is shown as a box of style 4100
// inset by 3 pixels, the mouse captured, the window zoomed once and, while
// the click is held (more than 250 ms), again on every pass; afterwards
// the control is drawn again.
void ZoomControlClick(EditorWindowPtr window, const FrameRect& box, bool horizontal);
// A control: two button faces, minus (out) then plus (in).
void DrawZoomControl(const FrameRect& box, bool horizontal);
// Key commands 41-44: 0 horizontal out, 1 horizontal in, 2 vertical out,
// 3 vertical in: the mouse is put into the control's half and the control
// clicked; nothing when the current window has no such control.  Answers
// whether a control was clicked.
bool ZoomKeyCommand(int code);

// ---- the magnifier ----
inline constexpr int kZoomHistoryEntries = 10;
inline constexpr int kMagnifierClickSize = 15;
struct ZoomHistoryEntry {
  int32_t scrollX = 0;  // +0
  int32_t scrollY = 0;  // +4
  uint8_t zoomH = 0;    // +8
  uint8_t zoomV = 0;    // +9
  bool operator==(const ZoomHistoryEntry&) const = default;
};
struct ZoomHistory {
  uint16_t windowType = 0;  // the type that zoomed last
  int count = 0;            // 0 .. 10
  ZoomHistoryEntry entries[kZoomHistoryEntries];
};
const ZoomHistory& MagnifierHistory();
void ResetMagnifierHistory();
// The magnifier's rubber band (window coordinates): a drag wider or
// taller than 15 pixels zooms so that it fills the window and pushes the
// view it left on the history; a smaller one steps back to the last entry
// of this window type.  Catch goes off.
void ZoomToRectangle(EditorWindowPtr window, const FrameRect& rectangle);
// The magnifier tool's press in a window: the rubber band dragged from
// the mouse, then ZoomToRectangle with its rectangle.
void MagnifierDrag(EditorWindowPtr window);

// The first horizontal step (0-20) at which (span >> 8) / ticks per pixel
// is below the width; 21 when none.
int ZoomForSpan(int32_t visibleWidth, int32_t positionSpan);
// The step before the first step i (0-31) at which visible height x 1000
// < dragged height (thousandths of a row) x (extra + track height i); 0
// when i is 0, 32 when none.
int TrackHeightForSpan(int32_t visibleHeight, int32_t draggedThousandths, int32_t extraPerRow);

}  // namespace orvandel
