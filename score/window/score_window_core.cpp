/*
 * Keeps a score window in step with its song. ScoreWindowUpdate either draws the window or, on a
 * hover walk, passes the waiting notices to ScoreWindowNotices, which asks ScoreNoticeReactionFor
 * what each one means and carries that out. What remains to be done is gathered as refresh flags
 * in the window's record, the state that these functions share. After the batch, pending rebuilds
 * are handed to the relayout pass, and otherwise RefreshScoreWindow serves the flags at once, in a
 * fixed order. Closing and redrawing go through function pointers that tests can replace.
 */
#include "score/window/score_window_core.h"

#include "platform/song_pointers.h"
#include "score/partbox/score_param_state.h"
#include "score/window/page_position_line.h"
#include "song/song_header.h"

#include <algorithm>

#include "editors/common/position_follow.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/toolbox.h"
#include "editors/common/window_sequences.h"
#include "forms/editor_frame.h"
#include "forms/item_drawing.h"
#include "forms/walk_context.h"
#include "platform/editor_windows.h"
#include "platform/handle_memory.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "platform/window_native_state.h"
#include "platform/window_types.h"
#include "score/draw/drawing_pass.h"
#include "score/draw/glyph_drawing.h"
#include "score/edit/hover_frame.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/linear_columns.h"
#include "score/layout/score_relayout.h"
#include "score/layout/score_window_data.h"
#include "score/layout/score_window_queries.h"
#include "score/layout/score_window_sequence.h"
#include "score/layout/staff_line_record.h"
#include "score/layout/staff_list_build.h"
#include "score/model/global_format.h"
#include "score/model/score_window_record.h"
#include "score/window/page_numbers.h"
#include "score/window/score_draw_pass.h"
#include "score/window/score_view_commands.h"
#include "song/change_queue.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {

namespace {

// While one of these bits is set, the present layout is about to be replaced. Locator and blink
// drawing on it is then skipped, and a batch of notices ends in a relayout request instead of an
// immediate refresh.
constexpr uint32_t kScoreRebuildPending = 0x01C0;
constexpr int kScoreBlinkRestartTicks = 50;

// Emptied at the start of each RefreshScoreWindow, so it describes the latest call only, whichever
// window that was for.
ScoreRefreshRecord g_lastRefresh;

void CloseScoreByWindowLayer(EditorWindowPtr window) {
  if (WindowRecord* record = RecordOfEditorWindow(window)) CloseWindowRecord(record);
}
ScoreWindowCloser g_scoreCloser = CloseScoreByWindowLayer;

// The parts mask is shared state that the frame drawing reads, so the earlier value is put back
// afterwards. Only the low 16 bits of the mask are used.
void RedrawFrameParts(EditorWindowPtr window, uint32_t mask) {
  const uint16_t saved = RedrawParts();
  RedrawParts() = static_cast<uint16_t>(mask);
  RedrawWindowFrame(window);
  RedrawParts() = saved;
}

// The frame is drawn in the score window's own context (its device
// context, clip and palette): a refresh that runs from a notice, a menu
// command or the relayout pass may find another window's port current,
// which would take the drawing.
void RedrawScoreByFrame(EditorWindowPtr window, uint32_t mask) {
  WindowRecord* record = RecordOfEditorWindow(window);
  if (!record) {
    RedrawFrameParts(window, mask);
    return;
  }
  // The callback receives nothing but two 32-bit numbers, so the window and the mask travel as
  // integers and are cast back inside. The lambda must stay without captures to be usable as a
  // plain function.
  CallWindowFunction(
      record,
      [](int32_t w, int32_t m) -> int32_t {
        RedrawFrameParts(static_cast<EditorWindowPtr>(static_cast<uint32_t>(w)), static_cast<uint32_t>(m));
        return 0;
      },
      static_cast<int32_t>(window), static_cast<int32_t>(mask));
}
ScoreWindowRedrawer g_scoreRedrawer = RedrawScoreByFrame;

uint32_t ScoreFlags(EditorWindowPtr window) { return ScoreWindowRef(window).RefreshFlags(); }
void AddScoreFlags(EditorWindowPtr window, uint32_t f) {
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() | f);
}
void ClearScoreFlags(EditorWindowPtr window, uint32_t f) {
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() & ~f);
}

