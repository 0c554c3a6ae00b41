// The song position line of the windows with a time axis and the catch:
// a window whose catch bit is set follows the song position, scrolling
// on when the line nears the right edge of its content (or has left it
// at the left).  User-interface thread only.
#pragma once

#include <cstdint>

#include "platform/editor_window_record.h"

namespace orvandel {

// How near the right edge the line may come, and where a scroll puts the
// position: pixels right of the content's left edge.
inline constexpr int kFollowRightMargin = 24;
inline constexpr int kFollowScrollInset = 10;
// The snap mode of the scroll's position (a bar, rounded down).
inline constexpr int kFollowSnap = 0x201;

// The line's x for a song position in a window (client coordinates).
int32_t SongPositionLineX(EditorWindowPtr window, int32_t position);
// The current window follows the song position when its line is not
// shown, it has a time axis and it is not the score (the window is the one
// being positioned meanwhile).
void FollowWindowPosition();
// Places the window's line at the position; with the catch on and the
// line at the right edge (within 24 pixels) or left of the content, the
// window scrolls first so that the position, snapped to its bar, stands
// 10 pixels right of the content's left edge.  Without `mayScroll` the
// line moves and the window never scrolls.
void FollowSongPosition(EditorWindowPtr window, int32_t position, bool mayScroll = true);
// Scrolls the window horizontally so that the position stands 10 pixels
// right of the content's left edge (never left of scroll 0).
void ScrollToPosition(EditorWindowPtr window, int32_t position);
void ScrollToPosition(int32_t position);

}  // namespace orvandel
