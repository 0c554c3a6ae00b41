// Scroll bars: the values a bar keeps (range, page, position), its layout
// (arrows, track, thumb), its drawing, and the modal loop that follows a
// press on it, for both kinds of bars: the bars of a window (WS_HSCROLL /
// WS_VSCROLL, in its non-client area) and scroll bar controls.
//
// A press on an arrow or on the track sends its SB_ code at once and again
// while the button stays down (first after 300 ms, then every 50 ms of the
// clock); a press on the thumb drags it, sending SB_THUMBTRACK with each
// new position and SB_THUMBPOSITION on release; every press ends with
// SB_ENDSCROLL.  The bars of a window notify the window itself (lParam 0);
// a control notifies its parent (lParam: the control).
#pragma once

#include "host/types.h"
#include "host/user/control_constants.h"

namespace host::controls {

struct ScrollData {
  int minPos = 0;
  int maxPos = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = 0;  // ESB_DISABLE_* bits
  bool tracking = false;
};

// The parts of a bar, in the order along it.
enum class ScrollPart { kNone, kArrowBack, kPageBack, kThumb, kPageForward, kArrowForward };

struct ScrollLayout {
  bool vertical = true;
  RECT bar;           // the whole bar
  RECT arrowBack;     // up or left
  RECT arrowForward;  // down or right
  RECT thumb;         // empty when the bar cannot scroll or has no room for one
  int trackStart = 0;  // along the axis, in the bar's coordinates
  int trackLength = 0;
  int thumbLength = 0;
};

// The largest position the values allow (max - page + 1 with a page).
int MaxScrollPos(const ScrollData& d);
bool CanScroll(const ScrollData& d);
ScrollLayout LayoutScrollBar(const RECT& bar, bool vertical, const ScrollData& d);
ScrollPart HitScrollBar(const ScrollLayout& l, POINT p);
// Draws a bar into a DC (coordinates of the DC); `pressed` marks a part
// shown pushed; `background` fills the track (0: the scroll-bar colour).
void DrawScrollBar(HDC dc, const ScrollLayout& l, const ScrollData& d, ScrollPart pressed, bool enabled,
                   HBRUSH background);

// Applies SetScrollInfo's fields to the values; answers the position.
int ApplyScrollInfo(ScrollData& d, const SCROLLINFO& info);
void ReadScrollInfo(const ScrollData& d, SCROLLINFO* info);

// The modal loop of a press on a bar of `hwnd` (SB_HORZ, SB_VERT or SB_CTL)
// at a screen point.
void TrackScrollBar(HWND hwnd, int bar, POINT screen);

// The bar of a window (created with the defaults on first use).
ScrollData* WindowScrollData(HWND hwnd, int bar);
// Where a window's bars are drawn, window coordinates (empty when absent).
RECT WindowScrollBarRect(HWND hwnd, int bar);
// Draws a window's bars into its frame (called with the non-client drawing).
void DrawWindowScrollBars(HWND hwnd);

// The scroll bar control's values (null when `hwnd` is not one).
ScrollData* ControlScrollData(HWND hwnd);

}  // namespace host::controls
