#include "editors/event_list/event_list_updates.h"

#include <algorithm>

#include "editors/common/catch_switch.h"
#include "editors/common/draw_flags.h"
#include "editors/common/time_axis.h"
#include "editors/common/toolbox.h"
#include "editors/common/window_sequences.h"
#include "editors/common/window_titles.h"
#include "editors/event_list/event_list_display.h"
#include "editors/event_list/event_list_layout.h"
#include "editors/event_list/event_list_scroll.h"
#include "editors/event_list/event_list_view.h"
#include "editors/event_list/event_list_window.h"
#include "forms/editor_frame.h"
#include "forms/scrolling.h"
#include "platform/editor_windows.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"
#include "song/song_pointers.h"

namespace orvandel {

namespace {

constexpr int16_t kParamCodeA = 39;
constexpr int16_t kParamCodeB = 41;
constexpr int kSwitchRowsBelowTop = 4;
constexpr int32_t kFolderPositionBase = 0x960000;
// Far past the end: the content pass pulls it back to the last row.
constexpr int32_t kPastTheEnd = 0x3FFFFFFF;

bool Concerns(EditorWindowRef w, NoticeRef n) { return n.value() <= 0 || n.value() == w.Sequence(); }
bool Own(EditorWindowPtr window, NoticeRef n) { return n.window() == window; }
// Posted by another window for the window's sequence.
bool FromOtherForOurs(EditorWindowPtr window, NoticeRef n) {
  return n.window() != 0 && !Own(window, n) && n.value() == EditorWindowRef(window).Sequence();
}
bool TempoListMode(EventListWindowRef w) { return (w.View3() & kListView3TempoList) != 0; }
bool ObjectListMode(EventListWindowRef w) { return (w.View2() & kListView2Objects) != 0; }
bool CycleListMode(EventListWindowRef w) { return (w.View2() & kListView2Cycle) != 0; }
// Whether the window lists a sequence (not the tempo, object or cycle list).
bool SequenceListMode(EventListWindowRef w) { return !TempoListMode(w) && !ObjectListMode(w) && !CycleListMode(w); }

// The sequence a link asks for: an existing one other than the shown one.
int32_t UsableTarget(EditorWindowRef w, int32_t target) {
  if (target <= 0 || target == w.Sequence() || target > 0x7FFF || !GetSeqPtr(target)) return 0;
  return target;
}

void RedrawAll(EventListReaction& r, uint16_t flags = kListRedrawAll) {
  r.redrawAll = true;
  r.allFlags = flags;
}
void RedrawRows(EventListReaction& r, uint16_t flags) {
  r.redrawRows = true;
  r.rowFlags = flags;
}
uint16_t NamedOrAll(NoticeRef n) { return (n.first() != 0 || n.second() != 0) ? kListDrawNamed : kListDrawAll; }

}  // namespace

EventListReaction EventListReactionTo(EditorWindowPtr window, NoticeRef n) {
  EventListReaction r;
  EventListWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !n || !song || n.song() != song) return r;
  NoticeCode code = n.code();
  for (;;) {
    switch (code) {
      case CN_EVENTS:
        r.switchTo = UsableTarget(w, LinkTargetSeqEx(window, n, 1));
        if (r.switchTo) return r;
        if (Concerns(w, n) && FromOtherForOurs(window, n)) {
          r.catchOff = true;
          r.scrollToSelection = true;
        }
        RedrawAll(r);
        return r;
      case CN_EVENTS_REMOVED:
        // Only a sequence list loses its sequence.
        if (!SequenceListMode(w) || (w.Sequence() >= 0 && GetSeqPtr(w.Sequence()))) RedrawAll(r);
        else r.close = true;
        return r;
      case CN_TRACKS:
      case CN_FULL_REDRAW:
      case CN_TRACK_INSTRUMENT:
      case CN_TRACK:
        return r;
      case CN_TEMPO_LIST:
        r.scrollToNextSelected = Concerns(w, n);
        r.transportFields = true;
        RedrawRows(r, kListDrawAll);
        return r;
      case CN_TEMPO:
        if (TempoListMode(w)) RedrawAll(r);
        return r;
      case CN_TRANSPORT_FIELDS:
        r.transportFields = true;
        RedrawRows(r, kListDrawAll);
        return r;
      case CN_RECORD_AREA:
        r.recordTake = !ObjectListMode(w);
        return r;
      case CN_POSITION: {
        if (!(w.CatchAndLink() & kListCatch) || ObjectListMode(w)) return r;
        SongHeaderRef header(song);
        if (header.Recording() && static_cast<int32_t>(header.LastLaunchSequence()) == w.Sequence()) return r;
        r.followPosition = true;
        if (!TempoListMode(w) && !CycleListMode(w) && (w.CatchAndLink() & (kListLinkSelection | kListLinkPlaying))) {
          r.showPlaying = true;
          r.forcePlaying = n.value() != 0;
        }
        return r;
      }
      case CN_SELECTION:
        r.switchTo = UsableTarget(w, LinkTargetSeqEx(window, n, 1));
        if (r.switchTo) {
          r.switchScrollsToSelection = true;
          return r;
        }
        [[fallthrough]];
      case CN_EVENT_SELECTION:
        if (!Concerns(w, n)) return r;
        r.rememberNamed = true;
        if (n.value() != w.Sequence() || Own(window, n)) {
          RedrawRows(r, NamedOrAll(n));
        } else {
          r.catchOff = true;
          r.rowsUnlessScrolled = true;
          RedrawRows(r, NamedOrAll(n));
        }
        return r;
      case CN_SEQUENCE_NAME:
        r.retitle = true;
        RedrawRows(r, kListDrawAll);
        return r;
      case CN_OBJECT_GEOMETRY:
      case CN_SEQUENCE_CONTENT:
      case InterimForm(CN_OBJECT_GEOMETRY):
      case InterimForm(CN_SEQUENCE_CONTENT):
        if (!Concerns(w, n)) return r;
        r.unlessScrolledForOther = FromOtherForOurs(window, n);
        RedrawRows(r, (code & CN_INTERIM) ? kListDrawSelected : kListRowsAndFrames);
        return r;
      case CN_SEQUENCE_PARAMS:
        if (n.smallValue() == kParamCodeA || n.smallValue() == kParamCodeB) RedrawRows(r, kListDrawAll);
        return r;
      case CN_ARRANGEMENT_COMPILED:
        if (SeqMovedByCompile(window)) RedrawRows(r, kListRowsAndFrames);
        return r;
      case CN_LINK:
        if ((w.CatchAndLink() & kListLinkSelection) && w.Type() == WT_EVENT_LIST)
          r.switchTo = UsableTarget(w, static_cast<int32_t>(std::min<uint32_t>(n.first(), 0x7FFF)));
        return r;
      case CN_SIGNATURE:
      case FinalForm(CN_OBJECT_PARAMS):
        RedrawRows(r, kListDrawAll);
        return r;
      default:
        if (!(code & CN_INTERIM)) return r;
        code = static_cast<NoticeCode>(code & ~CN_INTERIM);
        break;
    }
  }
}