int32_t ShownSeq(EditorWindowPtr window) { return EditorWindowRef(window).Sequence(); }
// Either link bit is enough. A linked window may be switched to another sequence by a notice,
// while an unlinked one keeps its own.
bool ScoreLinked(EditorWindowPtr window) {
  return (EditorWindowRef(window).ViewByte(4) & (kLinkArrangeSelection | kLinkPlaying)) != 0;
}
bool ScorePageView(EditorWindowPtr window) { return (EditorWindowRef(window).ViewFlags() & kScoreViewPageView) != 0; }
bool ScoreHasHoverObject(EditorWindowPtr window) {
  const ScoreWindowState* s = ScoreWindowStateOf(window);
  return s && s->hoverObject != 0;
}

// The two sequences lie one inside the other (either way; bounded walks).
bool SeqNested(int32_t a, int32_t b) { return SeqDepthBelow(a, b) > 0 || SeqDepthBelow(b, a) > 0; }

// The sequence a notice's object plays when it is a Launch of the folder.
int32_t ScoreLaunchedSequence(int32_t folder, uint32_t object) {
  const Ptr32 events = SeqEvents(folder);
  if (!events || !object) return 0;
  // The object comes out of a notice and may no longer exist, so it must be found inside the
  // folder's present event list before it is read as a launch. A launch whose sequence is gone
  // counts as none.
  if (!ListSpan(events).Holds(object)) return 0;
  LaunchRef launch = LaunchRef::IfLaunch(object);
  return launch && GetSeqPtr(launch.Sequence()) != 0 ? launch.Sequence() : 0;
}

// The lists of the window's staves that neither it (its shown sequence
// under its instrument selection) nor another score window of the song
// shows any more are disposed.
void FreeListsNoWindowShows(EditorWindowPtr window) {
  // Judged by the sequence shown at the time of the call, so a new sequence has to be set before
  // this runs.
  InvalidateLinkedScoreCaches(window, ShownSeq(window), ScoreWindowRef(window).InstrumentSelection());
}

void RestartScoreBlink(EditorWindowPtr window) {
  if (ScoreWindowState* s = ScoreWindowStateOf(window)) s->blinkRestartTicks = kScoreBlinkRestartTicks;
}

}  // namespace

void RefreshScoreParameterBox(EditorWindowPtr window) { UpdateScoreParamState(window, true); }

void ShowScoreHoverFrame(EditorWindowPtr window, bool show) {
  if (show) ShowHoverFrame(window);
  else HideHoverFrame(window);
}

void ScrollScoreToShowPosition(EditorWindowPtr window, int32_t position, int32_t sequence) {
  // On the staff of the sequence's first staff line when the window shows
  // it, else the first staff.
  ScoreWindowRef w(window);
  const Handle lines = w.StaffList();
  int staff = 0;
  if (IsValidHandle(lines)) {
    // The stored count is limited to the lines that the memory block really holds: a count of 12
    // with room for 10 reads 10. The loop thus stays inside the block.
    const int count = std::clamp<int>(w.StaffCount(), 0, static_cast<int>(GetHandleSize(lines) / kStaffLineSize));
    for (int i = 0; i < count; ++i) {
      const StaffLineRef line = StaffLineRef::At(HandleData(lines), i);
      if (line.Sequence() == sequence) {
        // The line's own row is used rather than its index i, and the first matching line wins.
        staff = line.Row();
        break;
      }
    }
  }
  ScrollToShowPosition(window, position, staff);
}

void RedrawScoreRuler(EditorWindowPtr window, int code, int32_t oldStart, int32_t oldEnd) {
  // The page view has no ruler strip.
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE || ScorePageView(window)) return;
  // DrawLocatorRange is given no window and draws for the current one, so this window is made
  // current for the call and the previous one put back.
  const EditorWindowPtr saved = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  DrawLocatorRange(code, oldStart, oldEnd);
  SetCurrentEditorWindow(saved);
}

void MoveScorePositionLine(EditorWindowPtr window, bool follow) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE || !CurrentSong()) return;
  const int32_t position = SongHeaderRef(CurrentSong()).Position();
  // The page view draws its own line.
  if (ScorePageView(window)) {
    UpdatePagePositionLine(window, position);
    return;
  }
  // Without following the line moves and the catch does not scroll.
  FollowSongPosition(window, position, follow);
}

