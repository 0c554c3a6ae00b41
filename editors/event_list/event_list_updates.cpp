/*
 * Keeps list windows in step with song changes by answering the notices in the dispatch buffer.
 * EventListUpdatePass makes the window current and takes the notices one at a time:
 * EventListReactionTo turns a notice into a set of flags, and ApplyEventListReaction carries them
 * out in a fixed order before the next notice is looked at. Closing or switching to another
 * sequence ends a reaction early; otherwise scrolling comes before drawing, so that the drawing
 * shows the final position. Whatever may change the number of rows sets the cached height to 0,
 * which has it counted again.
 */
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
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_types.h"
#include "song/arrangement_compile.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

constexpr int16_t kUpdParamCodeA = 39;
constexpr int16_t kUpdParamCodeB = 41;
constexpr int kUpdSwitchRowsBelowTop = 4;
constexpr int32_t kUpdFolderPositionBase = 0x960000;
// Far past the end: the content pass pulls it back to the last row.
constexpr int32_t kUpdPastTheEnd = 0x3FFFFFFF;

// A value of 0 or less names no sequence and so concerns whichever one the window shows.
bool UpdConcerns(EditorWindowRef w, NoticeRef n) { return n.value() <= 0 || n.value() == w.Sequence(); }
bool UpdOwn(EditorWindowPtr window, NoticeRef n) { return n.window() == window; }
// Posted by another window for the window's sequence.
bool UpdFromOtherForOurs(EditorWindowPtr window, NoticeRef n) {
  return n.window() != 0 && !UpdOwn(window, n) && n.value() == EditorWindowRef(window).Sequence();
}
bool UpdTempoListMode(EventListWindowRef w) { return (w.View3() & kListView3TempoList) != 0; }
bool UpdObjectListMode(EventListWindowRef w) { return (w.View2() & kListView2Objects) != 0; }
bool UpdCycleListMode(EventListWindowRef w) { return (w.View2() & kListView2Cycle) != 0; }
// Whether the window lists a sequence (not the tempo, object or cycle list).
bool UpdSequenceListMode(EventListWindowRef w) { return !UpdTempoListMode(w) && !UpdObjectListMode(w) && !UpdCycleListMode(w); }

// The sequence a link asks for: an existing one other than the shown one.
int32_t UpdUsableTarget(EditorWindowRef w, int32_t target) {
  // The upper limit matters because the window stores its sequence as int16_t. The answer 0 means
  // stay, which callers test as false; the shown sequence is refused too, so a repeated notice
  // doesn't switch again.
  if (target <= 0 || target == w.Sequence() || target > 0x7FFF || !GetSeqPtr(target)) return 0;
  return target;
}

void UpdRedrawAll(EventListReaction& r, uint16_t flags = kListRedrawAll) {
  r.redrawAll = true;
  r.allFlags = flags;
}
void UpdRedrawRows(EventListReaction& r, uint16_t flags) {
  r.redrawRows = true;
  r.rowFlags = flags;
}
// Without named events the notice gives nothing to narrow the drawing to, so the rows are drawn as
// a whole.
uint16_t UpdNamedOrAll(NoticeRef n) { return (n.first() != 0 || n.second() != 0) ? kListDrawNamed : kListDrawAll; }

}  // namespace