void SwitchListToSequence(EditorWindowPtr window, int32_t sequence, bool toSelection) {
  EventListWindowRef w(window);
  if (!w.IsRecord() || !LinkWindowToSeq(window, sequence, false)) return;
  w.SetSequence(static_cast<int16_t>(sequence));
  w.SetCachedHeight(0);
  UpdateWindowTitle(window);
  const int rh = ListRowHeight(window);
  SongPtr song = CurrentSong();
  if ((w.CatchAndLink() & kListCatch) && song) {
    const int64_t at = int64_t{SongHeaderRef(song).Position()} - WindowSeqStartOf(window);
    ScrollListToPosition(window, static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX)),
                         kSwitchRowsBelowTop * rh, false);
  } else if (!toSelection) {
    w.SetScrollY(0);
  }
  if (toSelection) ScrollListToEvent(window, 0, ListFocusOffset(window), false);
  ForgetScrollRangeWindow();
  RedrawEventListWithFlags(window, kListRedrawAll);
}

void FollowListPosition(EditorWindowPtr window) {
  EventListWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !song) return;
  SongHeaderRef header(song);
  int64_t at = header.Position();
  if (!TempoListMode(w) && !CycleListMode(w)) {
    at -= WindowSeqStartOf(window);
    if (IsFolder(w.Sequence())) at -= kFolderPositionBase - int64_t{header.StartOffset()};
  }
  const int32_t before = w.ScrollY();
  ScrollListToPosition(window, static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX)),
                       ListFocusOffset(window), false);
  if (w.ScrollY() != before) RedrawEventListWithFlags(window, kListRedrawAll);
}

