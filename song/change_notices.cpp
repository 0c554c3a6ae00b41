#include "song/change_notices.h"

#include <array>
#include <cstring>

#include "platform/current_editor_window.h"
#include "platform/input_state.h"
#include "platform/song_pointers.h"
#include "platform/window_hooks.h"
#include "song/edit_lock.h"
#include "song/editor_hooks.h"
#include "song/engine_hooks.h"
#include "song/event_cells.h"
#include "song/launch_record.h"
#include "song/launches.h"
#include "song/open_songs.h"
#include "song/sequences.h"
#include "song/song_block.h"
#include "song/song_layout.h"

namespace orvandel {
namespace {

struct NoticeState {
  // The pending interim notice: a whole 26-byte record; code 0 when none.
  std::array<uint8_t, kNoticeLongSize> pending{};
  uint8_t blinkByte = 0;
  uint8_t blinkPhaseMask = 1;
  bool selectingSeqLaunch = false;
};

NoticeState& S() {
  static NoticeState state;
  return state;
}

NoticeRef Pending() { return NoticeRef(S().pending.data()); }
bool IsPending() { return Pending().code() != CN_END; }
void ClearPending() { S().pending.fill(0); }

uint8_t* Post26(NoticeCode code, uint32_t window, uint32_t song, int32_t value, int16_t smallValue, uint32_t first,
                uint32_t second) {
  uint8_t* record = AllocChangeNotice26(code, window, song, value, first, second);
  NoticeRef(record).setSmallValue(smallValue);
  return record;
}

// An event pointer of the song may be read only inside its block.
bool EventInSong(SongPtr song, uint32_t event, uint32_t bytes) {
  return song && event && InSongBlock(song, event, bytes);
}

bool EventSelected(SongPtr song, uint32_t event) {
  return EventInSong(song, event, kEventCellSize) && EventCellRef(event).Selected();
}

// The first selected event of a sequence of the current song; 0 for none.
uint32_t FirstSelectedEvent(int32_t sequence) {
  SongPtr song = CurrentSong();
  uint32_t cell = SeqEvents(sequence);
  while (cell && InSongBlock(song, cell, kEventCellSize)) {
    EventCellRef c(cell);
    uint32_t word = c.Word();
    if (word < 0x80000000u && word >= kEndMarkerThreshold) return 0;
    if (word < 0x80000000u && (word & 0xFF) != 0 && c.Selected()) return cell;
    cell += kEventCellSize;
  }
  return 0;
}

// Runs a reaction with the notice's song made current; skipped when the
// song is not an open, valid song.
template <class F>
void ForNoticeSong(NoticeRef n, F&& reaction) {
  SongPtr song = n.song();
  if (!IsValidOpenSong(song)) return;
  CurrentSongScope scope(song);
  reaction(song);
}

// 129, 130, 1026, 1030 and the final forms 1541, 1542: the parameter box of
// the sequence, and in solo mode the launches of it.
void ReactToSequenceEdit(NoticeRef n) {
  ForNoticeSong(n, [&](SongPtr song) {
    int32_t sequence = n.value();
    if (sequence <= 0) return;
    EditorHooksTable().loadSequenceParameterBox(sequence, 0);
    if (SongHeaderRef(song).Solo() == 1 && n.window() != 0 && !S().selectingSeqLaunch)
      SelectLaunchesDeep(sequence, false);
  });
}

// 1075 and its final form 1587.
void ReactToSelection(NoticeRef n) {
  EditorHooksTable().resetCreateState();
  ForNoticeSong(n, [&](SongPtr song) {
    int32_t sequence = n.value();
    if (sequence > 0) {
      // A positive value that is no sequence number falls back to the root
      // folder, in the song and in the notice the windows read next.
      if (sequence % 4 != 0) {
        sequence = 4;
        n.setValue(4);
      }
      SongHeaderRef(song).SetLastChosenSequence(static_cast<uint32_t>(sequence));
    }
    uint32_t event = n.first();
    if (!event && sequence > 0) event = FirstSelectedEvent(sequence);
    if (EventInSong(song, event, kLaunchBytes) && EventCellRef(event).Status() == kStatusLaunch) {
      int32_t played = LaunchRef(event).Sequence();
      SongHeaderRef(song).SetLastLaunchSequence(static_cast<uint32_t>(played));
    }
  });
  ReactToSequenceEdit(n);
}

// 135, 1045, 1074: the record track's instrument becomes the thru target.
void ReactToTrackChange(NoticeRef n) {
  ForNoticeSong(n, [&](SongPtr song) {
    int32_t value = n.value();
    int32_t recordFolder = SongHeaderRef(song).RecordFolder();
    int32_t recordTrack = SongHeaderRef(song).RecordTrack();
    if ((value == recordFolder || value < 0) && static_cast<int32_t>(n.first()) == recordTrack)
      EngineHooksTable().selectThruFromRecordTrack();
  });
}

// 260: play state.
void ReactToPlayState(NoticeRef n) {
  ForNoticeSong(n, [&](SongPtr song) {
    EditorHooksTable().playSelectedEvent(0, 0);
    if (SongHeaderRef(song).Playing() || SongHeaderRef(song).Running()) WindowHooksTable().markWindowsOnPlay();
    EngineHooksTable().restoreSyncAfterStop();
  });
}

// 1025: the notice reaches the windows once more at the next pass.
void ReactToDelayed(NoticeRef n) {
  if (n.value() <= 0 || !IsOpenSong(n.song())) return;
  uint8_t* again = Post26(n.code(), n.window(), n.song(), n.value() - 1, n.smallValue(), n.first(), n.second());
  (void)again;
}

// Whether the interim form of a code is left without a song-wide reaction:
// the edits that repeat on every step of a drag react once, in their final
// form.
bool InterimWithoutReaction(NoticeCode code) {
  switch (code) {
    case InterimForm(CN_EVENTS):
    case InterimForm(CN_EVENTS_REMOVED):
    case InterimForm(CN_EVENT_SELECTION):
    case InterimForm(CN_OBJECT_GEOMETRY):
    case InterimForm(CN_SEQUENCE_PARAMS):
    case InterimForm(CN_SELECTION):
    case CN_RECORD_STATE:
      return true;
    default:
      return false;
  }
}

void React(NoticeRef n) {
  NoticeCode code = n.code();
  // Final forms with a reaction of their own.
  switch (code) {
    case FinalForm(CN_TEMPO):
      MarkSongModified(n.song());
      return;
    case FinalForm(CN_OBJECT_GEOMETRY):
    case FinalForm(CN_SEQUENCE_PARAMS):
      ReactToSequenceEdit(n);
      return;
    default:
      break;
  }
  if (InterimWithoutReaction(code)) return;
  // Every other form reacts as its base code.
  switch (NoticeBaseCode(code)) {
    case CN_EVENTS:
    case CN_EVENTS_REMOVED:
    case CN_EVENT_SELECTION:
    case CN_SEQUENCE_PARAMS:
      ReactToSequenceEdit(n);
      break;
    case CN_TRACKS:
    case CN_TRACK_INSTRUMENT:
    case CN_TRACK:
      ReactToTrackChange(n);
      break;
    case CN_PLAY_STATE:
      ReactToPlayState(n);
      break;
    case CN_BLINK:
      S().blinkByte = static_cast<uint8_t>(S().blinkByte ^ S().blinkPhaseMask);
      break;
    case CN_DELAYED:
      ReactToDelayed(n);
      break;
    case CN_RESTORE_SCREENSET:
      S().blinkByte = 0;
      WindowHooksTable().postRestoreScreenset();
      break;
    case CN_SELECTION:
      ReactToSelection(n);
      break;
    default:
      // 131, 132, 1038, 1039 (objects) and every other code: nothing beyond
      // the modified mark.
      break;
  }
}

// Cancels every record of a buffer for which `match` holds.
template <class F>
void CancelWhere(uint8_t* buffer, F&& match) {
  ForEachNotice(buffer, [&](NoticeRef n) {
    if (match(n)) n.setCode(CN_CANCELLED);
  });
}

// One merge pass over the fill buffer: each record with the key code (or
// the second code) is compared with the first such record; equal ones are
// cancelled.  Records of different songs never merge.
void MergeNotices(NoticeCode key, NoticeCode second, bool ignoreWindow, bool ignoreValue, bool ignorePointer,
                  NoticeCode firstBecomes) {
  uint8_t* firstRecord = nullptr;
  ForEachNotice(FillBuffer(), [&](NoticeRef n) {
    if (n.code() != key && n.code() != second) return;
    if (!firstRecord) {
      firstRecord = n.data();
      n.setCode(firstBecomes);
      return;
    }
    NoticeRef f(firstRecord);
    if (n.song() != f.song()) return;
    if (!ignoreWindow && n.window() != f.window()) return;
    if (!ignoreValue && n.value() != f.value()) return;
    if (!ignorePointer && (n.first() != f.first() || n.second() != f.second())) return;
    n.setCode(CN_CANCELLED);
  });
}

}  // namespace

NoticeRef PostChangeNotice(NoticeCode code, uint32_t window, int32_t value, int16_t smallValue, uint32_t first,
                           uint32_t second) {
  // What windows keep about a list's contents holds across notices that
  // change no event: the transport's and the selection's.
  const NoticeCode base = NoticeBaseCode(code);
  if ((base & CN_CLASS_TRANSPORT) == 0 && base != CN_SELECTION && base != CN_EVENT_SELECTION &&
      base != CN_SIGNATURE_SELECTION && base != CN_INSTRUMENT_SELECTION)
    MarkSongEdited();
  SongPtr song = CurrentSong();
  // A selection notice names the selected one of its two events first.
  if (code == CN_SELECTION && first && second && !EventSelected(song, first)) std::swap(first, second);

  bool interim = (code & CN_INTERIM) != 0 || (ValueDragFlag() && (code & CN_CLASS_EDIT) != 0);
  if (!interim) return NoticeRef(Post26(code, window, song, value, smallValue, first, second));

  NoticeCode interimCode = InterimForm(code);
  NoticeRef pending = Pending();
  if (IsPending() && pending.code() == interimCode && pending.window() == window && pending.song() == song &&
      pending.value() == value && pending.first() == first && pending.second() == second) {
    return NoticeRef(Post26(interimCode, window, song, value, smallValue, first, second));
  }
  FlushCoalescedNotice();
  uint8_t* record = Post26(interimCode, window, song, value, smallValue, first, second);
  std::memcpy(S().pending.data(), record, kNoticeLongSize);
  return NoticeRef(record);
}

NoticeRef PostNoticeWithEvents(NoticeCode code, uint32_t window, int32_t value, uint32_t first, uint32_t second) {
  return PostChangeNotice(code, window, value, 0, first, second);
}
NoticeRef PostNoticeToWindow(NoticeCode code, uint32_t window, int32_t value) {
  return PostChangeNotice(code, window, value, 0, 0, 0);
}
NoticeRef PostNoticeWithEvent(NoticeCode code, uint32_t window, int32_t value, uint32_t first) {
  return PostChangeNotice(code, window, value, 0, first, 0);
}
NoticeRef PostCurWindowNoticeWithEvents(NoticeCode code, int32_t value, uint32_t first, uint32_t second) {
  return PostChangeNotice(code, CurrentEditorWindow(), value, 0, first, second);
}
NoticeRef PostCurWindowNoticeWithEvent(NoticeCode code, int32_t value, uint32_t first) {
  return PostChangeNotice(code, CurrentEditorWindow(), value, 0, first, 0);
}
NoticeRef PostCurWindowNotice(NoticeCode code, int32_t value) {
  return PostChangeNotice(code, CurrentEditorWindow(), value, 0, 0, 0);
}
NoticeRef PostCurSeqNoticeWithEvents(NoticeCode code, uint32_t first, uint32_t second) {
  uint32_t window = CurrentEditorWindow();
  return PostChangeNotice(code, window, WindowShownSequence(window), 0, first, second);
}
NoticeRef PostCurSeqNoticeWithEvent(NoticeCode code, uint32_t first) {
  return PostCurSeqNoticeWithEvents(code, first, 0);
}
NoticeRef PostCurSeqNotice(NoticeCode code) { return PostCurSeqNoticeWithEvents(code, 0, 0); }
NoticeRef PostCurWindowNoticeNoSeq(NoticeCode code) {
  return PostChangeNotice(code, CurrentEditorWindow(), kNoSequence, 0, 0, 0);
}

NoticeRef PostSongNotice(NoticeCode code) { return PostSongNoticeValue(code, 0); }
NoticeRef PostSongNoticeValue(NoticeCode code, int32_t value) {
  return NoticeRef(AllocChangeNotice18(code, 0, CurrentSong(), value));
}

void FlushCoalescedNotice() {
  if (!IsPending()) return;
  // Cleared before the record is reserved: making room may run a pass whose
  // idle poll flushes again.
  std::array<uint8_t, kNoticeLongSize> copy = S().pending;
  ClearPending();
  NoticeRef p(copy.data());
  uint8_t* record = AllocChangeNotice(FinalForm(p.code()), p.size(), p.window(), p.song());
  NoticeRef(record).copyPayloadFrom(p);
}

NoticeRef PendingInterimNotice() { return Pending(); }

void DropDuplicateNotices() {
  MergeNotices(CN_EVENTS_REMOVED, CN_EVENTS, true, false, true, CN_EVENTS_REMOVED);
  MergeNotices(CN_SELECTION, CN_END, false, false, true, CN_SELECTION);
  MergeNotices(CN_SEQUENCE_PARAMS, CN_END, true, true, true, CN_SEQUENCE_PARAMS);
}

void CancelSongNotices(uint8_t* buffer) {
  SongPtr song = CurrentSong();
  CancelWhere(buffer, [song](NoticeRef n) { return n.song() == song; });
  if (IsPending() && Pending().song() == song) ClearPending();
}

void CancelReleasedSongNotices(uint32_t song) {
  CurrentSongScope scope(song);
  CancelSongNotices(FillBuffer());
  CancelSongNotices(DispatchBuffer());
}

void ProcessChangeNotices(uint8_t* buffer) {
  ForEachNotice(buffer, [](NoticeRef n) {
    if (NoticeMarksSongModified(n.code())) MarkSongModified(n.song());
    React(n);
  });
  // The end of the buffer.
  EditorHooksTable().scoreChangeListener(buffer);
  if (EditorHooksTable().eventPreviewDue()) EditorHooksTable().playSelectedEvent(0, 0);
  uint8_t mask = S().blinkPhaseMask;
  S().blinkPhaseMask = static_cast<uint8_t>(mask == 0x80 ? 1 : mask << 1);
}

uint8_t BlinkByte() { return S().blinkByte; }
uint8_t BlinkPhaseMask() { return S().blinkPhaseMask; }
void SetSelectingSeqLaunch(bool selecting) { S().selectingSeqLaunch = selecting; }

void ResetChangeNotices() { S() = NoticeState{}; }

}  // namespace orvandel