EventListReaction EventListReactionTo(EditorWindowPtr window, NoticeRef n) {
  EventListReaction r;
  EventListWindowRef w(window);
  SongPtr song = CurrentSong();
  // An empty reaction makes ApplyEventListReaction do nothing; notices of another song end here.
  if (!w.IsRecord() || !n || !song || n.song() != song) return r;
  NoticeCode code = n.code();
  // Runs at most twice: the default case strips the interim bits from an unlisted code and tries
  // once more, and a code without them returns.
  for (;;) {
    switch (code) {
      case CN_EVENTS:
        r.switchTo = UpdUsableTarget(w, LinkTargetSeqEx(window, n, 1));
        if (r.switchTo) return r;
        // A change made elsewhere to the shown sequence turns the catch off and brings the
        // selection into view; the window's own edits leave the scroll position alone.
        if (UpdConcerns(w, n) && UpdFromOtherForOurs(window, n)) {
          r.catchOff = true;
          r.scrollToSelection = true;
        }
        UpdRedrawAll(r);
        return r;
      case CN_EVENTS_REMOVED:
        // Only a sequence list loses its sequence.
        if (!UpdSequenceListMode(w) || (w.Sequence() >= 0 && GetSeqPtr(w.Sequence()))) UpdRedrawAll(r);
        else r.close = true;
        return r;
      case CN_TRACKS:
      case CN_FULL_REDRAW:
      case CN_TRACK_INSTRUMENT:
      case CN_TRACK:
        return r;
      case CN_TEMPO_LIST:
        r.scrollToNextSelected = UpdConcerns(w, n);
        r.transportFields = true;
        UpdRedrawRows(r, kListDrawAll);
        return r;
      case CN_TEMPO:
        if (UpdTempoListMode(w)) UpdRedrawAll(r);
        return r;
      case CN_TRANSPORT_FIELDS:
        r.transportFields = true;
        UpdRedrawRows(r, kListDrawAll);
        return r;
      case CN_RECORD_AREA:
        r.recordTake = !UpdObjectListMode(w);
        return r;
      case CN_POSITION: {
        // Without the catch the list doesn't follow the song, and then it doesn't look for the
        // playing sequence either.
        if (!(w.CatchAndLink() & kListCatch) || UpdObjectListMode(w)) return r;
        SongHeaderRef header(song);
        // While recording into the shown sequence the position isn't followed; the record area
        // notice moves that list to its end instead.
        if (header.Recording() && static_cast<int32_t>(header.LastLaunchSequence()) == w.Sequence()) return r;
        r.followPosition = true;
        if (!UpdTempoListMode(w) && !UpdCycleListMode(w) && (w.CatchAndLink() & (kListLinkSelection | kListLinkPlaying))) {
          r.showPlaying = true;
          r.forcePlaying = n.value() != 0;
        }
        return r;
      }
      // Tries the link first. Without a usable target it goes on as an event selection in the
      // shown sequence.
      case CN_SELECTION:
        r.switchTo = UpdUsableTarget(w, LinkTargetSeqEx(window, n, 1));
        if (r.switchTo) {
          r.switchScrollsToSelection = true;
          return r;
        }
        [[fallthrough]];
      case CN_EVENT_SELECTION:
        if (!UpdConcerns(w, n)) return r;
        r.rememberNamed = true;
        // The window's own selection, or one that names no sequence, just redraws rows. The other
        // branch also takes notices that carry no window at all, unlike UpdFromOtherForOurs.
        if (n.value() != w.Sequence() || UpdOwn(window, n)) {
          UpdRedrawRows(r, UpdNamedOrAll(n));
        } else {
          r.catchOff = true;
          r.rowsUnlessScrolled = true;
          UpdRedrawRows(r, UpdNamedOrAll(n));
        }
        return r;
      case CN_SEQUENCE_NAME:
        r.retitle = true;
        UpdRedrawRows(r, kListDrawAll);
        return r;
      case CN_OBJECT_GEOMETRY:
      case CN_SEQUENCE_CONTENT:
      case InterimForm(CN_OBJECT_GEOMETRY):
      case InterimForm(CN_SEQUENCE_CONTENT):
        if (!UpdConcerns(w, n)) return r;
        r.unlessScrolledForOther = UpdFromOtherForOurs(window, n);
        // Interim forms have their own labels above, so the code still carries its bit here and
        // picks the narrower drawing while a change is under way.
        UpdRedrawRows(r, (code & CN_INTERIM) ? kListDrawSelected : kListRowsAndFrames);
        return r;
      case CN_SEQUENCE_PARAMS:
        if (n.smallValue() == kUpdParamCodeA || n.smallValue() == kUpdParamCodeB) UpdRedrawRows(r, kListDrawAll);
        return r;
      case CN_ARRANGEMENT_COMPILED:
        if (SeqMovedByCompile(window)) UpdRedrawRows(r, kListRowsAndFrames);
        return r;
      case CN_LINK:
        if ((w.CatchAndLink() & kListLinkSelection) && w.Type() == WT_EVENT_LIST)
          r.switchTo = UpdUsableTarget(w, static_cast<int32_t>(std::min<uint32_t>(n.first(), 0x7FFF)));
        return r;
      case CN_SIGNATURE:
      case FinalForm(CN_OBJECT_PARAMS):
        UpdRedrawRows(r, kListDrawAll);
        return r;
      default:
        if (!(code & CN_INTERIM)) return r;
        code = static_cast<NoticeCode>(code & ~CN_INTERIM);
        break;
    }
  }
}