// Null for a window that is no score window or has no native state, so callers have to test it.
// The state belongs to the window's native state and must not be deleted or kept beyond it.
ScoreWindowState* ScoreWindowStateOf(EditorWindowPtr window) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return nullptr;
  WindowNativeState* native = NativeStateOf(window);
  return native ? &native->Part<ScoreWindowState>() : nullptr;
}

// Passing null brings back the normal closer, so the pointer can be called without a test; the
// redrawer below works alike.
void SetScoreWindowCloserForTesting(ScoreWindowCloser closer) { g_scoreCloser = closer ? closer : CloseScoreByWindowLayer; }
void SetScoreWindowRedrawerForTesting(ScoreWindowRedrawer redrawer) { g_scoreRedrawer = redrawer ? redrawer : RedrawScoreByFrame; }
void RedrawScoreWindowParts(EditorWindowPtr window, uint32_t mask) { g_scoreRedrawer(window, mask); }
const ScoreRefreshRecord& LastScoreRefresh() { return g_lastRefresh; }

// Turns a change in sequence v into refresh flags. A v below 1 names no particular sequence and
// rebuilds everything, and a v that no longer exists asks for nothing. For an ordinary sequence
// shown in the window an event edit is enough, and only then is the caller told to remember the
// event.
uint32_t ScoreSequenceCheck(EditorWindowPtr window, int32_t v, NoticeRef notice, bool* remember) {
  if (remember) *remember = false;
  if (v < 1) return kRefreshFullRebuild;
  if (GetSeqPtr(v) == 0) return 0;
  const int32_t shown = ShownSeq(window);
  if (IsFolder(v)) {
    if (SeqDepthBelow(v, shown) > 0) return kRefreshFullRebuild;
    // Nesting in this direction counts only when the notice names no object. When it does, the
    // sequences launched by its one or two objects decide, which spares a rebuild for launches
    // this window does not show.
    if (notice.first() == 0) return SeqDepthBelow(shown, v) > 0 ? kRefreshFullRebuild : 0;
    for (uint32_t object : {notice.first(), notice.second()}) {
      const int32_t played = ScoreLaunchedSequence(v, object);
      if (played && SequenceShownInWindow(played, window)) return kRefreshFullRebuild;
    }
    return 0;
  }
  if (SequenceShownInWindow(v, window)) {
    if (remember) *remember = true;
    return kRefreshEventEdit;
  }
  return 0;
}