void ApplyEventListReaction(EditorWindowPtr window, NoticeRef n, const EventListReaction& r) {
  EventListWindowRef w(window);
  if (!w.IsRecord()) return;
  if (r.close) {
    if (WindowRecord* record = RecordOfEditorWindow(window)) PostCloseOfWindow(record);
    return;
  }
  if (r.switchTo > 0) {
    SwitchListToSequence(window, r.switchTo, r.switchScrollsToSelection);
    return;
  }
  if (r.catchOff) CatchOff(window);
  bool scrolled = false;
  if (r.scrollToSelection) scrolled = ScrollToSelection(window, false);
  if (r.scrollToNextSelected) scrolled = ScrollToNextSelected(window) || scrolled;
  if (r.recordTake) {
    const int32_t take = GetRecordingSeq(window);
    if (take > 0) {
      if (take != w.Sequence() && take <= 0x7FFF && GetSeqPtr(take) && CountAllRows(SeqEvents(take), RowFilter{}) > 0) {
        w.SetSequence(static_cast<int16_t>(take));
        UpdateWindowTitle(window);
      }
      w.SetScrollY(kPastTheEnd);
      w.SetCachedHeight(0);
      RedrawEventListWithFlags(window, kListRedrawAllRows);
    }
  }
  if (r.followPosition) {
    FollowListPosition(window);
    if (r.showPlaying) {
      const int32_t playing = FindPlayingSeqOnTrack(window, r.forcePlaying, 3);
      if (UsableTarget(w, playing)) SwitchListToSequence(window, playing, false);
    }
  }
  if (r.retitle) UpdateWindowTitle(window);
  if (r.rememberNamed) ListNamedRows() = NamedRows{n.first(), n.second()};
  if (r.transportFields) RedrawEventListWithFlags(window, kPartHeader | kDrawBackgrounds | kPartNoContent);
  if (r.redrawAll || scrolled) {
    w.SetCachedHeight(0);
    ForgetScrollRangeWindow();
    RedrawEventListWithFlags(window, r.redrawAll ? r.allFlags : kListRedrawAll);
    return;
  }
  if (r.redrawRows) {
    if (r.rowsUnlessScrolled && ScrollToSelection(window, false)) {
      RedrawEventListWithFlags(window, kListRedrawAll);
      return;
    }
    if (r.unlessScrolledForOther && ScrollToSelection(window, true)) return;
    RedrawEventListWithFlags(window, r.rowFlags);
  }
}

void EventListUpdatePass(EditorWindowPtr window) {
  if (!EditorWindowRef(window).IsRecord()) return;
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  struct Restore {
    EditorWindowPtr window;
    ~Restore() { SetCurrentEditorWindow(window); }
  } restore{current};
  SongPtr song = CurrentSong();
  bool closing = false;
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) {
    if (closing || !EditorWindowRef(window).IsRecord() || n.song() != song) return;
    const EventListReaction r = EventListReactionTo(window, n);
    ApplyEventListReaction(window, n, r);
    closing = r.close;
  });
  if (closing || !EditorWindowRef(window).IsRecord()) return;
  GetToolUnderMouse(window);
}

}  // namespace orvandel