// Callers pass a number from 1 to 0x7FFF that exists, as UpdUsableTarget ensures; the cast to
// int16_t relies on it.
void SwitchListToSequence(EditorWindowPtr window, int32_t sequence, bool toSelection) {
  EventListWindowRef w(window);
  if (!w.IsRecord()) return;
  // The link swaps the view of the windows that keep one per kind; a list
  // has none and switches by its sequence alone.
  LinkWindowToSeq(window, sequence, false);
  w.SetSequence(static_cast<int16_t>(sequence));
  // Belongs to the former sequence's rows; 0 has the height worked out again.
  w.SetCachedHeight(0);
  UpdateWindowTitle(window);
  const int rh = ListRowHeight(window);
  SongPtr song = CurrentSong();
  if ((w.CatchAndLink() & kListCatch) && song) {
    // The song position counted from the sequence's own start, since that is what its rows are
    // measured in: song position 5000 in a sequence starting at 3840 gives 1160.
    const int64_t at = int64_t{SongHeaderRef(song).Position()} - WindowSeqStartOf(window);
    ScrollListToPosition(window, static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX)),
                         kUpdSwitchRowsBelowTop * rh, false);
  } else if (!toSelection) {
    w.SetScrollY(0);
  }
  // Comes after the catch, so the selection wins when both apply. If nothing is selected the call
  // changes nothing and the position set by the catch stays.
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
  if (!UpdTempoListMode(w) && !UpdCycleListMode(w)) {
    at -= WindowSeqStartOf(window);
    // Adds the song's start offset and takes the base off, so a start offset of exactly 0x960000
    // leaves the position as it is.
    if (IsFolder(w.Sequence())) at -= kUpdFolderPositionBase - int64_t{header.StartOffset()};
  }
  const int32_t before = w.ScrollY();
  ScrollListToPosition(window, static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX)),
                       ListFocusOffset(window), false);
  // Position notices that move the list by no pixel cost no redraw.
  if (w.ScrollY() != before) RedrawEventListWithFlags(window, kListRedrawAll);
}

void ApplyEventListReaction(EditorWindowPtr window, NoticeRef n, const EventListReaction& r) {
  EventListWindowRef w(window);
  if (!w.IsRecord()) return;
  if (r.close) {
    if (WindowRecord* record = RecordOfEditorWindow(window)) PostCloseOfWindow(record);
    // No later flag may act on a window that is about to close.
    return;
  }
  if (r.switchTo > 0) {
    SwitchListToSequence(window, r.switchTo, r.switchScrollsToSelection);
    return;
  }
  // Before any scrolling, as a list still following the song would be pulled away from the
  // selection again.
  if (r.catchOff) CatchOff(window);
  bool scrolled = false;
  if (r.scrollToSelection) scrolled = ScrollToSelection(window, false);
  // The call stands first so that it runs even when the line above has already scrolled.
  if (r.scrollToNextSelected) scrolled = ScrollToNextSelected(window) || scrolled;
  if (r.recordTake) {
    const int32_t take = GetRecordingSeq(window);
    if (take > 0) {
      // An empty take isn't shown yet: if take 12 has no rows while 7 is listed, 7 stays, though
      // it is still scrolled to its end and drawn. RowFilter{} stands in for the window's filter
      // in this count.
      if (take != w.Sequence() && take <= 0x7FFF && GetSeqPtr(take) && CountAllRows(SeqEvents(take), RowFilter{}) > 0) {
        w.SetSequence(static_cast<int16_t>(take));
        UpdateWindowTitle(window);
      }
      w.SetScrollY(kUpdPastTheEnd);
      w.SetCachedHeight(0);
      RedrawEventListWithFlags(window, kListRedrawAllRows);
    }
  }
  if (r.followPosition) {
    FollowListPosition(window);
    if (r.showPlaying) {
      const int32_t playing = FindPlayingSeqOnTrack(window, r.forcePlaying, 3);
      // Tests the result again because position notices keep coming: the sequence already shown
      // counts as unusable and isn't switched to anew.
      if (UpdUsableTarget(w, playing)) SwitchListToSequence(window, playing, false);
    }
  }
  if (r.retitle) UpdateWindowTitle(window);
  // Set before the drawing below, which may be asked for just the named rows.
  if (r.rememberNamed) ListNamedRows() = NamedRows{n.first(), n.second()};
  if (r.transportFields) RedrawEventListWithFlags(window, kPartHeader | kDrawBackgrounds | kPartNoContent);
  // A scroll shifts the rows on the screen, so it widens a plain row drawing to a full one.
  if (r.redrawAll || scrolled) {
    w.SetCachedHeight(0);
    ForgetScrollRangeWindow();
    RedrawEventListWithFlags(window, r.redrawAll ? r.allFlags : kListRedrawAll);
    return;
  }
  if (r.redrawRows) {
    // Scrolls without drawing and then draws here, while the next test lets ScrollToSelection draw
    // by itself. Either way the smaller row drawing is left out once the list has moved.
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
  // Puts the former current window back on whichever return is taken.
  struct Restore {
    EditorWindowPtr window;
    ~Restore() { SetCurrentEditorWindow(window); }
  } restore{current};
  SongPtr song = CurrentSong();
  bool closing = false;
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) {
    // Checked for each notice, because applying the one before may have ended the window. The
    // closing flag is needed as well, since the close is posted and the record can outlast it.
    if (closing || !EditorWindowRef(window).IsRecord() || n.song() != song) return;
    const EventListReaction r = EventListReactionTo(window, n);
    ApplyEventListReaction(window, n, r);
    closing = r.close;
  });
  if (closing || !EditorWindowRef(window).IsRecord()) return;
  GetToolUnderMouse(window);
}

}  // namespace orvandel
