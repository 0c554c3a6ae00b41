/*
 * Keeps a matrix window in step with the song by answering the notices in the dispatch buffer. For
 * each notice MatrixReactionTo decides what has to happen without touching the window, and
 * ApplyMatrixReaction then carries it out in a fixed order: close, change of sequence, scrolling,
 * following, redraws. MatrixUpdatePass runs both per notice, with the window made current for the
 * length of the pass.
 */
#include "editors/matrix/matrix_updates.h"

#include "editors/common/position_follow.h"
#include "editors/common/ruler_drawing.h"
#include "editors/common/toolbox.h"
#include "editors/common/window_sequences.h"
#include "editors/common/window_titles.h"
#include "editors/matrix/matrix_key_axis.h"
#include "editors/matrix/matrix_window.h"
#include "engine/sequencer_input.h"
#include "platform/editor_windows.h"
#include "platform/song_pointers.h"
#include "platform/window_manager.h"
#include "song/event_cells.h"
#include "song/notice_codes.h"
#include "song/sequences.h"
#include "song/song_header.h"

namespace orvandel {
namespace {

MatrixReactionObserver& Observer() {
  static MatrixReactionObserver observer = nullptr;
  return observer;
}

// Sets flag and pass together, as contentFlags is read only when contentRedraw is set. A second
// call replaces the flags of the first.
void Content(MatrixReaction& r, uint16_t flags) {
  r.contentRedraw = true;
  r.contentFlags = flags;
}

}  // namespace

void SetMatrixReactionObserver(MatrixReactionObserver observer) { Observer() = observer; }

// Answers a reaction with nothing requested when the window is no record, the notice is empty, or
// it belongs to a song other than the current one.
MatrixReaction MatrixReactionTo(EditorWindowPtr window, NoticeRef n) {
  MatrixReaction r;
  EditorWindowRef w(window);
  SongPtr song = CurrentSong();
  if (!w.IsRecord() || !n || !song || n.song() != song) return r;
  const NoticeCode code = NoticeBaseCode(n.code());
  const int32_t own = w.Sequence();
  const bool fromOther = n.window() != window;
  switch (code) {
    case CN_EVENTS:
    case CN_EVENT_SELECTION:
    case CN_SELECTION: {
      const int32_t target = LinkTargetSeq(window, n);
      // A link to another sequence goes before scrolling within the window's own. In the other
      // branch the window's own notices are left out, so that a selection made here does not move
      // its rows.
      if (target >= 0 && target != own) {
        r.showSequence = target;
        r.scrollToFirstNote = true;
        if (code == CN_SELECTION) r.scrollToEvent = true;
      } else if (n.value() == own && fromOther && n.first() && IsCellSelected(n.first())) {
        r.scrollToEvent = true;
      }
      Content(r, kMatrixContentFlags);
      break;
    }
    case CN_EVENTS_REMOVED:
      // The shown sequence may have gone with the removed events; there is nothing left to draw
      // then, so closing is all that is asked for.
      if (own < 0 || !GetSeqPtr(own)) r.close = true;
      else {
        r.locatorRange = true;
        Content(r, kMatrixContentFlags);
      }
      break;
    case CN_LOCATORS:
    case CN_CYCLE:
    case CN_PUNCH:
    case CN_SOLO:
    case CN_SYNC_MODE:
    case CN_RECORD_STATE:
    case CN_LOCATOR_RANGE: r.locatorRange = true; break;
    case CN_TRANSPORT_FIELDS:
      Content(r, kMatrixContentFlags);
      r.songField = true;
      break;
    case CN_BLINK: r.followWindow = !w.PositionLineShown(); break;
    case CN_RECORD_AREA: {
      // Following the recording: the sequence being recorded; else the
      // rows go to the pitch of the last note received.
      const int32_t recording = GetRecordingSeq(window);
      // The break also covers a recording into the sequence already shown, so the rows follow
      // incoming pitches only while nothing is being recorded.
      if (recording > 0) {
        if (recording != own) r.showSequence = recording;
        break;
      }
      const InputEventCell last = LastInputEvent();
      if (!IsContinuationWord(last.word) && (StatusOfWord(last.word) & 0xF0) == 0x90 && Data2OfWord(last.data) > 0)
        r.scrollToPitch = Data1OfWord(last.data) & 0x7F;
      break;
    }
    case CN_POSITION:
      // Both link bits must be set before the window changes to the playing sequence; following
      // the song position below does not depend on them.
      if ((w.ViewByte(4) & kLinkCatch) && (w.ViewByte(4) & kLinkPlaying)) {
        const int32_t playing = FindPlayingSeqOnTrack(window, false, 2);
        if (playing > 0 && playing != own) r.showSequence = playing;
      }
      r.followSong = true;
      break;
    case CN_OBJECT_GEOMETRY:
      r.clearExtent = true;
      r.treeRedraw = true;
      r.locatorRange = true;
      Content(r, kMatrixContentFlags);
      r.songField = true;
      break;
    case CN_ARRANGEMENT_COMPILED:
      // Unlike a geometry change, this concerns one sequence, and windows showing another one stay
      // as they are.
      if (n.value() == own) {
        r.locatorRange = true;
        Content(r, kMatrixContentFlags);
      }
      break;
    case CN_LINK: {
      const int32_t target = LinkTargetSeq(window, n);
      if (target >= 0 && target != own) {
        r.showSequence = target;
        Content(r, kMatrixContentFlags);
      }
      break;
    }
    case CN_SIGNATURE:
      r.locatorRange = true;
      Content(r, kMatrixContentFlags);
      r.songField = true;
      break;
    case CN_SEQUENCE_CONTENT:
      if (n.value() != own) break;
      if (fromOther && n.first()) r.scrollToEvent = true;
      // The hint picks the cheapest sufficient redraw: a scroll reset redraws the tree, a change
      // to selected notes draws only the selected pass, and the rest redraws the content.
      if (n.smallValue() == kHintResetScroll) {
        r.resetScroll = true;
        r.treeRedraw = true;
      } else if (n.smallValue() == kHintSelectedOnly) {
        Content(r, kMatrixSelectedFlags);
      } else {
        Content(r, kMatrixContentFlags);
      }
      break;
    default: break;
  }
  return r;
}

// The order matters: the sequence is changed before anything scrolls or draws, and the redraws
// come last so that they show the final scroll position.
void ApplyMatrixReaction(EditorWindowPtr window, NoticeRef n, const MatrixReaction& r) {
  if (Observer()) Observer()(r);
  EditorWindowRef w(window);
  // Closing is posted and ends the reaction, so no other request is carried out with it.
  if (r.close) {
    if (WindowRecord* record = RecordOfEditorWindow(window)) PostCloseOfWindow(record);
    return;
  }
  // The sequence is looked up once more, and if it does not exist the window keeps the one it has.
  if (r.showSequence >= 0 && GetSeqPtr(r.showSequence)) {
    LinkWindowToSeq(window, r.showSequence, false);
    w.SetSequence(static_cast<int16_t>(r.showSequence));
    UpdateWindowTitle(window);
  }
  if (r.scrollToFirstNote) ScrollToPitch(window, SeqEvents(w.Sequence()), 0, false);
  // Runs after the scroll to the first note, so the event decides the final rows when both are
  // set. Events other than note-ons have no row and are ignored.
  if (r.scrollToEvent && n.first()) {
    const Ptr32 event = n.first();
    if ((CellStatus(event) & 0xF0) == 0x90) ScrollToPitch(window, 0, Data1OfWord(CellData(event)), false);
  }
  if (r.scrollToPitch >= 0) ScrollToPitch(window, 0, r.scrollToPitch, false);
  // Comes after the pitch scrolls, so a reset wins over a scroll to an event asked for by the same
  // notice.
  if (r.resetScroll) w.SetScrollY(0);
  if (r.clearExtent) w.SetCachedWidth(0);
  if (r.followWindow) FollowWindowPosition();
  if (r.followSong) {
    SongPtr song = CurrentSong();
    if (IsSong(song)) FollowSongPosition(window, SongHeaderRef(song).Position());
  }
  if (r.treeRedraw) RedrawMatrixWithFlags(window, kMatrixTreeFlags);
  if (r.locatorRange) DrawLocatorRange(0, 0, 0);
  if (r.contentRedraw) RedrawMatrixContent(window, r.contentFlags);
  if (r.songField) RedrawMatrixSideColumn(window);
}

void MatrixUpdatePass(EditorWindowPtr window) {
  if (!EditorWindowRef(window).IsRecord()) return;
  const EditorWindowPtr current = CurrentEditorWindow();
  SetCurrentEditorWindow(window);
  // Puts the former current window back on every way out, including the early return after the
  // notices.
  struct Restore {
    EditorWindowPtr window;
    ~Restore() { SetCurrentEditorWindow(window); }
  } restore{current};
  ForEachNotice(DispatchBuffer(), [&](NoticeRef n) {
    if (!EditorWindowRef(window).IsRecord()) return;
    // The reaction is worked out only now, not for all notices beforehand, so it sees what earlier
    // ones changed. If a link moves the window from sequence 3 to 5, a following content notice
    // for 5 already counts as its own.
    ApplyMatrixReaction(window, n, MatrixReactionTo(window, n));
  });
  if (!EditorWindowRef(window).IsRecord()) return;
  GetToolUnderMouse(window);
}

}  // namespace orvandel
