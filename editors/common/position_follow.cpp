/*
 * Moves a window's song position line and scrolls the window to keep up with it.
 * FollowWindowPosition takes the current window and the song's position and calls
 * FollowSongPosition, which may scroll through ScrollToPosition before it places the line. The
 * line's place and whether it is shown are kept in the window record, and that state decides
 * between moving the line and showing it.
 */
#include "editors/common/position_follow.h"

#include <algorithm>

#include "editors/common/position_line.h"
#include "editors/common/time_axis.h"
#include "editors/common/window_sequences.h"
#include "forms/editor_frame.h"
#include "forms/hand_scroll.h"
#include "forms/scrolling.h"
#include "forms/walk_clip.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "song/snap_position.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

FrameRect ContentOf(EditorWindowPtr window) {
  FrameRect box;
  GetContentRect(window, &box, 0);
  return box;
}

}  // namespace

int32_t SongPositionLineX(EditorWindowPtr window, int32_t position) {
  return ClockToX(window, position) - EditorWindowRef(window).BoxX();
}

void ScrollToPosition(EditorWindowPtr window, int32_t position) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return;
  const FrameRect box = ContentOf(window);
  // With the content at 40 and BoxX 0 the target is 50. A line at 500 under scroll 100 then needs
  // scroll 100 + 500 - 50 = 550. The sum is done in 64 bits and clamped, so it cannot overflow the
  // 32-bit scroll.
  const int64_t target = int64_t{box.x} - w.BoxX() + kFollowScrollInset;
  const int64_t scroll = std::clamp<int64_t>(int64_t{w.ScrollX()} + SongPositionLineX(window, position) - target, 0,
                                             0x7FFFFFFF);
  if (scroll == w.ScrollX()) return;
  ScrollHorzTo(0, static_cast<int32_t>(scroll), window);
  // A window without a horizontal bar keeps its position as set.
  if (w.ScrollX() != scroll && !(w.FrameFlags() & kFrameHScrollBar)) w.SetScrollX(static_cast<int32_t>(scroll));
}

void ScrollToPosition(int32_t position) { ScrollToPosition(CurrentEditorWindow(), position); }

void FollowSongPosition(EditorWindowPtr window, int32_t position, bool mayScroll) {
  EditorWindowRef w(window);
  // A window being scrolled by hand is left alone, as is one whose cached width is still 0.
  if (!w.IsRecord() || w.CachedWidth() == 0 || window == HandScrolledWindow()) return;
  int32_t x = SongPositionLineX(window, position);
  const FrameRect box = ContentOf(window);
  const int left = box.x - w.BoxX(), right = left + box.w;
  // With left 40 and a content width of 600, right is 640 and the scroll starts once x reaches
  // 616.
  if (mayScroll && (w.ViewByte(4) & kLinkCatch) && window != WindowBeingPositioned() &&
      (x >= right - kFollowRightMargin || x < left)) {
    ScrollToPosition(window, SnapPosition(position, kFollowSnap));
    // The scroll has moved the content, so the old x no longer holds.
    x = SongPositionLineX(window, position);
  }
  // The line's coordinates are 16 bits wide; without the clamp a distant position could wrap round
  // to an x inside the window.
  const int16_t lineX = static_cast<int16_t>(std::clamp<int32_t>(x, INT16_MIN, INT16_MAX));
  const int16_t lineY = static_cast<int16_t>(std::clamp<int32_t>(-w.ScrollY(), INT16_MIN, INT16_MAX));
  if (lineX == w.PositionLineX() && w.PositionLineShown()) return;
  // The line lives in the content box only.
  const SavedWalkClip saved;
  ClipRect(box.x, box.y, box.w, box.h);
  // A visible line is given its new point to move to. A hidden one has its place recorded first
  // and is then toggled without a target.
  if (w.PositionLineShown()) {
    const LinePoint to{lineX, lineY};
    ToggleSongPositionLine(window, w.BoxX(), 0, &to);
  } else {
    w.SetPositionLineX(lineX);
    w.SetPositionLineY(lineY);
    ToggleSongPositionLine(window, w.BoxX(), 0, nullptr);
  }
}

void FollowWindowPosition() {
  EditorWindowPtr window = CurrentEditorWindow();
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !song || w.PositionLineShown()) return;
  if (!(w.Type() & kWindowTypeTimeAxis) || w.Type() == WT_SCORE) return;
  EditorWindowPtr& positioned = WindowBeingPositioned();
  const EditorWindowPtr saved = positioned;
  // Marking the window as being positioned blocks the catch scroll in FollowSongPosition, although
  // mayScroll defaults to true. The previous mark is put back afterwards.
  positioned = window;
  FollowSongPosition(window, SongHeaderRef(song).Position());
  positioned = saved;
}

}  // namespace orvandel