// Only decides: it sets no flags on the window and draws nothing, leaving that to
// ScoreWindowNotices. In the answer a showSequence of 0 or more is a sequence to switch to, and a
// negative one means no change.
ScoreNoticeReaction ScoreNoticeReactionFor(EditorWindowPtr window, NoticeRef n) {
  ScoreNoticeReaction r;
  ScoreWindowRef w(window);
  const uint32_t flags = w.RefreshFlags();
  const int32_t v = n.value();
  const int32_t shown = ShownSeq(window);
  // Read anew for each notice, so a rebuild asked for by an earlier notice of the same batch
  // already counts here.
  const bool rebuildPending = (flags & kScoreRebuildPending) != 0;
  switch (NoticeBaseCode(n.code())) {
    case CN_EVENTS_REMOVED:
      // The shown sequence itself may have been removed. A linked window then goes to sequence 0
      // and stays open, while an unlinked one is marked as failed and closes. If the sequence is
      // still there, the notice is treated as an ordinary event change.
      if (GetSeqPtr(shown) == 0 || CheckWindowSeq(shown) != 0) {
        if (ScoreLinked(window)) {
          r.showSequence = 0;
        } else {
          r.flags = kRefreshFailed | kRefreshRelayoutPending;
          r.closeWindow = true;
        }
        break;
      }
      [[fallthrough]];
    case CN_EVENTS:
    case CN_OBJECT_GEOMETRY:
    case CN_SEQUENCE_CONTENT:
      r.sequenceCheck = true;
      r.flags = ScoreSequenceCheck(window, v, n, &r.rememberEvent);
      break;
    case CN_TRACKS:
    case CN_SEQUENCE_PARAMS:
    case CN_TRACK:
      // A negative v stands for no single sequence and is always taken. Otherwise v must still
      // exist and be nested with the shown sequence.
      if (v < 0 || (GetSeqPtr(v) != 0 && SeqNested(v, shown))) {
        r.freeLists = true;
        r.flags = kRefreshFullRebuild;
      }
      break;
    case CN_LOCATORS:
    case CN_CYCLE:
    case CN_PUNCH:
      r.redrawLocators = !rebuildPending;
      break;
    case CN_TRANSPORT_FIELDS:
    case CN_SIGNATURE:
    case CN_TEXT_STYLE:
      r.flags = kRefreshFullRebuild;
      break;
    case CN_BLINK:
      r.blink = !rebuildPending;
      break;
    case CN_RECORD_AREA: {
      const int32_t take = GetRecordingSeq(window);
      if (take > 0) {
        r.showSequence = take;
        r.flags = kRefreshFullRebuild;
      }
      break;
    }
    case CN_SOLO:
    case CN_SYNC_MODE:
    case CN_RECORD_STATE:
    case CN_LOCATOR_RANGE:
      r.redrawRuler = true;
      break;
    // Without staves there is nothing to draw a position line over.
    case CN_POSITION:
      r.followPosition = w.StaffCount() > 0;
      break;
    case CN_EVENT_SELECTION:
    case CN_SELECTION: {
      const bool selection = NoticeBaseCode(n.code()) == CN_SELECTION;
      // While a hover object is set the content is not asked to be redrawn, only the smaller parts
      // chosen below.
      const uint32_t content = ScoreHasHoverObject(window) ? 0 : kRefreshContent;
      if (v <= 0 || GetSeqPtr(v) == 0) {
        r.flags = kRefreshBoxAndStaves | content;
      } else if (IsFolder(v)) {
        // Only CN_SELECTION may switch the window. CN_EVENT_SELECTION gets -1 here and so ends in
        // the plain refresh of the box and staves.
        const int32_t target = selection ? LinkTargetSeq(window, n) : -1;
        if (target >= 0 && target != shown) {
          r.showSequence = target;
          r.flags = kRefreshFullRebuild;
        } else {
          r.flags = kRefreshBoxAndStaves;
        }
      } else if (selection && ScoreLinked(window) && !SequenceShownInWindow(v, window)) {
        const int32_t target = LinkTargetSeq(window, n);
        if (target >= 0 && target != shown) {
          r.showSequence = target;
          r.flags = kRefreshFullRebuild;
        }
        // The event is remembered even when the window already shows the target, so it can still
        // be scrolled to and framed.
        r.rememberEvent = true;
      } else {
        r.rememberEvent = true;
        r.flags = kRefreshParameterBox | content;
      }
      if (flags & kRefreshAllOnContent) r.flags |= kRefreshWindow;
      break;
    }
    case CN_SEQUENCE_NAME:
      r.retitle = true;
      r.flags = kRefreshParameterBox;
      break;
    case CN_LINK:
      // Skipped for the sequence already shown, because a switch costs a full rebuild.
      if (ScoreLinked(window) && v >= 0 && v != shown) r.showSequence = v;
      break;
    case CN_SEQUENCE_SCORE:
      if (StyleShownInWindow(static_cast<int16_t>(v), window)) r.flags = kRefreshFullRebuild;
      break;
    case CN_OBJECT_NAME:
      if (ScorePageView(window) && w.InstrumentSelection() <= 0) {
        const uint8_t page = WorkingFormat().PageOptions();
        // The low four bits must not all be zero and 0x10 must be clear. An option byte of 0x01
        // gives a redraw and a new layout, 0x21 only the redraw, and 0x11 or 0x00 nothing.
        if ((page & 0x0F) != 0 && (page & 0x10) == 0) {
          r.flags = kRefreshWindow;
          if ((page & 0x20) == 0) r.flags |= kRefreshLayout;
        }
      }
      break;
    case CN_PRINT_SETTINGS:
      if (ScorePageView(window)) r.flags = kRefreshNewLayout;
      break;
    case CN_SCORE_SYMBOLS:
      r.flags = kRefreshRelayout;
      break;
    case CN_INSTRUMENT_SELECTION:
      // Hands back the sequence already shown: the caller sets it again and adds a full rebuild,
      // which brings in the changed instrument selection.
      if (w.InstrumentSelection() > 0 && v == w.InstrumentSelection()) r.showSequence = shown;
      break;
    case CN_SCORE_REFRESH:
      // The notice's value carries the refresh flags directly in its low 16 bits.
      r.flags = static_cast<uint32_t>(v) & 0xFFFF;
      r.freeLists = (r.flags & kRefreshFreeLists) != 0;
      break;
    case CN_SCORE_LAYOUT:
      r.flags = static_cast<uint32_t>(v) & 0xFFFF;
      break;
    case CN_SCORE_PAGES:
      if (ScorePageView(window) && v == shown) r.flags = kRefreshNewLayout;
      break;
    case CN_INSTRUMENT_STAVES:
      if (InstrumentShownInWindow(static_cast<int16_t>(v), window)) r.flags = kRefreshRelayout;
      break;
    default:
      break;
  }
  return r;
}

