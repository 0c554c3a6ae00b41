/*
 * Brings the event a window is working on back into view by changing the window's scroll values.
 * CatchCommand chooses the way by window type: the list windows hand over to the event list's
 * scrolling, while the time-based types pick a target event, let ScrollToEvent move the horizontal
 * scroll and, for the matrix and the arrange, adjust the vertical one too. ScrollToEvent contains
 * no invalidation of its own, so its caller has to act on the answer 1; CatchCommand gathers both
 * axes in one flag and repaints once at the end.
 */
#include "editors/matrix/matrix_catch.h"

#include <algorithm>

#include "editors/arrange/track_rows.h"
#include "editors/common/arrange_rows.h"
#include "editors/common/catch_switch.h"
#include "editors/common/time_axis.h"
#include "editors/common/window_sequences.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_scroll.h"
#include "editors/matrix/matrix_key_axis.h"
#include "forms/editor_frame.h"
#include "host/user/paint.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/event_cells.h"
#include "song/event_search.h"
#include "song/launch_record.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

constexpr uint16_t kEventListType = 8321;
constexpr uint16_t kObjectListType = 8331;
constexpr uint16_t kListKindWindow = 156;

bool SongPlays() {
  SongPtr song = CurrentSong();
  return IsSong(song) && SongHeaderRef(song).Playing() != 0;
}

// The event a window's catch aims at: the first selected one, else the
// first one of its sequence.
Ptr32 CatchTarget(EditorWindowPtr window) {
  Ptr32 list = SeqEvents(EditorWindowRef(window).Sequence());
  if (!list) return 0;
  if (Ptr32 selected = FindSelected(list, -1)) return selected;
  const CellSpan span = ListSpan(list);
  // In an empty list the first event found is the end mark, which is turned into 0 below so that
  // no caller scrolls to it.
  Ptr32 first = SkipContinuations(span, list);
  return IsListEnd(span, first) ? 0 : first;
}

// A Launch 1000 units past the song's start offset is shown at kBarOnePosition + 1000; other
// events keep their own position. The sum is made in 64 bits and clamped before it is narrowed.
int32_t ShownPosition(Ptr32 event) {
  int64_t position = PositionOfWord(CellWord(event));
  SongPtr song = CurrentSong();
  if (LaunchRef::IfLaunch(event) && IsSong(song))
    position = position - SongHeaderRef(song).StartOffset() + kBarOnePosition;
  return static_cast<int32_t>(std::clamp<int64_t>(position, kLeastPosition, kEndOfListPosition));
}

}  // namespace

int ScrollToEvent(EditorWindowPtr window, Ptr32 event) {
  EditorWindowRef w(window);
  if (!w.IsRecord()) return 0;
  if (SongPlays() && (w.ViewByte(4) & kLinkCatch)) return 0;
  Ptr32 list = SeqEvents(w.Sequence());
  if (!event && list) event = FindSelected(list, -1);
  if (!event) return 0;
  FrameRect content;
  GetContentRect(window, &content, 0);
  const int32_t x = PositionToX(window, ShownPosition(event));
  if (x >= content.x && x <= w.Width() - kCatchRightMargin) return 0;
  // The x already contains the present scroll, so the distance is added to it: with the content at
  // 0, a scroll of 100 and an event at x 580, the new scroll is 670 and the event stands at x 10.
  // Near the start the clamp to 0 wins over the gap.
  const int64_t scroll = int64_t{w.ScrollX()} + x - (content.x + kCatchLeftGap);
  w.SetScrollX(static_cast<int32_t>(std::clamp<int64_t>(scroll, 0, INT32_MAX)));
  return 1;
}

int32_t CatchCommand() {
  EditorWindowPtr window = CurrentEditorWindow();
  EditorWindowRef w(window);
  if (!w.IsRecord()) return 0;
  // This has to come before ScrollToEvent, which refuses to scroll while the song plays with catch
  // on.
  if (SongPlays()) CatchOff(window);
  const uint16_t type = w.Type();
  if (type == kEventListType || type == kObjectListType) {
    ScrollToSelection(window, true);
    return 0;
  }
  if (type == kListKindWindow) {
    // A list of rows like the event list's: its first selected event to
    // the focus row when it is out of view.
    if (!IsSelectionVisible(window)) {
      ScrollListToEvent(window, 0, ListFocusOffset(window), false);
      if (WindowRecord* record = RecordOfEditorWindow(window); record && record->window)
        host::InvalidateRect(record->window, nullptr, host::FALSE);
    }
    return 0;
  }
  if (type != WT_MATRIX && type != WT_ARRANGE && type != WT_HYPER && type != WT_SCORE) return 0;
  Ptr32 target = CatchTarget(window);
  if (!target) return 0;
  bool moved = ScrollToEvent(window, target) != 0;
  if (type == WT_MATRIX && !IsFolder(w.Sequence())) {
    // The call stands left of the || so that the pitch is scrolled to even when the horizontal
    // scroll has already moved.
    moved = ScrollToPitch(window, SeqEvents(w.Sequence()), 1, true) != 0 || moved;
  } else if (type == WT_ARRANGE) {
    if (LaunchRef launch = LaunchRef::IfLaunch(target)) {
      FrameRect content;
      GetContentRect(window, &content, 0);
      const int top = GetTrackRowTop(window, launch.Track());
      const int h = ArrangeRowHeight(window);
      // The whole row has to fit: with the content from 40 to 140, a row at 130 of height 20 ends
      // at 150, so the scroll grows by 90 and the row lands at the content's top.
      if (top < content.y || top + h > content.y + content.h) {
        w.SetScrollY(std::max(0, w.ScrollY() + top - content.y));
        moved = true;
      }
    }
  }
  if (WindowRecord* record = moved ? RecordOfEditorWindow(window) : nullptr; record && record->window)
    host::InvalidateRect(record->window, nullptr, host::FALSE);
  return 0;
}

}  // namespace orvandel
