/*
 * Turns a buffer of change notices into display-list clearing, follow-up notices and at most one
 * relayout request. ScoreChangeListener walks the buffer and hands each notice of a live song to
 * HandleNotice with that song made current, since the sequence lookups take no song argument.
 * HandleNotice records in a shared flag whether a relayout is due, and separately drops or trims
 * lists according to the notice code. The flag is read only after the walk, so many notices cost
 * one marking of the windows.
 */
#include "score/window/score_change_listener.h"

#include "engine/windows/environment_object_lists.h"
#include "platform/editor_window_record.h"
#include "platform/song_pointers.h"
#include "platform/window_types.h"
#include "platform/window_updates.h"
#include "score/layout/display_list_clearing.h"
#include "score/layout/score_relayout.h"
#include "score/model/score_window_record.h"
#include "song/change_notices.h"
#include "song/change_queue.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/slot_pool.h"
#include "song/song_block.h"

namespace orvandel {

namespace {

ScoreListenerObserver observer = nullptr;
// Reset at the start of each listener run and set by HandleNotice; it is never cleared between
// notices, so one relevant notice is enough.
bool listsChanged = false;

// Every score window lays out again at the next relayout pass.
void MarkForRelayout(EditorWindowPtr window) {
  if (EditorWindowRef(window).Type() != WT_SCORE) return;
  ScoreWindowRef w(window);
  w.SetRefreshFlags(w.RefreshFlags() | kScoreRefreshRelayoutPending);
  w.SetLaidOutExtent(0);
}

// The sequence a notice's object launches, when the object is a Launch
// inside the folder's events; 0 otherwise.
int32_t LaunchedBy(int32_t folder, uint32_t object) {
  const Ptr32 events = SeqEvents(folder);
  if (!events || !object) return 0;
  const CellSpan span = ListSpan(events);
  if (!span.Holds(object)) return 0;
  LaunchRef launch = LaunchRef::IfLaunch(object);
  return launch && GetSeqPtr(launch.Sequence()) != 0 ? launch.Sequence() : 0;
}

// The lists a change of events touches.
void ClearForEvents(NoticeRef n, bool contentOnly) {
  // A negative value names no single sequence, so the lists are cleared with -1; a number without
  // a sequence clears nothing.
  const int32_t value = n.value();
  if (value < 0) {
    ClearDisplayLists(-1, 0);
    return;
  }
  if (GetSeqPtr(value) == 0) return;
  if (IsFolder(value)) {
    // In a folder the second object's launched sequence wins over the first's, and only one is
    // cleared. The folder's own lists go only when the notice names no first object; a first
    // object that launches nothing leaves them alone.
    const int32_t first = LaunchedBy(value, n.first());
    const int32_t second = LaunchedBy(value, n.second());
    if (second) {
      ClearDisplayLists(second, 0);
    } else if (first) {
      ClearDisplayLists(first, 0);
    } else if (n.first() == 0) {
      ClearDisplayLists(value, 0);
    }
    return;
  }
  if (contentOnly) {
    TrimDisplayListsAfterEdit(value);
  } else {
    ClearDisplayLists(value, 0);
  }
}

void HandleNotice(NoticeRef n) {
  // This switch only decides on the relayout; the next one does the work. A code handled below but
  // not listed here, such as the countdown, causes no relayout.
  NoticeCode code = NoticeBaseCode(n.code());
  switch (code) {
    case CN_EVENTS:
    case CN_EVENTS_REMOVED:
    case CN_SEQUENCE_CONTENT:
    case CN_OBJECT_GEOMETRY:
    case CN_TRANSPORT_FIELDS:
    case CN_SIGNATURE:
    case CN_SCORE_SYMBOLS:
    case CN_TEXT_STYLE:
    case CN_RECORD_AREA:
    case CN_SEQUENCE_PARAMS:
    case CN_INSTRUMENT_STAVES:
      listsChanged = true;
      break;
    case CN_SCORE_LAYOUT:
      // The OR keeps a flag set by an earlier notice. Only bit 0x80 counts: 0x81 sets the flag,
      // 0x01 does not.
      listsChanged = listsChanged || (n.value() & 0x80) != 0;
      break;
    default:
      break;
  }
  switch (code) {
    case CN_EVENTS:
    case CN_EVENTS_REMOVED:
    case CN_SEQUENCE_CONTENT:
      ClearForEvents(n, true);
      break;
    case CN_OBJECT_GEOMETRY:
      ClearForEvents(n, false);
      break;
    case CN_TRANSPORT_FIELDS:
    case CN_SIGNATURE:
    case CN_SCORE_SYMBOLS:
    case CN_TEXT_STYLE:
      ClearDisplayLists(-1, 0);
      break;
    case CN_RECORD_AREA: {
      const int32_t recording = RecordSequenceNumber();
      if (recording > 0 && GetSeqPtr(recording) != 0) TrimDisplayListsAfterEdit(recording);
      break;
    }
    case CN_DELAYED:
      if (n.value() == 0) PostChangeNotice(CN_RESEND_OBJECTS, n.window(), n.value(), n.smallValue(), n.first(), n.second());
      break;
    case CN_SEQUENCE_PARAMS:
      if (n.value() >= 0) ClearDisplayLists(n.value(), 0);
      break;
    case CN_SCORE_COUNTDOWN:
    case CN_SCORE_COUNTDOWN_ALT:
      // Each step posts a new notice with the value one lower: 2 posts 1, 1 posts 0, and 0 posts
      // the end notice. The alternate code continues under the plain one.
      if (n.value() <= 0) {
        PostChangeNotice(CN_SCORE_COUNTDOWN_END, n.window(), n.value(), n.smallValue(), n.first(), n.second());
      } else {
        PostChangeNotice(CN_SCORE_COUNTDOWN, n.window(), n.value() - 1, n.smallValue(), n.first(), n.second());
      }
      break;
    case CN_SCORE_LAYOUT:
      if (n.value() & 0x80) ClearDisplayLists(-1, 0);
      break;
    case CN_INSTRUMENT_STAVES:
      ClearDisplayListsOfInstrument(static_cast<int16_t>(n.value()));
      break;
    case CN_SCORE_FONTS_FORGOTTEN:
      // Made anew at its next use.
      ReleaseScoreFontMem();
      break;
    default:
      break;
  }
}

}  // namespace

ScoreListenerObserver SetScoreListenerObserver(ScoreListenerObserver o) {
  ScoreListenerObserver old = observer;
  observer = o;
  return old;
}

void ScoreChangeListener(uint8_t* buffer) {
  // Runs before the null check, so an observer must accept a null buffer.
  if (observer) observer(buffer);
  if (!buffer) return;
  const SongPtr saved = CurrentSong();
  listsChanged = false;
  ForEachNotice(buffer, [](NoticeRef n) {
    if (!IsSong(n.song())) return;
    SetCurrentSong(n.song());
    HandleNotice(n);
  });
  // Handling switched the current song per notice, so the caller's song is put back before the
  // windows are marked.
  SetCurrentSong(saved);
  if (listsChanged) {
    ForEachEditorWindow(MarkForRelayout);
    RequestScoreRelayout();
  }
}

}  // namespace orvandel