void ScoreWindowNotices(EditorWindowPtr window, uint8_t* buffer) {
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  // While printing, the pages must come from the layout made for them, so notices may not disturb
  // it. A failed window only waits to be closed.
  if (ScoreScale().printing || (ScoreFlags(window) & kRefreshFailed)) return;
  if (PrepareScoreWindow(window, false) < 0) return;
  const SongPtr song = CurrentSong();
  bool closing = false;
  ForEachNotice(buffer, [&](NoticeRef n) {
    // The walk cannot be broken off from inside the callback, so after a closing notice the
    // remaining ones are passed over one by one.
    if (closing || n.song() != song) return;
    const ScoreNoticeReaction r = ScoreNoticeReactionFor(window, n);
    if (r.showSequence >= 0) {
      // Done before the lists are freed below, since that step keeps what the shown sequence still
      // needs.
      SetScoreSequence(window, r.showSequence);
      AddScoreFlags(window, kRefreshFullRebuild);
    }
    if (r.freeLists) {
      FreeListsNoWindowShows(window);
      ClearScoreFlags(window, kRefreshFreeLists);
    }
    // The lists were freed just above, so that bit is held back; otherwise the next refresh would
    // free them a second time.
    AddScoreFlags(window, r.flags & (r.freeLists ? ~kRefreshFreeLists : ~0u));
    if (r.rememberEvent) RememberEventToShow(window, n.first(), n.value(), n.window());
    if (r.redrawLocators)
      RedrawScoreRuler(window, static_cast<int>(NoticeBaseCode(n.code())), static_cast<int32_t>(n.first()),
                       static_cast<int32_t>(n.second()));
    else if (r.redrawRuler)
      RedrawScoreRuler(window, 0, 0, 0);
    if (r.blink) {
      // A blink ends the hover display: the frame goes and the object is forgotten, so content
      // redraws are no longer held back by it.
      ShowScoreHoverFrame(window, false);
      if (ScoreWindowState* s = ScoreWindowStateOf(window)) s->hoverObject = 0;
      SetScoreSelectionFeedbackMode(window, 4);
      MoveScorePositionLine(window, false);
    }
    if (r.followPosition) MoveScorePositionLine(window, true);
    if (r.closeWindow) closing = true;
  });
  // The end of the batch.
  GetToolUnderMouse(window);
  // A rebuild is left to the relayout pass, which lets several batches share one. Without a
  // pending rebuild the window is refreshed here.
  if (ScoreFlags(window) & kScoreRebuildPending) {
    AddScoreFlags(window, kRefreshRelayoutPending);
    RequestScoreRelayout();
  } else {
    RefreshScoreWindow(window);
  }
}

// Serves the refresh flags in order of dependence: staff list, then layout, then drawing, then
// scrolling and the hover frame, each working on the result of the one before. It returns early
// for a failed window, for one without buffers and when the staff list is not finished; flags not
// yet served stay set for a later call.
void RefreshScoreWindow(EditorWindowPtr window) {
  g_lastRefresh = ScoreRefreshRecord{};
  if (!IsEditorWindow(window) || EditorWindowType(window) != WT_SCORE) return;
  ScoreRefreshRecord& done = g_lastRefresh;
  // 1. One memory warning; a failed window closes.
  SetMemoryWarningCounter(1);
  ScoreWindowRef w(window);
  EditorWindowRef ew(window);
  if (w.RefreshFlags() & kRefreshFailed) {
    done.closed = true;
    g_scoreCloser(window);
    return;
  }
  if (PrepareScoreWindow(window, false) < 0) return;
  // 2. A staff list built for another sequence is built again.
  if (w.BuiltSequence() != ew.Sequence()) AddScoreFlags(window, kRefreshStaffList);
  // 3.
  if (w.RefreshFlags() & kRefreshFreeLists) {
    FreeListsNoWindowShows(window);
    ClearScoreFlags(window, kRefreshFreeLists);
  }
  // 4.
  if (w.RefreshFlags() & kRefreshStaffList) {
    // Contains all of kScoreRebuildPending (0x15C4 & 0x01C0 is 0x01C0), so if the build stops
    // here, later notices still see a pending rebuild.
    AddScoreFlags(window, 0x15C4);
    const int built = BuildStaffList(window);
    done.staffListBuilt = built == 0;
    if (built != 0) {
      // A negative answer is a failure, and the next refresh then closes the window at step 1. A
      // positive one is no failure: the list is built in the relayout pass, where its flag is
      // still found set.
      if (built < 0) AddScoreFlags(window, kRefreshFailed);
      AddScoreFlags(window, kRefreshRelayoutPending);
      RequestScoreRelayout();
      return;
    }
    ClearScoreFlags(window, kRefreshStaffList | kRefreshRelayoutPending);
  }
  // 5.
  uint32_t r = 5;
  if (w.RefreshFlags() & kRefreshExtent) {
    r = 0x805;
    ClearScoreFlags(window, kRefreshExtent);
  }
  if (w.RefreshFlags() & kRefreshExtras) {
    r |= 0x100;
    ClearScoreFlags(window, kRefreshExtras);
  }
  ClearScoreFlags(window, kRefreshLayoutStale);
  // 6. The layout, when asked or when the window reaches past it.
  const bool page = ScorePageView(window);
  const bool asked = (w.RefreshFlags() & kRefreshLayout) != 0;
  bool extended = false;
  // Only the linear view grows here. In the page view a layout is made only when one is asked for.
  if (!asked && !page) {
    // The window reaching past the laid-out extent lays out further.
    const int32_t before = w.LaidOutExtent();
    EnsureScoreLayoutExtent(window);
    // A changed extent is the only sign that columns were added, and it is enough to cause a
    // redraw.
    extended = w.LaidOutExtent() != before;
  }
  if (asked || extended) {
    ClearScoreFlags(window, kRefreshLayout);
    if (page) {
      // Laid out again from the first page down to the window's bottom.
      w.SetLaidOutExtent(0);
      EnsureScoreLayoutExtent(window);
    } else if (asked) {
      w.SetLaidOutExtent(0);
      LayoutLinearColumns(window);
    }
    done.laidOut = true;
    // A new layout may move anything, so the whole window is drawn. Asked for in the linear view
    // with no other parts, r becomes 0x2205 here and 0x6205 in step 8.
    AddScoreFlags(window, kRefreshWindow);
    r |= page ? 0x2300 : 0x2200;
  }
  // 7.
  if (w.RefreshFlags() & kRefreshParameterBox) {
    RefreshScoreParameterBox(window);
    done.parameterBox = true;
    ClearScoreFlags(window, kRefreshParameterBox);
  }
  // 8. The redraw.
  ScoreWindowState* state = ScoreWindowStateOf(window);
  // Tested again because the layout may have failed since step 1. Nothing is drawn then, and the
  // flag stays for the next refresh.
  if (!(w.RefreshFlags() & kRefreshFailed)) {
    // A counter of 0 means that this window's content has not been drawn through here yet.
    if (state && state->frameCounter == 0) r |= 0x2000;
    const uint32_t f = w.RefreshFlags();
    if (f & (kRefreshWindow | kRefreshContent)) {
      // A redraw of the content alone leaves out bit 0: with r at 5 the mask is 0x4004, against
      // 0x4005 for the whole window.
      if (f & kRefreshWindow) r |= 0x4000;
      else r = (r & ~1u) | 0x4000;
      uint32_t clear = kRefreshStaves | kRefreshContent | kRefreshWindow | kRefreshShowEvent;
      if (r > 1) clear |= kRefreshAllOnContent;
      // Cleared before drawing, so a request raised while the frame is drawn is kept for the next
      // refresh.
      ClearScoreFlags(window, clear);
      done.redrawMask = r;
      g_scoreRedrawer(window, r);
      if (state) ++state->frameCounter;
      RestartScoreBlink(window);
    } else if (f & kRefreshStaves) {
      ClearScoreFlags(window, kRefreshStaves);
      DrawStavesOnly(window);
      done.stavesDrawn = true;
      // The staves are already drawn, so only these two parts may still go to the frame. With the
      // extras flag r is 0x105 and the frame gets 0x100.
      if (r & 0x2100) {
        done.redrawMask = r & 0x2100;
        g_scoreRedrawer(window, r & 0x2100);
      }
    }
  }
  // 9. A position to show.
  if (state && state->positionToShow != 0) {
    // During playback with the catch on, the view follows the song position, and a jump to the
    // event would pull it away. The request is dropped in that case too, so it cannot cause a late
    // jump.
    if (!((ew.ViewByte(4) & kLinkCatch) && SongHeaderRef(CurrentSong()).Playing())) {
      ScrollScoreToShowPosition(window, state->positionToShow, state->rememberedSequence);
      done.scrolledToShow = true;
    }
    state->positionToShow = 0;
  }
  // 10. A remembered event is looked for and framed.
  if (state && state->hoverObject > 0) {
    // hoverObject is 1 while an event is wanted, and the hover pass is expected to leave it
    // negative when it found the event. Still positive or 0 means that the event is not drawn in
    // this window, and it is forgotten.
    ScoreDrawPassIn(window, kPassHover);
    if (state->hoverObject < 0) {
      ShowScoreHoverFrame(window, true);
      done.hoverShown = true;
    } else {
      state->rememberedEvent = 0;
      state->hoverObject = 0;
    }
    RestartScoreBlink(window);
  }
  // 11.
  ClearScoreFlags(window, kRefreshShowEvent);
  // The counter started at 1, so 0 means that memory ran short during the refresh, and the window
  // is closed.
  if (MemoryWarningCounter() == 0) {
    done.closed = true;
    g_scoreCloser(window);
  }
}

// Notes a selected event so that the next refresh can scroll to it and frame it; answers 1 when it
// did. The selection feedback is reset even when the event is then refused.
int RememberEventToShow(EditorWindowPtr window, Ptr32 event, int32_t sequence, uint32_t sourceWindow) {
  ScoreWindowState* state = ScoreWindowStateOf(window);
  if (!state) return 0;
  state->feedback = SelectionFeedbackState{};
  if (sequence <= 0 || !event) return 0;
  const Ptr32 events = SeqEvents(sequence);
  if (!events) return 0;
  const CellSpan span = ListSpan(events);
  // The event pointer comes from a notice and may be out of date, so it is not read until it is
  // known to lie in the sequence's list.
  if (!span.Holds(event)) return 0;
  // Back to the event's first cell.
  Ptr32 first = event;
  // Cells with the top bit set continue an event. If cell 10 starts one and 11 and 12 continue it,
  // a pointer to 12 moves back to 10. The walk stops at the list's start and after 64 cells.
  for (int i = 0; i < 64 && first > span.begin && (CellWord(first) & 0x80000000u); ++i) first -= kEventCellSize;
  // Still on a continuing cell, so no start was found within those limits and the event is
  // refused.
  if (CellWord(first) & 0x80000000u) return 0;
  if (!IsCellSelected(first)) return 0;
  // Only a change from another window scrolls this one. A change made here leaves the view where
  // the user is working, and a source of 0 does not scroll either.
  if (sourceWindow != 0 && sourceWindow != window) {
    const Ptr32 header = GetSeqPtr(sequence);
    // The cell holds a position relative to its sequence: a sequence starting at 3840 with an
    // event at 960 gives 4800.
    state->positionToShow = SequenceRef(header).AbsoluteStart() + PositionOfWord(CellWord(first));
  }
  AddScoreFlags(window, kRefreshShowEvent);
  // The first cell is stored, not the one passed in, so notices that name different cells of one
  // event lead to the same object.
  state->rememberedEvent = first;
  state->rememberedSequence = sequence;
  state->hoverObject = 1;
  return 1;
}

void ScoreWindowUpdate(EditorWindowPtr window, int x, int y, SpecItem* item) {
  // While printing neither drawing nor notices may reach the window, since its view and layout
  // then serve the pages.
  if (ScoreScale().printing) return;
  const WalkContext& walk = Walk();
  // The walk that collects hover information draws nothing, so notices are handled there and the
  // frame is drawn only on the other walks.
  if (walk.mode == WALK_HOVER && !walk.drawing) {
    ScoreWindowNotices(window, DispatchBuffer());
    // The tool and cursor under the mouse, the panel's dividers included.
    GetToolUnderMouse(window);
    return;
  }
  DrawScoreWindowFrame(window, x, y, item);
}

}  // namespace orvandel
